/*
 * Tests refills and picks of the two lists on a library of three materials, two of them named
 * alike, and on the objects of a fresh document. The object functions work on g_project, and the
 * tests read their effect from doc, so doc has to be the open project. Materials, the current
 * material and the mode are globals, which the fixture sets up or puts back around each test.
 */
#include "app/frame_combos.h"

#include <gtest/gtest.h>

#include "app/document.h"
#include "app/edit_mode.h"
#include "model/entity_lists.h"
#include "model/library_material.h"
#include "model/object.h"
#include "testing/document_stand_ins.h"
#include "testing/scripted_person.h"

namespace frame_combos_test {

namespace {

using tsy::testing::FakeDocumentHost;
using tsy::testing::ScriptedPerson;

class FrameCombosTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so emptying the library here also removes what was
  // added before or during that, and just the three materials below remain.
  FrameCombosTest() {
    EmptyMaterialLibrary();
    // Two materials of one name, added to the list directly: registering
    // the second would merge it into the first, as they are alike.
    for (const char* name : {"brick", "glass", "brick"}) g_materials.AddTail(new vLibraryMaterial(name));
    g_currentMaterial = nullptr;
  }
  // The current material is cleared before the library is emptied, so that it never points to a
  // material no longer there.
  ~FrameCombosTest() override {
    g_currentMaterial = nullptr;
    EmptyMaterialLibrary();
    g_toolId = kModeSelect;
  }

  // The entries expected of ObjectEntries: the blank one first, then the names in the document's
  // order.
  std::vector<std::string> ObjectNames() const {
    std::vector<std::string> names{" "};
    for (vObject* object : doc.objects) names.push_back(object->name);
    return names;
  }

  ScriptedPerson person;
  FakeDocumentHost host;
  vDoc doc;
  vFrameCombos combos;
};

TEST_F(FrameCombosTest, MaterialListHasABlankEntryUnlessAMaterialMustBeChosen) {
  const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (vLibraryMaterial* material : g_materials) out.push_back(material->name);
    return out;
  }();
  // A refill with a blank entry chooses nothing: the current material stays null and no entry is
  // selected.
  vComboContents blank = combos.MaterialEntries(1);
  ASSERT_FALSE(blank.entries.empty());
  EXPECT_EQ(blank.entries.front(), " ");
  EXPECT_EQ(blank.selected, -1);
  EXPECT_EQ(g_currentMaterial, nullptr);

  // Mode 0 drops the blank entry, so the first material moves to place 0 and becomes current.
  vComboContents chosen = combos.MaterialEntries(0);
  EXPECT_EQ(chosen.entries, names);
  EXPECT_EQ(g_currentMaterial, g_materials.First());
  EXPECT_EQ(chosen.selected, 0);
  // "As last time" keeps the mode.
  EXPECT_EQ(combos.MaterialEntries(2).entries, names);
  EXPECT_EQ(combos.LastBlankMode(), 0);
}

TEST_F(FrameCombosTest, PickingAMaterialTakesTheLastOfItsName) {
  // The library holds "brick", "glass", "brick", so picking the first one's name lands on the
  // third material.
  vFrameCombos::MaterialPicked(g_materials.First()->name);
  ASSERT_NE(g_currentMaterial, nullptr);
  vLibraryMaterial* last = nullptr;
  for (vLibraryMaterial* material : g_materials) {
    if (material->name == g_materials.First()->name) last = material;
  }
  EXPECT_EQ(g_currentMaterial, last);
  // No material is named " ", so this pick clears the current one.
  vFrameCombos::MaterialPicked(" ");
  EXPECT_EQ(g_currentMaterial, nullptr);
}

TEST_F(FrameCombosTest, ObjectListSelectsTheCurrentObject) {
  ASSERT_FALSE(doc.objects.IsEmpty());
  // Cleared so that the refill has to choose: it takes the first object, which is entry 1 behind
  // the blank one.
  doc.currentObject = nullptr;
  const vComboContents list = vFrameCombos::ObjectEntries();
  EXPECT_EQ(list.entries, ObjectNames());
  EXPECT_EQ(doc.currentObject, doc.objects.First());
  EXPECT_EQ(list.selected, 1);
}

TEST_F(FrameCombosTest, PickingTheBlankObjectRestoresTheCurrentName) {
  // The last object is sure to be found by its name even if names repeat, because ObjectPicked
  // keeps the last match.
  vObject* last = doc.objects.Tail()->item;
  EXPECT_EQ(vFrameCombos::ObjectPicked(last->name), std::nullopt);
  EXPECT_EQ(doc.currentObject, last);
  // Set to 0 first, so that the 1 checked below can only come from the blank pick.
  g_lineSelectionChanged = 0;
  EXPECT_EQ(vFrameCombos::ObjectPicked(" "), last->name);
  EXPECT_EQ(doc.currentObject, last);
  EXPECT_EQ(g_lineSelectionChanged, 1);
}

}  // namespace

}  // namespace frame_combos_test
