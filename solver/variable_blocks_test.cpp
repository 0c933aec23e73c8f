// The variable blocks: their numbering, what they write into the model and
// back (scaled quantities and offsets from the pass's start), what their
// scales mean, and their gradients against differences in their own
// parameters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "model/calibration_grid.h"
#include "model/grid.h"
#include "solver/adjustment_test_rig.h"
#include "solver/camera_variables.h"
#include "solver/grid_variables.h"
#include "solver/point_residual.h"
#include "solver/point_variables.h"
#include "solver/solver_state.h"

namespace variable_blocks_test {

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

TEST_F(VariableBlockTest, PointBlocksCarryOffsetsFromThePassStart) {
  vPointPosition* position = rig.AddPoint(v3DPoint(1, 2, 3));
  position->coordinate.auxX = 5.0;
  int32_t counter = 2;
  vPointVariable whole(counter, position);
  EXPECT_EQ(position->coordinate.auxX, 0.0);  // cleared when made
  whole.WriteStart(x.data());
  EXPECT_EQ(std::vector<double>(x.begin() + 2, x.begin() + 5), std::vector<double>(3, 0.0));
  x[3] = -4.0;
  whole.SetFromVector(x.data());
  EXPECT_EQ(position->coordinate.y, -2.0);
  EXPECT_EQ(position->coordinate.x, 1.0);
  position->coordinate.auxZ = 0.5;
  whole.GradientToVector(g.data());
  EXPECT_EQ(g[4], 0.5);  // offsets at scale 1: the gradient as it stands
  EXPECT_EQ(g[1], -1.0);  // not the block's
  // The next pass starts from where this one ended.
  whole.WriteStart(x.data());
  EXPECT_EQ(x[3], 0.0);
  x[3] = 0.25;
  whole.SetFromVector(x.data());
  EXPECT_EQ(position->coordinate.y, -1.75);
  whole.Restore();
  EXPECT_EQ(position->coordinate.y, 2.0);

  vPointAxisZVariable z(counter, position);
  z.WriteStart(x.data());
  EXPECT_EQ(x[5], 0.0);
  x[5] = 6.0;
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

TEST_F(VariableBlockTest, APointBlockInAFrameMovesAlongItsDirectionsByScaledOffsets) {
  vPointPosition* position = rig.AddPoint(v3DPoint(1, 2, 3));
  int32_t counter = 1;
  vPointVariable block(counter, position);
  // A frame turned about z by a quarter turn and tipped: orthonormal rows.
  const double c = std::sqrt(0.5);
  const double directions[3][3] = {{c, c, 0.0}, {-c, c, 0.0}, {0.0, 0.0, 1.0}};
  const double scales[3] = {0.25, 0.25, 0.5};
  block.UseFrame(directions, scales);
  EXPECT_TRUE(block.HasFrame());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(block.ParameterScale(k), scales[k]);
  block.WriteStart(x.data());
  for (int k = 1; k < 4; ++k) EXPECT_EQ(x[k], 0.0);
  // Offsets along the directions times their scales.
  struct Case {
    double p[3];
    double at[3];
  };
  const Case cases[] = {{{0.25, 0.0, 0.0}, {1.0 + c, 2.0 + c, 3.0}},
                        {{0.0, 0.5, 0.0}, {1.0 - 2.0 * c, 2.0 + 2.0 * c, 3.0}},
                        {{0.0, 0.0, -1.0}, {1.0, 2.0, 1.0}}};
  for (const Case& k : cases) {
    std::copy(k.p, k.p + 3, x.begin() + 1);
    block.SetFromVector(x.data());
    EXPECT_NEAR(position->coordinate.x, k.at[0], 1e-12);
    EXPECT_NEAR(position->coordinate.y, k.at[1], 1e-12);
    EXPECT_NEAR(position->coordinate.z, k.at[2], 1e-12);
  }
  // The gradient along each direction, divided by its scale.
  position->coordinate.auxX = 2.0;
  position->coordinate.auxY = 4.0;
  position->coordinate.auxZ = -1.0;
  block.GradientToVector(g.data());
  EXPECT_NEAR(g[1], 6.0 * c / 0.25, 1e-12);
  EXPECT_NEAR(g[2], 2.0 * c / 0.25, 1e-12);
  EXPECT_NEAR(g[3], -1.0 / 0.5, 1e-12);
  EXPECT_EQ(g[0], -1.0);
  // Back on the model's axes at scale 1.
  block.DropFrame();
  EXPECT_EQ(block.ParameterScale(0), 1.0);
  block.WriteStart(x.data());
  x[2] = 1.5;
  block.SetFromVector(x.data());
  EXPECT_NEAR(position->coordinate.y, 3.5, 1e-12);
  block.GradientToVector(g.data());
  EXPECT_EQ(g[2], 4.0);
}

// A photo at the origin with a 50 mm lens on a 36 x 24 mm film, and two
// located points 100 units away: one marked a quarter of the picture right
// of the principal point, one three tenths below it.
class CameraBlockTest : public VariableBlockTest {
 protected:
  void SetUp() override {
    lens.focalLength = 50.0;
    lens.k1 = 0.001;
    lens.k2 = 0.00001;
    photo = rig.AddPhoto(v3DPoint(0, 0, 0), 1, 0, 0, 0, &lens);
    marks[0] = rig.Mark(photo, rig.AddPoint(v3DPoint(0, 0, 100)), 0.75, 0.5);
    marks[1] = rig.Mark(photo, rig.AddPoint(v3DPoint(60, 0, 80)), 0.5, 0.2);
  }

  // How far the marks' rays move, RMS, where they meet their points.
  double RayMovement(const std::function<void()>& change) {
    v3DUnitVector before[2] = {photo->MarkWorldRay(*marks[0]), photo->MarkWorldRay(*marks[1])};
    change();
    double sum = 0.0;
    for (int m = 0; m < 2; ++m) {
      const v3DUnitVector after = photo->MarkWorldRay(*marks[m]);
      const double dx = after.x - before[m].x, dy = after.y - before[m].y, dz = after.z - before[m].z;
      sum += 100.0 * 100.0 * (dx * dx + dy * dy + dz * dz);
    }
    return std::sqrt(sum / 2.0);
  }

  vLens lens;
  vPhoto* photo = nullptr;
  vPointMark* marks[2] = {nullptr, nullptr};
};

TEST_F(CameraBlockTest, InteriorAndLensParametersAreTheQuantitiesTimesTheirScales) {
  int32_t counter = 0;
  vPhotoLensVariable interior(counter, photo);
  vLensVariable focal(counter, &lens, 1);
  EXPECT_EQ(counter, 7);
  interior.WriteStart(x.data());
  focal.WriteStart(x.data());
  const double start[7] = {0.5, 0.5, 36.0, 24.0, 50.0, 0.001, 0.00001};
  for (int k = 0; k < 7; ++k) {
    const vAdjustVariable& block = k < 4 ? static_cast<vAdjustVariable&>(interior) : focal;
    const double scale = block.ParameterScale(k < 4 ? k : k - 4);
    EXPECT_GT(scale, 0.0);
    EXPECT_NEAR(x[k], start[k] * scale, 1e-12 * std::fabs(x[k])) << k;
  }
  // A principal point moves the film by the film's size: 36 mm over 50 mm,
  // a hundred units away.
  EXPECT_NEAR(interior.ParameterScale(0), 72.0, 1e-9);
  EXPECT_NEAR(interior.ParameterScale(1), 48.0, 1e-9);

  const std::vector<double> written(x.begin(), x.begin() + 7);
  x[1] += interior.ParameterScale(1) * 0.02;
  x[3] -= interior.ParameterScale(3) * 0.5;
  x[4] += focal.ParameterScale(0) * 3.0;
  interior.SetFromVector(x.data());
  focal.SetFromVector(x.data());
  EXPECT_NEAR(photo->principal.y, 0.52, 1e-12);
  EXPECT_NEAR(photo->m11, 23.5, 1e-12);
  EXPECT_NEAR(photo->m00, 36.0, 1e-12);
  EXPECT_NEAR(lens.focalLength, 53.0, 1e-12);
  EXPECT_NEAR(lens.k2, 0.00001, 1e-18);

  // Accumulators M00, M01, M10, M11, px, py in the photo's order; each
  // gradient goes out divided by its parameter's scale.
  const double interiorGradient[6] = {1, 2, 3, 4, 5, 6};
  std::copy(interiorGradient, interiorGradient + 6, photo->interiorGradient);
  lens.focalGradient = 7.0;
  lens.k1Gradient = 8.0;
  lens.k2Gradient = 9.0;
  interior.GradientToVector(g.data());
  focal.GradientToVector(g.data());
  const double accumulated[7] = {5, 6, 1, 4, 7, 8, 9};
  for (int k = 0; k < 7; ++k) {
    const vAdjustVariable& block = k < 4 ? static_cast<vAdjustVariable&>(interior) : focal;
    EXPECT_NEAR(g[k] * block.ParameterScale(k < 4 ? k : k - 4), accumulated[k], 1e-12) << k;
  }
  EXPECT_EQ(g[7], -1.0);  // not theirs

  interior.Restore();
  focal.Restore();
  EXPECT_EQ(photo->m11, 24.0);
  EXPECT_EQ(lens.focalLength, 50.0);
  // The scales hold for the block's life: the start written again is the
  // first one.
  interior.WriteStart(x.data());
  focal.WriteStart(x.data());
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(x[k], written[k], 1e-12 * std::fabs(written[k])) << k;
}

// What the scales are for: one parameter unit of any interior or lens
// quantity moves the rays by about one model unit at the points they
// measure, as one unit of a coordinate moves a point.
TEST_F(CameraBlockTest, OneParameterUnitMovesTheRaysAboutOneModelUnit) {
  int32_t counter = 0;
  vPhotoLensVariable interior(counter, photo);
  vLensVariable focal(counter, &lens, 1);
  interior.WriteStart(x.data());
  focal.WriteStart(x.data());
  const std::vector<double> start(x.begin(), x.begin() + 7);
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    const double moved = RayMovement([&] {
      std::copy(start.begin(), start.end(), x.begin());
      x[k] += 1.0;
      interior.SetFromVector(x.data());
      focal.SetFromVector(x.data());
      // The lens's focal length reaches the photo through a step in a
      // lens calibration.
      photo->focalLength = lens.focalLength;
    });
    EXPECT_GT(moved, 0.5);
    EXPECT_LT(moved, 2.0);
    std::copy(start.begin(), start.end(), x.begin());
    interior.SetFromVector(x.data());
    focal.SetFromVector(x.data());
    photo->focalLength = lens.focalLength;
  }
}

TEST_F(VariableBlockTest, GridSpacingBlocksCarryScaledOffsets) {
  auto* grid = new vGrid();
  grid->columnSpacing = 12.0;
  grid->rowSpacing = 7.0;
  grid->columnCount = 8;
  grid->rowCount = 5;
  grid->rowSpacingGradient = 3.0;
  int32_t counter = 0;
  vGridSpacing1Variable first(counter, grid);
  EXPECT_EQ(grid->rowSpacingGradient, 0.0);
  vGridSpacing2Variable second(counter, grid);
  // A spacing moves a lattice point by its index: the scale is the indices'
  // root mean square, 0 to 8 and 0 to 5.
  EXPECT_NEAR(first.ParameterScale(0), std::sqrt(204.0 / 9.0), 1e-12);
  EXPECT_NEAR(second.ParameterScale(0), std::sqrt(55.0 / 6.0), 1e-12);
  first.WriteStart(x.data());
  second.WriteStart(x.data());
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[1], 0.0);
  x[1] = second.ParameterScale(0);
  second.SetFromVector(x.data());
  EXPECT_NEAR(grid->rowSpacing, 8.0, 1e-12);
  grid->columnSpacingGradient = 0.5;
  grid->rowSpacingGradient = 1.5;
  first.GradientToVector(g.data());
  second.GradientToVector(g.data());
  EXPECT_NEAR(g[0], 0.5 / first.ParameterScale(0), 1e-15);
  EXPECT_NEAR(g[1], 1.5 / second.ParameterScale(0), 1e-15);
  second.WriteStart(x.data());
  EXPECT_EQ(x[1], 0.0);
  second.Restore();
  EXPECT_EQ(grid->rowSpacing, 7.0);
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
    for (int32_t k = 0; k < c.size; ++k) EXPECT_EQ(x[1 + k], 0.0) << k;
    // Spacings scaled by the lattice (11 columns, 7 rows), shifts as they
    // are, angles times 100.
    std::vector<double> scales;
    if (!c.firstKnown) scales.push_back(std::sqrt(11.0 * 23.0 / 6.0));
    if (!c.secondKnown) scales.push_back(std::sqrt(7.0 * 15.0 / 6.0));
    for (double v : {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 100.0, 100.0, 100.0}) scales.push_back(v);
    for (int32_t k = 0; k < c.size; ++k) EXPECT_NEAR(block.ParameterScale(k), scales[k], 1e-12) << k;

