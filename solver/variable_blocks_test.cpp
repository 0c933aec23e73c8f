// The variable blocks: their numbering, what they write into the model and
// back, and the orientation block's gradient away from its start vector.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/calibration_grid.h"
#include "model/grid.h"
#include "solver/adjustment_test_rig.h"
#include "solver/camera_variables.h"
#include "solver/grid_variables.h"
#include "solver/point_residual.h"
#include "solver/point_variables.h"
#include "solver/solver_state.h"

namespace {

using tsy::testing::AdjustmentRig;

class VariableBlockTest : public ::testing::Test {
 protected:
  AdjustmentRig rig;
  std::vector<double> x = std::vector<double>(40, 0.0);
  std::vector<double> g = std::vector<double>(40, -1.0);
};

TEST_F(VariableBlockTest, BlocksNumberTheirParametersFromTheCounter) {
  vPointPosition* position = rig.AddPoint(v3DPoint(1, 2, 3));
  int32_t counter = 7;
  vPointVariable whole(counter, position);
  EXPECT_EQ(whole.FirstIndex(), 7);
  EXPECT_EQ(counter, 10);
  vPointAxisYVariable y(counter, position);
  EXPECT_EQ(y.FirstIndex(), 10);
  EXPECT_EQ(counter, 11);
  vLens lens;
  vLensVariable focalOnly(counter, &lens, 0);
  vLensVariable withDistortion(counter, &lens, 1);
  EXPECT_EQ(withDistortion.FirstIndex(), 12);
  EXPECT_EQ(counter, 15);
}

TEST_F(VariableBlockTest, PointBlocksMapCoordinatesAndAccumulators) {
  vPointPosition* position = rig.AddPoint(v3DPoint(1, 2, 3));
  position->coordinate.auxX = 5.0;
  int32_t counter = 2;
  vPointVariable whole(counter, position);
  EXPECT_EQ(position->coordinate.auxX, 0.0);  // cleared when made
  whole.WriteStart(x.data());
  EXPECT_EQ(x[2], 1.0);
  EXPECT_EQ(x[4], 3.0);
  x[3] = -4.0;
  whole.SetFromVector(x.data());
  EXPECT_EQ(position->coordinate.y, -4.0);
  position->coordinate.auxZ = 0.5;
  whole.GradientToVector(g.data());
  EXPECT_EQ(g[4], 0.5);
  EXPECT_EQ(g[1], -1.0);  // not the block's
  whole.Restore();
  EXPECT_EQ(position->coordinate.y, 2.0);

  vPointAxisZVariable z(counter, position);
  x[5] = 9.0;
  z.SetFromVector(x.data());
  EXPECT_EQ(position->coordinate.z, 9.0);
  EXPECT_EQ(position->coordinate.x, 1.0);
  position->coordinate.auxZ = 0.25;
  position->coordinate.auxX = 0.75;
  z.GradientToVector(g.data());
  EXPECT_EQ(g[5], 0.25);
  z.Restore();
  EXPECT_EQ(position->coordinate.z, 3.0);
}

TEST_F(VariableBlockTest, PhotoInteriorAndLensBlocks) {
  vLens lens;
  lens.focalLength = 24.0;
  lens.k1 = 0.01;
  lens.k2 = 0.001;
  vPhoto* photo = rig.AddPhoto(v3DPoint(0, 0, 0), 1, 0, 0, 0, &lens);
  int32_t counter = 0;
  vPhotoLensVariable interior(counter, photo);
  vLensVariable focal(counter, &lens, 0);
  EXPECT_EQ(counter, 5);
  interior.WriteStart(x.data());
  focal.WriteStart(x.data());
  const std::vector<double> start = {0.5, 0.5, 36.0, 24.0, 24.0};
  EXPECT_EQ(std::vector<double>(x.begin(), x.begin() + 5), start);

  const double moved[5] = {0.49, 0.52, 35.0, 23.5, 30.0};
  std::copy(moved, moved + 5, x.begin());
  interior.SetFromVector(x.data());
  focal.SetFromVector(x.data());
  EXPECT_EQ(photo->principal.y, 0.52);
  EXPECT_EQ(photo->m11, 23.5);
  EXPECT_EQ(lens.focalLength, 30.0);
  EXPECT_EQ(lens.k1, 0.01);  // no distortion flag: k1 and k2 stay
  EXPECT_EQ(lens.k2, 0.001);

  // Accumulators M00, M01, M10, M11, px, py in the photo's order.
  const double interiorGradient[6] = {1, 2, 3, 4, 5, 6};
  std::copy(interiorGradient, interiorGradient + 6, photo->interiorGradient);
  lens.focalGradient = 7.0;
  lens.k1Gradient = 8.0;
  interior.GradientToVector(g.data());
  focal.GradientToVector(g.data());
  EXPECT_EQ(std::vector<double>(g.begin(), g.begin() + 6), (std::vector<double>{5, 6, 1, 4, 7, -1}));

  interior.Restore();
  focal.Restore();
  EXPECT_EQ(photo->m00, 36.0);
  EXPECT_EQ(lens.focalLength, 24.0);
}

TEST_F(VariableBlockTest, GridSpacingBlocks) {
  auto* grid = new vGrid();
  grid->columnSpacing = 12.0;
  grid->rowSpacing = 7.0;
  grid->rowSpacingGradient = 3.0;
  int32_t counter = 0;
  vGridSpacing1Variable first(counter, grid);
  EXPECT_EQ(grid->rowSpacingGradient, 0.0);
  vGridSpacing2Variable second(counter, grid);
  first.WriteStart(x.data());
  second.WriteStart(x.data());
  EXPECT_EQ(x[0], 12.0);
  EXPECT_EQ(x[1], 7.0);
  x[1] = 8.0;
  second.SetFromVector(x.data());
  EXPECT_EQ(grid->rowSpacing, 8.0);
  grid->columnSpacingGradient = 0.5;
  grid->rowSpacingGradient = 1.5;
  first.GradientToVector(g.data());
  second.GradientToVector(g.data());
  EXPECT_EQ(g[0], 0.5);
  EXPECT_EQ(g[1], 1.5);
}

TEST_F(VariableBlockTest, CalibrationGridMapsTheUnknownSpacingsAndThreeTargets) {
  auto* grid = new vCalibrationGrid();
  for (int k = 0; k < 4; ++k) {
    grid->targetOriginX[k] = 10.0 * k;
    grid->targetOriginY[k] = -10.0 * k;
    grid->targetAngle[k] = 0.01 * k;
  }
  struct Case {
    int16_t firstKnown, secondKnown;
    int32_t size;
  };
  for (const Case& c : {Case{1, 1, 9}, Case{0, 1, 10}, Case{1, 0, 10}, Case{0, 0, 11}}) {
    grid->columnSpacingKnown = c.firstKnown;
    grid->rowSpacingKnown = c.secondKnown;
    grid->columnSpacing = 71.0;
    grid->rowSpacing = 72.0;
    int32_t counter = 1;
    vCalibrationGridVariable block(counter, grid);
    EXPECT_EQ(block.Size(), c.size);
    EXPECT_EQ(counter, 1 + c.size);
    block.WriteStart(x.data());
    std::vector<double> expected;
    if (!c.firstKnown) expected.push_back(71.0);
    if (!c.secondKnown) expected.push_back(72.0);
    for (double v : {10.0, 20.0, 30.0, -10.0, -20.0, -30.0, 1.0, 2.0, 3.0}) expected.push_back(v);
    std::vector<double> written(x.begin() + 1, x.begin() + 1 + c.size);
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(written[k], expected[k], 1e-12) << k;

    // Angles come back divided by 100, their gradients go out divided by 100.
    x[c.size] = 4.0;  // the last parameter: target 3's angle times 100
    block.SetFromVector(x.data());
    EXPECT_NEAR(grid->targetAngle[3], 0.04, 1e-15);
    EXPECT_EQ(grid->targetAngle[0], 0.0);  // target 0 is not a parameter
    grid->angleGradient[3] = 50.0;
    grid->columnSpacingGradient = 2.0;
    block.GradientToVector(g.data());
    EXPECT_NEAR(g[c.size], 0.5, 1e-15);
    EXPECT_EQ(g[1], c.firstKnown ? grid->originXGradient[1] : 2.0);
    block.Restore();
    EXPECT_NEAR(grid->targetAngle[3], 0.03, 1e-15);
  }
}

class OrientationBlockTest : public VariableBlockTest {
 protected:
  void SetUp() override {
    saved = g_rotationScale;
    g_rotationScale = 250.0;
    photo = rig.AddPhoto(v3DPoint(0.3, -0.2, -8.0), 0.9, 0.2, -0.1, 0.3);
    vPointPosition* position = rig.AddPoint(v3DPoint(0.5, 0.4, 1.0));
    mark = rig.Mark(photo, position, 0.45, 0.56);
  }
  void TearDown() override { g_rotationScale = saved; }

