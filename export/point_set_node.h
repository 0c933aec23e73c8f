#pragma once
// The scene nodes made of vertices: the vertex record, the point set that
// keeps the vertices in order and draws itself from the render arrays it
// prepares, and the surface level above the triangle meshes.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point2d.h"
#include "geometry/vector3d.h"
#include "model/scene_node.h"

class vMaterial;
class vVrml2Stream;

// One vertex of a node: a model position with the material it belongs to,
// its place in the node's list, its smooth normal and texture coordinate.
struct vMeshVertex {
  static constexpr int32_t kPlain = -2;
  static constexpr int32_t kTextured = -1;

  v3DPoint key;        // the position the vertex stands for
  int32_t index = -1;  // place in the list of the node that last added it
  v3DVector normal;    // accumulator, then the mean of the faces' normals
  int32_t faceCount = 0;
  v2DPoint texture;  // (u, v), down the picture
  int32_t kind = kPlain;
  const vMaterial* material = nullptr;  // null: the node's own
};

// A node whose content is a list of vertices. It may own them or, as the
// children that splitting by material makes, share its parent's. It is
// drawn from render arrays that it prepares when its content changed.
class vPointSetNode : public virtual vSceneNode {
 public:
  // Texture modes: no texture, the one texture of the node's material,
  // vertices textured otherwise than the node's material says.
  static constexpr int kUntextured = 0;
  static constexpr int kOneTexture = 1;
  static constexpr int kMixedTextures = 2;

  vPointSetNode(const vPointSetNode&) = delete;
  vPointSetNode& operator=(const vPointSetNode&) = delete;
  ~vPointSetNode() override;

  vBoundingBox Bounds() const override;
  // Prepares the render arrays when the content changed; a node split by
  // material draws its children, else its triangles in its one material.
  void Render(vRenderSink& sink, int mode) const override;

  // Gives the faces of each material a child node of their own.
  virtual void SplitByMaterial() const {}
  // One VRML 2.0 Shape of the node: with the material, else the node's
  // first; mode 4 stands for the node's own texture mode.
  virtual void WriteShapeVrml2(vVrml2Stream& out, const vMaterial* material, int mode) const;
  // The material when the vertices collect exactly one, else null.
  virtual const vMaterial* SingleMaterial() const;
  // The materials of the vertices in their order, each once; a vertex
  // without material counts as the node's (which may be null too).
  virtual std::vector<const vMaterial*> CollectMaterials() const;
  virtual int TextureMode() const;
  // Rebuilds the render arrays (or splits) and clears the changed flag.
  virtual void PrepareRender() const;

  // Numbers the vertex after the node's last and appends it.
  void AddVertex(vMeshVertex* vertex);
  const std::vector<vMeshVertex*>& Vertices() const { return vertices_; }
  bool IsShared() const { return shared_; }
  bool IsDirty() const { return dirty_; }
  // The children that splitting made (none before).
  const std::vector<std::unique_ptr<vPointSetNode>>& Children() const { return children_; }

  // The arrays the renderer takes: a position, normal and (when textured)
  // texture coordinate per vertex, and 8 indices per face: 3 and the corners
  // in one winding, 3 and the corners in the other, so both sides are drawn.
  struct RenderArrays {
    std::vector<vFloat3> positions;
    std::vector<vFloat3> normals;
    std::vector<vFloat3> textureCoordinates;
    std::vector<uint32_t> indices;
    int32_t triangleCount = 0;
    int32_t vertexCount = 0;
    bool textured = false;
  };
  const RenderArrays& Arrays() const { return arrays_; }

  std::string name;  // empty for split children
  const vMaterial* material = nullptr;

 protected:
  // A node that owns its vertices, or one that shares another's.
  explicit vPointSetNode(bool shared) : shared_(shared) {}

  // A new vertex the node owns (not yet in its list).
  vMeshVertex* NewVertex();
  void MarkDirty() { dirty_ = true; }
  void ClearDirty() const { dirty_ = false; }

  // The children are the node's own faces sorted by material: a view of
  // its content that drawing and writing build when they need it.
  mutable std::vector<std::unique_ptr<vPointSetNode>> children_;
  mutable RenderArrays arrays_;

 private:
  bool shared_;
  mutable bool dirty_ = true;
  std::vector<vMeshVertex*> vertices_;
  std::deque<vMeshVertex> ownedVertices_;  // empty when shared
};

// A point set whose vertices are joined into surfaces.
class vSurfaceNode : public vPointSetNode {
 public:
  using vPointSetNode::vPointSetNode;
};
