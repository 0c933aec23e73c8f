/*
 * Exercises the object model end to end: records written and read byte for byte, the parent tree,
 * deletion, meshes, wireframes, DXF output and the export checks. The fixture owns a project and
 * installs a mesh factory, and entities made with new join global lists such as g_objects,
 * g_points and g_faces, so the tests check those lists for what survives. Loops over several cases
 * call project.Reset() first, because parents, materials and points are looked up by name or id
 * and leftovers would be found too. Sinks and hosts are installed through global pointers and must
 * be taken out again before they go away.
 */
#include "model/object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/shape3d.h"
#include "model/calibration_grid.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/grid.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/scene_node.h"
#include "platform/archive.h"
#include "platform/text_stream.h"
#include "testing/byte_builder.h"
#include "testing/test_support.h"

namespace object_test {

namespace {

using tsy::testing::ByteBuilder;

// A mesh node that keeps its triangles, measures their area and writes them
// as DXF faces.
class SimpleMesh : public vMeshBuilder {
 public:
  SimpleMesh(std::string n, const vLibraryMaterial* a) : name(std::move(n)), appearance(a) {}

  // The face's material is dropped: the tests look only at the appearance the whole node was
  // created with.
  void AddTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                   const vLibraryMaterial* a) override {
    (void)a;
    corners.push_back({p1, p2, p3});
  }
  void AddTexturedTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                           const v2DPoint&, const v2DPoint&, const v2DPoint&,
                           const vLibraryMaterial* a) override {
    AddTriangle(p1, p2, p3, a);
  }
  // Half the length of the cross product of two sides is a triangle's area. A square of side 2
  // gives two triangles with a cross product of length 4, so 2 + 2 = 4.
  double Area() const override {
    double area = 0.0;
    for (const auto& t : corners) {
      const v3DVector u = t[1].Minus(t[0]);
      const v3DVector v = t[2].Minus(t[0]);
      area += v3DVector::Cross(u, v).Length() / 2.0;
    }
    return area;
  }
  // A 3DFACE has four corners, so the last pass repeats the third corner to make a triangle. The
  // group codes are put together from a digit and i: 10 to 13 for x, 20 to 23 for y and 30 to 33
  // for z.
  void WriteDxf(vDxfStream& out) const override {
    for (const auto& t : corners) {
      out << "  0\n3DFACE\n";
      out.WriteLayer();
      for (int i = 0; i < 4; ++i) {
        const v3DPoint& p = t[i < 3 ? i : 2];
        out << " 1" << i << '\n' << p.x << "\n 2" << i << '\n' << p.y << "\n 3" << i << '\n'
            << p.z << '\n';
      }
    }
  }
  void Render(vRenderSink&, int) const override {}
  vBoundingBox Bounds() const override { return vBoundingBox(); }

  std::string name;
  const vLibraryMaterial* appearance;
  std::vector<std::vector<v3DPoint>> corners;
};

// BuildMesh gets its nodes from the installed factory. The mesh test casts the result to
// SimpleMesh, which holds only while this factory is the one installed.
class SimpleMeshFactory : public vMeshNodeFactory {
 public:
  std::unique_ptr<vMeshBuilder> CreateMesh(const std::string& name,
                                           const vLibraryMaterial* appearance) override {
    return std::make_unique<SimpleMesh>(name, appearance);
  }
};