    x[c.size] = 1.0;  // the last parameter: target 3's angle times 100
    x[c.size - 2] = 1.0;   // target 1's angle
    x[c.size - 5] = -2.5;  // target 1's origin y
    if (!c.firstKnown) x[1] = scales[0];
    block.SetFromVector(x.data());
    EXPECT_NEAR(grid->targetAngle[3], 0.04, 1e-15);
    EXPECT_NEAR(grid->targetAngle[1], 0.02, 1e-15);
    EXPECT_NEAR(grid->targetOriginY[1], -12.5, 1e-13);
    EXPECT_EQ(grid->targetAngle[0], 0.0);  // target 0 is not a parameter
    EXPECT_EQ(grid->columnSpacing, c.firstKnown ? 71.0 : 72.0);
    grid->angleGradient[3] = 50.0;
    grid->columnSpacingGradient = 2.0;
    block.GradientToVector(g.data());
    EXPECT_NEAR(g[c.size], 0.5, 1e-15);
    EXPECT_NEAR(g[1], c.firstKnown ? grid->originXGradient[1] : 2.0 / scales[0], 1e-15);
    block.Restore();
    EXPECT_NEAR(grid->targetAngle[3], 0.03, 1e-15);
    EXPECT_EQ(grid->columnSpacing, 71.0);
    for (int32_t k = 1; k <= c.size; ++k) x[k] = 0.0;
  }
}

