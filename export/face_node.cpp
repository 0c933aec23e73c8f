#include "export/face_node.h"

#include "export/point_set_node.h"
#include "platform/text_stream.h"

namespace {

// One corner's three DXF groups: 10/20/30 for the first corner, 11/21/31
// for the second and so on.
void WriteDxfCorner(vDxfStream& out, int corner, const v3DPoint& at) {
  out << " 1" << corner << '\n' << at.x << '\n';
  out << " 2" << corner << '\n' << at.y << '\n';
  out << " 3" << corner << '\n' << at.z << '\n';
}

}  // namespace

vFaceNode::vFaceNode(vMeshVertex* first, vMeshVertex* second, vMeshVertex* third,
                     const vMaterial* faceMaterial)
    : material(faceMaterial), a(first), b(second), c(third) {}

void vFaceNode::WriteIndex(std::ostream& out) const {
  out << a->index << ',' << b->index << ',' << c->index << ",-1";
}

void vFaceNode::WriteDxf(vDxfStream& out) const {
  out << "     0\n3DFACE\n";
  out.WriteLayer();
  WriteDxfCorner(out, 0, a->key);
  WriteDxfCorner(out, 1, b->key);
  WriteDxfCorner(out, 2, c->key);
  WriteDxfCorner(out, 3, c->key);
}

v3DVector vFaceNode::Normal() const {
  // (A - B) x (B - C) turns the same way as (B - A) x (C - A).
  v3DVector normal = v3DVector::Cross(a->key.Minus(b->key), b->key.Minus(c->key));
  normal.Normalize();
  return v3DVector::Scaled(weight, normal);
}

double vFaceNode::Area() const {
  return v3DVector::Cross(b->key.Minus(a->key), c->key.Minus(a->key)).Length() / 2.0;
}