// Counts the refill requests, so that a test can tell both that a list box was refilled and how
// often.
class CountingListHost : public vObjectListHost {
 public:
  void FillObjectCombo() override { ++objectFills; }
  void FillGridCombo() override { ++gridFills; }
  int objectFills = 0;
  int gridFills = 0;
};

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallMeshNodeFactory(&factory); }
  // Both global pointers are cleared here because the factory dies with the fixture and a host is
  // a local of its test; an object deleted later would otherwise call a host that is gone.
  void TearDown() override {
    InstallMeshNodeFactory(nullptr);
    InstallObjectListHost(nullptr);
    // Each material leaves the list before it is deleted, so First() never returns a dead one and
    // the loop ends with an empty list.
    while (vLibraryMaterial* material = g_materials.First()) {
      g_materials.Remove(material);
      delete material;
    }
  }

  // Makes a point with the next free id, known on all three axes for position key 0. State 2 is
  // enough to count as known, while state 1 is not.
  vPoint* LocatedPoint(double x, double y, double z) {
    vPoint* point = new vPoint(g_pointIdCounter + 1);
    vPointPosition* position = point->GetPosition(0);
    position->coordinate.SetXYZ(x, y, z);
    position->coordinate.stateX = position->coordinate.stateY = position->coordinate.stateZ = 2;
    return point;
  }

  // A square of side `side` at height z in the object, on new located points.
  vFace* Square(vObject* owner, double side, double z) {
    // The corners run round the square: (0, 0), (side, 0), (side, side), (0, side). The wireframe
    // test relies on this order for the ends of its first triangle side.
    vPoint* p[4];
    for (int i = 0; i < 4; ++i) {
      p[i] = LocatedPoint(i == 1 || i == 2 ? side : 0.0, i >= 2 ? side : 0.0, z);
    }
    return new vFace(1, 0, 1, p[0], p[1], p[2], p[3], owner);
  }

  // The list keeps the material until TearDown deletes it, so a test must not delete it itself.
  vLibraryMaterial* LibraryMaterial(const std::string& name) {
    auto* material = new vLibraryMaterial();
    material->name = name;
    g_materials.AddTail(material);
    return material;
  }

  SimpleMeshFactory factory;
  vProject project;
};

// ---------------------------------------------------------------------------
// The record

struct ObjectFields {
  // The values differ from those of a new object, such as 0 for both flags where the constructor
  // sets 1, so a field that loading skips shows up in the comparison.
  std::string name = "shed";
  std::string parent = "site";
  int16_t moving = 1;
  int16_t secondWord = 7;
  uint16_t storedWord = 9;
  int32_t dxfLayer = 12;
  int16_t same[3] = {1, 0, 1};
  int16_t exportFlag = 0;
  int16_t showFlag = 0;
  std::string material = "slate";
};

// The object record (without its tag) in the form of the version, with one
// frame and one point coordinate of the point with the id.
std::string ObjectRecord(uint16_t version, const ObjectFields& f, int32_t pointId) {
  // Each version check places a field exactly where that version has it: the export flag from 1,
  // the layer from 2, the stored word from 5 and the show flag from 6. Moving a line changes the
  // byte layout that the tests compare.
  ByteBuilder b;
  b.U16(version).Text(f.name).Text(f.parent).I16(f.moving).I16(f.secondWord);
  if (version >= 5) b.U16(f.storedWord);
  if (version >= 2) b.I32(f.dxfLayer);
  b.I16(f.same[0]).I16(f.same[1]).I16(f.same[2]);
  if (version >= 1) b.I16(f.exportFlag);
  if (version >= 6) b.I16(f.showFlag);
  // After the material name come the two counts, frames first and point coordinates second, four
  // bytes each. The test of damaged records finds them by this position.
  b.Text(f.material).U32(1).I32(1);
  // The quaternion (0, 1, 0, 0) already has length 1, so the normalising on load leaves it
  // unchanged and the record can be written back byte for byte.
  b.U16(0).F64(0.0).F64(1.0).F64(0.0).F64(0.0).I32(3).I16(1);
  // Only version 3 has this extra word between the frames and the coordinates. A reader that does
  // not step over it would start the coordinate record two bytes early.
  if (version == 3) b.U16(0xbeef);
  b.U16(0).I32(pointId).F64(1.5).F64(2.5).F64(3.5).U16(2).U16(0).U16(5);
  b.F64(0.25).F64(0.5).F64(0.75).I16(1).I16(0).I16(0);
  return b.Bytes();
}

// Serialize writes the tag 8 before the record, while ObjectRecord leaves it out, so the expected
// bytes put it in front.
TEST_F(ObjectTest, RecordIsWrittenByteForByte) {
  vObject* site = new vObject("site");
  vObject* shed = new vObject("shed");
  shed->SetParent(site);
  shed->moving = 1;
  shed->secondWord = 7;
  shed->storedWord = 9;
  shed->dxfLayer = 12;
  shed->sameAsParentX = 1;
  shed->sameAsParentZ = 1;
  shed->exportFlag = 0;
  shed->showFlag = 0;
  shed->material = LibraryMaterial("slate");
  vObjectFrame* frame = new vObjectFrame(shed, 3);
  frame->SetQuaternion(0.0, 1.0, 0.0, 0.0);
  frame->flag = 1;
  vPoint* point = new vPoint(44);
  vObjectPointCoord* coord = new vObjectPointCoord(shed, point);
  coord->SetXYZ(1.5, 2.5, 3.5);
  coord->stateX = 2;
  coord->stateZ = 5;
  coord->secondValue.SetXYZ(0.25, 0.5, 0.75);
  coord->fixedX = 1;

  vArchive out;
  shed->Serialize(out);
  EXPECT_EQ(out.BytesAsString(), ByteBuilder().U16(8).Bytes() + ObjectRecord(6, ObjectFields(), 44));
}