  double saved = 0.0;
  vPhoto* photo = nullptr;
  vPointMark* mark = nullptr;
};

TEST_F(OrientationBlockTest, StartIsTheUnitQuaternionTimesTheRotationScale) {
  int32_t counter = 0;
  vPhotoOrientationVariable block(counter, photo);
  block.WriteStart(x.data());
  double q[4];
  photo->GetQuaternion(q[0], q[1], q[2], q[3]);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(x[k], 250.0 * q[k], 1e-12);
  // Any common length reads as the same rotation.
  for (int k = 0; k < 4; ++k) x[k] *= 0.01;
  block.SetFromVector(x.data());
  double p[4];
  photo->GetQuaternion(p[0], p[1], p[2], p[3]);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k], q[k], 1e-14);
}

TEST_F(OrientationBlockTest, TooShortAParameterVectorIsTheIdentity) {
  int32_t counter = 0;
  vPhotoOrientationVariable block(counter, photo);
  const double tiny[4] = {0.00004, 0.00003, -0.00005, 0.00002};
  std::copy(tiny, tiny + 4, x.begin());
  block.SetFromVector(x.data());
  double q[4];
  photo->GetQuaternion(q[0], q[1], q[2], q[3]);
  EXPECT_EQ(q[0], 1.0);
  EXPECT_EQ(q[1], 0.0);
  PointResidual(*photo, *mark, 1.0, 1, 0, 0);
  block.GradientToVector(g.data());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(g[k], 0.0);
}

