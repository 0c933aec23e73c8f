/*
 * Checks how faces are built, stored, shown in photos, deleted and turned into mesh triangles. The
 * fixture holds a project, and the tests make points, objects and photos that reach one another
 * through global lists such as g_points and g_lines, so a table-driven test that reuses names or
 * ids resets the project between cases. Record tests compare bytes from one builder with what
 * Serialize writes or reads. Mesh tests pass in a recording mesh and, for textures, a mapper with
 * made-up viewing angles, then look at the triangles that arrive. Faces come either from four
 * located points or from a chain of clicks in a photo, which must be materialized before it is
 * closed.
 */
#include "model/face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geometry/rect2d.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face_boundary_entry.h"
#include "model/face_triangle.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/scene_node.h"
#include "model/texture_mapper.h"
#include "model/vertex_chain.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace face_test {

namespace {

using tsy::testing::ByteBuilder;

// A mesh node that only remembers what it was given.
class RecordingMesh : public vMeshBuilder {
 public:
  // The corners are kept in the order they were handed over, because the tests judge both that
  // order and the turn it gives. The texture positions mean something only when textured is set.
  struct Triangle {
    v3DPoint corner[3];
    v2DPoint texture[3];
    bool textured = false;
    const vLibraryMaterial* appearance = nullptr;
  };

  void AddTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                   const vLibraryMaterial* appearance) override {
    Triangle t;
    t.corner[0] = p1;
    t.corner[1] = p2;
    t.corner[2] = p3;
    t.appearance = appearance;
    triangles.push_back(t);
  }
  void AddTexturedTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                           const v2DPoint& t1, const v2DPoint& t2, const v2DPoint& t3,
                           const vLibraryMaterial* appearance) override {
    // The plain call does the pushing, so one textured triangle is still one entry in the list.
    // The texture data is then filled into the entry just added, which is why nothing may be
    // pushed between this call and back().
    AddTriangle(p1, p2, p3, appearance);
    Triangle& t = triangles.back();
    t.texture[0] = t1;
    t.texture[1] = t2;
    t.texture[2] = t3;
    t.textured = true;
  }
  // The area, the DXF output, the rendering and the bounds are there only because the base class
  // asks for them; no test here reads them.
  double Area() const override { return 0.0; }
  void WriteDxf(vDxfStream& out) const override { (void)out; }
  void Render(vRenderSink& sink, int mode) const override {
    (void)sink;
    (void)mode;
  }
  vBoundingBox Bounds() const override { return vBoundingBox(); }

  std::vector<Triangle> triangles;
};

// A picture that sees each corner point from a direction in the XY plane at
// a given angle, and halfway points at the mean angle. The texture
// coordinate of a corner is (angle, 0).
class AngleMapper : public vTextureMapper {
 public:
  bool CornerTexture(const vPoint& point, v2DPoint& texture, v3DVector& direction) override {
    // The lookup is by the address of the point. A point that was left out of the map has no
    // texture, which is how a test makes a corner fail.
    auto it = angles.find(&point);
    if (it == angles.end()) return false;
    texture = v2DPoint(it->second, 0.0);
    // The direction has length one, so the cosine between two corners is the cosine of the
    // difference of their angles: 0 and 0.2 give about 0.980, 0 and 0.1 about 0.995.
    direction.SetXYZ(std::cos(it->second), std::sin(it->second), 0.0);
    return true;
  }
  bool IsOriented() override { return oriented; }
  void Halfway(const v2DPoint& a, const v3DPoint& p1, const v2DPoint& b, const v3DPoint& p2,
               v2DPoint& texture, v3DPoint& point, v3DVector& direction) override {
    // The x of a texture position is the angle itself, so the mean angle can be taken from the two
    // positions without looking up any point. This also works for ends that are halfway points
    // themselves and have no entry in the map.
    const double angle = (a.x + b.x) / 2.0;
    texture = v2DPoint(angle, 0.0);
    point.SetXYZ((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0, (p1.z + p2.z) / 2.0);
    if (blindHalfway) {
      // A zero vector has a zero product with every direction, so a piece with such a corner stays
      // below the threshold of 0.993 however small it gets.
      direction.SetXYZ(0.0, 0.0, 0.0);
    } else {
      direction.SetXYZ(std::cos(angle), std::sin(angle), 0.0);
    }
    // The count shows whether a halfway point was worked out once and shared by the pieces on both
    // sides of it, or once for each piece.
    ++halfways;
  }

  // The angles are in radians. The map holds bare addresses of points, so it has to be filled anew
  // once a project reset has deleted them.
  std::map<const vPoint*, double> angles;
  bool oriented = true;
  // Halfway points seen from no direction: every piece keeps failing.
  bool blindHalfway = false;
  int halfways = 0;
};

// Shared ground for all the tests: a project of its own for each one, and helpers that make
// points, photos and a square face. What the helpers create with new is left to the project, and
// the tests delete a model object themselves only where the deletion is what they check.
class FaceTest : public ::testing::Test {
 protected:
  // The threshold is a global that the halving test changes, down to -1.0. Without putting it
  // back, tests that run later in the same process would halve their triangles differently.
  void TearDown() override { g_perspectiveThreshold = 0.993; }

  // A point with a located key-0 position.
  vPoint* LocatedPoint(double x, double y, double z) {
    // The id is taken one past the counter, so it differs from the ids already given out. Records
    // name points by id, so two points with the same id could not be told apart on loading.
    vPoint* point = new vPoint(g_pointIdCounter + 1);
    vPointPosition* position = point->GetPosition(0);
    position->coordinate.SetXYZ(x, y, z);
    // The coordinates alone are not enough: the state on all three axes is what marks the position
    // as located.
    position->coordinate.stateX = position->coordinate.stateY = position->coordinate.stateZ = 2;
    return point;
  }