TEST_F(ObjectTest, EveryRecordVersionReadsAndWritesBackInTheCurrentForm) {
  // One row per version with the values expected after loading. Version 2, for example, has the
  // layer (12) and the export flag (0), but neither stored word nor show flag, which stay at 0 and
  // 1.
  struct Case {
    uint16_t version;
    uint16_t storedWord;
    int32_t dxfLayer;
    int16_t exportFlag;
    int16_t showFlag;
  };
  // What each version carries; what it lacks takes the defaults.
  const Case cases[] = {
      {0, 0, 0, 1, 1}, {1, 0, 0, 0, 1}, {2, 0, 12, 0, 1}, {3, 0, 12, 0, 1},
      {4, 0, 12, 0, 1}, {5, 9, 12, 0, 1}, {6, 9, 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version);
    project.Reset();
    vObject* site = new vObject("site");
    // The lookup by name takes the last material with that name, so the one added in this pass is
    // expected even if earlier ones are still listed.
    vLibraryMaterial* slate = LibraryMaterial("slate");
    vPoint* point = new vPoint(44);
    vArchive in = vArchive::FromString(ObjectRecord(c.version, ObjectFields(), 44));
    // The tag has chosen the class already and is not in the input, as loading starts after it.
    vObject* shed = NewObjectForTag(8);
    shed->Serialize(in);
    // Nothing may be left over, which also proves that the extra word of version 3 was consumed.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(shed->name, "shed");
    EXPECT_EQ(shed->parent, site);
    EXPECT_TRUE(site->children.Contains(shed));
    EXPECT_EQ(shed->material, slate);
    EXPECT_EQ(shed->moving, 1);
    EXPECT_EQ(shed->storedWord, c.storedWord);
    EXPECT_EQ(shed->dxfLayer, c.dxfLayer);
    EXPECT_EQ(shed->exportFlag, c.exportFlag);
    EXPECT_EQ(shed->showFlag, c.showFlag);
    ASSERT_EQ(shed->frames.Count(), 1);
    EXPECT_EQ(shed->frames.First()->key, 3);
    ASSERT_EQ(shed->pointCoords.Count(), 1);
    const vObjectPointCoord* coord = shed->pointCoords.First();
    EXPECT_EQ(coord->point, point);
    EXPECT_EQ(point->FindObjectCoord(shed), coord);
    EXPECT_EQ(coord->stateZ, 5);
    EXPECT_EQ(coord->secondValue.z, 0.75);

    // Writing always uses version 6, so fields that the old version lacked appear with their
    // defaults, and the extra word of version 3 is gone.
    ObjectFields now;
    now.storedWord = c.storedWord;
    now.dxfLayer = c.dxfLayer;
    now.exportFlag = c.exportFlag;
    now.showFlag = c.showFlag;
    vArchive out;
    shed->Serialize(out);
    EXPECT_EQ(out.BytesAsString(), ByteBuilder().U16(8).Bytes() + ObjectRecord(6, now, 44));
  }
}

// An object that names itself as parent gets none, just like an unknown or empty name. The last
// case proves that a parent is still found when the material name is empty.
TEST_F(ObjectTest, NamesThatMatchNothingGiveNoParentOrMaterial) {
  struct Case {
    const char* parent;
    const char* material;
    bool hasParent;
  };
  for (const Case& c : {Case{"shed", "", false}, Case{"nowhere", "chalk", false},
                        Case{"", "", false}, Case{"site", "", true}}) {
    project.Reset();
    vObject* site = new vObject("site");
    // With a material in the library, a null result comes from the name and not from an empty
    // list.
    LibraryMaterial("slate");
    ObjectFields f;
    f.parent = c.parent;
    f.material = c.material;
    vArchive in = vArchive::FromString(ObjectRecord(6, f, 44));
    vObject* shed = new vObject();
    shed->Serialize(in);
    EXPECT_EQ(shed->parent, c.hasParent ? site : nullptr) << c.parent;
    EXPECT_EQ(shed->material, nullptr);
    // The coordinate of a point the project does not have is dropped.
    EXPECT_TRUE(shed->pointCoords.IsEmpty());
  }
}

