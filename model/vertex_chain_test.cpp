/*
 * Runs vertex chains through materialising, connecting, point lookup, face checking and curve
 * walking, inside a real project with one object and one photo. Circle traces with known geometry
 * stand in for curves, so expected positions, angles and path lengths can be worked out by hand.
 * The usual path is to add vertices to the fixture's chain, materialise them so that each has a
 * mark and a point, then connect them and compare the chain with the project's line and point
 * counts. The walking tests skip photos and build small graphs of lettered points instead, with
 * lines spelled as letter pairs.
 */
#include "model/vertex_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "geometry/ellipse2d.h"
#include "geometry/rect2d.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "testing/curve_stand_ins.h"

namespace vertex_chain_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The curve object that points on a test trace belong to.
class StubCurve : public tsy::testing::StandInCurveObject {};

// A circle of radius 0.3 about the picture's centre, whole or only its
// lower half (angles 0 to pi, y growing down the picture).
class CircleTrace : public tsy::testing::StandInCurveTrace {
 public:
  // With these axes angle 0 is (0.8, 0.5) and angle pi/2 is (0.5, 0.8). The half circle therefore
  // runs from (0.8, 0.5) through (0.5, 0.8) to (0.2, 0.5), and the tests choose their clicks by
  // these places.
  explicit CircleTrace(bool whole) {
    circle.centre = v2DPoint(0.5, 0.5);
    circle.axis1 = v2DVector(0.3, 0.0);
    circle.axis2 = v2DVector(0.0, 0.3);
    if (!whole) {
      circle.endAngle = kPi;
      circle.closed = 0;
    }
    // The trace and its ellipse each carry a closed flag. They are kept equal so that code asking
    // either one gets the same answer about an open or closed curve.
    closed = circle.closed;
  }

  // The traces whole and half each hold their own curve, so vertices on the two count as lying on
  // different curves. The member is mutable because this const method hands out a non-const
  // pointer.
  vCurveObject* GetOwner() const override { return &curve; }
  double ProjectPoint(const v2DPoint& at, v2DPoint& foot, double, int32_t) override {
    const double t = circle.NearestParameter(at, 0.001);
    circle.PointAt(t, foot);
    return t;
  }
  // The trace keeps no list of its marks; a mark's tie to it is seen only from the mark's side,
  // through SnapTrace().
  int32_t AddMark(vPointMark*) override { return 0; }
  void RemoveMark(vPointMark*) override {}
  // This is the address of a member, so a caller must not delete what it gets.
  vCurve2d* GetCurve(int32_t) override { return &circle; }

  vEllipse2d circle;
  mutable StubCurve curve;
};

// A photo view that records what it was asked to repaint.
class RecordingView : public vImageViewSink {
 public:
  void InvalidateImageRect(const v2DRect& rect) override { rects.push_back(rect); }
  void ShowNoPicture() override {}
  std::vector<v2DRect> rects;
};

class VertexChainTest : public ::testing::Test {
 protected:
  // The body runs after every member is built, so the project already exists when the object and
  // the photo are created.
  VertexChainTest() {
    object = new vObject("Box");
    photo = new vPhoto("one.jpg", nullptr, nullptr, 0);
  }
  // The chain is emptied here rather than left to the members' destruction, so the vertices go
  // while the project and the traces are still alive.
  ~VertexChainTest() override { chain.DeleteAll(); }

  // The chain takes the new vertex, and the returned pointer holds until the chain is emptied.
  // When a mark is given, x and y are replaced by the mark's measured position, which is why some
  // tests pass 0, 0.
  vChainVertex* Add(double x, double y, vPointMark* mark = nullptr, vCurveTrace* trace = nullptr) {
    auto* vertex = new vChainVertex(v2DPoint(x, y), photo, mark, trace, 0);
    chain.AddTail(vertex);
    return vertex;
  }

  // A point on the curve of the trace, marked on it at the angle.
  vPoint* PointOnCircle(CircleTrace& trace, double angle) {
    v2DPoint at;
    trace.circle.PointAt(angle, at);
    vPointMark* mark = CreatePointWithMark(photo, 0, kMarkExact, at.x, at.y, &trace);
    return mark->Point();
  }