// Each block kind over a test objective in its item's quantities (a sum of
// squares whose derivatives the test writes into the accumulators as the
// error terms would): the gradient the block hands on agrees with central
// differences in its own scaled parameters, away from the start.
TEST_F(CameraBlockTest, EveryScaledBlockAgreesWithDifferencesInItsParameters) {
  auto* grid = new vGrid();
  grid->columnSpacing = 12.0;
  grid->rowSpacing = 7.0;
  auto* calibration = new vCalibrationGrid();
  calibration->columnSpacingKnown = calibration->rowSpacingKnown = 0;
  calibration->columnSpacing = calibration->rowSpacing = 71.2;
  vPointPosition* point = rig.AddPoint(v3DPoint(30, -40, 5));
  struct Quantity {
    double* value;
    double* gradient;
  };
  vAxisStateCoord& c = point->coordinate;
  const std::vector<Quantity> quantities = {
      {&c.x, &c.auxX}, {&c.y, &c.auxY}, {&c.z, &c.auxZ},
      {&photo->principal.x, &photo->interiorGradient[4]},
      {&photo->principal.y, &photo->interiorGradient[5]},
      {&photo->m00, &photo->interiorGradient[0]}, {&photo->m11, &photo->interiorGradient[3]},
      {&lens.focalLength, &lens.focalGradient}, {&lens.k1, &lens.k1Gradient},
      {&lens.k2, &lens.k2Gradient},
      {&grid->columnSpacing, &grid->columnSpacingGradient}, {&grid->rowSpacing, &grid->rowSpacingGradient},
      {&calibration->columnSpacing, &calibration->columnSpacingGradient},
      {&calibration->rowSpacing, &calibration->rowSpacingGradient},
      {&calibration->targetOriginX[2], &calibration->originXGradient[2]},
      {&calibration->targetOriginY[3], &calibration->originYGradient[3]},
      {&calibration->targetAngle[1], &calibration->angleGradient[1]}};
  // Weights and targets far from the start values.
  const auto objective = [&](bool gradient) {
    double sum = 0.0;
    for (std::size_t k = 0; k < quantities.size(); ++k) {
      const double weight = 1.0 + static_cast<double>(k);
      const double d = *quantities[k].value - (0.3 + 0.1 * static_cast<double>(k));
      sum += weight * d * d;
      if (gradient) *quantities[k].gradient += 2.0 * weight * d;
    }
    return sum;
  };

  int32_t counter = 0;
  std::vector<std::unique_ptr<vAdjustVariable>> blocks;
  blocks.push_back(std::make_unique<vPointVariable>(counter, point));
  blocks.push_back(std::make_unique<vPhotoLensVariable>(counter, photo));
  blocks.push_back(std::make_unique<vLensVariable>(counter, &lens, 1));
  blocks.push_back(std::make_unique<vGridSpacing1Variable>(counter, grid));
  blocks.push_back(std::make_unique<vGridSpacing2Variable>(counter, grid));
  blocks.push_back(std::make_unique<vCalibrationGridVariable>(counter, calibration));
  std::vector<double> p(static_cast<std::size_t>(counter), 0.0);
  for (auto& block : blocks) block.get()->WriteStart(p.data());
  for (std::size_t k = 0; k < p.size(); ++k) p[k] += 0.5 + 0.01 * static_cast<double>(k);

  const auto value = [&](const std::vector<double>& at) {
    for (auto& block : blocks) block->SetFromVector(at.data());
    return objective(false);
  };
  value(p);
  for (const Quantity& q : quantities) *q.gradient = 0.0;
  objective(true);
  std::vector<double> analytic(p.size(), 0.0);
  for (auto& block : blocks) block->GradientToVector(analytic.data());
  for (std::size_t k = 0; k < p.size(); ++k) {
    std::vector<double> at = p;
    // The objective is quadratic in the quantities: the step is free of
    // truncation, and large enough that rounding does not matter.
    const double h = 1e-3;
    at[k] = p[k] + h;
    const double up = value(at);
    at[k] = p[k] - h;
    const double down = value(at);
    const double numeric = (up - down) / (2.0 * h);
    EXPECT_NEAR(analytic[k], numeric, 1e-6 * std::fabs(numeric) + 1e-6) << "parameter " << k;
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
  EXPECT_EQ(block.ParameterScale(0), 250.0);
  block.WriteStart(x.data());
  // Offsets from the scaled quaternion: the start is all zeros.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(x[k], 0.0);
  double q[4];
  photo->GetQuaternion(q[0], q[1], q[2], q[3]);
  // Any common length reads as the same rotation: offsets that take the
  // scaled quaternion to a hundredth of its length.
  for (int k = 0; k < 4; ++k) x[k] = -0.99 * 250.0 * q[k];
  block.SetFromVector(x.data());
  double p[4];
  photo->GetQuaternion(p[0], p[1], p[2], p[3]);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k], q[k], 1e-14);
  // An offset turns the camera by about the offset over the scale (twice
  // that in radians).
  for (int k = 0; k < 4; ++k) x[k] = 0.0;
  x[3] = 0.25;
  block.SetFromVector(x.data());
  photo->GetQuaternion(p[0], p[1], p[2], p[3]);
  const double dot = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
  EXPECT_NEAR(2.0 * std::acos(std::fabs(dot)), 2.0 * 0.25 / 250.0 * std::sqrt(1.0 - q[3] * q[3]), 1e-6);
}

