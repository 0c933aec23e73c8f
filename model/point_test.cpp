/*
 * Checks a point together with what hangs on it: its record, its marks and lines, and merging with
 * another point. Most tests build a small scene of photos, marks and lines, make one change, and
 * then look at the global lists g_points and g_lines to see what survived. Deleting a mark can
 * delete its point and lines, so pointers taken earlier may dangle after that step. Both id
 * counters are global too, and the tests that check them set them first.
 */
#include "model/point.h"

#include <gtest/gtest.h>

#include "model/edge.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace point_test {

namespace {

using tsy::testing::ByteBuilder;

class PointTest : public ::testing::Test {
 protected:
  // Photos all get the same file name, so tests tell them apart by pointer or id.
  vPhoto* NewPhoto() { return new vPhoto("photo.jpg", nullptr, nullptr, 0); }

  vProject project;
};

// Point record: version, id, type, verified, count, then position records.
std::string PointBytes(uint16_t version, int32_t id, uint16_t type, uint32_t count) {
  ByteBuilder b;
  b.U16(version).I32(id).U16(type);
  // Version 0 has no verified word, so everything after the type moves up by two bytes.
  if (version != 0) b.I16(1);
  b.U32(count);
  for (uint32_t i = 0; i < count; ++i) {
    b.U16(0).F64(1.0).F64(2.0).F64(3.0).U16(2).U16(2).U16(2);
    b.U16(1).I32(0).F64(0.0).F64(0.0).F64(0.0).I16(0).I16(0).I16(0).F64(0.0);
    // A station's position record is followed by its own version word, its station id 40 and the
    // station word 3, which the station test looks for.
    if (type == kPointStation) b.U16(0).I32(40).I16(3);
  }
  return b.Bytes();
}

TEST_F(PointTest, RecordIsWrittenByteForByte) {
  vPoint* point = new vPoint(12);
  point->verified = 1;
  vPointPosition* position = point->GetPosition(0);
  position->coordinate.SetXYZ(1.0, 2.0, 3.0);
  position->coordinate.stateX = position->coordinate.stateY = position->coordinate.stateZ = 2;
  vArchive out;
  point->Serialize(out);
  EXPECT_EQ(out.BytesAsString(), PointBytes(1, 12, kPointOrdinary, 1));
}

TEST_F(PointTest, RecordReadsBothVersionsAndRaisesTheCounter) {
  for (uint16_t version : {0, 1}) {
    // Set inside the loop so that each version has to raise the counter from 3 to 30 by itself;
    // otherwise the second pass would find 30 already there.
    g_pointIdCounter = 3;
    vArchive in = vArchive::FromString(PointBytes(version, 30, kPointOrdinary, 1));
    vPoint* point = new vPoint();
    point->Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(point->Id(), 30);
    EXPECT_EQ(g_pointIdCounter, 30);
    EXPECT_EQ(point->verified, version == 0 ? 0 : 1);
    ASSERT_EQ(point->positions.Count(), 1);
    EXPECT_EQ(point->positions.First()->coordinate.z, 3.0);
    EXPECT_EQ(FindPointById(*g_points, 30), point);
    // Removed before the next pass, so that the search by id 30 can find only the point read in
    // that pass.
    delete point;
  }
}

// The type word decides that the position is read as a station, which can then be found by the id
// in its record and points back to the point that read it.
TEST_F(PointTest, StationPointRecordReadsAStation) {
  g_stationIdCounter = 0;
  vArchive in = vArchive::FromString(PointBytes(1, 5, kPointStation, 1));
  vPoint* point = new vPoint();
  point->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_TRUE(point->IsStation());
  vStation* station = FindStation(40);
  ASSERT_NE(station, nullptr);
  EXPECT_EQ(station->point, point);
  EXPECT_EQ(station->stationWord, 3);
  EXPECT_GE(g_stationIdCounter, 40);

  vArchive out;
  point->Serialize(out);
  // Skips the 14 bytes of version, id, type, verified and count, so only the position and station
  // records are compared.
  EXPECT_EQ(out.BytesAsString().substr(2 + 4 + 2 + 2 + 4),
            PointBytes(1, 5, kPointStation, 1).substr(2 + 4 + 2 + 2 + 4));
}

TEST_F(PointTest, DamagedRecordsAreRefused) {
  const std::string good = PointBytes(1, 2, kPointOrdinary, 1);
  std::string badType = good;
  // Offset 6 follows the two version bytes and the four id bytes.
  badType[6] = 3;  // the type word
  std::string hugeCount = PointBytes(1, 2, kPointOrdinary, 0);
  // With no positions the record ends in its four count bytes, so this claims at least 127
  // positions with no data behind them.
  hugeCount[hugeCount.size() - 4] = '\x7f';
  const std::string damaged[] = {badType, hugeCount, good.substr(0, good.size() - 1)};
  for (const std::string& bytes : damaged) {
    vArchive in = vArchive::FromString(bytes);
    vPoint* point = new vPoint();
    EXPECT_THROW(point->Serialize(in), vArchiveError);
  }
  // What was read so far is deleted with the project, once.
  project.Reset();
  EXPECT_TRUE(g_points->IsEmpty());
}

// Deleting the last mark runs through the whole chain: the point goes, then the line that ended at
// it and the segment drawn for that line. The neighbour stays because it has marks of its own.
TEST_F(PointTest, LastMarkTakesThePointAndItsLinesWithIt) {
  vPhoto* photo = NewPhoto();
  vPhoto* other = NewPhoto();
  vPointMark* lonely = CreatePointWithMark(photo, 0, kMarkExact, 0.2, 0.2);
  vPointMark* neighbour = CreatePointWithMark(photo, 0, kMarkExact, 0.6, 0.6);
  new vPointMark(other, neighbour->position, kMarkExact, 0.6, 0.5);
  vPoint* p = lonely->Point();
  vPoint* n = neighbour->Point();
  vEdge* line = p->FindOrCreateLine(n, nullptr);
  line->ShowInAllPhotos(1);
  // Only the first photo shows both ends of the line, so it is drawn once.
  ASSERT_EQ(line->CountSegments(), 1);
  ASSERT_EQ(photo->segments.Count(), 1);

  // From here lonely, p and line dangle; the checks use only the global lists, n and the photo.
  delete lonely;
  EXPECT_EQ(g_points->Count(), 1);
  EXPECT_EQ(g_points->First(), n);
  EXPECT_TRUE(g_lines->IsEmpty());
  EXPECT_TRUE(n->linesTo.IsEmpty());
  EXPECT_TRUE(photo->segments.IsEmpty());
  EXPECT_EQ(photo->marks.Count(), 1);
}

// A line needs a segment somewhere to live on. The point keeps its mark in the other photo, but
// its neighbour is not marked there, so losing the only segment removes the line and leaves both
// points.
TEST_F(PointTest, DeletingAMarkThatEndsALineSegmentDropsTheEmptiedLine) {
  vPhoto* photo = NewPhoto();
  vPhoto* other = NewPhoto();
  vPointMark* a = CreatePointWithMark(photo, 0, kMarkExact, 0.2, 0.2);
  vPointMark* b = CreatePointWithMark(photo, 0, kMarkExact, 0.6, 0.6);
  vPointMark* aElsewhere = new vPointMark(other, a->position, kMarkExact, 0.2, 0.3);
  vEdge* line = a->Point()->FindOrCreateLine(b->Point(), nullptr);
  line->ShowInAllPhotos(1);
  ASSERT_EQ(line->CountSegments(), 1);
  // The point keeps a mark in the other photo, but the line is drawn nowhere.
  delete a;
  EXPECT_EQ(g_points->Count(), 2);
  EXPECT_TRUE(g_lines->IsEmpty());
  EXPECT_EQ(aElsewhere->Point()->photoSet.Has(photo->Id()), false);
  EXPECT_EQ(aElsewhere->Point()->photoSet.Has(other->Id()), true);
}

TEST_F(PointTest, FindLineToPrefersALineEndingHere) {
  vPoint* p = new vPoint(1);
  vPoint* q = new vPoint(2);
  vEdge* forward = new vEdge(0, 0, p, q, nullptr, 2, 0);
  EXPECT_EQ(p->FindLineTo(q), forward);
  EXPECT_EQ(q->FindLineTo(p), forward);
  // A second line between the same points may exist when it is built directly. It ends at p, so p
  // now finds it before the older one, and FindOrCreateLine returns it without adding a third.
  vEdge* backward = new vEdge(0, 0, q, p, nullptr, 2, 0);
  EXPECT_EQ(p->FindLineTo(q), backward);
  EXPECT_EQ(p->FindOrCreateLine(q, nullptr), backward);
  EXPECT_EQ(g_lines->Count(), 2);
}

TEST_F(PointTest, CommonImageAndPlacingMarks) {
  vPhoto* first = NewPhoto();
  vPhoto* second = NewPhoto();
  vPointMark* m = CreatePointWithMark(second, 0, kMarkExact, 0.1, 0.1);
  vPoint* p = m->Point();
  vPoint* q = CreatePointWithMark(first, 0, kMarkExact, 0.3, 0.3)->Point();
  // 0 means that no photo shows both points.
  EXPECT_EQ(p->FindCommonImage(*q), 0);
  new vPointMark(second, q->GetPosition(0), kMarkExact, 0.4, 0.4);
  EXPECT_EQ(p->FindCommonImage(*q), second->Id());

  p->verified = 1;
  // The point already has a mark in this photo, so that mark is changed and returned, and verified
  // stays set. Placing a mark in a new photo, as below, clears verified.
  EXPECT_EQ(p->PlaceMark(second, kMarkApproximate, 0.7, 0.8, 1, nullptr), m);
  EXPECT_EQ(m->status, kMarkApproximate);
  EXPECT_EQ(m->measuredY, 0.8);
  EXPECT_EQ(p->verified, 1);
  vPointMark* added = p->PlaceMark(first, kMarkExact, 0.5, 0.5, 1, nullptr);
  EXPECT_EQ(added->position, p->FindPosition(0));
  EXPECT_EQ(p->verified, 0);
  EXPECT_TRUE(p->photoSet.Has(first->Id()));
}

// Two marks in one photo show two different points, so -1 rules the pair out as a merge, whereas 0
// is also what a point gets when nothing can be measured.
TEST_F(PointTest, MergeSeparationOfPointsSeenInOnePhotoIsMinusOne) {
  vPhoto* photo = NewPhoto();
  vPoint* p = CreatePointWithMark(photo, 0, kMarkExact, 0.1, 0.1)->Point();
  vPoint* q = CreatePointWithMark(photo, 0, kMarkExact, 0.9, 0.9)->Point();
  EXPECT_EQ(p->MergeSeparation(*q), -1.0);
  vPoint* r = CreatePointWithMark(NewPhoto(), 0, kMarkExact, 0.9, 0.9)->Point();
  // Writes its result into the other points, not into p, whose own field stays 0.
  p->ComputeMergeDistances();
  EXPECT_EQ(q->mergeSeparation, -1.0);
  EXPECT_EQ(p->mergeSeparation, 0.0);
  // Unlocated and in unsolved photos: nothing to measure them by.
  EXPECT_EQ(r->mergeSeparation, 0.0);
}

// Two points seen in different photos become one. Each has a line to the same neighbour and a
// third line joins them, so three lines must shrink to one without losing what was drawn.
TEST_F(PointTest, MergeJoinsPositionsAndAbsorbsDuplicateLines) {
  vPhoto* left = NewPhoto();
  vPhoto* right = NewPhoto();
  vPointMark* keptMark = CreatePointWithMark(left, 0, kMarkExact, 0.2, 0.2);
  vPointMark* otherMark = CreatePointWithMark(right, 0, kMarkExact, 0.25, 0.2);
  vPointMark* neighbourMark = CreatePointWithMark(left, 0, kMarkExact, 0.7, 0.7);
  new vPointMark(right, neighbourMark->position, kMarkExact, 0.75, 0.7);
  vPoint* kept = keptMark->Point();
  vPoint* other = otherMark->Point();
  vPoint* neighbour = neighbourMark->Point();
  kept->FindOrCreateLine(neighbour, nullptr)->ShowInAllPhotos(1);
  other->FindOrCreateLine(neighbour, nullptr)->ShowInAllPhotos(1);
  vEdge* between = new vEdge(0, 0, other, kept, nullptr, 2, 0);
  ASSERT_EQ(g_lines->Count(), 3);
  // Approximate against computed: the merged position must end up with the better known value,
  // 4.0, and its state.
  kept->GetPosition(0)->coordinate.stateX = kAxisApproximate;
  other->GetPosition(0)->coordinate.x = 4.0;
  other->GetPosition(0)->coordinate.stateX = kAxisComputed;
  (void)between;

  kept->Merge(other, 1);
  // Merge empties the other point but leaves deleting it to the caller; its mark has moved by then
  // and survives.
  delete other;

  EXPECT_EQ(g_points->Count(), 2);
  ASSERT_EQ(kept->positions.Count(), 1);
  vPointPosition* position = kept->positions.First();
  EXPECT_EQ(position->marks.Count(), 2);
  EXPECT_EQ(otherMark->position, position);
  EXPECT_EQ(position->coordinate.x, 4.0);
  EXPECT_EQ(position->coordinate.stateX, kAxisComputed);
  EXPECT_TRUE(kept->photoSet.Has(right->Id()));
  // One line to the neighbour, now drawn in both photos; the line between the
  // merged points is gone.
  ASSERT_EQ(g_lines->Count(), 1);
  vEdge* line = g_lines->First();
  EXPECT_EQ(line, kept->FindLineTo(neighbour));
  EXPECT_EQ(neighbour->linesTo.Count(), 1);
  // The surviving line has its own segment in the left photo and one in the right photo, where the
  // absorbed line was drawn.
  EXPECT_EQ(line->CountSegments(), 2);
}

// Key 5 has no counterpart in the kept point, so the position object itself changes owner and
// pointers to it stay valid. The emptied point can then be deleted without taking it along.
TEST_F(PointTest, MergeOfPositionsWithDifferentKeysMovesThem) {
  vPoint* kept = new vPoint(1);
  vPoint* other = new vPoint(2);
  kept->GetPosition(0);
  vPointPosition* moving = other->GetPosition(5);
  kept->Merge(other, 1);
  EXPECT_EQ(kept->FindPosition(5), moving);
  EXPECT_EQ(moving->point, kept);
  EXPECT_TRUE(other->positions.IsEmpty());
  delete other;
  EXPECT_EQ(kept->positions.Count(), 2);
}

// Without a guard, a self merge would move marks and positions within the lists it is walking, and
// the point could lose them.
TEST_F(PointTest, MergingAPointIntoItselfKeepsIt) {
  vPoint* p = CreatePointWithMark(NewPhoto(), 0, kMarkExact, 0.1, 0.1)->Point();
  p->Merge(p, 1);
  EXPECT_EQ(g_points->Count(), 1);
  EXPECT_EQ(p->positions.First()->marks.Count(), 1);
}

}  // namespace

}  // namespace point_test
