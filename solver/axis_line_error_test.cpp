// The axis-line errors against the vanishing points of the world axes,
// worked out here from the rotation, and their matrix derivatives against
// central differences.

#include "solver/axis_line_error.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver/adjustment_test_rig.h"

namespace axis_line_error_test {

namespace {

using tsy::testing::AdjustmentRig;

using LineError = double (*)(vPhoto&, const vPhotoEdge&, double, int16_t);
// Indexed 0 to 2 in the order of the matrix columns, whereas AddSegment's axis kinds count from 1,
// hence the axis + 1 in the tests.
const LineError kTerms[3] = {LineErrorAxisX, LineErrorAxisY, LineErrorAxisZ};

// Marks are placed directly, not projected from their points: the terms read only film positions,
// focal length and rotation, so the points' places do not affect any value here.
class AxisLineErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lens.focalLength = 40.0;
    photo = rig.AddPhoto(v3DPoint(0.0, 0.0, 0.0), 0.95, 0.12, -0.21, 0.18, &lens);
    // Set after AddPhoto, which leaves 50 in the photo even when a lens is given.
    photo->focalLength = 40.0;
    a = rig.Mark(photo, rig.AddPoint(v3DPoint(1, 2, 3)), 0.41, 0.57);
    b = rig.Mark(photo, rig.AddPoint(v3DPoint(2, 2, 3)), 0.6, 0.6);
  }

  // The film direction of the world axis (0 X, 1 Y, 2 Z) at end A: towards
  // the axis's vanishing point when the axis runs away from the camera, away
  // from it otherwise.
  v2DVector AxisDirectionAtA(int axis) {
    double m[9];
    photo->GetMatrix(m);
    // Column number axis of the matrix is the world axis in camera coordinates; cz must not be 0,
    // since the vanishing point is found by dividing by it.
    const double cx = m[axis], cy = m[3 + axis], cz = m[6 + axis];
    const v2DPoint pa = photo->MarkToFilm(*a);
    const double f = photo->focalLength;
    v2DVector toward(f * cx / cz - pa.x, f * cy / cz - pa.y);
    // The sign of cz decides the side: a step along the axis moves the image by a positive
    // multiple of cz times the vector to the vanishing point.
    return cz > 0.0 ? toward : toward.Negated();
  }

  // Places B on the film at A + s * direction.
  void PlaceB(const v2DVector& direction, double s) {
    // The direction is scaled to unit length, so s is a film distance and a zero vector is not
    // allowed.
    const v2DPoint pa = photo->MarkToFilm(*a);
    const double length = direction.Length();
    const v2DPoint film(pa.x + s * direction.x / length, pa.y + s * direction.y / length);
    const v2DPoint image = photo->FilmToImage(film);
    b->measuredX = image.x;
    b->measuredY = image.y;
  }

  AdjustmentRig rig;
  vLens lens;
  vPhoto* photo = nullptr;
  vPointMark* a = nullptr;
  vPointMark* b = nullptr;
  double w = 2.5;
};

TEST_F(AxisLineErrorTest, SegmentAlongTheAxisImageGivesNothingAndAgainstItEightWeights) {
  for (int axis = 0; axis < 3; ++axis) {
    PlaceB(AxisDirectionAtA(axis), 3.0);
    struct Case {
      int32_t sense;
      double expected;
    };
    // A line whose sense is 0 counts as positive.
    const Case cases[] = {{1, 0.0}, {0, 0.0}, {-1, 8.0 * w}};
    for (const Case& c : cases) {
      vPhotoEdge* segment = rig.AddSegment(photo, a, b, axis + 1, c.sense);
      EXPECT_NEAR(kTerms[axis](*photo, *segment, w, 0), c.expected, 1e-9)
          << "axis " << axis << " sense " << c.sense;
      delete segment->Line();
    }
  }
}

TEST_F(AxisLineErrorTest, ValueFollowsTheAngleToTheAxisImage) {
  // Segments turned from the X axis image by known angles: E = w (1 - cos)^3,
  // a right angle giving w.
  const v2DVector axisX = AxisDirectionAtA(0);
  const double base = std::atan2(axisX.y, axisX.x);
  // At a right angle the cosine is 0 and the error is w = 2.5; at 2.5 radians it is about -0.80,
  // giving roughly 2.5 * 1.80^3 = 14.6.
  for (double turn : {0.3, M_PI / 2.0, -1.1, 2.5}) {
    PlaceB(v2DVector(std::cos(base + turn), std::sin(base + turn)), 2.0);
    vPhotoEdge* segment = rig.AddSegment(photo, a, b, 1, 1);
    const double expected = w * std::pow(1.0 - std::cos(turn), 3);
    EXPECT_NEAR(LineErrorAxisX(*photo, *segment, w, 0), expected, 1e-9) << turn;
    // The Y term measures the same segment against the Y axis's image.
    const v2DVector axisY = AxisDirectionAtA(1);
    // The difference may fall outside -pi to pi, which the cosine absorbs.
    const double phiY = base + turn - std::atan2(axisY.y, axisY.x);
    EXPECT_NEAR(LineErrorAxisY(*photo, *segment, w, 0), w * std::pow(1.0 - std::cos(phiY), 3), 1e-9);
    // Only B's direction from A matters, not how far it is.
    const double before = LineErrorAxisZ(*photo, *segment, w, 0);
    PlaceB(v2DVector(std::cos(base + turn), std::sin(base + turn)), 5.0);
    EXPECT_NEAR(LineErrorAxisZ(*photo, *segment, w, 0), before, 1e-12);
    delete segment->Line();
  }
}

