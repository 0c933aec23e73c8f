#include "model/plane_object.h"

#include "model/face.h"
#include "model/face_triangle.h"

vPlaneObject::~vPlaneObject() {
  // A triangle without its plane has nothing left to show.
  while (vImageTriangle* triangle = photoTriangles.First()) {
    photoTriangles.Remove(triangle);
    triangle->plane = nullptr;
    delete triangle;
  }
}

void vPlaneObject::RemoveFace(vFace* face) {
  if (face && face->coplanar == this) face->coplanar = nullptr;
}
