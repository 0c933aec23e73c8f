// The adjustment objective as a whole: the order in which it runs its
// blocks, steps and terms, the packing of the parameters, its gradient
// against central differences on a synthetic scene with every kind of block
// and a chain of steps, and the minimiser bringing a disturbed scene back to
// the truth.

#include "solver/adjust_objective.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/calibration_grid.h"
#include "model/grid.h"
#include "model/project.h"
#include "solver/adjust_term.h"
#include "solver/adjust_variable.h"
#include "solver/adjustment_test_rig.h"
#include "solver/constraint_steps.h"
#include "solver/error_sums.h"
#include "solver/model_adjustment.h"
#include "solver/point_residual.h"
#include "solver/relation_terms.h"
#include "solver/solver_state.h"
#include "solver/solver_step.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"

namespace adjust_objective_test {

namespace {

using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SolverOnlyConstraint;
using tsy::testing::SolverOnlyPlane;
using tsy::testing::SyntheticScene;
using tsy::testing::Vec3;

// --- order and packing ------------------------------------------------------------

class RecordingStep : public vSolverStep {
 public:
  RecordingStep(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  ~RecordingStep() override { log_.push_back("delete step " + name_); }
  void Apply() override { log_.push_back("apply " + name_); }
  void Backward() override { log_.push_back("backward " + name_); }
  void Undo() override {}

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// n parameters, each read as it is and given the gradient 2 x (a sum of
// squares).
class SquaresBlock : public vAdjustVariable {
 public:
  SquaresBlock(int32_t& counter, int32_t n, std::vector<double>& values, std::vector<std::string>* log = nullptr)
      : vAdjustVariable(counter, n), values_(values), log_(log) {}
  ~SquaresBlock() override {
    if (log_) log_->push_back("delete block");
  }
  void SetFromVector(const double* x) override {
    for (int32_t k = 0; k < size_; ++k) values_[firstIndex_ + k] = x[firstIndex_ + k];
  }
  void WriteStart(double* x) override {
    for (int32_t k = 0; k < size_; ++k) x[firstIndex_ + k] = 1.0;
  }
  void GradientToVector(double* g) override {
    for (int32_t k = 0; k < size_; ++k) g[firstIndex_ + k] = 2.0 * values_[firstIndex_ + k];
  }
  void Restore() override {}

 private:
  std::vector<double>& values_;
  std::vector<std::string>* log_;
};

class SquaresTerm : public vAdjustTerm {
 public:
  SquaresTerm(std::vector<double>& values, std::vector<std::string>& log) : values_(values), log_(log) {}
  ~SquaresTerm() override { log_.push_back("delete term"); }
  double Value() override {
    log_.push_back("value");
    double sum = 0.0;
    for (double v : values_) sum += v * v;
    return sum;
  }
  void AddGradient() override { log_.push_back("gradient"); }

 private:
  std::vector<double>& values_;
  std::vector<std::string>& log_;
};

TEST(AdjustObjectiveOrder, StepsRunForwardThenBackwardTailToHead) {
  std::vector<std::string> log;
  std::vector<double> values(2, 0.0);
  {
    vAdjustObjective objective;
    EXPECT_EQ(CurrentObjective(), &objective);
    EXPECT_EQ(objective.LastValue(), 9e20);
    objective.AddStep(std::make_unique<RecordingStep>("A", log));
    objective.AddStep(std::make_unique<RecordingStep>("B", log));
    // Each step is applied once when it is added.
    EXPECT_EQ(log, (std::vector<std::string>{"apply A", "apply B"}));
    objective.MakeVariable<SquaresBlock>(2, values, &log);
    objective.AddTerm(std::make_unique<SquaresTerm>(values, log));

    log.clear();
    const double x[2] = {3.0, 4.0};
    EXPECT_EQ(objective.Evaluate(x), 25.0);
    EXPECT_EQ(objective.LastValue(), 25.0);
    EXPECT_EQ(log, (std::vector<std::string>{"apply A", "apply B", "value"}));

    log.clear();
    double g[4] = {-1.0, -1.0, -1.0, -1.0};
    objective.Gradient(x, g);
    EXPECT_EQ(log, (std::vector<std::string>{"apply A", "apply B", "gradient", "backward B",
                                             "backward A"}));
    EXPECT_EQ(g[0], 6.0);
    EXPECT_EQ(g[1], 8.0);
    EXPECT_EQ(g[2], -1.0);  // owned by no block
    EXPECT_EQ(objective.LastValue(), 25.0);  // the gradient pass keeps no value
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"delete step A", "delete step B", "delete block",
                                           "delete term"}));
}

TEST(AdjustObjectiveOrder, PackingKeepsThreeSpareEntries) {
  std::vector<double> values(2000, 0.0);
  std::vector<double> x(2000, 0.0);
  struct Case {
    int32_t parameters, capacity, packed;
  };
  const Case cases[] = {{1996, 2000, 1996}, {1997, 2000, -1}, {996, 1000, 996}, {997, 1000, -1}};
  for (const Case& c : cases) {
    vAdjustObjective objective;
    objective.MakeVariable<SquaresBlock>(c.parameters, values);
    std::fill(x.begin(), x.end(), 0.0);
    EXPECT_EQ(objective.PackStart(x.data(), c.capacity), c.packed);
    EXPECT_EQ(CurrentParameterCount(), c.packed);
    EXPECT_EQ(x[0], c.packed > 0 ? 1.0 : 0.0);
  }
}

// --- a synthetic scene with every kind of block and a chain of steps -----------------

// The line's length := the distance of its ends.
class LengthFromEndsStep : public vSolverStep {
 public:
  explicit LengthFromEndsStep(vEdge* line)
      : record_(line->FindPosition(0)), a_(line->pointA->GetPosition(0)), b_(line->pointB->GetPosition(0)) {}
  void Apply() override {
    record_->length = Along().Length();
    record_->lengthGradient = 0.0;
  }
  void Backward() override {
    const v3DVector d = Along();
    const double k = record_->lengthGradient / d.Length();
    Add(b_->coordinate, k, d);
    Add(a_->coordinate, -k, d);
  }
  void Undo() override {}