TEST_F(ObjectTest, DamagedRecordsAreArchiveErrors) {
  const std::string good = ObjectRecord(6, ObjectFields(), 44);
  // The counts follow the material name.
  const std::size_t counts = good.find("slate") + 5;
  // The counts are stored low byte first and start at 1. Setting byte 2 makes 65537 frames,
  // setting byte 1 makes 257 coordinates, and 0x80 in byte 3 makes the coordinate count negative.
  // The record has data for one of each; the last case lacks its final byte.
  std::string hugeFrames = good;
  hugeFrames[counts + 2] = '\x01';
  std::string hugeCoordinates = good;
  hugeCoordinates[counts + 4 + 1] = '\x01';
  std::string negativeCoordinates = good;
  negativeCoordinates[counts + 4 + 3] = '\x80';
  for (const std::string& bytes :
       {hugeFrames, hugeCoordinates, negativeCoordinates, good.substr(0, good.size() - 1)}) {
    vArchive in = vArchive::FromString(bytes);
    vObject* object = new vObject();
    EXPECT_THROW(object->Serialize(in), vArchiveError);
  }
  // The objects whose loading failed halfway are still in the list, so the reset must be able to
  // delete them in that state.
  project.Reset();
  EXPECT_TRUE(g_objects->IsEmpty());
}

TEST_F(ObjectTest, TagsSelectTheObjectClass) {
  vObject* plain = NewObjectForTag(8);
  vObject* grid = NewObjectForTag(9);
  vObject* calibration = NewObjectForTag(10);
  EXPECT_EQ(plain->typeCode, 8);
  EXPECT_FALSE(plain->IsGrid());
  EXPECT_EQ(grid->typeCode, 9);
  EXPECT_TRUE(grid->IsGrid());
  EXPECT_EQ(calibration->typeCode, 10);
  EXPECT_NE(dynamic_cast<vCalibrationGrid*>(calibration), nullptr);
  EXPECT_EQ(NewObjectForTag(11), nullptr);
  // Each object joins the object list when it is made and the unknown tag adds none. A calibration
  // grid is a grid as well, so tags 9 and 10 both count in the grid list.
  EXPECT_EQ(g_objects->Count(), 3);
  EXPECT_EQ(g_grids->Count(), 2);
}

// Notes which kind of fact each entity asked for.
class KindFactSink : public vObjectFactSink {
 public:
  void AssertObjectFacts(vObject&) override { kinds += "object "; }
  void AssertGridFacts(vGrid&) override { kinds += "grid "; }
  void AssertCalibrationGridFacts(vCalibrationGrid&) override { kinds += "calibration "; }
  void AssertCoordinateFacts(vObjectPointCoord&) override { kinds += "coordinate "; }
  void AssertGridPointFacts(vGridPoint&) override { kinds += "lattice "; }
  // The words are appended as the calls arrive, so the comparison checks their order as well as
  // their kind.
  std::string kinds;
};

TEST_F(ObjectTest, EachKindAssertsItsOwnFactsThroughTheSolversSink) {
  vObject* plain = new vObject("o");
  vGrid* grid = new vGrid();
  vCalibrationGrid* sheet = new vCalibrationGrid();
  vPoint* point = new vPoint(1);
  new vObjectPointCoord(plain, point);
  new vGridPoint(grid, point, 0, 0);
  new vGridTarget(sheet, point, 0, 0);
  plain->AssertFacts();  // nothing installed: nothing asked
  KindFactSink sink;
  InstallObjectFactSink(&sink);
  for (vObject* object : *g_objects) {
    object->AssertFacts();
    for (vObjectPointCoord* coord : object->pointCoords) coord->AssertFacts();
  }
  // The sink is a local of this test and has to be taken out before it goes out of scope.
  InstallObjectFactSink(nullptr);
  // The objects come in the order they were made, each followed by its coordinates. A calibration
  // target has no fact kind of its own and asserts as a grid point, hence the second "lattice".
  EXPECT_EQ(sink.kinds, "object coordinate grid lattice calibration lattice ");
}