TEST_F(AxisLineErrorTest, ZeroLengthSegmentGivesTheWeightWhateverTheRotation) {
  b->measuredX = a->measuredX;
  b->measuredY = a->measuredY;
  vPhotoEdge* segment = rig.AddSegment(photo, a, b, 2, 1);
  for (int turn = 0; turn < 3; ++turn) {
    photo->SetQuaternion(1.0, 0.3 * turn, -0.1, 0.2 * turn);
    for (LineError term : kTerms) {
      photo->ClearGradients();
      // Without a direction the cosine counts as 0, so the value is w * 1^3 and the film
      // derivatives vanish exactly; the entries below can therefore be compared with zero without
      // a tolerance.
      EXPECT_NEAR(term(*photo, *segment, w, 1), w, 1e-12);
      double g[9];
      photo->GetMatrixGradient(g);
      for (double entry : g) EXPECT_EQ(entry, 0.0);
    }
  }
}

TEST_F(AxisLineErrorTest, MatrixDerivativesCountTheMatrixInBothPlaces) {
  vPhotoEdge* segment = rig.AddSegment(photo, a, b, 1, -1);
  double m[9];
  photo->GetMatrix(m);
  for (int axis = 0; axis < 3; ++axis) {
    // The differences for the previous axis leave the last entry shifted by h, so the matrix is
    // put back before the next analytic pass.
    photo->SetMatrix(m);
    photo->ClearGradients();
    const double value = kTerms[axis](*photo, *segment, w, 1);
    // The derivatives carry the factor (1 - cos)^2, so a value near zero would make both sides
    // vanish and the comparison prove nothing.
    ASSERT_GT(value, 0.01);
    double g[9];
    photo->GetMatrixGradient(g);
    for (int k = 0; k < 9; ++k) {
      const auto valueWith = [&](double entry) {
        double n[9];
        std::copy(m, m + 9, n);
        // Changing one entry alone gives a matrix that is no longer a rotation, so the nine
        // entries are checked as independent variables.
        n[k] = entry;
        photo->SetMatrix(n);
        return kTerms[axis](*photo, *segment, w, 0);
      };
      const double h = 1e-6;
      const double numeric = (valueWith(m[k] + h) - valueWith(m[k] - h)) / (2.0 * h);
      EXPECT_NEAR(g[k], numeric, 1e-6 * std::fabs(numeric) + 1e-9) << "axis " << axis << " entry " << k;
    }
  }
}

TEST_F(AxisLineErrorTest, RotationDerivativesReachTheQuaternion) {
  vPhotoEdge* segment = rig.AddSegment(photo, a, b, 3, 1);
  double q[4];
  // The raw components are needed because the fixture's squares sum to 0.9934, not 1, and the
  // differences shift each component without normalising.
  photo->GetRawQuaternion(q[0], q[1], q[2], q[3]);
  photo->ClearGradients();
  LineErrorAxisZ(*photo, *segment, w, 1);
  double d[4];
  // Read before valueWith changes the quaternion; its calls pass gradient flag 0 and add nothing
  // to the sums.
  photo->GetQuatGradient(d[0], d[1], d[2], d[3]);
  for (int k = 0; k < 4; ++k) {
    const auto valueWith = [&](double component) {
      double p[4] = {q[0], q[1], q[2], q[3]};
      p[k] = component;
      photo->SetQuaternion(p[0], p[1], p[2], p[3]);
      return LineErrorAxisZ(*photo, *segment, w, 0);
    };
    const double h = 1e-6;
    const double numeric = (valueWith(q[k] + h) - valueWith(q[k] - h)) / (2.0 * h);
    EXPECT_NEAR(d[k], numeric, 1e-6 * std::fabs(numeric) + 1e-9) << "component " << k;
  }
}

TEST_F(AxisLineErrorTest, OnlyTheRotationReceivesDerivatives) {
  vPhotoEdge* segment = rig.AddSegment(photo, a, b, 1, 1);
  photo->ClearGradients();
  lens.ClearAccumulators();
  LineErrorAxisX(*photo, *segment, w, 0);
  double g[9];
  photo->GetMatrixGradient(g);
  for (double entry : g) EXPECT_EQ(entry, 0.0);
  LineErrorAxisX(*photo, *segment, w, 1);
  photo->GetMatrixGradient(g);
  // Shows that the second call did write derivatives, without which the zero checks below would
  // pass trivially.
  EXPECT_NE(g[0], 0.0);
  EXPECT_EQ(photo->focalGradient, 0.0);
  for (double interior : photo->interiorGradient) EXPECT_EQ(interior, 0.0);
  EXPECT_EQ(a->position->coordinate.auxX, 0.0);
}

}  // namespace

}  // namespace axis_line_error_test
