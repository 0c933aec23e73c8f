/*
 * Checks quaternion rotations, the direction fit, the gradients and the archive record against
 * results reached another way: Rodrigues' formula, hand-worked numbers and central differences.
 * Matrices are read out through MatrixOf and compared entry by entry. The reference matrix from
 * Rodrigues turns v into R v, while a stored matrix is its transpose, so a test has to apply
 * Transposed, or compare through RotateInverse, before the two can agree. Tests share no objects,
 * and a Random starts from a fixed seed wherever it is made, so they can run alone or in any
 * order.
 */
#include "geometry/quaternion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "geometry/numerical_routines.h"
#include "platform/archive.h"

namespace quaternion_test {

namespace {

using Matrix = std::array<double, 9>;
constexpr double kPi = 3.14159265358979323846;

// The rotation by `angle` about the unit `axis` (right hand), built by
// Rodrigues' formula: the usual matrix R that turns v into R v.
Matrix Rodrigues(const v3DVector& axis, double angle) {
  // The axis must already have length 1, or the result is not a rotation. For the z axis and a
  // quarter turn, c = 0, s = 1 and t = 1 give the rows (0, -1, 0), (1, 0, 0), (0, 0, 1), which
  // carry x to y.
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  return {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
          t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
          t * x * z - s * y, t * y * z + s * x, t * z * z + c};
}

Matrix Transposed(const Matrix& m) { return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}; }

v3DVector Times(const Matrix& m, const v3DVector& v) {
  return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
          m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

Matrix MatrixOf(const vQuaternion& q) {
  Matrix m;
  q.GetMatrix(m.data());
  return m;
}

// The tolerance is absolute, which suits rotation matrices because no entry exceeds 1 in size.
void ExpectMatrixNear(const Matrix& actual, const Matrix& expected, double tolerance) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "entry " << i;
}

void ExpectVectorNear(const v3DVector& actual, const v3DVector& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The fixed seed makes a failure repeatable with the same standard library. An extra draw in a
// test shifts all the values drawn after it.
class Random {
 public:
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
  v3DUnitVector Direction() {
    for (;;) {
      v3DVector v(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
      const double length = v.Length();
      // Points are drawn in a cube and kept only inside the unit ball; the cube's corners would
      // otherwise favour the diagonals. Very short vectors are dropped because rounding weighs
      // heavily when they are normalised.
      if (length > 0.1 && length <= 1.0) return v3DUnitVector(v);
    }
  }

 private:
  std::mt19937 engine_{20240611};
};

TEST(Quaternion, SetNormalisesAndFallsBackToTheIdentity) {
  struct Case {
    double raw[4];
    double expected[4];
  };
  // The first two raw lengths are not above 0.0001, so they take the identity. (0, 0, -3, 4) has
  // length 5 and becomes (0, 0, -0.6, 0.8). A NaN length fails the comparison as well and ends at
  // the identity instead of spreading.
  const Case cases[] = {
      {{0, 0, 0, 0}, {1, 0, 0, 0}},
      {{0.00005, 0, 0, 0}, {1, 0, 0, 0}},
      {{2, 0, 0, 0}, {1, 0, 0, 0}},
      {{0, 0, -3, 4}, {0, 0, -0.6, 0.8}},
      {{std::numeric_limits<double>::quiet_NaN(), 0, 0, 0}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    vQuaternion q;
    q.Set(c.raw[0], c.raw[1], c.raw[2], c.raw[3]);
    double w, x, y, z;
    q.GetQuaternion(w, x, y, z);
    EXPECT_DOUBLE_EQ(w, c.expected[0]);
    EXPECT_DOUBLE_EQ(x, c.expected[1]);
    EXPECT_DOUBLE_EQ(y, c.expected[2]);
    EXPECT_DOUBLE_EQ(z, c.expected[3]);
  }
  vQuaternion q;
  // Normalising must leave the raw values alone: the rotation in use has w = 1 here, yet the raw w
  // still reads 2. The quaternion gradient is taken with respect to these raw values.
  q.Set(2, 0, 0, 0);
  double w, x, y, z;
  q.GetRawQuaternion(w, x, y, z);
  EXPECT_EQ(w, 2.0);
}

// The stored matrix carries model directions into the rotated frame: it is
// the transpose of the usual rotation matrix of the quaternion.
TEST(Quaternion, StoredMatrixCarriesModelDirectionsIntoTheFrame) {
  vQuatRotation quarter;
  // A quaternion holds half the angle, so a quarter turn uses pi / 4. R carries x to y; the stored
  // matrix is its transpose and carries x to -y, as the next checks expect.
  quarter.SetQuaternion(std::cos(kPi / 4), 0, 0, std::sin(kPi / 4));  // a quarter turn about z
  ExpectMatrixNear(MatrixOf(quarter), {0, 1, 0, -1, 0, 0, 0, 0, 1}, 1e-15);
  ExpectVectorNear(quarter.RotatePoint({1, 0, 0}), {0, -1, 0}, 1e-15);
  ExpectVectorNear(quarter.RotateInverse({1, 0, 0}), {0, 1, 0}, 1e-15);
  ExpectVectorNear(quarter.Rotate({1, 0, 0}), {0, 1, 0}, 1e-15);

  Random random;
  for (int k = 0; k < 10; ++k) {
    const v3DUnitVector axis = random.Direction();
    const double angle = random.Uniform(-kPi, kPi);
    const Matrix r = Rodrigues(axis, angle);
    vQuaternion q;
    q.SetAngleAxis(axis, angle);
    ExpectMatrixNear(MatrixOf(q), Transposed(r), 1e-14);
    const v3DVector v = random.Direction();
    ExpectVectorNear(q.RotateInverse(v), Times(r, v), 1e-14);
  }
}

TEST(Quaternion, CameraOrientedByTheFitSeesTheWorldThroughTheStoredMatrix) {
  // A camera at C looking along world +x, its image x axis along world +y and
  // its image y axis along world +z. The fit takes camera-frame directions
  // first and their world directions second.
  vOrientationFit fit;
  // Two pairs fix the whole rotation, since the third direction follows as a cross product: z x x
  // = y in the camera matches (1, 0, 0) x (0, 1, 0) = (0, 0, 1) in the world.
  fit.AddPair({0, 0, 1}, {1, 0, 0}, 1.0);
  fit.AddPair({1, 0, 0}, {0, 1, 0}, 1.0);
  vOrientation camera;
  ASSERT_EQ(fit.Solve(camera), 1);
  const v3DUnitVector axis = camera.GetRow3();
  ExpectVectorNear(axis, {1, 0, 0}, 1e-6);
  const v3DPoint station(10, 20, 30);
  const v3DPoint ahead(15, 20, 31);  // 5 ahead, 1 up
  // The offset is (5, 0, 1) in the world. Image x reads world y = 0, image y reads world z = 1,
  // and depth reads world x = 5, giving (0, 1, 5).
  ExpectVectorNear(camera.RotatePoint(ahead.Minus(station)), {0, 1, 5}, 1e-5);
  // A camera-frame ray goes back into the world through Rotate.
  ExpectVectorNear(camera.Rotate({0, 1, 5}), {5, 0, 1}, 1e-5);
  // Solve sees the camera only as a vQuaternion, so it cannot reach these flags; marking the
  // orientation as known is left to its caller.
  EXPECT_EQ(camera.orientationKnown, 0);
  EXPECT_EQ(camera.secondKnown, 0);
}

TEST(Quaternion, ComposeIsTheHamiltonProductUnnormalised) {
  vQuaternion a;
  vQuaternion b;
  // SetAngleAxis stores without normalising, which lets the example's
  // non-unit quaternions in unchanged.
  const double sa = std::sin(std::acos(0.3)), sb = std::sin(std::acos(0.9));
  // Half the angle is acos(0.3), so w = 0.3, and the sine cancels the division by sa. This gives a
  // = (0.3, 0.5, -0.2, 0.7), and b = (0.9, -0.1, 0.4, 0.2) in the same way.
  a.SetAngleAxis({0.5 / sa, -0.2 / sa, 0.7 / sa}, 2.0 * std::acos(0.3));
  b.SetAngleAxis({-0.1 / sb, 0.4 / sb, 0.2 / sb}, 2.0 * std::acos(0.9));
  vQuaternion product = a.Compose(b);
  double w, x, y, z;
  product.GetQuaternion(w, x, y, z);
  // w = 0.3 * 0.9 - (0.5 * -0.1 + -0.2 * 0.4 + 0.7 * 0.2) = 0.27 - 0.01 = 0.26. A normalised
  // product would give a different value.
  EXPECT_NEAR(w, 0.26, 1e-12);
  EXPECT_NEAR(x, 0.1, 1e-12);
  EXPECT_NEAR(y, -0.23, 1e-12);
  EXPECT_NEAR(z, 0.87, 1e-12);
  product.GetRawQuaternion(w, x, y, z);
  // Compose fills only the quaternion in use, so the product's raw values are still those of the
  // identity.
  EXPECT_EQ(w, 1.0);
  EXPECT_EQ(x, 0.0);
}

TEST(Quaternion, ComposeOfTwoRotationsIsTheRotationOfBothInTurn) {
  Random random;
  vQuaternion a, b;
  const v3DUnitVector axisA = random.Direction(), axisB = random.Direction();
  a.SetAngleAxis(axisA, 0.7);
  b.SetAngleAxis(axisB, -1.9);
  const Matrix ra = Rodrigues(axisA, 0.7), rb = Rodrigues(axisB, -1.9);
  const v3DVector v = random.Direction();
  // R(a (x) b) v = R(a) R(b) v.
  ExpectVectorNear(a.Compose(b).RotateInverse(v), Times(ra, Times(rb, v)), 1e-14);
}

TEST(Quaternion, AngleAxisRoundTrip) {
  vQuaternion q;
  // The components have length 3, so the axis is (1/3, -2/3, 2/3); SetAngleAxis relies on a unit
  // axis.
  const v3DUnitVector axis(1, -2, 2);
  q.SetAngleAxis(axis, 1.2);
  v3DUnitVector unit;
  EXPECT_NEAR(q.AngleAxis(unit), 1.2, 1e-14);
  ExpectVectorNear(unit, axis, 1e-14);
  v3DVector plain;
  q.AngleAxis(plain);
  // A plain vector does not normalise what it is given, so it shows the bare vector part of the
  // quaternion, sin(1.2 / 2) times the axis.
  ExpectVectorNear(plain, v3DVector::Scaled(std::sin(0.6), axis), 1e-14);
  // The identity, and a product that rounds w just above 1.
  vQuaternion identity;
  EXPECT_EQ(identity.AngleAxis(plain), 0.0);
  vQuaternion nearly;
  nearly.SetAngleAxis({0, 0, 1}, 1e-9);
  EXPECT_FALSE(std::isnan(nearly.Compose(nearly).Compose(identity).AngleAxis(plain)));
}

TEST(Quaternion, MatrixSetDirectlyGivesItsQuaternionAndStaysAsSet) {
  Random random;
  for (int k = 0; k < 20; ++k) {
    const double q0[4] = {random.Uniform(-1, 1), random.Uniform(-1, 1), random.Uniform(-1, 1),
                          random.Uniform(-1, 1)};
    vQuaternion source;
    source.Set(q0[0], q0[1], q0[2], q0[3]);
    double u[4];
    source.GetQuaternion(u[0], u[1], u[2], u[3]);
    const Matrix m = MatrixOf(source);

    vQuatRotation rotation;
    rotation.SetMatrix(m.data());
    double q[4];
    rotation.GetQuaternion(q[0], q[1], q[2], q[3]);
    // q and -q give the same matrix, so the derived quaternion may come back with either sign. The
    // dot product with the known one tells which, and the comparison is made up to that sign.
    const double sign = q[0] * u[0] + q[1] * u[1] + q[2] * u[2] + q[3] * u[3] < 0 ? -1.0 : 1.0;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], sign * u[i], 2e-6) << "case " << k;
    // The comparison is exact and follows GetQuaternion on purpose: deriving the quaternion must
    // not cause the matrix to be rebuilt from it, which would bring in rounding.
    EXPECT_EQ(MatrixOf(rotation), m);  // exactly as set
  }
  // A plain quaternion cannot derive it: it keeps its old value.
  vQuaternion plain;
  const Matrix turned = Transposed(Rodrigues({0, 0, 1}, 1.0));
  plain.SetMatrix(turned.data());
  double w, x, y, z;
  plain.GetQuaternion(w, x, y, z);
  EXPECT_EQ(w, 1.0);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(MatrixOf(plain), turned);
}

TEST(Quaternion, CopiesTakeTheQuaternionAndRebuildTheirMatrix) {
  vQuatRotation original;
  original.SetQuaternion(1, 2, 3, 4);
  vQuatRotation copy(original);
  // Exact equality is fair because both matrices are computed from the same quaternion by the same
  // arithmetic.
  EXPECT_EQ(MatrixOf(copy), MatrixOf(original));
  double w, x, y, z;
  copy.GetRawQuaternion(w, x, y, z);
  EXPECT_EQ(z, 4.0);
}

TEST(OrientationFit, OnePairIsNotEnough) {
  vOrientationFit fit;
  fit.AddPair({1, 0, 0}, {0, 1, 0}, 1.0);
  vQuaternion rotation;
  // With one pair, turning about the paired direction stays free, so nothing may be stored. These
  // values already have length 1, which lets the checks below demand exactly 0.5.
  rotation.Set(0.5, 0.5, 0.5, 0.5);
  EXPECT_EQ(fit.Solve(rotation), 0);
  double w, x, y, z;
  rotation.GetQuaternion(w, x, y, z);
  EXPECT_EQ(w, 0.5);
  EXPECT_EQ(x, 0.5);
}

TEST(OrientationFit, RecoversRandomRotations) {
  Random random;
  for (int k = 0; k < 30; ++k) {
    SCOPED_TRACE("rotation " + std::to_string(k));
    // The camera-from-world matrix of a random camera.
    const Matrix cameraFromWorld = Rodrigues(random.Direction(), random.Uniform(-kPi, kPi));
    vOrientationFit fit;
    // Runs through 2 to 6 pairs, so the smallest solvable problem is covered along with
    // overdetermined ones.
    const int pairs = 2 + k % 5;
    for (int i = 0; i < pairs; ++i) {
      const v3DVector world = random.Direction();
      // Camera directions go first, so the stored matrix is compared with cameraFromWorld without
      // a transpose. The pairs agree exactly, and therefore the random weights must not affect the
      // result.
      fit.AddPair(Times(cameraFromWorld, world), world, random.Uniform(0.5, 2.0));
    }
    vOrientation camera;
    ASSERT_EQ(fit.Solve(camera), 1);
    EXPECT_EQ(fit.Count(), pairs);
    ExpectMatrixNear(MatrixOf(camera), cameraFromWorld, 2e-5);
  }
}

TEST(OrientationFit, WeightsDecideBetweenInconsistentPairs) {
  // Two exact pairs of a quarter turn about z, and a third pair that
  // contradicts it: with a tiny weight it hardly moves the answer.
  const Matrix quarter = Transposed(Rodrigues({0, 0, 1}, kPi / 2));
  const v3DVector a(1, 0, 0), b(0, 0, 1), wrong(0, 1, 0);
  for (double weight : {1e-6, 1.0}) {
    vOrientationFit fit;
    fit.AddPair(Times(quarter, a), a, 1.0);
    fit.AddPair(Times(quarter, b), b, 1.0);
    // The quarter turn would carry (0, 1, 0) to (1, 0, 0), but this pair asks it to stay put. At
    // weight 1 it pulls as hard as the first pair and the fit settles halfway, at 45 degrees,
    // moving entries by about 0.71; at 1e-6 they move by about 1e-6.
    fit.AddPair(wrong, wrong, weight);
    vQuaternion rotation;
    fit.Solve(rotation);
    double difference = 0.0;
    const Matrix m = MatrixOf(rotation);
    for (int i = 0; i < 9; ++i) difference = std::max(difference, std::fabs(m[i] - quarter[i]));
    if (weight < 1e-3) {
      EXPECT_LT(difference, 1e-5);
    } else {
      EXPECT_GT(difference, 0.1);
    }
  }
}

TEST(OrientationFit, NonFiniteDirectionsAreAnError) {
  vOrientationFit fit;
  fit.AddPair({std::numeric_limits<double>::quiet_NaN(), 0, 0}, {1, 0, 0}, 1.0);
  // A second pair is needed to get past the two-pair minimum, below which Solve returns 0. Finite
  // terms added later cannot remove the NaN from the sums.
  fit.AddPair({0, 1, 0}, {0, 1, 0}, 1.0);
  vQuaternion rotation;
  EXPECT_THROW(fit.Solve(rotation), vNumericalError);
}

// Sum of G_ij M_ij(p / |p|), the function whose gradient the rotation gives.
double Contracted(const double g[9], const double p[4]) {
  vQuaternion q;
  // Set normalises p, so the differences taken through this function include the effect of
  // normalisation, just as the gradient for the raw components must.
  q.Set(p[0], p[1], p[2], p[3]);
  const Matrix m = MatrixOf(q);
  double sum = 0.0;
  for (int i = 0; i < 9; ++i) sum += g[i] * m[i];
  return sum;
}

TEST(QuatRotation, QuaternionGradientAgreesWithFiniteDifferences) {
  Random random;
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    const double scale = random.Uniform(0.3, 5.0);  // raw quaternions are not unit
    double p[4];
    for (double& v : p) v = scale * random.Uniform(-1, 1);
    double g1[9], g2[9], g[9];
    for (int i = 0; i < 9; ++i) {
      g1[i] = random.Uniform(-2, 2);
      g2[i] = random.Uniform(-2, 2);
      g[i] = g1[i] + g2[i];
    }
    vQuatRotation rotation;
    rotation.SetQuaternion(p[0], p[1], p[2], p[3]);
    rotation.AddMatrixGradient(g1);  // the sums accumulate
    rotation.AddMatrixGradient(g2);
    double sums[9];
    rotation.GetMatrixGradient(sums);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(sums[i], g[i]);

    double analytic[4];
    rotation.GetQuatGradient(analytic[0], analytic[1], analytic[2], analytic[3]);
    const double h = 1e-6;
    double along = 0.0;
    for (int c = 0; c < 4; ++c) {
      double plus[4] = {p[0], p[1], p[2], p[3]}, minus[4] = {p[0], p[1], p[2], p[3]};
      plus[c] += h;
      minus[c] -= h;
      // The central difference cancels the second-order term, leaving an error of order h squared.
      // A much smaller h would lose digits when the two close values are subtracted.
      const double numeric = (Contracted(g, plus) - Contracted(g, minus)) / (2 * h);
      // The bound is absolute for small derivatives and relative for large ones.
      EXPECT_NEAR(analytic[c], numeric, 1e-6 * (1.0 + std::fabs(numeric))) << "component " << c;
      // Accumulates the derivative along p itself, which has to vanish because the function
      // depends only on the direction of p.
      along += analytic[c] * p[c];
    }
    // Scaling the raw quaternion does not turn the rotation.
    EXPECT_NEAR(along, 0.0, 1e-12);
    // Read again without new sums: the same values, not added twice.
    double again[4];
    rotation.GetQuatGradient(again[0], again[1], again[2], again[3]);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(again[c], analytic[c]);
  }
}

TEST(QuatRotation, ClearGradientsZeroesBothSums) {
  vQuatRotation rotation;
  rotation.SetQuaternion(0.1, 0.2, 0.3, 0.4);
  const double g[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  rotation.AddMatrixGradient(g);
  double q[4];
  // Reading here passes the matrix sums on to the quaternion sums first, so the clearing below is
  // tested on both sets and not just on the matrix sums.
  rotation.GetQuatGradient(q[0], q[1], q[2], q[3]);
  rotation.ClearGradients();
  double sums[9];
  rotation.GetMatrixGradient(sums);
  rotation.GetQuatGradient(q[0], q[1], q[2], q[3]);
  for (double v : sums) EXPECT_EQ(v, 0.0);
  for (double v : q) EXPECT_EQ(v, 0.0);
}

TEST(QuatRotation, ArchiveRecordIsFourDoubles) {
  vQuatRotation original;
  original.SetQuaternion(1, 2, 3, 4);
  vArchive out;
  original.Serialize(out);
  // Four doubles of 8 bytes make 32; a version word would show up here as extra bytes.
  ASSERT_EQ(out.Bytes().size(), 32u);
  // Serialize works both ways: an empty archive takes the record, while one built from bytes
  // supplies it.
  vArchive in(out.Bytes());
  vQuatRotation loaded;
  loaded.Serialize(in);
  ExpectMatrixNear(MatrixOf(loaded), MatrixOf(original), 1e-15);
  double w, x, y, z;
  vArchive check(out.Bytes());
  // The raw length is sqrt(1 + 4 + 9 + 16) = sqrt(30), so the stored w is 1 / sqrt(30). A fresh
  // archive is used because the earlier one has already been read through.
  EXPECT_NEAR(check.ReadDouble(), 1 / std::sqrt(30.0), 1e-15);  // normalised before storing

  // A matrix set directly is stored as its quaternion.
  vQuatRotation fromMatrix;
  fromMatrix.SetMatrix(Transposed(Rodrigues({0, 0, 1}, kPi / 2)).data());
  vArchive out2;
  fromMatrix.Serialize(out2);
  vArchive in2(out2.Bytes());
  in2 >> w >> x >> y >> z;
  // Either sign describes the same rotation, so the values are compared as if w were positive.
  const double sign = w < 0 ? -1.0 : 1.0;
  EXPECT_NEAR(sign * w, std::cos(kPi / 4), 1e-6);
  EXPECT_NEAR(sign * z, std::sin(kPi / 4), 1e-6);
}

TEST(QuatRotation, DamagedRecordsLoadSafely) {
  // Four zeros: the identity.
  vArchive zeros;
  for (int i = 0; i < 4; ++i) zeros << 0.0;
  vArchive in(zeros.Bytes());
  vQuatRotation rotation;
  // Starting from a half turn about x shows that the identity comes from loading the zeros and not
  // from the object's initial state.
  rotation.SetQuaternion(0, 1, 0, 0);
  rotation.Serialize(in);
  double w, x, y, z;
  rotation.GetQuaternion(w, x, y, z);
  EXPECT_EQ(w, 1.0);
  EXPECT_EQ(x, 0.0);
  // Not a number, or cut short: a clear archive error.
  vArchive nan;
  nan << 1.0 << std::numeric_limits<double>::quiet_NaN() << 0.0 << 0.0;
  vArchive nanIn(nan.Bytes());
  // Set alone would turn a NaN into the identity, so loading has to reject the value before it
  // gets that far.
  EXPECT_THROW(rotation.Serialize(nanIn), vArchiveError);
  // Twenty bytes hold two whole doubles and half of the third, so the record runs out in the
  // middle of a value.
  vArchive shortIn(std::vector<uint8_t>(20, 0));
  EXPECT_THROW(rotation.Serialize(shortIn), vArchiveError);
}

}  // namespace

}  // namespace quaternion_test
