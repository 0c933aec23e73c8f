// The project's side of the face tool: the face from a drawn chain.

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_boundary_entry.h"
#include "model/project.h"
#include "model/vertex_chain.h"

// Builds the face from the chain first, since the later steps work on the finished face and on the
// boundary entries it then holds.
vFace* vProject::AddFace(vLinkedList<vChainVertex>& chain, vObject* owner, int16_t planar,
                         int16_t rectangular, int32_t planeKind, int32_t localPlaneKind,
                         vLibraryMaterial* material, int32_t selector) {
  auto* face = new vFace(planar, rectangular, planeKind, localPlaneKind, chain, owner, material);
  if (g_images) face->ShowInPhotos(*g_images);
  for (vFaceBoundaryEntry* entry : face->boundary) {
    // An entry may have no line and is then passed over; the selector reaches only these lines,
    // not the face.
    if (entry->line) entry->line->ShowInAllPhotos(selector);
  }
  return face;
}
