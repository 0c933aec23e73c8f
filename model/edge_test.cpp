/*
 * Checks the lines of the model, vEdge, with the helpers that narrow their kind, share coordinates
 * between their ends and create them from a chain of vertices. Tests build a small model with the
 * fixture: points with marks in photos, a line between two points, then its segments through
 * ShowInAllPhotos or ShowInPhoto, with faces or constraints where needed. New entities enter the
 * lists of the project and of their neighbours, and deleting one can delete others in turn. After
 * a deletion the tests therefore look at lists and counters instead of following a pointer to what
 * may be gone. Global counters and flags outlive a test, so tests that measure them usually reset
 * them first.
 */
#include "model/edge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/rect2d.h"
#include "geometry/shape3d.h"
#include "model/constraint.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_boundary_entry.h"
#include "model/face_triangle.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/station.h"
#include "model/vertex_chain.h"
#include "testing/constraint_stand_in.h"

namespace edge_test {

namespace {

using FakeConstraint = tsy::testing::StandInLineConstraint;

// A photo view that records what it was asked to repaint.
class RecordingView : public vImageViewSink {
 public:
  // Rectangles are kept in the order of the calls, so a test can count the repaints and look at
  // the first one.
  void InvalidateImageRect(const v2DRect& rect) override { rects.push_back(rect); }
  void ShowNoPicture() override {}
  std::vector<v2DRect> rects;
};

// A photo whose axis directions are given by the test.
class AxisPhoto : public vPhoto {
 public:
  AxisPhoto() : vPhoto("axes.jpg", nullptr, nullptr, 0) {}
  std::unique_ptr<v2DDirection> AxisImageDirection(const v2DPoint&, int32_t axis) override {
    // Null tells the caller that this photo has no direction for the axis. The other branch hands
    // over a fresh copy, so a test may change the direction field between two calls.
    if (axis != givenAxis) return nullptr;
    return std::make_unique<v2DDirection>(direction);
  }
  // Counting the calls lets a test see which kinds make a line ask the photo for a refresh.
  void RefreshAxisStatus() override { ++refreshes; }

  int32_t givenAxis = 1;
  v2DDirection direction{1.0, 0.0};
  int refreshes = 0;
};

// Holds the project together with one object and two photos. The project is a member, so it is
// already constructed when the constructor body creates entities that register with it. The raw
// pointers are not released by the fixture, and a test that deletes one of them must not use it
// afterwards.
class EdgeTest : public ::testing::Test {
 protected:
  EdgeTest() {
    FakeConstraint::live = 0;
    object = new vObject("Box");
    photo = new vPhoto("one.jpg", nullptr, nullptr, 0);
    other = new vPhoto("two.jpg", nullptr, nullptr, 0);
  }

  // A point marked in the photos at the position.
  vPoint* MarkedPoint(double x, double y, std::vector<vPhoto*> photos) {
    // The id is one above the global counter. The marks then hang on one position of the point,
    // with the same picture coordinates in each of the given photos.
    auto* point = new vPoint(g_pointIdCounter + 1);
    for (vPhoto* p : photos) new vPointMark(p, point->GetPosition(0), kMarkExact, x, y);
    return point;
  }

  // Creates a line of kind 0 with representation 2 and a record for key 0, then draws it. A photo
  // gets a segment when both ends have a mark there, so the points need their marks before this
  // call.
  vEdge* DrawnLine(vPoint* a, vPoint* b) {
    auto* line = new vEdge(0, 0, a, b, object, 2, 0);
    line->ShowInAllPhotos(1);
    return line;
  }

  // A face of the object bounded by the line.
  vFace* FaceOn(vEdge* line, int16_t sense = 1) {
    auto* face = new vFace();
    face->SetOwner(object);
    // The new entry links itself into the boundary of the face and into the face entries of the
    // line; no list is filled by hand.
    new vFaceBoundaryEntry(face, line, sense);
    return face;
  }

