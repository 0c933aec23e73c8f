/*
 * Checks the 3D shapes through what they give out: points, bounds, lines drawn into a recording
 * sink and DXF text. Dxf captures a shape's text and Groups splits it into code and value pairs,
 * so most checks on the text ignore its padding. Expected values are worked out by hand or by a
 * second method, such as repeated interpolation for the Bezier curve. The fixture at the end
 * passes the text to Python's ezdxf, which shows that an independent reader finds the same
 * entities and puts a tilted circle where the model has it.
 */
#include "geometry/shape3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/render_sink.h"
#include "geometry/surface.h"
#include "platform/text_stream.h"
#include "testing/test_support.h"

namespace shape3d_test {

namespace {

using tsy::testing::ShellQuote;

// The arguments of one Line call, kept by value so that they can be checked after drawing has
// ended.
struct RecordedLine {
  vFloat3 from;
  vFloat3 to;
  vColor color;
};

// Stands in for a real drawing target. Lines are kept in the order they arrive, so a test can
// check the first and last piece of a chain as well as the count.
class RecordingSink : public vRenderSink {
 public:
  void Line(const vFloat3& from, const vFloat3& to, const vColor& color) override {
    lines.push_back({from, to, color});
  }
  void Triangle(const vFloat3&, const vFloat3&, const vFloat3&, const vColor&) override { ++triangles; }