 private:
  v3DVector Along() const { return b_->coordinate.Minus(a_->coordinate); }
  static void Add(vAxisStateCoord& c, double k, const v3DVector& d) {
    c.auxX += k * d.x;
    c.auxY += k * d.y;
    c.auxZ += k * d.z;
  }
  vEdgePosition* record_;
  vPointPosition* a_;
  vPointPosition* b_;
};

// The line's direction := the unit vector from its first end to its second.
class DirectionFromEndsStep : public vSolverStep {
 public:
  explicit DirectionFromEndsStep(vEdge* line)
      : record_(line->FindPosition(0)), a_(line->pointA->GetPosition(0)), b_(line->pointB->GetPosition(0)) {}
  void Apply() override {
    const v3DVector d = b_->coordinate.Minus(a_->coordinate);
    record_->direction.SetXYZ(d.x, d.y, d.z);
    record_->directionGradient = v3DVector();
  }
  void Backward() override {
    // d(u)/d(d) = (I - u u^T) / |d|.
    const v3DVector d = b_->coordinate.Minus(a_->coordinate);
    const double n = d.Length();
    const v3DVector& u = record_->direction;
    const v3DVector& g = record_->directionGradient;
    const double along = v3DVector::Dot(u, g);
    const v3DVector byD((g.x - along * u.x) / n, (g.y - along * u.y) / n, (g.z - along * u.z) / n);
    b_->coordinate.auxX += byD.x;
    b_->coordinate.auxY += byD.y;
    b_->coordinate.auxZ += byD.z;
    a_->coordinate.auxX -= byD.x;
    a_->coordinate.auxY -= byD.y;
    a_->coordinate.auxZ -= byD.z;
  }
  void Undo() override {}

 private:
  vEdgePosition* record_;
  vPointPosition* a_;
  vPointPosition* b_;
};

// A point placed on a grid's lattice: origin + (i s1, j s2, 0).
class LatticePointStep : public vSolverStep {
 public:
  LatticePointStep(vGrid* grid, vPointPosition* position, int i, int j, const v3DPoint& origin)
      : grid_(grid), position_(position), i_(i), j_(j), origin_(origin) {}
  void Apply() override {
    vAxisStateCoord& c = position_->coordinate;
    c.SetXYZ(origin_.x + i_ * grid_->columnSpacing, origin_.y + j_ * grid_->rowSpacing, origin_.z);
    c.stateX = c.stateY = c.stateZ = kAxisDerivedComputed;
    c.ClearAuxValues();
  }
  void Backward() override {
    grid_->columnSpacingGradient += i_ * position_->coordinate.auxX;
    grid_->rowSpacingGradient += j_ * position_->coordinate.auxY;
  }
  void Undo() override {}