  vProject project;
  vObject* object;
  vPhoto* photo;
  vPhoto* other;
};

TEST(NarrowKindByPlane, FollowsTheKindTable) {
  // For each kind before, the kind after and the result for the planes 0 to 6.
  struct Row {
    // Both strings are indexed by the plane. Kind 5 with plane 4 reads the fifth character of
    // "5555253", which is 2: a line in YZ that also lies in XY runs along Y.
    int32_t before;
    const char* after;
    // A 0 marks a conflict, and the kind then stays as it was. Kind 1 fails at plane 5, since a
    // line along X cannot lie in YZ; kinds 2 and 3 fail in the same way at planes 6 and 4.
    const char* result;
  };
  const Row rows[] = {
      {0, "0123456", "1111111"}, {1, "1111111", "1111101"}, {2, "2222222", "1111110"},
      {3, "3333333", "1111011"}, {4, "4444421", "1111111"}, {5, "5555253", "1111111"},
      {6, "6666136", "1111111"}, {7, "7777777", "1111111"}, {9, "9999999", "1111111"},
  };
  for (const Row& row : rows) {
    for (int32_t plane = 0; plane <= 6; ++plane) {
      SCOPED_TRACE(testing::Message() << "kind " << row.before << " by plane " << plane);
      // The function changes its second argument in place, so each plane starts from a fresh copy
      // of the kind.
      int32_t kind = row.before;
      const bool result = NarrowKindByPlane(plane, kind);
      EXPECT_EQ(kind, row.after[plane] - '0');
      EXPECT_EQ(result, row.result[plane] == '1');
    }
  }
}

TEST_F(EdgeTest, NewLineJoinsItsListsAndStartsFree) {
  vPoint* a = new vPoint(1);
  vPoint* b = new vPoint(2);
  // The arguments are axis kind, plane kind, first and second end, owner, representation and the
  // key of the first record. The first end files the line under linesFrom and the second under
  // linesTo, so the order of the ends matters.
  auto* line = new vEdge(kKindAxisX, kKindPlaneXY, a, b, object, 1, 5);
  EXPECT_EQ(line->Id(), 1);
  EXPECT_TRUE(a->linesFrom.Contains(line));
  EXPECT_TRUE(b->linesTo.Contains(line));
  EXPECT_TRUE(object->lines.Contains(line));
  EXPECT_TRUE(project.lines.Contains(line));
  EXPECT_EQ(line->GetAxisHint(), kKindAxisX);
  EXPECT_EQ(line->GetRepresentation(), 1);
  EXPECT_EQ(line->representation2, 1);
  EXPECT_EQ(line->sense, 0);
  EXPECT_EQ(line->imageSense, 0);
  EXPECT_EQ(line->objectSense, 0);
  EXPECT_FALSE(line->IsSelected());
  ASSERT_EQ(line->records.Count(), 1);
  EXPECT_EQ(line->records.First()->key, 5);
  // A line without ends or owner draws its id from the same counter, hence 2.
  EXPECT_EQ((new vEdge())->Id(), 2);
}

TEST_F(EdgeTest, CycleStateReturnsAfterThreeSteps) {
  vEdge line;
  // From 0 the sense goes to 1, then -1, then back to 0. Two rounds show that the third step
  // really restores the starting state.
  const int32_t expected[] = {1, -1, 0, 1, -1, 0};
  for (int32_t sense : expected) {
    line.CycleState();
    EXPECT_EQ(line.sense, sense);
  }
}

TEST_F(EdgeTest, SettingTheKindMakesNonAxisLinesWeak) {
  vEdge line;
  struct Case {
    int32_t kind;
    int32_t representation;
  };
  // Kinds 1 and 3 are axes and leave representation 0 alone. Kinds 0, 4 and 6 do not fix one axis,
  // and the representation becomes 2.
  const Case cases[] = {{1, 0}, {3, 0}, {0, 2}, {4, 2}, {6, 2}};
  for (const Case& c : cases) {
    // The previous case may have left the representation at 2 and the flag at 1, so both are
    // cleared to make sure that this call sets them.
    line.representation = 0;
    g_lineSelectionChanged = 0;
    line.SetAxisType(c.kind);
    EXPECT_EQ(line.GetAxisType(), c.kind);
    EXPECT_EQ(line.GetAxisHint(), c.kind);
    EXPECT_EQ(line.GetRepresentation(), c.representation);
    EXPECT_EQ(g_lineSelectionChanged, 1);
  }
}

TEST_F(EdgeTest, LengthIsComputedOnceFromLocatedEnds) {
  vPoint* a = new vPoint(1);
  vPoint* b = new vPoint(2);
  auto* line = new vEdge(0, 0, a, b, object, 2, 0);
  vEdgePosition* record = line->records.First();
  double length = -1.0;
  // With no end located there is nothing to measure: the result is 0 and the record still counts
  // as having no length.
  EXPECT_EQ(record->GetLength(length), 0);
  EXPECT_FALSE(record->HasLength());

  a->GetPosition(0)->SetCoord(1.0, 2.0, 3.0, kAxisComputed);
  b->GetPosition(0)->SetCoord(4.0, 6.0, 3.0, kAxisComputed);
  // The ends differ by (3, 4, 0), which gives 5. The result 3 is also what the record keeps as its
  // lengthState, and later calls answer from the stored value.
  EXPECT_EQ(record->GetLength(length), 3);
  EXPECT_DOUBLE_EQ(length, 5.0);
  EXPECT_EQ(record->lengthState, 3);

  // Moving an end afterwards does not change the stored length.
  b->GetPosition(0)->coordinate.x = 100.0;
  // Measured again, the ends would now differ by (99, 4, 0), so a result of 5 can only come from
  // the stored length.
  EXPECT_EQ(record->GetLength(length), 3);
  EXPECT_DOUBLE_EQ(length, 5.0);
  EXPECT_TRUE(record->HasLength());

  vEdgePosition known(line, 9);
  // A known length is enough for HasLength, although nothing has been computed for this record.
  known.lengthKnown = 1;
  EXPECT_TRUE(known.HasLength());
}

TEST_F(EdgeTest, AxisDirectionOfTheRecord) {
  vEdgePosition record(nullptr, 0);
  record.SetAxisDirection(kKindAxisY);
  EXPECT_EQ(record.direction.y, 1.0);
  record.SetAxisDirection(kKindPlaneXY);  // not an axis: unchanged
  EXPECT_EQ(record.direction.y, 1.0);
  record.SetAxisDirection(kKindAxisZ);
  EXPECT_EQ(record.direction.z, 1.0);
  EXPECT_EQ(record.direction.x, 0.0);
}

TEST_F(EdgeTest, EndsIn3DNeedBothEndsLocated) {
  vPoint* a = new vPoint(1);
  vPoint* b = new vPoint(2);
  auto* line = new vEdge(0, 0, a, b, object, 2, 0);
  vSegment3d segment;
  EXPECT_FALSE(line->GetEnds3D(0, segment));
  a->GetPosition(0)->SetCoord(1.0, 0.0, 0.0, kAxisComputed);
  // One located end does not make a segment; the call succeeds once B has its coordinates too.
  EXPECT_FALSE(line->GetEnds3D(0, segment));
  b->GetPosition(0)->SetCoord(0.0, 2.0, 0.0, kAxisComputed);
  ASSERT_TRUE(line->GetEnds3D(0, segment));
  // The start comes from the first end and the end from the second, so the direction of the line
  // is kept.
  EXPECT_EQ(segment.start.x, 1.0);
  EXPECT_EQ(segment.end.y, 2.0);
  // The argument is a record key. The line was created with a record for key 0 alone, so key 4
  // fails even though both ends are located.
  EXPECT_FALSE(line->GetEnds3D(4, segment));
}

TEST_F(EdgeTest, ConstraintTest) {
  vPoint* a = new vPoint(1);
  vPoint* b = new vPoint(2);
  auto* line = new vEdge(kKindAxisX, 0, a, b, object, 0, 0);
  auto* face = new vFace();
  struct Case {
    const char* what;
    int32_t axis;
    int32_t representation;
    int16_t lengthKnown;
    bool withParallel;
    bool withPerpendicular;
    int16_t rectangular;
    int16_t planar;
    int32_t globalPlane;
    bool expected;
  };
  // The first two rows differ in the representation alone: an X line counts as constrained with 2
  // but not with 0. For a skew line one other reason suffices: a known length, a parallel or
  // perpendicular constraint, a rectangular face, or a planar face with a global plane kind. The
  // last row shows that the plane kind does not count when the face is not planar.
  const Case cases[] = {
      {"a plain drawn X line", 1, 0, 0, false, false, 0, 1, 0, false},
      {"an axis line", 1, 2, 0, false, false, 0, 1, 0, true},
      {"a skew line", 0, 2, 0, false, false, 0, 1, 0, false},
      {"a known length", 0, 2, 1, false, false, 0, 1, 0, true},
      {"a parallel constraint", 0, 2, 0, true, false, 0, 1, 0, true},
      {"a perpendicular constraint", 0, 2, 0, false, true, 0, 1, 0, true},
      {"a rectangular face", 0, 2, 0, false, false, 1, 1, 0, true},
      {"a face in a coordinate plane", 0, 2, 0, false, false, 0, 1, 4, true},
      {"a non-planar face with a plane", 0, 2, 0, false, false, 0, 0, 4, false},
  };
  FakeConstraint parallel(FakeConstraint::kParallel);
  FakeConstraint perpendicular(FakeConstraint::kPerpendicular);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    line->axisKind = c.axis;
    line->representation = c.representation;
    line->records.First()->lengthKnown = c.lengthKnown;
    line->parallel = c.withParallel ? &parallel : nullptr;
    // One row adds the constraint and the row after it takes it out again. In the earlier rows
    // Remove is called for a constraint that is not in the list.
    if (c.withPerpendicular) {
      line->perpendiculars.AddTail(&perpendicular);
    } else {
      line->perpendiculars.Remove(&perpendicular);
    }
    face->rectangular = c.rectangular;
    face->planar = c.planar;
    face->globalPlaneKind = c.globalPlane;
    // The entry is made in the first round and kept, so later rows change the properties of this
    // one face instead of adding more faces.
    if (line->faceEntries.IsEmpty()) new vFaceBoundaryEntry(face, line, 1);
    EXPECT_EQ(line->HasConstraints(), c.expected);
  }
  // Both constraints are local variables while the line was allocated with new, so the line must
  // let go of them before they are destroyed.
  line->parallel = nullptr;
  line->perpendiculars.Remove(&perpendicular);
}

TEST_F(EdgeTest, SelectionKeepsTheCountAndRepaints) {
  RecordingView view;
  photo->views.AddTail(&view);
  vPoint* a = MarkedPoint(0.2, 0.2, {photo});
  vPoint* b = MarkedPoint(0.4, 0.3, {photo});
  vEdge* line = DrawnLine(a, b);
  g_selectedLines = 0;
  // Drops whatever was repainted while the line was being drawn, so that the rectangles counted
  // below come from Select.
  view.rects.clear();
  line->Select(1);
  // Selecting a selected line repaints it once more but must not count it twice: two rectangles,
  // one selected line.
  line->Select(1);
  EXPECT_EQ(g_selectedLines, 1);
  EXPECT_EQ(view.rects.size(), 2u);
  // The rectangle encloses the segment from (0.2, 0.2) to (0.4, 0.3) and is widened by 0.03. Its
  // left side is therefore 0.17 and its bottom 0.33; bottom is the larger y.
  EXPECT_DOUBLE_EQ(view.rects[0].left, 0.2 - 0.03);
  EXPECT_DOUBLE_EQ(view.rects[0].bottom, 0.3 + 0.03);
  g_lineSelectionChanged = 0;
  // A selected line has to take itself out of the global count when it is deleted and must report
  // the change of selection.
  delete line;
  EXPECT_EQ(g_selectedLines, 0);
  EXPECT_EQ(g_lineSelectionChanged, 1);
  // The view is a local variable, so the photo must not keep it beyond this test.
  photo->views.Remove(&view);
}

TEST_F(EdgeTest, MergingSelectionProperties) {
  vEdge line;
  line.axisHint = 2;
  line.representation = 0;
  line.owner = object;
  struct Case {
    int32_t axis, filter;
    vObject* objectIn;
    int32_t axisOut, filterOut;
    vObject* objectOut;
  };
  // The values passed in describe the lines merged so far. Where this line agrees they stay; where
  // it differs they turn into a mixed value. Axis 3 against hint 2 becomes 7, and filter 2 against
  // representation 0 becomes 0, while filter 1 goes with that representation. An owner that is
  // already null stays null.
  const Case cases[] = {
      {2, 1, object, 2, 1, object},
      {3, 2, object, 7, 0, object},
      {2, 0, nullptr, 2, 0, nullptr},
  };
  for (const Case& c : cases) {
    int32_t axis = c.axis;
    int32_t filter = c.filter;
    vObject* o = c.objectIn;
    line.MergeSelectionProperties(axis, filter, o);
    EXPECT_EQ(axis, c.axisOut);
    EXPECT_EQ(filter, c.filterOut);
    EXPECT_EQ(o, c.objectOut);
  }
  // The owner was assigned directly and the object does not list this line, so the link is removed
  // before the local line is destroyed.
  line.owner = nullptr;
}

TEST_F(EdgeTest, CommitSolutionMakesEnteredLengthsKnown) {
  auto* line = new vEdge(kKindAxisZ, 0, nullptr, nullptr, nullptr, 2, 0);
  auto* unknown = new vEdgePosition(line, 3);
  vEdgePosition* known = line->records.First();
  known->lengthKnown = 1;
  known->enteredLength = 4.5;
  known->length = 9.0;
  known->lengthState = 3;
  unknown->lengthState = 3;
  // The hint starts out different from the axis kind, so the value found afterwards must have been
  // copied from the kind.
  line->axisHint = 0;
  line->sense = -1;
  line->CommitSolution();
  EXPECT_EQ(line->axisHint, kKindAxisZ);
  EXPECT_EQ(line->imageSense, -1);
  // The record with a known length takes the entered 4.5 in place of the computed 9.0, and its
  // state drops from 3 to 2. The record without one goes back to 0 and has to be computed again.
  EXPECT_EQ(known->lengthState, 2);
  EXPECT_EQ(known->length, 4.5);
  EXPECT_EQ(unknown->lengthState, 0);

  known->lengthGradient = 2.0;
  unknown->directionGradient = v3DVector(1.0, 2.0, 3.0);
  // Two records are filled in different fields to show that the call goes through the records of
  // the line and not just the first.
  line->ClearAccumulators();
  EXPECT_EQ(known->lengthGradient, 0.0);
  EXPECT_EQ(unknown->directionGradient.z, 0.0);
}

TEST_F(EdgeTest, OwnerChange) {
  auto* line = new vEdge(0, 0, nullptr, nullptr, object, 2, 0);
  auto* second = new vObject("Lid");
  // A null owner and the present owner are both refused with false. True means that the line has
  // moved from one object's list to the other's.
  EXPECT_FALSE(line->SetOwner(nullptr));
  EXPECT_FALSE(line->SetOwner(object));
  EXPECT_TRUE(line->SetOwner(second));
  EXPECT_FALSE(object->lines.Contains(line));
  EXPECT_TRUE(second->lines.Contains(line));
  EXPECT_TRUE(line->BelongsTo(second));
  EXPECT_FALSE(line->BelongsTo(object));
  // Through a face of the object.
  FaceOn(line);
  // The owner is still the second object. The line now belongs to the first one as well, because a
  // face of that object has it in its boundary.
  EXPECT_TRUE(line->BelongsTo(object));
}

TEST_F(EdgeTest, SharedCoordinatesFollowTheKind) {
  // For each kind, the axes (x, y, z) the two ends share.
  struct Case {
    int32_t kind;
    const char* shared;
  };
  // A line along X keeps y and z, so kind 1 reads "011". A line in the XY plane, kind 4, keeps
  // just z. Kinds 0 and 7 share nothing.
  const Case cases[] = {{0, "000"}, {1, "011"}, {2, "101"}, {3, "110"},
                        {4, "001"}, {5, "100"}, {6, "010"}, {7, "000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    vPoint* a = new vPoint(g_pointIdCounter + 1);
    vPoint* b = new vPoint(g_pointIdCounter + 1);
    vPointPosition* pa = a->GetPosition(0);
    vPointPosition* pb = b->GetPosition(0);
    // x and z known on A, y known on B.
    pa->SetX(1.0, kAxisComputed);
    pa->SetZ(3.0, kAxisComputed);
    pb->SetY(2.0, kAxisComputed);
    // Values pass in both directions: x and z can go from A to B, y from B to A. For kind 1, A
    // receives y = 2 and B receives z = 3, while the x of B stays unknown.
    LinkSharedCoordinates(*pa, *pb, c.kind);
    EXPECT_EQ(pb->IsAxisKnown(0), c.shared[0] == '1');
    EXPECT_EQ(pa->IsAxisKnown(1), c.shared[1] == '1');
    EXPECT_EQ(pb->IsAxisKnown(2), c.shared[2] == '1');
    if (c.shared[0] == '1') {
      EXPECT_EQ(pb->coordinate.x, 1.0);
    }
    if (c.shared[1] == '1') {
      EXPECT_EQ(pa->coordinate.y, 2.0);
    }
    if (c.shared[2] == '1') {
      EXPECT_EQ(pb->coordinate.z, 3.0);
    }
  }
}

// ---------------------------------------------------------------------------
// Drawing in photos

TEST_F(EdgeTest, ShownInEveryPhotoWhereBothEndsAreMarked) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo, other});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo});
  vEdge* line = DrawnLine(a, b);
  // B has no mark in the second photo, so the line is drawn in the first one alone.
  ASSERT_EQ(line->CountSegments(), 1);
  vPhotoEdge* segment = line->FindSegmentInPhoto(photo);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->markA, a->FindMarkInPhoto(photo));
  EXPECT_EQ(segment->markB, b->FindMarkInPhoto(photo));
  EXPECT_TRUE(photo->segments.Contains(segment));
  EXPECT_EQ(line->FindSegmentInPhoto(other), nullptr);

  // Marking B in the second photo draws the line there too, once.
  new vPointMark(other, b->GetPosition(0), kMarkExact, 0.5, 0.5);
  line->ShowInAllPhotos(1);
  line->ShowInAllPhotos(1);
  EXPECT_EQ(line->CountSegments(), 2);
  EXPECT_NE(line->FindSegmentInPhoto(other), nullptr);
}

