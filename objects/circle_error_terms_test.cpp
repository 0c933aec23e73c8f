// The circle error terms against plain geometry, and every derivative they
// give against central differences over a table of fixed configurations.

#include "objects/circle_error_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "solver/adjustment_test_rig.h"

namespace circle_error_terms_test {

namespace {

using tsy::testing::AdjustmentRig;
using tsy::testing::CentralDifference;
using tsy::testing::ExpectQuaternionGradient;

// A ray and a circle that it meets well away from parallel.
struct RayCase {
  // The trace value test fills this struct by position, so the order origin, direction, centre,
  // normal, radius must stay.
  v3DPoint origin;
  v3DVector direction;
  v3DPoint centre;
  v3DVector normal;  // not unit
  double radius;
};

// Random but fixed: the same table on every run.
std::vector<RayCase> RayCases() {
  // The seed fixes the engine's sequence, but the distribution's mapping and the order in which
  // constructor arguments are drawn are left to the implementation. Another toolchain may build
  // another table, so the tests compare against computed values, not stored ones.
  std::mt19937 generator(20261217);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<RayCase> cases;
  // A rejected candidate has already used up its draws, so a change to the acceptance limit also
  // changes the rows that follow.
  while (cases.size() < 12) {
    RayCase c;
    c.centre = v3DPoint(3.0 * u(generator), 3.0 * u(generator), 3.0 * u(generator));
    c.normal = v3DVector(u(generator), u(generator), u(generator));
    const double scale = 0.5 + 1.5 * (u(generator) + 1.0);  // 0.5 .. 3.5
    // The length ends up between 0.5 and 3.5, so a formula that silently assumes a unit normal
    // disagrees with the plain one.
    c.normal = v3DVector::Scaled(scale / c.normal.Length(), c.normal);
    c.radius = 0.5 + 2.0 * (u(generator) + 1.0);
    // The origin's z is at least 5 while the target's stays below 5, so the ray points downward
    // and its direction cannot be null.
    c.origin = v3DPoint(10.0 * u(generator), 10.0 * u(generator), 10.0 + 5.0 * u(generator));
    // Aim near the circle so the hit lies at some distance from the centre.
    const v3DPoint target(c.centre.x + 2.0 * u(generator), c.centre.y + 2.0 * u(generator),
                          c.centre.z + 2.0 * u(generator));
    c.direction = v3DVector::Scaled(0.3 + (u(generator) + 1.0), target.Minus(c.origin));
    // The cosine is taken against the normal, so 0.2 keeps the ray at least about 11.5 degrees off
    // the plane. Closer to parallel, the hit distance grows like one over the cosine and central
    // differences lose their accuracy.
    const double cosine = std::fabs(v3DVector::Dot(c.normal, c.direction)) /
                          (c.normal.Length() * c.direction.Length());
    if (cosine > 0.2) cases.push_back(c);
  }
  return cases;
}

// The hit point by the textbook formula, its distance from the centre less
// the radius, squared.
double PlainRayError(const RayCase& c) {
  const v3DVector n(c.normal);
  // Solves n . (o + t d - c) = 0 for t. The division relies on a ray that is not parallel to the
  // plane, which the acceptance limit ensures for the table.
  const double t = v3DVector::Dot(n, c.centre.Minus(c.origin)) / v3DVector::Dot(n, c.direction);
  const v3DPoint hit = c.origin.Plus(v3DVector::Scaled(t, c.direction));
  const double e = hit.DistanceTo(c.centre) - c.radius;
  return e * e;
}

// Without the second argument only the value is computed; with it the derivatives are stored over
// whatever the struct held, so nothing needs clearing between rows.
double RayError(const RayCase& c, vRayCircleDerivatives* d = nullptr) {
  return RayCircleError(c.origin, c.direction, c.centre, c.normal, c.radius, d);
}

TEST(RayCircleErrorTest, ValueIsTheSquaredMissOfTheHitPointWhateverTheLengths) {
  for (const RayCase& c : RayCases()) {
    const double expected = PlainRayError(c);
    // The tolerance is absolute for small errors and relative for large ones, since the squared
    // miss can be near zero in one row and large in another.
    EXPECT_NEAR(RayError(c), expected, 1e-10 * (1.0 + expected));
    // Any multiple of the normal or of the direction, either sign.
    for (const double s : {0.01, -1.0, -7.5, 40.0}) {
      // Negating the normal flips both a and b, and negating the direction flips a and d. In both
      // cases a w - b d only changes sign, so its length over |a| stays the same.
      RayCase scaled = c;
      scaled.normal = v3DVector::Scaled(s, c.normal);
      EXPECT_NEAR(RayError(scaled), expected, 1e-10 * (1.0 + expected));
      scaled = c;
      scaled.direction = v3DVector::Scaled(s, c.direction);
      EXPECT_NEAR(RayError(scaled), expected, 1e-10 * (1.0 + expected));
    }
  }
}

TEST(RayCircleErrorTest, EveryDerivativeAgreesWithCentralDifferences) {
  int row = 0;
  // The row is copied because the table below points into it and the differences shift its fields
  // in place; the lambda reads the same copy and so sees each shift.
  for (RayCase c : RayCases()) {
    vRayCircleDerivatives d;
    RayError(c, &d);
    struct Quantity {
      std::string name;
      double* value;
      double derivative;
    };
    const std::vector<Quantity> quantities = {
        {"centre x", &c.centre.x, d.centre.x},       {"centre y", &c.centre.y, d.centre.y},
        {"centre z", &c.centre.z, d.centre.z},       {"normal x", &c.normal.x, d.normal.x},
        {"normal y", &c.normal.y, d.normal.y},       {"normal z", &c.normal.z, d.normal.z},
        {"radius", &c.radius, d.radius},             {"origin x", &c.origin.x, d.origin.x},
        {"origin y", &c.origin.y, d.origin.y},       {"origin z", &c.origin.z, d.origin.z},
        {"direction x", &c.direction.x, d.direction.x},
        {"direction y", &c.direction.y, d.direction.y},
        {"direction z", &c.direction.z, d.direction.z},
    };
    for (const Quantity& q : quantities) {
      const double numeric = CentralDifference([&] { return RayError(c); }, *q.value, 1e-6);
      EXPECT_NEAR(q.derivative, numeric, 1e-6 * (1.0 + std::fabs(numeric)))
          << "row " << row << ", " << q.name;
    }
    // Scaling the normal changes nothing, so its derivative is across it.
    EXPECT_NEAR(v3DVector::Dot(d.normal, c.normal), 0.0, 1e-9 * (1.0 + d.normal.Length()));
    ++row;
  }
}

TEST(RayCircleErrorTest, RayAlongThePlaneIsLeftOut) {
  vRayCircleDerivatives d;
  // A stale value is planted to show that the derivatives are reset even when the function returns
  // early.
  d.radius = 5.0;
  // The direction has no z and the normal has only z, so their dot product is exactly zero and the
  // early return is taken without depending on rounding.
  const double value = RayCircleError(v3DPoint(0, 0, 1), v3DVector(1, 2, 0), v3DPoint(0, 0, 0),
                                      v3DVector(0, 0, 2), 1.0, &d);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(d.radius, 0.0);
  // Lengths cannot be negative, so the sum is zero only if each of the four vectors is zero.
  EXPECT_EQ(d.centre.Length() + d.normal.Length() + d.origin.Length() + d.direction.Length(), 0.0);
}

TEST(RayCircleErrorTest, RayThroughTheCentreGivesTheRadiusSquaredAndFiniteDerivatives) {
  vRayCircleDerivatives d;
  // The direction equals centre minus origin, so a and b are both -10.4 and the offset cancels to
  // exactly zero. This reaches the branch that avoids dividing by a zero length; the miss is 0 -
  // 1.5, squared 2.25.
  const double value = RayCircleError(v3DPoint(1, 2, 10), v3DVector(-1, -2, -10), v3DPoint(0, 0, 0),
                                      v3DVector(0.2, 0.1, 1), 1.5, &d);
  EXPECT_NEAR(value, 2.25, 1e-12);
  // dE/dr = -2 (dist - r) with dist = 0.
  EXPECT_DOUBLE_EQ(d.radius, 3.0);
  EXPECT_TRUE(std::isfinite(d.centre.x + d.normal.x + d.direction.x));
}

// The whole-model terms on a hand-made photo whose every camera quantity
// matters: skewed film, off-centre principal point, radial distortion.
class CircleTermsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lens.k1 = 0.002;
    lens.k2 = -3e-6;
    photo = rig.AddPhoto(v3DPoint(1.0, -2.0, 0.5), 0.9, 0.1, -0.2, 0.3, &lens);
    photo->m01 = 0.7;
    photo->m10 = -0.4;
    photo->principal = v2DPoint(0.48, 0.53);
    photo->focalLength = 35.0;
    // Both points are given in camera axes and carried into the model, so they keep their place
    // before the photo whatever its pose. The photo must therefore be set up first.
    centre = rig.AddPoint(InFront(0.4, -0.3, 9.0));
    onCircle = rig.AddPoint(InFront(1.9, 0.2, 8.4));
  }

