/*
 * Fills the frame's object and material lists and carries a pick back into the model. The lists
 * hold plain names, so a pick arrives as text and is looked up again among the materials or
 * objects. It changes g_currentMaterial or the project's currentObject in any mode, but touches
 * the selection only in Select mode. When the selection reports a change, AfterSelectionMoved
 * passes it on to the document.
 */
#include "app/frame_combos.h"

#include <algorithm>

#include "app/display_state.h"
#include "app/document.h"
#include "app/edit_mode.h"
#include "app/update_hints.h"
#include "model/entity_lists.h"
#include "model/library_material.h"
#include "model/object.h"
#include "resources/text_table.h"

namespace {

constexpr int kBlankEntryText = 60204;

// Gives the first entry of that name, or -1, which vComboContents takes as no entry selected.
int IndexOf(const std::vector<std::string>& entries, const std::string& name) {
  const auto at = std::find(entries.begin(), entries.end(), name);
  return at == entries.end() ? -1 : static_cast<int>(at - entries.begin());
}

// What a pick changed in the model: the views, the 3D scene and the file
// follow.
void AfterSelectionMoved() {
  // ObjectPicked calls this without looking for a document, so the check is needed here.
  vDoc* doc = vDoc::Current();
  if (!doc) return;
  doc->UpdateAllViews(nullptr, kHintMaterialsChanged);
  doc->sceneOutOfDate = 1;
  doc->SetModifiedFlag();
}

}  // namespace

std::string BlankComboEntry() { return LoadText(kBlankEntryText); }

vComboContents vFrameCombos::MaterialEntries(int blankMode) {
  // Mode 2 is replaced before it is stored, so blankMode_ never becomes 2 and always names a real
  // choice for the next refill.
  if (blankMode == 2) blankMode = blankMode_;
  blankMode_ = blankMode;
  vComboContents list;
  if (blankMode == 1) list.entries.push_back(BlankComboEntry());
  for (vLibraryMaterial* material : g_materials) list.entries.push_back(material->name);
  // Without a blank entry nothing in the list could stand for "no material", so one is made
  // current. In mode 1 a missing material stays missing and selected remains -1.
  if (blankMode == 0 && !g_currentMaterial) g_currentMaterial = g_materials.First();
  if (g_currentMaterial) list.selected = IndexOf(list.entries, g_currentMaterial->name);
  return list;
}

vComboContents vFrameCombos::ObjectEntries() {
  vComboContents list;
  if (!g_project) return list;
  list.entries.push_back(BlankComboEntry());
  for (vObject* object : g_project->objects) list.entries.push_back(object->name);
  if (!g_project->currentObject) g_project->currentObject = g_project->objects.First();
  if (g_project->currentObject) {
    // Names may repeat: the entry is found by the object's place.
    int index = 1;
    // The count starts at 1 because the blank entry has place 0: the second object is entry 2.
    for (vObject* object : g_project->objects) {
      if (object == g_project->currentObject) list.selected = index;
      ++index;
    }
  }
  return list;
}

void vFrameCombos::MaterialPicked(const std::string& name) {
  vLibraryMaterial* picked = nullptr;
  for (vLibraryMaterial* material : g_materials) {
    if (material->name == name) picked = material;  // the last of that name
  }
  // A name no material has, such as the blank entry's, leaves null here. That clears the current
  // material and, in Select mode, is also handed on to the selected faces.
  g_currentMaterial = picked;
  vDoc* doc = vDoc::Current();
  if (g_toolId == kModeSelect && doc && doc->SetSelectedFacesMaterial(picked, g_displayMode)) {
    AfterSelectionMoved();
  }
}

std::optional<std::string> vFrameCombos::ObjectPicked(const std::string& name) {
  if (!g_project) return std::nullopt;
  vObject* picked = nullptr;
  for (vObject* object : g_project->objects) {
    if (object->name == name) picked = object;
  }
  // No object has that name, so the model stays as it is and the caller gets a name to select
  // again, the blank entry if no object is current. The nullopt returned elsewhere means there is
  // nothing to select again.
  if (!picked) {
    g_lineSelectionChanged = 1;
    g_faceSelectionChanged = 1;
    return g_project->currentObject ? g_project->currentObject->name : BlankComboEntry();
  }
  g_project->currentObject = picked;
  if (g_toolId == kModeSelect && g_project->MoveSelectionToObject(picked)) AfterSelectionMoved();
  return std::nullopt;
}
