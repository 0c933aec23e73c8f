/*
 * Checks planes and spheres against positions worked out by hand and, for slanted placements,
 * against the conditions a result has to meet: zero residual in the plane's equation or the right
 * distance from a centre. Planes are mostly built through one helper that normalizes the normal
 * first, and the residual is taken from the stored equation, so a frame and an equation that have
 * drifted apart show up as a failure. Outputs that must stay untouched on a miss are preset to
 * values no result would give. The archive tests write a record into one archive and read it back
 * through a second one built on its bytes.
 */
#include "geometry/surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/archive.h"

namespace surface_test {

namespace {

// Takes points, vectors and unit vectors alike, since it needs only x, y and z. The tolerance is
// absolute for each coordinate, and 0 demands exact equality.
template <class Triple>
void ExpectXYZ(const Triple& p, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

// With a unit normal this is the signed distance of p from the plane. It reads the stored a, b, c
// and d and not the frame, so it also shows whether the equation was refreshed.
double Residual(const vPlane& plane, const v3DPoint& p) {
  return plane.A() * p.x + plane.B() * p.y + plane.C() * p.z + plane.D();
}

// SetFromPointAndNormal copies the normal as given, so it is brought to unit length here and
// callers may pass one of another length, though not zero.
vPlane PlaneThrough(const v3DPoint& point, const v3DVector& normal) {
  vPlane plane;
  plane.SetFromPointAndNormal(point, MakeUnitVector(normal));
  return plane;
}

TEST(PlaneTest, EquationFollowsTheFrame) {
  const vPlane standard;
  EXPECT_EQ(standard.A(), 0.0);
  EXPECT_EQ(standard.B(), 0.0);
  EXPECT_EQ(standard.C(), 1.0);
  EXPECT_EQ(standard.D(), 0.0);

  // d is -(0, 0, 5)·(0, 0, 1) = -5. The perpendicular of the normal gives x axis (0, -1, 0), and z
  // × x gives y axis (1, 0, 0), so PointAt(2, 3) is (0, 0, 5) + 2(0, -1, 0) + 3(1, 0, 0) = (3, -2,
  // 5).
  vPlane plane = PlaneThrough(v3DPoint(0, 0, 5), v3DVector(0, 0, 1));
  EXPECT_DOUBLE_EQ(plane.D(), -5.0);
  ExpectXYZ(plane.Frame().xAxis, 0, -1, 0);
  ExpectXYZ(plane.Frame().yAxis, 1, 0, 0);
  ExpectXYZ(plane.PointAt(2, 3), 3, -2, 5);
  ExpectXYZ(plane.Normal(7, 8), 0, 0, 1);

  // The expected d is -(1 + 2 + 3)/√3. A zero residual far from the origin also needs both frame
  // axes to be perpendicular to the normal.
  v3DFrame frame(v3DPoint(1, 2, 3), MakeUnitVector(v3DVector(1, 1, 1)));
  plane.SetFrame(frame);
  EXPECT_NEAR(plane.D(), -6.0 / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(Residual(plane, plane.PointAt(-4, 9)), 0.0, 1e-12);
}

TEST(PlaneTest, LineCrossing) {
  const vPlane plane = PlaneThrough(v3DPoint(0, 0, 5), v3DVector(0, 0, 1));
  struct Case {
    const char* name;
    vLine3d line;
    bool hits;
    double t;
    v3DPoint point;
  };
  // For the slanted line the normal's share of the direction is 2 and the height to climb is 4, so
  // t = 2. In the last case that share is 1e-4 and the limit is 1e-6 times a length of about 1000,
  // or 1e-3, so it misses; against a bare 1e-6 it would count as a hit.
  const Case cases[] = {
      {"along the normal", vLine3d(v3DPoint(0, 0, 0), v3DVector(0, 0, 1)), true, 5, {0, 0, 5}},
      {"slanted", vLine3d(v3DPoint(1, 1, 1), v3DVector(1, 0, 2)), true, 2, {3, 1, 5}},
      // t counts in the direction's own length.
      {"long direction", vLine3d(v3DPoint(0, 0, 0), v3DVector(0, 0, 2)), true, 2.5, {0, 0, 5}},
      {"behind", vLine3d(v3DPoint(0, 0, 9), v3DVector(0, 0, 1)), true, -4, {0, 0, 5}},
      {"parallel", vLine3d(v3DPoint(0, 0, 0), v3DVector(1, 0, 0)), false, 0, {}},
      // 1e-7 radians off the plane, whatever the direction's length.
      {"nearly parallel, long direction", vLine3d(v3DPoint(0, 0, 0), v3DVector(1000, 0, 1e-4)), false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t = 123.0;
    const auto point = plane.IntersectLine(c.line, t);
    ASSERT_EQ(point != nullptr, c.hits);
    if (!c.hits) {
      EXPECT_EQ(t, 123.0);
      EXPECT_EQ(plane.IntersectRay(c.line), nullptr);
      // The pointer is null on a miss, so the checks below must not be reached.
      continue;
    }
    EXPECT_NEAR(t, c.t, 1e-12);
    ExpectXYZ(*point, c.point.x, c.point.y, c.point.z);
    ExpectXYZ(*plane.IntersectRay(c.line), c.point.x, c.point.y, c.point.z);
  }
}

TEST(PlaneTest, TwoPlanesMeetInALine) {
  const vPlane z1 = PlaneThrough(v3DPoint(0, 0, 1), v3DVector(0, 0, 1));
  const vPlane x2 = PlaneThrough(v3DPoint(2, 0, 0), v3DVector(1, 0, 0));
  // Here u = (0, 1, 0) and d is -1 and -2, so w = (-1, 0, 2) and u × w = (2, 0, 1) is the line's
  // origin.
  const auto line = z1.IntersectPlane(x2);
  ASSERT_NE(line, nullptr);
  ExpectXYZ(line->origin, 2, 0, 1);
  ExpectXYZ(line->direction, 0, 1, 0);

  // Any two planes: the line lies in both and runs across both normals.
  const vPlane p = PlaneThrough(v3DPoint(1, -2, 0.5), v3DVector(0.3, 0.4, -0.2));
  const vPlane q = PlaneThrough(v3DPoint(-3, 1, 2), v3DVector(-1, 0.2, 0.7));
  const auto meet = p.IntersectPlane(q);
  ASSERT_NE(meet, nullptr);
  EXPECT_NEAR(meet->direction.Length(), 1.0, 1e-12);
  for (double t : {-10.0, 0.0, 3.5}) {
    EXPECT_NEAR(Residual(p, meet->PointAt(t)), 0.0, 1e-9);
    EXPECT_NEAR(Residual(q, meet->PointAt(t)), 0.0, 1e-9);
  }

  // Normals 0.005 radians apart count as parallel, 0.02 apart do not.
  const vPlane flat;
  // The squared cross product is about 2.5e-5 for 0.005 radians and 4e-4 for 0.02, on either side
  // of the 1e-4 limit.
  EXPECT_EQ(flat.IntersectPlane(PlaneThrough(v3DPoint(), v3DVector(std::sin(0.005), 0, std::cos(0.005)))),
            nullptr);
  EXPECT_NE(flat.IntersectPlane(PlaneThrough(v3DPoint(), v3DVector(std::sin(0.02), 0, std::cos(0.02)))),
            nullptr);
  EXPECT_EQ(flat.IntersectPlane(flat), nullptr);
}

TEST(PlaneTest, CircleCrossing) {
  const vCircle3d circle(v3DPoint(0, 0, 0), v3DUnitVector(0, 0, 1), 1);
  v3DPoint p1(9, 9, 9), p2(9, 9, 9);
  // The cutting line passes 0.6 from the centre, so the half chord is √(1 - 0.36) = 0.8. Its
  // direction is circle normal × plane normal = +y, which decides that point1 is the one with
  // positive y.
  ASSERT_EQ(PlaneThrough(v3DPoint(0.6, 0, 0), v3DVector(1, 0, 0)).IntersectCircle(circle, p1, p2), 2);
  ExpectXYZ(p1, 0.6, 0.8, 0);
  ExpectXYZ(p2, 0.6, -0.8, 0);

  v3DPoint q1(9, 9, 9), q2(9, 9, 9);
  // The plane x = 1 only touches the circle: the distance equals the radius, and a touch counts as
  // no crossing.
  EXPECT_EQ(PlaneThrough(v3DPoint(1, 0, 0), v3DVector(1, 0, 0)).IntersectCircle(circle, q1, q2), 0);
  EXPECT_EQ(vPlane().IntersectCircle(circle, q1, q2), 0);  // the circle's own plane
  ExpectXYZ(q1, 9, 9, 9);
  ExpectXYZ(q2, 9, 9, 9);

  // A tilted circle: both points lie on the circle and in the plane.
  const vCircle3d tilted(v3DPoint(1, 1, 1), MakeUnitVector(v3DVector(1, 2, 2)), 3);
  const vPlane cut = PlaneThrough(v3DPoint(1.5, 0, 0), v3DVector(1, 0.1, 0));
  ASSERT_EQ(cut.IntersectCircle(tilted, p1, p2), 2);
  // Distance from the centre, the cutting plane and the circle's own plane together pin a point to
  // the circle; one of them alone would not.
  for (const v3DPoint& p : {p1, p2}) {
    EXPECT_NEAR(p.DistanceTo(tilted.Center()), 3.0, 1e-9);
    EXPECT_NEAR(Residual(cut, p), 0.0, 1e-9);
    EXPECT_NEAR(v3DVector::Dot(p.Minus(tilted.Center()), tilted.Normal()), 0.0, 1e-9);
  }
}

TEST(PlaneTest, FitFollowsPointsOnAKnownPlane) {
  const v3DPoint origin(1, 2, 3);
  const v3DUnitVector u = MakeUnitVector(v3DVector(1, 1, 0));
  const v3DUnitVector v = MakeUnitVector(v3DVector(-1, 1, 1));
  const v3DUnitVector normal = MakeUnitVector(v3DVector::Cross(u, v));
  vLinkedList<v3DPoint> points;
  // Coordinates along u and v, which are perpendicular, so squared distances are sums of squares:
  // 21.25 for the last point against 20 for the third. The points lie on both sides of the x axis,
  // so some turning vectors must be reversed before they are summed.
  const double coords[][2] = {{2, 1}, {-1, 3}, {4, -2}, {0.5, 0.5}, {-3.5, -3}};
  for (const auto& c : coords) {
    points.AddTail(new v3DPoint(origin.Plus(v3DVector::Sum(v3DVector::Scaled(c[0], u), v3DVector::Scaled(c[1], v)))));
  }
  vPlane plane;
  plane.FitPoints(origin, points);
  ExpectXYZ(plane.Frame().origin, 1, 2, 3);
  // The sign of the fitted normal follows the first turning vector summed, hence the absolute
  // value.
  EXPECT_NEAR(std::fabs(v3DVector::Dot(plane.Frame().zAxis, normal)), 1.0, 1e-12);
  // The x axis points to the farthest point, the last one.
  const v3DUnitVector towardsFarthest = MakeUnitVector(points.Tail()->item->Minus(origin));
  ExpectXYZ(plane.Frame().xAxis, towardsFarthest.x, towardsFarthest.y, towardsFarthest.z);
  for (const v3DPoint* p : points) EXPECT_NEAR(Residual(plane, *p), 0.0, 1e-12);
  EXPECT_NEAR(v3DVector::Dot(plane.Frame().xAxis, plane.Frame().yAxis), 0.0, 1e-12);
  // These points were made with new, unlike the local variables the lists in the next test point
  // to.
  points.DeleteAll();
}

TEST(PlaneTest, FitWithTooLittleToGoOn) {
  const vPlane before = PlaneThrough(v3DPoint(0, 0, 0), v3DVector(1, 0, 0));
  vLinkedList<v3DPoint> points;
  v3DPoint single(4, 5, 6);
  points.AddTail(&single);

  vPlane plane = before;
  plane.FitPoints(v3DPoint(0, 0, 7), points);  // one point: only the origin moves
  ExpectXYZ(plane.Frame().origin, 0, 0, 7);
  ExpectXYZ(plane.Frame().zAxis, 1, 0, 0);

  v3DPoint same1(0, 0, 7), same2(0, 0, 7);
  vLinkedList<v3DPoint> atOrigin;
  atOrigin.AddTail(&same1);
  atOrigin.AddTail(&same2);
  plane = before;
  // Both distances are 0 and none exceeds the starting best of 0, so no farthest point is found
  // and the axes stay.
  plane.FitPoints(v3DPoint(0, 0, 7), atOrigin);  // no direction to fit to
  ExpectXYZ(plane.Frame().zAxis, 1, 0, 0);
  EXPECT_DOUBLE_EQ(plane.D(), 0.0);

  // Points on one line through the origin: a plane that holds the line.
  v3DPoint a(1, 1, 7), b(2, 2, 7);
  vLinkedList<v3DPoint> inLine;
  inLine.AddTail(&a);
  inLine.AddTail(&b);
  // The farthest point b gives the x axis and a has no turning about it, so the sum is zero and
  // the normal comes from the perpendicular rule.
  plane.FitPoints(v3DPoint(0, 0, 7), inLine);
  EXPECT_NEAR(plane.Frame().zAxis.Length(), 1.0, 1e-12);
  EXPECT_NEAR(Residual(plane, a), 0.0, 1e-12);
  EXPECT_NEAR(Residual(plane, b), 0.0, 1e-12);
}

TEST(PlaneTest, ArchiveRecord) {
  vPlane plane = PlaneThrough(v3DPoint(1, 2, 3), v3DVector(0, 0.6, 0.8));
  vArchive out;
  EXPECT_EQ(&SerializeToArchive(out, plane), &out);
  // 2 bytes of version, 32 for the four doubles and 106 for the frame.
  ASSERT_EQ(out.Bytes().size(), 140u);

  vArchive in(out.Bytes());
  vPlane loaded;
  SerializeToArchive(in, loaded);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(loaded.A(), plane.A());
  EXPECT_EQ(loaded.D(), plane.D());
  ExpectXYZ(loaded.Frame().origin, 1, 2, 3, 0);
  ExpectXYZ(loaded.Frame().zAxis, 0, 0.6, 0.8, 1e-15);

  // The equation is taken as stored, even when it disagrees with the frame.
  vArchive odd;
  // Order and types must match what Serialize reads, since the types set how many bytes are
  // written.
  odd << uint16_t{0} << 0.0 << 1.0 << 0.0 << -9.0;
  v3DFrame frame;
  frame.Serialize(odd);
  vArchive oddIn(odd.Bytes());
  loaded.Serialize(oddIn);
  EXPECT_EQ(loaded.B(), 1.0);
  EXPECT_EQ(loaded.D(), -9.0);
  ExpectXYZ(loaded.Frame().zAxis, 0, 0, 1);

  // A short record fails and leaves the plane as it was.
  std::vector<uint8_t> cut(out.Bytes().begin(), out.Bytes().end() - 4);
  // The missing bytes belong to the frame, so reading fails after a, b, c and d have been read.
  // Had they gone straight into the plane, C() would now be 0.8.
  vArchive shortIn(cut);
  vPlane untouched;
  EXPECT_THROW(untouched.Serialize(shortIn), vArchiveError);
  EXPECT_EQ(untouched.C(), 1.0);
  ExpectXYZ(untouched.Frame().origin, 0, 0, 0);
}

TEST(PlaneTest, VectorRecordThroughTheSameCall) {
  v3DUnitVector stored(0, 3, 4);
  vArchive out;
  SerializeToArchive(out, stored);
  EXPECT_EQ(out.Bytes().size(), 26u);
  vArchive in(out.Bytes());
  v3DUnitVector loaded;
  SerializeToArchive(in, loaded);
  ExpectXYZ(loaded, 0, 0.6, 0.8);
}

TEST(SurfaceTest, HasNoTextForm) {
  std::ostringstream out;
  vPlane().Export(out);
  EXPECT_EQ(out.str(), "error -- subclass did not provide an export method\n");
}

TEST(SphereTest, PointsAndNormals) {
  const vSphere sphere(v3DPoint(1, 2, 3), 2);
  ExpectXYZ(sphere.PointAt(0, 0), 3, 2, 3);
  ExpectXYZ(sphere.PointAt(M_PI / 2, 0), 1, 4, 3);
  // At latitude π/2 the cosine factor vanishes, so the longitude has no effect.
  ExpectXYZ(sphere.PointAt(0.3, M_PI / 2), 1, 2, 5);
  const double lon = 0.7, lat = -0.4;
  const v3DPoint p = sphere.PointAt(lon, lat);
  EXPECT_NEAR(p.DistanceTo(sphere.Center()), 2.0, 1e-12);
  const v3DUnitVector n = sphere.NormalAt(lon, lat);
  const v3DVector radial = p.Minus(sphere.Center()).Divided(2.0);
  ExpectXYZ(n, radial.x, radial.y, radial.z);
  ExpectXYZ(sphere.Normal(lon, lat), radial.x, radial.y, radial.z);
}

TEST(SphereTest, TwoSpheresMeetInACircle) {
  // With a = 6 and both radii 5, k = 2304, so the circle's radius is 48 / 6 / 2 = 4 and its centre
  // lies 36 / 6 / 2 = 3 along the axis.
  const auto circle = vSphere(v3DPoint(0, 0, 0), 5).IntersectSphere(vSphere(v3DPoint(6, 0, 0), 5));
  ASSERT_NE(circle, nullptr);
  ExpectXYZ(circle->Center(), 3, 0, 0);
  ExpectXYZ(circle->Normal(), 1, 0, 0);
  EXPECT_NEAR(circle->Radius(), 4.0, 1e-12);

  // Unequal spheres in a slanted placement: the circle lies on both.
  const vSphere s1(v3DPoint(1, -1, 2), 3), s2(v3DPoint(3, 1, 3), 2.5);
  const auto meet = s1.IntersectSphere(s2);
  ASSERT_NE(meet, nullptr);
  for (double angle : {0.0, 1.0, 4.0}) {
    const v3DPoint p = meet->PointAt(angle);
    EXPECT_NEAR(p.DistanceTo(s1.Center()), 3.0, 1e-9);
    EXPECT_NEAR(p.DistanceTo(s2.Center()), 2.5, 1e-9);
  }

  struct Apart {
    const char* name;
    vSphere a, b;
  };
  // Each case leaves by a different condition: k = -525 for the inner sphere, a distance of 10
  // equal to the sum of the radii, and a zero distance, which is caught before it is divided by.
  const Apart apart[] = {
      {"one inside the other", {v3DPoint(0, 0, 0), 1}, {v3DPoint(1, 0, 0), 5}},
      {"too far apart", {v3DPoint(0, 0, 0), 5}, {v3DPoint(10, 0, 0), 5}},
      {"same centre", {v3DPoint(0, 0, 0), 5}, {v3DPoint(0, 0, 0), 5}},
  };
  for (const Apart& c : apart) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.IntersectSphere(c.b), nullptr);
  }
}

}  // namespace

}  // namespace surface_test