  std::vector<RecordedLine> lines;
  int triangles = 0;
};

// Collects what a shape writes to a DXF stream on layer "0".
template <class Shape>
std::string Dxf(const Shape& shape) {
  // The buffer is declared before the stream that writes into it, so it is destroyed after that
  // stream.
  std::stringbuf buffer;
  vDxfStream out(&buffer);
  shape.ExportDxf(out);
  return buffer.str();
}

// The DXF text as (group code, value) pairs.
std::vector<std::pair<int, std::string>> Groups(const std::string& text) {
  // Lines are read two at a time, and a last code without a value is dropped. std::stoi skips
  // leading blanks, so "     0" and "0" both give code 0, but it throws on a line that does not
  // start with a number.
  std::istringstream in(text);
  std::vector<std::pair<int, std::string>> groups;
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) groups.emplace_back(std::stoi(code), value);
  return groups;
}

// A template so that points, vectors and unit vectors can be passed alike; it needs only the
// members x, y and z. The tolerance is absolute.
template <class Triple>
void ExpectPoint(const Triple& p, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

// The sink receives single precision, so the expected doubles are narrowed before comparing, and a
// few units in the last place are allowed.
void ExpectFloat3(const vFloat3& p, const v3DPoint& q) {
  EXPECT_FLOAT_EQ(p.x, static_cast<float>(q.x));
  EXPECT_FLOAT_EQ(p.y, static_cast<float>(q.y));
  EXPECT_FLOAT_EQ(p.z, static_cast<float>(q.z));
}

TEST(Segment3dTest, PointBoundsDxfAndDrawing) {
  const vSegment3d segment(v3DPoint(0, 0, 0), v3DPoint(2, 0, 0));
  ExpectPoint(segment.PointAt(0.25), 0.5, 0, 0);
  ExpectPoint(segment.PointAt(1.0), 2, 0, 0);

  EXPECT_EQ(Dxf(segment),
            "     0\nLINE\n     8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n2\n 21\n0\n 31\n0\n");

  // The corners are mixed on purpose: the minimum takes x from the second point and y from the
  // first, so taking either end whole as a corner would fail.
  const vBoundingBox box = vSegment3d(v3DPoint(1, -2, 3), v3DPoint(-1, 2, 0)).Bounds();
  ExpectPoint(box.min, -1, -2, 0);
  ExpectPoint(box.max, 1, 2, 3);

  RecordingSink sink;
  // The mode 3 is arbitrary; it must not affect the drawing.
  vSegment3d(v3DPoint(1, 2, 3), v3DPoint(4, 5, 6)).Render(sink, 3);
  ASSERT_EQ(sink.lines.size(), 1u);
  ExpectFloat3(sink.lines[0].from, v3DPoint(1, 2, 3));
  ExpectFloat3(sink.lines[0].to, v3DPoint(4, 5, 6));
  EXPECT_EQ(sink.lines[0].color.ToRGBA(), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(Segment3dTest, DxfUsesTheStreamsLayerAndSixDigits) {
  std::stringbuf buffer;
  vDxfStream out(&buffer);
  // The layer belongs to the stream, not to the shape, so it has to be set before the export that
  // should carry it.
  out.SetLayer("Edges");
  vSegment3d(v3DPoint(0.1234567, 0, 0), v3DPoint(1, 2, 3)).ExportDxf(out);
  const auto groups = Groups(buffer.str());
  // The groups of a LINE start with the entity name, the layer and the first x, so three must
  // exist before they are indexed below.
  ASSERT_GE(groups.size(), 3u);
  EXPECT_EQ(groups[1], std::make_pair(8, std::string("Edges")));
  EXPECT_EQ(groups[2], std::make_pair(10, std::string("0.123457")));
}

// One projection with its expected results; the name labels a failure through SCOPED_TRACE.
struct ProjectionCase {
  const char* name;
  v3DPoint origin;
  v3DVector direction;
  v3DPoint point;
  v3DPoint foot;
  double distance;
};

// The foot and the distance do not depend on the length of the direction;
// a zero direction projects everything onto the origin.
TEST(Line3dTest, ProjectionIsRightForAnyDirectionLength) {
  // In the "long" case the dot product 5 is divided by the squared length 6.25, giving t = 0.8 and
  // the foot x = 1 + 0.8 * 2.5 = 3, as for the unit direction. In the oblique case t = 2 / 2 = 1,
  // the foot is (1, 1, 0) and the difference (1, -1, 5) has the squared length 27.
  const ProjectionCase cases[] = {
      {"unit", {1, 1, 0}, {1, 0, 0}, {3, 4, 0}, {3, 1, 0}, 3},
      {"long", {1, 1, 0}, {2.5, 0, 0}, {3, 4, 0}, {3, 1, 0}, 3},
      {"short, reversed", {1, 1, 0}, {-0.01, 0, 0}, {3, 4, 0}, {3, 1, 0}, 3},
      {"oblique", {0, 0, 0}, {1, 1, 0}, {2, 0, 5}, {1, 1, 0}, std::sqrt(27.0)},
      {"zero", {1, 2, 3}, {0, 0, 0}, {1, 6, 6}, {1, 2, 3}, 5},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const vLine3d line(c.origin, c.direction);
    // Starts far from the expected feet, so a call that left foot unset would fail.
    v3DPoint foot(99, 99, 99);
    EXPECT_NEAR(line.ProjectPoint(c.point, foot), c.distance, 1e-12);
    ExpectPoint(foot, c.foot.x, c.foot.y, c.foot.z);
    EXPECT_NEAR(line.DistanceTo(c.point), c.distance, 1e-12);
    // The squared distance comes from a cross product and not from the foot, so this compares two
    // separate computations.
    EXPECT_NEAR(line.DistanceSquaredTo(c.point), c.distance * c.distance, 1e-12);
  }
}

TEST(Line3dTest, KeepsItsDirectionAsGiven) {
  const vLine3d line(v3DPoint(1, 0, 0), v3DVector(0, 2, 0));
  ExpectPoint(line.direction, 0, 2, 0);  // not normalised
  ExpectPoint(line.PointAt(1.5), 1, 3, 0);  // parameters in the direction's own length
  EXPECT_TRUE(line.Bounds().IsEmpty());
  // The DXF segment is one direction long.
  const auto groups = Groups(Dxf(line));
  // Entity, layer, three start and three end coordinates make 8 groups; 5 and 6 are the end's x
  // and y, here (1, 0, 0) + (0, 2, 0).
  ASSERT_EQ(groups.size(), 8u);
  EXPECT_EQ(groups[5], std::make_pair(11, std::string("1")));
  EXPECT_EQ(groups[6], std::make_pair(21, std::string("2")));

  const vLine3d standard;
  ExpectPoint(standard.origin, 0, 0, 0);
  ExpectPoint(standard.direction, 1, 0, 0);

  RecordingSink sink;
  line.Render(sink, 0);
  EXPECT_TRUE(sink.lines.empty());
}

TEST(Circle3dTest, FrameFollowsTheNormalAndPointsLieOnTheCircle) {
  // For the normal (0, 0, 1) the frame's x axis is (0, -1, 0), not the model's x axis. Angle 0
  // therefore lies at (0, -2, 0) and a quarter turn later the point is at (2, 0, 0).
  const vCircle3d circle(v3DPoint(0, 0, 0), v3DUnitVector(0, 0, 1), 2);
  ExpectPoint(circle.Frame().xAxis, 0, -1, 0);
  ExpectPoint(circle.Frame().yAxis, 1, 0, 0);
  ExpectPoint(circle.PointAt(0), 0, -2, 0);
  ExpectPoint(circle.PointAt(M_PI / 2), 2, 0, 0);

  // 1.414 * 2 = 2.828 along both axes, more than the radius; the box has no thickness along the
  // normal.
  const vBoundingBox box = circle.Bounds();
  ExpectPoint(box.min, -2.828, -2.828, 0);
  ExpectPoint(box.max, 2.828, 2.828, 0);

  const vPlane plane = circle.GetPlane();
  ExpectPoint(plane.Frame().origin, 0, 0, 0);
  ExpectPoint(plane.Frame().xAxis, 0, -1, 0);
  EXPECT_DOUBLE_EQ(plane.C(), 1.0);
}

TEST(Circle3dTest, DrawsSixtyThreePointsOnceAndLeavesTheGapOpen) {
  const v3DPoint centre(1, 2, 3);
  const vCircle3d circle(centre, v3DUnitVector(1, 1, 0), 0.5);
  const vPolyline3d& polyline = circle.Polyline();
  // The angles 0, 0.1, ..., 6.2 make 63 points; the next, 6.3, is past a full turn.
  ASSERT_EQ(polyline.Count(), 63);
  for (const v3DPoint* p : polyline.Points()) {
    EXPECT_NEAR(p->DistanceTo(centre), 0.5, 1e-12);
    EXPECT_NEAR(v3DVector::Dot(p->Minus(centre), circle.Normal()), 0.0, 1e-12);
  }
  const v3DPoint last = *polyline.Points().Tail()->item;
  // The tolerance is wider here because the drawing reaches 6.2 by adding 0.1 repeatedly, which
  // gathers rounding error.
  ExpectPoint(last, circle.PointAt(6.2).x, circle.PointAt(6.2).y, circle.PointAt(6.2).z, 1e-9);

  RecordingSink sink;
  circle.Render(sink, 0);
  circle.Render(sink, 0);
  ASSERT_EQ(sink.lines.size(), 124u);  // 62 pieces a time, not closed
  ExpectFloat3(sink.lines[0].from, circle.PointAt(0));
  EXPECT_EQ(&circle.Polyline(), &polyline);
}

TEST(Circle3dTest, DxfCentreIsInTheNormalsObjectCoordinates) {
  // Lying flat, object and model coordinates are the same.
  const auto flat = Groups(Dxf(vCircle3d(v3DPoint(1, 2, 3), v3DUnitVector(0, 0, 1), 4)));
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "3"}, {40, "4"},
      {210, "0"},    {220, "0"}, {230, "1"}};
  EXPECT_EQ(flat, expected);
  // Compares the raw start of the text, because Groups hides the padding of the codes.
  EXPECT_EQ(Dxf(vCircle3d(v3DPoint(1, 2, 3), v3DUnitVector(0, 0, 1), 4)).substr(0, 14), "     0\nCIRCLE\n");

  // Standing on the x axis, the object x axis is (0, 1, 0), y is (0, 0, 1).
  const auto standing = Groups(Dxf(vCircle3d(v3DPoint(1, 2, 3), v3DUnitVector(1, 0, 0), 4)));
  ASSERT_EQ(standing.size(), 9u);
  // The centre (1, 2, 3) is projected onto the object axes (0, 1, 0), (0, 0, 1) and the normal (1,
  // 0, 0), which gives (2, 3, 1). Group 6 is the x of the normal.
  EXPECT_EQ(standing[2].second, "2");
  EXPECT_EQ(standing[3].second, "3");
  EXPECT_EQ(standing[4].second, "1");
  EXPECT_EQ(standing[6].second, "1");
}

TEST(Polyline3dTest, WalksConsecutivePairs) {
  vPolyline3d polyline;
  RecordingSink sink;
  // A single point has no pair, so neither text nor lines may come out.
  polyline.AddPoint(v3DPoint(1, 1, 1));
  EXPECT_EQ(Dxf(polyline), "");
  polyline.Render(sink, 0);
  EXPECT_TRUE(sink.lines.empty());

  polyline.AddPoint(v3DPoint(2, 0, 1));
  polyline.AddPoint(v3DPoint(3, 1, -1));
  vPolylineSegmentWalk walk(polyline);
  vSegment3d segment;
  // Next fills the caller's segment and returns its address, so the values have to be checked
  // before the next call overwrites them.
  ASSERT_EQ(walk.Next(segment), &segment);
  ExpectPoint(segment.start, 1, 1, 1);
  ExpectPoint(segment.end, 2, 0, 1);
  ASSERT_EQ(walk.Next(segment), &segment);
  ExpectPoint(segment.start, 2, 0, 1);
  ExpectPoint(segment.end, 3, 1, -1);
  EXPECT_EQ(walk.Next(segment), nullptr);
  // A walk that has ended stays ended when it is asked again.
  EXPECT_EQ(walk.Next(segment), nullptr);

  polyline.Render(sink, 0);
  EXPECT_EQ(sink.lines.size(), 2u);
  const vBoundingBox box = polyline.Bounds();
  ExpectPoint(box.min, 1, 0, -1);
  ExpectPoint(box.max, 3, 1, 1);
  ExpectPoint(polyline.PointAt(0.5), 0, 0, 0);

  vPolyline3d copy(polyline);
  // The copy owns its own points, so clearing the original must leave its three untouched.
  polyline.Clear();
  EXPECT_EQ(polyline.Count(), 0);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(Groups(Dxf(copy)).size(), 16u);  // two LINEs of eight groups
}

TEST(Bezier3dTest, PointsFollowTheBernsteinForm) {
  vBezier3d curve;
  curve.SetControlPoints(v3DPoint(0, 0, 0), v3DPoint(1, 0, 0), v3DPoint(2, 0, 0), v3DPoint(3, 0, 0));
  // Evenly spaced control points on a line make the curve run at constant speed, x = 3t.
  ExpectPoint(curve.PointAt(0.5), 1.5, 0, 0);

  // De Casteljau by hand at t = 0.25 for a bent curve.
  const v3DPoint p[4] = {{0, 0, 0}, {0, 4, 0}, {4, 4, 2}, {4, 0, 2}};
  curve.SetControlPoints(p[0], p[1], p[2], p[3]);
  auto lerp = [](const v3DPoint& a, const v3DPoint& b, double t) {
    return v3DPoint(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
  };
  const double t = 0.25;
  const v3DPoint q0 = lerp(p[0], p[1], t), q1 = lerp(p[1], p[2], t), q2 = lerp(p[2], p[3], t);
  // Repeated interpolation uses no Bernstein weights, so it checks PointAt by a different route.
  const v3DPoint r = lerp(lerp(q0, q1, t), lerp(q1, q2, t), t);
  ExpectPoint(curve.PointAt(t), r.x, r.y, r.z);

  // The box is that of the control points, so it can be larger than the curve: y reaches 4 here,
  // while the curve itself peaks at 3 for t = 0.5.
  const vBoundingBox box = curve.Bounds();
  ExpectPoint(box.min, 0, 0, 0);
  ExpectPoint(box.max, 4, 4, 2);
}

TEST(Bezier3dTest, DrawingIsRebuiltAfterNewControlPoints) {
  vBezier3d curve;
  curve.SetControlPoints(v3DPoint(0, 0, 0), v3DPoint(1, 0, 0), v3DPoint(2, 0, 0), v3DPoint(3, 0, 0));
  // Asking for the polyline here also fills the cache, without which the second SetControlPoints
  // below would have no old drawing to invalidate.
  ASSERT_EQ(curve.Polyline().Count(), 21);
  ExpectPoint(*curve.Polyline().Points().Tail()->item, 3, 0, 0);
  int lines = 0;
  for (const auto& [code, value] : Groups(Dxf(curve))) lines += (code == 0 && value == "LINE");
  EXPECT_EQ(lines, 20);

  curve.SetControlPoints(v3DPoint(0, 0, 0), v3DPoint(0, 1, 0), v3DPoint(0, 2, 0), v3DPoint(0, 5, 0));
  ExpectPoint(*curve.Polyline().Points().Tail()->item, 0, 5, 0);
  RecordingSink sink;
  curve.Render(sink, 0);
  ASSERT_EQ(sink.lines.size(), 20u);
  ExpectFloat3(sink.lines[19].to, v3DPoint(0, 5, 0));
}

// A skip in SetUp keeps the test body from running, so the tests below can rely on ezdxf being
// there.
class DxfReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tsy::testing::HasPythonModule("ezdxf")) GTEST_SKIP() << "python3 ezdxf is not installed";
  }

