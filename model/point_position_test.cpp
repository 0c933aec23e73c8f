/*
 * Checks how a position guards its axes, what it offers the adjustment and how its record is
 * stored, mostly by writing the public fields directly and then calling one method. Axis state and
 * entered flag together decide whether a value is taken, copied or left free to move, so the table
 * tests set both before each call. The record tests compare against bytes built by hand in
 * PositionBytes; FillPosition holds the same values, so the two must change together.
 */
#include "model/point_position.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project.h"
#include "model/station.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace point_position_test {

namespace {

using tsy::testing::ByteBuilder;

class PointPositionTest : public ::testing::Test {
 protected:
  // Members are built in declared order, so the project must stay first: it has to exist before
  // the point and its position are made.
  vProject project;
  vPoint* point = new vPoint(1);
  vPointPosition* position = point->GetPosition(0);
};

// Equal states overwrite, so a later calculation can refresh its own result: 2 over 2 is taken,
// while 4 over 5 is refused. The entered flag outranks the state, which is why stored 2 with new
// state 5 is still refused on an entered axis.
TEST_F(PointPositionTest, SetAxisFollowsStateAndEnteredFlag) {
  struct Case {
    int32_t storedState;
    int16_t entered;
    int32_t newState;
    bool takes;
  };
  const Case cases[] = {
      {0, 0, 0, true},  {0, 0, 2, true},  {2, 0, 2, true},  {2, 0, 4, true},
      {4, 0, 2, false}, {5, 0, 4, false}, {3, 0, 1, false}, {2, 1, 5, false},
      {0, 1, 2, false},
  };
  for (const Case& c : cases) {
    position->coordinate.x = 7.0;
    position->coordinate.stateX = c.storedState;
    position->enteredX = c.entered;
    position->SetX(1.0, c.newState);
    EXPECT_EQ(position->coordinate.x, c.takes ? 1.0 : 7.0)
        << "stored " << c.storedState << " entered " << c.entered << " new " << c.newState;
    // A refused call must leave the state alone as well, or the old value would carry a rank it
    // did not earn.
    EXPECT_EQ(position->coordinate.stateX, c.takes ? c.newState : c.storedState);
  }
}

// One call can succeed on one axis and be refused on the others. X is free and takes 1.0, Y holds
// a higher state than the new one, and Z is refused by its entered flag although no state was set
// for it.
TEST_F(PointPositionTest, SetCoordDecidesPerAxis) {
  position->coordinate.stateY = kAxisDerivedEntered;
  position->coordinate.y = -1.0;
  position->enteredZ = 1;
  position->coordinate.z = 9.0;
  position->SetCoord(1.0, 2.0, 3.0, kAxisComputed);
  EXPECT_EQ(position->coordinate.x, 1.0);
  EXPECT_EQ(position->coordinate.stateX, kAxisComputed);
  EXPECT_EQ(position->coordinate.y, -1.0);
  EXPECT_EQ(position->coordinate.stateY, kAxisDerivedEntered);
  EXPECT_EQ(position->coordinate.z, 9.0);
}

// A copied axis gets a derived state, not the state of its source: an entered 10 arrives as 10
// with state 5, a computed 20 as 20 with state 4. The two source values differ so that the test
// shows which one was read.
TEST_F(PointPositionTest, CopyTakesEnteredValueOrCurrentValue) {
  vPointPosition* other = (new vPoint(2))->GetPosition(0);
  struct Case {
    int16_t fromEntered;
    int32_t fromState;
    int32_t toState;
    int16_t toEntered;
    double expectValue;
    int32_t expectState;
  };
  // From: entered 10 with current value 20.
  const Case cases[] = {
      {1, 0, 0, 0, 10.0, 5},  // entered: the entered value, state 5
      {0, 2, 0, 0, 20.0, 4},  // computed: the current value, state 4
      {0, 4, 1, 0, 20.0, 4},  // an approximate target is not known yet
      {0, 1, 0, 0, -1.0, 0},  // approximate source: nothing to copy
      {0, 2, 2, 0, -1.0, 2},  // a known target keeps its value
      {1, 0, 0, 1, -1.0, 0},  // an entered target keeps its value
  };
  for (const Case& c : cases) {
    position->entered.y = 10.0;
    position->coordinate.y = 20.0;
    position->enteredY = c.fromEntered;
    position->coordinate.stateY = c.fromState;
    // The value -1 marks the target as untouched; it must be written again for each case because
    // an earlier copy may have replaced it.
    other->coordinate.y = -1.0;
    other->coordinate.stateY = c.toState;
    other->enteredY = c.toEntered;
    vPointPosition::CopyY(*position, *other);
    EXPECT_EQ(other->coordinate.y, c.expectValue) << c.fromEntered << c.fromState << c.toState;
    EXPECT_EQ(other->coordinate.stateY, c.expectState) << c.fromEntered << c.fromState << c.toState;
  }
}

TEST_F(PointPositionTest, KnownCountsAndReset) {
  position->entered = v3DPoint(1, 2, 3);
  position->enteredX = 1;
  position->coordinate.SetXYZ(5, 6, 7);
  position->coordinate.stateY = kAxisDerivedComputed;
  position->coordinate.stateZ = kAxisApproximate;
  position->chosen = 1;
  EXPECT_FALSE(position->IsKnown());
  // Entered flags and states are not added up here: X is entered and Y has a derived state, yet
  // the count is 1. The full coordinate test accepts either, so it fails only because Z is
  // approximate.
  EXPECT_EQ(position->CountKnownAxes(), 1);
  EXPECT_EQ(position->CountSetAxes(), 2);
  EXPECT_FALSE(position->IsCoordinateKnown());
  // The coordinate's own known test goes through the position's rule.
  position->coordinate.stateZ = kAxisComputed;
  EXPECT_TRUE(position->coordinate.IsKnown());

  position->coordinate.ClearStates();  // the position's reset
  EXPECT_EQ(position->coordinate.x, 1.0);
  // Y returns to 2.0 although its entered flag is 0, so the reset restores all three entered
  // values and uses the flag only for the state: computed for X, not set for Y.
  EXPECT_EQ(position->coordinate.y, 2.0);
  EXPECT_EQ(position->coordinate.stateX, kAxisComputed);
  EXPECT_EQ(position->coordinate.stateY, kAxisNotSet);
  EXPECT_EQ(position->chosen, 0);
}

// Writes a whole-point block as -1 and an axis block as its index, so one vector shows both the
// kind and the order of the calls.
class RecordingBlockSink : public vPositionBlockSink {
 public:
  void AddPointBlock(vPointPosition&) override { blocks.push_back(-1); }
  void AddAxisBlock(vPointPosition&, int axis) override { blocks.push_back(axis); }
  std::vector<int> blocks;
};

// A chosen position with no held axis asks for one block for the whole point. An entered axis or a
// derived state holds its axis, and the rest are then asked for singly: Z entered gives 0 and 1. A
// merely computed X is not held, so the last case is a whole-point block again.
TEST_F(PointPositionTest, AxisTermsForTheFreeAxes) {
  struct Case {
    int16_t chosen;
    int16_t enteredZ;
    int32_t stateX;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, 0, 0, {}},
      {1, 0, 0, {-1}},
      {1, 1, 0, {0, 1}},
      {1, 0, kAxisDerivedComputed, {1, 2}},
      {1, 1, kAxisDerivedApprox, {1}},
      {1, 0, kAxisComputed, {-1}},
  };
  for (const Case& c : cases) {
    position->chosen = c.chosen;
    position->enteredZ = c.enteredZ;
    position->coordinate.stateX = c.stateX;
    RecordingBlockSink sink;
    position->CreateAxisTerms(sink);
    EXPECT_EQ(sink.blocks, c.expected) << c.chosen << c.enteredZ << c.stateX;
  }
}

