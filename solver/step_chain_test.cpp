// Grid, face-plane and line steps chained inside the adjustment: the
// objective's gradient, with the steps run backwards from the last, must be
// the derivative of its value with respect to the free parameters, on every
// pass (the frames that the steps write are cleared by nobody else).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/axis_state_coord.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/grid.h"
#include "model/object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "solver/adjust_objective.h"
#include "solver/adjust_term.h"
#include "solver/adjustment_test_rig.h"
#include "solver/face_plane_steps.h"
#include "solver/grid_steps.h"
#include "solver/line_steps.h"
#include "solver/point_variables.h"
#include "solver/step_gradient_check.h"

namespace step_chain_test {

namespace {

using tsy::testing::AdjustmentRig;
using tsy::testing::AxisScalars;
using tsy::testing::SolverOnlyPlane;
using tsy::testing::StepScalar;

// Pulls each quantity towards its own centre.
class PullTerm : public vAdjustTerm {
 public:
  explicit PullTerm(std::vector<StepScalar> quantities) : quantities_(std::move(quantities)) {}
  double Value() override {
    double sum = 0.0;
    for (size_t k = 0; k < quantities_.size(); ++k) {
      const double d = *quantities_[k].value - Centre(k);
      sum += d * d;
    }
    return sum;
  }
  void AddGradient() override {
    for (size_t k = 0; k < quantities_.size(); ++k) {
      *quantities_[k].gradient += 2.0 * (*quantities_[k].value - Centre(k));
    }
  }

 private:
  static double Centre(size_t k) { return 1.0 + 3.0 * static_cast<double>(k); }
  std::vector<StepScalar> quantities_;
};

vPointPosition* NewPosition(const v3DPoint& at, int32_t state) {
  vPoint* point = new vPoint(g_pointIdCounter + 1);
  vPointPosition* p = point->GetPosition(0);
  p->coordinate.x = at.x;
  p->coordinate.y = at.y;
  p->coordinate.z = at.z;
  p->coordinate.stateX = p->coordinate.stateY = p->coordinate.stateZ = state;
  return p;
}

TEST(StepChainTest, GradientOfTheChainMatchesDifferencesOnEveryPass) {
  AdjustmentRig rig;
  vAdjustObjective adjustment;

  // A grid whose spacings and origin come from two free grid points A and
  // B, and a third grid point C placed from them.
  vGrid* grid = new vGrid();
  vObjectFrame* gridFrame = new vObjectFrame(grid, 0);
  (void)gridFrame;
  vPointPosition* a = NewPosition({130, 250, 7}, kAxisComputed);
  vPointPosition* b = NewPosition({112, 301, 8}, kAxisComputed);
  vPointPosition* c = NewPosition({0, 0, 0}, kAxisNotSet);
  new vGridPoint(grid, a->Point(), 3, 2);
  new vGridPoint(grid, b->Point(), 1, 4);
  new vGridPoint(grid, c->Point(), 5, 1);
  // A face through C, a plane through the face's frame, and a point D that
  // takes its z from the plane; the line C-D gives a length and direction.
  vFace* face = new vFace();
  auto* plane = new SolverOnlyPlane(61);
  vPointPosition* d = NewPosition({40, 50, 0}, kAxisComputed);
  vEdge* line = new vEdge(kKindNone, kKindNone, c->Point(), d->Point(), nullptr, 2, 0);
  vEdgePosition* record = line->FindPosition(0);

  adjustment.MakeVariable<vPointVariable>(a);
  adjustment.MakeVariable<vPointVariable>(b);
  adjustment.MakeVariable<vPointAxisXVariable>(d);
  adjustment.MakeVariable<vPointAxisYVariable>(d);

  const int32_t g = grid->Id();
  adjustment.AddStep(std::make_unique<vGridRowSpacingStep>(g, 0, a->Point()->Id(), b->Point()->Id()));
  adjustment.AddStep(
      std::make_unique<vGridColumnSpacingStep>(g, 0, a->Point()->Id(), b->Point()->Id()));
  adjustment.AddStep(std::make_unique<vGridOriginXStep>(g, 0, a->Point()->Id()));
  adjustment.AddStep(std::make_unique<vGridOriginYStep>(g, 0, a->Point()->Id()));
  adjustment.AddStep(std::make_unique<vGridOriginZStep>(g, 0, b->Point()->Id()));
  for (int16_t axis = 1; axis <= 3; ++axis) {
    adjustment.AddStep(std::make_unique<vGridPointFromOriginStep>(g, 0, c->Point()->Id(), axis));
  }
  adjustment.AddStep(std::make_unique<vFrameFromPointStep>(face->Id(), 0, c->Point()->Id()));
  adjustment.AddStep(std::make_unique<vPlaneFromFrameStep>(61, 0, face->Id()));
  adjustment.AddStep(std::make_unique<vPointAxisFromPlaneStep>(61, 0, d->Point()->Id(), 3));
  adjustment.AddStep(std::make_unique<vLengthFromEndsStep>(line->Id(), 0));
  adjustment.AddStep(std::make_unique<vDirectionFromEndsStep>(line->Id(), 0));
  adjustment.AddStep(std::make_unique<vEndPlusLengthStep>(line->Id(), 0, 2));

  std::vector<StepScalar> pulled = AxisScalars("C", c->coordinate);
  pulled.push_back({"L", &record->length, &record->lengthGradient});
  pulled.push_back({"D.x", &record->direction.x, &record->directionGradient.x});
  pulled.push_back({"D.z", &record->direction.z, &record->directionGradient.z});
  pulled.push_back({"Q.y", &plane->plane.point.y, &plane->plane.point.auxY});
  adjustment.AddTerm(std::make_unique<PullTerm>(pulled));

  std::vector<double> x(20, 0.0);
  const int32_t n = adjustment.PackStart(x.data(), static_cast<int32_t>(x.size()));
  ASSERT_EQ(n, 8);
  // The chain placed C where the lattice says: first spacing 9 and second
  // spacing 25.5 from A and B, origin (103, 199) from A and z 8 from B.
  adjustment.Evaluate(x.data());
  EXPECT_DOUBLE_EQ(c->coordinate.x, 103.0 + 5 * 9.0);
  EXPECT_DOUBLE_EQ(c->coordinate.y, 199.0 + 1 * 25.5);
  EXPECT_DOUBLE_EQ(c->coordinate.z, 8.0);
  EXPECT_DOUBLE_EQ(d->coordinate.z, 8.0);
  // D's y follows C's by the line's length, whatever its own block says.
  EXPECT_DOUBLE_EQ(d->coordinate.y, c->coordinate.y + record->length);

  std::vector<double> gradient(n, 0.0);
  std::vector<double> again(n, 0.0);
  adjustment.Gradient(x.data(), gradient.data());
  adjustment.Gradient(x.data(), again.data());
  for (int32_t i = 0; i < n; ++i) {
    const double h = 1e-6 * (1.0 + std::fabs(x[i]));
    const double saved = x[i];
    x[i] = saved + h;
    const double up = adjustment.Evaluate(x.data());
    x[i] = saved - h;
    const double down = adjustment.Evaluate(x.data());
    x[i] = saved;
    const double numeric = (up - down) / (2.0 * h);
    EXPECT_NEAR(gradient[i], numeric, 1e-5 * (1.0 + std::fabs(numeric))) << "parameter " << i;
    EXPECT_EQ(again[i], gradient[i]) << "parameter " << i;
  }
}

}  // namespace

}  // namespace step_chain_test