  v3DPoint InFront(double cx, double cy, double cz) const {
    const v3DVector d = photo->RotateInverse(v3DVector(cx, cy, cz));
    const vAxisStateCoord& s = photo->station->coordinate;
    return v3DPoint(s.x + d.x, s.y + d.y, s.z + d.z);
  }

  // The terms add to their accumulators and never reset them, so a test clears first, then makes
  // one gradient call, then reads.
  void ClearAll() {
    photo->ClearGradients();
    lens.ClearAccumulators();
    centre->coordinate.ClearAuxValues();
    onCircle->coordinate.ClearAuxValues();
    photo->station->coordinate.ClearAuxValues();
    normalGradient = v3DVector(0, 0, 0);
    radiusGradient = 0.0;
  }

  // The normal and both accumulators are passed by reference but the radius is copied. Building
  // the bundle anew for each evaluation is what lets a shifted radius reach the term.
  vCircleTermValues Circle() { return {normal, radius, normalGradient, radiusGradient}; }

  double TraceValue(int16_t gradient = 0, int16_t lensMode = 0, int16_t calibration = 0) {
    return CircleTraceSampleError(image, *photo, *centre, Circle(), w, gradient, lensMode,
                                  calibration);
  }

  double PointValue(int16_t gradient = 0) {
    return CirclePointError(*onCircle, *centre, Circle(), w, gradient);
  }

