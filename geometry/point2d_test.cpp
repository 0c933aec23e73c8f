/*
 * Checks points, vectors and directions mostly through tables of inputs with hand-worked results,
 * many of them placed just inside or just outside a tolerance. Exact comparison is used where the
 * doubles come out exact, and a near comparison for angles. The output tests write into string
 * streams and compare the whole text, and one test hands the DXF text to a separate Python reader.
 * The archive test reads back its own bytes, then a shortened copy.
 */
#include "geometry/point2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "geometry/direction2d.h"
#include "geometry/rect2d.h"
#include "platform/archive.h"
#include "platform/text_stream.h"
#include "testing/test_support.h"

namespace point2d_test {

namespace {

TEST(Point2d, CopyTakesCoordinatesOnly) {
  v2DPoint owned(1.5, -2.0);
  int holder = 0;
  // The owner is set so that the copy below has something it could wrongly take over.
  owned.SetOwner(&holder);
  const v2DPoint copy(owned);
  EXPECT_EQ(copy.Kind(), v2DObject::kPoint);
  EXPECT_EQ(copy.Owner(), nullptr);
  EXPECT_EQ(copy.x, 1.5);
  EXPECT_EQ(copy.y, -2.0);

  v2DPoint target;
  int other = 0;
  target.SetOwner(&other);
  const v2DPoint result = target.Assign(owned);
  // Assign changes the coordinates but leaves the target with the owner it already had.
  EXPECT_EQ(target.Owner(), &other);
  EXPECT_EQ(result.x, 1.5);
  EXPECT_EQ(target.y, -2.0);
}

TEST(Point2d, IsBeforeOrdersWithTolerance) {
  struct Case {
    v2DPoint p, q;
    bool before, after;
  };
  const Case cases[] = {
      {{0.0, 0.0}, {1.0, 0.0}, true, false},
      {{0.0, 5.0}, {1.0, -5.0}, true, false},         // x decides first
      {{0.0, 0.0}, {0.000009, -1.0}, false, true},   // x within 1e-5: y decides
      {{0.0, 0.0}, {0.000009, 1.0}, true, false},
      {{0.0, 0.0}, {0.000009, 0.000009}, false, false},  // equal within tolerance both ways
      {{2.0, 3.0}, {2.0, 3.0}, false, false},
      {{0.0, 0.0}, {0.000011, -1.0}, true, false},   // just beyond the x tolerance
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.p.IsBefore(c.q), c.before) << c.p.x << "," << c.p.y << " vs " << c.q.x << "," << c.q.y;
    // The swapped call matters for near-equal points: both directions must be false there, not
    // just one.
    EXPECT_EQ(c.q.IsBefore(c.p), c.after) << c.q.x << "," << c.q.y << " vs " << c.p.x << "," << c.p.y;
  }
}

TEST(Point2d, ArithmeticAndFreeFunctions) {
  const v2DPoint p(3.0, 4.0);
  const v2DPoint q(-1.0, 1.0);
  const v2DVector v(0.5, -2.0);
  EXPECT_EQ(p.Plus(v).x, 3.5);
  EXPECT_EQ(p.Plus(v).y, 2.0);
  EXPECT_EQ(p.Minus(v).y, 6.0);
  EXPECT_EQ(p.Negated().x, -3.0);
  // The differences are 4 and 3, so the distance is exactly 5.
  EXPECT_DOUBLE_EQ(p.DistanceTo(q), 5.0);
  EXPECT_EQ(Scaled(2.0, p).y, 8.0);
  EXPECT_EQ(Sum(p, q).x, 2.0);
  EXPECT_EQ(Sum(p, q).y, 5.0);
  EXPECT_EQ(FromPoints(p, q).x, 4.0);
  EXPECT_EQ(FromPoints(p, q).y, 3.0);
  EXPECT_EQ(Cross(v2DVector(1, 0), v2DVector(0, 1)), 1.0);
  // Swapping the operands flips the sign of the cross product, so their order carries the turning
  // direction.
  EXPECT_EQ(Cross(v2DVector(0, 1), v2DVector(1, 0)), -1.0);
  EXPECT_EQ(Dot(v2DVector(2, 3), v2DVector(4, -1)), 5.0);
  EXPECT_EQ(v2DVector(2, 3).Perpendicular().x, -3.0);
  EXPECT_EQ(v2DVector(2, 3).Perpendicular().y, 2.0);
  EXPECT_DOUBLE_EQ(v2DVector(3, 4).Length(), 5.0);
  EXPECT_DOUBLE_EQ(v2DVector(3, 4).LengthSquared(), 25.0);
  v2DVector w;
  EXPECT_EQ(w.FromPoint(p).x, 3.0);
  EXPECT_EQ(w.Clear().y, 0.0);
  EXPECT_EQ(v2DPoint(vIntPoint{7, -3}).y, -3.0);
}

TEST(Vector2d, DividedTreatsTinyDivisorsAsOne) {
  struct Case {
    double divisor, expectedX;
  };
  // At 2e-5 the division really happens, 4 / 2e-5 = 200000, whereas -1e-5 sits on the bound and
  // counts as 1.
  const Case cases[] = {{0.0, 4.0}, {1e-6, 4.0}, {-1e-5, 4.0}, {2e-5, 200000.0}, {2.0, 2.0}, {-4.0, -1.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(v2DVector(4.0, 8.0).Divided(c.divisor).x, c.expectedX) << c.divisor;
  }
}

TEST(Vector2d, QuadrantAndCompassSector) {
  struct Case {
    double x, y;
    int quadrant;
    int sector;
  };
  // The pairs (3, 1) and (3.01, 1) straddle the three-to-one limit. Zero components show that the
  // quadrant and the sector follow different rules: (1, 0) is in quadrant 3 but has sector 0.
  const Case cases[] = {
      {3, 1, 0, 315},   {3, -1, 3, 45},  {3.01, 1, 0, 0}, {0, 5, 1, 270},  {0, -5, 2, 90},
      {0, 0, 2, 0},     {-3, 1, 1, 225}, {-3, -1, 2, 135}, {-5, 0, 2, 180}, {1, 1, 0, 315},
      {-1, 3.01, 1, 270}, {0, 0.0001, 1, 270}, {1, 0, 3, 0},
  };
  for (const Case& c : cases) {
    const v2DVector v(c.x, c.y);
    EXPECT_EQ(v.Quadrant(), c.quadrant) << c.x << "," << c.y;
    EXPECT_EQ(v.CompassSector(), c.sector) << c.x << "," << c.y;
  }
}

TEST(Direction2d, NormalisesAndGivesAngles) {
  // This rounded quarter turn differs from pi/2 by about 2.7e-8, far more than the 1e-12 allowed
  // below. The expected angles must therefore use this constant wherever the class does, and
  // std::asin where it does not.
  const double right = 1.5707963;
  struct Case {
    double x, y, angle;
  };
  const Case cases[] = {
      {1, 0, 0.0},
      {0, 1, right},
      {0, -1, -right},
      {-1, 0, -std::asin(1.0) - right},
      {2, 2, std::atan(1.0)},
      {-2, 2, std::asin(std::sqrt(0.5)) + right},
      {-2, -2, -std::asin(std::sqrt(0.5)) - right},
      {3, -4, std::asin(-0.8)},
      {0, 0, -right},  // a zero direction stays (0, 0) and falls in quadrant 2
  };
  for (const Case& c : cases) {
    // The constructor scales to unit length first, so (3, -4) becomes (0.6, -0.8) and its angle is
    // asin(-0.8).
    const v2DDirection d(c.x, c.y);
    EXPECT_NEAR(d.Angle(), c.angle, 1e-12) << c.x << "," << c.y;
  }
  const v2DDirection zero(v2DVector(0, 0));
  EXPECT_EQ(zero.x, 0.0);
  EXPECT_EQ(zero.y, 0.0);
  v2DDirection d;
  EXPECT_EQ(d.x, 1.0);
  // Set normalises as the constructor does: (0, -3) has length 3 and becomes (0, -1).
  d.Set(0.0, -3.0);
  EXPECT_EQ(d.y, -1.0);
}

TEST(Point2d, BoundsIsSixteenSquareWithTruncatedWindow) {
  const v2DRect r = v2DPoint(0.5, 10.25).Bounds();
  EXPECT_EQ(r.left, -7.5);
  EXPECT_EQ(r.top, 2.25);
  EXPECT_EQ(r.right, 8.5);
  EXPECT_EQ(r.bottom, 18.25);
  // The integer window drops the fraction towards zero, so -7.5 becomes -7; rounding down would
  // give -8.
  EXPECT_EQ(r.window.left, -7);
  EXPECT_EQ(r.window.top, 2);
  EXPECT_EQ(r.window.right, 8);
  EXPECT_EQ(r.window.bottom, 18);
}

TEST(Point2d, WriteAndExportText) {
  std::ostringstream text;
  // The text stream writes into the string stream's buffer, so the string stream has to outlive
  // it.
  vTextStream out(text.rdbuf());
  v2DPoint(0.123456789, -2.0).Write(out);
  // Six significant digits are written, which rounds 0.123456789 to 0.123457, and -2.0 appears
  // without a decimal point.
  EXPECT_EQ(text.str(), "0.123457 -2");

  std::ostringstream other;
  // A plain string stream is not a DXF stream, so the call ends in the base class's error line.
  v2DPoint(1, 2).Export(other);
  EXPECT_EQ(other.str(), "error -- subclass did not provide an export method\n");

  std::ostringstream dxfText;
  vDxfStream dxf(dxfText.rdbuf());
  dxf.SetLayer("Marks");
  const v2DPoint p(0.25, 1e-7);
  // Calling the generic Export shows that the stream's type alone leads to the DXF form. The small
  // y value comes out in exponent notation.
  p.Export(dxf);
  EXPECT_EQ(dxfText.str(), "     0\nPOINT\n     8\nMarks\n 10\n0.25\n 20\n1e-07\n");
}

TEST(Point2d, DxfPointIsReadByIndependentReader) {
  using namespace tsy::testing;
  // The reader is an optional Python module; without it the test is skipped, not failed.
  if (!HasPythonModule("ezdxf")) GTEST_SKIP() << "python3 ezdxf is not available";
  std::ostringstream dxfText;
  vDxfStream dxf(dxfText.rdbuf());
  v2DPoint(0.5, 0.75).ExportDxf(dxf);
  v2DPoint(-3, 2).ExportDxf(dxf);
  ScratchDir dir;
  WriteFile(dir / "points.dxf", WrapDxfEntities(dxfText.str()));
  const CommandResult read = ReadDxfEntities(dir / "points.dxf");
  // An assertion stops the test here if the reader failed, and its output is printed as the
  // reason.
  ASSERT_EQ(read.exitCode, 0) << read.output;
  EXPECT_EQ(read.output, "POINT\nPOINT\n");
}

TEST(Point2d, ArchiveFormsRoundTrip) {
  vArchive out;
  StorePoint2D(out, v2DPoint(0.1, -7.5));
  StoreVector2D(out, v2DVector(1e-300, 42.0));
  // Four doubles of 8 bytes make 32, so any version word or padding would show up here.
  ASSERT_EQ(out.Bytes().size(), 32u);
  vArchive in(out.Bytes());
  v2DPoint p;
  v2DVector v;
  LoadPoint2D(in, p);
  LoadVector2D(in, v);
  EXPECT_EQ(p.x, 0.1);
  EXPECT_EQ(p.y, -7.5);
  EXPECT_EQ(v.x, 1e-300);
  EXPECT_EQ(v.y, 42.0);
  // Having no bytes left proves that loading consumed exactly what storing wrote.
  EXPECT_TRUE(in.AtEnd());

  // A record cut short is an archive error and leaves the value as it was.
  std::vector<uint8_t> cut(out.Bytes().begin(), out.Bytes().begin() + 12);
  // Twelve bytes hold all of x but only half of y, so the second read throws after the first has
  // succeeded. That is the case in which a half-updated point could appear.
  vArchive damaged(cut);
  v2DPoint kept(5, 6);
  EXPECT_THROW(LoadPoint2D(damaged, kept), vArchiveError);
  EXPECT_EQ(kept.x, 5.0);
}

}  // namespace

}  // namespace point2d_test