// Without being chosen, a position needs both entered axes and marks: one entered axis with one
// mark fails, the same axis with two marks passes, and two marks with nothing entered fail. Being
// chosen is enough once the entered flag is gone.
TEST_F(PointPositionTest, InAdjustmentByEnteredAxesMarksAndChoice) {
  vPhoto* a = new vPhoto("a.jpg", nullptr, nullptr, 0);
  vPhoto* b = new vPhoto("b.jpg", nullptr, nullptr, 0);
  new vPointMark(a, position, kMarkExact, 0.5, 0.5);
  EXPECT_FALSE(position->IsInAdjustment());
  position->enteredX = 1;
  EXPECT_FALSE(position->IsInAdjustment());
  new vPointMark(b, position, kMarkExact, 0.5, 0.5);
  EXPECT_TRUE(position->IsInAdjustment());
  position->enteredX = 0;
  EXPECT_FALSE(position->IsInAdjustment());
  position->chosen = 1;
  EXPECT_TRUE(position->IsInAdjustment());
  position->chosen = 0;
  position->enteredX = position->enteredY = 1;
  EXPECT_TRUE(position->IsInAdjustment());
}

// Three photos share two stations, so counting marks or photos would give 3 where 2 is expected.
TEST_F(PointPositionTest, CountStationsCountsDistinctStations) {
  vStation* stationA = project.NewStationPoint();
  vStation* stationB = project.NewStationPoint();
  vStation* stations[] = {stationA, stationB, stationA};
  for (vStation* station : stations) {
    vPhoto* photo = new vPhoto("p.jpg", nullptr, nullptr, 0);
    photo->SetStation(station);
    new vPointMark(photo, position, kMarkExact, 0.5, 0.5);
  }
  EXPECT_EQ(position->CountStations(), 2);
}