TEST_F(EdgeTest, MovingObjectDrawsWithThePhotosOwnRecord) {
  object->moving = 1;
  // For a moving object the photo's key chooses the record of the line to draw with. The line
  // starts with a record for key 0, which does not serve a photo with key 6.
  other->positionKey = 6;
  vPoint* a = MarkedPoint(0.1, 0.1, {photo, other});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo, other});
  auto* line = new vEdge(0, 0, a, b, object, 2, 0);
  line->ShowInAllPhotos(1);
  // No record for key 6 yet: the second photo is left out.
  EXPECT_EQ(line->CountSegments(), 1);
  auto* moved = new vEdgePosition(line, 6);
  line->ShowInAllPhotos(1);
  // The segment hangs on the record that matches the photo and not on the first record of the
  // line.
  EXPECT_EQ(moved->segments.Count(), 1);
  EXPECT_EQ(moved->segments.First()->photo, other);
}

// Adds a photo with a known position and orientation, in which ShowInPhoto can project points that
// have coordinates but no mark.
class SolvedPhotoTest : public EdgeTest {
 protected:
  SolvedPhotoTest() {
    camera = project.AddPhoto("solved.jpg", nullptr, nullptr);
    // At the origin looking along +z with the identity rotation: a point
    // (x, y, 10) is seen at film (5x, 5y) mm, the picture (0.5 + 5x/36,
    // 0.5 + 5y/24).
    camera->station->SetCoord(0.0, 0.0, 0.0, kAxisComputed);
    camera->orientationKnown = 1;
    // With this focal length a point at depth 10 lands at 50 * x / 10 = 5x mm on the film. The
    // diagonal elements 36 and 24 then turn millimetres into fractions of the picture's width and
    // height.
    camera->focalLength = 50.0;
    camera->m00 = 36.0;
    camera->m01 = camera->m10 = 0.0;
    camera->m11 = 24.0;
    camera->principal = v2DPoint(0.5, 0.5);
  }