  // The positions of the chain's vertices in order.
  std::vector<vPoint*> ChainPoints() const {
    std::vector<vPoint*> points;
    // A vertex that has not been materialised and stands on no mark gives a null entry here, so
    // tests call this after materialising or connecting.
    for (const vChainVertex* vertex : chain) points.push_back(vertex->point);
    return points;
  }

  // Traces and curves outlive the project, whose marks and points refer to them.
  CircleTrace whole{true};
  CircleTrace half{false};
  vProject project;
  vObject* object;
  vPhoto* photo;
  vVertexChain chain;
};

TEST_F(VertexChainTest, VertexOffThePictureBecomesAnApproximateMark) {
  struct Case {
    double x, y;
    int32_t status;
  };
  // The picture's borders belong to it: 1.0 and 0.0 are still exact, 1.0001 is not. NaN fails
  // every comparison, so it comes out approximate only if the check asks whether the place is
  // inside, not whether it is outside.
  const Case cases[] = {
      {0.5, 0.5, kMarkExact},        {1.0, 0.5, kMarkExact},
      {0.0, 1.0, kMarkExact},        {1.0001, 0.5, kMarkApproximate},
      {0.5, -0.0001, kMarkApproximate}, {0.3, 1.2, kMarkApproximate},
      {std::numeric_limits<double>::quiet_NaN(), 0.5, kMarkApproximate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
    vChainVertex* vertex = Add(c.x, c.y);
    // The chain is not emptied between cases. The count is still one because the vertices of
    // earlier cases already have their marks.
    EXPECT_EQ(CountNewChainVertices(chain), 1);
    vertex->Materialize();
    EXPECT_EQ(CountNewChainVertices(chain), 0);
    ASSERT_NE(vertex->mark, nullptr);
    ASSERT_NE(vertex->point, nullptr);
    EXPECT_EQ(vertex->mark->status, c.status);
    EXPECT_EQ(vertex->mark->Point(), vertex->point);
    EXPECT_EQ(vertex->mark->position->key, 0);
    EXPECT_EQ(vertex->mark->photo, photo);
    EXPECT_TRUE(project.points.Contains(vertex->point));
  }
}

// The middle of (0.2, 0.2) and (0.4, 0.6) is (0.3, 0.4). The vertex starts at the first end and
// moves to that middle when it is materialised. The project gains one point only, so the two end
// handles bring no points of their own.
TEST_F(VertexChainTest, EdgeVertexBecomesAMidpointMarkOnANewPoint) {
  auto* vertex = new vChainVertex(v2DPoint(0.2, 0.2), v2DPoint(0.4, 0.6), photo);
  chain.AddTail(vertex);
  EXPECT_EQ(vertex->kind, vChainVertex::kEdgeVertex);
  EXPECT_EQ(vertex->point, nullptr);
  const int32_t pointsBefore = project.points.Count();
  vertex->Materialize();
  ASSERT_NE(vertex->point, nullptr);
  EXPECT_EQ(project.points.Count(), pointsBefore + 1);
  auto* midpoint = dynamic_cast<vMidpointMark*>(vertex->mark);
  ASSERT_NE(midpoint, nullptr);
  EXPECT_DOUBLE_EQ(midpoint->measuredX, 0.3);
  EXPECT_DOUBLE_EQ(midpoint->measuredY, 0.4);
  EXPECT_DOUBLE_EQ(vertex->x, 0.3);
  EXPECT_DOUBLE_EQ(vertex->y, 0.4);
  EXPECT_EQ(midpoint->endA->measuredX, 0.2);
  EXPECT_EQ(midpoint->endB->measuredY, 0.6);
  EXPECT_EQ(midpoint->position, vertex->point->FindPosition(0));
}

TEST_F(VertexChainTest, VertexOnAMarkTakesItsPointAndPlace) {
  vPointMark* mark = CreatePointWithMark(photo, 0, kMarkApproximate, 0.25, 0.75);
  vChainVertex* vertex = Add(0.3, 0.7, mark);
  EXPECT_EQ(vertex->point, mark->Point());
  EXPECT_EQ(vertex->x, 0.25);
  EXPECT_EQ(vertex->y, 0.75);
  EXPECT_EQ(CountNewChainVertices(chain), 0);
  // The vertex already has a mark, so this must change nothing: neither a second mark nor a new
  // status, although (0.25, 0.75) lies inside the picture and a new mark there would be exact.
  vertex->Materialize();
  EXPECT_EQ(vertex->mark, mark);
  EXPECT_EQ(mark->status, kMarkApproximate);
}

TEST_F(VertexChainTest, VertexOfAKnownPointIsMarkedOnThatPoint) {
  vPhoto* other = new vPhoto("two.jpg", nullptr, nullptr, 0);
  vPointMark* elsewhere = CreatePointWithMark(other, 0, kMarkExact, 0.5, 0.5);
  vChainVertex* vertex = Add(0.4, 0.6);
  // A point without a mark is the state of a vertex whose point is known from another photo.
  // Materialising must add a mark in this photo to that point instead of making a new point.
  vertex->point = elsewhere->Point();
  vertex->Materialize();
  ASSERT_NE(vertex->mark, nullptr);
  EXPECT_EQ(vertex->mark->Point(), elsewhere->Point());
  EXPECT_EQ(vertex->mark->photo, photo);
  EXPECT_EQ(vertex->mark->measuredX, 0.4);
}

TEST_F(VertexChainTest, VertexOnACurveIsSnappedToIt) {
  // The click lies about 0.351 from the centre, since 0.35 across and 0.02 down give the root of
  // 0.1229, so snapping has to pull it in to 0.3. The snap flag set next is what makes the mark
  // own its trace; the second vertex leaves it at 0 and its mark owns nothing.
  vChainVertex* clicked = Add(0.85, 0.52, nullptr, &whole);
  clicked->snapFlag = 1;
  clicked->Materialize();
  EXPECT_EQ(clicked->mark->SnapTrace(), &whole);
  EXPECT_EQ(clicked->mark->ownsTrace, 1);
  EXPECT_EQ(clicked->point->curve, &whole.curve);
  // Moved onto the circle.
  EXPECT_NEAR(std::hypot(clicked->mark->measuredX - 0.5, clicked->mark->measuredY - 0.5), 0.3, 1e-9);
  // An owning mark would take the test's trace with it.
  clicked->mark->ownsTrace = 0;

  // At a given parameter the mark stays where the vertex is.
  vChainVertex* placed = Add(0.5, 0.8, nullptr, &whole);
  // With the parameter given the position is not projected onto the trace, so the measured values
  // can be compared exactly.
  placed->parameterGiven = 1;
  placed->curveParameter = kPi / 2;
  placed->Materialize();
  EXPECT_EQ(placed->mark->SnapTrace(), &whole);
  EXPECT_EQ(placed->mark->ownsTrace, 0);
  EXPECT_EQ(placed->mark->measuredX, 0.5);
  EXPECT_EQ(placed->mark->measuredY, 0.8);
}

TEST_F(VertexChainTest, RepaintArea) {
  RecordingView view;
  photo->views.AddTail(&view);
  Add(0.5, 0.5)->Invalidate();
  // The ends are given with y falling from 0.6 to 0.2, so the area must be put in order before it
  // is widened. The margin is 0.04 on each side: x from 0.2 to 0.4 becomes 0.16 to 0.44, and y
  // from 0.2 to 0.6 becomes 0.16 to 0.64.
  auto* edge = new vChainVertex(v2DPoint(0.2, 0.6), v2DPoint(0.4, 0.2), photo);
  chain.AddTail(edge);
  edge->Invalidate();
  ASSERT_EQ(view.rects.size(), 2u);
  EXPECT_DOUBLE_EQ(view.rects[0].left, 0.46);
  EXPECT_DOUBLE_EQ(view.rects[0].bottom, 0.54);
  EXPECT_DOUBLE_EQ(view.rects[1].left, 0.16);
  EXPECT_DOUBLE_EQ(view.rects[1].top, 0.16);
  EXPECT_DOUBLE_EQ(view.rects[1].right, 0.44);
  EXPECT_DOUBLE_EQ(view.rects[1].bottom, 0.64);
  // The view is a local and the photo outlives it, so it must leave the photo's list before the
  // test ends.
  photo->views.Remove(&view);
}

TEST_F(VertexChainTest, FindChainPointTakesTheNearestWithinReach) {
  Add(0.1, 0.1);
  Add(0.5, 0.5);
  Add(0.7, 0.5);
  MaterializeChain(chain);
  const std::vector<vPoint*> points = ChainPoints();
  struct Case {
    double x, y;
    int expected;  // index of the vertex, -1 for none
  };
  // Reach is |dx| + |dy| below 0.1: (0.15, 0.14) is 0.05 + 0.04 = 0.09 from the first vertex and
  // is found, (0.25, 0.1) is 0.15 away and is not. At (0.6, 0.5) both distances are 0.1 on paper
  // but come out just below it in doubles, which is what puts the place within reach.
  const Case cases[] = {
      {0.1, 0.1, 0},   {0.15, 0.14, 0}, {0.25, 0.1, -1}, {0.56, 0.5, 1},
      {0.6, 0.5, 1},   // as near to both: the first wins
      {0.66, 0.52, 2}, {0.9, 0.9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
    vPoint* found = FindChainPoint(chain, v2DPoint(c.x, c.y));
    EXPECT_EQ(found, c.expected < 0 ? nullptr : points[c.expected]);
  }
}

TEST_F(VertexChainTest, ConnectingJoinsNeighboursOnce) {
  Add(0.1, 0.1);
  Add(0.5, 0.1);
  Add(0.3, 0.5);
  MaterializeChain(chain);
  vChainVertex* first = chain.First();
  // This vertex shares the first one's point, so the chain has four vertices but three points, and
  // joining its three neighbour pairs closes a triangle.
  Add(0.0, 0.0, first->mark);  // closing the chain on the first point
  ConnectChain(chain, object);
  const std::vector<vPoint*> p = ChainPoints();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(project.lines.Count(), 3);
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    vEdge* line = p[i]->FindLineTo(p[i + 1]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->owner, object);
  }
  // Already joined: nothing is added.
  ConnectChain(chain, object);
  EXPECT_EQ(project.lines.Count(), 3);
  EXPECT_EQ(project.points.Count(), 3);
}

TEST_F(VertexChainTest, NeighboursOnOneCurveAreJoinedAlongIt) {
  vChainVertex* v = Add(0.8, 0.5, nullptr, &whole);  // angle 0
  vChainVertex* w = Add(0.5, 0.8, nullptr, &whole);  // angle pi/2
  MaterializeChain(chain);
  ConnectChain(chain, object);

  const std::vector<vPoint*> p = ChainPoints();
  ASSERT_GT(p.size(), 2u);
  EXPECT_EQ(chain.First(), v);
  EXPECT_EQ(chain.Tail()->item, w);
  EXPECT_EQ(v->point->FindLineTo(w->point), nullptr);
  EXPECT_EQ(project.lines.Count(), static_cast<int32_t>(p.size()) - 1);
  // The first vertex is at angle 0 and each inserted one must lie strictly further round but short
  // of pi/2. That proves the quarter arc was taken: points on the other three quarters would give
  // angles above pi/2 or below zero.
  double lastAngle = 0.0;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    vEdge* line = p[i]->FindLineTo(p[i + 1]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->pointA, p[i]);
    EXPECT_EQ(line->representation, 2);
    EXPECT_EQ(line->axisKind, 0);
    EXPECT_EQ(line->owner, object);
    EXPECT_EQ(line->records.First()->key, photo->positionKey);
    EXPECT_NE(line->FindSegmentInPhoto(photo), nullptr);
    if (i == 0) continue;
    // The new points lie on the circle, in order round it.
    const vPointMark* mark = p[i]->FindMarkInPhoto(photo);
    EXPECT_EQ(mark->SnapTrace(), &whole);
    EXPECT_EQ(p[i]->curve, &whole.curve);
    const double dx = mark->measuredX - 0.5;
    const double dy = mark->measuredY - 0.5;
    EXPECT_NEAR(std::hypot(dx, dy), 0.3, 1e-9);
    const double angle = std::atan2(dy, dx);
    EXPECT_GT(angle, lastAngle);
    EXPECT_LT(angle, kPi / 2);
    lastAngle = angle;
  }
}

