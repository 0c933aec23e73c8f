/*
 * Gathers triangles into a list of shared vertices and a list of faces, then turns these into
 * arrays for rendering or text for Inventor, VRML 1.0, VRML 2.0 and DXF files. Triangles come in
 * first; a hash lookup lets corners that agree in position, material and texture coordinate use
 * one vertex. When the faces show two or more materials, the renderer and the Inventor and VRML
 * writers first split the mesh into children, one for each material, which point to the parent's
 * vertices and faces. DXF needs no split, as each face writes its own corners.
 */
#include "export/mesh_node.h"

#include <cmath>
#include <functional>

#include "export/export_names.h"
#include "model/library_material.h"
#include "platform/number_text.h"
#include "platform/text_stream.h"

namespace {

// Texture modes as WriteShapeVrml2 takes them: 4 asks for the node's own.
constexpr int kOwnTextureMode = 4;
// The marker before each corner triple of the render indices.
constexpr uint32_t kTriangleMarker = 3;

// Writes each item with `write`, separated by "," and a line end.
template <class Items, class Write>
void WriteList(std::ostream& out, const Items& items, Write write) {
  // The separator goes before each item but the first, so three items get two separators and an
  // empty list writes nothing.
  bool first = true;
  for (const auto* item : items) {
    if (!first) out << ",\n";
    first = false;
    write(*item);
  }
}

void WriteCoordinate(std::ostream& out, const vMeshVertex& vertex) { vertex.key.Write(out); }

// Texture coordinates run up the picture in the files, down it here.
void WriteTextureCoordinate(std::ostream& out, const vMeshVertex& vertex) {
  // The vertical coordinate is flipped for the files only: 0.25 is written as 0.75, while
  // PrepareRender passes it on unchanged.
  out << FormatNumber(vertex.texture.x) << ' ' << FormatNumber(1.0 - vertex.texture.y);
}

// Adding 0 makes -0 and +0 one key.
double KeyValue(double value) { return value + 0.0; }

vFloat3 ToFloats(const v3DVector& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

}  // namespace

// Mixes the material, the textured flag and the five numbers in turn; the multiplication makes
// their order count, so swapping x and y normally gives another hash. The flag keeps a plain key
// apart from a textured one at coordinate 0, 0. Anything mixed in here must also count when keys
// are compared, or equal keys could miss each other.
std::size_t vMeshNode::VertexKeyHash::operator()(const VertexKey& key) const {
  std::size_t hash = std::hash<const vMaterial*>()(key.material) ^ (key.textured ? 1u : 0u);
  for (double value : {key.x, key.y, key.z, key.u, key.v}) {
    hash = hash * 1000003u ^ std::hash<double>()(value);
  }
  return hash;
}

vMeshNode::vMeshNode() : vSurfaceNode(false) {}

// Makes the children of SplitByMaterial, which are filled with pointers to the parent's vertices
// and faces and so must not outlive them.
vMeshNode::vMeshNode(SharedTag) : vSurfaceNode(true) {}

vMeshNode::~vMeshNode() = default;

// ---------------------------------------------------------------------------
// Building

void vMeshNode::AddTriangle(const v3DPoint& a, const v3DPoint& b, const v3DPoint& c,
                            const vLibraryMaterial* appearance) {
  const vMaterial* faceMaterial = appearance;
  // Corners are looked up from c to a, so new vertices join the list in that order; the face still
  // gets them as a, b, c, which keeps its turn and its normal.
  vMeshVertex* vc = FindOrAddVertex(c, faceMaterial);
  vMeshVertex* vb = FindOrAddVertex(b, faceMaterial);
  vMeshVertex* va = FindOrAddVertex(a, faceMaterial);
  // The face list keeps the address of the stored face, so the container of owned faces must not
  // move its elements as it grows.
  AppendFace(&ownedFaces_.emplace_back(va, vb, vc, faceMaterial));
  // The arrays from an earlier PrepareRender lack this triangle; the mark stays until the next one
  // clears it.
  MarkDirty();
}

void vMeshNode::AddTexturedTriangle(const v3DPoint& a, const v3DPoint& b, const v3DPoint& c,
                                    const v2DPoint& ta, const v2DPoint& tb, const v2DPoint& tc,
                                    const vLibraryMaterial* appearance) {
  const vMaterial* faceMaterial = appearance;
  vMeshVertex* vc = FindOrAddTexturedVertex(c, tc, faceMaterial);
  vMeshVertex* vb = FindOrAddTexturedVertex(b, tb, faceMaterial);
  vMeshVertex* va = FindOrAddTexturedVertex(a, ta, faceMaterial);
  AppendFace(&ownedFaces_.emplace_back(va, vb, vc, faceMaterial));
  MarkDirty();
}

// The material is part of the key, so one position under two materials gives two vertices.
// SplitByMaterial relies on this: a face's corners always carry the face's own material and land
// in the same child.
vMeshVertex* vMeshNode::FindOrAddVertex(const v3DPoint& at, const vMaterial* vertexMaterial) {
  const VertexKey key{KeyValue(at.x), KeyValue(at.y), KeyValue(at.z), vertexMaterial};
  // A position that is not a number is never the same as another.
  const bool comparable = !std::isnan(key.x) && !std::isnan(key.y) && !std::isnan(key.z);
  if (comparable) {
    if (auto found = lookup_.find(key); found != lookup_.end()) return found->second;
  }
  vMeshVertex* vertex = AppendVertex(at, vertexMaterial);
  if (comparable) lookup_[key] = vertex;
  return vertex;
}

vMeshVertex* vMeshNode::FindOrAddTexturedVertex(const v3DPoint& at, const v2DPoint& texture,
                                                const vMaterial* vertexMaterial) {
  // Two keys are used: the full one, with the texture coordinate, finds an exact match, and the
  // plain one is only for storing.
  const VertexKey plain{KeyValue(at.x), KeyValue(at.y), KeyValue(at.z), vertexMaterial};
  VertexKey key = plain;
  key.textured = true;
  key.u = KeyValue(texture.x);
  key.v = KeyValue(texture.y);
  const bool comparable = !std::isnan(key.x) && !std::isnan(key.y) && !std::isnan(key.z) &&
                          !std::isnan(key.u) && !std::isnan(key.v);
  if (comparable) {
    if (auto found = lookup_.find(key); found != lookup_.end()) return found->second;
  }
  // A vertex of the position that has another texture coordinate (or none,
  // from a plain triangle) would smear this triangle's texture.
  vMeshVertex* vertex = AppendVertex(at, vertexMaterial);
  vertex->texture = texture;
  vertex->kind = vMeshVertex::kTextured;
  if (comparable) {
    lookup_[key] = vertex;
    // Lets a later plain triangle share this vertex. The newest one wins: after vertices with
    // coordinates (0, 0) and (1, 0) at one position, a plain corner there gets the second.
    lookup_[plain] = vertex;
  }
  return vertex;
}

// Adds without any lookup, so callers must have searched first. Children call AddVertex directly
// instead, since their vertices already exist.
vMeshVertex* vMeshNode::AppendVertex(const v3DPoint& at, const vMaterial* vertexMaterial) {
  vMeshVertex* vertex = NewVertex();
  vertex->key = at;
  vertex->material = vertexMaterial;
  AddVertex(vertex);
  return vertex;
}

void vMeshNode::AppendFace(vFaceNode* face) { faces_.push_back(face); }

// Counts each triangle once, though the render arrays list it twice; a mesh without faces gives 0.
double vMeshNode::Area() const {
  double area = 0.0;
  for (const vFaceNode* face : faces_) area += face->Area();
  return area;
}

// ---------------------------------------------------------------------------
// Splitting and rendering

void vMeshNode::SplitByMaterial() const {
  // Each call builds the children anew, so repeated writing or rendering doesn't pile them up;
  // pointers to earlier children end here.
  children_.clear();
  std::size_t moved = 0;
  auto makeChild = [this](const vMaterial* key) {
    std::unique_ptr<vMeshNode> child(new vMeshNode(SharedTag{}));
    child->material = key;
    for (vMeshVertex* vertex : Vertices()) {
      if (vertex->material == key) child->AddVertex(vertex);
    }
    return child;
  };
  for (const vMaterial* key : CollectMaterials()) {
    std::unique_ptr<vMeshNode> child = makeChild(key);
    for (vFaceNode* face : faces_) {
      if (face->material != key) continue;
      child->AppendFace(face);
      ++moved;
    }
    children_.push_back(std::move(child));
  }
  // Faces without a material match no key and are left over. With 10 faces, 6 of one material and
  // 3 of another, 9 have moved and a last child takes the remaining one.
  if (moved < faces_.size()) {
    std::unique_ptr<vMeshNode> child = makeChild(nullptr);
    for (vFaceNode* face : faces_) {
      if (!face->material) child->AppendFace(face);
    }
    children_.push_back(std::move(child));
  }
}

// Gives each vertex the average of its faces' normals. The result is not brought back to unit
// length: (1, 0, 0) and (0, 1, 0) average to (0.5, 0.5, 0). A face without area adds nothing to
// the sum but still counts in the division.
void vMeshNode::ComputeNormals() const {
  for (vMeshVertex* vertex : Vertices()) {
    vertex->normal = v3DVector();
    vertex->faceCount = 0;
  }
  for (const vFaceNode* face : faces_) {
    const v3DVector normal = face->Normal();
    for (vMeshVertex* corner : {face->a, face->b, face->c}) {
      corner->normal = v3DVector::Sum(corner->normal, normal);
      ++corner->faceCount;
    }
  }
  for (vMeshVertex* vertex : Vertices()) {
    // A vertex that no face uses keeps the zero normal, which avoids dividing by zero.
    if (vertex->faceCount > 0) vertex->normal = vertex->normal.Divided(vertex->faceCount);
  }
}

void vMeshNode::PrepareRender() const {
  if (CollectMaterials().size() >= 2) {
    SplitByMaterial();
    // The faces now stand in the children, so the node's own arrays are emptied; this call does
    // not fill the children's arrays.
    arrays_ = RenderArrays();
    ClearDirty();
    return;
  }
  ComputeNormals();
  RenderArrays arrays;
  arrays.textured = TextureMode() != kUntextured;
  // Positions, normals and texture coordinates are added in step, so that one index picks the same
  // vertex in each array.
  for (const vMeshVertex* vertex : Vertices()) {
    arrays.positions.push_back(vertex->key.Coordinates());
    arrays.normals.push_back(ToFloats(vertex->normal));
    if (arrays.textured) {
      arrays.textureCoordinates.push_back(
          {static_cast<float>(vertex->texture.x), static_cast<float>(vertex->texture.y), 0.5f});
    }
  }
  for (const vFaceNode* face : faces_) {
    const auto a = static_cast<uint32_t>(face->a->index);
    const auto b = static_cast<uint32_t>(face->b->index);
    const auto c = static_cast<uint32_t>(face->c->index);
    // Each face goes in twice, once for each direction of turn, so that it can be seen from both
    // sides. Five faces give 40 numbers here and a triangle count of 10.
    arrays.indices.insert(arrays.indices.end(),
                          {kTriangleMarker, c, b, a, kTriangleMarker, a, b, c});
  }
  arrays.triangleCount = static_cast<int32_t>(2 * faces_.size());
  arrays.vertexCount = static_cast<int32_t>(Vertices().size());
  arrays_ = std::move(arrays);
  ClearDirty();
}

// ---------------------------------------------------------------------------
// Writers

template <class Stream, class WriteMaterial, class WriteChild>
void vMeshNode::WriteSeparatorContent(Stream& out, WriteMaterial writeMaterial,
                                      WriteChild writeChild) const {
  const int mode = TextureMode();
  const std::vector<const vMaterial*> keys = CollectMaterials();
  if (keys.size() >= 2) {
    SplitByMaterial();
    // Each child writes a separator of its own inside this one, and holding a single material it
    // takes the path below.
    for (const auto& child : children_) writeChild(*child);
    return;
  }
  out << "  Transform { translation 0 0 0 }\n";
  // In these formats a shape uses the properties set before it, so coordinates, texture
  // coordinates and material must all precede the face set.
  WriteCoordVrml1(out);
  if (mode != kUntextured) WriteTexCoordVrml1(out);
  const vMaterial* key = keys.empty() ? nullptr : keys.front();
  if (key) writeMaterial(*key, mode == kOneTexture);
  WriteIndexedFaceSetVrml1(out, key, mode != kUntextured);
}

void vMeshNode::WriteInventor(vInventorStream& out) const {
  out << "Separator {\n";
  // The name is written as quoted text, so blanks and quotes in it survive, unlike in the VRML
  // node names.
  if (!name.empty()) out << "  Label { label " << QuotedText(name) << "}\n";
  WriteSeparatorContent(
      out, [&out](const vMaterial& m, bool textured) { m.WriteInventor(out, textured); },
      [&out](const vPointSetNode& child) { child.WriteInventor(out); });
  out << "}\n";
}

void vMeshNode::WriteVrml1(vVrml1Stream& out) const {
  // A name goes in as a node name; one that VRML cannot take is mended.
  if (name.empty()) {
    out << "Separator {\n";
  } else {
    // A name such as "2nd floor" becomes "_2nd_floor": the blank is replaced, then the leading
    // digit gets an underscore before it.
    out << "DEF " << NodeName(name, vNameSyntax::kVrml1) << " Separator {\n";
  }
  WriteSeparatorContent(
      out, [&out](const vMaterial& m, bool textured) { m.WriteVrml1(out, textured); },
      [&out](const vPointSetNode& child) { child.WriteVrml1(out); });
  out << "}\n";
}

void vMeshNode::WriteVrml2(vVrml2Stream& out) const {
  if (!name.empty()) out << "DEF " << NodeName(name, vNameSyntax::kVrml2);
  out << " Group { children [\n";
  const std::vector<const vMaterial*> keys = CollectMaterials();
  if (keys.size() < 2) {
    WriteShapeVrml2(out, keys.empty() ? nullptr : keys.front(), TextureMode());
  } else {
    SplitByMaterial();
    // No material and the special mode are passed, so each child settles both from its own
    // vertices and faces instead of the parent's.
    for (const auto& child : children_) child->WriteShapeVrml2(out, nullptr, kOwnTextureMode);
  }
  out << "] }\n";
}

void vMeshNode::WriteShapeVrml2(vVrml2Stream& out, const vMaterial* shapeMaterial, int mode) const {
  out << "  Shape {\n";
  if (mode == kOwnTextureMode) mode = TextureMode();
  // Without a given material the node's first one is used; if it has none either, the shape is
  // written without an appearance.
  if (!shapeMaterial) {
    const std::vector<const vMaterial*> keys = CollectMaterials();
    if (!keys.empty()) shapeMaterial = keys.front();
  }
  if (shapeMaterial) shapeMaterial->WriteVrml2(out, mode == kOneTexture);
  out << " geometry IndexedFaceSet {\n";
  // The faces turn whichever way the user drew them: both sides are shown,
  // as the 3D preview shows them.
  out << "solid FALSE\n";
  WriteCoordVrml2(out);
  if (mode != kUntextured) WriteTexCoordVrml2(out);
  WriteCoordIndexVrml2(out, shapeMaterial);
  out << "}}\n";
}

void vMeshNode::WriteDxf(vDxfStream& out) const {
  for (const vFaceNode* face : faces_) face->WriteDxf(out);
}

// A face without a material counts as having the node's own, so it is written when that material
// is asked for; asking for none takes just the faces that have none.
bool vMeshNode::TakesFace(const vFaceNode& face, const vMaterial* faceMaterial) const {
  return face.material == faceMaterial || (!face.material && faceMaterial == material);
}

template <class Write>
void vMeshNode::WriteFaceIndices(std::ostream& out, const vMaterial* faceMaterial,
                                 Write write) const {
  // Faces are chosen before writing, so that the separators fall only between those that are
  // written.
  std::vector<const vFaceNode*> taken;
  for (const vFaceNode* face : faces_) {
    if (TakesFace(*face, faceMaterial)) taken.push_back(face);
  }
  WriteList(out, taken, write);
}

// No texture index is written: VRML 2.0 then applies these indices to the texture coordinates too,
// which stand in the same vertex order.
void vMeshNode::WriteCoordIndexVrml2(std::ostream& out, const vMaterial* faceMaterial) const {
  out << "coordIndex [";
  WriteFaceIndices(out, faceMaterial, [&out](const vFaceNode& face) { face.WriteIndex(out); });
  out << "] \n";
}

void vMeshNode::WriteIndexedFaceSetVrml1(std::ostream& out, const vMaterial* faceMaterial,
                                         bool withTextureIndex) const {
  const auto index = [&out](const vFaceNode& face) { face.WriteIndex(out); };
  out << "IndexedFaceSet { coordIndex [";
  WriteFaceIndices(out, faceMaterial, index);
  out << "]";
  // Without it some readers make up texture coordinates of their own.
  if (withTextureIndex) {
    // The same indices serve again, because the texture points are listed vertex by vertex like
    // the coordinates.
    out << "\ntextureCoordIndex [";
    WriteFaceIndices(out, faceMaterial, index);
    out << "]";
  }
  out << " }\n";
}

// Writes one normal for each face, in face order, taken from the face itself and not from the
// averages of ComputeNormals.
void vMeshNode::WriteNormals(std::ostream& out) const {
  out << "Normal { vector [ ";
  WriteList(out, faces_, [&out](const vFaceNode& face) {
    const v3DVector normal = face.Normal();
    out << FormatNumber(normal.x) << ' ' << FormatNumber(normal.y) << ' ' << FormatNumber(normal.z);
  });
  out << " ] }\n";
}

void vMeshNode::WriteTexCoordVrml2(std::ostream& out) const {
  out << "texCoord TextureCoordinate { point [ ";
  // Vertices from plain triangles get an entry too; leaving them out would shift the indices of
  // those after them.
  WriteList(out, Vertices(), [&out](const vMeshVertex& v) { WriteTextureCoordinate(out, v); });
  out << " ] }\n";
}

void vMeshNode::WriteTexCoordVrml1(std::ostream& out) const {
  out << "TextureCoordinate2 { point [ ";
  WriteList(out, Vertices(), [&out](const vMeshVertex& v) { WriteTextureCoordinate(out, v); });
  // The material block follows on the same line.
  out << " ] }";
}

void vMeshNode::WriteCoordVrml2(std::ostream& out) const {
  out << "coord Coordinate { point [ ";
  WriteList(out, Vertices(), [&out](const vMeshVertex& v) { WriteCoordinate(out, v); });
  out << " ] }\n";
}

void vMeshNode::WriteCoordVrml1(std::ostream& out) const {
  out << "Coordinate3 { point [ ";
  WriteList(out, Vertices(), [&out](const vMeshVertex& v) { WriteCoordinate(out, v); });
  out << " ] }\n";
}

// ---------------------------------------------------------------------------

std::unique_ptr<vMeshBuilder> vSceneNodeFactory::CreateMesh(const std::string& name,
                                                            const vLibraryMaterial* appearance) {
  auto node = std::make_unique<vMeshNode>();
  node->name = name;
  // This is the material TakesFace falls back on for faces that have none; triangles added later
  // bring their own.
  node->material = appearance;
  return node;
}
