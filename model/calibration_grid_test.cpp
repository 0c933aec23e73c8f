/*
 * Follows the calibration grid from its nominal layout through index splitting, reset, marking,
 * placing, gradients, vanishing lines and storage. Expected positions are worked out by hand from
 * the spacings, while the gradients are compared with differences of an energy computed from the
 * placed points, so the placing formulas serve as the reference for their own derivatives. The
 * storage test starts from a hand-built record, loads it and demands the same bytes back, which
 * ties the field order of both directions to one layout.
 */
#include "model/calibration_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace calibration_grid_test {

namespace {

using tsy::testing::ByteBuilder;

class CalibrationGridTest : public ::testing::Test {
 protected:
  // A member of the fixture, so it is built before a test body creates its grids, points and
  // photos.
  vProject project;
};

TEST_F(CalibrationGridTest, NewCalibrationGridIsThePrintedSheet) {
  vCalibrationGrid* grid = new vCalibrationGrid();
  EXPECT_EQ(grid->name, "calibration_grid");
  EXPECT_EQ(grid->typeCode, 10);
  EXPECT_TRUE(g_grids->Contains(grid));
  EXPECT_EQ(grid->columnCount, 11);
  EXPECT_EQ(grid->rowCount, 7);
  for (double spacing : {grid->rowSpacing, grid->columnSpacing, grid->enteredRowSpacing,
                         grid->enteredColumnSpacing}) {
    EXPECT_EQ(spacing, 71.2);
  }
  EXPECT_EQ(grid->rowSpacingKnown, 1);
  EXPECT_EQ(grid->columnSpacingKnown, 1);
  EXPECT_EQ(grid->thirdFlag, 1);
  EXPECT_EQ(grid->targetFlag[0], 1);
  EXPECT_EQ(grid->targetFlag[3], 0);
  // Target 3 sits six columns and four rows from target 0.
  EXPECT_DOUBLE_EQ(grid->targetOriginX[3], 427.2);
  EXPECT_DOUBLE_EQ(grid->targetOriginY[3], 284.8);
  EXPECT_DOUBLE_EQ(grid->targetOriginX[1], 427.2);
  EXPECT_EQ(grid->targetOriginY[1], 0.0);
  EXPECT_EQ(grid->targetOriginX[2], 0.0);
  EXPECT_DOUBLE_EQ(grid->targetOriginY[2], 284.8);
}

TEST_F(CalibrationGridTest, LatticeIndicesGiveTheTargetAndThePlaceInIt) {
  struct Case {
    int32_t i, j;
    int16_t target;
    double column, row;
  };
  vCalibrationGrid* grid = new vCalibrationGrid();
  // The cells probe the target borders: (5, 3) is the last point of target 0, (6, 0) the first of
  // target 1 and (0, 4) the first of target 2, while (11, 7) is the far corner of the sheet, in
  // target 1 + 2 * 1 = 3.
  const Case cases[] = {{0, 0, 0, 0, 0}, {5, 3, 0, 5, 3},  {6, 0, 1, 0, 0},
                        {7, 5, 3, 1, 1}, {0, 4, 2, 0, 0}, {11, 7, 3, 5, 3}};
  for (const Case& c : cases) {
    vGridTarget point(grid, nullptr, c.i, c.j);
    EXPECT_EQ(point.target, c.target) << c.i << "," << c.j;
    EXPECT_EQ(point.targetColumn, c.column) << c.i << "," << c.j;
    EXPECT_EQ(point.targetRow, c.row) << c.i << "," << c.j;
    EXPECT_EQ(point.typeCode, 27);
  }
}

TEST_F(CalibrationGridTest, ResettingPutsTargetsOneToThreeBackAtTheirNominalPlaces) {
  vCalibrationGrid* grid = new vCalibrationGrid();
  grid->enteredColumnSpacing = 50.0;
  grid->enteredRowSpacing = 60.0;
  // Clearing the flag doesn't stop the commit: the row spacing below still becomes 60, but its
  // state is 0, where the flagged column spacing gets 2.
  grid->rowSpacingKnown = 0;
  for (int k = 0; k < 4; ++k) {
    grid->targetAngle[k] = 0.1 * (k + 1);
    grid->targetFlag[k] = 1;
    // Target 0 is displaced as well, to show that the reset restores its origin although it keeps
    // its angle and flag.
    grid->targetOriginX[k] = grid->targetOriginY[k] = -7.0;
  }
  grid->ClearCoordinateStates();
  EXPECT_EQ(grid->columnSpacing, 50.0);
  EXPECT_EQ(grid->rowSpacing, 60.0);
  EXPECT_EQ(grid->columnSpacingState, 2);
  EXPECT_EQ(grid->rowSpacingState, 0);
  EXPECT_EQ(grid->targetAngle[0], 0.1);
  EXPECT_EQ(grid->targetFlag[0], 1);
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(grid->targetAngle[k], 0.0);
    EXPECT_EQ(grid->targetFlag[k], 0);
  }
  // The committed spacings give 6 * 50 = 300 across and 4 * 60 = 240 down. Origins placed before
  // the commit would still show 427.2 and 284.8.
  const double nominal[4][2] = {{0.0, 0.0}, {300.0, 0.0}, {0.0, 240.0}, {300.0, 240.0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(grid->targetOriginX[k], nominal[k][0]);
    EXPECT_EQ(grid->targetOriginY[k], nominal[k][1]);
  }
}

TEST_F(CalibrationGridTest, MarkingMakesTargetsAndTheirPlacesFollowTheTargets) {
  vCalibrationGrid* grid = new vCalibrationGrid();
  vPhoto* photo = new vPhoto("sheet.jpg", nullptr, nullptr, 0);
  vLatticeMarkRequest request;
  request.photo = photo;
  request.x = 0.5;
  request.y = 0.5;
  vPoint* point = grid->MarkLatticePoint(7, 2, request)->Point();
  // The cast succeeds only if marking created its point through the overridden NewLatticePoint.
  // Cell (7, 2) belongs to target 7 / 6 + 2 * (2 / 4) = 1.
  auto* target = dynamic_cast<vGridTarget*>(grid->FindGridPoint(7, 2));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->point, point);
  EXPECT_EQ(target->target, 1);

