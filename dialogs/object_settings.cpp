/*
 * Holds an object's editable values as plain members, so that a dialog can change them and nothing
 * reaches the object until Commit. The constructor copies the object in, the free functions supply
 * the names for the lists, and Commit tests the name before its first write. Parent and material
 * travel as names and are looked up again at commit, so a name that matches nothing ends as null.
 */
#include "dialogs/object_settings.h"

#include "app/optional_number.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "dialogs/data_exchange.h"
#include "dialogs/object_edit_host.h"
#include "model/entity_lists.h"
#include "model/library_material.h"
#include "model/object.h"
#include "resources/text_format.h"

namespace {

constexpr int kTextUnnamed = 60263;

}  // namespace

// The fallback is static so that the returned reference stays valid when no project is open.
const vLinkedList<vObject>& ProjectObjects() {
  static const vLinkedList<vObject> none;
  return g_objects ? *g_objects : none;
}

bool IsSelfOrDescendant(const vObject* candidate, const vObject* object) {
  if (!candidate || !object) return false;
  // A tree damaged elsewhere must not hang the dialog: no chain of parents
  // is longer than the list of objects.
  int steps = g_objects ? g_objects->Count() + 1 : 1 << 16;
  // With three objects at most four steps are taken, one more than a sound chain can need; without
  // a list the limit is 65536. A walk that runs out of steps answers false.
  for (const vObject* at = candidate; at && steps-- > 0; at = at->parent) {
    if (at == object) return true;
  }
  return false;
}

std::vector<std::string> ParentCandidateNames(const vLinkedList<vObject>& objects, const vObject* object) {
  std::vector<std::string> names;
  for (const vObject* candidate : objects) {
    if (!IsSelfOrDescendant(candidate, object)) names.push_back(candidate->name);
  }
  return names;
}

// Applies the same filter as ParentCandidateNames, because the name may be text that was not taken
// from that list.
vObject* ParentNamed(const vLinkedList<vObject>& objects, const std::string& name, const vObject* object) {
  vObject* found = nullptr;
  for (vObject* candidate : objects) {
    if (candidate->name == name && !IsSelfOrDescendant(candidate, object)) found = candidate;
  }
  return found;
}

// The object itself is told apart by pointer, not by name, so an edited object may keep the name
// it has.
int NameRefusal(const vLinkedList<vObject>& objects, const std::string& name, const vObject* object) {
  if (name.empty()) return kTextMustGiveName;
  for (const vObject* other : objects) {
    if (other != object && other->name == name) return kTextNameAlreadyUsed;
  }
  return 0;
}

std::vector<std::string> LibraryMaterialNames() {
  std::vector<std::string> names;
  for (const vLibraryMaterial* material : g_materials) names.push_back(material->name);
  return names;
}

int PlaneEntryOfKind(int planeKind) {
  switch (planeKind) {
    case 0: return 0;
    case 4: return 1;
    case 5: return 2;
    case 6: return 3;
    default: return -1;
  }
}

// Entry 2 gives kind 5. A caller that passes the old kind as fallback keeps a kind such as 7, for
// which PlaneEntryOfKind gave -1.
int PlaneKindOfEntry(int entry, int fallback) {
  static constexpr int kKinds[] = {0, 4, 5, 6};
  return entry >= 0 && entry < 4 ? kKinds[entry] : fallback;
}

vObjectSettings::vObjectSettings(vObject* object) : object_(object) {
  if (!object) {
    // Counted wide: a counter that has handed out the largest int still
    // names the dialog's proposal (making the object then fails).
    name = FormatTextId(kTextUnnamed, {int64_t{g_objectIdCounter} + 1});
    return;
  }
  name = object->name;
  sameAsParentX = object->sameAsParentX;
  sameAsParentY = object->sameAsParentY;
  sameAsParentZ = object->sameAsParentZ;
  exportFlag = object->exportFlag;
  showIn3D = object->showFlag;
  dxfLayer = object->dxfLayer;
  // For display only: Commit does not write it back.
  areaText = FormatOptionalNumber(object->MeshMeasure(0), true);
  if (object->parent) parentName = object->parent->name;
  if (object->material) materialName = object->material->name;
}

int vObjectSettings::Commit(vObjectEditHost& host) {
  if (const int refusal = NameRefusal(ProjectObjects(), name, object_)) {
    ShowMessageId(refusal);
    return refusal;
  }
  host.SetModified();
  if (!object_) {
    // Both constructors attach what they make, the object to the project's list and the frame to
    // the object. From here on object_ is set, so a second Commit edits this object and makes no
    // other.
    object_ = new vObject(name);
    new vObjectFrame(object_, 0);
  }
  object_->name = name;
  object_->sameAsParentX = static_cast<int16_t>(sameAsParentX);
  object_->sameAsParentY = static_cast<int16_t>(sameAsParentY);
  object_->sameAsParentZ = static_cast<int16_t>(sameAsParentZ);
  object_->exportFlag = static_cast<int16_t>(exportFlag);
  object_->showFlag = static_cast<int16_t>(showIn3D);
  object_->dxfLayer = dxfLayer;
  // SetParent also moves the object between the parents' child lists, which a plain assignment
  // would not. A new object is already in the list here, and the filter keeps it from becoming its
  // own parent.
  object_->SetParent(ParentNamed(ProjectObjects(), parentName, object_));
  object_->material = LastMaterialNamed(materialName);
  // Hint and refill follow the last write, so whoever reads the object in answer to them finds the
  // new values.
  host.SendHint(kHintEntityChanged);
  object_->RefreshLists();
  return 0;
}