TEST_F(OrientationBlockTest, GradientMatchesTheParametersAwayFromTheStart) {
  int32_t counter = 0;
  vPhotoOrientationVariable block(counter, photo);
  block.WriteStart(x.data());
  // Far from the start: a different rotation at a fraction of the length.
  const double moved[4] = {0.31 * x[0] + 5.0, 0.31 * x[1] - 9.0, 0.31 * x[2] + 3.0, 0.31 * x[3]};
  const auto value = [&](const double* p) {
    block.SetFromVector(p);
    return PointResidual(*photo, *mark, 1000.0, 0, 0, 0);
  };
  std::copy(moved, moved + 4, x.begin());
  photo->ClearGradients();
  block.SetFromVector(x.data());
  PointResidual(*photo, *mark, 1000.0, 1, 0, 0);
  block.GradientToVector(g.data());
  double norm = 0.0;
  for (int k = 0; k < 4; ++k) {
    double p[4];
    std::copy(moved, moved + 4, p);
    const double h = 1e-4;
    p[k] = moved[k] + h;
    const double up = value(p);
    p[k] = moved[k] - h;
    const double down = value(p);
    const double numeric = (up - down) / (2.0 * h);
    EXPECT_NEAR(g[k], numeric, 1e-6 * std::fabs(numeric) + 1e-12) << "parameter " << k;
    norm += g[k] * g[k];
  }
  EXPECT_GT(norm, 0.0);
}

}  // namespace