TEST_F(OrientationBlockTest, TooShortAParameterVectorIsTheIdentity) {
  int32_t counter = 0;
  vPhotoOrientationVariable block(counter, photo);
  block.WriteStart(x.data());
  double q[4];
  photo->GetQuaternion(q[0], q[1], q[2], q[3]);
  // Offsets that all but cancel the scaled quaternion.
  const double tiny[4] = {0.00004, 0.00003, -0.00005, 0.00002};
  for (int k = 0; k < 4; ++k) x[k] = tiny[k] - 250.0 * q[k];
  block.SetFromVector(x.data());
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
  double q[4];
  photo->GetQuaternion(q[0], q[1], q[2], q[3]);
  // Far from the start: offsets to a different rotation at a fraction of
  // the length.
  double moved[4];
  for (int k = 0; k < 4; ++k) moved[k] = -0.69 * 250.0 * q[k];
  moved[0] += 5.0;
  moved[1] -= 9.0;
  moved[2] += 3.0;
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

// A photo 400 units from points spread in depth and across its picture,
// turned away from the model's axes, all marked where it sees them, with
// its station and rotation carried by their blocks (the station's first,
// as the adjustment numbers them).
class StationTurnTest : public VariableBlockTest {
 protected:
  static constexpr double kDepth = 400.0;
  static constexpr int kPoints = 8;
  static constexpr int kNearAxis = 4;

  void SetUp() override {
    saved = g_rotationScale;
    g_rotationScale = 2000.0;
    photo = rig.AddPhoto(v3DPoint(20, -30, -400), 0.95, 0.1, -0.2, 0.15);
    photo->GetMatrix(m);
    // In the camera's frame (across the picture, down it, along the axis):
    // first points near the axis, then points across the picture.
    const double inCamera[kPoints][3] = {{0, 0, kDepth}, {4, -3, 330},    {-5, 2, 520},  {3, 5, 460},
                                         {-90, -50, 330}, {80, -60, 420}, {-70, 55, 480}, {95, 40, 360}};
    for (const auto& c : inCamera) {
      vPointPosition* position = rig.AddPoint(ToModel(c[0], c[1], c[2], 20, -30, -400));
      depth.push_back(c[2]);
      marks.push_back(rig.MarkExactly(photo, position));
    }
    int32_t counter = 0;
    turn = std::make_unique<vPhotoOrientationVariable>(counter, photo);
    station = std::make_unique<vPointVariable>(counter, photo->station);
    n = counter;
  }
  void TearDown() override { g_rotationScale = saved; }

  // Camera-frame components as a model vector, plus an offset.
  v3DPoint ToModel(double a, double b, double c, double ox = 0, double oy = 0, double oz = 0) const {
    return v3DPoint(ox + m[0] * a + m[3] * b + m[6] * c, oy + m[1] * a + m[4] * b + m[7] * c,
                    oz + m[2] * a + m[5] * b + m[8] * c);
  }
  void Set(const std::vector<double>& at) {
    turn->SetFromVector(at.data());
    station->SetFromVector(at.data());
  }
  // How far the mark's ray passes its point, in model units.
  double Misfit(const vPointMark& mark) const {
    const vAxisStateCoord& s = photo->station->coordinate;
    const vAxisStateCoord& p = mark.position->coordinate;
    const double d[3] = {p.x - s.x, p.y - s.y, p.z - s.z};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const v3DUnitVector ray = photo->MarkWorldRay(mark);
    return std::hypot(ray.x * length - d[0], ray.y * length - d[1], ray.z * length - d[2]);
  }

  double saved = 0.0;
  double m[9];
  vPhoto* photo = nullptr;
  std::vector<vPointMark*> marks;
  std::vector<double> depth;
  std::unique_ptr<vPhotoOrientationVariable> turn;
  std::unique_ptr<vPointVariable> station;
  int32_t n = 0;
};

// Moved across the axis by t, the station takes the camera round the point
// on its axis at the balance depth D: to first order a point near the axis
// at depth z is then missed by |t| |z / D - 1| instead of |t|, and points
// across the picture by far less than |t| too. A move along the axis
// leaves the camera as it was.
TEST_F(StationTurnTest, AStationMovedAcrossTheAxisTurnsTheCameraAboutTheBalancePoint) {
  turn->FollowStation(station.get(), kDepth);
  turn->WriteStart(x.data());
  station->WriteStart(x.data());
  const std::vector<double> start(x.begin(), x.begin() + n);
  const v3DPoint across = ToModel(3.0, -2.0, 0.0);
  const double moved = std::hypot(3.0, 2.0);
  std::vector<double> at = start;
  const int s = station->FirstIndex();
  at[s] = across.x;
  at[s + 1] = across.y;
  at[s + 2] = across.z;
  Set(at);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    SCOPED_TRACE(i);
    const double expected = moved * std::fabs(depth[i] / kDepth - 1.0);
    if (i < kNearAxis) {
      EXPECT_NEAR(Misfit(*marks[i]), expected, 0.05 * expected + 0.05);
    } else {
      EXPECT_LT(Misfit(*marks[i]), 0.4 * moved);
    }
  }
  // Without the turn every ray misses by about the move.
  turn->LeaveStation();
  Set(at);
  for (vPointMark* mark : marks) EXPECT_NEAR(Misfit(*mark), moved, 0.1 * moved);

  turn->FollowStation(station.get(), kDepth);
  double before[4];
  Set(start);
  photo->GetQuaternion(before[0], before[1], before[2], before[3]);
  const v3DPoint along = ToModel(0.0, 0.0, 25.0);
  at = start;
  at[s] = along.x;
  at[s + 1] = along.y;
  at[s + 2] = along.z;
  Set(at);
  double after[4];
  photo->GetQuaternion(after[0], after[1], after[2], after[3]);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(after[k], before[k], 1e-12);
}