std::string PositionBytes(uint16_t version, int32_t key, double curveParameter,
                          int16_t placed = 1) {
  ByteBuilder b;
  // The coordinate record comes first with its own version word, 0, which is separate from the
  // position version that follows.
  b.U16(0).F64(1.0).F64(2.0).F64(3.0).U16(2).U16(0).U16(5);
  b.U16(version).I32(key).F64(-1.0).F64(0.5).F64(8.0).I16(1).I16(0).I16(1);
  // Version 0 ends after the entered flags, at 68 bytes; the parameter makes version 1 76 bytes
  // and the placed word makes version 2 78.
  if (version != 0) b.F64(curveParameter);
  if (version > 1) b.I16(placed);
  return b.Bytes();
}

void FillPosition(vPointPosition& p) {
  p.coordinate.SetXYZ(1.0, 2.0, 3.0);
  p.coordinate.stateX = 2;
  p.coordinate.stateZ = 5;
  p.key = 7;
  p.entered = v3DPoint(-1.0, 0.5, 8.0);
  p.enteredX = p.enteredZ = 1;
  p.curveParameter = 0.25;
  p.placed = 1;
}

TEST_F(PointPositionTest, RecordIsWrittenByteForByteInTheVersionItsWordsNeed) {
  // A position not placed on a curve is the format's version 1 record; only
  // a placed one needs version 2 and its word.
  for (int16_t placed : {0, 1}) {
    FillPosition(*position);
    // Must follow FillPosition, which sets placed to 1 each time round.
    position->placed = placed;
    vArchive out;
    position->Serialize(out);
    EXPECT_EQ(out.BytesAsString(), PositionBytes(placed != 0 ? 2 : 1, 7, 0.25, placed)) << placed;
    // The coordinate's record slot writes the position's record.
    vArchive viaCoordinate;
    position->coordinate.Serialize(viaCoordinate);
    EXPECT_EQ(viaCoordinate.BytesAsString(), out.BytesAsString());

    vArchive in = vArchive::FromString(out.BytesAsString());
    vPointPosition* read = new vPointPosition(point, 0);
    // A value that no record here contains, so the check below proves that reading a version 1
    // record clears placed instead of leaving it.
    read->placed = 7;
    read->Serialize(in);
    EXPECT_TRUE(in.AtEnd()) << placed;
    EXPECT_EQ(read->placed, placed);
    EXPECT_EQ(read->curveParameter, 0.25);
  }
}

TEST_F(PointPositionTest, RecordVersionsRead) {
  for (uint16_t version : {0, 1, 2}) {
    vArchive in = vArchive::FromString(PositionBytes(version, 3, 0.75));
    vPointPosition* loaded = new vPointPosition(point, 0);
    // Both fields start with wrong values, so a version that lacks them passes only if the reader
    // resets them itself.
    loaded->curveParameter = 99.0;
    loaded->placed = 7;
    loaded->Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded->key, 3);
    EXPECT_EQ(loaded->coordinate.y, 2.0);
    EXPECT_EQ(loaded->coordinate.stateZ, 5);
    EXPECT_EQ(loaded->entered.z, 8.0);
    EXPECT_EQ(loaded->enteredX, 1);
    EXPECT_EQ(loaded->enteredY, 0);
    // Older records have no curve parameter or placed word: the point waits
    // to be placed on its curve again.
    EXPECT_EQ(loaded->curveParameter, version == 0 ? 0.0 : 0.75);
    EXPECT_EQ(loaded->placed, version > 1 ? 1 : 0);
  }
}

TEST_F(PointPositionTest, TruncatedRecordIsRefused) {
  const std::string bytes = PositionBytes(2, 3, 0.75);
  // Cuts 78 bytes to 75, which removes the placed word and the last byte of the curve parameter,
  // so the read runs out in the middle of a number.
  vArchive in = vArchive::FromString(bytes.substr(0, bytes.size() - 3));
  EXPECT_THROW(position->Serialize(in), vArchiveError);
}

}  // namespace

}  // namespace point_position_test
