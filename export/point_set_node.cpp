#include "export/point_set_node.h"

#include <algorithm>

#include "geometry/render_sink.h"
#include "model/material.h"

namespace {

// The preview mode in which textured nodes are drawn with their texture.
constexpr int kTexturedMode = 3;
// The renderer's default material: slot 0 is never handed to a material.
constexpr int32_t kDefaultMaterialSlot = 0;
constexpr uint32_t kNoTexture = 0;

const vMaterial* MaterialKey(const vMeshVertex& vertex, const vMaterial* nodeMaterial) {
  return vertex.material ? vertex.material : nodeMaterial;
}

}  // namespace

vPointSetNode::~vPointSetNode() = default;

vBoundingBox vPointSetNode::Bounds() const {
  vBoundingBox box;
  for (const vMeshVertex* vertex : vertices_) box.Include(vertex->key);
  return box;
}

void vPointSetNode::Render(vRenderSink& sink, int mode) const {
  if (dirty_) PrepareRender();
  if (!children_.empty()) {
    for (const auto& child : children_) child->Render(sink, mode);
    return;
  }
  const vMaterial* single = SingleMaterial();
  vColor colour;
  if (single) {
    // The renderer slot is the material's renderer state, not part of its
    // appearance: realising a shared material is what drawing it means.
    const_cast<vMaterial*>(single)->Realize(sink);
    single->Select(sink);
    colour = single->diffuse;
  } else {
    sink.SelectMaterial(kDefaultMaterialSlot);
  }
  vTriangleArrays triangles;
  triangles.positions = arrays_.positions;
  triangles.normals = arrays_.normals;
  if (mode == kTexturedMode && arrays_.textured && single) {
    single->BindTexture(sink);
    triangles.textureCoordinates = arrays_.textureCoordinates;
  } else {
    sink.BindTexture(kNoTexture);
  }
  // Each face comes as its corner count and corners, once in each winding.
  std::vector<uint32_t> corners;
  corners.reserve(arrays_.indices.size() / 4 * 3);
  for (std::size_t at = 0; at + 4 <= arrays_.indices.size(); at += 4) {
    corners.insert(corners.end(), arrays_.indices.begin() + static_cast<std::ptrdiff_t>(at + 1),
                   arrays_.indices.begin() + static_cast<std::ptrdiff_t>(at + 4));
  }
  triangles.corners = corners;
  sink.Triangles(triangles, colour);
}

void vPointSetNode::WriteShapeVrml2(vVrml2Stream& out, const vMaterial* shapeMaterial,
                                    int mode) const {
  (void)out;
  (void)shapeMaterial;
  (void)mode;
}

const vMaterial* vPointSetNode::SingleMaterial() const {
  const std::vector<const vMaterial*> keys = CollectMaterials();
  return keys.size() == 1 ? keys.front() : nullptr;
}

std::vector<const vMaterial*> vPointSetNode::CollectMaterials() const {
  // Any number of materials: an object is not limited in how many its faces
  // show, and a material left out would lose its faces in every export.
  std::vector<const vMaterial*> keys;
  for (const vMeshVertex* vertex : vertices_) {
    const vMaterial* key = MaterialKey(*vertex, material);
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return keys;
}

int vPointSetNode::TextureMode() const {
  const vMaterial* owner = material;
  if (!owner && !vertices_.empty()) owner = vertices_.front()->material;
  const vPhotoImage* texture = owner ? owner->textureImage : nullptr;
  int mode = texture ? kOneTexture : kUntextured;
  for (const vMeshVertex* vertex : vertices_) {
    if (mode == kMixedTextures) break;
    if (vertex->material) {
      const vPhotoImage* own = vertex->material->textureImage;
      if (own && vertex->kind >= vMeshVertex::kTextured && own != texture) mode = kMixedTextures;
    } else if (texture) {
      mode = kMixedTextures;
    }
  }
  return mode;
}

void vPointSetNode::PrepareRender() const {
  arrays_ = RenderArrays();
  dirty_ = false;
}

void vPointSetNode::AddVertex(vMeshVertex* vertex) {
  vertex->index = static_cast<int32_t>(vertices_.size());
  vertices_.push_back(vertex);
}

vMeshVertex* vPointSetNode::NewVertex() { return &ownedVertices_.emplace_back(); }
