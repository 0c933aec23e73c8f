#pragma once
// The triangle mesh of one object (or of one material of an object) as the
// 3D preview draws it and the DXF, Inventor and VRML exports write it. Its
// triangles share vertices where a position comes again with the same
// material; a textured triangle shares only a vertex that has its own
// texture coordinate there, so that every textured corner keeps its own.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/face_node.h"
#include "export/point_set_node.h"
#include "model/scene_node.h"

class vMeshNode : public vSurfaceNode, public vMeshBuilder {
 public:
  // An empty node that owns its vertices and faces, with no name and no
  // material: its maker gives those.
  vMeshNode();
  ~vMeshNode() override;

  // Finds or adds the vertices of C, then B, then A (so new vertices are
  // numbered in that order) and appends the face A, B, C.
  void AddTriangle(const v3DPoint& a, const v3DPoint& b, const v3DPoint& c,
                   const vLibraryMaterial* appearance) override;
  void AddTexturedTriangle(const v3DPoint& a, const v3DPoint& b, const v3DPoint& c,
                           const v2DPoint& ta, const v2DPoint& tb, const v2DPoint& tc,
                           const vLibraryMaterial* appearance) override;

  double Area() const override;
  // One shared child per material of the vertices, in their order, with
  // that material's vertices (numbered again from 0) and faces; one more
  // without material for the faces that have none, when there are such.
  // The node's own lists stay as they are; a second split replaces the
  // children of the first.
  void SplitByMaterial() const override;
  void PrepareRender() const override;
  // Each vertex's normal: the mean of the unit normals of its faces.
  void ComputeNormals() const;

  void WriteInventor(vInventorStream& out) const override;
  void WriteVrml1(vVrml1Stream& out) const override;
  void WriteVrml2(vVrml2Stream& out) const override;
  void WriteShapeVrml2(vVrml2Stream& out, const vMaterial* shapeMaterial, int mode) const override;
  void WriteDxf(vDxfStream& out) const override;

  // The lists of the writers, items separated by "," and a line end. The
  // index lists take the faces of the material, and the faces without one
  // when the material is the node's own.
  void WriteCoordIndexVrml2(std::ostream& out, const vMaterial* faceMaterial) const;
  // With texture coordinates, their index list follows: the same as the
  // corners', since every vertex carries its own texture coordinate.
  void WriteIndexedFaceSetVrml1(std::ostream& out, const vMaterial* faceMaterial,
                                bool withTextureIndex = false) const;
  void WriteNormals(std::ostream& out) const;
  void WriteTexCoordVrml2(std::ostream& out) const;
  void WriteTexCoordVrml1(std::ostream& out) const;
  void WriteCoordVrml2(std::ostream& out) const;
  void WriteCoordVrml1(std::ostream& out) const;

  const std::vector<vFaceNode*>& Faces() const { return faces_; }

 private:
  // A child that shares this node's vertices and faces.
  struct SharedTag {};
  explicit vMeshNode(SharedTag);

  // A plain triangle takes the last vertex of its position and material;
  // a textured one the vertex that also has its texture coordinate.
  struct VertexKey {
    double x, y, z;
    const vMaterial* material;
    bool textured = false;
    double u = 0.0, v = 0.0;
    bool operator==(const VertexKey&) const = default;
  };
  struct VertexKeyHash {
    std::size_t operator()(const VertexKey& key) const;
  };

  vMeshVertex* FindOrAddVertex(const v3DPoint& at, const vMaterial* vertexMaterial);
  vMeshVertex* FindOrAddTexturedVertex(const v3DPoint& at, const v2DPoint& texture,
                                       const vMaterial* vertexMaterial);
  vMeshVertex* AppendVertex(const v3DPoint& at, const vMaterial* vertexMaterial);
  void AppendFace(vFaceNode* face);
  // What Inventor and VRML 1.0 write inside the node's Separator.
  template <class Stream, class WriteMaterial, class WriteChild>
  void WriteSeparatorContent(Stream& out, WriteMaterial writeMaterial, WriteChild writeChild) const;
  template <class Write>
  void WriteFaceIndices(std::ostream& out, const vMaterial* faceMaterial, Write write) const;
  bool TakesFace(const vFaceNode& face, const vMaterial* faceMaterial) const;

  std::vector<vFaceNode*> faces_;
  std::deque<vFaceNode> ownedFaces_;  // empty when shared
  // The last vertex of each position and material, and the textured vertex
  // of each position, material and texture coordinate.
  std::unordered_map<VertexKey, vMeshVertex*, VertexKeyHash> lookup_;
};

// Makes the mesh nodes the model's objects fill with their faces.
class vSceneNodeFactory : public vMeshNodeFactory {
 public:
  std::unique_ptr<vMeshBuilder> CreateMesh(const std::string& name,
                                           const vLibraryMaterial* appearance) override;
};