// The turn and the station's frame are a change of the parameters: the
// gradient of the marks' errors through both blocks agrees with central
// differences, also well away from the start.
TEST_F(StationTurnTest, CoupledGradientAgreesWithDifferences) {
  double frame[3][3];
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) frame[k][j] = m[3 * k + j];
  }
  const double scales[3] = {0.15, 0.15, 0.3};
  station->UseFrame(frame, scales);
  turn->FollowStation(station.get(), kDepth);
  turn->WriteStart(x.data());
  station->WriteStart(x.data());
  std::vector<double> p(x.begin(), x.begin() + n);
  const double away[7] = {6.0, -4.0, 9.0, -3.0, 0.8, -0.5, 1.2};
  for (int k = 0; k < n; ++k) p[static_cast<std::size_t>(k)] += away[k];
  const auto value = [&](const std::vector<double>& at, bool gradient) {
    Set(at);
    if (gradient) {
      photo->ClearGradients();
      photo->station->coordinate.ClearAuxValues();
    }
    double sum = 0.0;
    for (vPointMark* mark : marks) sum += PointResidual(*photo, *mark, 1e6, gradient ? 1 : 0, 0, 0);
    return sum;
  };
  value(p, true);
  std::vector<double> analytic(static_cast<std::size_t>(n), 0.0);
  turn->GradientToVector(analytic.data());
  station->GradientToVector(analytic.data());
  double largest = 0.0;
  for (double v : analytic) largest = std::max(largest, std::fabs(v));
  ASSERT_GT(largest, 0.0);
  for (int k = 0; k < n; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    std::vector<double> at = p;
    const double h = 1e-4;
    at[kk] = p[kk] + h;
    const double up = value(at, false);
    at[kk] = p[kk] - h;
    const double down = value(at, false);
    EXPECT_NEAR(analytic[kk], (up - down) / (2.0 * h), 1e-6 * largest) << "parameter " << k;
  }
}

}  // namespace

}  // namespace variable_blocks_test