  // The point gets coordinates but no mark, so a mark found on it later was made by the call under
  // test.
  vPoint* LocatedPoint(double x, double y, double z) {
    auto* point = new vPoint(g_pointIdCounter + 1);
    point->GetPosition(0)->SetCoord(x, y, z, kAxisComputed);
    return point;
  }

  vPhoto* camera;
};

TEST_F(SolvedPhotoTest, ShowInPhotoProjectsALocatedEnd) {
  vPoint* a = MarkedPoint(0.2, 0.3, {camera});
  // Seen at film (18, -6) mm, which is picture (1.0, 0.25): the point sits exactly on the right
  // border.
  vPoint* b = LocatedPoint(3.6, -1.2, 10.0);
  auto* line = new vEdge(0, 0, a, b, object, 2, 0);
  ASSERT_TRUE(line->ShowInPhoto(camera));
  vPhotoEdge* segment = line->FindSegmentInPhoto(camera);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->markA, a->FindMarkInPhoto(camera));
  // The missing mark was created by ShowInPhoto from the projection, and its status tells it apart
  // from a mark set by hand.
  vPointMark* projected = b->FindMarkInPhoto(camera);
  ASSERT_EQ(segment->markB, projected);
  EXPECT_EQ(projected->status, kMarkProjected);
  EXPECT_NEAR(projected->measuredX, 0.5 + 18.0 / 36.0 - 0.0, 1e-12);
  EXPECT_NEAR(projected->measuredY, 0.5 - 6.0 / 24.0, 1e-12);
  // A second call finds the segment.
  EXPECT_TRUE(line->ShowInPhoto(camera));
  EXPECT_EQ(line->CountSegments(), 1);
}

