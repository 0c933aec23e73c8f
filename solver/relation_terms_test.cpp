// The line-length, point-on-plane and perpendicular terms: their values at
// known configurations and their derivatives against central differences.

#include "solver/relation_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/adjustment_test_rig.h"
#include "solver/solver_state.h"

namespace relation_terms_test {

namespace {

using tsy::testing::AdjustmentRig;
using tsy::testing::CentralDifference;
using tsy::testing::SolverOnlyPlane;

// Pairs a model number that can be nudged with the accumulator that should hold its derivative;
// both pointers refer to live model data.
struct Derivative {
  std::string name;
  double* value;
  const double* accumulator;
};

// Clears, adds the gradient once, and compares each accumulator with the
// central difference of the term's value.
void ExpectDerivatives(vAdjustTerm& term, const std::vector<Derivative>& derivatives,
                       const std::function<void()>& clear) {
  // AddGradient adds to the accumulators, so anything left from an earlier call would be counted
  // as well.
  clear();
  term.AddGradient();
  std::vector<double> analytic;
  // All analytic values are copied before the first variable is nudged, so every one belongs to
  // the same configuration.
  for (const Derivative& d : derivatives) analytic.push_back(*d.accumulator);
  for (std::size_t k = 0; k < derivatives.size(); ++k) {
    const double numeric = CentralDifference([&] { return term.Value(); }, *derivatives[k].value, 1e-6);
    // The relative part suits large derivatives; the absolute part lets a derivative that is zero
    // pass despite rounding in the difference.
    EXPECT_NEAR(analytic[k], numeric, 1e-6 * std::fabs(numeric) + 1e-6) << derivatives[k].name;
  }
}

// The weights are global, so the fixture saves them before each test and puts them back
// afterwards; a weight set in one test does not reach the next.
class RelationTermTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = g_solverWeights; }
  void TearDown() override { g_solverWeights = saved; }

  vEdge* Line(vPointPosition* a, vPointPosition* b) {
    return new vEdge(kKindNone, kKindNone, a->Point(), b->Point(), rig.project.currentObject, 2, 0);
  }

  AdjustmentRig rig;
  vSolverWeights saved;
};

TEST_F(RelationTermTest, EdgeLengthPullsTheEndsToTheLength) {
  g_solverWeights.edgeLength = 3.0;
  // The ends differ by (3, 4, 0), so their distance is exactly 5 and the zero checks below can ask
  // for equality.
  vPointPosition* a = rig.AddPoint(v3DPoint(1, 2, 3));
  vPointPosition* b = rig.AddPoint(v3DPoint(4, 6, 3));
  vEdge* line = Line(a, b);
  vEdgePosition* record = line->FindPosition(0);
  record->length = 5.0;  // exactly the distance
  vEdgeLengthTerm term(line->Id(), 0);
  const auto clear = [&] {
    a->coordinate.ClearAuxValues();
    b->coordinate.ClearAuxValues();
    record->lengthGradient = 0.0;
  };
  EXPECT_EQ(term.Value(), 0.0);
  clear();
  term.AddGradient();
  EXPECT_EQ(a->coordinate.auxX, 0.0);
  EXPECT_EQ(record->lengthGradient, 0.0);

  record->length = 7.0;
  // The excess is 7 - 5 = 2, squared 4, times the weight 3.
  EXPECT_NEAR(term.Value(), 3.0 * 4.0, 1e-12);
  ExpectDerivatives(term,
                    {{"A x", &a->coordinate.x, &a->coordinate.auxX},
                     {"A z", &a->coordinate.z, &a->coordinate.auxZ},
                     {"B y", &b->coordinate.y, &b->coordinate.auxY},
                     {"length", &record->length, &record->lengthGradient}},
                    clear);

  // Coinciding ends: the length still gets its derivative, the ends none.
  b->coordinate.SetXYZ(1, 2, 3);
  // With distance 0 the whole length is excess: 7 squared is 49, times 3.
  EXPECT_NEAR(term.Value(), 3.0 * 49.0, 1e-12);
  clear();
  term.AddGradient();
  // The derivative 2 w (L - d) is 42 here and must not be lost to the early return for coinciding
  // ends.
  EXPECT_NEAR(record->lengthGradient, 2.0 * 3.0 * 7.0, 1e-12);
  EXPECT_EQ(a->coordinate.auxX, 0.0);
  EXPECT_EQ(b->coordinate.auxY, 0.0);
}