  // Target 1 turned a quarter to the left about its origin (500, 0): its
  // column 1, row 2 point is u = 71.2 along and w = 142.4 across, so it lands
  // at (500 - w, u).
  grid->targetAngle[1] = M_PI / 2.0;
  grid->targetOriginX[1] = 500.0;
  grid->targetOriginY[1] = 0.0;
  grid->PlaceTargets();
  const vPointPosition* position = point->FindPosition(0);
  ASSERT_NE(position, nullptr);
  EXPECT_NEAR(position->coordinate.x, 357.6, 1e-9);
  EXPECT_NEAR(position->coordinate.y, 71.2, 1e-9);
  EXPECT_EQ(position->coordinate.z, 0.0);
  EXPECT_EQ(position->coordinate.stateX, kAxisDerivedComputed);
  EXPECT_EQ(position->coordinate.stateZ, kAxisDerivedComputed);
  EXPECT_EQ(position->chosen, 1);
}

// Moves the two spacings and the angle and origin of each target a little, one parameter at a
// time, and compares the change in energy with the accumulated gradient. The angles and origins
// are irregular on purpose, so that no sine or cosine term vanishes and hides a wrong sign.
TEST_F(CalibrationGridTest, TargetGradientsAgreeWithFiniteDifferences) {
  vCalibrationGrid* grid = new vCalibrationGrid();
  grid->columnSpacing = 70.0;
  grid->rowSpacing = 72.5;
  const double angles[4] = {0.02, -0.3, 0.7, 1.9};
  const double origins[4][2] = {{3.0, -2.0}, {430.0, 8.0}, {-5.0, 290.0}, {425.0, 281.0}};
  for (int k = 0; k < 4; ++k) {
    grid->targetAngle[k] = angles[k];
    grid->targetOriginX[k] = origins[k][0];
    grid->targetOriginY[k] = origins[k][1];
  }
  // Points spread over the four targets, each pulled towards its own place.
  struct Pull {
    int32_t i, j;
    double x, y;
  };
  const Pull pulls[] = {{0, 0, 1.0, 1.0},      {4, 3, 290.0, 200.0}, {7, 1, 480.0, 90.0},
                        {11, 2, 800.0, 140.0}, {2, 5, 130.0, 370.0}, {9, 7, 640.0, 500.0},
                        {5, 0, 350.0, -10.0}};
  std::vector<vPoint*> points;
  for (const Pull& p : pulls) {
    vPoint* point = new vPoint(g_pointIdCounter + 1);
    // The pointer needn't be kept: the constructor enters the target in the grid's coordinate
    // list, where PlaceTargets finds it.
    new vGridTarget(grid, point, p.i, p.j);
    points.push_back(point);
  }
  // E = sum of half the squared distances from the placed points to their pulls.
  auto energy = [&]() {
    for (vPoint* point : points) {
      vPointPosition* position = point->GetPosition(0);
      // The states go back to 0 so that each evaluation starts from unset coordinates and not from
      // those the previous one left.
      position->coordinate.stateX = position->coordinate.stateY = position->coordinate.stateZ = 0;
    }
    grid->PlaceTargets();
    double e = 0.0;
    for (std::size_t n = 0; n < points.size(); ++n) {
      const vPositionCoord& c = points[n]->GetPosition(0)->coordinate;
      e += 0.5 * ((c.x - pulls[n].x) * (c.x - pulls[n].x) + (c.y - pulls[n].y) * (c.y - pulls[n].y));
    }
    return e;
  };

  // Called for its side effect: the points must be placed with the current parameters before the
  // differences below are taken.
  energy();
  grid->ClearGradients();
  for (std::size_t n = 0; n < points.size(); ++n) {
    vPositionCoord& c = points[n]->GetPosition(0)->coordinate;
    // The derivative of half a squared distance is the plain difference, which is what the
    // accumulators expect as input: a point placed 2 beyond its pull in x gets auxX = 2.
    c.auxX = c.x - pulls[n].x;
    c.auxY = c.y - pulls[n].y;
  }
  grid->AccumulateTargetGradients();

  struct Parameter {
    std::string name;
    double* value;
    double gradient;
  };
  // The gradients are copied while the values are reached by pointer, so the loop can move a
  // parameter and still compare with the gradient of the unmoved grid.
  std::vector<Parameter> parameters = {
      {"column spacing", &grid->columnSpacing, grid->columnSpacingGradient},
      {"row spacing", &grid->rowSpacing, grid->rowSpacingGradient}};
  for (int k = 0; k < 4; ++k) {
    const std::string t = " of target " + std::to_string(k);
    parameters.push_back({"angle" + t, &grid->targetAngle[k], grid->angleGradient[k]});
    parameters.push_back({"origin x" + t, &grid->targetOriginX[k], grid->originXGradient[k]});
    parameters.push_back({"origin y" + t, &grid->targetOriginY[k], grid->originYGradient[k]});
  }
  for (const Parameter& p : parameters) {
    const double h = 1e-5;
    const double saved = *p.value;
    *p.value = saved + h;
    const double up = energy();
    *p.value = saved - h;
    const double down = energy();
    *p.value = saved;
    // The energy is quadratic in a spacing or an origin, so there the central difference is exact
    // apart from rounding. Only for the angles does it add an error, of order h squared.
    const double numeric = (up - down) / (2.0 * h);
    // The tolerance is absolute near zero and relative for large gradients: at 1000 it allows
    // about 0.01.
    EXPECT_NEAR(p.gradient, numeric, 1e-5 * (1.0 + std::fabs(numeric))) << p.name;
  }
  // Every target had a point, so every target has a gradient of its own.
  for (int k = 0; k < 4; ++k) EXPECT_NE(grid->angleGradient[k], 0.0) << k;
}