  // The viewing ray through the picture position worked out on its own.
  v3DVector PlainViewingRay() const {
    double m[9];
    photo->GetMatrix(m);
    const double a = image.x - photo->principal.x;
    const double b = image.y - photo->principal.y;
    const double fx = photo->m00 * a + photo->m01 * b;
    const double fy = photo->m10 * a + photo->m11 * b;
    const double r = std::hypot(fx, fy);
    // The factor multiplies the film position, so the shift along the radius is k1 r^2 + k2 r^4.
    const double k = 1.0 + lens.k1 * r + lens.k2 * r * r * r;
    const double c[3] = {k * fx, k * fy, photo->focalLength};
    // The matrix carries model directions into the camera: its transpose
    // carries them back.
    return v3DVector(m[0] * c[0] + m[3] * c[1] + m[6] * c[2], m[1] * c[0] + m[4] * c[1] + m[7] * c[2],
                     m[2] * c[0] + m[5] * c[1] + m[8] * c[2]);
  }

  AdjustmentRig rig;
  vLens lens;
  vPhoto* photo = nullptr;
  vPointPosition* centre = nullptr;
  vPointPosition* onCircle = nullptr;
  v3DVector normal{0.3, -0.5, 1.4};  // deliberately not unit
  double radius = 1.1;
  v3DVector normalGradient;
  double radiusGradient = 0.0;
  // Lies 0.13 and -0.16 from the principal point, so each film map entry multiplies a non-zero
  // number and gets a derivative that can be tested.
  v2DPoint image{0.61, 0.37};
  // Differs from one so that a weight left out of a value or derivative shows.
  double w = 2.5;
};