TEST_F(RelationTermTest, PointOnPlaneIsTheSquaredDistanceAlongTheNormal) {
  g_solverWeights.pointOnPlane = 2.0;
  auto* plane = new SolverOnlyPlane(7);
  plane->plane.point.SetXYZ(1, 1, 1);
  // A unit normal, since 0.36 + 0.64 = 1, so the dot product is a distance.
  plane->plane.normal = v3DVector(0.6, 0.0, 0.8);
  vPointPosition* p = rig.AddPoint(v3DPoint(1.8, 5.0, 0.4));  // (P - Q) . N = 0
  vPointOnPlaneTerm term(7, p->Point()->Id(), 0);
  // The offset (0.8, 4, -0.6) gives 0.48 - 0.48; rounding may leave a tiny s, which squaring makes
  // smaller still.
  EXPECT_NEAR(term.Value(), 0.0, 1e-24);
  // Together these two steps move the point 0.5 along the normal, so s becomes 0.5 and the value 2
  // * 0.25.
  p->coordinate.x += 0.6 * 0.5;
  p->coordinate.z += 0.8 * 0.5;
  EXPECT_NEAR(term.Value(), 2.0 * 0.25, 1e-12);
  // The normal has no y part, so this leaves s at 0.5 but changes the offset's y to 3. The
  // derivative by the normal's y is then 2 * 2 * 0.5 * 3 = 6, a case where the value's own
  // invariance would hide a mistake.
  p->coordinate.y -= 1.0;
  ExpectDerivatives(term,
                    {{"P x", &p->coordinate.x, &p->coordinate.auxX},
                     {"P z", &p->coordinate.z, &p->coordinate.auxZ},
                     {"Q x", &plane->plane.point.x, &plane->plane.point.auxX},
                     {"Q y", &plane->plane.point.y, &plane->plane.point.auxY},
                     {"N x", &plane->plane.normal.x, &plane->plane.normalGradient.x},
                     {"N y", &plane->plane.normal.y, &plane->plane.normalGradient.y},
                     {"N z", &plane->plane.normal.z, &plane->plane.normalGradient.z}},
                    [&] {
                      p->coordinate.ClearAuxValues();
                      plane->ClearGradient();
                    });
}

TEST_F(RelationTermTest, PerpendicularIsTheWeightedSquaredCosine) {
  g_solverWeights.perpendicular = 5.0;
  vEdge* first = Line(rig.AddPoint(v3DPoint(0, 0, 0)), rig.AddPoint(v3DPoint(1, 0, 0)));
  vEdge* second = Line(rig.AddPoint(v3DPoint(0, 0, 1)), rig.AddPoint(v3DPoint(0, 1, 1)));
  vEdgePosition* r1 = first->FindPosition(0);
  vEdgePosition* r2 = second->FindPosition(0);
  vPerpendicularTerm term(first->Id(), second->Id(), 0);
  struct Case {
    v3DVector d1, d2;
    double expected;
  };
  // In the parallel case c = -14, and 196 / (4 * 49) = 1 gives the full weight 5. In the third
  // case c = 1 and a * b = 2, so half the weight remains.
  const Case cases[] = {
      {{1, 0, 0}, {0, 3, 0}, 0.0},
      {{2, 0, 0}, {-7, 0, 0}, 5.0},  // parallel whatever the lengths
      {{1, 1, 0}, {1, 0, 0}, 2.5},
      {{0, 0, 0}, {1, 0, 0}, 0.0},  // no direction, no angle
  };
  for (const Case& c : cases) {
    // The directions are written straight into the records, past the end points; the term keeps
    // pointers to the records and sees each new pair.
    r1->direction.x = c.d1.x;
    r1->direction.y = c.d1.y;
    r1->direction.z = c.d1.z;
    r2->direction.x = c.d2.x;
    r2->direction.y = c.d2.y;
    r2->direction.z = c.d2.z;
    EXPECT_NEAR(term.Value(), c.expected, 1e-12);
  }
  // No component is zero and the two are not perpendicular, so all six derivatives are put to the
  // test.
  r1->direction.SetXYZ(0.3, -0.8, 0.5);
  r2->direction.SetXYZ(0.9, 0.2, -0.1);
  r2->direction.x *= 2.0;  // lengths other than 1 count too
  ExpectDerivatives(term,
                    {{"D1 x", &r1->direction.x, &r1->directionGradient.x},
                     {"D1 y", &r1->direction.y, &r1->directionGradient.y},
                     {"D1 z", &r1->direction.z, &r1->directionGradient.z},
                     {"D2 x", &r2->direction.x, &r2->directionGradient.x},
                     {"D2 y", &r2->direction.y, &r2->directionGradient.y},
                     {"D2 z", &r2->direction.z, &r2->directionGradient.z}},
                    [&] {
                      first->ClearAccumulators();
                      second->ClearAccumulators();
                    });
}

TEST_F(RelationTermTest, MissingItemsContributeNothing) {
  vPointPosition* p = rig.AddPoint(v3DPoint(0, 0, 0));
  // No item is made under ids 998 and 999. The plane term gets a real point, which shows that one
  // missing item is enough to switch a term off.
  vEdgeLengthTerm length(999, 0);
  vPointOnPlaneTerm plane(999, p->Point()->Id(), 0);
  vPerpendicularTerm perpendicular(998, 999, 0);
  for (vAdjustTerm* term : std::vector<vAdjustTerm*>{&length, &plane, &perpendicular}) {
    EXPECT_EQ(term->Value(), 0.0);
    // The call must also get past the null pointers without touching them.
    term->AddGradient();
  }
  // The point exists, so a plane term that was only half switched off would show here.
  EXPECT_EQ(p->coordinate.auxX, 0.0);
}

}  // namespace

}  // namespace relation_terms_test
