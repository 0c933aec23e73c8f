// The local circle fit on rays from known circles: planar and tilted, full
// and arcs, with parameters held or free; and its gradient in packing order
// against central differences.

#include "objects/circle_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace circle_fit_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct KnownCircle {
  v3DPoint centre;
  v3DUnitVector normal;
  double radius;

  // The point at angle theta, measured from a fixed axis in the plane.
  v3DPoint At(double theta) const {
    v3DUnitVector u;
    normal.Perpendicular(u);
    const v3DVector v = v3DVector::Cross(normal, u);
    return centre.Plus(v3DVector::Sum(v3DVector::Scaled(radius * std::cos(theta), u),
                                      v3DVector::Scaled(radius * std::sin(theta), v)));
  }
};

// Rays from each station through points of the circle between the two angles
// (in degrees), the way the photos' marks and ellipse samples give them.
void AddRays(vCircleFit& fit, const KnownCircle& circle, const std::vector<v3DPoint>& stations,
             double fromDegrees, double toDegrees, int perStation) {
  for (size_t s = 0; s < stations.size(); ++s) {
    for (int k = 0; k < perStation; ++k) {
      // Each station sees the points a little shifted from the others'.
      const double f = (k + 0.37 * static_cast<double>(s) / stations.size()) / perStation;
      const double theta = (fromDegrees + f * (toDegrees - fromDegrees)) * kPi / 180.0;
      const v3DPoint on = circle.At(theta);
      fit.AddSample(vLine3d(stations[s], on.Minus(stations[s])));
    }
  }
}

double AngleBetweenAxes(const v3DVector& a, const v3DVector& b) {
  const double c = std::fabs(v3DVector::Dot(a, b)) / (a.Length() * b.Length());
  return std::acos(std::min(1.0, c));
}

struct FitCase {
  std::string name;
  KnownCircle circle;
  std::vector<v3DPoint> stations;
  double fromDegrees;
  double toDegrees;
  vCircleFit::Fixed fixed;
  int expectedFree;
};

std::vector<FitCase> FitCases() {
  const std::vector<v3DPoint> two = {v3DPoint(-6, -9, 7), v3DPoint(8, -7, 6)};
  const std::vector<v3DPoint> three = {v3DPoint(-6, -9, 7), v3DPoint(8, -7, 6), v3DPoint(1, 10, 9)};
  vCircleFit::Fixed free;
  vCircleFit::Fixed planar;
  planar.plane = 1;
  vCircleFit::Fixed heightKnown;
  heightKnown.centreZ = 1;
  heightKnown.plane = 1;
  vCircleFit::Fixed radiusKnown;
  radiusKnown.radius = 1;
  return {
      {"level full circle, plane held", {v3DPoint(1.0, 2.0, 0.5), v3DUnitVector(0, 0, 1), 2.0},
       two, 0.0, 360.0, planar, 4},
      {"level circle, height entered", {v3DPoint(1.0, 2.0, 0.0), v3DUnitVector(0, 0, 1), 2.0},
       three, 0.0, 360.0, heightKnown, 3},
      {"tilted full circle, all free", {v3DPoint(0.5, -1.0, 1.5), v3DUnitVector(0.3, -0.4, 0.87), 1.5},
       three, 0.0, 360.0, free, 7},
      {"tilted arc of 150 degrees", {v3DPoint(-0.5, 0.5, 1.0), v3DUnitVector(-0.5, 0.2, 0.84), 2.5},
       three, 20.0, 170.0, free, 7},
      {"upright arc, radius measured", {v3DPoint(0.0, 1.0, 2.0), v3DUnitVector(0.1, 1.0, 0.05), 1.2},
       three, -40.0, 100.0, radiusKnown, 6},
  };
}

// The same circles and stations times a unit: in a model measured in
// millimetres the fit must end as close, relative to the circle, as in one
// measured in metres.
FitCase Scaled(FitCase c, double unit) {
  const auto times = [unit](const v3DPoint& p) { return v3DPoint(p.x * unit, p.y * unit, p.z * unit); };
  c.circle.centre = times(c.circle.centre);
  c.circle.radius *= unit;
  for (v3DPoint& station : c.stations) station = times(station);
  return c;
}

TEST(CircleFitTest, RecoversKnownCirclesFromRaysInEveryUnit) {
  for (double unit : {1.0, 20.0, 1000.0}) {
    for (const FitCase& unscaled : FitCases()) {
      const FitCase c = Scaled(unscaled, unit);
      SCOPED_TRACE(c.name + ", unit " + std::to_string(unit));
      const KnownCircle& truth = c.circle;
      // Start off the truth in every free parameter by about as much as the
      // item's estimates are off (a triangulated centre, a normal from the
      // plane search's lattice, a radius from the rays); held ones start
      // true. From much farther the rays of a few photos also fit other
      // circles: tilted the other way by as much, the arc's normal starts
      // where its rays fit one of those about as well.
      v3DPoint centre = truth.centre;
      if (!c.fixed.centreX) centre.x += 0.1 * unit;
      if (!c.fixed.centreY) centre.y -= 0.08 * unit;
      if (!c.fixed.centreZ) centre.z += 0.06 * unit;
      v3DVector normal = truth.normal;
      if (!c.fixed.plane) normal = v3DVector(normal.x - 0.08, normal.y + 0.05, normal.z);
      const double radius = c.fixed.radius ? truth.radius : truth.radius * 1.1;
      vCircleFit fit(centre, normal, radius, c.fixed);
      AddRays(fit, truth, c.stations, c.fromDegrees, c.toDegrees, 9);
      EXPECT_EQ(fit.FreeCount(), c.expectedFree);

      // The tolerance the items' fits use.
      EXPECT_EQ(fit.Run(1e-4), c.expectedFree);
      EXPECT_LT(fit.Centre().DistanceTo(truth.centre), 2e-3 * truth.radius);
      EXPECT_LT(AngleBetweenAxes(fit.Normal(), truth.normal), 2e-3);
      EXPECT_NEAR(fit.Radius(), truth.radius, 2e-3 * truth.radius);
      // Held values are not touched at all.
      if (c.fixed.centreZ) {
        EXPECT_EQ(fit.Centre().z, truth.centre.z);
      }
      if (c.fixed.plane) {
        EXPECT_EQ(fit.Normal().z, truth.normal.z);
      }
      if (c.fixed.radius) {
        EXPECT_EQ(fit.Radius(), truth.radius);
      }
    }
  }
}