TEST_F(VertexChainTest, NeighboursJoinedThroughExistingPointsOfTheCurve) {
  // s -> a -> e one way round, s -> b1 -> b2 -> e the other: the short way
  // goes through a.
  vPoint* s = PointOnCircle(whole, 0.0);
  // Round the circle the order is s, a, e, b2, b1 and back to s. From s to e that is two lines
  // through a against three through b1 and b2. Since the lines exist already, connecting may only
  // add a vertex for a to the chain, with no new line or point.
  vPoint* a = PointOnCircle(whole, 0.8);
  vPoint* e = PointOnCircle(whole, 1.6);
  vPoint* b1 = PointOnCircle(whole, 5.0);
  vPoint* b2 = PointOnCircle(whole, 3.5);
  for (auto [from, to] : std::vector<std::pair<vPoint*, vPoint*>>{{s, a}, {a, e}, {s, b1}, {b1, b2}, {b2, e}}) {
    new vEdge(0, 0, from, to, object, 2, 0);
  }
  Add(0.0, 0.0, s->FindMarkInPhoto(photo), &whole);
  Add(0.0, 0.0, e->FindMarkInPhoto(photo), &whole);
  const int32_t lines = project.lines.Count();
  const int32_t points = project.points.Count();
  ConnectChain(chain, object);
  EXPECT_EQ(ChainPoints(), (std::vector<vPoint*>{s, a, e}));
  EXPECT_EQ(project.lines.Count(), lines);
  EXPECT_EQ(project.points.Count(), points);
  const vChainVertex* middle = chain.Head()->next->item;
  EXPECT_EQ(middle->mark, a->FindMarkInPhoto(photo));
  EXPECT_EQ(middle->curveMark, &whole);
}

