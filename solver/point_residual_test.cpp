// The reprojection error of a mark against plain angle maths, and every
// derivative it adds against central differences.

#include "solver/point_residual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "solver/adjustment_test_rig.h"

namespace point_residual_test {

namespace {

using tsy::testing::AdjustmentRig;
using tsy::testing::CentralDifference;
using tsy::testing::ExpectQuaternionGradient;

class PointResidualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lens.k1 = 0.002;
    lens.k2 = -3e-6;
    photo = rig.AddPhoto(v3DPoint(1.0, -2.0, 0.5), 0.9, 0.1, -0.2, 0.3, &lens);
    // The photo's film is a little skewed so that every film-matrix entry
    // matters.
    photo->m01 = 0.7;
    photo->m10 = -0.4;
    photo->principal = v2DPoint(0.48, 0.53);
    photo->focalLength = 35.0;
    position = rig.AddPoint(InFront(0.8, -0.5, 9.0));
    const v2DPoint seen = photo->WorldToImage(position->coordinate);
    mark = rig.Mark(photo, position, seen.x + 0.031, seen.y - 0.017);
  }

  // The model point at camera-frame position c.
  v3DPoint InFront(double cx, double cy, double cz) const {
    const v3DVector d = photo->RotateInverse(v3DVector(cx, cy, cz));
    const vAxisStateCoord& s = photo->station->coordinate;
    return v3DPoint(s.x + d.x, s.y + d.y, s.z + d.z);
  }

  void ClearAll() {
    photo->ClearGradients();
    lens.ClearAccumulators();
    position->coordinate.ClearAuxValues();
    photo->station->coordinate.ClearAuxValues();
  }

  double Value() { return PointResidual(*photo, *mark, w, 0, 0, 0); }

  // The angle between the two rays, worked out on its own: the film position
  // of the mark corrected for distortion, against the point seen from the
  // station in the camera frame.
  double IndependentAngle() {
    double m[9];
    photo->GetMatrix(m);
    const double a = mark->measuredX - photo->principal.x;
    const double b = mark->measuredY - photo->principal.y;
    const double fx = photo->m00 * a + photo->m01 * b;
    const double fy = photo->m10 * a + photo->m11 * b;
    const double r = std::hypot(fx, fy);
    const double k = 1.0 + lens.k1 * r + lens.k2 * r * r * r;
    const double ray[3] = {k * fx, k * fy, photo->focalLength};
    const vAxisStateCoord& s = photo->station->coordinate;
    const double d[3] = {position->coordinate.x - s.x, position->coordinate.y - s.y,
                         position->coordinate.z - s.z};
    double e[3];
    for (int i = 0; i < 3; ++i) e[i] = m[3 * i] * d[0] + m[3 * i + 1] * d[1] + m[3 * i + 2] * d[2];
    const double dot = e[0] * ray[0] + e[1] * ray[1] + e[2] * ray[2];
    const double ne = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    const double nr = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
    return std::acos(dot / (ne * nr));
  }

  AdjustmentRig rig;
  vLens lens;
  vPhoto* photo = nullptr;
  vPointPosition* position = nullptr;
  vPointMark* mark = nullptr;
  double w = 3.5;
};

TEST_F(PointResidualTest, ValueIsTheWeightedSquareOfOneMinusTheCosine) {
  const double theta = IndependentAngle();
  ASSERT_GT(theta, 0.001);
  const double expected = w * (1.0 - std::cos(theta)) * (1.0 - std::cos(theta));
  EXPECT_NEAR(Value(), expected, 1e-12 * expected + 1e-15);
  // The flags change what is added, never the value.
  ClearAll();
  EXPECT_DOUBLE_EQ(PointResidual(*photo, *mark, w, 1, 1, 1), Value());
  // Doubling the weight doubles the value.
  w *= 2.0;
  EXPECT_NEAR(Value(), 2.0 * expected, 1e-12);
}