TEST_F(CircleTermsTest, TraceSampleValueFollowsTheCameraModelsRay) {
  RayCase c{photo->station->coordinate, PlainViewingRay(), centre->coordinate, normal, radius};
  const double expected = w * PlainRayError(c);
  // The comparison below is purely relative and would become impossibly tight if the ray happened
  // to hit the circle.
  ASSERT_GT(expected, 1e-4);
  EXPECT_NEAR(TraceValue(), expected, 1e-10 * expected);
  // The flags change what is added, never the value.
  ClearAll();
  EXPECT_DOUBLE_EQ(TraceValue(1, 1, 1), TraceValue());
}

TEST_F(CircleTermsTest, TraceSampleAccumulatorsHoldTheirPartialDerivatives) {
  ClearAll();
  TraceValue(1, 1, 1);
  vAxisStateCoord& c = centre->coordinate;
  vAxisStateCoord& s = photo->station->coordinate;
  struct Quantity {
    std::string name;
    double* value;
    double derivative;
    double step;
  };
  // The derivatives are copied into the table before anything is shifted. Steps follow the size of
  // each quantity: k2 is only -3e-6, so it moves by 1e-9. The first four interior slots are the
  // film map by rows, the next two the principal point; the focal length has its own accumulator.
  const std::vector<Quantity> quantities = {
      {"centre x", &c.x, c.auxX, 1e-5},
      {"centre y", &c.y, c.auxY, 1e-5},
      {"centre z", &c.z, c.auxZ, 1e-5},
      {"station x", &s.x, s.auxX, 1e-5},
      {"station y", &s.y, s.auxY, 1e-5},
      {"station z", &s.z, s.auxZ, 1e-5},
      {"normal x", &normal.x, normalGradient.x, 1e-6},
      {"normal y", &normal.y, normalGradient.y, 1e-6},
      {"normal z", &normal.z, normalGradient.z, 1e-6},
      {"radius", &radius, radiusGradient, 1e-6},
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
    const double numeric = CentralDifference([&] { return TraceValue(); }, *q.value, q.step);
    EXPECT_NEAR(q.derivative, numeric, 1e-6 * std::fabs(numeric) + 1e-9) << q.name;
    // Two zeros would agree, so this confirms that the setup really exercises each quantity.
    EXPECT_NE(q.derivative, 0.0) << q.name;
  }
}

TEST_F(CircleTermsTest, TraceSampleRotationDerivativesReachTheQuaternion) {
  ClearAll();
  // Both flags are off because the rotation's derivative depends on the gradient flag alone.
  TraceValue(1, 0, 0);
  ExpectQuaternionGradient(*photo, [&] { return TraceValue(); }, 1e-9);
}

TEST_F(CircleTermsTest, TraceSampleFlagsChooseWhichAccumulatorsChange) {
  struct Case {
    int16_t lensMode, calibration;
    bool interior, distortion;
  };
  // The four combinations show that the flags act independently: the lens mode opens the interior
  // values, the calibration flag the distortion.
  const Case cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 1, false, true},
                        {1, 1, true, true}};
  for (const Case& c : cases) {
    ClearAll();
    TraceValue(0, c.lensMode, c.calibration);
    EXPECT_EQ(centre->coordinate.auxX, 0.0) << "value mode adds nothing";
    ClearAll();
    TraceValue(1, c.lensMode, c.calibration);
    EXPECT_NE(centre->coordinate.auxX, 0.0);
    // Comparing truth values checks both directions: an allowed accumulator must change and a
    // barred one must stay exactly zero.
    EXPECT_EQ(photo->interiorGradient[0] != 0.0, c.interior);
    EXPECT_EQ(photo->focalGradient != 0.0, c.interior);
    EXPECT_EQ(lens.k1Gradient != 0.0, c.distortion);
  }
}