TEST_F(SolvedPhotoTest, ShowInPhotoRefusals) {
  struct Case {
    const char* what;
    bool oriented;
    bool located;
    double x;  // of the located end
    int32_t recordKey;
  };
  // Each row takes away one precondition and leaves the others in place: the orientation of the
  // photo, the coordinates of the unmarked end, or a record of the line for the photo's key.
  const Case cases[] = {
      {"a photo that is not oriented", false, true, 0.0, 0},
      {"an end neither marked nor located", true, false, 0.0, 0},
      {"no record for the photo's key", true, true, 0.0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera->orientationKnown = c.oriented ? 1 : 0;
    vPoint* a = MarkedPoint(0.2, 0.3, {camera});
    vPoint* b = c.located ? LocatedPoint(c.x, 0.0, 10.0) : new vPoint(g_pointIdCounter + 1);
    auto* line = new vEdge(0, 0, a, b, object, 2, c.recordKey);
    EXPECT_FALSE(line->ShowInPhoto(camera));
    EXPECT_EQ(line->CountSegments(), 0);
    // A refusal must leave no trace. If the projection were stored before the checks were
    // finished, the point would keep a mark without a segment.
    EXPECT_EQ(b->FindMarkInPhoto(camera), nullptr);
    delete line;
  }
}

TEST_F(SolvedPhotoTest, ShowInPhotoNeedsOneEndInsideThePicture) {
  // Both located; x = 10 lies at 0.5 + 50/36 > 1, x = -10 below 0.
  vPoint* a = LocatedPoint(10.0, 0.0, 10.0);
  vPoint* b = LocatedPoint(-10.0, 0.0, 10.0);
  auto* outside = new vEdge(0, 0, a, b, object, 2, 0);
  EXPECT_FALSE(outside->ShowInPhoto(camera));
  // The end is projected to about 1.89, outside the picture, and the refused call has not kept
  // that projection as a mark.
  EXPECT_EQ(a->FindMarkInPhoto(camera), nullptr);

  vPoint* c = LocatedPoint(0.0, 0.0, 10.0);
  auto* half = new vEdge(0, 0, a, c, object, 2, 0);
  // C lies in the middle of the picture, which is enough to draw the line. A then gets its
  // projected mark although it lies outside.
  ASSERT_TRUE(half->ShowInPhoto(camera));
  EXPECT_EQ(a->FindMarkInPhoto(camera)->status, kMarkProjected);
  EXPECT_NEAR(c->FindMarkInPhoto(camera)->measuredX, 0.5, 1e-12);
}

TEST_F(EdgeTest, AxisSenseFromThePhotosDirections) {
  auto* axes = new AxisPhoto();
  vPoint* a = MarkedPoint(0.2, 0.5, {axes});
  vPoint* b = MarkedPoint(0.6, 0.4, {axes});
  vEdge* line = DrawnLine(a, b);
  // A hint other than the expected ones shows that the call replaces it.
  line->axisHint = 5;
  line->UpdateAxisSense(kKindAxisX);
  // The segment runs by (0.4, -0.1) from A to B. Its product with the axis direction (1, 0) is
  // 0.4, so the line runs along the axis and the sense is 1. With (-1, 0.2) below, the product is
  // -0.42 and the sense turns to -1.
  EXPECT_EQ(line->imageSense, 1);
  EXPECT_EQ(line->axisHint, kKindAxisX);
  EXPECT_EQ(axes->refreshes, 1);

  axes->direction = v2DDirection(-1.0, 0.2);
  line->UpdateAxisSense(kKindAxisX);
  EXPECT_EQ(line->imageSense, -1);

  // No direction for Y: the sense says nothing.
  line->UpdateAxisSense(kKindAxisY);
  EXPECT_EQ(line->imageSense, 0);
  EXPECT_EQ(line->axisHint, kKindAxisY);

  // A plane kind only becomes the hint.
  line->UpdateAxisSense(kKindPlaneYZ);
  EXPECT_EQ(line->imageSense, 0);
  EXPECT_EQ(line->axisHint, kKindPlaneYZ);
  // Four calls have led to three refreshes: the plane kind does not consult the photo.
  EXPECT_EQ(axes->refreshes, 3);
}

// ---------------------------------------------------------------------------
// Faces

TEST_F(EdgeTest, KindsNarrowedByTheFaces) {
  struct Case {
    const char* what;
    int32_t axis, plane;
    std::vector<std::pair<int32_t, int32_t>> faces;  // global, local plane kinds
    int32_t axisOut, planeOut;
  };
  // The global plane narrows the axis kind and the local plane narrows the plane kind. In the last
  // row the axis goes from 0 over 4 to 1, since XY and XZ meet in X, and the plane from 4 to 2. In
  // the conflict row the local plane 6 of the refused face is not used either, so the plane stays
  // 0.
  const Case cases[] = {
      {"no faces", 1, 6, {}, 1, 6},
      {"an XY line on a YZ face", 4, 0, {{5, 0}}, 2, 0},
      {"an X line on a YZ face: a conflict", 1, 0, {{5, 6}}, 1, 0},
      {"a skew line on an XY face", 0, 0, {{4, 6}}, 4, 6},
      {"a skew line on two planes", 0, 4, {{4, 5}, {6, 0}}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* line = new vEdge(c.axis, c.plane, nullptr, nullptr, object, 2, 0);
    // The derived axis must overwrite this hint, while the axis kind itself has to stay as it was
    // created.
    line->axisHint = 9;
    for (const auto& [global, local] : c.faces) {
      vFace* face = FaceOn(line);
      face->globalPlaneKind = global;
      face->localPlaneKind = local;
    }
    int32_t axis = -1;
    int32_t plane = -1;
    line->DeriveAxisFromFaces(axis, plane);
    EXPECT_EQ(axis, c.axisOut);
    EXPECT_EQ(plane, c.planeOut);
    EXPECT_EQ(line->axisHint, c.axisOut);
    EXPECT_EQ(line->axisKind, c.axis);
  }
}

TEST_F(EdgeTest, LineOfThreeFacesIsAProblem) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo});
  vEdge* line = DrawnLine(a, b);
  vLinkedList<vProblem> problems;
  FaceOn(line);
  FaceOn(line, 0);
  // Two faces on one line are accepted. The third one below brings a single problem, which names
  // the line and a photo where it is drawn, and its segment there is flagged.
  line->CheckFaceCount(problems);
  EXPECT_TRUE(problems.IsEmpty());
  FaceOn(line);
  line->CheckFaceCount(problems);
  ASSERT_EQ(problems.Count(), 1);
  EXPECT_EQ(problems.First()->kind, 22);
  EXPECT_EQ(problems.First()->line, line);
  EXPECT_EQ(problems.First()->photo, photo);
  EXPECT_EQ(line->FindSegmentInPhoto(photo)->flags, 32);
  line->ClearSegmentFlags();
  EXPECT_EQ(line->FindSegmentInPhoto(photo)->flags, 0);
  // The problems were allocated for this list by the check, and the test has to free them itself.
  DeleteProblems(problems);
}