  // Runs a script on a file holding the entities; returns its output.
  std::string RunOnEntities(const std::string& entities, const std::string& script) {
    // The path follows the script on the command line, so Python sees it as sys.argv[1]. Both are
    // quoted because the script holds line breaks, quotes and parentheses that the shell would
    // otherwise interpret.
    const auto path = scratch_ / "shapes.dxf";
    tsy::testing::WriteFile(path, tsy::testing::WrapDxfEntities(entities));
    const auto result =
        tsy::testing::RunCommand(tsy::testing::PythonCommand() + " -c " + ShellQuote(script) + " " + ShellQuote(path.string()));
    // EXPECT and not ASSERT, since a fatal assertion can be used only in a function that returns
    // void.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
  }

  tsy::testing::ScratchDir scratch_;
};

TEST_F(DxfReaderTest, EveryShapeReadsAsItsEntities) {
  std::stringbuf buffer;
  vDxfStream out(&buffer);
  out.SetLayer("Model");
  vSegment3d(v3DPoint(0, 0, 0), v3DPoint(2, 0, 0)).ExportDxf(out);
  vLine3d(v3DPoint(1, 1, 0), v3DVector(0, 0, 3)).ExportDxf(out);
  vCircle3d(v3DPoint(1, 2, 3), v3DUnitVector(0.3, -0.5, 0.8), 2).ExportDxf(out);
  vPolyline3d polyline;
  for (int k = 0; k < 4; ++k) polyline.AddPoint(v3DPoint(k, k * k, 0));
  polyline.ExportDxf(out);
  vBezier3d curve;
  curve.SetControlPoints(v3DPoint(0, 0, 0), v3DPoint(1, 2, 0), v3DPoint(2, 2, 1), v3DPoint(3, 0, 1));
  curve.ExportDxf(out);

  const auto path = scratch_ / "all.dxf";
  tsy::testing::WriteFile(path, tsy::testing::WrapDxfEntities(buffer.str()));
  const auto result = tsy::testing::ReadDxfEntities(path);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The shapes share one stream, so the reader must list them in the order of the exports:
  // segment, line and circle, then 3 pieces for the four-point polyline and 20 for the curve.
  std::string expected = "LINE\nLINE\nCIRCLE\n";
  for (int k = 0; k < 3 + 20; ++k) expected += "LINE\n";
  EXPECT_EQ(result.output, expected);
}