TEST_F(VertexChainTest, PathPointNotMarkedHereIsJoinedOver) {
  vPoint* s = PointOnCircle(whole, 0.0);
  vPoint* e = PointOnCircle(whole, 1.6);
  vPoint* b1 = PointOnCircle(whole, 5.0);
  vPoint* b2 = PointOnCircle(whole, 3.5);
  // The short way round goes through a point marked only in another photo.
  vPhoto* other = new vPhoto("two.jpg", nullptr, nullptr, 0);
  vPoint* a = CreatePointWithMark(other, 0, kMarkExact, 0.5, 0.5)->Point();
  // This mark was made without a trace, so the point is put on the curve by hand. Otherwise the
  // walk would not pass through it and the short way would not be tried.
  a->SetCurve(&whole.curve);
  for (auto [from, to] :
       std::vector<std::pair<vPoint*, vPoint*>>{{s, a}, {a, e}, {s, b1}, {b1, b2}, {b2, e}}) {
    new vEdge(0, 0, from, to, object, 2, 0);
  }
  Add(0.0, 0.0, s->FindMarkInPhoto(photo), &whole);
  Add(0.0, 0.0, e->FindMarkInPhoto(photo), &whole);
  const int32_t points = project.points.Count();
  ConnectChain(chain, object);
  // The point a has no mark in this photo, so it cannot become a vertex of the chain. It is left
  // out and s and e get a line of their own.
  EXPECT_EQ(ChainPoints(), (std::vector<vPoint*>{s, e}));
  EXPECT_NE(s->FindLineTo(e), nullptr);
  EXPECT_EQ(project.points.Count(), points);
}

