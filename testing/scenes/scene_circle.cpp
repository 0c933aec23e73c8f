#include "testing/scenes/scene_circle.h"

#include <array>
#include <cmath>

namespace tsy::testing {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kConicSamples = 24;

// Solves the n x n system a x = b in place by Gaussian elimination with
// partial pivoting; false when it is singular.
template <int n>
bool Solve(std::array<std::array<double, n + 1>, n>& a, std::array<double, n>& x) {
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row) {
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    }
    if (std::fabs(a[pivot][col]) < 1e-300) return false;
    std::swap(a[col], a[pivot]);
    for (int row = col + 1; row < n; ++row) {
      const double f = a[row][col] / a[col][col];
      for (int k = col; k <= n; ++k) a[row][k] -= f * a[col][k];
    }
  }
  for (int row = n - 1; row >= 0; --row) {
    double sum = a[row][n];
    for (int k = row + 1; k < n; ++k) sum -= a[row][k] * x[k];
    x[row] = sum / a[row][row];
  }
  return true;
}

double Wrap(double angle) {
  const double turn = 2.0 * kPi;
  angle = std::fmod(angle, turn);
  return angle < 0.0 ? angle + turn : angle;
}

}  // namespace

Vec3 SceneCircle::PointAt(double degrees) const {
  // A fixed in-plane direction: the axis least along the normal, made
  // perpendicular.
  const Vec3 n = normal.Normalized();
  Vec3 pick{1, 0, 0};
  if (std::fabs(n.y) < std::fabs(n.x) && std::fabs(n.y) <= std::fabs(n.z)) pick = {0, 1, 0};
  if (std::fabs(n.z) < std::fabs(n.x) && std::fabs(n.z) < std::fabs(n.y)) pick = {0, 0, 1};
  const Vec3 u = (pick - n * pick.Dot(n)).Normalized();
  const Vec3 v = n.Cross(u);
  const double a = degrees * kPi / 180.0;
  return centre + u * (radius * std::cos(a)) + v * (radius * std::sin(a));
}

void SceneEllipse::PointAt(double t, double& x, double& y) const {
  x = centreX + std::cos(t) * axis1X + std::sin(t) * axis2X;
  y = centreY + std::cos(t) * axis1Y + std::sin(t) * axis2Y;
}

double SceneEllipse::ParameterOf(double x, double y) const {
  // (x, y) - centre = cos t axis1 + sin t axis2: invert the 2 x 2 matrix.
  const double det = axis1X * axis2Y - axis2X * axis1Y;
  const double dx = x - centreX;
  const double dy = y - centreY;
  const double c = (dx * axis2Y - axis2X * dy) / det;
  const double s = (axis1X * dy - dx * axis1Y) / det;
  return std::atan2(s, c);
}

SceneEllipse ImageOfCircle(const SceneCamera& camera, const SceneCircle& circle, double fromDegrees,
                           double toDegrees) {
  SceneEllipse e;
  // Film positions (millimetres) of points all round the circle, centred
  // on their mean so that the conic does not pass through the origin.
  std::array<double, kConicSamples> fx{}, fy{};
  double mx = 0.0, my = 0.0;
  for (int i = 0; i < kConicSamples; ++i) {
    const Vec3 c = camera.ToCameraFrame(circle.PointAt(360.0 * i / kConicSamples));
    if (c.z <= 0.0) return e;
    camera.CameraToFilm(c, fx[i], fy[i]);
    mx += fx[i] / kConicSamples;
    my += fy[i] / kConicSamples;
  }
  // A x^2 + B xy + C y^2 + D x + E y = 1 in least squares (the points lie on
  // it exactly).
  std::array<std::array<double, 6>, 5> normal{};
  for (int i = 0; i < kConicSamples; ++i) {
    const double x = fx[i] - mx;
    const double y = fy[i] - my;
    const double row[5] = {x * x, x * y, y * y, x, y};
    for (int r = 0; r < 5; ++r) {
      for (int k = 0; k < 5; ++k) normal[r][k] += row[r] * row[k];
      normal[r][5] += row[r];
    }
  }
  std::array<double, 5> q{};
  if (!Solve<5>(normal, q)) return e;
  const double A = q[0], B = q[1], C = q[2], D = q[3], E = q[4];
  // Centre: the gradient of the conic vanishes.
  std::array<std::array<double, 3>, 2> centreSystem{{{2 * A, B, -D}, {B, 2 * C, -E}}};
  std::array<double, 2> x0{};
  if (!Solve<2>(centreSystem, x0)) return e;
  // About the centre: y^T (M / k) y = 1 with k = 1 + x0^T M x0.
  const double k = 1.0 + A * x0[0] * x0[0] + B * x0[0] * x0[1] + C * x0[1] * x0[1];
  const double a = A / k, b = B / (2.0 * k), c = C / k;
  // Principal axes of [[a, b], [b, c]].
  const double angle = 0.5 * std::atan2(2.0 * b, a - c);
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double l1 = a * cs * cs + 2.0 * b * cs * sn + c * sn * sn;
  const double l2 = a * sn * sn - 2.0 * b * cs * sn + c * cs * cs;
  if (!(l1 > 0.0) || !(l2 > 0.0)) return e;
  const double r1 = 1.0 / std::sqrt(l1), r2 = 1.0 / std::sqrt(l2);
  const double across = camera.FilmAcross(), down = camera.FilmDown();
  e.centreX = camera.principalX + (x0[0] + mx) / across;
  e.centreY = camera.principalY + (x0[1] + my) / down;
  e.axis1X = r1 * cs / across;
  e.axis1Y = r1 * sn / down;
  e.axis2X = -r2 * sn / across;
  e.axis2Y = r2 * cs / down;
  e.valid = true;

  const auto parameterAt = [&](double degrees) {
    const ScenePicturePoint p = camera.Project(circle.PointAt(degrees));
    return e.ParameterOf(p.x, p.y);
  };
  if (toDegrees - fromDegrees >= 360.0) {
    e.startAngle = 0.0;
    e.endAngle = 2.0 * kPi;
    return e;
  }
  // The range from the arc's start through its middle to its end; turning
  // the other way round the ellipse flips the second axis.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const double start = parameterAt(fromDegrees);
    const double middle = Wrap(parameterAt(0.5 * (fromDegrees + toDegrees)) - start);
    const double end = Wrap(parameterAt(toDegrees) - start);
    if (middle < end) {
      e.startAngle = start;
      e.endAngle = start + end;
      return e;
    }
    e.axis2X = -e.axis2X;
    e.axis2Y = -e.axis2Y;
  }
  e.valid = false;
  return e;
}

}  // namespace tsy::testing
