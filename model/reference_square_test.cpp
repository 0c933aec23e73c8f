// The reference square of the wizards: the origin at the first corner, the
// sides and the arm along the axes, and the known length on the side or the
// arm as the mode says.

#include "model/reference_square.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/edge.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"

namespace reference_square_test {

namespace {

class ReferenceSquareTest : public ::testing::Test {
 protected:
  ReferenceSquareTest() {
    project.NewProject("first", "second");
    photo = project.AddPhoto("square.jpg", nullptr, nullptr);
    // Corners 1 to 4 counter-clockwise from the bottom left, the arm point
    // to the left of corner 1.
    const double places[5][2] = {{0.3, 0.7}, {0.7, 0.7}, {0.7, 0.3}, {0.3, 0.3}, {0.1, 0.7}};
    for (const auto& p : places) corners.push_back(CreatePointWithMark(photo, 0, kMarkExact, p[0], p[1])->Point());
  }

  // The point table of Build with the chosen slots filled (1 to 5).
  std::array<vPoint*, 6> Table(std::initializer_list<int> filled) const {
    std::array<vPoint*, 6> table{};
    for (int slot : filled) table[static_cast<std::size_t>(slot)] = corners[static_cast<std::size_t>(slot - 1)];
    return table;
  }

  static bool CarriesLength(const vEdge* line, double length) {
    const vEdgePosition* record = line->FindPosition(0);
    return record && record->lengthKnown == 1 && record->enteredLength == length;
  }

  void ExpectSide(const vEdge* line, int from, int to, int32_t axis) {
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->pointA, corners[static_cast<std::size_t>(from - 1)]);
    EXPECT_EQ(line->pointB, corners[static_cast<std::size_t>(to - 1)]);
    EXPECT_EQ(line->axisKind, axis);
    EXPECT_EQ(line->planeKind, kKindNone);
    EXPECT_EQ(line->sense, 1);
    EXPECT_EQ(line->owner, project.objects.First());
    EXPECT_NE(line->FindSegmentInPhoto(photo), nullptr);
  }

  vProject project;
  vPhoto* photo = nullptr;
  std::vector<vPoint*> corners;
};

TEST_F(ReferenceSquareTest, FurtherCornersOnlyAddTheMissingSides) {
  vReferenceSquare square;
  square.Build(Table({1, 2}), 3.5, 2.0, 1);
  ExpectSide(square.firstSide, 1, 2, kKindAxisX);
  EXPECT_EQ(square.secondSide, nullptr);
  EXPECT_EQ(square.fourthSide, nullptr);
  EXPECT_EQ(project.lines.Count(), 1);
  vEdge* first = square.firstSide;

  // The first corner is the origin.
  const vPointPosition* origin = corners[0]->FindPosition(0);
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(origin->enteredX, 1);
  EXPECT_EQ(origin->enteredY, 1);
  EXPECT_EQ(origin->enteredZ, 1);
  EXPECT_EQ(origin->entered.x, 0.0);
  EXPECT_EQ(origin->entered.y, 0.0);
  EXPECT_EQ(origin->entered.z, 0.0);

  square.Build(Table({1, 2, 3, 4}), 9.0, 2.0, 1);
  EXPECT_EQ(square.firstSide, first);
  EXPECT_EQ(project.lines.Count(), 4);
  ExpectSide(square.secondSide, 2, 3, kKindAxisY);
  ExpectSide(square.thirdSide, 4, 3, kKindAxisX);
  ExpectSide(square.fourthSide, 1, 4, kKindAxisY);
  EXPECT_EQ(square.arm, nullptr);
  // The length entered with the first side stays; later lengths go nowhere.
  EXPECT_TRUE(CarriesLength(first, 3.5));
  for (const vEdge* side : {square.secondSide, square.thirdSide, square.fourthSide}) {
    EXPECT_FALSE(CarriesLength(side, 9.0));
    EXPECT_EQ(side->representation, 0);
  }
}

TEST_F(ReferenceSquareTest, TheModeSaysWhetherTheSideOrTheArmCarriesTheLength) {
  struct Case {
    int32_t mode;
    bool sideCarries;
    bool armCarries;
    int32_t sideRepresentation;
  };
  // The area wizard's plain rectangle (0), its rectangle with an arm (1) and
  // the lens calibration wizard's target (2).
  const Case cases[] = {{0, true, false, 2}, {1, false, true, 0}, {2, true, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    vReferenceSquare square;
    square.mode = c.mode;
    square.Build(Table({1, 2, 3, 4, 5}), 4.0, 7.0, 1);
    ExpectSide(square.arm, 1, 5, kKindAxisX);
    EXPECT_EQ(CarriesLength(square.firstSide, 4.0), c.sideCarries);
    EXPECT_EQ(CarriesLength(square.arm, 4.0), c.armCarries);
    EXPECT_EQ(square.firstSide->representation, c.sideRepresentation);
    EXPECT_EQ(square.arm->representation, 2);
    // The second length is taken by no line.
    for (const vEdge* line : project.lines) EXPECT_FALSE(CarriesLength(line, 7.0));
    for (vEdge* line : {square.firstSide, square.secondSide, square.thirdSide, square.fourthSide, square.arm}) {
      delete line;
    }
  }
}

TEST_F(ReferenceSquareTest, ClearingForgetsTheLinesButLeavesThemInTheModel) {
  vReferenceSquare square;
  square.Build(Table({1, 2, 3, 4}), 2.0, 2.0, 1);
  ASSERT_EQ(project.lines.Count(), 4);
  square.Clear();
  EXPECT_EQ(square.firstSide, nullptr);
  EXPECT_EQ(square.fourthSide, nullptr);
  EXPECT_EQ(project.lines.Count(), 4);
}

TEST_F(ReferenceSquareTest, ALineTheUserDeletedIsMadeAgain) {
  vReferenceSquare square;
  square.Build(Table({1, 2}), 2.0, 2.0, 1);
  delete square.firstSide;
  ASSERT_EQ(project.lines.Count(), 0);
  square.Build(Table({1, 2}), 5.0, 2.0, 1);
  ASSERT_EQ(project.lines.Count(), 1);
  EXPECT_EQ(square.firstSide, project.lines.First());
  EXPECT_TRUE(CarriesLength(square.firstSide, 5.0));
}

TEST_F(ReferenceSquareTest, WithoutAnyObjectTheLinesBelongToNone) {
  while (vObject* object = project.objects.First()) delete object;
  vReferenceSquare square;
  square.Build(Table({1, 2}), 2.0, 2.0, 1);
  ASSERT_NE(square.firstSide, nullptr);
  EXPECT_EQ(square.firstSide->owner, nullptr);
}

}  // namespace

}  // namespace reference_square_test