// ---------------------------------------------------------------------------
// Tree, keys and coordinates

TEST_F(ObjectTest, ParentsAndChildren) {
  vObject* a = new vObject("a");
  vObject* b = new vObject("b");
  vObject* c = new vObject("c");
  b->SetParent(a);
  c->SetParent(a);
  EXPECT_EQ(a->children.Count(), 2);
  // A new parent takes the child out of the old parent's list, so c is never listed under both.
  c->SetParent(b);
  EXPECT_EQ(a->children.Count(), 1);
  EXPECT_EQ(c->parent, b);
  b->SetParent(b);  // itself means none
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_TRUE(a->children.IsEmpty());
  // At this point c is still a child of b. Deleting a parent releases its children and does not
  // delete them.
  delete b;
  EXPECT_EQ(c->parent, nullptr);
}

// The same photo gives key 0 for a fixed object and its own key, 17, once the object is marked as
// moving.
TEST_F(ObjectTest, OnlyMovingObjectsTakeThePhotosKey) {
  vPhoto* photo = new vPhoto("photo.jpg", nullptr, nullptr, 0);
  photo->positionKey = 17;
  vObject* object = new vObject("o");
  EXPECT_EQ(object->PositionKey(photo), 0);
  object->moving = 1;
  EXPECT_EQ(object->PositionKey(photo), 17);
}

TEST_F(ObjectTest, FixedAxesAndStatesGuardThePointCoordinate) {
  vObject* object = new vObject("o");
  vObjectPointCoord* coord = new vObjectPointCoord(object, LocatedPoint(0, 0, 0));
  // The axis is fixed before any value is set, so SetY below is refused and y keeps its 0.0, while
  // x and z take theirs.
  coord->fixedY = 1;
  coord->SetX(4.0, 2);
  coord->SetY(5.0, 2);
  coord->SetZ(6.0, 2);
  coord->SetX(7.0, 1);  // a weaker state does not replace a stronger one
  EXPECT_EQ(coord->x, 4.0);
  EXPECT_EQ(coord->y, 0.0);
  EXPECT_EQ(coord->z, 6.0);
  // The fixed Y counts as known: only the states decide the others.
  EXPECT_TRUE(coord->IsKnown());
  coord->stateZ = 1;
  EXPECT_FALSE(coord->IsKnown());
  object->ClearCoordinateStates();
  EXPECT_EQ(coord->stateX, 0);
  coord->gradX = 3.0;
  object->ClearGradients();
  EXPECT_EQ(coord->gradX, 0.0);
}

// ---------------------------------------------------------------------------
// Deleting

TEST_F(ObjectTest, DeletingAnObjectTakesItsFacesLinesAndCoordinatesButNotItsPoints) {
  CountingListHost host;
  // The host is in place before the three objects are made, yet one fill is expected at the end:
  // it comes from the delete, not from the constructors.
  InstallObjectListHost(&host);
  vObject* site = new vObject("site");
  vObject* shed = new vObject("shed");
  vObject* hut = new vObject("hut");
  hut->SetParent(shed);
  shed->SetParent(site);
  project.currentObject = shed;
  Square(shed, 1.0, 0.0);
  vFace* kept = Square(site, 1.0, 1.0);
  // A face of the shed on the site's lines: it is not bounded by the shed's.
  vFace* borrowed = new vFace();
  borrowed->SetOwner(shed);
  new vObjectFrame(shed, 0);
  // Every point gets a coordinate from the shed, those of the site's square included, so the
  // delete has to clear the lists of points that its own faces never used.
  for (vPoint* point : *g_points) new vObjectPointCoord(shed, point);
  const int32_t points = g_points->Count();

  delete shed;
  // Of three faces only the site's is left: the shed's square and the borrowed face went with
  // their owner. The four remaining lines are the sides of the kept square.
  EXPECT_EQ(g_faces->Count(), 1);
  EXPECT_EQ(g_faces->First(), kept);
  EXPECT_EQ(g_lines->Count(), 4);
  EXPECT_EQ(g_points->Count(), points);
  for (const vPoint* point : *g_points) EXPECT_TRUE(point->objectCoords.IsEmpty());
  EXPECT_TRUE(site->children.IsEmpty());
  EXPECT_EQ(hut->parent, nullptr);
  EXPECT_EQ(project.currentObject, nullptr);
  EXPECT_EQ(host.objectFills, 1);
  EXPECT_EQ(host.gridFills, 0);
}