TEST_F(EdgeTest, DeletedLineTakesItsFaceEntriesAlong) {
  auto* line = new vEdge(0, 0, nullptr, nullptr, object, 2, 0);
  auto* kept = new vEdge(0, 0, nullptr, nullptr, object, 2, 0);
  vFace* face = FaceOn(line);
  new vFaceBoundaryEntry(face, kept, 1);
  ASSERT_EQ(face->boundary.Count(), 2);
  // The check that follows walks the faces of the project instead of using the face pointer, so it
  // holds whether or not the face outlives its line.
  delete line;
  // No face keeps an entry on the deleted line.
  for (const vFace* each : project.faces) {
    for (const vFaceBoundaryEntry* entry : each->boundary) EXPECT_NE(entry->line, line);
  }
  // An entry left on the other line must lead to a face that still exists in the project.
  for (const vFaceBoundaryEntry* entry : kept->faceEntries) {
    EXPECT_TRUE(project.faces.Contains(entry->face));
  }
  // And a deleted face takes its entries out of the line.
  face = FaceOn(kept);
  delete face;
  for (const vFaceBoundaryEntry* entry : kept->faceEntries) EXPECT_NE(entry->face, face);
}

TEST_F(EdgeTest, ForgettingAMarkDropsFaceTrianglesOnIt) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo});
  vPoint* c = MarkedPoint(0.2, 0.4, {photo});
  vEdge* line = DrawnLine(a, b);
  vFace* face = FaceOn(line);
  vPointMark* ma = a->FindMarkInPhoto(photo);
  new vPhotoFaceTriangle(face, photo, ma, b->FindMarkInPhoto(photo), c->FindMarkInPhoto(photo));
  ASSERT_EQ(face->photoTriangles.Count(), 1);
  // The triangle has the forgotten mark as a corner, so it must leave both the face and the photo,
  // and the segment that ends at the mark goes too.
  EXPECT_TRUE(line->ForgetMark(ma, 1));
  EXPECT_TRUE(face->photoTriangles.IsEmpty());
  EXPECT_TRUE(photo->faceTriangles.IsEmpty());
  EXPECT_EQ(line->CountSegments(), 0);
  // ForgetMark leaves the line itself alive even without segments, so the test deletes it here.
  delete line;
}

// ---------------------------------------------------------------------------
// Constraints

TEST_F(EdgeTest, DestroyedLineLeavesItsConstraints) {
  struct Case {
    FakeConstraint::Kind kind;
    int lines;  // members before the deletion
    bool survives;
  };
  // Memberships by links leave incomplete constraints behind only while
  // others still need them; a proportion and a right angle go with any line.
  const Case cases[] = {
      {FakeConstraint::kParallel, 2, false},     {FakeConstraint::kParallel, 3, true},
      {FakeConstraint::kColinear, 2, false},     {FakeConstraint::kEqualLength, 3, true},
      {FakeConstraint::kProportional, 2, false}, {FakeConstraint::kPerpendicular, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " with " << c.lines << " lines");
    FakeConstraint::live = 0;
    auto* constraint = new FakeConstraint(c.kind);
    std::vector<vEdge*> lines;
    for (int i = 0; i < c.lines; ++i) {
      lines.push_back(new vEdge(0, 0, nullptr, nullptr, object, 2, 0));
      constraint->AddLine(lines.back());
    }
    delete lines[0];
    // A parallel constraint of two lines is left with one member and deletes itself; with three it
    // keeps two and stays. The perpendicular one goes although two of its lines remain.
    EXPECT_EQ(FakeConstraint::live, c.survives ? 1 : 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const vEdge* line = lines[i];
      // The constraint may be read only if it survived. Otherwise it has been deleted, and the
      // test looks at the remaining lines, which must no longer point to it.
      if (c.survives) {
        EXPECT_EQ(constraint->members.size(), lines.size() - 1);
      } else {
        EXPECT_EQ(line->parallel, nullptr);
        EXPECT_EQ(line->colinear, nullptr);
        EXPECT_EQ(line->equalLength, nullptr);
        EXPECT_EQ(line->proportional, nullptr);
        EXPECT_TRUE(line->perpendiculars.IsEmpty());
      }
    }
    for (std::size_t i = 1; i < lines.size(); ++i) delete lines[i];
    // Once the other lines are deleted too, a surviving constraint has lost its members and must
    // be gone.
    EXPECT_EQ(FakeConstraint::live, 0);
  }
}

TEST_F(EdgeTest, LeavingParallelOrColinearForgetsTheHint) {
  auto* line = new vEdge(kKindAxisY, 0, nullptr, nullptr, object, 2, 0);
  auto* partner = new vEdge(kKindAxisY, 0, nullptr, nullptr, object, 2, 0);
  auto* parallel = new FakeConstraint(FakeConstraint::kParallel);
  parallel->AddLine(line);
  parallel->AddLine(partner);
  line->LeaveParallel();
  EXPECT_EQ(line->parallel, nullptr);
  // The hint may have been derived from the constraint, so it is dropped although the line was
  // created with kind Y.
  EXPECT_EQ(line->axisHint, 0);
  EXPECT_EQ(partner->parallel, nullptr);  // the constraint was deleted
  EXPECT_EQ(FakeConstraint::live, 0);

  line->axisHint = kKindAxisY;
  line->LeaveEqualLength();  // not a member: nothing happens
  EXPECT_EQ(line->axisHint, kKindAxisY);

  auto* right1 = new FakeConstraint(FakeConstraint::kPerpendicular);
  auto* right2 = new FakeConstraint(FakeConstraint::kPerpendicular);
  auto* third = new vEdge(0, 0, nullptr, nullptr, object, 2, 0);
  right1->AddLine(line);
  right1->AddLine(partner);
  right2->AddLine(line);
  right2->AddLine(partner);
  right2->AddLine(third);
  // Leaving differs from deleting the line. The first constraint is down to one line and goes,
  // while the second keeps two lines and survives, and the partner remains in that one.
  line->LeavePerpendiculars();
  EXPECT_TRUE(line->perpendiculars.IsEmpty());
  EXPECT_EQ(FakeConstraint::live, 1);
  EXPECT_EQ(partner->perpendiculars.Count(), 1);
  EXPECT_EQ(partner->perpendiculars.First(), right2);
}

