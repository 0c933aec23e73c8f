/*
 * Checks the object dialog's values without a window: what a new and an existing object show, what
 * Commit writes, which names it refuses and which parents it accepts. The fixture supplies a
 * project without objects, a host that logs its calls as strings and a scripted person that
 * collects the message texts. The four object pointers are null until a test calls MakeTree.
 */
#include "dialogs/object_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/entity_lists.h"
#include "testing/object_edit_stand_in.h"
#include "testing/scripted_person.h"

namespace object_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class ObjectSettingsTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  // root > middle > leaf, and a separate object.
  void MakeTree() {
    // Making an object also lists it in the project, so the order of these lines is the order the
    // candidate lists are expected in.
    root = new vObject("root");
    middle = new vObject("middle");
    leaf = new vObject("leaf");
    other = new vObject("other");
    middle->SetParent(root);
    leaf->SetParent(middle);
  }

  ScriptedPerson person;
  RecordingEditHost host;
  vObject* root = nullptr;
  vObject* middle = nullptr;
  vObject* leaf = nullptr;
  vObject* other = nullptr;
};

TEST_F(ObjectSettingsTest, ANewObjectIsProposedTheNextIdAndExportOnly) {
  // The proposal is the counter plus one: 4 gives "unnamed-5", and the object made by Commit then
  // takes id 5, so name and id agree.
  g_objectIdCounter = 4;
  vObjectSettings settings(nullptr);
  EXPECT_EQ(settings.name, "unnamed-5");
  EXPECT_EQ(settings.exportFlag, 1);
  EXPECT_EQ(settings.showIn3D, 0);
  EXPECT_EQ(settings.dxfLayer, 0);
  EXPECT_EQ(settings.parentName, "");

  ASSERT_EQ(settings.Commit(host), 0);
  vObject* made = settings.Object();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Id(), 5);
  EXPECT_EQ(made->name, "unnamed-5");
  EXPECT_EQ(project.objects.Tail()->item, made);
  // The solver needs the key-0 frame of every object.
  ASSERT_EQ(made->frames.Count(), 1);
  EXPECT_EQ(made->frames.First()->key, 0);
  // The order counts: the document is marked first, hint 902 follows the writes, and the refill of
  // the object list comes last.
  EXPECT_EQ(host.log, (Strings{"modified", "902", "objects"}));
}

TEST_F(ObjectSettingsTest, CopiesAnObjectInAndWritesItBackWithParentAndMaterial) {
  MakeTree();
  vLibraryMaterial* brick = AddMaterial("brick");
  // Values unlike a new object's defaults, such as export 0 and layer 17, so that a member left
  // uncopied would show.
  leaf->dxfLayer = 17;
  leaf->exportFlag = 0;
  leaf->showFlag = 1;
  leaf->sameAsParentY = 1;
  leaf->material = brick;

  vObjectSettings settings(leaf);
  EXPECT_EQ(settings.name, "leaf");
  EXPECT_EQ(settings.parentName, "middle");
  EXPECT_EQ(settings.materialName, "brick");
  EXPECT_EQ(settings.dxfLayer, 17);
  EXPECT_EQ(settings.exportFlag, 0);
  EXPECT_EQ(settings.showIn3D, 1);
  EXPECT_EQ(settings.sameAsParentY, 1);
  EXPECT_EQ(settings.areaText, "0.000000");  // no faces, no area

  settings.name = "twig";
  settings.parentName = "other";
  // A name without a material behind it must clear the material, not leave "brick" in place.
  settings.materialName = "nothing of that name";
  settings.dxfLayer = 9999;
  ASSERT_EQ(settings.Commit(host), 0);
  EXPECT_EQ(leaf->name, "twig");
  EXPECT_EQ(leaf->dxfLayer, 9999);
  // SetParent moved it between the parents' child lists.
  EXPECT_EQ(leaf->parent, other);
  EXPECT_EQ(middle->children.Count(), 0);
  EXPECT_EQ(other->children.First(), leaf);
  EXPECT_EQ(leaf->material, nullptr);
  // Still the four objects of MakeTree: an edit makes no new one.
  EXPECT_EQ(project.objects.Count(), 4);
}

TEST_F(ObjectSettingsTest, RefusesAnEmptyNameAndAnotherObjectsNameChangingNothing) {
  MakeTree();
  struct Case {
    vObject* object;
    std::string name;
    int refusal;
  };
  // "leaf" is free for leaf itself while "root" is not, and "Other" passes beside "other" because
  // the comparison is exact about case.
  const Case cases[] = {
      {nullptr, "", 60155},        {nullptr, "other", 60154}, {leaf, "", 60155},
      {leaf, "root", 60154},       {leaf, "leaf", 0},         {nullptr, "Other", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameRefusal(project.objects, c.name, c.object), c.refusal);
  }

  vObjectSettings renamed(leaf);
  renamed.name = "other";
  // Changed along with the name, to show that a refused Commit leaves the other members unwritten
  // too.
  renamed.dxfLayer = 3;
  EXPECT_EQ(renamed.Commit(host), 60154);
  EXPECT_EQ(leaf->name, "leaf");
  EXPECT_EQ(leaf->dxfLayer, 0);

  vObjectSettings made(nullptr);
  made.name = "root";
  EXPECT_EQ(made.Commit(host), 60154);
  EXPECT_EQ(made.Object(), nullptr);
  EXPECT_EQ(project.objects.Count(), 4);
  // An empty log means that not even SetModified was called, so a refusal does not leave the
  // document marked.
  EXPECT_TRUE(host.log.empty());
  // One message for each refused Commit. The direct calls of NameRefusal in the loop above only
  // return an id and show nothing.
  EXPECT_EQ(person.MessageTexts(), (Strings{"Name already used", "Name already used"}));
}

TEST_F(ObjectSettingsTest, NeitherTheObjectNorItsDescendantsMayBecomeItsParent) {
  MakeTree();
  // Below root lie middle and leaf, which leaves only "other". For middle just itself and leaf
  // drop out, so its present parent stays on offer.
  EXPECT_EQ(ParentCandidateNames(project.objects, root), (Strings{"other"}));
  EXPECT_EQ(ParentCandidateNames(project.objects, middle), (Strings{"root", "other"}));
  EXPECT_EQ(ParentCandidateNames(project.objects, nullptr), (Strings{"root", "middle", "leaf", "other"}));

  // A descendant's name given all the same leaves no loop: no parent.
  vObjectSettings settings(root);
  settings.parentName = "leaf";
  ASSERT_EQ(settings.Commit(host), 0);
  EXPECT_EQ(root->parent, nullptr);
  EXPECT_EQ(leaf->parent, middle);
  EXPECT_TRUE(IsSelfOrDescendant(leaf, root));
  EXPECT_FALSE(IsSelfOrDescendant(root, leaf));
}

TEST_F(ObjectSettingsTest, PlaneEntriesStandForSkewAndTheThreePlanes) {
  const int kinds[] = {0, 4, 5, 6};
  for (int entry = 0; entry < 4; ++entry) {
    // The fallback -7 is not among the kinds, so a missed entry could not pass for a found one.
    EXPECT_EQ(PlaneKindOfEntry(entry, -7), kinds[entry]);
    EXPECT_EQ(PlaneEntryOfKind(kinds[entry]), entry);
  }
  for (int kind : {1, 2, 3, 7, -1}) EXPECT_EQ(PlaneEntryOfKind(kind), -1) << kind;
  EXPECT_EQ(PlaneKindOfEntry(-1, 5), 5);
}

}  // namespace

}  // namespace object_settings_test
