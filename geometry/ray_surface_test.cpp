#include "geometry/ray_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/curve2d.h"
#include "geometry/rect2d.h"
#include "geometry/segment2d.h"

namespace ray_surface_test {

namespace {

constexpr double kFocal = 35.0;

// A pinhole camera: its picture plane lies kFocal in front of it, and a
// picture position (x, y) sits at origin + x·x axis + y·y axis there.
struct Camera {
  Camera(const v3DPoint& at, const v3DPoint& lookingAt)
      : position(at), frame(at, MakeUnitVector(lookingAt.Minus(at))) {
    frame.origin = at.Plus(v3DVector::Scaled(kFocal, frame.zAxis));
  }

  v2DPoint Project(const v3DPoint& p) const {
    const v3DVector v = p.Minus(position);
    const double s = kFocal / v3DVector::Dot(v, frame.zAxis);
    return v2DPoint(s * v3DVector::Dot(v, frame.xAxis), s * v3DVector::Dot(v, frame.yAxis));
  }

  v3DPoint position;
  v3DFrame frame;
};

// The picture of a 3D circle in a camera, parameterised by the circle's
// angle.
class ProjectedCircle : public vCurve2d {
 public:
  ProjectedCircle(const Camera& camera, const vCircle3d& circle)
      : vCurve2d(kEllipse), camera_(camera), circle_(circle) {}

  v2DRect Bounds() const override { return v2DRect(-100, -100, 100, 100); }
  void Derivatives(double t, v2DVector& d1, v2DVector& d2) const override {
    const double h = 1e-5;
    const v2DPoint a = PointAt(t - h), b = PointAt(t), c = PointAt(t + h);
    d1 = v2DVector((c.x - a.x) / (2 * h), (c.y - a.y) / (2 * h));
    d2 = v2DVector((c.x - 2 * b.x + a.x) / (h * h), (c.y - 2 * b.y + a.y) / (h * h));
  }
  using vCurve2d::PointAt;
  void PointAt(double t, v2DPoint& out) const override { out = camera_.Project(circle_.PointAt(t)); }
  void Reverse() override {}
  double StartParameter() const override { return 0.0; }
  double EndParameter() const override { return 6.2831852; }
  std::unique_ptr<vCurveIterator> NewStepper(double, double start, double end) const override {
    return std::make_unique<vCurveStepper>(this, start, end);
  }
  bool IsClosed() const override { return true; }

