#include "model/face.h"

#include "model/entity_lists.h"
#include "model/face_triangle.h"
#include "model/model_hooks.h"
#include "model/object.h"

vFace::vFace() {
  id_ = ++g_faceIdCounter;
  if (g_faces) g_faces->AddTail(this);
}

vFace::~vFace() {
  if (g_faces) g_faces->Remove(this);
  if (owner) owner->faces.Remove(this);
  if (selected) {
    --g_selectedFaces;
    g_faceSelectionChanged = 1;
  }
  while (vImageTriangle* triangle = photoTriangles.First()) {
    photoTriangles.Remove(triangle);
    triangle->face = nullptr;
    delete triangle;
  }
}

void vFace::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vFace::Select(int32_t selector) {
  if (!selected) {
    selected = 1;
    ++g_selectedFaces;
    g_faceSelectionChanged = 1;
  }
  Redraw(selector);
}

void vFace::Deselect(int32_t selector) {
  if (selected) {
    selected = 0;
    --g_selectedFaces;
    g_faceSelectionChanged = 1;
  }
  Redraw(selector);
}

void vFace::Redraw(int32_t selector) {
  for (vImageTriangle* triangle : photoTriangles) triangle->Invalidate(selector);
}

bool vFace::SetOwner(vObject* object) {
  if (!object || object == owner) return false;
  if (owner) owner->faces.Remove(this);
  owner = object;
  owner->faces.AddTail(this);
  return true;
}

void vFace::MergeSelectionProperties(int32_t& planeKind, vLibraryMaterial*& mat,
                                     vObject*& object) const {
  if (planeKind != globalPlaneKind) planeKind = 7;
  if (mat != material) mat = nullptr;
  if (object != owner) object = nullptr;
}