TEST_F(VertexChainTest, FaceCheckOfAChain) {
  struct Case {
    const char* what;
    std::vector<int> traces;  // per vertex: 0 none, 1 the whole circle, 2 the half circle
    bool joinFirstTwo;
    bool expected;
  };
  const Case cases[] = {
      {"no vertices", {}, false, false},
      {"first vertex off any curve", {0, 2, 2}, false, true},
      {"all on an open curve", {2, 2, 2}, false, false},
      {"all on a closed curve", {1, 1, 1}, false, true},
      {"a later vertex off the curve", {2, 2, 0}, false, true},
      {"two curves", {2, 1, 2}, false, true},
      {"neighbours joined by a line", {2, 2, 2}, true, true},
  };
  // All three angles are below pi, so places computed on the whole circle lie on the half circle
  // too. A case can list at most three vertices.
  const double angles[] = {0.4, 1.2, 2.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chain.DeleteAll();
    for (std::size_t i = 0; i < c.traces.size(); ++i) {
      CircleTrace* trace = c.traces[i] == 1 ? &whole : c.traces[i] == 2 ? &half : nullptr;
      v2DPoint at;
      whole.circle.PointAt(angles[i], at);
      Add(at.x, at.y, nullptr, trace);
    }
    if (c.joinFirstTwo) {
      // The line needs the points of the first two vertices, and these exist only after
      // materialising.
      MaterializeChain(chain);
      new vEdge(0, 0, chain.First()->point, chain.Head()->next->item->point, object, 2, 0);
    }
    EXPECT_EQ(CheckChainForFace(chain), c.expected);
    // The check materialises the chain whatever its answer, so no vertex may be left without a
    // mark even where it says no.
    EXPECT_EQ(CountNewChainVertices(chain), 0);
  }
}