// The face can be reached through its object and through g_faces, and the coordinate through its
// object and its point, so the reset must take care to delete each of them only once.
TEST_F(ObjectTest, ProjectResetDeletesObjectsWithTheirFacesOnce) {
  vObject* a = new vObject("a");
  Square(a, 1.0, 0.0);
  new vObjectPointCoord(a, g_points->First());
  new vObjectFrame(a, 0);
  new vGrid();
  project.Reset();
  EXPECT_TRUE(g_objects->IsEmpty());
  EXPECT_TRUE(g_grids->IsEmpty());
  EXPECT_TRUE(g_faces->IsEmpty());
}

// ---------------------------------------------------------------------------
// Meshes, wireframes and the DXF

TEST_F(ObjectTest, MeshHoldsTheLocatedFacesOnly) {
  vObject* object = new vObject("box");
  vLibraryMaterial* slate = LibraryMaterial("slate");
  object->material = slate;
  // An object without faces has no mesh at all rather than an empty one, and its measure is then
  // 0.
  EXPECT_FALSE(object->BuildMesh(0, 1));
  EXPECT_EQ(object->MeshMeasure(0), 0.0);

  Square(object, 2.0, 0.0);
  vFace* floating = Square(object, 3.0, 1.0);
  vFaceCornerIterator corners(*floating, false);
  corners.Next()->GetPosition(0)->coordinate.stateZ = 0;  // one corner not located

  std::unique_ptr<vMeshBuilder> mesh = object->BuildMesh(0, 1);
  ASSERT_NE(mesh, nullptr);
  auto* simple = static_cast<SimpleMesh*>(mesh.get());
  EXPECT_EQ(simple->name, "box");
  EXPECT_EQ(simple->appearance, slate);
  // Two triangles and an area of 2 x 2 = 4 come from the located square alone; the floating one
  // would add two more triangles and an area of 9.
  EXPECT_EQ(simple->corners.size(), 2u);
  EXPECT_DOUBLE_EQ(object->MeshMeasure(0), 4.0);
  // Nothing to build with when the user interface gave no factory.
  InstallMeshNodeFactory(nullptr);
  EXPECT_FALSE(object->BuildMesh(0, 1));
}

TEST_F(ObjectTest, WireframePiecesOfLinesAndTriangles) {
  vObject* object = new vObject("box");
  Square(object, 1.0, 0.0);
  vLinkedList<vShape3d> scene;
  object->CollectLineSegments(scene, 0);
  EXPECT_EQ(scene.Count(), 4);
  // Emptied so that the next count holds nothing but triangle sides.
  scene.DeleteAll();
  object->CollectTriangleEdges(scene, 0);
  ASSERT_EQ(scene.Count(), 6);
  // The first triangle (p1, p2, p3): first-second, second-third, third-first.
  const auto* side = static_cast<const vSegment3d*>(scene.First());
  // Two triangles with three sides each make six segments, as the shared diagonal appears twice.
  // The first one runs from (0, 0) to (1, 0).
  EXPECT_EQ(side->start.x, 0.0);
  EXPECT_EQ(side->end.x, 1.0);
  scene.DeleteAll();
  object->CollectTriangleEdges(scene, 5);  // no positions for that key
  EXPECT_TRUE(scene.IsEmpty());
}

