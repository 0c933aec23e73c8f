/*
 * Checks the trackball's axis and angle inside the ball, the growth of the angle beyond the rim,
 * and a ball of radius zero. Each turn comes from a fresh ball with one Begin and one Drag, as
 * Drag measures from the start of the drag.
 */
#include "app/trackball.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trackball_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Turn {
  v3DVector axis;
  double angle = 0.0;
};

Turn DragFrom(double x0, double y0, double radius, double x1, double y1) {
  vTrackball ball;
  ball.Begin(x0, y0, radius);
  Turn turn;
  ball.Drag(x1, y1, turn.axis, turn.angle);
  return turn;
}

// The axis from Drag is as long as the sine of the angle, so it is scaled to 1 before comparing. A
// zero axis must not be passed, since the length is a divisor.
v3DVector Unit(const v3DVector& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return v3DVector(v.x / length, v.y / length, v.z / length);
}

TEST(TrackballTest, ADragOfHalfTheRadiusTurnsThirtyDegreesAboutTheAxisAcrossIt) {
  // The ball is centred where the drag began: half a radius away lies on
  // the sphere at sine 1/2 from its top.
  struct Case {
    double dx, dy;
    v3DVector axis;
  };
  const Case cases[] = {
      {50.0, 0.0, v3DVector(0, 1, 0)},   // right: about the upward axis
      {-50.0, 0.0, v3DVector(0, -1, 0)},
      {0.0, 50.0, v3DVector(-1, 0, 0)},  // up: the front comes up
      {0.0, -50.0, v3DVector(1, 0, 0)},
  };
  for (const Case& c : cases) {
    // 50 pixels on a radius of 100 give an offset of 0.5, so d2 = 0.25 and z = sqrt(0.75);
    // atan2(0.5, 0.866) is pi/6.
    const Turn turn = DragFrom(200, 150, 100, 200 + c.dx, 150 + c.dy);
    EXPECT_NEAR(turn.angle, kPi / 6.0, 1e-12) << c.dx << ' ' << c.dy;
    const v3DVector axis = Unit(turn.axis);
    EXPECT_NEAR(axis.x, c.axis.x, 1e-12);
    EXPECT_NEAR(axis.y, c.axis.y, 1e-12);
    EXPECT_NEAR(axis.z, 0.0, 1e-12);
  }
}

TEST(TrackballTest, TheTurnGrowsSteadilyPastTheRimAndStaysWithinAQuarterTurn) {
  // Lies below the angle 0 of the first step, so the strict comparison holds there too.
  double previous = -1.0;
  // The steps cross from the sphere to the sheet near d = 70.7, where d2 is 0.5. At d = 1000 the
  // offset is 10 and z is 0.05, so the angle is just short of a quarter turn.
  for (double d = 0.0; d <= 1000.0; d += 5.0) {
    const Turn turn = DragFrom(0, 0, 100, d, 0);
    EXPECT_GT(turn.angle, previous) << d;
    EXPECT_LT(turn.angle, kPi / 2.0 + 1e-12) << d;
    previous = turn.angle;
  }
  EXPECT_EQ(DragFrom(10, 10, 100, 10, 10).angle, 0.0);
}

TEST(TrackballTest, ABallOfNoSizeStillTurns) {
  // Begin replaces the radius 0 by 1, so one pixel gives z = 0.5 and an angle of about 63 degrees.
  const Turn turn = DragFrom(0, 0, 0, 1, 0);
  EXPECT_GT(turn.angle, 0.0);
  EXPECT_TRUE(std::isfinite(turn.angle));
}

}  // namespace

}  // namespace trackball_test