TEST_F(PointResidualTest, EveryAccumulatorHoldsItsPartialDerivative) {
  ClearAll();
  PointResidual(*photo, *mark, w, 1, 1, 1);
  vAxisStateCoord& point = position->coordinate;
  vAxisStateCoord& station = photo->station->coordinate;
  // Steps small against what each quantity does to the film position.
  struct Quantity {
    std::string name;
    double* value;
    double derivative;
    double step;
  };
  const std::vector<Quantity> quantities = {
      {"point x", &point.x, point.auxX, 1e-5},
      {"point y", &point.y, point.auxY, 1e-5},
      {"point z", &point.z, point.auxZ, 1e-5},
      {"station x", &station.x, station.auxX, 1e-5},
      {"station y", &station.y, station.auxY, 1e-5},
      {"station z", &station.z, station.auxZ, 1e-5},
      {"M00", &photo->m00, photo->interiorGradient[0], 1e-5},
      {"M01", &photo->m01, photo->interiorGradient[1], 1e-5},
      {"M10", &photo->m10, photo->interiorGradient[2], 1e-5},
      {"M11", &photo->m11, photo->interiorGradient[3], 1e-5},
      {"principal x", &photo->principal.x, photo->interiorGradient[4], 1e-7},
      {"principal y", &photo->principal.y, photo->interiorGradient[5], 1e-7},
      {"focal length", &photo->focalLength, photo->focalGradient, 1e-5},
      {"k1", &lens.k1, lens.k1Gradient, 1e-7},
      {"k2", &lens.k2, lens.k2Gradient, 1e-9},
  };
  for (const Quantity& q : quantities) {
    const double numeric = CentralDifference([&] { return Value(); }, *q.value, q.step);
    EXPECT_NEAR(q.derivative, numeric, 1e-6 * std::fabs(numeric) + 1e-12) << q.name;
    EXPECT_NE(q.derivative, 0.0) << q.name;
  }
  // The point and the station pull with equal force in opposite directions.
  EXPECT_DOUBLE_EQ(point.auxX, -station.auxX);
  EXPECT_DOUBLE_EQ(point.auxZ, -station.auxZ);
}

TEST_F(PointResidualTest, MatrixGradientIsTakenWithTheModelRaysLength) {
  ClearAll();
  PointResidual(*photo, *mark, w, 1, 0, 0);
  double g[9];
  photo->GetMatrixGradient(g);
  double m[9];
  photo->GetMatrix(m);
  // Entry by entry, with the matrix set directly (it need not stay a
  // rotation for the derivative to be defined).
  for (int k = 0; k < 9; ++k) {
    const auto valueWith = [&](double entry) {
      double n[9];
      std::copy(m, m + 9, n);
      n[k] = entry;
      photo->SetMatrix(n);
      return Value();
    };
    const double h = 1e-6;
    const double numeric = (valueWith(m[k] + h) - valueWith(m[k] - h)) / (2.0 * h);
    EXPECT_NEAR(g[k], numeric, 1e-6 * std::fabs(numeric) + 1e-12) << "entry " << k;
  }
}

TEST_F(PointResidualTest, RotationDerivativesReachTheQuaternion) {
  ClearAll();
  PointResidual(*photo, *mark, w, 1, 0, 0);
  ExpectQuaternionGradient(*photo, [&] { return Value(); }, 1e-12);
}

TEST_F(PointResidualTest, FlagsChooseWhichAccumulatorsChange) {
  struct Case {
    int16_t gradient, lensMode, lensCalibration;
    bool geometry, interior, distortion;
  };
  const Case cases[] = {
      {0, 0, 0, false, false, false},
      {1, 0, 0, true, false, false},
      {0, 1, 0, false, true, false},
      {0, 0, 1, false, false, true},
      {1, 1, 1, true, true, true},
  };
  for (const Case& c : cases) {
    ClearAll();
    PointResidual(*photo, *mark, w, c.gradient, c.lensMode, c.lensCalibration);
    double g[9];
    photo->GetMatrixGradient(g);
    EXPECT_EQ(position->coordinate.auxX != 0.0, c.geometry);
    EXPECT_EQ(photo->station->coordinate.auxY != 0.0, c.geometry);
    EXPECT_EQ(g[4] != 0.0, c.geometry);
    EXPECT_EQ(photo->interiorGradient[0] != 0.0, c.interior);
    EXPECT_EQ(photo->interiorGradient[5] != 0.0, c.interior);
    EXPECT_EQ(photo->focalGradient != 0.0, c.interior);
    EXPECT_EQ(lens.k1Gradient != 0.0, c.distortion);
    EXPECT_EQ(lens.k2Gradient != 0.0, c.distortion);
  }
}