TEST_F(ObjectTest, DxfOfAnObjectIsReadByAnIndependentReader) {
  if (!tsy::testing::HasPythonModule("ezdxf")) GTEST_SKIP() << "python3-ezdxf is not installed";
  vObject* object = new vObject("box");
  object->dxfLayer = 12;
  Square(object, 1.0, 0.0);
  vObject* hidden = new vObject("hidden");
  // This square lies at z = 2, so any part of it that was exported would show up in the reader's
  // output.
  hidden->exportFlag = 0;
  Square(hidden, 1.0, 2.0);

  std::stringbuf buffer;
  vDxfStream out(&buffer);
  for (vObject* each : *g_objects) each->ExportDxf(out);
  // The hidden object comes second and must leave the stream's layer as the box set it.
  EXPECT_EQ(out.Layer(), "12");

  tsy::testing::ScratchDir dir;
  const auto path = dir / "object.dxf";
  tsy::testing::WriteFile(path, tsy::testing::WrapDxfEntities(buffer.str()));
  // The script exits with 2 if the audit finds errors. Otherwise it prints type, layer and height
  // for each entity, taking the height from a line's start or a face's first corner.
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "if doc.audit().has_errors: sys.exit(2)\n"
      "for e in doc.modelspace():\n"
      "    print(e.dxftype(), e.dxf.layer, round(e.dxf.start.z if e.dxftype() == 'LINE' else "
      "e.dxf.vtx0.z, 6))\n";
  const tsy::testing::CommandResult result =
      tsy::testing::RunCommand(tsy::testing::PythonCommand() + " -c " +
                               tsy::testing::ShellQuote(script) + " " +
                               tsy::testing::ShellQuote(path.string()));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The lines come before the mesh: four sides of the square, then its two triangles, all on layer
  // 12.
  EXPECT_EQ(result.output,
            "LINE 12 0.0\nLINE 12 0.0\nLINE 12 0.0\nLINE 12 0.0\n"
            "3DFACE 12 0.0\n3DFACE 12 0.0\n");
}

// ---------------------------------------------------------------------------
// Export checks

TEST_F(ObjectTest, ExportChecksNameLengthAndUnlocatedFaces) {
  // Ten characters are the limit: eleven are reported unless long names are allowed, and ten pass.
  struct Case {
    std::string name;
    int16_t longNamesAllowed;
    bool tooLong;
  };
  for (const Case& c : {Case{"abcdefghijk", 0, true}, Case{"abcdefghij", 0, false},
                        Case{"abcdefghijk", 1, false}}) {
    project.Reset();
    vObject* object = new vObject(c.name);
    vLinkedList<vProblem> problems;
    object->CheckExportNames(problems, c.longNamesAllowed);
    ASSERT_EQ(problems.Count(), c.tooLong ? 1 : 0) << c.name;
    if (c.tooLong) {
      EXPECT_EQ(problems.First()->kind, 39);
      // The problem carries the last ten characters of the name, so the leading "a" is cut off.
      EXPECT_EQ(problems.First()->name2, "bcdefghijk");
    }
    DeleteProblems(problems);
  }

  vObject* object = new vObject("box");
  Square(object, 1.0, 0.0);
  // Two faces with one unlocated corner each, beside a located one, give a single problem with the
  // number 2, not one problem per face.
  for (int i = 0; i < 2; ++i) {
    vFace* face = Square(object, 1.0, 1.0);
    vFaceCornerIterator corners(*face, false);
    corners.Next()->GetPosition(0)->coordinate.stateX = 0;
  }
  vLinkedList<vProblem> problems;
  object->CheckExportNames(problems, 1);
  ASSERT_EQ(problems.Count(), 1);
  EXPECT_EQ(problems.First()->kind, 44);
  EXPECT_EQ(problems.First()->number, 2);
  EXPECT_EQ(problems.First()->name1, "box");
  DeleteProblems(problems);
}

TEST_F(ObjectTest, ExportCheckReportsATextureThatCannotBeApplied) {
  vPhoto* photo = new vPhoto("wall.jpg", nullptr, nullptr, 0);
  vLibraryMaterial* wall = LibraryMaterial("wall");
  wall->textureImage = photo;
  vObject* object = new vObject("box");
  object->material = wall;
  Square(object, 1.0, 0.0);  // its corners are not marked in the photo
  vLinkedList<vProblem> problems;
  object->CheckExportNames(problems, 1);
  // The faces are located, so the texture is the only problem; it names the photo's file and the
  // object.
  ASSERT_EQ(problems.Count(), 1);
  EXPECT_EQ(problems.First()->kind, 42);
  EXPECT_EQ(problems.First()->name1, "wall.jpg");
  EXPECT_EQ(problems.First()->name2, "box");
  // The material was set on the object, not on the face, and still counts because it is the
  // default for the object's faces.
  EXPECT_EQ(object->CountFacesWithMaterial(wall), 1);
  DeleteProblems(problems);
}

}  // namespace

}  // namespace object_test
