// The mark and axis-line sums of the prior term: which marks and segments
// count, and with which weight.

#include "solver/error_sums.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver/adjustment_test_rig.h"
#include "solver/axis_line_error.h"
#include "solver/point_residual.h"

namespace error_sums_test {

namespace {

using tsy::testing::AdjustmentRig;

class MarkErrorSumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    photo = rig.AddPhoto(v3DPoint(0, 0, -10), 1.0, 0.0, 0.0, 0.0);
    other = rig.AddPhoto(v3DPoint(3, 0, -10), 1.0, 0.0, 0.05, 0.0);
    position = rig.AddPoint(v3DPoint(0.5, 0.3, 1.0));
  }

  // The error of a mark a little off the projection, at weight 1.
  double UnitError(vPhoto* p, vPointMark* mark) { return PointResidual(*p, *mark, 1.0, 0, 0, 0); }

  AdjustmentRig rig;
  vPhoto* photo = nullptr;
  vPhoto* other = nullptr;
  vPointPosition* position = nullptr;
};

TEST_F(MarkErrorSumTest, OnlyMeasurementsWeighAndExtrudedOnesByATenth) {
  struct Case {
    int32_t status;
    double share;
  };
  // Approximate marks and the projections of the last solution are no
  // measurements: they would pull the model towards its start.
  const Case cases[] = {{kMarkExact, 1.0}, {kMarkExtruded, 0.1}, {kMarkApproximate, 0.0},
                        {kMarkProjected, 0.0}};
  // One mark whose status changes: deleting a point's last mark deletes the
  // point and the position with it.
  vPointMark* mark = rig.Mark(photo, position, 0.52, 0.47, kMarkExact);
  for (const Case& c : cases) {
    mark->status = c.status;
    const double e = UnitError(photo, mark);
    ASSERT_GT(e, 0.0);
    EXPECT_NEAR(SumMarkErrors(*position, 40.0, 0, 0, 0), 40.0 * c.share * e, 1e-12 * e)
        << "status " << c.status;
  }
}

TEST_F(MarkErrorSumTest, SumsOverSolvedPhotosWithEachMarksOwnWeight) {
  // An extruded mark first does not lower the weight of the exact one after it.
  vPointMark* extruded = rig.Mark(photo, position, 0.52, 0.47, kMarkExtruded);
  vPointMark* exact = rig.Mark(other, position, 0.45, 0.49, kMarkExact);
  const double expected = 0.1 * UnitError(photo, extruded) + UnitError(other, exact);
  EXPECT_NEAR(SumMarkErrors(*position, 1.0, 0, 0, 0), expected, 1e-15);
  // A photo that is not oriented yet has no say.
  other->orientationKnown = 0;
  EXPECT_NEAR(SumMarkErrors(*position, 1.0, 0, 0, 0), 0.1 * UnitError(photo, extruded), 1e-15);
}

TEST_F(MarkErrorSumTest, MidpointMarksCountButTheirEndHandlesDoNot) {
  auto* midpoint = new vMidpointMark(photo, position, v2DPoint(0.4, 0.4), v2DPoint(0.6, 0.58));
  ASSERT_EQ(position->marks.Count(), 3);
  EXPECT_NEAR(SumMarkErrors(*position, 1.0, 0, 0, 0), UnitError(photo, midpoint), 1e-15);
}

TEST_F(MarkErrorSumTest, GradientModeAddsTheWeightedDerivatives) {
  vPointMark* mark = rig.Mark(photo, position, 0.52, 0.47, kMarkExtruded);
  position->coordinate.ClearAuxValues();
  SumMarkErrors(*position, 10.0, 1, 0, 0);
  const double summed = position->coordinate.auxY;
  position->coordinate.ClearAuxValues();
  PointResidual(*photo, *mark, 1.0, 1, 0, 0);
  EXPECT_NEAR(summed, position->coordinate.auxY, 1e-12 * std::fabs(summed));
  EXPECT_NE(summed, 0.0);
}

class LineErrorSumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    photo = rig.AddPhoto(v3DPoint(0, 0, -10), 0.97, 0.1, 0.15, -0.05, &lens);
    a = rig.Mark(photo, rig.AddPoint(v3DPoint(0, 0, 0)), 0.45, 0.5);
    b = rig.Mark(photo, rig.AddPoint(v3DPoint(1, 0, 0)), 0.55, 0.5);
    // B at right angles to the image of the X axis at A: the X term is
    // exactly the weight.
    double m[9];
    photo->GetMatrix(m);
    const v2DPoint pa = photo->MarkToFilm(*a);
    const double f = photo->focalLength;
    const v2DVector toward(f * m[0] / m[6] - pa.x, f * m[3] / m[6] - pa.y);
    const v2DPoint film(pa.x - 0.1 * toward.y, pa.y + 0.1 * toward.x);
    const v2DPoint image = photo->FilmToImage(film);
    b->measuredX = image.x;
    b->measuredY = image.y;
  }

  AdjustmentRig rig;
  vLens lens;
  vPhoto* photo = nullptr;
  vPointMark* a = nullptr;
  vPointMark* b = nullptr;
};

TEST_F(LineErrorSumTest, RepresentationChoosesTheWeight) {
  struct Case {
    int32_t representation;
    double weight;
  };
  const Case cases[] = {{0, 100.0}, {1, 5050.0}, {2, 10000.0}, {5, 10000.0}};
  for (const Case& c : cases) {
    vPhotoEdge* segment = rig.AddSegment(photo, a, b, kKindAxisX, 1, c.representation);
    ASSERT_NEAR(LineErrorAxisX(*photo, *segment, 1.0, 0), 1.0, 1e-9);
    EXPECT_NEAR(SumLineErrors(*photo, 10000.0, 100.0, 0), c.weight, 1e-6) << c.representation;
    delete segment->Line();
  }
}

TEST_F(LineErrorSumTest, AxisKindChoosesTheTerm) {
  for (int32_t kind : {kKindNone, kKindAxisX, kKindAxisY, kKindAxisZ, kKindPlaneXY}) {
    vPhotoEdge* segment = rig.AddSegment(photo, a, b, kind, 1);
    double expected = 0.0;
    if (kind == kKindAxisX) expected = LineErrorAxisX(*photo, *segment, 7.0, 0);
    if (kind == kKindAxisY) expected = LineErrorAxisY(*photo, *segment, 7.0, 0);
    if (kind == kKindAxisZ) expected = LineErrorAxisZ(*photo, *segment, 7.0, 0);
    EXPECT_DOUBLE_EQ(SumLineErrors(*photo, 7.0, 1.0, 0), expected) << kind;
    delete segment->Line();
  }
}

TEST_F(LineErrorSumTest, LinesHeldByTwoChosenKnownEndsAreLeftOut) {
  vPhotoEdge* segment = rig.AddSegment(photo, a, b, kKindAxisX, 1);
  a->position->chosen = 1;
  EXPECT_NEAR(SumLineErrors(*photo, 3.0, 1.0, 0), 3.0, 1e-9);
  b->position->chosen = 1;
  EXPECT_EQ(SumLineErrors(*photo, 3.0, 1.0, 0), 0.0);
  // A chosen end that is not located does not hold the line.
  b->position->coordinate.stateY = kAxisNotSet;
  EXPECT_NEAR(SumLineErrors(*photo, 3.0, 1.0, 0), 3.0, 1e-9);
  (void)segment;
}

TEST_F(LineErrorSumTest, PhotoWithoutUsableCameraGivesNothing) {
  rig.AddSegment(photo, a, b, kKindAxisX, 1);
  photo->filmFrameKnown = 0;
  EXPECT_EQ(SumLineErrors(*photo, 3.0, 1.0, 1), 0.0);
  photo->filmFrameKnown = 1;
  photo->lens = nullptr;
  EXPECT_EQ(SumLineErrors(*photo, 3.0, 1.0, 1), 0.0);
  double g[9];
  photo->GetMatrixGradient(g);
  for (double entry : g) EXPECT_EQ(entry, 0.0);
}

}  // namespace

}  // namespace error_sums_test