TEST_F(CalibrationGridTest, TargetsOutsideTheSheetAreLeftAlone) {
  vCalibrationGrid* grid = new vCalibrationGrid();
  vPoint* far = new vPoint(1);
  vGridTarget* outside = new vGridTarget(grid, far, 13, 9);  // target 2 + 4 = 6
  // The arrays hold entries 0 to 3 only, so a point numbered 6 has to be skipped before its number
  // is used as an index.
  EXPECT_EQ(outside->target, 6);
  vPositionCoord& c = far->GetPosition(0)->coordinate;
  // Without non-zero values here the gradient check below would hold even if the point were
  // counted.
  c.auxX = c.auxY = 1.0;
  grid->PlaceTargets();
  grid->AccumulateTargetGradients();
  EXPECT_EQ(c.stateX, 0);
  EXPECT_EQ(grid->columnSpacingGradient, 0.0);
}

// The calibration grid record (without its tag) with one target (7, 5) of
// point 8 and one ordinary grid point (1, 1) of point 9.
std::string CalibrationRecord() {
  ByteBuilder b;
  b.U16(0).U16(4).U32(7).I32(11).F64(71.2).F64(71.2).U16(2).U16(2).F64(71.2).F64(71.2);
  b.I16(1).I16(1).I16(1);
  const double targets[4][3] = {{0.0, 0.0, 0.01}, {427.0, 1.0, 0.0}, {0.5, 285.0, 0.0},
                                {427.5, 284.0, -0.02}};
  // Origin x, origin y and angle alternate target by target, as in the Serialize loop; targetFlag
  // has no place in the record.
  for (const auto& t : targets) b.F64(t[0]).F64(t[1]).F64(t[2]);
  b.U16(6).Text("calibration_grid").Text("").I16(0).I16(0).U16(0).I32(0).I16(0).I16(0).I16(0);
  b.I16(1).I16(1).Text("").U32(0).I32(2);
  const int32_t entries[2][4] = {{27, 8, 7, 5}, {26, 9, 1, 1}};
  for (const auto& e : entries) {
    // The row index is stored before the column: the entry {27, 8, 7, 5} writes 5 and then 7.
    b.U16(static_cast<uint16_t>(e[0])).U16(0).I32(e[3]).I32(e[2]);
    b.U16(0).I32(e[1]).F64(0.0).F64(0.0).F64(0.0).U16(0).U16(0).U16(0);
    b.F64(0.0).F64(0.0).F64(0.0).I16(0).I16(0).I16(0);
  }
  return b.Bytes();
}