 private:
  vGrid* grid_;
  vPointPosition* position_;
  int i_, j_;
  v3DPoint origin_;
};

// The calibration grid places its target points and gathers their slopes.
class TargetsStep : public vSolverStep {
 public:
  explicit TargetsStep(vCalibrationGrid* grid) : grid_(grid) {}
  void Apply() override { grid_->PlaceTargets(); }
  void Backward() override { grid_->AccumulateTargetGradients(); }
  void Undo() override {}

 private:
  vCalibrationGrid* grid_;
};

// A box with axis lines seen by four cameras, and extra points for the grids.
SyntheticScene BoxScene(int extraPoints) {
  SyntheticScene scene;
  scene.AddBox({0, 0, 0}, {4, 3, 2});
  std::mt19937 random(7);
  std::uniform_real_distribution<double> spread(-2.5, 2.5);
  for (int k = 0; k < extraPoints; ++k) scene.AddPoint({spread(random), spread(random), 1.2 + 0.1 * k});
  SceneCamera model;
  model.focalLength = 28.0;
  model.pictureWidth = 150;
  model.pictureHeight = 100;
  scene.AddCameras(tsy::testing::CamerasAround(model, {0, 0, 0}, 4, 16.0, 30.0, 20.0));
  return scene;
}

SceneProjectOptions TruthOptions(const ScratchDir& dir) {
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.pictureExtension = ".bmp";
  options.paint.textureSize = 16;
  options.placeTruth = true;
  return options;
}

class WholeObjectiveTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    savedWeights = g_solverWeights;
    g_solverWeights.mark = 1000.0;
    g_solverWeights.axisLine1 = 10.0;
    g_solverWeights.axisLine2 = 1.0;
    g_solverWeights.edgeLength = 2.0;
    g_solverWeights.pointOnPlane = 3.0;
    g_solverWeights.perpendicular = 4.0;
    savedScale = g_rotationScale;
    g_rotationScale = 60.0;
    // A calculation before (two passes) leaves its last pass's words set.
    g_stationsFixed = 0;
    g_firstPass = 0;
  }
  void TearDown() override {
    g_solverWeights = savedWeights;
    g_rotationScale = savedScale;
    g_stationsFixed = 0;
    g_firstPass = 0;
  }

  vSolverWeights savedWeights;
  double savedScale = 0.0;
};

