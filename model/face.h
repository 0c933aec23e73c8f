#pragma once
// A face of the model: a flat polygon bounded by lines, owned by an object,
// with an optional material and plane kinds that constrain it. Where all its
// corners are marked in a photo it keeps per-photo triangles there.

#include <cstdint>

#include "model/model_entity.h"
#include "platform/linked_list.h"

class vImageTriangle;
class vLibraryMaterial;
class vObject;

class vFace : public vModelEntity {
 public:
  // The loading form: next face id, planar, joins the face list.
  vFace();
  vFace(const vFace&) = delete;
  vFace& operator=(const vFace&) = delete;
  // Leaves the face list and its owner, deletes its per-photo triangles.
  ~vFace() override;

  void ShowProperties() override;
  void Select(int32_t selector) override;
  void Deselect(int32_t selector);
  // Repaints every per-photo triangle.
  void Redraw(int32_t selector);

  int32_t Id() const { return id_; }
  bool IsSelected() const { return selected != 0; }
  bool SetOwner(vObject* object);
  // Merges the face into the common properties of a selection.
  void MergeSelectionProperties(int32_t& planeKind, vLibraryMaterial*& material,
                                vObject*& object) const;
  void ClearProblemFlags() { problemFlags = 0; }

  vLinkedList<vImageTriangle> photoTriangles;
  vLibraryMaterial* material = nullptr;
  int16_t planar = 1;
  int16_t rectangular = 0;
  int16_t orientation = 1;
  int32_t globalPlaneKind = 0;
  int32_t localPlaneKind = 0;
  vObject* owner = nullptr;
  int16_t selected = 0;
  int32_t problemFlags = 0;

 private:
  int32_t id_ = 0;
};