TEST_F(DxfReaderTest, ReaderPlacesATiltedCircleWhereTheModelHasIt) {
  const v3DPoint centre(1, 2, 3);
  const vCircle3d circle(centre, v3DUnitVector(0.3, -0.5, 0.8), 2);
  // Has the reader turn the centre from object into world coordinates and print it with the radius
  // and the extrusion as seven numbers, in the order they are read back below.
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for e in doc.modelspace():\n"
      "    c = e.ocs().to_wcs(e.dxf.center)\n"
      "    n = e.dxf.extrusion\n"
      "    print('%.9f %.9f %.9f %.9f %.9f %.9f %.9f' % (c.x, c.y, c.z, e.dxf.radius, n.x, n.y, n.z))\n";
  std::istringstream read(RunOnEntities(Dxf(circle), script));
  double x, y, z, radius, nx, ny, nz;
  ASSERT_TRUE(read >> x >> y >> z >> radius >> nx >> ny >> nz);
  // The file holds about six significant digits, so the centre and the normal return only to about
  // 1e-5. The radius 2 is written exactly and can be held to 1e-9.
  EXPECT_NEAR(x, 1, 1e-5);
  EXPECT_NEAR(y, 2, 1e-5);
  EXPECT_NEAR(z, 3, 1e-5);
  EXPECT_NEAR(radius, 2, 1e-9);
  EXPECT_NEAR(nx, circle.Normal().x, 1e-5);
  EXPECT_NEAR(ny, circle.Normal().y, 1e-5);
  EXPECT_NEAR(nz, circle.Normal().z, 1e-5);
}

}  // namespace

}  // namespace shape3d_test
