// Mesh nodes: shared vertices and their order, material keys, texture modes,
// splitting by material, normals and render arrays, drawing through the
// renderer, the exact texts of the Inventor, VRML and DXF writers, the names
// those files can hold, and meshes built by the model's objects through the
// installed factory.

#include "export/mesh_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_names.h"
#include "geometry/render_sink.h"
#include "model/face.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/project.h"
#include "platform/text_stream.h"

namespace mesh_node_test {

namespace {

// Four corners of a unit square in the plane z = 0. Both kP1, kP2, kP3 and kP2, kP4, kP3 turn
// counterclockwise seen from +z, so each has the normal +z and an area of 0.5, and the two share
// the edge from kP2 to kP3.
const v3DPoint kP1(0, 0, 0);
const v3DPoint kP2(1, 0, 0);
const v3DPoint kP3(0, 1, 0);
const v3DPoint kP4(1, 1, 0);

// The stream type cannot be deduced from the arguments, so callers name it and leave the lambda's
// type to deduction. The buffer is declared before the stream that writes into it, and so outlives
// it.
template <class Stream, class Write>
std::string Written(Write write) {
  std::stringbuf buffer;
  Stream out(&buffer);
  write(out);
  return buffer.str();
}

// The positions come in list order, which is also the order in which the vertices were numbered.
std::vector<v3DPoint> Keys(const vPointSetNode& node) {
  std::vector<v3DPoint> keys;
  for (const vMeshVertex* v : node.Vertices()) keys.push_back(v->key);
  return keys;
}

// Compares exactly, without a tolerance: the points tested are passed through or picked per
// coordinate, never calculated. -0 and 0 count as equal here.
void ExpectSame(const v3DPoint& a, const v3DPoint& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

// Materials made here stay out of the library.
std::unique_ptr<vLibraryMaterial> Material(const std::string& name) {
  return std::make_unique<vLibraryMaterial>(name);
}

// Records what a node asks of the renderer.
class RecordingRenderer : public vRenderSink {
 public:
  // The corners are held by value, since Render builds its arrays of triangles in local variables
  // that are gone when it returns.
  struct Drawn {
    vFloat3 a, b, c;
    vColor colour;
  };
  void Line(const vFloat3&, const vFloat3&, const vColor&) override {}
  // Render hands its arrays over in one call to Triangles, which this class does not override. The
  // tests count on the base class passing them on to this method one triangle at a time, once for
  // each winding.
  void Triangle(const vFloat3& a, const vFloat3& b, const vFloat3& c,
                const vColor& colour) override {
    triangles.push_back({a, b, c, colour});
  }
  void SelectMaterial(int32_t slot) override { selected.push_back(slot); }
  // A fixed handle other than 0, so that a bound material texture can be told from the 0 that
  // Render binds when it draws without one.
  uint32_t TextureFromFile(const std::string&) override { return 77; }
  void BindTexture(uint32_t handle) override { bound.push_back(handle); }

  std::vector<Drawn> triangles;
  std::vector<int32_t> selected;
  std::vector<uint32_t> bound;
};

class MeshNodeTest : public ::testing::Test {
 protected:
  MeshNodeTest() {
    // Slots are handed out from a global counter. Starting it at 1 makes the numbers in the
    // drawing tests predictable: the first material realised gets 1, the second 2. The destructor
    // sets it back, so that no test leaves its count to the next.
    g_nextRendererSlot = 1;
    project.NewProject("unnamed-1", "Background");
    // Texture pictures are project images; their names are what the files
    // give as texture file names.
    wallPhoto = new vPhoto("C:\\maps\\wall.jpg", nullptr, nullptr, 0);
    roofPhoto = new vPhoto("roof.jpg", nullptr, nullptr, 0);
    // The directory is here on purpose: the writers are expected to give "wall.jpg" alone, as
    // kWallMaterial shows.
    wallPhoto->name = "C:\\maps\\wall.jpg";
    roofPhoto->name = "roof.jpg";
    // The brick and slate materials get no picture, so they serve as the untextured cases in the
    // texture mode and writer tests.
    wall->textureImage = wallPhoto;
    roof->textureImage = roofPhoto;
  }
  ~MeshNodeTest() override { g_nextRendererSlot = 1; }

  // Declared first and so destroyed last, after the materials that point at its pictures.
  vProject project;
  vPhoto* wallPhoto = nullptr;
  vPhoto* roofPhoto = nullptr;
  std::unique_ptr<vLibraryMaterial> brick = Material("brick");
  std::unique_ptr<vLibraryMaterial> slate = Material("slate");
  std::unique_ptr<vLibraryMaterial> wall = Material("wall");
  std::unique_ptr<vLibraryMaterial> roof = Material("roof");
};

// ---------------------------------------------------------------------------
// Building

TEST_F(MeshNodeTest, ATriangleListsItsCornersFromTheLast) {
  vMeshNode node;
  // A node starts dirty so that its first Render prepares the arrays.
  EXPECT_TRUE(node.IsDirty());
  EXPECT_FALSE(node.IsShared());
  node.AddTriangle(kP1, kP2, kP3, nullptr);
  const std::vector<v3DPoint> keys = Keys(node);
  ASSERT_EQ(keys.size(), 3u);
  ExpectSame(keys[0], kP3);
  ExpectSame(keys[1], kP2);
  ExpectSame(keys[2], kP1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(node.Vertices()[static_cast<std::size_t>(i)]->index, i);
  ASSERT_EQ(node.Faces().size(), 1u);
  std::ostringstream index;
  node.Faces()[0]->WriteIndex(index);
  // The corners are written in the order A, B, C, but were numbered from C: kP3 is 0, kP2 is 1 and
  // kP1 is 2. The -1 ends the face.
  EXPECT_EQ(index.str(), "2,1,0,-1");
  EXPECT_DOUBLE_EQ(node.Area(), 0.5);
  const vBoundingBox box = node.Bounds();
  ExpectSame(box.min, v3DPoint(0, 0, 0));
  // The box is taken per coordinate, so its corner (1, 1, 0) need not be a vertex of the triangle.
  ExpectSame(box.max, v3DPoint(1, 1, 0));
}

TEST_F(MeshNodeTest, TrianglesShareTheVerticesOfAPositionAndMaterial) {
  vMeshNode node;
  node.AddTriangle(kP1, kP2, kP3, brick.get());
  node.AddTriangle(kP2, kP4, kP3, brick.get());
  // The second triangle finds kP3 as 0 and kP2 as 1 and adds kP4 as 3, so 3 + 1 vertices.
  EXPECT_EQ(node.Vertices().size(), 4u);
  // -0 is the same position as 0.
  node.AddTriangle(v3DPoint(-0.0, 0, 0), kP2, kP3, brick.get());
  // Equal keys are not enough for this: the hash must also be the same for -0 and 0, or the lookup
  // could miss the vertex and add a fifth.
  EXPECT_EQ(node.Vertices().size(), 4u);
  // The same position in another material is another vertex.
  node.AddTriangle(kP1, kP2, kP3, slate.get());
  EXPECT_EQ(node.Vertices().size(), 7u);
  // Vertices are shared but faces are not: the third triangle has the same corners as the first
  // and is still appended.
  EXPECT_EQ(node.Faces().size(), 4u);
  std::ostringstream index;
  node.Faces()[1]->WriteIndex(index);
  EXPECT_EQ(index.str(), "1,3,0,-1");  // kP2, kP4 (new), kP3
}

TEST_F(MeshNodeTest, ATexturedCornerHasItsOwnTextureCoordinate) {
  vMeshNode node;
  // A plain triangle first makes the corners kP2 and kP3 without texture.
  node.AddTriangle(kP2, kP4, kP3, wall.get());
  // The plain triangle has taken 0 to 2 for kP3, kP4 and kP2. This one adds 3 to 5 for kP3, kP2
  // and kP1, because a plain vertex never serves a textured corner. The next reuses 3 and adds kP4
  // as 6 and kP2 as 7, which gives its index list 7, 6, 3.
  node.AddTexturedTriangle(kP1, kP2, kP3, v2DPoint(0.1, 0.2), v2DPoint(0.3, 0.4),
                           v2DPoint(0.5, 0.6), wall.get());
  // Shares kP3 at the same texture coordinate, not kP2 at another.
  node.AddTexturedTriangle(kP2, kP4, kP3, v2DPoint(0.9, 0.9), v2DPoint(0.7, 0.8),
                           v2DPoint(0.5, 0.6), wall.get());
  struct Corner {
    v3DPoint at;
    int32_t kind;
    double u, v;
  };
  const Corner expected[] = {
      {kP3, vMeshVertex::kPlain, 0, 0},        {kP4, vMeshVertex::kPlain, 0, 0},
      {kP2, vMeshVertex::kPlain, 0, 0},        {kP3, vMeshVertex::kTextured, 0.5, 0.6},
      {kP2, vMeshVertex::kTextured, 0.3, 0.4}, {kP1, vMeshVertex::kTextured, 0.1, 0.2},
      {kP4, vMeshVertex::kTextured, 0.7, 0.8}, {kP2, vMeshVertex::kTextured, 0.9, 0.9},
  };
  ASSERT_EQ(node.Vertices().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const vMeshVertex& v = *node.Vertices()[i];
    ExpectSame(v.key, expected[i].at);
    EXPECT_EQ(v.kind, expected[i].kind) << i;
    EXPECT_EQ(v.texture.x, expected[i].u) << i;
    EXPECT_EQ(v.texture.y, expected[i].v) << i;
  }
  std::ostringstream index;
  node.Faces()[2]->WriteIndex(index);
  EXPECT_EQ(index.str(), "7,6,3,-1");
  // A plain triangle takes the last vertex of a position, textured or not.
  node.AddTriangle(kP1, kP2, kP3, wall.get());
  // kP1 has no plain vertex, so without this rule the plain triangle would add a ninth. It takes
  // the textured one instead.
  EXPECT_EQ(node.Vertices().size(), std::size(expected));
}

// ---------------------------------------------------------------------------
// Material keys and texture modes

TEST_F(MeshNodeTest, MaterialKeysFollowTheVerticesAndFallBackOnTheNodes) {
  struct Case {
    const char* what;
    const vLibraryMaterial* node;
    std::vector<const vLibraryMaterial*> faces;
    // The expected keys in order of first appearance. A null entry is a key too: it stands for
    // vertices that have no material in a node that has none either.
    std::vector<const vMaterial*> keys;
  };
  const Case cases[] = {
      {"node and vertices of one material", brick.get(), {brick.get()}, {brick.get()}},
      {"no material anywhere", nullptr, {nullptr}, {nullptr}},
      {"vertices without material take the node's", brick.get(), {nullptr}, {brick.get()}},
      {"in vertex order, each once",
       nullptr,
       {slate.get(), brick.get(), slate.get()},
       {slate.get(), brick.get()}},
      {"an empty node", brick.get(), {}, {}},
  };
  for (const Case& c : cases) {
    vMeshNode node;
    node.material = c.node;
    // Each triangle lies 1 above the one before, so none share a vertex. The third triangle of the
    // slate, brick, slate case therefore brings new vertices, yet no new key.
    double z = 0.0;
    for (const vLibraryMaterial* m : c.faces) {
      node.AddTriangle(v3DPoint(0, 0, z), v3DPoint(1, 0, z), v3DPoint(0, 1, z), m);
      z += 1.0;
    }
    EXPECT_EQ(node.CollectMaterials(), c.keys) << c.what;
    // Null has two meanings here: no single key, as for the empty node with no keys or the node
    // with two, and a single key that is itself null.
    EXPECT_EQ(node.SingleMaterial(), c.keys.size() == 1 ? c.keys[0] : nullptr) << c.what;
  }
}

TEST_F(MeshNodeTest, TextureModeSaysWhetherTheNodesOneTextureCoversItsVertices) {
  struct Face {
    const vLibraryMaterial* material;
    bool textured;
  };
  struct Case {
    const char* what;
    const vLibraryMaterial* node;
    std::vector<Face> faces;
    // 0 is untextured, 1 is one texture for the whole node, 2 is mixed textures, after which the
    // check of the vertices stops.
    int mode;
  };
  // The result hangs on whether a vertex is textured, not just on its material: roof on plain
  // vertices under a wall node leaves the mode at 1, while roof on textured vertices makes it 2. A
  // vertex without material makes it 2 as soon as the node has a texture.
  const Case cases[] = {
      {"no texture", brick.get(), {{brick.get(), false}}, 0},
      {"the node's texture", wall.get(), {{wall.get(), true}}, 1},
      {"the first vertex's texture for a node without material", nullptr, {{wall.get(), true}}, 1},
      {"a node without vertices takes its own material's", wall.get(), {}, 1},
      {"another texture", wall.get(), {{wall.get(), true}, {roof.get(), true}}, 2},
      {"another texture on plain vertices", wall.get(), {{roof.get(), false}}, 1},
      {"vertices without material under a texture", wall.get(), {{nullptr, false}}, 2},
      {"a textured vertex under an untextured node", brick.get(), {{roof.get(), true}}, 2},
  };
  for (const Case& c : cases) {
    vMeshNode node;
    node.material = c.node;
    double z = 0.0;
    for (const Face& f : c.faces) {
      const v3DPoint a(0, 0, z), b(1, 0, z), d(0, 1, z);
      if (f.textured) {
        node.AddTexturedTriangle(a, b, d, v2DPoint(0, 0), v2DPoint(1, 0), v2DPoint(0, 1),
                                 f.material);
      } else {
        node.AddTriangle(a, b, d, f.material);
      }
      z += 1.0;
    }
    EXPECT_EQ(node.TextureMode(), c.mode) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Splitting

TEST_F(MeshNodeTest, SplittingGivesEachMaterialAChildNumberedFromZero) {
  vMeshNode node;
  node.AddTriangle(kP1, kP2, kP3, brick.get());
  node.AddTriangle(kP2, kP4, kP3, slate.get());
  node.AddTriangle(v3DPoint(5, 5, 5), kP2, kP3, nullptr);
  node.SplitByMaterial();
  const auto& children = node.Children();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0]->material, brick.get());
  EXPECT_EQ(children[1]->material, slate.get());
  EXPECT_EQ(children[2]->material, nullptr);  // the faces without material
  for (const auto& child : children) {
    EXPECT_TRUE(child->IsShared());
    EXPECT_TRUE(child->name.empty());
    const auto* mesh = dynamic_cast<const vMeshNode*>(child.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Faces().size(), 1u);
    ASSERT_EQ(child->Vertices().size(), 3u);
    // The children share the node's vertices, and a vertex holds a single index, so the split
    // renumbers the very vertices the node lists: the first slate vertex goes from 3 to 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(child->Vertices()[static_cast<std::size_t>(i)]->index, i);
  }
  // The node's own lists stay; a second split replaces the children.
  EXPECT_EQ(node.Vertices().size(), 9u);
  EXPECT_EQ(node.Faces().size(), 3u);
  node.SplitByMaterial();
  // If the second split added to the list there would be 6 children, and each triangle would be
  // drawn and written twice.
  EXPECT_EQ(node.Children().size(), 3u);
}

TEST_F(MeshNodeTest, ANodeOfManyMaterialsKeepsEveryFaceWhenSplit) {
  for (bool withBareFaces : {false, true}) {
    // Declared before the node so that the materials outlive it, as the node keeps plain pointers
    // to them.
    std::vector<std::unique_ptr<vLibraryMaterial>> materials;
    vMeshNode node;
    for (int i = 0; i < 120; ++i) {
      materials.push_back(Material("m" + std::to_string(i)));
      const double z = i;
      // Each triangle has legs of 2 and 1 and so an area of exactly 1, which makes the total show
      // directly how many faces were kept.
      node.AddTriangle(v3DPoint(0, 0, z), v3DPoint(2, 0, z), v3DPoint(0, 1, z),
                       materials.back().get());
    }
    if (withBareFaces) node.AddTriangle(kP1, kP2, kP3, nullptr);
    node.SplitByMaterial();
    const std::size_t expected = withBareFaces ? 121u : 120u;
    ASSERT_EQ(node.Children().size(), expected);
    double area = 0.0;
    std::size_t faces = 0;
    for (const auto& child : node.Children()) {
      area += child->Area();
      // A cast to a reference throws when the child is of another type, so a wrong child fails the
      // test instead of being left out of the count.
      faces += dynamic_cast<const vMeshNode&>(*child).Faces().size();
    }
    EXPECT_EQ(faces, node.Faces().size());
    EXPECT_DOUBLE_EQ(area, node.Area());
    EXPECT_DOUBLE_EQ(area, 120.0 + (withBareFaces ? 0.5 : 0.0));
  }
}

// ---------------------------------------------------------------------------
// Normals, render arrays and drawing

TEST_F(MeshNodeTest, VertexNormalsAreTheMeanOfTheirFacesUnitNormals) {
  vMeshNode node;
  // A floor triangle (normal +z) and a wall triangle (normal +y, by the turn
  // of its corners) meeting along the x axis.
  node.AddTriangle(v3DPoint(0, 0, 0), v3DPoint(2, 0, 0), v3DPoint(0, 2, 0), brick.get());
  // The legs are 3 and 2 here against 2 and 2 on the floor. If the larger face weighed more, the
  // shared normal would be (0, 0.6, 0.4) and not (0, 0.5, 0.5).
  node.AddTriangle(v3DPoint(0, 0, 0), v3DPoint(0, 0, 3), v3DPoint(2, 0, 0), brick.get());
  node.ComputeNormals();
  ASSERT_EQ(node.Vertices().size(), 4u);
  // Vertices: (0,2,0), (2,0,0), (0,0,0), (0,0,3).
  const vMeshVertex& floorOnly = *node.Vertices()[0];
  EXPECT_EQ(floorOnly.faceCount, 1);
  EXPECT_NEAR(floorOnly.normal.z, 1.0, 1e-15);
  const vMeshVertex& shared = *node.Vertices()[2];
  EXPECT_EQ(shared.faceCount, 2);
  // (0,0,1) and (0,1,0) averaged, not made unit again.
  EXPECT_NEAR(shared.normal.x, 0.0, 1e-15);
  EXPECT_NEAR(shared.normal.y, 0.5, 1e-15);
  EXPECT_NEAR(shared.normal.z, 0.5, 1e-15);
}

TEST_F(MeshNodeTest, RenderArraysHoldBothWindingsOfEveryFace) {
  vMeshNode node;
  node.material = wall.get();
  node.AddTexturedTriangle(kP1, kP2, kP3, v2DPoint(0, 0), v2DPoint(1, 0), v2DPoint(0.25, 0.75),
                           wall.get());
  node.PrepareRender();
  EXPECT_FALSE(node.IsDirty());
  const auto& arrays = node.Arrays();
  EXPECT_TRUE(arrays.textured);
  EXPECT_EQ(arrays.triangleCount, 2);
  EXPECT_EQ(arrays.vertexCount, 3);
  // Each group of four is a corner count and its corners: 3 for C, B, A as 0, 1, 2, then the same
  // face turned round as 2, 1, 0. Both windings use the same 3 vertices, hence 2 triangles from
  // one face. Render steps through this list by four.
  EXPECT_EQ(arrays.indices, (std::vector<uint32_t>{3, 0, 1, 2, 3, 2, 1, 0}));
  ASSERT_EQ(arrays.positions.size(), 3u);
  EXPECT_EQ(arrays.positions[0].y, 1.0f);  // kP3 first
  ASSERT_EQ(arrays.textureCoordinates.size(), 3u);
  EXPECT_EQ(arrays.textureCoordinates[0].x, 0.25f);
  // The second coordinate stays as given here, while the writers turn the same 0.75 into 0.25.
  EXPECT_EQ(arrays.textureCoordinates[0].y, 0.75f);
  EXPECT_EQ(arrays.textureCoordinates[0].z, 0.5f);
  ASSERT_EQ(arrays.normals.size(), 3u);
  EXPECT_EQ(arrays.normals[1].z, 1.0f);
  // A new triangle makes the arrays stale again.
  node.AddTriangle(kP2, kP4, kP3, wall.get());
  // Without this flag Render would go on drawing the old arrays, as it prepares them again only
  // when the node is dirty.
  EXPECT_TRUE(node.IsDirty());
}

TEST_F(MeshNodeTest, DrawingRealisesTheMaterialAndDrawsBothSides) {
  brick->diffuse.Set(0.8, 0.2, 0.1);
  vMeshNode node;
  node.AddTriangle(kP1, kP2, kP3, brick.get());
  RecordingRenderer renderer;
  node.Render(renderer, 1);
  EXPECT_FALSE(node.IsDirty());
  EXPECT_EQ(brick->rendererSlot, 1);
  EXPECT_EQ(renderer.selected, std::vector<int32_t>{1});
  // Render binds 0 when it draws without a texture, so that a texture left bound by an earlier
  // node does not show on this one.
  EXPECT_EQ(renderer.bound, std::vector<uint32_t>{0});
  ASSERT_EQ(renderer.triangles.size(), 2u);
  // (C, B, A) then (A, B, C).
  EXPECT_EQ(renderer.triangles[0].a.y, 1.0f);
  EXPECT_EQ(renderer.triangles[1].a.y, 0.0f);
  EXPECT_EQ(renderer.triangles[1].c.y, 1.0f);
  EXPECT_EQ(renderer.triangles[0].colour.r, 0.8);

  // Textured drawing binds the material's texture in mode 3 only.
  vMeshNode textured;
  // The node has no material of its own. Its one key, wall, comes from the vertices, and that is
  // enough for Render to find a single material and its texture.
  textured.AddTexturedTriangle(kP1, kP2, kP3, v2DPoint(0, 0), v2DPoint(1, 0), v2DPoint(0, 1),
                               wall.get());
  RecordingRenderer texturing;
  textured.Render(texturing, 3);
  EXPECT_EQ(texturing.bound, std::vector<uint32_t>{77});
  RecordingRenderer solid;
  textured.Render(solid, 1);
  EXPECT_EQ(solid.bound, std::vector<uint32_t>{0});
}

TEST_F(MeshNodeTest, ANodeOfTwoMaterialsDrawsEachChildInItsOwn) {
  vMeshNode node;
  node.AddTriangle(kP1, kP2, kP3, brick.get());
  node.AddTriangle(kP2, kP4, kP3, slate.get());
  node.AddTriangle(kP4, kP3, v3DPoint(2, 2, 0), slate.get());
  RecordingRenderer renderer;
  node.Render(renderer, 1);
  EXPECT_EQ(node.Children().size(), 2u);
  // One selection per child, not per triangle: slate has two triangles and is selected once. The 6
  // triangles below are 3 faces in 2 windings.
  EXPECT_EQ(renderer.selected, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(renderer.triangles.size(), 6u);
  // Drawing again realises nothing new and splits no further.
  node.Render(renderer, 1);
  EXPECT_EQ(node.Children().size(), 2u);
  // Brick took slot 1 and slate slot 2, so the counter stands at 3. A second realisation on
  // redrawing would have moved it on.
  EXPECT_EQ(g_nextRendererSlot, 3);
}

// ---------------------------------------------------------------------------
// Writers

// A textured triangle (0.25, 0.75 at its third corner) of the "wall"
// material, in a node named after its object.
class MeshWriterTest : public MeshNodeTest {
 protected:
  MeshWriterTest() {
    node.name = "Wall";
    node.material = wall.get();
    node.AddTexturedTriangle(kP1, kP2, kP3, v2DPoint(0, 0), v2DPoint(1, 0), v2DPoint(0.25, 0.75),
                             wall.get());
  }
  // Belongs to the derived fixture, so it is built after the base has given wall its picture and
  // destroyed before the materials.
  vMeshNode node;
};

constexpr const char* kWallMaterial =
    "Material {\n"
    "ambientColor 1 1 1 diffuseColor 1 1 1 specularColor 0 0 0  shininess 0 transparency 0 }\n"
    "Texture2 { filename \"wall.jpg\" }\n";

TEST_F(MeshWriterTest, InventorWritesALabelledSeparator) {
  // The second texture coordinate is written as 1 minus its value: (0.25, 0.75) becomes 0.25 0.25
  // and (0, 0) becomes 0 1. Points and texture coordinates come in vertex order, from kP3 to kP1,
  // so one index list fits both.
  const std::string expected = std::string(
                                   "Separator {\n"
                                   "  Label { label \"Wall\"}\n"
                                   "  Transform { translation 0 0 0 }\n"
                                   "Coordinate3 { point [ 0 1 0,\n1 0 0,\n0 0 0 ] }\n"
                                   // The material follows on the coordinates' line.
                                   "TextureCoordinate2 { point [ 0.25 0.25,\n1 1,\n0 1 ] }") +
                               kWallMaterial +
                               "TextureCoordinateBinding { value PER_VERTEX_INDEXED }\n"
                               "IndexedFaceSet { coordIndex [2,1,0,-1]\n"
                               "textureCoordIndex [2,1,0,-1] }\n"
                               "}\n";
  EXPECT_EQ(Written<vInventorStream>([this](auto& out) { node.WriteInventor(out); }), expected);
}

TEST_F(MeshWriterTest, Vrml1NamesTheSeparator) {
  // Differs from the Inventor text in two places: the name stands in a DEF before the Separator
  // instead of in a Label, and there is no TextureCoordinateBinding.
  const std::string expected = std::string(
                                   "DEF Wall Separator {\n"
                                   "  Transform { translation 0 0 0 }\n"
                                   "Coordinate3 { point [ 0 1 0,\n1 0 0,\n0 0 0 ] }\n"
                                   "TextureCoordinate2 { point [ 0.25 0.25,\n1 1,\n0 1 ] }") +
                               kWallMaterial +
                               "IndexedFaceSet { coordIndex [2,1,0,-1]\n"
                               "textureCoordIndex [2,1,0,-1] }\n"
                               "}\n";
  EXPECT_EQ(Written<vVrml1Stream>([this](auto& out) { node.WriteVrml1(out); }), expected);
}

TEST_F(MeshWriterTest, Vrml2WritesAGroupOfShapes) {
  // No texCoordIndex is written: VRML 2.0 then applies coordIndex to the texture coordinates,
  // which fits because each vertex carries its own. "solid FALSE" makes both sides of the faces
  // visible.
  const std::string expected =
      "DEF Wall Group { children [\n"
      "  Shape {\n"
      "appearance Appearance {\n"
      "texture ImageTexture { url \"wall.jpg\" }\n"
      " }\n"
      " geometry IndexedFaceSet {\n"
      "solid FALSE\n"
      "coord Coordinate { point [ 0 1 0,\n1 0 0,\n0 0 0 ] }\n"
      "texCoord TextureCoordinate { point [ 0.25 0.25,\n1 1,\n0 1 ] }\n"
      "coordIndex [2,1,0,-1] \n"
      "}}\n"
      "] }\n";
  EXPECT_EQ(Written<vVrml2Stream>([this](auto& out) { node.WriteVrml2(out); }), expected);
}

TEST_F(MeshWriterTest, DxfWritesA3DFaceOnTheCurrentLayerPerTriangle) {
  // A 3DFACE has four corners, so a triangle gives its third twice, under the group codes 12 and
  // 13. The corners come as A, B, C with their coordinates, without the vertex numbers.
  const std::string expected =
      "     0\n3DFACE\n     8\n7\n"
      " 10\n0\n 20\n0\n 30\n0\n"
      " 11\n1\n 21\n0\n 31\n0\n"
      " 12\n0\n 22\n1\n 32\n0\n"
      " 13\n0\n 23\n1\n 33\n0\n";
  EXPECT_EQ(Written<vDxfStream>([this](vDxfStream& out) {
              // The layer is state of the stream, not of the node, so it has to be set before the
              // node is written.
              out.SetLayer("7");
              node.WriteDxf(out);
            }),
            expected);
}

TEST_F(MeshNodeTest, AnUnnamedNodeWithoutMaterialWritesNoMaterialBlock) {
  vMeshNode node;
  node.AddTriangle(kP1, kP2, kP3, nullptr);
  EXPECT_EQ(Written<vVrml1Stream>([&node](auto& out) { node.WriteVrml1(out); }),
            "Separator {\n"
            "  Transform { translation 0 0 0 }\n"
            "Coordinate3 { point [ 0 1 0,\n1 0 0,\n0 0 0 ] }\n"
            "IndexedFaceSet { coordIndex [2,1,0,-1] }\n"
            "}\n");
  // Without a name the DEF is dropped but the space before "Group" stays, and without a material
  // the whole appearance is left out.
  EXPECT_EQ(Written<vVrml2Stream>([&node](auto& out) { node.WriteVrml2(out); }),
            " Group { children [\n"
            "  Shape {\n"
            " geometry IndexedFaceSet {\n"
            "solid FALSE\n"
            "coord Coordinate { point [ 0 1 0,\n1 0 0,\n0 0 0 ] }\n"
            "coordIndex [2,1,0,-1] \n"
            "}}\n"
            "] }\n");
}

TEST_F(MeshNodeTest, ANodeOfTwoMaterialsWritesOneChildPerMaterial) {
  vMeshNode node;
  node.name = "House";
  node.AddTriangle(kP1, kP2, kP3, brick.get());
  node.AddTriangle(kP2, kP4, kP3, slate.get());
  const std::string inventor =
      Written<vInventorStream>([&node](auto& out) { node.WriteInventor(out); });
  const std::string brickPart =
      "Separator {\n"
      "  Transform { translation 0 0 0 }\n"
      "Coordinate3 { point [ 0 1 0,\n1 0 0,\n0 0 0 ] }\n"
      "Material {\n"
      "ambientColor 1 1 1 diffuseColor 1 1 1 specularColor 0 0 0  shininess 0 transparency 0 }\n"
      "IndexedFaceSet { coordIndex [2,1,0,-1] }\n"
      "}\n";
  // These vertices were 3 to 5 in the whole node. The child counts from 0 again, so its index list
  // matches its own three points.
  const std::string slatePart =
      "Separator {\n"
      "  Transform { translation 0 0 0 }\n"
      "Coordinate3 { point [ 0 1 0,\n1 1 0,\n1 0 0 ] }\n"
      "Material {\n"
      "ambientColor 1 1 1 diffuseColor 1 1 1 specularColor 0 0 0  shininess 0 transparency 0 }\n"
      "IndexedFaceSet { coordIndex [2,1,0,-1] }\n"
      "}\n";
  EXPECT_EQ(inventor, "Separator {\n  Label { label \"House\"}\n" + brickPart + slatePart + "}\n");

  // A new node without a name, so that the VRML 2.0 writer has to split by itself and does not
  // find the children the Inventor writer left.
  vMeshNode again;
  again.AddTriangle(kP1, kP2, kP3, brick.get());
  again.AddTriangle(kP2, kP4, kP3, slate.get());
  const std::string vrml2 = Written<vVrml2Stream>([&again](auto& out) { again.WriteVrml2(out); });
  std::size_t shapes = 0;
  // Starts each search one character past the last hit, so that the same shape is not counted
  // twice.
  for (std::size_t at = vrml2.find("Shape {"); at != std::string::npos;
       at = vrml2.find("Shape {", at + 1)) {
    ++shapes;
  }
  EXPECT_EQ(shapes, 2u);
  EXPECT_NE(vrml2.find("coordIndex [2,1,0,-1] \n}}\n  Shape {"), std::string::npos) << vrml2;
}

TEST_F(MeshNodeTest, NamesTheFilesCannotHoldAreMended) {
  struct Case {
    std::string name;
    std::string vrml1;
    std::string vrml2;
  };
  // VRML 2.0 allows more than 1.0: it keeps "+" and valid UTF-8 letters, where 1.0 puts one
  // underscore for the whole two-byte letter. A leading digit or "-" and the reserved word TRUE
  // get an underscore in front in both. An empty name stays empty, which the writers take as no
  // name.
  const Case cases[] = {
      {"Wall", "Wall", "Wall"},
      {"House_2-b", "House_2-b", "House_2-b"},
      {"my house", "my_house", "my_house"},
      {"say \"hi\"", "say__hi_", "say__hi_"},
      {"{braced}", "_braced_", "_braced_"},
      {"2nd floor", "_2nd_floor", "_2nd_floor"},
      {"-x", "_-x", "_-x"},
      {"a+b", "a_b", "a+b"},
      {"v1.5#x", "v1_5_x", "v1_5_x"},
      {"TRUE", "_TRUE", "_TRUE"},
      {"Ma\xC3\xAEtre", "Ma_tre", "Ma\xC3\xAEtre"},
      {"bad\xFF", "bad_", "bad_"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NodeName(c.name, vNameSyntax::kVrml1), c.vrml1) << c.name;
    EXPECT_EQ(NodeName(c.name, vNameSyntax::kVrml2), c.vrml2) << c.name;
  }
  EXPECT_EQ(QuotedText("plain"), "\"plain\"");
  EXPECT_EQ(QuotedText("a \"b\" c\\d"), "\"a \\\"b\\\" c\\\\d\"");
  // The two-byte letter is kept, while a byte that is not valid UTF-8 becomes a question mark.
  EXPECT_EQ(QuotedText("caf\xC3\xA9 \xE9"), "\"caf\xC3\xA9 ?\"");
}

// ---------------------------------------------------------------------------
// The model's objects build our nodes through the factory

TEST_F(MeshNodeTest, ObjectsBuildMeshNodesThroughTheInstalledFactory) {
  vSceneNodeFactory factory;
  // The installed pointer is global and the factory is local, so it is taken out again right after
  // the build, before an assertion can end the test early.
  InstallMeshNodeFactory(&factory);
  vObject* object = new vObject("box");
  object->material = brick.get();
  vPoint* p[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = new vPoint(g_pointIdCounter + 1);
    // The corners run round a rectangle of 2 by 3 at the height z = 1: (0, 0), (2, 0), (2, 3), (0,
    // 3).
    p[i]->GetPosition(0)->SetCoordFromPoint(
        v3DPoint(i == 1 || i == 2 ? 2.0 : 0.0, i >= 2 ? 3.0 : 0.0, 1.0), kAxisComputed);
  }
  new vFace(1, 0, 1, p[0], p[1], p[2], p[3], object);
  std::unique_ptr<vMeshBuilder> built = object->BuildMesh(0, 0);
  InstallMeshNodeFactory(nullptr);
  auto* node = dynamic_cast<vMeshNode*>(built.get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->name, "box");
  EXPECT_EQ(node->material, brick.get());
  EXPECT_EQ(node->Faces().size(), 2u);
  // The face is cut into two triangles that share the two vertices of the diagonal, so 4 vertices
  // and not 6. Their areas of 3 add up to the 6 below.
  EXPECT_EQ(node->Vertices().size(), 4u);
  EXPECT_DOUBLE_EQ(built->Area(), 6.0);
}

}  // namespace

}  // namespace mesh_node_test
