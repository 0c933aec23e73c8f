/*
 * Checks the state algebra and the stored coordinate record against plain numbers instead of enum
 * names, so renumbering a code or moving a field fails here. The algebra runs through tables that
 * also hold codes outside 0 to 5. The record is compared with bytes that CoordinateBytes assembles
 * without the class, separately for writing and for reading, so the same mistake made in both
 * directions can't cancel out.
 */
#include "model/axis_state_coord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace axis_state_coord_test {

namespace {

using tsy::testing::ByteBuilder;

TEST(AxisStateAlgebra, KnownAndDerivedByState) {
  struct Case {
    int32_t state;
    bool known;
    bool derived;
  };
  // States 6 and -1 lie just outside the enum on either side and must come out neither known nor
  // derived.
  const Case cases[] = {{0, false, false}, {1, false, false}, {2, true, false},
                        {3, false, true},  {4, true, true},   {5, true, true},
                        {6, false, false}, {-1, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsAxisStateKnown(c.state, 0), c.known) << c.state;
    EXPECT_EQ(IsAxisStateDerived(c.state), c.derived) << c.state;
    // An entered axis is known whatever its state.
    EXPECT_TRUE(IsAxisStateKnown(c.state, 1)) << c.state;
  }
}

TEST(AxisStateAlgebra, StateFromOneSource) {
  struct Case {
    int32_t state;
    int16_t entered;
    int32_t expected;
  };
  // The last four rows set the entered flag, which has to override even state 6, a code that gives
  // 0 by itself.
  const Case cases[] = {{0, 0, 0}, {1, 0, 3}, {2, 0, 4}, {3, 0, 3}, {4, 0, 4}, {5, 0, 5},
                        {6, 0, 0}, {0, 1, 5}, {1, 1, 5}, {2, 1, 5}, {6, 1, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(AxisStateFromKind(c.state, c.entered), c.expected)
        << "state " << c.state << " entered " << c.entered;
  }
}

TEST(AxisStateAlgebra, StateFromTwoSourcesTakesTheWeaker) {
  // Rows and columns 0..5: the expected combination, worked out from the
  // rule (any 0 gives 0, then approximate, then computed, then entered).
  const int32_t table[6][6] = {
      {0, 0, 0, 0, 0, 0},  //
      {0, 3, 3, 3, 3, 3},  //
      {0, 3, 4, 3, 4, 4},  //
      {0, 3, 3, 3, 3, 3},  //
      {0, 3, 4, 3, 4, 4},  //
      {0, 3, 4, 3, 4, 5},  //
  };
  for (int a = 0; a < 6; ++a) {
    for (int b = 0; b < 6; ++b) {
      EXPECT_EQ(CombineAxisStates(a, b), table[a][b]) << a << ", " << b;
    }
  }
  // A code above 5 beside an entered one matches none of the rules and falls through to 0.
  EXPECT_EQ(CombineAxisStates(6, 5), 0);
  EXPECT_EQ(CombineAxisStates(5, 7), 0);
}

TEST(AxisStateCoord, KnownCountsOnlyTheStates) {
  vAxisStateCoord c;
  c.stateX = kAxisComputed;
  c.stateY = kAxisDerivedEntered;
  // One weak axis is enough to make the whole coordinate unknown; raising it from 3 to 4 flips the
  // answer.
  c.stateZ = kAxisDerivedApprox;
  EXPECT_FALSE(c.IsKnown());
  c.stateZ = kAxisDerivedComputed;
  EXPECT_TRUE(c.IsKnown());
  c.ClearStates();
  EXPECT_EQ(c.stateX + c.stateY + c.stateZ, 0);
}

TEST(AxisStateCoord, FiniteAndAuxValues) {
  vAxisStateCoord c;
  c.auxX = c.auxY = c.auxZ = 2.0;
  c.ClearAuxValues();
  EXPECT_EQ(c.auxX + c.auxY + c.auxZ, 0.0);
  EXPECT_TRUE(c.IsFinite());
  c.y = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(c.IsFinite());
  c.y = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(c.IsFinite());
}

std::string CoordinateBytes(double x, double y, double z, uint16_t sx, uint16_t sy, uint16_t sz) {
  return ByteBuilder().U16(0).F64(x).F64(y).F64(z).U16(sx).U16(sy).U16(sz).Bytes();
}

TEST(AxisStateCoordRecord, WritesTheRecordByteForByte) {
  vAxisStateCoord c;
  c.SetXYZ(1.5, -2.25, 1e6);
  c.stateX = 2;
  c.stateY = 5;
  c.stateZ = 0;
  vArchive out;
  c.Serialize(out);
  EXPECT_EQ(out.BytesAsString(), CoordinateBytes(1.5, -2.25, 1e6, 2, 5, 0));
}

TEST(AxisStateCoordRecord, ReadsBackWhatItWrote) {
  // The three values differ from one another, as do the three states, so fields read in swapped
  // order would show.
  vArchive in = vArchive::FromString(CoordinateBytes(3.0, 4.0, -5.0, 4, 1, 3));
  vAxisStateCoord c;
  c.Serialize(in);
  EXPECT_EQ(c.x, 3.0);
  EXPECT_EQ(c.y, 4.0);
  EXPECT_EQ(c.z, -5.0);
  EXPECT_EQ(c.stateX, 4);
  EXPECT_EQ(c.stateY, 1);
  EXPECT_EQ(c.stateZ, 3);
  EXPECT_TRUE(in.AtEnd());
}

TEST(AxisStateCoordRecord, RefusesDamage) {
  vAxisStateCoord c;
  // The bad code 9 sits on the second axis, behind a valid 2, so the check has to reach past the
  // first state.
  vArchive unknownState = vArchive::FromString(CoordinateBytes(0, 0, 0, 2, 9, 2));
  EXPECT_THROW(c.Serialize(unknownState), vArchiveError);
  const std::string whole = CoordinateBytes(0, 0, 0, 2, 2, 2);
  // Half of the last state word remains, so the failure has to come from the archive's read and
  // not from the range check.
  vArchive truncated = vArchive::FromString(whole.substr(0, whole.size() - 1));
  EXPECT_THROW(c.Serialize(truncated), vArchiveError);
}

}  // namespace

}  // namespace axis_state_coord_test