TEST(CircleFitTest, ValueIsZeroAtTheTruthAndGrowsAwayFromIt) {
  const KnownCircle truth{v3DPoint(0.5, -1.0, 1.5), v3DUnitVector(0.3, -0.4, 0.87), 1.5};
  vCircleFit fit(truth.centre, truth.normal, truth.radius, vCircleFit::Fixed());
  AddRays(fit, truth, {v3DPoint(-6, -9, 7), v3DPoint(8, -7, 6)}, 0.0, 360.0, 9);
  double x[7];
  ASSERT_EQ(fit.Pack(x), 7);
  EXPECT_NEAR(fit.Value(x), 0.0, 1e-20);
  // A radius off by d misses every ray by d.
  x[6] += 0.1;
  EXPECT_NEAR(fit.Value(x), 18 * 0.01, 1e-12);
}

TEST(CircleFitTest, GradientFollowsThePackingOrderOfTheFreeParameters) {
  struct Case {
    vCircleFit::Fixed fixed;
    int free;
  };
  vCircleFit::Fixed yHeld;
  yHeld.centreY = 1;
  vCircleFit::Fixed planeAndX;
  planeAndX.plane = 1;
  planeAndX.centreX = 1;
  const Case cases[] = {{vCircleFit::Fixed(), 7}, {yHeld, 6}, {planeAndX, 3}};
  // In a hundred times larger a model the normal's parameters are scaled.
  for (double unit : {1.0, 100.0}) {
    const auto times = [unit](double x, double y, double z) { return v3DPoint(x * unit, y * unit, z * unit); };
    const KnownCircle truth{times(0.5, -1.0, 1.5), v3DUnitVector(0.3, -0.4, 0.87), 1.5 * unit};
    for (const Case& c : cases) {
      SCOPED_TRACE("unit " + std::to_string(unit) + ", " + std::to_string(c.free) + " free");
      vCircleFit fit(times(0.7, -0.8, 1.6), v3DVector(0.4, -0.3, 1.1), 1.3 * unit, c.fixed);
      AddRays(fit, truth, {times(-6, -9, 7), times(8, -7, 6), times(1, 10, 9)}, 0.0, 300.0, 5);
      double x[7];
      ASSERT_EQ(fit.Pack(x), c.free);
      // Away from the start, where the offsets are not 0.
      for (int k = 0; k < c.free; ++k) x[k] = 0.01 * unit * (k % 2 == 0 ? 1.0 : -1.0);
      double g[7];
      fit.Gradient(x, g);
      for (int k = 0; k < c.free; ++k) {
        const double saved = x[k];
        const double h = 1e-6 * unit;
        x[k] = saved + h;
        const double up = fit.Value(x);
        x[k] = saved - h;
        const double down = fit.Value(x);
        x[k] = saved;
        const double numeric = (up - down) / (2.0 * h);
        EXPECT_NEAR(g[k], numeric, 1e-6 * (unit + std::fabs(numeric))) << "parameter " << k;
      }
    }
  }
}

TEST(CircleFitTest, WithEverythingHeldNothingRuns) {
  vCircleFit::Fixed all;
  all.centreX = all.centreY = all.centreZ = all.plane = all.radius = 1;
  vCircleFit fit(v3DPoint(1, 2, 3), v3DVector(0, 0, 1), 2.0, all);
  fit.AddSample(vLine3d(v3DPoint(0, 0, 10), v3DVector(0.1, 0.2, -1)));
  EXPECT_EQ(fit.FreeCount(), 0);
  EXPECT_EQ(fit.Run(0.001), 0);
  EXPECT_EQ(fit.Centre().x, 1.0);
  EXPECT_EQ(fit.Radius(), 2.0);
}

TEST(CircleFitTest, RaysAlongThePlaneAreLeftOut) {
  const KnownCircle truth{v3DPoint(0, 0, 0), v3DUnitVector(0, 0, 1), 1.0};
  vCircleFit fit(truth.centre, truth.normal, truth.radius, vCircleFit::Fixed());
  AddRays(fit, truth, {v3DPoint(-6, -9, 7)}, 0.0, 360.0, 6);
  fit.AddSample(vLine3d(v3DPoint(0, 0, 5), v3DVector(1, 0, 0)));
  double x[7];
  fit.Pack(x);
  EXPECT_NEAR(fit.Value(x), 0.0, 1e-20);
}

}  // namespace

}  // namespace circle_fit_test
