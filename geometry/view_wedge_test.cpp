#include "geometry/view_wedge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace view_wedge_test {

namespace {

// The wedge in the plane z = 0 between the x axis and lines 30 degrees
// either side of it.
vViewWedge Flat() {
  return vViewWedge(v3DPoint(0, 0, 0), v3DUnitVector(1, 0, 0), v3DUnitVector(0, 1, 0), M_PI / 6);
}

vLine3d Down(double x, double y) { return vLine3d(v3DPoint(x, y, 5), v3DVector(0, 0, -2)); }

TEST(ViewWedgeTest, WhereALinePassesThePlane) {
  struct Case {
    const char* name;
    double x, y;
    bool inside;
  };
  const Case cases[] = {
      {"on the middle", 2, 0, true},
      {"inside, off the middle", 2, 0.9, true},
      {"beyond the edge", 2, 1.2, false},
      {"behind the apex", -2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double u = 0, v = 0;
    EXPECT_EQ(Flat().IntersectRay(Down(c.x, c.y), u, v), c.inside);
    EXPECT_NEAR(u, c.x, 1e-12);
    EXPECT_NEAR(v, c.y, 1e-12);
  }
}

TEST(ViewWedgeTest, AcrossTheWedge) {
  const vViewWedge wedge = Flat();
  EXPECT_NEAR(wedge.Fraction(2, 0), 0.5, 1e-12);
  EXPECT_NEAR(wedge.Fraction(2, 1), 1.0, 1e-12);  // sin 30° · 2 = 1: the edge
  EXPECT_NEAR(wedge.Fraction(2, -1), 0.0, 1e-12);
}

TEST(ViewWedgeTest, SlantedEdgesAndApex) {
  // A wedge whose edges are not perpendicular, away from the origin: the
  // reported u and v rebuild the crossing point.
  const v3DPoint apex(1, 2, 3);
  const v3DUnitVector e1 = MakeUnitVector(v3DVector(1, 1, 0));
  const v3DUnitVector e2 = MakeUnitVector(v3DVector(0, 1, 1));
  const vViewWedge wedge(apex, e1, e2, 0.8);
  const vLine3d line(v3DPoint(4, 3, 0), v3DVector(0.2, -0.3, 1.0));
  double u = 0, v = 0;
  wedge.IntersectRay(line, u, v);
  const v3DPoint onWedge = apex.Plus(v3DVector::Sum(v3DVector::Scaled(u, e1), v3DVector::Scaled(v, e2)));
  // The crossing lies on the line.
  EXPECT_NEAR(line.DistanceTo(onWedge), 0.0, 1e-9);
}

TEST(ViewWedgeTest, ParallelLineAndZeroAngle) {
  double u = 7, v = 8;
  EXPECT_FALSE(Flat().IntersectRay(vLine3d(v3DPoint(0, 0, 1), v3DVector(1, 1, 0)), u, v));
  EXPECT_EQ(u, 7);
  EXPECT_EQ(v, 8);

  const vViewWedge thin(v3DPoint(0, 0, 0), v3DUnitVector(1, 0, 0), v3DUnitVector(0, 1, 0), 0.0);
  EXPECT_NEAR(thin.Fraction(1, 1e-6), 1.0, 1e-9);  // s = 1e-6
  EXPECT_TRUE(thin.IntersectRay(Down(1, 0), u, v));
  EXPECT_FALSE(thin.IntersectRay(Down(1, 2e-6), u, v));
}

}  // namespace

}  // namespace view_wedge_test