TEST_F(EdgeTest, AbsorbingALineTakesItsConstraintsAndFaces) {
  vPoint* p = new vPoint(1);
  vPoint* q = new vPoint(2);
  vPoint* old = new vPoint(3);
  auto* line = new vEdge(0, 0, p, q, object, 2, 0);        // p -> q
  auto* same = new vEdge(0, 0, old, q, object, 2, 0);      // old -> q: same way
  auto* against = new vEdge(0, 0, q, old, object, 2, 0);   // q -> old: the other way
  auto* partner = new vEdge(0, 0, nullptr, nullptr, object, 2, 0);

  auto* parallel = new FakeConstraint(FakeConstraint::kParallel);
  parallel->AddLine(same);
  parallel->AddLine(partner);
  auto* equal = new FakeConstraint(FakeConstraint::kEqualLength);
  equal->AddLine(line);
  equal->AddLine(same);
  vFace* face1 = FaceOn(same, 1);
  vFace* face2 = FaceOn(against, 1);

  // Both lines end in q, which shows that they run the same way, so the face entry moves over with
  // its sense of 1 unchanged.
  line->AbsorbLine(same, 1);
  EXPECT_EQ(line->parallel, parallel);
  EXPECT_EQ(same->parallel, nullptr);
  // The absorbed line has left the constraint and its successor is appended, which is why the
  // partner now comes first.
  EXPECT_EQ(parallel->members, (std::vector<vEdge*>{partner, line}));
  // Both were in the same equal-length constraint: only this line is left,
  // so the constraint goes.
  EXPECT_EQ(line->equalLength, nullptr);
  EXPECT_EQ(same->equalLength, nullptr);
  EXPECT_EQ(FakeConstraint::live, 1);
  ASSERT_EQ(face1->boundary.Count(), 1);
  EXPECT_EQ(face1->boundary.First()->line, line);
  EXPECT_EQ(face1->boundary.First()->sense, 1);
  EXPECT_TRUE(same->faceEntries.IsEmpty());

  // This line starts in q where the absorbing one ends. The two run in opposite ways, and the
  // sense of the face entry has to flip from 1 to 0 so that the boundary keeps its direction.
  line->AbsorbLine(against, 1);
  EXPECT_EQ(face2->boundary.First()->line, line);
  EXPECT_EQ(face2->boundary.First()->sense, 0);
  EXPECT_EQ(line->faceEntries.Count(), 2);
  delete same;
  delete against;
  // The absorbed lines are no longer members, so deleting them leaves the parallel constraint with
  // its two lines.
  EXPECT_EQ(FakeConstraint::live, 1);
}

// ---------------------------------------------------------------------------
// Lifetime: a line and its segments

TEST_F(EdgeTest, DeletingALineDeletesItsSegmentsEverywhere) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo, other});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo, other});
  vEdge* line = DrawnLine(a, b);
  // A second record without segments makes the destructor deal with more than one record.
  new vEdgePosition(line, 4);
  ASSERT_EQ(line->CountSegments(), 2);
  delete line;
  EXPECT_TRUE(photo->segments.IsEmpty());
  EXPECT_TRUE(other->segments.IsEmpty());
  EXPECT_TRUE(project.lines.IsEmpty());
  EXPECT_TRUE(a->linesFrom.IsEmpty());
  EXPECT_TRUE(b->linesTo.IsEmpty());
  EXPECT_TRUE(object->lines.IsEmpty());
}

TEST_F(EdgeTest, DeletingTheLastSegmentDeletesTheLine) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo, other});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo, other});
  vEdge* line = DrawnLine(a, b);
  delete line->FindSegmentInPhoto(photo);
  ASSERT_TRUE(project.lines.Contains(line));
  EXPECT_EQ(line->CountSegments(), 1);
  // The line goes with its last segment, so from here on its pointer must not be followed; the
  // lists show whether it was unlinked.
  delete line->FindSegmentInPhoto(other);
  EXPECT_TRUE(project.lines.IsEmpty());
  EXPECT_TRUE(a->linesFrom.IsEmpty());
}

TEST_F(EdgeTest, DeletingAPhotoDeletesTheLinesDrawnOnlyThere) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo, other});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo, other});
  vPoint* c = MarkedPoint(0.5, 0.2, {photo});
  vEdge* shared = DrawnLine(a, b);
  vEdge* only = DrawnLine(b, c);
  (void)only;
  // The shared line still has a segment in the other photo and stays. The second line had its
  // single segment here, because C is marked in no other photo.
  delete photo;
  EXPECT_EQ(project.lines.Count(), 1);
  EXPECT_TRUE(project.lines.Contains(shared));
  EXPECT_EQ(shared->CountSegments(), 1);
}

TEST_F(EdgeTest, DeletingAPhotoWithFacesOnItsLinesGoesCleanly) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo});
  vPoint* c = MarkedPoint(0.2, 0.4, {photo, other});
  vEdge* ab = DrawnLine(a, b);
  vEdge* bc = DrawnLine(b, c);
  vFace* face = FaceOn(ab);
  new vFaceBoundaryEntry(face, bc, 1);
  // The triangle ties the face to the photo and to three marks in it, so deleting the photo
  // reaches it along several paths and must remove it once.
  new vPhotoFaceTriangle(face, photo, a->FindMarkInPhoto(photo), b->FindMarkInPhoto(photo),
                         c->FindMarkInPhoto(photo));
  // The lines are drawn only in the photo: they go with it, and nothing is
  // left that refers to them or to the photo.
  delete photo;
  EXPECT_TRUE(project.lines.IsEmpty());
  // The faces may or may not survive the loss of their lines, so the project's own list is walked.
  // The face pointer is not used after the deletion.
  for (const vFace* each : project.faces) {
    EXPECT_TRUE(each->boundary.IsEmpty() || each->boundary.First()->line == nullptr ||
                project.lines.Contains(each->boundary.First()->line));
    EXPECT_TRUE(each->photoTriangles.IsEmpty());
  }
  EXPECT_TRUE(other->faceTriangles.IsEmpty());
}

