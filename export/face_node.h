#pragma once
// The triangles of a mesh node: three of the node's vertices and the
// material they show, with the writers of the face's index list and of its
// DXF face.

#include <cstdint>
#include <ostream>

#include "geometry/vector3d.h"

class vDxfStream;
class vMaterial;
struct vMeshVertex;

class vMeshFace {
 public:
  virtual ~vMeshFace() = default;

 protected:
  vMeshFace() = default;
  vMeshFace(const vMeshFace&) = default;
  vMeshFace& operator=(const vMeshFace&) = default;
};

class vFaceNode : public vMeshFace {
 public:
  vFaceNode(vMeshVertex* a, vMeshVertex* b, vMeshVertex* c, const vMaterial* material);

  // "A,B,C,-1": the corners' indices in their node's list.
  virtual void WriteIndex(std::ostream& out) const;
  // One 3DFACE on the stream's current layer, its fourth corner on the third.
  virtual void WriteDxf(vDxfStream& out) const;

  // The weight times the unit normal of the corners' turn A, B, C (zero for
  // a face without area).
  v3DVector Normal() const;
  double Area() const;

  const vMaterial* material = nullptr;
  vMeshVertex* a = nullptr;
  vMeshVertex* b = nullptr;
  vMeshVertex* c = nullptr;
  int16_t weight = 1;
};