  // Every photo gets the same file name, so the tests tell them apart by address. A new photo is
  // found in g_photos without being added there by hand, which the tests of ShowInPhotos build on.
  vPhoto* NewPhoto() { return new vPhoto("photo.jpg", nullptr, nullptr, 0); }

  // The unit square p1 (0,0), p2 (1,0), p3 (1,1), p4 (0,1) at z = 0.
  vFace* Square(vObject* owner) {
    // The array is written over on each call, so after two squares it names only the corners of
    // the second one. The first face keeps its own points.
    for (int i = 0; i < 4; ++i) {
      corner[i] = LocatedPoint(i == 1 || i == 2 ? 1.0 : 0.0, i >= 2 ? 1.0 : 0.0, 0.0);
    }
    return new vFace(1, 0, 1, corner[0], corner[1], corner[2], corner[3], owner);
  }

  vProject project;
  // The corners of the latest square, in boundary order. They are null until a test fills them,
  // and go stale when the project is reset or a corner is deleted.
  vPoint* corner[4] = {nullptr, nullptr, nullptr, nullptr};
};

// ---------------------------------------------------------------------------
// The record

// The face record of a four-corner face as this program writes it.
std::string SquareRecord(uint16_t tag, int32_t faceId, const int32_t lineIds[4],
                         const int32_t pointIds[4], uint16_t triangleVersion) {
  // The order of the calls is the layout: tag, version, face id, five words, the owner's and the
  // material's names, three counts, then the boundary entries, the frame and the triangles. Each
  // entry is a version, a line id and a sense, as vFaceBoundaryEntry writes it.
  ByteBuilder b;
  b.U16(tag).U16(0).I32(faceId).U16(4).U16(6).I16(1).I16(1).I16(0);
  b.Text("house").Text("brick");
  b.U32(4).U32(1).I32(2);
  for (int i = 0; i < 4; ++i) b.U16(0).I32(lineIds[i]).I16(1);
  b.U16(0).F64(0.5).F64(0.5).F64(0.5).F64(0.5).I32(0).I16(3);
  // The outline is split along the diagonal between corners 0 and 2. In both triangles that
  // diagonal is the third side, 2-0 in the first and 0-2 in the second, so the edge flags below
  // are 1, 1, 0 for each.
  const int triangles[2][3] = {{0, 1, 2}, {2, 3, 0}};
  for (const auto& t : triangles) {
    b.U16(triangleVersion).I32(pointIds[t[0]]).I32(pointIds[t[1]]).I32(pointIds[t[2]]);
    // Only triangles of a later version than 0 carry edge flags, so a version-0 triangle is six
    // bytes shorter.
    if (triangleVersion != 0) b.I16(1).I16(1).I16(0);
  }
  b.U16(0);
  return b.Bytes();
}

TEST_F(FaceTest, RecordIsWrittenByteForByte) {
  vObject* house = new vObject("house");
  auto* brick = new vLibraryMaterial();
  brick->name = "brick";
  g_materials.AddTail(brick);
  vFace* face = Square(house);
  face->globalPlaneKind = 4;
  face->localPlaneKind = 6;
  face->rectangular = 1;
  face->orientation = 0;
  face->material = brick;
  vFaceFrame* frame = face->frames.First();
  frame->SetQuaternion(0.5, 0.5, 0.5, 0.5);
  frame->flag = 3;

  int32_t lineIds[4];
  int32_t pointIds[4];
  int n = 0;
  // The ids are read back from the face instead of being assumed, since the face makes its lines
  // itself. The walk follows the boundary, which is also the order of the entries in the record.
  for (const vFaceBoundaryEntry* entry : face->boundary) lineIds[n++] = entry->line->Id();
  for (int i = 0; i < 4; ++i) pointIds[i] = corner[i]->Id();

  vArchive out;
  face->Serialize(out, *g_objects, *g_points);
  EXPECT_EQ(out.BytesAsString(), SquareRecord(21, face->Id(), lineIds, pointIds, 1));
  g_materials.Remove(brick);
  delete brick;
}

TEST_F(FaceTest, RecordsOfEitherTagAndTriangleVersionReadAndWriteBackAsTag21) {
  struct Case {
    uint16_t tag;
    uint16_t triangleVersion;
  };
  for (const Case& c : {Case{21, 1}, Case{24, 1}, Case{21, 0}, Case{24, 0}}) {
    SCOPED_TRACE(testing::Message() << "tag " << c.tag << " triangles " << c.triangleVersion);
    // The reset clears the objects and faces of the case before. Otherwise a second object named
    // house would be there when the record looks up its owner by name.
    project.Reset();
    auto* brick = new vLibraryMaterial();
    brick->name = "brick";
    g_materials.AddTail(brick);
    vObject* house = new vObject("house");
    vFace* drawn = Square(house);
    int32_t lineIds[4];
    int32_t pointIds[4];
    int n = 0;
    for (const vFaceBoundaryEntry* entry : drawn->boundary) lineIds[n++] = entry->line->Id();
    for (int i = 0; i < 4; ++i) pointIds[i] = corner[i]->Id();
    // The drawn face gave the lines; the record makes a face of its own.
    const std::string record = SquareRecord(c.tag, 40, lineIds, pointIds, c.triangleVersion);

    // Storing writes the tag, but loading expects the caller to have read it already in order to
    // choose the class. So the first two bytes are cut off here and the tag goes to NewFaceForTag
    // instead.
    vArchive in = vArchive::FromString(record.substr(2));
    vFace* face = NewFaceForTag(c.tag);
    ASSERT_NE(face, nullptr);
    face->Serialize(in, *g_objects, *g_points);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(face->Id(), 40);
    // Loading an id above the counter moves the counter up to it, so that a face made later does
    // not get the id 40 again.
    EXPECT_EQ(g_faceIdCounter, 40);
    EXPECT_EQ(face->owner, house);
    EXPECT_TRUE(house->faces.Contains(face));
    EXPECT_EQ(face->material, brick);
    EXPECT_EQ(face->globalPlaneKind, 4);
    EXPECT_EQ(face->localPlaneKind, 6);
    EXPECT_EQ(face->boundary.Count(), 4);
    EXPECT_EQ(face->frames.First()->flag, 3);
    ASSERT_EQ(face->triangles.Count(), 2);
    const vFaceTriangle* first = face->triangles.First();
    EXPECT_EQ(first->corners[1], corner[1]);
    // A version-0 triangle carries no edge flags: all three sides count.
    EXPECT_EQ(first->edges[2], c.triangleVersion == 0 ? 1 : 0);
    EXPECT_TRUE(face->IsComplete());

    vArchive out;
    face->Serialize(out, *g_objects, *g_points);
    // Only version-1 triangles can come back byte for byte. A version-0 record gains flags when it
    // is written, and its diagonal then counts as a side, so for those cases only the tag is
    // compared.
    if (c.triangleVersion == 1) {
      EXPECT_EQ(out.BytesAsString(), SquareRecord(21, 40, lineIds, pointIds, 1));
    }
    // The low byte of the tag comes first in the stream, so one byte is enough to show that a face
    // read under tag 24 is written under 21.
    EXPECT_EQ(out.Bytes()[0], 21);
    g_materials.Remove(brick);
    delete brick;
  }
}

TEST_F(FaceTest, PlaneKindsOutsideTheirRangeLoadAsSkew) {
  struct Case {
    uint16_t global, local;
    int32_t expectGlobal, expectLocal;
  };
  // The kinds from 0 to 6 are kept, and a larger one becomes 0. The pair 6, 6 is the upper end
  // that must survive, 7, 7 is the first pair beyond it, and 9, 0 shows that each kind is checked
  // by itself.
  for (const Case& c : {Case{7, 7, 0, 0}, Case{6, 6, 6, 6}, Case{9, 0, 0, 0}}) {
    ByteBuilder b;
    b.U16(0).I32(5).U16(c.global).U16(c.local).I16(1).I16(0).I16(1).Text("").Text("");
    // The three counts are zero, so the face has no entries, frames or triangles, and the plane
    // kinds are all there is to judge.
    b.U32(0).U32(0).I32(0).U16(0);
    vArchive in = vArchive::FromString(b.Bytes());
    vFace* face = new vFace();
    face->Serialize(in, *g_objects, *g_points);
    EXPECT_EQ(face->globalPlaneKind, c.expectGlobal);
    EXPECT_EQ(face->localPlaneKind, c.expectLocal);
    delete face;
  }
}

TEST_F(FaceTest, ARecordWhoseOwnerLinesAndPointsAreMissingKeepsWhatItRead) {
  // None of these ids exists in the fresh project, so every lookup comes back empty. The entries
  // then have no line, and each keeps the id it read in order to write it again.
  const int32_t lineIds[4] = {91, 92, 93, 94};
  const int32_t pointIds[4] = {81, 82, 83, 84};
  const std::string record = SquareRecord(21, 7, lineIds, pointIds, 1);
  vArchive in = vArchive::FromString(record.substr(2));
  vFace* face = new vFace();
  face->Serialize(in, *g_objects, *g_points);
  EXPECT_EQ(face->owner, nullptr);
  EXPECT_EQ(face->material, nullptr);
  EXPECT_FALSE(face->IsComplete());
  EXPECT_FALSE(face->IsLocated(0));
  // Written back, it says what it was told (less the missing material).
  vArchive out;
  face->Serialize(out, *g_objects, *g_points);
  std::string expected = record;
  // The name is a length byte and five letters, six bytes in all, and an empty name is a single
  // zero byte. The literal is split in two because the b of brick is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  expected.replace(expected.find("\x05" "brick"), 6, std::string(1, '\0'));
  EXPECT_EQ(out.BytesAsString(), expected);
}

TEST_F(FaceTest, DamagedRecordsAreArchiveErrors) {
  const int32_t lineIds[4] = {1, 2, 3, 4};
  const int32_t pointIds[4] = {1, 2, 3, 4};
  const std::string good = SquareRecord(21, 7, lineIds, pointIds, 1).substr(2);
  // The three counts follow the version, id, five words and two texts.
  const std::size_t counts = 2 + 4 + 5 * 2 + 6 + 6;
  std::string hugeEntries = good;
  // The counts are stored low byte first, so this sets the highest byte of the entry count: 4
  // becomes 0x10000004, or 268435460 entries.
  hugeEntries[counts + 3] = '\x10';
  std::string negativeTriangles = good;
  // The triangle count follows the other two, eight bytes on. It is signed, so with 0xff in its
  // highest byte the 2 turns into -16777214.
  negativeTriangles[counts + 8 + 3] = '\xff';
  std::string hugeFrames = good;
  // The third byte of the frame count turns 1 into 65537. The last case in the list is damaged by
  // being cut short: it lacks the closing word and one byte of the last edge flag.
  hugeFrames[counts + 4 + 2] = '\x01';
  for (const std::string& bytes :
       {hugeEntries, negativeTriangles, hugeFrames, good.substr(0, good.size() - 3)}) {
    vArchive in = vArchive::FromString(bytes);
    vFace* face = new vFace();
    EXPECT_THROW(face->Serialize(in, *g_objects, *g_points), vArchiveError);
  }
  // The faces whose loading failed were not deleted above. They are still in the project, half
  // read, and the reset has to be able to delete them in that state.
  project.Reset();
  EXPECT_TRUE(g_faces->IsEmpty());
}

// ---------------------------------------------------------------------------
// Building faces

TEST_F(FaceTest, FourCornerFaceFindsOrMakesItsLinesWithTheirSense) {
  vObject* owner = new vObject("owner");
  vPoint* p[4];
  for (int i = 0; i < 4; ++i) p[i] = LocatedPoint(i, 0, 0);
  // p3-p2 exists already, drawn the other way round.
  vEdge* existing = new vEdge(0, 0, p[2], p[1], owner, 2, 0);
  vFace* face = new vFace(1, 1, 1, p[0], p[1], p[2], p[3], owner);
  // Three lines are new and one is reused. A count of 5 would mean that the search for a line
  // between two points missed the one drawn the other way.
  EXPECT_EQ(g_lines->Count(), 4);
  std::vector<int16_t> senses;
  std::vector<vEdge*> lines;
  vFaceBoundaryIterator boundary(*face);
  int16_t sense = 0;
  while (vEdge* line = boundary.Next(sense)) {
    lines.push_back(line);
    senses.push_back(sense);
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], existing);
  // The boundary goes from p[1] to p[2], but the reused line has p[2] as its A and p[1] as its B,
  // so its sense is 0. The three new lines are made along the boundary and get 1.
  EXPECT_EQ(senses, (std::vector<int16_t>{1, 0, 1, 1}));
  EXPECT_EQ(face->frames.Count(), 1);
  EXPECT_EQ(face->frames.First()->key, 0);
  ASSERT_EQ(face->triangles.Count(), 2);
  const vFaceTriangle* second = face->triangles.Tail()->item;
  EXPECT_EQ(second->corners[0], p[2]);
  EXPECT_EQ(second->corners[1], p[3]);
  EXPECT_EQ(second->corners[2], p[0]);
  // The third side of this triangle runs from p[0] back to p[2]. It is the diagonal and not a
  // line, so it carries no flag.
  EXPECT_EQ(second->edges[2], 0);
  EXPECT_TRUE(owner->faces.Contains(face));
}