TEST_F(EdgeTest, DeletingAnEndMarkDeletesTheSegmentAndAnEmptiedLine) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo, other});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo, other});
  vPoint* c = MarkedPoint(0.5, 0.2, {photo, other});
  vEdge* ab = DrawnLine(a, b);
  vEdge* bc = DrawnLine(b, c);
  // A third photo keeps B alive when its other marks go.
  new vPointMark(new vPhoto("three.jpg", nullptr, nullptr, 0), b->GetPosition(0), kMarkExact, 0.5,
                 0.5);
  // Just the segment that ends at this mark goes. The line from B to C has both of its segments
  // left.
  delete a->FindMarkInPhoto(photo);
  EXPECT_EQ(ab->CountSegments(), 1);
  EXPECT_EQ(bc->CountSegments(), 2);
  delete a->FindMarkInPhoto(other);  // A's last mark: A goes, and its line
  EXPECT_FALSE(project.lines.Contains(ab));
  EXPECT_FALSE(project.points.Contains(a));
  // Taking the marks of C in the opposite order of photos shows that the result does not depend on
  // which segment goes first.
  delete c->FindMarkInPhoto(other);
  delete c->FindMarkInPhoto(photo);
  EXPECT_TRUE(project.lines.IsEmpty());
  EXPECT_TRUE(photo->segments.IsEmpty());
  EXPECT_TRUE(other->segments.IsEmpty());
}

TEST_F(EdgeTest, LineWithEndsAtOnePointSurvivesTheMarkCheck) {
  // A line from a point to itself sits in both of the point's lists.
  vPoint* a = MarkedPoint(0.1, 0.1, {photo, other});
  vEdge* loop = DrawnLine(a, a);
  ASSERT_EQ(loop->CountSegments(), 2);
  // The mark is both ends of one segment, and the point finds the line in two lists. The segment
  // must still be deleted once, and the line must survive with the other one.
  delete a->FindMarkInPhoto(photo);
  EXPECT_EQ(loop->CountSegments(), 1);
  delete a->FindMarkInPhoto(other);
  EXPECT_TRUE(project.lines.IsEmpty());
}

TEST_F(EdgeTest, DeletingAPointOrAnObjectDeletesItsLines) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo});
  DrawnLine(a, b);
  // B loses its line but stays usable, and the next line starts from it.
  delete a;
  EXPECT_TRUE(project.lines.IsEmpty());
  EXPECT_TRUE(photo->segments.IsEmpty());
  vPoint* c = MarkedPoint(0.5, 0.2, {photo});
  DrawnLine(b, c);
  // The object owns the second line and deletes it. The fixture's pointer is dead from here on.
  delete object;
  EXPECT_TRUE(project.lines.IsEmpty());
  EXPECT_TRUE(photo->segments.IsEmpty());
}

TEST_F(EdgeTest, DeletingASelectedSegmentInAPhotoDeletesTheWholeLine) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo, other});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo, other});
  vEdge* line = DrawnLine(a, b);
  line->Select(1);
  // Called on one photo, this removes the line itself, so its segment in the other photo goes too
  // and the selection count returns to 0.
  photo->DeleteSelected(1);
  EXPECT_TRUE(project.lines.IsEmpty());
  EXPECT_TRUE(other->segments.IsEmpty());
  EXPECT_EQ(g_selectedLines, 0);
}

TEST_F(EdgeTest, ResetDeletesLinesWithTheirSegments) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo, other});
  vPoint* b = MarkedPoint(0.3, 0.2, {photo, other});
  DrawnLine(a, b);
  auto* face = new vFace();
  new vFaceBoundaryEntry(face, project.lines.First(), 1);
  // The face still refers to the line when the project is emptied, so the reset has to cope with
  // entities that point to each other. The fixture's photos are gone afterwards.
  project.Reset();
  EXPECT_TRUE(project.lines.IsEmpty());
  EXPECT_TRUE(project.photos.IsEmpty());
}

TEST_F(EdgeTest, CreateEdgeFromChainReusesTheLineBetweenItsEnds) {
  vPoint* a = MarkedPoint(0.1, 0.1, {photo});
  vLinkedList<vChainVertex> chain;
  // This vertex carries the existing mark, so the line starts at that point. The next one has
  // none, and a new point with a mark at (0.6, 0.7) is created for it.
  chain.AddTail(new vChainVertex(v2DPoint(0.1, 0.1), photo, a->FindMarkInPhoto(photo), nullptr, 0));
  chain.AddTail(new vChainVertex(v2DPoint(0.6, 0.7), photo, nullptr, nullptr, 0));
  vEdge* line = CreateEdgeFromChain(kKindAxisZ, kKindPlaneXY, chain, object, 1, 1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->pointA, a);
  vPoint* b = line->pointB;
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->FindMarkInPhoto(photo)->measuredX, 0.6, 1e-12);
  EXPECT_EQ(line->axisKind, kKindAxisZ);
  EXPECT_EQ(line->planeKind, kKindPlaneXY);
  EXPECT_EQ(line->representation, 1);
  EXPECT_EQ(line->owner, object);
  EXPECT_EQ(line->records.First()->key, 0);
  EXPECT_NE(line->FindSegmentInPhoto(photo), nullptr);

  // Drawn again the other way round: the same line.
  vLinkedList<vChainVertex> back;
  // The positions are left at their default, because the marks already tell which points are
  // meant.
  back.AddTail(new vChainVertex(v2DPoint(), photo, b->FindMarkInPhoto(photo), nullptr, 0));
  back.AddTail(new vChainVertex(v2DPoint(), photo, a->FindMarkInPhoto(photo), nullptr, 0));
  // The ends decide, in either order: the existing line is returned even though other kinds and
  // another representation are passed.
  EXPECT_EQ(CreateEdgeFromChain(0, 0, back, object, 2, 1), line);
  EXPECT_EQ(project.lines.Count(), 1);
  // The vertices were allocated by the test and stay in the chains after the calls, so they are
  // freed here.
  chain.DeleteAll();
  back.DeleteAll();
}

}  // namespace

}  // namespace edge_test
