#include "testing/scenes/scene_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tsy::testing {

namespace {

// Points closer to the camera plane than this (in model units along the
// viewing axis) count as not in front: their projection is unbounded.
constexpr double kMinDepth = 1e-9;

double Aspect(const SceneCamera& c) {
  return static_cast<double>(c.pictureWidth) / static_cast<double>(c.pictureHeight);
}

}  // namespace

double SceneCamera::FilmDown() const { return Aspect(*this) > 1.0 ? filmHeight : filmWidth; }

double SceneCamera::FilmAcross() const { return FilmDown() * Aspect(*this); }

Vec3 SceneCamera::ToCameraFrame(const Vec3& point) const { return rotation * (point - position); }

void SceneCamera::CameraToFilm(const Vec3& c, double& filmX, double& filmY) const {
  filmX = focalLength * c.x / c.z;
  filmY = focalLength * c.y / c.z;
  if (k1 == 0.0 && k2 == 0.0) return;
  // The pinhole radius rho is where the lens's radius r lands once scaled:
  // solve r (1 + k1 r + k2 r^3) = rho by Newton's method from r = rho.
  const double rho = std::hypot(filmX, filmY);
  if (rho == 0.0) return;
  double r = rho;
  for (int n = 0; n < 50; ++n) {
    const double value = r * DistortionFactor(r) - rho;
    const double slope = 1.0 + 2.0 * k1 * r + 4.0 * k2 * r * r * r;
    const double step = value / slope;
    r -= step;
    if (std::abs(step) < 1e-15 * rho) break;
  }
  filmX *= r / rho;
  filmY *= r / rho;
}

ScenePicturePoint SceneCamera::Project(const Vec3& point) const {
  ScenePicturePoint p;
  const Vec3 c = ToCameraFrame(point);
  p.depth = c.z;
  p.inFront = c.z > kMinDepth;
  if (!p.inFront) return p;
  double filmX = 0.0;
  double filmY = 0.0;
  CameraToFilm(c, filmX, filmY);
  p.x = principalX + filmX / FilmAcross();
  p.y = principalY + filmY / FilmDown();
  p.inside = p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0;
  return p;
}

Vec3 SceneCamera::ViewingRay(double x, double y) const {
  const double filmX = (x - principalX) * FilmAcross();
  const double filmY = (y - principalY) * FilmDown();
  const double scale = DistortionFactor(std::hypot(filmX, filmY));
  const Vec3 c{filmX * scale, filmY * scale, focalLength};
  return (rotation.Transposed() * c).Normalized();
}

void SceneCamera::LookAt(const Vec3& target, const Vec3& up) {
  rotation = LookAtRotation(position, target, up);
}

double SceneCamera::HalfAngleAcross() const {
  return std::atan(0.5 * FilmAcross() / focalLength);
}

double SceneCamera::HalfAngleDown() const { return std::atan(0.5 * FilmDown() / focalLength); }

double SceneCamera::DistanceToFrame(double radius, double share) const {
  const double half = std::min(HalfAngleAcross(), HalfAngleDown());
  return radius / std::sin(std::atan(share * std::tan(half)));
}

Mat3 LookAtRotation(const Vec3& position, const Vec3& target, const Vec3& up) {
  const Vec3 forward = (target - position).Normalized();
  const Vec3 right = forward.Cross(up);
  if (right.Norm() < 1e-12 || forward.Norm() == 0.0) {
    throw std::invalid_argument("LookAtRotation: the up direction is along the viewing direction");
  }
  const Vec3 x = right.Normalized();
  // Down the picture: with x across and z forward, y = z x x keeps the frame
  // right-handed and points away from up.
  const Vec3 y = forward.Cross(x);
  return Mat3::FromRows(x, y, forward);
}

std::vector<SceneCamera> CamerasAround(const SceneCamera& model, const Vec3& centre, int count,
                                       double distance, double elevationDegrees,
                                       double startAzimuthDegrees, const Vec3& up) {
  const Vec3 u = up.Normalized();
  // Two directions across the up direction; for up = Z they are X and Y.
  Vec3 helper = std::abs(u.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  const Vec3 e1 = (helper - u * helper.Dot(u)).Normalized();
  const Vec3 e2 = u.Cross(e1);
  const double elevation = elevationDegrees * std::numbers::pi / 180.0;
  std::vector<SceneCamera> cameras;
  for (int k = 0; k < count; ++k) {
    const double azimuth = (startAzimuthDegrees + 360.0 * k / count) * std::numbers::pi / 180.0;
    SceneCamera c = model;
    c.name = "camera-" + std::to_string(k + 1);
    const Vec3 across = e1 * std::cos(azimuth) + e2 * std::sin(azimuth);
    c.position = centre + (across * std::cos(elevation) + u * std::sin(elevation)) * distance;
    c.LookAt(centre, u);
    cameras.push_back(c);
  }
  return cameras;
}

}  // namespace tsy::testing