TEST_F(FaceTest, CornerIteratorWalksTheClosedBoundaryOnce) {
  vFace* face = Square(new vObject("owner"));
  std::vector<vPoint*> open;
  vFaceCornerIterator corners(*face, false);
  while (vPoint* p = corners.Next()) open.push_back(p);
  EXPECT_EQ(open, (std::vector<vPoint*>{corner[0], corner[1], corner[2], corner[3]}));
  std::vector<vPoint*> closed;
  vFaceCornerIterator closing(*face, true);
  while (vPoint* p = closing.Next()) closed.push_back(p);
  // With the closing flag set the first corner is given once more at the end, so a loop over
  // neighbouring pairs also gets the last side.
  EXPECT_EQ(closed.size(), 5u);
  EXPECT_EQ(closed.back(), corner[0]);
}

// Builds a face from a chain of clicks in the photo at the positions, closed
// on the first one.
vFace* FaceFromClicks(vPhoto* photo, vObject* owner, const std::vector<v2DPoint>& clicks,
                      vVertexChain& chain) {
  // The vertices start with a position only, without a mark. The chain stays with the caller, who
  // has to empty it when done.
  for (const v2DPoint& at : clicks) chain.AddTail(new vChainVertex(at, photo, nullptr, nullptr, 0));
  MaterializeChain(chain);
  vChainVertex* first = chain.First();
  // This has to come after MaterializeChain, since the first vertex has no mark before that.
  // Sharing the mark closes the outline on the same point, so four clicks give four points and not
  // five.
  chain.AddTail(new vChainVertex(*first, photo, first->mark, nullptr, 0));
  return new vFace(1, 0, 0, 0, chain, owner, nullptr);
}