TEST_F(PointResidualTest, PointOnTheMarksRayHasNoErrorNorSlope) {
  // Move the point onto the ray through the mark: twice as far from the
  // station along the camera ray of the mark.
  const v3DUnitVector ray = photo->MarkWorldRay(*mark);
  const vAxisStateCoord& s = photo->station->coordinate;
  position->SetCoord(s.x + 7.0 * ray.x, s.y + 7.0 * ray.y, s.z + 7.0 * ray.z, kAxisComputed);
  ClearAll();
  EXPECT_NEAR(PointResidual(*photo, *mark, w, 1, 1, 1), 0.0, 1e-24);
  EXPECT_NEAR(position->coordinate.auxX, 0.0, 1e-10);
  EXPECT_NEAR(photo->interiorGradient[4], 0.0, 1e-10);
  EXPECT_NEAR(lens.k1Gradient, 0.0, 1e-10);
  // Behind the camera on the same ray the rays are opposite: 4w.
  position->SetCoord(s.x - 7.0 * ray.x, s.y - 7.0 * ray.y, s.z - 7.0 * ray.z, kAxisComputed);
  EXPECT_NEAR(Value(), 4.0 * w, 1e-9);
}

TEST_F(PointResidualTest, ShiftingThePrincipalPointWithTheMarkChangesNothing) {
  const double before = Value();
  photo->principal = v2DPoint(photo->principal.x + 0.02, photo->principal.y - 0.03);
  mark->measuredX += 0.02;
  mark->measuredY -= 0.03;
  EXPECT_NEAR(Value(), before, 1e-14);
}

TEST_F(PointResidualTest, NoLensMeansNoDistortionAndNoLensDerivatives) {
  const double k1 = lens.k1, k2 = lens.k2;
  lens.k1 = lens.k2 = 0.0;
  const double undistorted = Value();
  lens.k1 = k1;
  lens.k2 = k2;
  photo->lens = nullptr;
  EXPECT_DOUBLE_EQ(Value(), undistorted);
  ClearAll();
  PointResidual(*photo, *mark, w, 0, 0, 1);
  EXPECT_EQ(lens.k1Gradient, 0.0);
  EXPECT_EQ(lens.k2Gradient, 0.0);
}

TEST_F(PointResidualTest, OrthographicPhotoHasNoError) {
  photo->projectionKind = kOrthoProjection;
  ClearAll();
  EXPECT_EQ(PointResidual(*photo, *mark, w, 1, 1, 1), 0.0);
  EXPECT_EQ(position->coordinate.auxX, 0.0);
}

TEST_F(PointResidualTest, UndefinedAnglesGiveTheWeightAndNoSlope) {
  // The point at the station, and an image ray of no length (a mark at the
  // principal point of a photo with no focal length).
  struct Case {
    std::string name;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"point at station",
       [&] {
         const vAxisStateCoord& s = photo->station->coordinate;
         position->SetCoord(s.x, s.y, s.z, kAxisComputed);
       }},
      {"no image ray",
       [&] {
         mark->measuredX = photo->principal.x;
         mark->measuredY = photo->principal.y;
         photo->focalLength = 0.0;
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.make();
    ClearAll();
    const double value = PointResidual(*photo, *mark, w, 1, 1, 1);
    EXPECT_EQ(value, w) << c.name;
    EXPECT_EQ(position->coordinate.auxX, 0.0) << c.name;
    EXPECT_EQ(photo->focalGradient, 0.0) << c.name;
  }
}

TEST_F(PointResidualTest, MarkAtThePrincipalPointKeepsAFiniteSlope) {
  mark->measuredX = photo->principal.x;
  mark->measuredY = photo->principal.y;
  ClearAll();
  PointResidual(*photo, *mark, w, 1, 1, 1);
  for (double g : photo->interiorGradient) EXPECT_TRUE(std::isfinite(g));
  EXPECT_TRUE(std::isfinite(lens.k1Gradient));
  // Away from the kink of the radius the focal derivative is exact.
  const double numeric = CentralDifference([&] { return Value(); }, photo->focalLength, 1e-5);
  EXPECT_NEAR(photo->focalGradient, numeric, 1e-6 * std::fabs(numeric) + 1e-12);
}

}  // namespace

}  // namespace point_residual_test
