// The image ellipse of a circle against the projections of the circle's
// points.

#include "testing/scenes/scene_circle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace scene_circle_test {

namespace {

using namespace tsy::testing;

// Film, focal length, principal point and distortion keep their defaults, so this is the plain
// pinhole ImageOfCircle requires. The position is set before LookAt because LookAt turns the
// camera from where it stands.
SceneCamera CameraAt(const Vec3& position, const Vec3& target) {
  SceneCamera camera;
  camera.position = position;
  camera.LookAt(target);
  return camera;
}

TEST(SceneCircleTest, EllipsePassesThroughTheProjectedPointsAndTheirParameters) {
  const SceneCircle circle{{1, 2, 0.5}, Vec3{0.3, -0.4, 0.87}.Normalized(), 1.5};
  const SceneCamera camera = CameraAt({-6, -9, 7}, {1, 2, 0.5});
  const SceneEllipse e = ImageOfCircle(camera, circle);
  ASSERT_TRUE(e.valid);
  // The axes are perpendicular on the film.
  EXPECT_NEAR(e.axis1X * e.axis2X * camera.FilmAcross() * camera.FilmAcross() +
                  e.axis1Y * e.axis2Y * camera.FilmDown() * camera.FilmDown(),
              0.0, 1e-10);
  // The fit samples the circle every 15 degrees, so steps of 17 meet its samples only at 0 and
  // 255; the other points test the ellipse in between.
  for (int degrees = 0; degrees < 360; degrees += 17) {
    const ScenePicturePoint p = camera.Project(circle.PointAt(degrees));
    double x, y;
    // ParameterOf answers for positions off the ellipse too, so only the way back through PointAt
    // shows that the point lies on it.
    e.PointAt(e.ParameterOf(p.x, p.y), x, y);
    EXPECT_NEAR(x, p.x, 1e-9) << degrees;
    EXPECT_NEAR(y, p.y, 1e-9) << degrees;
  }
}

TEST(SceneCircleTest, ArcRangeRunsFromTheStartThroughTheMiddleToTheEnd) {
  const SceneCircle circle{{0, 0, 0}, {0, 0, 1}, 2.0};
  const SceneCamera camera = CameraAt({8, -7, 6}, {0, 0, 0});
  const SceneEllipse e = ImageOfCircle(camera, circle, 30.0, 200.0);
  ASSERT_TRUE(e.valid);
  EXPECT_GT(e.endAngle, e.startAngle);
  const auto near = [&](double t, double degrees) {
    const ScenePicturePoint p = camera.Project(circle.PointAt(degrees));
    double x, y;
    e.PointAt(t, x, y);
    return std::hypot(x - p.x, y - p.y) < 1e-9;
  };
  // Positions are compared rather than angles, since equal points may have parameters a whole turn
  // apart.
  EXPECT_TRUE(near(e.startAngle, 30.0));
  EXPECT_TRUE(near(e.endAngle, 200.0));
  // The middle of the arc lies inside the range.
  const ScenePicturePoint m = camera.Project(circle.PointAt(115.0));
  // ParameterOf answers within -pi to pi, while the range may run past pi, so the parameter is
  // first lifted by whole turns to the start or beyond.
  double t = e.ParameterOf(m.x, m.y);
  while (t < e.startAngle) t += 2.0 * 3.14159265358979323846;
  EXPECT_LT(t, e.endAngle);
}

}  // namespace

}  // namespace scene_circle_test