TEST_P(WholeObjectiveTest, GradientAgreesWithCentralDifferences) {
  const bool lensPass = GetParam();
  ScratchDir dir;
  const SyntheticScene scene = BoxScene(7);
  SceneProject made(scene, TruthOptions(dir));
  ASSERT_TRUE(made.points[8] && made.points[14]) << "every extra point must be seen";
  vProject& project = made.Project();

  // Every point is disturbed a little, so that no term sits at its minimum.
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.0, 0.05);
  for (vPoint* point : made.points) {
    vPointPosition* position = point->FindPosition(0);
    position->coordinate.x += noise(random);
    position->coordinate.y += noise(random);
    position->coordinate.z += noise(random);
  }
  // One point entered on x: its y and z get a block each. One corner is not
  // located yet: its axis lines act on the photos' rotations.
  vPointPosition* entered = made.points[1]->FindPosition(0);
  entered->entered.x = entered->coordinate.x;
  entered->enteredX = 1;
  vPointPosition* unlocated = made.points[3]->FindPosition(0);
  unlocated->coordinate.stateX = unlocated->coordinate.stateY = unlocated->coordinate.stateZ = kAxisNotSet;

  auto adjustment = std::make_unique<vModelAdjustment>(10.0);
  auto position = [&](int k) { return made.points[static_cast<std::size_t>(k)]->FindPosition(0); };

  // A grid that places point 8 and a calibration grid whose targets 1 to 3
  // carry points 9 to 12; those points are derived, not free.
  auto* grid = new vGrid();
  grid->columnSpacing = 0.8;
  grid->rowSpacing = 0.6;
  auto* sheet = new vCalibrationGrid();
  sheet->columnSpacingKnown = 0;
  sheet->columnSpacing = 0.3;
  sheet->rowSpacing = 0.25;
  for (int k = 1; k < 4; ++k) {
    sheet->targetOriginX[k] = -2.0 + 1.1 * k;
    sheet->targetOriginY[k] = 1.5 - 0.9 * k;
    sheet->targetAngle[k] = 0.1 * k;
  }
  const int targetCells[4][2] = {{7, 1}, {2, 5}, {9, 6}, {8, 2}};  // targets 1, 2, 3, 1
  for (int k = 0; k < 4; ++k) {
    new vGridTarget(sheet, made.points[static_cast<std::size_t>(9 + k)], targetCells[k][0], targetCells[k][1]);
    position(9 + k)->coordinate.ClearStates();
    position(9 + k)->coordinate.z = 1.3;
  }

  // The chain of steps of lengths and directions: line 1 (between points 0
  // and 7) gives its length to an equal-length constraint, which gives it to
  // line 2, whose double is line 3's length; line 1's direction reaches line
  // 2 through a parallel constraint.
  const auto lineBetween = [&](int a, int b) {
    vPoint* pa = made.points[static_cast<std::size_t>(a)];
    vPoint* pb = made.points[static_cast<std::size_t>(b)];
    if (vEdge* line = pa->FindLineTo(pb)) return line;
    return new vEdge(kKindNone, kKindNone, pa, pb, project.currentObject, 2, 0);
  };
  vEdge* line1 = lineBetween(0, 7);
  vEdge* line2 = lineBetween(2, 13);
  vEdge* line3 = lineBetween(4, 14);
  vEdge* line4 = lineBetween(3, 5);
  new SolverOnlyConstraint(21, true);
  new SolverOnlyConstraint(22, false);
  auto* plane = new SolverOnlyPlane(23);
  plane->plane.point.SetXYZ(0.1, 0.2, 0.9);
  plane->plane.normal = v3DVector(0.0, 0.6, 0.8);

  adjustment->AddStep(std::make_unique<LengthFromEndsStep>(line1));
  adjustment->AddStep(std::make_unique<DirectionFromEndsStep>(line1));
  adjustment->AddStep(std::make_unique<DirectionFromEndsStep>(line4));
  adjustment->AddStep(std::make_unique<vLengthToConstraintStep>(21, 0, line1->Id()));
  adjustment->AddStep(std::make_unique<vConstraintToLengthStep>(21, 0, line2->Id()));
  adjustment->AddStep(std::make_unique<vProportionalLengthStep>(2.0, 0, line2->Id(), line3->Id()));
  adjustment->AddStep(std::make_unique<vDirectionToConstraintStep>(22, 0, line1->Id()));
  adjustment->AddStep(std::make_unique<vConstraintToDirectionStep>(22, 0, line2->Id()));
  adjustment->AddStep(std::make_unique<LatticePointStep>(grid, position(8), 2, 1, v3DPoint(-1.5, -1.0, 1.4)));
  adjustment->AddStep(std::make_unique<TargetsStep>(sheet));
  adjustment->AddTerm(std::make_unique<vEdgeLengthTerm>(line2->Id(), 0));
  adjustment->AddTerm(std::make_unique<vEdgeLengthTerm>(line3->Id(), 0));
  adjustment->AddTerm(std::make_unique<vPerpendicularTerm>(line2->Id(), line4->Id(), 0));
  adjustment->AddTerm(std::make_unique<vPointOnPlaneTerm>(23, made.points[6]->Id(), 0));

  // The grids' spacings become free as the rules would leave them, and every
  // point takes part as the photos' choice of spread points would have it;
  // the points the steps derive get no blocks of their own.
  grid->rowSpacingKnown = grid->columnSpacingKnown = 0;
  grid->rowSpacingState = grid->columnSpacingState = kAxisApproximate;
  for (vPoint* point : made.points) {
    if (point != made.points[3]) point->FindPosition(0)->ChooseForSpread();
  }
  adjustment->BuildAfterRules();
  vLens* lens = made.photos[0]->lens;
  if (lensPass) {
    adjustment->BuildPhotoLensVariables();
    adjustment->BuildLensPhotoVariables(lens);
    adjustment->BuildLensVariables(lens);
    lens->k1 = 0.002;
    lens->k2 = -2e-6;
  }

  std::vector<double> x(2000, 0.0);
  const int32_t n = adjustment->PackStart(x.data(), 2000);
  // Four orientations, the stations, every free point, the grid's two
  // spacings, the sheet's ten values; then the interior values and the lens.
  const int32_t expected = 4 * 4 + 4 * 3 + 8 * 3 + 2 + 2 + 10 + (lensPass ? 4 * 4 + 3 : 0);
  ASSERT_EQ(n, expected);
  double axisLines = 0.0;
  for (vPhoto* photo : made.photos) axisLines += SumLineErrors(*photo, 1.0, 1.0, 0);
  ASSERT_GT(axisLines, 0.0);
  // Move every parameter off its start a little: by 1 to 3 percent of its
  // size, and by 0.05 to 0.15 units those that start as offsets of 0 (the
  // coordinates and rotations).
  std::uniform_real_distribution<double> nudge(-0.02, 0.02);
  for (int32_t k = 0; k < n; ++k) {
    double& p = x[static_cast<std::size_t>(k)];
    const double d = nudge(random);
    p += (d + std::copysign(0.01, d)) * std::max(5.0, std::fabs(p));
  }

  std::vector<double> g(2000, 0.0);
  adjustment->Gradient(x.data(), g.data());
  const double value = adjustment->Evaluate(x.data());
  ASSERT_TRUE(std::isfinite(value));
  ASSERT_GT(value, 0.0);

  int32_t nonZero = 0;
  for (int32_t k = 0; k < n; ++k) {
    const double saved = x[k];
    const double h = 1e-6 * std::max(1.0, std::fabs(saved));
    x[k] = saved + h;
    const double up = adjustment->Evaluate(x.data());
    x[k] = saved - h;
    const double down = adjustment->Evaluate(x.data());
    x[k] = saved;
    const double numeric = (up - down) / (2.0 * h);
    EXPECT_NEAR(g[k], numeric, 1e-6 * std::fabs(numeric) + 1e-9 * value) << "parameter " << k;
    if (std::fabs(g[k]) > 1e-7 * value) ++nonZero; else printf("DBG %d %g %g %g\n", k, g[k], x[k], value);
  }
  // Every parameter matters to the objective.
  EXPECT_EQ(nonZero, n);
}

