/*
 * Fits one point list onto another by rotation, scale and translation, then measures the distances
 * left. AlignSimilarity centres both lists, gets the rotation as a quaternion from an eigenvector
 * problem, and derives scale and translation from it in that order. CompareUpToSimilarity runs the
 * fit, carries the recovered points over and passes them to the two distance functions. Points are
 * paired by index throughout, so both lists must have the same order.
 */
#include "testing/scenes/scene_alignment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace tsy::testing {

namespace {

using Matrix4 = std::array<std::array<double, 4>, 4>;

// The eigenvector of the largest eigenvalue of a symmetric 4 x 4 matrix, by
// cyclic Jacobi rotations (each one zeroes an off-diagonal pair).
std::array<double, 4> DominantEigenvector(Matrix4 a) {
  Matrix4 v{};
  // v gathers the rotations, so its columns end as unit eigenvectors of the input. An all-zero
  // matrix skips the sweeps and yields (1, 0, 0, 0), the identity rotation.
  for (int i = 0; i < 4; ++i) v[i][i] = 1.0;
  double scale = 0.0;
  for (const auto& row : a) {
    for (double x : row) scale = std::max(scale, std::abs(x));
  }
  for (int sweep = 0; sweep < 100 && scale > 0.0; ++sweep) {
    double off = 0.0;
    for (int p = 0; p < 4; ++p) {
      for (int q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
    }
    // Both sides are squares, so the test is relative to the largest entry and does not depend on
    // the units of the points.
    if (off <= 1e-30 * scale * scale) break;
    for (int p = 0; p < 4; ++p) {
      for (int q = p + 1; q < 4; ++q) {
        if (a[p][q] == 0.0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        // The smaller root for the tangent keeps the turn within 45 degrees. With a[p][p] =
        // a[q][q] = a[p][q] = 1, theta is 0 and t is 1, and the diagonal becomes 0 and 2.
        const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        for (int k = 0; k < 4; ++k) {
          const double kp = a[k][p];
          const double kq = a[k][q];
          a[k][p] = c * kp - s * kq;
          a[k][q] = s * kp + c * kq;
        }
        // The rows must be turned after the columns, from the values just updated: only both
        // together keep the matrix symmetric and its eigenvalues unchanged.
        for (int k = 0; k < 4; ++k) {
          const double pk = a[p][k];
          const double qk = a[q][k];
          a[p][k] = c * pk - s * qk;
          a[q][k] = s * pk + c * qk;
        }
        for (int k = 0; k < 4; ++k) {
          const double kp = v[k][p];
          const double kq = v[k][q];
          v[k][p] = c * kp - s * kq;
          v[k][q] = s * kp + c * kq;
        }
      }
    }
  }
  int best = 0;
  for (int i = 1; i < 4; ++i) {
    // Compares signed values, not magnitudes: the matrix from AlignSimilarity has trace zero, so a
    // negative eigenvalue may be the largest in size.
    if (a[i][i] > a[best][best]) best = i;
  }
  return {v[0][best], v[1][best], v[2][best], v[3][best]};
}

// Takes w first and must not get all zeros, as it divides by the norm. A quaternion and its
// negative give the same matrix, so the eigenvector's sign does not matter. For example, (1, 0, 0,
// 1) is a quarter turn that carries X to Y.
Mat3 RotationOfQuaternion(const std::array<double, 4>& quaternion) {
  double norm = 0.0;
  for (double c : quaternion) norm += c * c;
  norm = std::sqrt(norm);
  const double w = quaternion[0] / norm;
  const double x = quaternion[1] / norm;
  const double y = quaternion[2] / norm;
  const double z = quaternion[3] / norm;
  return Mat3{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y),
               2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
               2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
}

// The list must not be empty; AlignSimilarity checks the count before calling.
Vec3 Mean(const std::vector<Vec3>& points) {
  Vec3 sum;
  for (const Vec3& p : points) sum += p;
  return sum / static_cast<double>(points.size());
}

void CheckSameSize(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  if (a.size() != b.size()) throw std::invalid_argument("point lists differ in length");
}

}  // namespace

// Only proper rotations can result, so a mirrored point set keeps a residual error instead of
// being flipped into place.
Similarity AlignSimilarity(const std::vector<Vec3>& from, const std::vector<Vec3>& to) {
  CheckSameSize(from, to);
  if (from.size() < 3) throw std::invalid_argument("alignment needs at least three points");
  const Vec3 a0 = Mean(from);
  const Vec3 b0 = Mean(to);
  // Horn's closed form: the best rotation is the quaternion of the largest
  // eigenvalue of a 4 x 4 matrix built from the cross-covariance.
  Mat3 s = Mat3::Zero();
  double spread = 0.0;
  for (std::size_t n = 0; n < from.size(); ++n) {
    const Vec3 a = from[n] - a0;
    const Vec3 b = to[n] - b0;
    spread += a.Dot(a);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) s(i, j) += a[i] * b[j];
    }
  }
  // Points on one line leave the turn about that line open: the 3 x 3 spread
  // matrix then has rank one (its two smaller eigenvalues vanish).
  Mat3 cov = Mat3::Zero();
  for (const Vec3& p : from) {
    const Vec3 a = p - a0;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) cov(i, j) += a[i] * a[j];
    }
  }
  const double trace = cov(0, 0) + cov(1, 1) + cov(2, 2);
  // The sum of the principal 2 x 2 minors equals the sum of pairwise eigenvalue products. For x =
  // 0, 1, 2 on one axis the trace is 2 and this is 0, so the points are refused; points in one
  // plane pass.
  const double minors = cov(0, 0) * cov(1, 1) - cov(0, 1) * cov(1, 0) + cov(1, 1) * cov(2, 2) -
                        cov(1, 2) * cov(2, 1) + cov(0, 0) * cov(2, 2) - cov(0, 2) * cov(2, 0);
  if (spread <= 0.0 || minors <= 1e-12 * trace * trace) {
    throw std::invalid_argument("alignment needs points that are not all on one line");
  }
  const double sxx = s(0, 0), sxy = s(0, 1), sxz = s(0, 2);
  const double syx = s(1, 0), syy = s(1, 1), syz = s(1, 2);
  const double szx = s(2, 0), szy = s(2, 1), szz = s(2, 2);
  const Matrix4 n{{{sxx + syy + szz, syz - szy, szx - sxz, sxy - syx},
                   {syz - szy, sxx - syy - szz, sxy + syx, szx + sxz},
                   {szx - sxz, sxy + syx, -sxx + syy - szz, syz + szy},
                   {sxy - syx, szx + sxz, syz + szy, -sxx - syy + szz}}};
  Similarity result;
  result.rotation = RotationOfQuaternion(DominantEigenvector(n));
  // With the rotation fixed, the least-squares scale is a ratio of sums.
  double along = 0.0;
  for (std::size_t k = 0; k < from.size(); ++k) {
    along += (to[k] - b0).Dot(result.rotation * (from[k] - a0));
  }
  // If `to` is `from` doubled, along is twice spread and the scale is 2.
  result.scale = along / spread;
  // Chosen so that the mean of `from` lands exactly on the mean of `to`; it needs the final
  // rotation and scale.
  result.translation = b0 - result.rotation * a0 * result.scale;
  return result;
}

// Distances of 3 and 4 give the root of 12.5, about 3.54.
double RmsDistance(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  CheckSameSize(a, b);
  if (a.empty()) return 0.0;
  double sum = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) sum += (a[k] - b[k]).Dot(a[k] - b[k]);
  return std::sqrt(sum / static_cast<double>(a.size()));
}

double MaxDistance(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  CheckSameSize(a, b);
  double largest = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) largest = std::max(largest, Distance(a[k], b[k]));
  return largest;
}

// The recovered points are carried onto the truth and not the reverse, so rms and max are in the
// truth's units. Input that AlignSimilarity refuses throws from here too.
AlignmentReport CompareUpToSimilarity(const std::vector<Vec3>& recovered,
                                      const std::vector<Vec3>& truth) {
  AlignmentReport report;
  report.similarity = AlignSimilarity(recovered, truth);
  std::vector<Vec3> carried;
  carried.reserve(recovered.size());
  for (const Vec3& p : recovered) carried.push_back(report.similarity.Apply(p));
  report.rms = RmsDistance(carried, truth);
  report.max = MaxDistance(carried, truth);
  return report;
}

}  // namespace tsy::testing