 private:
  Camera camera_;
  vCircle3d circle_;
};

class Candidates {
 public:
  ~Candidates() { list.DeleteAll(); }
  std::vector<const v3DCandidatePoint*> All() const {
    std::vector<const v3DCandidatePoint*> all;
    for (const v3DCandidatePoint* c : list) all.push_back(c);
    return all;
  }
  vLinkedList<v3DCandidatePoint> list;
};

void ExpectXYZ(const v3DObject& p, const v3DObject& q, double tol) {
  double px, py, pz, qx, qy, qz;
  p.GetXYZ(px, py, pz);
  q.GetXYZ(qx, qy, qz);
  EXPECT_NEAR(px, qx, tol);
  EXPECT_NEAR(py, qy, tol);
  EXPECT_NEAR(pz, qz, tol);
}

// Two cameras looking at a scene about (0, 0, 10) from well apart, so that
// the second sees the first one's rays in strong perspective.
class TwoCameraScene : public ::testing::Test {
 protected:
  const Camera first{v3DPoint(0, 0, 0), v3DPoint(0, 0, 10)};
  const Camera second{v3DPoint(10, 2, 1), v3DPoint(0, 0, 10)};
};

TEST_F(TwoCameraScene, RaysRunFromTheCameraThroughThePicture) {
  const v2DSegment segment(v2DPoint(1, 2), v2DPoint(-3, 4));
  const vRaySurface surface(second.position, second.frame, &segment);
  const vLine3d ray = surface.RayAt(0.25);
  ExpectXYZ(ray.origin, second.position, 0);
  EXPECT_NEAR(ray.direction.Length(), 1.0, 1e-12);
  v2DPoint image;
  segment.PointAt(0.25, image);
  // The ray passes through the placed picture point.
  const v3DPoint placed = second.frame.origin.Plus(
      v3DVector::Sum(v3DVector::Scaled(image.x, second.frame.xAxis), v3DVector::Scaled(image.y, second.frame.yAxis)));
  EXPECT_NEAR(ray.DistanceTo(placed), 0.0, 1e-12);
  ExpectXYZ(surface.PointAt(0.25, 7.0), ray.PointAt(7.0), 1e-12);

  // The normal stands across the fan: square to the ray and to the curve.
  const v3DUnitVector normal = surface.Normal(0.25, 3.0);
  EXPECT_NEAR(normal.Length(), 1.0, 1e-12);
  EXPECT_NEAR(v3DVector::Dot(normal, ray.direction), 0.0, 1e-12);
  const v3DVector along = surface.PointAt(0.3, 10.0).Minus(surface.PointAt(0.2, 10.0));
  EXPECT_NEAR(v3DVector::Dot(normal, along), 0.0, 1e-9);
}

// A straight edge seen by the second camera and the first camera's viewing
// line through one point of it: the one candidate is that point.
TEST_F(TwoCameraScene, FindsThePointOnAStraightEdge) {
  const v3DPoint q0(-2, 1, 12), q1(3, -1, 9);
  const v3DPoint truth = q0.Plus(v3DVector::Scaled(0.3, q1.Minus(q0)));
  const v2DSegment edge(second.Project(q0), second.Project(q1));
  const vRaySurface surface(second.position, second.frame, &edge);
  // The viewing line is given with a direction as long as the distance.
  const vLine3d viewing(first.position, truth.Minus(first.position));

  Candidates found;
  ASSERT_EQ(surface.FindMatches(viewing, found.list, 0.1, 0.0, 1.0), 1);
  const v3DCandidatePoint& c = *found.list.First();
  ExpectXYZ(c, truth, 1e-9);
  EXPECT_EQ(c.line, &viewing);
  EXPECT_EQ(c.raySurface, &surface);
  EXPECT_NEAR(c.lineParam, 1.0, 1e-9);
  EXPECT_NEAR(c.rayParam, truth.DistanceTo(second.position), 1e-9);
  // The picture parameter of the true point: PointAt(t) = t·start + (1 − t)·end.
  const v2DPoint seen = second.Project(truth);
  const double t = edge.EndPoint().DistanceTo(seen) / edge.EndPoint().DistanceTo(edge.StartPoint());
  EXPECT_NEAR(c.itemParam, t, 1e-9);

  // Outside the parameter window nothing is found; earlier entries count.
  Candidates none;
  EXPECT_EQ(surface.FindMatches(viewing, none.list, 0.1, 0.8, 1.0), 0);
  EXPECT_EQ(surface.FindMatches(viewing, found.list, 0.1, 0.0, 1.0), 2);
}

TEST_F(TwoCameraScene, FindsThePointOnACurvedEdge) {
  const vCircle3d rim(v3DPoint(0.5, 0.5, 10), MakeUnitVector(v3DVector(0.2, 1, 0.3)), 2.5);
  const ProjectedCircle picture(second, rim);
  const vRaySurface surface(second.position, second.frame, &picture);
  for (double angle : {0.7, 2.0, 4.4}) {
    SCOPED_TRACE(angle);
    const v3DPoint truth = rim.PointAt(angle);
    const vLine3d viewing(first.position, MakeUnitVector(truth.Minus(first.position)));
    Candidates found;
    // The plane of the camera and the viewing line cuts the rim twice.
    ASSERT_EQ(surface.FindMatches(viewing, found.list, 0.1, 0.0, 6.2831852), 2);
    const v3DCandidatePoint* best = nullptr;
    for (const v3DCandidatePoint* c : found.All()) {
      if (!best || std::fabs(c->itemParam - angle) < std::fabs(best->itemParam - angle)) best = c;
    }
    EXPECT_NEAR(best->itemParam, angle, 1e-4);
    ExpectXYZ(*best, truth, 1e-3);
    EXPECT_NEAR(best->lineParam, truth.DistanceTo(first.position), 1e-3);
  }
}

// A line behind the second camera, parallel to its picture, is seen on the
// picture line through the edge, but never by the camera: no candidate.
TEST_F(TwoCameraScene, NothingBehindTheCamera) {
  const v3DPoint q0(-2, 1, 12), q1(3, -1, 9);
  const v2DSegment edge(second.Project(q0), second.Project(q1));
  const vRaySurface surface(second.position, second.frame, &edge);
  const v3DPoint onEdge = q0.Plus(v3DVector::Scaled(0.5, q1.Minus(q0)));
  const v3DPoint mirrored = second.position.Plus(v3DVector::Scaled(-0.5, onEdge.Minus(second.position)));
  const vLine3d behind(mirrored, second.frame.xAxis);

  Candidates found;
  EXPECT_EQ(surface.FindMatches(behind, found.list, 0.1, 0.0, 1.0), 0);

  // The same line moved in front of the camera is found where it crosses.
  const v3DPoint ahead = second.position.Plus(v3DVector::Scaled(0.5, onEdge.Minus(second.position)));
  ASSERT_EQ(surface.FindMatches(vLine3d(ahead, second.frame.xAxis), found.list, 0.1, 0.0, 1.0), 1);
  const v2DPoint seen = second.Project(onEdge);
  const double t = edge.EndPoint().DistanceTo(seen) / edge.EndPoint().DistanceTo(edge.StartPoint());
  EXPECT_NEAR(found.list.First()->itemParam, t, 1e-9);
  ExpectXYZ(*found.list.First(), ahead, 1e-9);
}

TEST_F(TwoCameraScene, LinesThatShowNoPictureLine) {
  const v3DPoint q0(-2, 1, 12), q1(3, -1, 9);
  const v2DSegment edge(second.Project(q0), second.Project(q1));
  const vRaySurface surface(second.position, second.frame, &edge);
  Candidates found;
  // Through the camera: seen as one point.
  const v3DPoint onEdge = q0.Plus(v3DVector::Scaled(0.4, q1.Minus(q0)));
  EXPECT_EQ(surface.FindMatches(vLine3d(second.position, onEdge.Minus(second.position)), found.list, 0.1, 0, 1), 0);
  // In the camera's own plane, parallel to the picture: seen nowhere.
  const vLine3d sideways(second.position.Plus(second.frame.yAxis), second.frame.xAxis);
  EXPECT_EQ(surface.FindMatches(sideways, found.list, 0.1, 0, 1), 0);
}

}  // namespace

}  // namespace ray_surface_test