INSTANTIATE_TEST_SUITE_P(Passes, WholeObjectiveTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("InteriorAndLensFree") : std::string("CamerasAndPoints");
                         });

}  // namespace

namespace {

// --- the minimiser brings a disturbed scene back --------------------------------------







Vec3 CoordinateOf(const vPointPosition& position) {
  return {position.coordinate.x, position.coordinate.y, position.coordinate.z};
}

// Puts the module-wide weights back however a test ends.
struct WeightsGuard {
  vSolverWeights saved = g_solverWeights;
  ~WeightsGuard() { g_solverWeights = saved; }
};

TEST(AdjustmentRecovery, DisturbedCamerasAndPointsReturnToTheTruth) {
  WeightsGuard guard;
  g_solverWeights.mark = 1e7;
  ScratchDir dir;
  SyntheticScene scene;
  scene.AddBox({0, 0, 0}, {4, 3, 2});
  for (const Vec3& p : {Vec3{-1.5, 2.5, 1.8}, Vec3{2.2, -2.0, 1.5}, Vec3{0.5, 0.5, 2.6},
                        Vec3{-2.4, -1.1, 1.2}, Vec3{1.8, 2.2, 2.0}}) {
    scene.AddPoint(p);
  }
  SceneCamera model;
  model.focalLength = 28.0;
  model.pictureWidth = 150;
  model.pictureHeight = 100;
  scene.AddCameras(tsy::testing::CamerasAround(model, {0, 0, 0}, 5, 16.0, 30.0, 10.0));
  SceneProject made(scene, TruthOptions(dir));
  for (vPoint* point : made.points) ASSERT_TRUE(point);

  // Three corners are entered: they fix the datum.
  const int datum[3] = {0, 3, 5};
  for (int k : datum) {
    vPointPosition* p = made.points[static_cast<std::size_t>(k)]->FindPosition(0);
    p->entered.SetXYZ(p->coordinate.x, p->coordinate.y, p->coordinate.z);
    p->enteredX = p->enteredY = p->enteredZ = 1;
  }
  // At the truth the exact marks agree with the camera model.
  {
    vModelAdjustment atTruth(10.0);
    for (vPoint* point : made.points) point->FindPosition(0)->ChooseForSpread();
    atTruth.BuildAfterRules();
    std::vector<double> t(2000, 0.0);
    atTruth.PackStart(t.data(), 2000);
    EXPECT_LT(atTruth.Evaluate(t.data()), 1e-18);
  }
  // Everything else is disturbed: points by up to 0.15, stations by up to
  // 0.4, rotations by about a degree.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> shift(-1.0, 1.0);
  for (vPoint* point : made.points) {
    vPointPosition* p = point->FindPosition(0);
    if (p->enteredX) continue;
    p->coordinate.SetXYZ(p->coordinate.x + 0.15 * shift(random), p->coordinate.y + 0.15 * shift(random),
                         p->coordinate.z + 0.15 * shift(random));
  }
  for (vPhoto* photo : made.photos) {
    vAxisStateCoord& s = photo->station->coordinate;
    s.SetXYZ(s.x + 0.4 * shift(random), s.y + 0.4 * shift(random), s.z + 0.4 * shift(random));
    double q[4];
    photo->GetQuaternion(q[0], q[1], q[2], q[3]);
    photo->SetQuaternion(q[0] + 0.01 * shift(random), q[1] + 0.01 * shift(random),
                         q[2] + 0.01 * shift(random), q[3] + 0.01 * shift(random));
  }

  vModelAdjustment adjustment(10.0);
  for (vPoint* point : made.points) point->FindPosition(0)->ChooseForSpread();
  adjustment.BuildAfterRules();
  std::vector<double> x(2000, 0.0);
  const int32_t n = adjustment.PackStart(x.data(), 2000);
  ASSERT_EQ(n, 5 * 4 + 5 * 3 + 10 * 3);
  const double start = adjustment.Evaluate(x.data());
  double value = start;
  // Passes as a calculation runs them.
  for (int pass = 0; pass < 3; ++pass) {
    vMinimizer run(adjustment, n, x.data(), vMinimizerOptions(500, 0.001));
    run.CopyResult(x.data());
    value = adjustment.Evaluate(x.data());
  }
  EXPECT_LT(value, 1e-9 * start);

  double worstPoint = 0.0;
  for (std::size_t k = 0; k < made.points.size(); ++k) {
    const Vec3 found = CoordinateOf(*made.points[k]->FindPosition(0));
    worstPoint = std::max(worstPoint, tsy::testing::Distance(found, scene.Position(static_cast<int>(k))));
  }
  double worstStation = 0.0;
  double worstTurn = 0.0;
  for (std::size_t c = 0; c < made.photos.size(); ++c) {
    vPhoto* photo = made.photos[c];
    worstStation = std::max(worstStation, tsy::testing::Distance(CoordinateOf(*photo->station),
                                                                 scene.cameras[c].position));
    // The angle between the found and the true viewing axes and picture rows.
    double m[9];
    photo->GetMatrix(m);
    for (int row = 0; row < 3; ++row) {
      const Vec3 found{m[3 * row], m[3 * row + 1], m[3 * row + 2]};
      const double cosine = found.Dot(scene.cameras[c].rotation.Row(row));
      worstTurn = std::max(worstTurn, std::acos(std::min(1.0, cosine)));
    }
  }
  // The angular error is of fourth order in the angle, so the last stretch to
  // the truth is flat and the minimiser stops short of it: the rays then
  // agree to about a hundredth of a pixel of these pictures, and the weakest
  // direction, a station's distance along its viewing axis, is left least
  // certain. From disturbances of 0.15, 0.4 and a degree:
  EXPECT_LT(worstPoint, 0.01);
  EXPECT_LT(worstStation, 0.05);
  EXPECT_LT(worstTurn, 0.003);

  // The largest angle left between a mark's ray and its point, against the
  // angle of a pixel.
  double worstAngle = 0.0;
  for (vPoint* point : made.points) {
    for (vPointMark* mark : point->FindPosition(0)->marks) {
      const double e = PointResidual(*static_cast<vPhoto*>(mark->photo), *mark, 1.0, 0, 0, 0);
      worstAngle = std::max(worstAngle, std::acos(1.0 - std::sqrt(e)));
    }
  }
  const double pixel = model.filmWidth / model.pictureWidth / model.focalLength;
  EXPECT_LT(worstAngle, 0.05 * pixel);
}

}  // namespace

}  // namespace adjust_objective_test