// Target 0 is the one whose place is fixed; the first column and row of its
// neighbours lie wherever the user taped them down.
TEST_F(CalibrationGridTest, VanishingLinesComeFromTargetZeroOnly) {
  vCalibrationGrid* grid = new vCalibrationGrid();
  vPhoto* photo = new vPhoto("photo.jpg", nullptr, nullptr, 0);
  const auto mark = [&](int32_t i, int32_t j, double x, double y) {
    vLatticeMarkRequest request;
    request.photo = photo;
    request.x = x;
    request.y = y;
    // A failed ASSERT_NE returns from the function around it, here the lambda, so it ends only
    // this one mark and not the test.
    ASSERT_NE(grid->MarkLatticePoint(i, j, request), nullptr);
  };
  // Both runs of marks go one step past target 0, to column 6 and row 4, so a line that ignored
  // the limits would end at 0.7 instead of 0.6 in x or 0.55 in y.
  for (int32_t i = 0; i <= 6; ++i) mark(i, 0, 0.1 + 0.1 * i, 0.1);    // row 0 into target 1
  for (int32_t j = 1; j <= 4; ++j) mark(0, j, 0.1, 0.1 + 0.15 * j);  // column 0 into target 2

  vVanishingLineList lines;
  grid->AddVanishingLines(photo, 1, lines);  // X: along the rows
  ASSERT_EQ(lines.Count(), 4);  // row 0 and the single marks of rows 1 to 3
  EXPECT_DOUBLE_EQ(lines.First()->EndPoint().x, 0.6);  // column 5, not target 1's column 6
  // The same list is used for both directions, so it is emptied to let the second count start from
  // zero.
  lines.DeleteAll();
  grid->AddVanishingLines(photo, 2, lines);  // Y: along the columns
  ASSERT_EQ(lines.Count(), 6);  // column 0 and the single marks of columns 1 to 5
  EXPECT_DOUBLE_EQ(lines.First()->EndPoint().y, 0.55);  // row 3, not target 2's row 4
  lines.DeleteAll();
}

TEST_F(CalibrationGridTest, RecordReadsAndWritesBackByteForByte) {
  // The record names its points by number, so 8 and 9 are created first for loading to link to.
  vPoint* eight = new vPoint(8);
  new vPoint(9);
  vArchive in = vArchive::FromString(CalibrationRecord());
  // The tag 10 is passed here because loading doesn't read it. Storing does write it, which is why
  // the final comparison puts it in front of the record.
  vObject* object = NewObjectForTag(10);
  auto* grid = static_cast<vCalibrationGrid*>(object);
  grid->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(grid->targetAngle[0], 0.01);
  EXPECT_EQ(grid->targetOriginX[3], 427.5);
  EXPECT_EQ(grid->targetAngle[3], -0.02);
  auto* target = dynamic_cast<vGridTarget*>(grid->FindGridPoint(7, 5));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->point, eight);
  // Loading placed the target: target 3, column 1, row 1.
  EXPECT_EQ(target->target, 3);
  EXPECT_EQ(target->targetColumn, 1.0);
  EXPECT_EQ(target->targetRow, 1.0);
  // Code 26 isn't the target code, so it takes the base class's path and must stay an ordinary
  // grid point beside the target.
  EXPECT_EQ(grid->FindGridPoint(1, 1)->typeCode, 26);

  vArchive out;
  grid->Serialize(out);
  EXPECT_EQ(out.BytesAsString(), ByteBuilder().U16(10).Bytes() + CalibrationRecord());
}

}  // namespace

}  // namespace calibration_grid_test