TEST_F(CircleTermsTest, TraceSampleOfAPhotoWithoutAStationIsNothing) {
  ClearAll();
  // The station is removed only after the setup, which needs it to place the points.
  photo->SetStation(nullptr);
  EXPECT_EQ(TraceValue(1, 1, 1), 0.0);
  EXPECT_EQ(radiusGradient, 0.0);
}

TEST_F(CircleTermsTest, PointValueIsHeightAndAxisDistanceForAUnitNormal) {
  normal = v3DVector(0.0, 0.6, 0.8);
  centre->coordinate.SetXYZ(1.0, 2.0, 3.0);
  // 0.5 above the plane, 2 out from the axis along x.
  onCircle->coordinate.SetXYZ(3.0, 2.0 + 0.3, 3.0 + 0.4);
  // The offset (2, 0.3, 0.4) is 2 along x plus 0.5 times the normal, giving rho = 2 and h = 0.5.
  // The value is 2.5 (0.81 + 0.25) = 2.65.
  EXPECT_NEAR(PointValue(), w * ((2.0 - 1.1) * (2.0 - 1.1) + 0.25), 1e-12);
  // The point at the centre contributes w r^2.
  onCircle->coordinate.SetXYZ(1.0, 2.0, 3.0);
  EXPECT_NEAR(PointValue(), w * 1.1 * 1.1, 1e-12);
  ClearAll();
  PointValue(1);
  // At the centre rho is 0, so the derivative is -2 x 2.5 x (-1.1) = 5.5: a larger radius makes
  // the miss worse. The offset is null, so the positions receive nothing.
  EXPECT_NEAR(radiusGradient, -2.0 * w * (0.0 - 1.1), 1e-12);
  EXPECT_EQ(onCircle->coordinate.auxX, 0.0);
}

TEST_F(CircleTermsTest, PointAccumulatorsHoldTheirPartialDerivatives) {
  std::mt19937 generator(41);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int row = 0; row < 8; ++row) {
    // The normal is not normalised: the value then carries its length, but the derivatives must
    // still match the formula as computed.
    normal = v3DVector(u(generator), u(generator), u(generator));
    radius = 1.0 + std::fabs(u(generator));
    onCircle->coordinate.SetXYZ(centre->coordinate.x + u(generator),
                                centre->coordinate.y + u(generator),
                                centre->coordinate.z + u(generator));
    ClearAll();
    PointValue(1);
    vAxisStateCoord& c = centre->coordinate;
    vAxisStateCoord& q = onCircle->coordinate;
    struct Quantity {
      std::string name;
      double* value;
      double derivative;
    };
    const std::vector<Quantity> quantities = {
        {"point x", &q.x, q.auxX},          {"point y", &q.y, q.auxY},
        {"point z", &q.z, q.auxZ},          {"centre x", &c.x, c.auxX},
        {"centre y", &c.y, c.auxY},         {"centre z", &c.z, c.auxZ},
        {"normal x", &normal.x, normalGradient.x}, {"normal y", &normal.y, normalGradient.y},
        {"normal z", &normal.z, normalGradient.z}, {"radius", &radius, radiusGradient},
    };
    for (const Quantity& item : quantities) {
      const double numeric = CentralDifference([&] { return PointValue(); }, *item.value, 1e-6);
      EXPECT_NEAR(item.derivative, numeric, 1e-6 * (1.0 + std::fabs(numeric)))
          << "row " << row << ", " << item.name;
    }
  }
}

}  // namespace

}  // namespace circle_error_terms_test
