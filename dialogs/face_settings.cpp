/*
 * Copies a face's values into plain fields, lets the dialog change the copies, and writes them
 * back to the face in one go on Commit. Until then neither the face nor its constraints are
 * touched, so dropping the settings cancels the edit. List entries are turned into record pointers
 * and back by position, and the lists are snapshots taken at construction, so the listed records
 * must outlive the settings.
 */
#include "dialogs/face_settings.h"

#include <algorithm>

#include "app/update_hints.h"
#include "dialogs/curve_settings.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/object_settings.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/plane_object.h"
#include "objects/line_constraint.h"
#include "resources/text_format.h"

namespace {

constexpr int kTextPoints = 60250;

// The parallel constraint that lists the face among its faces, if any.
vParallelConstraint* ParallelGroupOf(const vFace& face) {
  // Without a constraint list there is no group, and the parallel box stays disabled.
  if (!g_constraints) return nullptr;
  for (vConstraint* constraint : *g_constraints) {
    auto* parallel = dynamic_cast<vParallelConstraint*>(constraint);
    if (parallel && parallel->faces.Contains(const_cast<vFace*>(&face))) return parallel;
  }
  return nullptr;
}

// Compares addresses, not names, and gives -1 for an item that is not listed.
template <typename T>
int EntryOf(const std::vector<T*>& list, const T* item) {
  const auto at = std::find(list.begin(), list.end(), item);
  return at == list.end() ? -1 : static_cast<int>(at - list.begin());
}

// An entry outside the list, such as a combo box's -1 for no choice, gives null.
template <typename T>
T* ItemAt(const std::vector<T*>& list, int entry) {
  return entry >= 0 && entry < static_cast<int>(list.size()) ? list[entry] : nullptr;
}

}  // namespace

vFaceSettings::vFaceSettings(vFace& face)
    : planar(face.planar),
      rectangle(face.rectangular),
      globalPlaneEntry(CurvePlaneEntry(face.globalPlaneKind)),
      localPlaneEntry(CurvePlaneEntry(face.localPlaneKind)),
      face_(face),
      corners_(face.boundary.Count()),
      inCoplanar_(face.coplanar != nullptr),
      inParallel_(ParallelGroupOf(face)),
      object_(face.owner),
      material_(face.material) {
  coplanar = inCoplanar_ ? 1 : 0;
  parallel = inParallel_ ? 1 : 0;
  pointsText = FormatTextId(kTextPoints, {corners_});
  for (vObject* object : ProjectObjects()) objects_.push_back(object);
  // The null must go in first and stay out of the sort, because the comparison reads each name.
  // Stable sorting keeps equal names in library order: oak, oak, ash becomes blank, ash, oak, oak.
  materials_.push_back(nullptr);
  for (vLibraryMaterial* entry : g_materials) materials_.push_back(entry);
  std::stable_sort(materials_.begin() + 1, materials_.end(),
                   [](const vLibraryMaterial* a, const vLibraryMaterial* b) { return a->name < b->name; });
}

void vFaceSettings::SetRectangle(int ticked) {
  rectangle = ticked;
  if (ticked) planar = 1;
}

int vFaceSettings::ObjectEntry() const { return EntryOf(objects_, object_); }

// A material that is not in the list shows as the blank entry, yet material_ still holds it, so an
// OK without a new choice keeps it.
int vFaceSettings::MaterialEntry() const { return std::max(0, EntryOf(materials_, material_)); }

void vFaceSettings::ChooseObject(int entry) {
  // No entry picked leaves the owner as it is.
  if (vObject* object = ItemAt(objects_, entry)) object_ = object;
}

// Null is a real choice here, unlike for the owner: entry 0 clears the material.
void vFaceSettings::ChooseMaterial(int entry) { material_ = ItemAt(materials_, entry); }

void vFaceSettings::Commit(vObjectEditHost& host) {
  face_.planar = static_cast<int16_t>(planar);
  face_.rectangular = static_cast<int16_t>(rectangle);
  face_.globalPlaneKind = CurvePlaneKind(globalPlaneEntry);
  face_.localPlaneKind = CurvePlaneKind(localPlaneEntry);
  bool constraintGone = false;
  if (inParallel_ && !parallel) inParallel_->faces.Remove(&face_);
  // The constraint is read afresh from the face, and the face leaves it only if it was a member
  // when the settings were made and the box has since been cleared.
  if (vPlaneObject* plane = face_.coplanar; plane && inCoplanar_ && !coplanar) {
    plane->RemoveFace(&face_);
    // As everywhere else in the model: a constraint left with fewer than
    // two members goes.
    if (plane->IsIncomplete()) {
      delete plane;
      constraintGone = true;
    }
  }
  if (object_) face_.SetOwner(object_);
  face_.material = material_;
  host.SetModified();
  // Sent only after the deletion and the other writes, so whoever gets the hint sees the finished
  // state.
  if (constraintGone) host.SendHint(kHintEntityChanged);
  host.SendHint(kHintMaterialsChanged);
}