// ---------------------------------------------------------------------------
// Walking along a curve

class CurveWalkTest : public VertexChainTest {
 protected:
  // Points named by letters, all on the whole circle unless listed as off it,
  // and lines "ab" from a to b.
  void Build(const std::string& lines, const std::string& off = "") {
    // Each pair takes three characters with its blank, so "sa ts" gives s to a at 0 and t to s at
    // 3. The order of the pairs matters, because neighbours are found in the order of the lines.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 3) {
      new vEdge(0, 0, Named(lines[i], off), Named(lines[i + 1], off), nullptr, 2, 0);
    }
  }

  vPoint* Named(char name, const std::string& off = "") {
    // The reference goes into the map entry itself, so the point made on first use is stored under
    // its letter. The off list counts only at that first use; later calls return the same point
    // whatever they pass.
    vPoint*& point = named[name];
    if (!point) {
      point = new vPoint(g_pointIdCounter + 1);
      if (off.find(name) == std::string::npos) point->SetCurve(&whole.curve);
    }
    return point;
  }

  std::string Names(const vLinkedList<vPoint>& list) {
    std::string text;
    for (const vPoint* point : list) {
      for (const auto& [name, p] : named) {
        // A point that has no letter adds nothing to the text, so comparing the returned count
        // with the text's length as well would reveal it.
        if (p == point) text += name;
      }
    }
    return text;
  }

  std::map<char, vPoint*> named;
};

TEST_F(CurveWalkTest, NeighboursAndNextPointOnTheCurve) {
  Build("sa ts sb sx", "x");
  vLinkedList<vPoint> neighbours;
  EXPECT_EQ(CurveNeighbours(&whole.curve, Named('s'), neighbours), 3);
  // Lines from s first, in their order, then lines to s; x is off the curve.
  EXPECT_EQ(Names(neighbours), "abt");
  EXPECT_EQ(CurveNeighbours(&half.curve, Named('s'), neighbours), 0);

  EXPECT_EQ(NextAlongCurve(&whole.curve, Named('s'), Named('a')), Named('b'));
  // The point z has no lines, so naming it as the start excludes nothing and the first neighbour
  // is returned. With a as the start, the line to a is passed over and b comes next.
  EXPECT_EQ(NextAlongCurve(&whole.curve, Named('s'), Named('z')), Named('a'));
  EXPECT_EQ(NextAlongCurve(&whole.curve, Named('a'), Named('z')), Named('s'));
  EXPECT_EQ(NextAlongCurve(&whole.curve, Named('a'), Named('s')), nullptr);
}

TEST_F(CurveWalkTest, PathAlongCurveCases) {
  struct Case {
    const char* what;
    const char* lines;
    const char* path;  // from s to e
  };
  // A path comes back only if both ways from s reach e, unless e is itself a neighbour. In "sa ab
  // sc ce" the walk from b can only return to a, so that way never arrives and the result is empty
  // although c leads to e. In "sa ab bc ca sd de" it circles a, b, c, so the walk also has to end
  // by itself.
  const Case cases[] = {
      {"the first way is shorter", "sa ae sb bc ce", "ae"},
      {"the second way is shorter", "sa ab bc ce sd de", "de"},
      {"both ways as long", "sa ae sb be", ""},
      {"a single way", "sa ab be", ""},
      {"the end is a neighbour", "se sa ab bc ce", "e"},
      {"a way that turns back and forth", "sa ab sc ce", ""},
      {"a way that stops short", "sa sb be", ""},
      {"a way round a loop", "sa ab bc ca sd de", ""},
      {"a way along a line drawn backwards", "sa ea sb bc cd de", "ae"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The project and the letters are cleared together, because a letter kept from the last case
    // would stand for an old point instead of a new one without lines.
    project.Reset();
    named.clear();
    Build(c.lines);
    vLinkedList<vPoint> path;
    path.AddTail(Named('z'));  // whatever was there is dropped
    const int32_t count = PathAlongCurve(&whole.curve, Named('s'), Named('e'), path);
    EXPECT_EQ(Names(path), c.path);
    EXPECT_EQ(count, static_cast<int32_t>(std::string(c.path).size()));
  }
}

}  // namespace

}  // namespace vertex_chain_test