// Twice the signed area of a triangle of picture positions.
double Cross(const v2DPoint& a, const v2DPoint& b, const v2DPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST_F(FaceTest, DrawnQuadrilateralGivesFourEntriesAndTwoTrianglesWithAnInnerDiagonal) {
  vPhoto* photo = NewPhoto();
  vObject* owner = new vObject("owner");
  vVertexChain chain;
  vFace* face = FaceFromClicks(photo, owner,
                               {v2DPoint(0.2, 0.2), v2DPoint(0.2, 0.8), v2DPoint(0.8, 0.7),
                                v2DPoint(0.8, 0.2)},
                               chain);
  EXPECT_EQ(g_points->Count(), 4);
  EXPECT_EQ(g_lines->Count(), 4);
  EXPECT_EQ(face->boundary.Count(), 4);
  EXPECT_EQ(face->owner, owner);
  EXPECT_EQ(face->frames.Count(), 1);
  // These clicks run clockwise with y up: a negative area.
  EXPECT_EQ(face->orientation, 0);
  ASSERT_EQ(face->triangles.Count(), 2);
  int innerSides = 0;
  for (const vFaceTriangle* t : face->triangles) {
    ASSERT_TRUE(t->HasAllCorners());
    innerSides += (t->edges[0] == 0) + (t->edges[1] == 0) + (t->edges[2] == 0);
  }
  // The diagonal is the one side of each triangle that is not a line.
  EXPECT_EQ(innerSides, 2);
  // Each boundary entry runs from its start corner to the next entry's.
  const vFaceBoundaryEntry* previous = nullptr;
  for (const vFaceBoundaryEntry* entry : face->boundary) {
    if (previous) {
      EXPECT_EQ(previous->EndCorner(), entry->StartCorner());
    }
    previous = entry;
  }
  // The last entry has to lead back to the first one, or the outline would be open. The loop above
  // cannot see this, as it only compares an entry with the one before it.
  EXPECT_EQ(previous->EndCorner(), face->boundary.First()->StartCorner());
  chain.DeleteAll();
}

TEST_F(FaceTest, DrawnConcaveOutlineIsCoveredByItsTriangles) {
  vPhoto* photo = NewPhoto();
  // An L: area 0.6 x 0.6 less a 0.3 x 0.3 corner = 0.27, counter-clockwise.
  const std::vector<v2DPoint> clicks = {v2DPoint(0.2, 0.2), v2DPoint(0.8, 0.2),
                                        v2DPoint(0.8, 0.5), v2DPoint(0.5, 0.5),
                                        v2DPoint(0.5, 0.8), v2DPoint(0.2, 0.8)};
  vVertexChain chain;
  vFace* face = FaceFromClicks(photo, new vObject("owner"), clicks, chain);
  EXPECT_EQ(face->orientation, 1);
  EXPECT_EQ(face->boundary.Count(), 6);
  // An outline of n corners splits into n - 2 triangles, here 6 - 2 = 4.
  ASSERT_EQ(face->triangles.Count(), 4);
  double area = 0.0;
  int boundarySides = 0;
  for (const vFaceTriangle* t : face->triangles) {
    ASSERT_TRUE(t->HasAllCorners());
    v2DPoint at[3];
    for (int i = 0; i < 3; ++i) at[i] = t->corners[i]->FindMarkInPhoto(photo)->GetPosition(1);
    // The areas are added without their sign, so a triangle that covers the notch or overlaps
    // another cannot be cancelled out and pushes the sum above 0.27.
    area += std::fabs(Cross(at[0], at[1], at[2])) / 2.0;
    boundarySides += t->edges[0] + t->edges[1] + t->edges[2];
  }
  EXPECT_NEAR(area, 0.27, 1e-12);
  // Every one of the six lines is a side of exactly one triangle.
  EXPECT_EQ(boundarySides, 6);
  chain.DeleteAll();
}

// ---------------------------------------------------------------------------
// Photos

TEST_F(FaceTest, PerPhotoTrianglesFollowTheCornerMarks) {
  vFace* face = Square(new vObject("owner"));
  vPhoto* photo = NewPhoto();
  vPhoto* other = NewPhoto();
  vPointMark* marks[4];
  for (int i = 0; i < 4; ++i) {
    // Position i is 0.1 + 0.2 * i, so the marks stand at 0.1, 0.3, 0.5 and 0.7. They are kept in
    // an array because one of them is deleted further down.
    marks[i] = new vPointMark(photo, corner[i]->GetPosition(0), kMarkExact, 0.1 + 0.2 * i, 0.5);
    new vPointMark(other, corner[i]->GetPosition(0), kMarkExact, 0.5, 0.1 + 0.2 * i);
  }
  // Three corners marked in a third photo: the face does not show there.
  vPhoto* partial = NewPhoto();
  for (int i = 0; i < 3; ++i) new vPointMark(partial, corner[i]->GetPosition(0), kMarkExact, 0.5, 0.5);

  EXPECT_TRUE(face->AllCornersMarkedIn(photo));
  EXPECT_FALSE(face->AllCornersMarkedIn(partial));
  face->ShowInPhotos(*g_photos);
  EXPECT_EQ(photo->faceTriangles.Count(), 2);
  EXPECT_EQ(other->faceTriangles.Count(), 2);
  EXPECT_EQ(partial->faceTriangles.Count(), 0);
  face->ShowInPhotos(*g_photos);  // nothing twice
  // Two triangles in each of the two photos that show all four corners make 4. The photo with
  // three marks adds none, not even for the triangle whose own corners are all marked.
  EXPECT_EQ(face->photoTriangles.Count(), 4);

  // The lines are drawn in both photos, so deleting a corner mark in one
  // keeps them: only the triangles on that mark go.
  face->ShowLinesInAllPhotos(1);
  ASSERT_EQ(photo->segments.Count(), 4);
  ASSERT_EQ(other->segments.Count(), 4);
  delete marks[1];
  EXPECT_EQ(g_faces->Count(), 1);
  // Corner 1 belongs only to the triangle 0-1-2. The triangle 2-3-0 does not use the deleted mark,
  // so it stays for the moment.
  EXPECT_EQ(photo->faceTriangles.Count(), 1);
  EXPECT_FALSE(face->AllCornersMarkedIn(photo));
  face->ShowInPhotos(*g_photos);
  // Showing the face again also takes away what no longer belongs: with a corner unmarked the
  // leftover triangle goes too, while the other photo keeps both of its own.
  EXPECT_EQ(photo->faceTriangles.Count(), 0);
  EXPECT_EQ(other->faceTriangles.Count(), 2);
}

TEST_F(FaceTest, APointOnATriangleSideDoesNotHitIt) {
  vFace* face = Square(new vObject("owner"));
  vPhoto* photo = NewPhoto();
  const double xy[4][2] = {{0.2, 0.2}, {0.6, 0.2}, {0.6, 0.6}, {0.2, 0.6}};
  for (int i = 0; i < 4; ++i) new vPointMark(photo, corner[i]->GetPosition(0), kMarkExact, xy[i][0], xy[i][1]);
  face->ShowInPhoto(photo);
  const vPhotoFaceTriangle* t = photo->faceTriangles.First();
  ASSERT_NE(t, nullptr);
  // The first triangle has the corners (0.2, 0.2), (0.6, 0.2) and (0.6, 0.6), so its inside is
  // where x is greater than y. The point (0.5, 0.3) lies there, (0.3, 0.5) lies on the far side of
  // the diagonal.
  EXPECT_TRUE(t->HitTest(v2DPoint(0.5, 0.3), 1));
  EXPECT_FALSE(t->HitTest(v2DPoint(0.4, 0.2), 1));  // on the side p1-p2
  EXPECT_FALSE(t->HitTest(v2DPoint(0.4, 0.4), 1));  // on the diagonal
  EXPECT_FALSE(t->HitTest(v2DPoint(0.3, 0.5), 1));  // in the other triangle
  EXPECT_TRUE(face->IsInRect(photo, v2DRect(0.1, 0.1, 0.7, 0.7), 1));
  // The left edge of this rectangle passes through the corners at x = 0.2. A corner on the edge
  // counts as outside, so the face is not held.
  EXPECT_FALSE(face->IsInRect(photo, v2DRect(0.2, 0.1, 0.7, 0.7), 1));
}

// A boundary line may run against the boundary (drawn the other way): the
// corner it ends at still counts, so a rectangle that leaves that corner out
// does not hold the face.
TEST_F(FaceTest, EveryCornerCountsForTheRectangleWhicheverWayItsLineRuns) {
  // The side from corner 3 to corner 0 reuses a line drawn from 0 to 3, so
  // no line of the face ends at corner 0.
  auto* owner = new vObject("owner");
  for (int i = 0; i < 4; ++i) corner[i] = LocatedPoint(i == 1 || i == 2 ? 1.0 : 0.0, i >= 2 ? 1.0 : 0.0, 0.0);
  // The line has to exist before the face is built, so that the face finds it and enters it with
  // sense 0. Its A is corner 0, which the boundary reaches there: EndCorner gives that point,
  // while the line's own end B is corner 3.
  corner[0]->FindOrCreateLine(corner[3], owner);
  vFace* face = new vFace(1, 0, 1, corner[0], corner[1], corner[2], corner[3], owner);
  vPhoto* photo = NewPhoto();
  const double xy[4][2] = {{0.1, 0.1}, {0.6, 0.2}, {0.6, 0.6}, {0.2, 0.6}};
  for (int i = 0; i < 4; ++i) new vPointMark(photo, corner[i]->GetPosition(0), kMarkExact, xy[i][0], xy[i][1]);
  const struct {
    v2DRect rect;
    bool inside;
  } cases[] = {
      {v2DRect(0.05, 0.05, 0.7, 0.7), true},
      {v2DRect(0.15, 0.15, 0.7, 0.7), false},  // only corner 0 outside
      {v2DRect(0.05, 0.05, 0.5, 0.7), false},  // corners 1 and 2 outside
  };
  for (const auto& c : cases) {
    EXPECT_EQ(face->IsInRect(photo, c.rect, 1), c.inside) << c.rect.left << " " << c.rect.top;
  }
}

TEST_F(FaceTest, PhotoTriangleRecordFindsItsFaceAndMarks) {
  vFace* face = Square(new vObject("owner"));
  vPhoto* photo = NewPhoto();
  for (int i = 0; i < 4; ++i) new vPointMark(photo, corner[i]->GetPosition(0), kMarkExact, 0.5, 0.5);
  ByteBuilder b;
  b.U16(0).I32(face->Id()).I16(4);
  // The record names the corners by the ids of their points, but the loaded triangle holds marks.
  // Each one is looked up in the photo the triangle was made for, so the marks have to be there
  // before loading.
  for (int i = 0; i < 4; ++i) b.I32(corner[i]->Id());
  vArchive in = vArchive::FromString(b.Bytes());
  auto* triangle = new vPhotoFaceTriangle(photo);
  triangle->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(triangle->face, face);
  EXPECT_TRUE(face->photoTriangles.Contains(triangle));
  EXPECT_EQ(triangle->corners[3], corner[3]->FindMarkInPhoto(photo));
  vArchive out;
  triangle->Serialize(out);
  EXPECT_EQ(out.BytesAsString(), b.Bytes());

  // A corner count that no triangle has is refused.
  ByteBuilder bad;
  bad.U16(0).I32(face->Id()).I16(9);
  vArchive damaged = vArchive::FromString(bad.Bytes());
  EXPECT_THROW((new vAttachedTriangle(photo))->Serialize(damaged), vArchiveError);
}

// ---------------------------------------------------------------------------
// Deleting

TEST_F(FaceTest, DeletingABoundaryLineTakesTheFaceWithIt) {
  vObject* owner = new vObject("owner");
  vFace* face = Square(owner);
  vPhoto* photo = NewPhoto();
  for (int i = 0; i < 4; ++i) new vPointMark(photo, corner[i]->GetPosition(0), kMarkExact, 0.5, 0.5);
  face->ShowInPhoto(photo);
  // The line lets go of its entries first, so the entry's destructor finds no line and deletes the
  // whole face. That in turn removes the other entries from their lines, which stay in the
  // project. The face pointer must not be used after this.
  delete face->boundary.First()->line;
  EXPECT_TRUE(g_faces->IsEmpty());
  EXPECT_TRUE(owner->faces.IsEmpty());
  EXPECT_TRUE(photo->faceTriangles.IsEmpty());
  EXPECT_EQ(g_lines->Count(), 3);
  for (const vEdge* line : *g_lines) EXPECT_TRUE(line->faceEntries.IsEmpty());
}

TEST_F(FaceTest, DeletingACornerPointLeavesNothingPointingAtIt) {
  vObject* owner = new vObject("owner");
  Square(owner);
  Square(owner);  // a second face on its own points
  // The array was filled anew by the second call, so this is a corner of the second square. The
  // first face shares no point with it and has to survive.
  delete corner[2];
  EXPECT_EQ(g_faces->Count(), 1);
  // What is left can still be meshed and written.
  vArchive out;
  for (vFace* face : *g_faces) face->Serialize(out, *g_objects, *g_points);
  RecordingMesh mesh;
  for (vFace* face : *g_faces) face->BuildMeshWith(mesh, 0, nullptr, 1, nullptr);
  EXPECT_EQ(mesh.triangles.size(), 2u);
}

TEST_F(FaceTest, ProjectResetWithFacesDeletesEachOnce) {
  vPhoto* photo = NewPhoto();
  vVertexChain chain;
  FaceFromClicks(photo, new vObject("a"),
                 {v2DPoint(0.1, 0.1), v2DPoint(0.4, 0.1), v2DPoint(0.4, 0.4)}, chain);
  // The vertices point at points and marks that the reset is about to delete, so the chain is
  // emptied while those still exist.
  chain.DeleteAll();
  Square(new vObject("b"));
  // A face can be reached from its object, from its lines and from its corner points, each of
  // which is deleted here too. Whichever goes first must take the face out of the others' reach,
  // or it would be deleted a second time.
  project.Reset();
  EXPECT_TRUE(g_faces->IsEmpty());
  EXPECT_TRUE(g_lines->IsEmpty());
  EXPECT_TRUE(g_points->IsEmpty());
  EXPECT_TRUE(g_objects->IsEmpty());
}

// ---------------------------------------------------------------------------
// Meshes

TEST_F(FaceTest, PlainTrianglesGoIntoTheMeshCornersReversed) {
  vFace* face = Square(new vObject("owner"));
  auto* stone = new vLibraryMaterial();
  RecordingMesh mesh;
  // The square has orientation 1 and its first triangle is p1, p2, p3. It arrives as p3, p2, p1,
  // which turns its normal round.
  face->BuildMesh(mesh, 0, stone, 1);
  ASSERT_EQ(mesh.triangles.size(), 2u);
  const RecordingMesh::Triangle& first = mesh.triangles[0];
  EXPECT_FALSE(first.textured);
  EXPECT_EQ(first.appearance, stone);
  EXPECT_EQ(first.corner[0].x, 1.0);  // p3 (1, 1)
  EXPECT_EQ(first.corner[0].y, 1.0);
  EXPECT_EQ(first.corner[1].x, 1.0);  // p2 (1, 0)
  EXPECT_EQ(first.corner[1].y, 0.0);
  EXPECT_EQ(first.corner[2].x, 0.0);  // p1 (0, 0)
  delete stone;
}

TEST_F(FaceTest, MeshTrianglesFaceThePhotoTheFaceWasDrawnInWhicheverWayItWasDrawn) {
  // The photo's camera stands at the origin looking along +z, the picture's
  // x along +x and y along +y: the corner at picture position (x, y) is the
  // point (x, y, 5), and the side the photo sees is the one towards -z.
  // A face tool's face has triangles of its own turn; four corners (as the
  // extrusion tools and older project files give them) keep the outline's.
  const std::vector<v2DPoint> outline = {v2DPoint(0.2, 0.2), v2DPoint(0.8, 0.2), v2DPoint(0.8, 0.7),
                                         v2DPoint(0.5, 0.4), v2DPoint(0.2, 0.7)};
  const std::vector<v2DPoint> square = {v2DPoint(0.2, 0.2), v2DPoint(0.8, 0.2), v2DPoint(0.8, 0.7),
                                        v2DPoint(0.2, 0.7)};
  struct Case {
    const char* what;
    bool fourCorners;
    bool reversed;
  };
  const Case cases[] = {{"drawn clockwise", false, false},
                        {"drawn anticlockwise", false, true},
                        {"four corners clockwise", true, false},
                        {"four corners anticlockwise", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no points or lines, so a line from the earlier case cannot be picked
    // up with a sense of its own.
    project.Reset();
    std::vector<v2DPoint> clicks = c.fourCorners ? square : outline;
    if (c.reversed) std::reverse(clicks.begin(), clicks.end());
    // Clockwise on the screen (y down) is a positive area.
    const int16_t orientation = c.reversed ? 0 : 1;
    vVertexChain chain;
    vFace* face = nullptr;
    if (c.fourCorners) {
      vPoint* p[4];
      for (int i = 0; i < 4; ++i) p[i] = LocatedPoint(clicks[i].x, clicks[i].y, 5.0);
      face = new vFace(1, 0, orientation, p[0], p[1], p[2], p[3], new vObject("owner"));
    } else {
      face = FaceFromClicks(NewPhoto(), new vObject("owner"), clicks, chain);
      EXPECT_EQ(face->orientation, orientation);
      // Clicks give the points marks but no place in space, so the coordinates are set here by
      // hand. The chain includes its closing vertex, which sets the first point a second time to
      // the same values.
      for (vChainVertex* vertex : chain) {
        vPointPosition* position = vertex->point->GetPosition(0);
        position->coordinate.SetXYZ(vertex->x, vertex->y, 5.0);
        position->coordinate.stateX = position->coordinate.stateY = position->coordinate.stateZ = 2;
      }
    }
    RecordingMesh mesh;
    face->BuildMesh(mesh, 0, nullptr, 0);
    // The five-corner outline gives three triangles and the square gives two, whichever way they
    // are drawn.
    ASSERT_EQ(mesh.triangles.size(), clicks.size() - 2);
    for (const RecordingMesh::Triangle& t : mesh.triangles) {
      // For the square as listed, the first three corners give a z of 0.6 * 0.5 = 0.3, so the
      // triangle has to be turned round to face the camera. In reversed order the same product is
      // -0.3 and the turn has to stay. The orientation is what tells the two apart.
      const v3DVector normal =
          v3DVector::Cross(t.corner[1].Minus(t.corner[0]), t.corner[2].Minus(t.corner[0]));
      EXPECT_LT(normal.z, 0.0);
    }
    chain.DeleteAll();
  }
}

TEST_F(FaceTest, TexturedTrianglesAreHalvedUntilTheirCornersAreSeenAlike) {
  struct Case {
    const char* what;
    double angle3;         // the angle of the third corner; the others at 0 and 0.05
    bool blind;            // halfway points seen from no direction
    int16_t subdivide;
    bool oriented;
    double threshold;
    std::size_t pieces;
  };
  // In the second case the first cut gives 0/0.05/0.1, which passes, and 0.2/0.1/0.05, which fails
  // because cos 0.15 is about 0.989. Cutting that one at 0.125 leaves differences of at most 0.1,
  // so three pieces remain. The blind case never passes, and 256 is what eight rounds of cutting
  // every piece in two give.
  const Case cases[] = {
      {"seen alike", 0.1, false, 1, true, 0.993, 1},
      // cos 0.2 < 0.993: halved at 0.1; the piece 0.2/0.1/0.05 once more.
      {"one level and a half", 0.2, false, 1, true, 0.993, 3},
      {"never alike", 0.2, true, 1, true, 0.993, 256},
      {"no subdivision asked", 0.2, true, 0, true, 0.993, 1},
      {"picture not oriented", 0.2, true, 1, false, 0.993, 1},
      {"perspective correction off", 0.2, true, 1, true, -1.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project.Reset();
    vPoint* p1 = LocatedPoint(0, 0, 0);
    vPoint* p2 = LocatedPoint(1, 0, 0);
    vPoint* p3 = LocatedPoint(0, 1, 0);
    vFace* face = new vFace();
    // The face has a single triangle and no boundary, so every piece in the mesh comes from this
    // one. The triangle joins the face's list by being constructed.
    new vFaceTriangle(face, p1, p2, p3, 1, 1, 1);
    AngleMapper mapper;
    mapper.angles = {{p1, 0.0}, {p2, 0.05}, {p3, c.angle3}};
    mapper.blindHalfway = c.blind;
    mapper.oriented = c.oriented;
    // A cosine is never below -1, so that value lets every triangle through whole. TearDown sets
    // the usual value again.
    g_perspectiveThreshold = c.threshold;
    RecordingMesh mesh;
    face->BuildMeshWith(mesh, 0, nullptr, c.subdivide, &mapper);
    ASSERT_EQ(mesh.triangles.size(), c.pieces);
    for (const RecordingMesh::Triangle& t : mesh.triangles) EXPECT_TRUE(t.textured);
    if (c.pieces == 1) {
      // Whole: corners and texture coordinates in the order third, second, first.
      EXPECT_EQ(mesh.triangles[0].texture[0].x, c.angle3);
      EXPECT_EQ(mesh.triangles[0].texture[1].x, 0.05);
      EXPECT_EQ(mesh.triangles[0].corner[0].y, 1.0);
    }
    if (c.pieces == 3) {
      // The pieces share the halfway points of c3-c1 (0.1) and c2-c3 (0.125).
      EXPECT_EQ(mapper.halfways, 2);
      EXPECT_EQ(mesh.triangles[0].texture[0].x, 0.0);
      EXPECT_EQ(mesh.triangles[0].texture[1].x, 0.1);
      EXPECT_EQ(mesh.triangles[0].texture[2].x, 0.05);
    }
  }
}

TEST_F(FaceTest, ACornerWithoutTextureMakesThePlainTriangle) {
  vPoint* p1 = LocatedPoint(0, 0, 0);
  vPoint* p2 = LocatedPoint(1, 0, 0);
  vPoint* p3 = LocatedPoint(0, 1, 0);
  vFace* face = new vFace();
  new vFaceTriangle(face, p1, p2, p3, 1, 1, 1);
  AngleMapper mapper;
  // The third point is left out of the map. One corner without a texture position is enough to
  // give up the texture for the whole triangle, and it is then not halved either, although 0 and
  // 0.5 are far apart.
  mapper.angles = {{p1, 0.0}, {p2, 0.5}};
  RecordingMesh mesh;
  face->BuildMeshWith(mesh, 0, nullptr, 1, &mapper);
  ASSERT_EQ(mesh.triangles.size(), 1u);
  EXPECT_FALSE(mesh.triangles[0].textured);
}

TEST_F(FaceTest, TextureProblemNamesThePictureWhereACornerIsNotMarked) {
  vFace* face = Square(new vObject("owner"));
  vPhoto* photo = NewPhoto();
  auto* wall = new vLibraryMaterial();
  wall->textureImage = photo;
  for (int i = 0; i < 3; ++i) new vPointMark(photo, corner[i]->GetPosition(0), kMarkExact, 0.5, 0.5);
  // The result is the photo that lacks a mark, not a flag. It turns to null as soon as the fourth
  // corner is marked, and it is null from the start when there is no material.
  EXPECT_EQ(face->TextureProblem(wall), photo);
  new vPointMark(photo, corner[3]->GetPosition(0), kMarkExact, 0.5, 0.5);
  EXPECT_EQ(face->TextureProblem(wall), nullptr);
  EXPECT_EQ(face->TextureProblem(nullptr), nullptr);
  delete wall;
}

}  // namespace

namespace {

TEST_F(FaceTest, TheProjectAddsAFaceFromTheFaceToolsChain) {
  vPhoto* photo = NewPhoto();
  vObject* owner = new vObject("owner");
  vVertexChain chain;
  for (const v2DPoint& at : {v2DPoint(0.2, 0.2), v2DPoint(0.2, 0.8), v2DPoint(0.8, 0.7)}) {
    chain.AddTail(new vChainVertex(at, photo, nullptr, nullptr, 0));
  }
  MaterializeChain(chain);
  vChainVertex* first = chain.First();
  // The chain is closed on the mark of the first vertex, as in FaceFromClicks, so the three clicks
  // give three boundary entries and a single triangle.
  chain.AddTail(new vChainVertex(*first, photo, first->mark, nullptr, 0));
  vFace* face = g_project->AddFace(chain, owner, 1, 1, 4, 0, nullptr, 1);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(g_faces->Contains(face));
  EXPECT_EQ(face->owner, owner);
  EXPECT_EQ(face->boundary.Count(), 3);
  EXPECT_EQ(face->triangles.Count(), 1);
  // The kind is the 4 handed to AddFace, which shows that the value reaches the face through the
  // project and not only through a direct assignment.
  EXPECT_EQ(face->globalPlaneKind, 4);
  chain.DeleteAll();
}

}  // namespace

}  // namespace face_test
