/*
 * Checks point lists, triangles, polygons and the triangulation built on them against geometry
 * worked out separately here. Outlines are held as plain coordinate vectors, loaded into a list as
 * heap points, and read back as plain vectors before being compared. The triangulation tests share
 * one helper that tests corner origin, winding, total area and a grid of sample points, so a wrong
 * tiling has to get past several unrelated checks. The hull tests compare the polygon with a
 * monotone-chain hull, after turning both to a common start where the starting corner is not
 * fixed.
 */
#include "geometry/point_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/rect2d.h"

namespace point_list_test {

namespace {

struct P {
  double x;
  double y;
};
using Outline = std::vector<P>;

// Hands each new point to the list and ignores what Add returns. A list that refuses a point, as a
// full v2DTriangle does, would leave that point without an owner, so this is for lists that accept
// everything.
template <class List>
void Fill(List& list, const Outline& points) {
  for (const P& p : points) list.Add(new v2DPoint(p.x, p.y));
}

// Copies coordinates rather than pointers, so the result stays usable after the list or its points
// are deleted.
Outline PointsOf(const v2DPointList& list) {
  Outline out;
  for (const v2DPoint* p : list.Points()) out.push_back({p->x, p->y});
  return out;
}

// Streams print six significant digits by default, so comparing two Text results is an approximate
// comparison: 0.1234561 and 0.1234564 both give 0.123456. Differences in the last bits of a double
// therefore do not fail a test.
std::string Text(const Outline& points) {
  std::ostringstream s;
  for (const P& p : points) s << "(" << p.x << "," << p.y << ")";
  return s.str();
}

// ---- independent plane geometry for the checks ----

double Cross(const P& a, const P& b, const P& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// The sign gives the turning sense: positive is counter-clockwise with y up. For (0,0), (1,0),
// (0,1) the terms are 0, 1 and 0, giving 0.5; the reversed order gives -0.5.
double ShoelaceArea(const Outline& o) {
  double twice = 0.0;
  for (std::size_t i = 0; i < o.size(); ++i) {
    const P& a = o[i];
    // The modulus supplies the closing edge, so outlines must not repeat their first point at the
    // end.
    const P& b = o[(i + 1) % o.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return 0.5 * twice;
}

// Even-odd rule with half-open edges.
bool InsideOutline(const Outline& o, const P& p) {
  bool inside = false;
  for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
    // A corner exactly level with p counts as not above it, so a ray through a corner is not
    // counted twice. The same inequality guarantees that the two y values differ before the
    // division on the next line.
    if ((o[i].y > p.y) != (o[j].y > p.y) &&
        p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x) {
      inside = !inside;
    }
  }
  return inside;
}

// Projects p on the line through a and b and limits the projection to the segment. For a = (0,0),
// b = (10,0), p = (13,4), t is 1.3, becomes 1, and the distance is hypot(3,4) = 5.
double DistanceToSegment(const P& a, const P& b, const P& p) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // A segment of no length keeps t at 0, which makes the result the distance to a instead of
  // dividing by zero.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistanceToOutline(const Outline& o, const P& p) {
  double best = 1e300;
  for (std::size_t i = 0; i < o.size(); ++i) best = std::min(best, DistanceToSegment(o[i], o[(i + 1) % o.size()], p));
  return best;
}

// Accepts either turning sense but no point on a side, so a point on a shared side belongs to
// neither neighbour.
bool StrictlyInsideTriangle(const Outline& t, const P& p) {
  const double d1 = Cross(t[0], t[1], p);
  const double d2 = Cross(t[1], t[2], p);
  const double d3 = Cross(t[2], t[0], p);
  return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

// Whether the open segments ab and cd cross at a single interior point.
bool ProperlyCross(const P& a, const P& b, const P& c, const P& d) {
  // Both segments must have the other's ends strictly on opposite sides. A shared corner or a
  // touching end gives a zero product and is not a crossing, which lets triangle sides start at
  // outline corners.
  const double d1 = Cross(a, b, c);
  const double d2 = Cross(a, b, d);
  const double d3 = Cross(c, d, a);
  const double d4 = Cross(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool OnClosedSegment(const P& a, const P& b, const P& p) {
  // The cross product is compared with exactly zero, then the box test limits the line to the
  // segment.
  return Cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// The test outlines must be simple: edges that are not neighbours neither
// cross nor touch.
bool IsSimple(const Outline& o) {
  const std::size_t n = o.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      // Neighbouring edges share a corner and would always count as touching; the first and last
      // edge are neighbours too. A point entered twice still fails, because the edges on both
      // sides of the zero-length edge meet without being neighbours.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      const P& a = o[i];
      const P& b = o[(i + 1) % n];
      const P& c = o[j];
      const P& d = o[(j + 1) % n];
      if (ProperlyCross(a, b, c, d) || OnClosedSegment(a, b, c) || OnClosedSegment(a, b, d) ||
          OnClosedSegment(c, d, a) || OnClosedSegment(c, d, b)) {
        return false;
      }
    }
  }
  return true;
}

// ---- test outlines ----

Outline Reversed(Outline o) {
  // Reversing flips the turning sense and also moves the start, since the former last corner now
  // comes first.
  std::reverse(o.begin(), o.end());
  return o;
}

Outline Scaled(Outline o, double s) {
  for (P& p : o) {
    p.x *= s;
    p.y *= s;
  }
  return o;
}

Outline RegularPolygon(int n, double radius, double phase) {
  Outline o;
  for (int i = 0; i < n; ++i) {
    const double a = phase + 2 * M_PI * i / n;
    o.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return o;
}

Outline Star(int tips, double outer, double inner) {
  Outline o;
  // Even steps lie on the outer radius and odd ones on the inner, so 7 tips give 14 corners,
  // alternately convex and reflex.
  for (int i = 0; i < 2 * tips; ++i) {
    const double a = M_PI * i / tips;
    const double r = i % 2 ? inner : outer;
    o.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return o;
}

// A bar 2 high with upward teeth 1 wide and 4 high, gaps 2 wide; the bar's
// top runs along y = 2 between the teeth.
Outline Comb(int teeth) {
  const double width = 3.0 * teeth;
  Outline o = {{0, 0}, {width, 0}, {width, 2}};
  // The teeth are added from right to left because the outline has already run along the bottom
  // and up the right side. With 6 teeth it starts with the tooth from x = 16 to 17 and ends up
  // with 3 + 24 + 1 = 28 corners.
  for (int k = teeth - 1; k >= 0; --k) {
    const double left = 3.0 * k + 1.0;
    o.push_back({left + 1, 2});
    o.push_back({left + 1, 6});
    o.push_back({left, 6});
    o.push_back({left, 2});
  }
  o.push_back({0, 2});
  return o;
}

// A thick square spiral around an axis-parallel centre line whose arms grow
// by `spacing` every half turn; the band is 2 wide, corners are mitred.
Outline SquareSpiral(int segments, double spacing) {
  std::vector<P> path{{0, 0}};
  const int dx[4] = {1, 0, -1, 0};
  const int dy[4] = {0, 1, 0, -1};
  for (int k = 0; k < segments; ++k) {
    // The integer division lengthens the arm on every second segment: with spacing 4 the lengths
    // are 4, 4, 8, 8, 12 and so on.
    const double length = spacing * (k / 2 + 1);
    path.push_back({path.back().x + dx[k % 4] * length, path.back().y + dy[k % 4] * length});
  }
  Outline left;
  Outline right;
  for (std::size_t i = 0; i < path.size(); ++i) {
    P n{0, 0};  // sum of the left normals of the segments at this vertex
    if (i > 0) {
      const int d = static_cast<int>(i - 1) % 4;
      n.x += -dy[d];
      n.y += dx[d];
    }
    if (i + 1 < path.size()) {
      const int d = static_cast<int>(i) % 4;
      n.x += -dy[d];
      n.y += dx[d];
    }
    // At a bend the two unit normals are perpendicular, so their sum reaches the mitred corner.
    // Going right and then up at (4,0), the sum is (0,1) + (-1,0) = (-1,1), giving (3,1) on the
    // left and (5,-1) on the right. The path's two ends have one normal each and are cut square.
    left.push_back({path[i].x + n.x, path[i].y + n.y});
    right.push_back({path[i].x - n.x, path[i].y - n.y});
  }
  Outline o = left;
  // The right side is walked backwards so that the outline goes out along one side and returns
  // along the other; in forward order the joining edges would cut across the spiral.
  for (auto it = right.rbegin(); it != right.rend(); ++it) o.push_back(*it);
  return o;
}

// Adds a point in the middle of every edge: a collinear run everywhere.
Outline WithMidpoints(const Outline& o) {
  Outline out;
  for (std::size_t i = 0; i < o.size(); ++i) {
    const P& a = o[i];
    const P& b = o[(i + 1) % o.size()];
    out.push_back(a);
    out.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
  }
  return out;
}

// A band along an Archimedean spiral, about three turns.
Outline SpiralBand() {
  Outline outer;
  Outline inner;
  for (double t = 0.0; t <= 6 * M_PI; t += 0.2) {
    // The radius grows by about 7.5 per turn while the band is 3 thick, so neighbouring turns stay
    // apart and the outline remains simple.
    const double r = 3.0 + 1.2 * t;
    outer.push_back({(r + 3.0) * std::cos(t), (r + 3.0) * std::sin(t)});
    inner.push_back({r * std::cos(t), r * std::sin(t)});
  }
  Outline o = outer;
  for (auto it = inner.rbegin(); it != inner.rend(); ++it) o.push_back(*it);
  return o;
}

// A star-shaped outline in picture fractions with random radii.
Outline RandomStarShaped(unsigned seed, int n) {
  // The seed fixes the engine's sequence, but the standard leaves the distribution's algorithm
  // open, so another standard library may produce different radii. The checks must hold for any
  // radii in the range.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> radius(0.05, 0.45);
  Outline o;
  for (int i = 0; i < n; ++i) {
    // The angles rise steadily round (0.5, 0.5), so the outline cannot cross itself whatever radii
    // are drawn.
    const double a = 2 * M_PI * i / n;
    const double r = radius(random);
    o.push_back({0.5 + r * std::cos(a), 0.5 + r * std::sin(a)});
  }
  return o;
}

struct NamedOutline {
  std::string name;
  Outline outline;
};

std::vector<NamedOutline> TestOutlines() {
  // Six of the twelve points lie in the middle of straight sides. They still count as corners, so
  // ten triangles are expected.
  const Outline lshape = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 2}, {6, 4}, {4, 4},
                          {2, 4}, {2, 6}, {2, 8}, {0, 8}, {0, 4}};
  const Outline ushape = {{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}};
  std::vector<NamedOutline> outlines = {
      {"convex pentagon", RegularPolygon(5, 20, 0.3)},
      {"square counter-clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"square clockwise", Reversed({{0, 0}, {10, 0}, {10, 10}, {0, 10}})},
      {"square starting at the top", {{10, 10}, {0, 10}, {0, 0}, {10, 0}}},
      {"arrow", {{0, 0}, {10, 5}, {0, 10}, {3, 5}}},
      {"L with collinear runs", lshape},
      {"L with collinear runs, clockwise", Reversed(lshape)},
      {"U", ushape},
      {"U clockwise", Reversed(ushape)},
      {"comb", Comb(6)},
      {"comb on pixel rows", Scaled(Comb(6), 1.0 / 640.0)},
      {"star", Star(7, 20, 6)},
      {"star clockwise", Reversed(Star(7, 20, 6))},
      {"square spiral", SquareSpiral(9, 4)},
      {"square spiral clockwise", Reversed(SquareSpiral(9, 4))},
      {"square spiral with collinear runs", WithMidpoints(SquareSpiral(9, 4))},
      {"spiral band", SpiralBand()},
      {"spiral band clockwise", Reversed(SpiralBand())},
      {"spiral band in picture fractions", Scaled(SpiralBand(), 1.0 / 64.0)},
      {"many-sided convex in picture fractions", Scaled(RegularPolygon(40, 30, 0.0), 1.0 / 100.0)},
      // Outlines on a grid where a vertex inside a short ear stands level
      // with one of the ear's corners.
      {"grid outline level with an ear corner",
       {{0.625, 0.5}, {0.875, 0.75}, {0.5, 0.625}, {0.5, 0.75}, {0.25, 0.75}, {0.375, 0.5},
        {0.25, 0.5}, {0.25, 0.25}, {0.5, 0.5}, {0.5, 0.375}, {0.625, 0.375}, {0.875, 0.375}}},
      {"grid outline level with an ear corner, second",
       {{0.875, 0.625}, {0.875, 0.75}, {0.5, 0.625}, {0.5, 0.5}, {0.25, 0.875}, {0.125, 0.625},
        {0.375, 0.5}, {0.375, 0.375}, {0.5, 0.375}, {0.5, 0.25}, {0.625, 0.375}, {0.75, 0.375}}},
  };
  // The seeds give 15, 22, 29, 36, 43 and 50 corners.
  for (unsigned seed = 1; seed <= 6; ++seed) {
    outlines.push_back({"random star-shaped " + std::to_string(seed), RandomStarShaped(seed, 8 + 7 * seed)});
  }
  // The toolkit sets coordinates within 1e-7 of zero to zero; the outlines
  // say so themselves, so that corners can be compared exactly.
  for (NamedOutline& o : outlines) {
    for (P& p : o.outline) {
      // For example, Star(7, 20, 6) has a corner at 6 * sin(pi), which is about 7e-16 rather than
      // 0. Left as it is, it would not equal the snapped corner in the exact vertex comparison.
      if (std::fabs(p.x) <= 1e-7) p.x = 0.0;
      if (std::fabs(p.y) <= 1e-7) p.y = 0.0;
    }
  }
  return outlines;
}

// ---- triangulation ----

Outline Corners(const v2DTriangle& t) { return PointsOf(t); }

// The outline must be simple and have at least three points. A fatal assertion leaves this helper
// only, so callers carry on unless they look at HasFailure themselves.
void ExpectTriangulationCovers(const Outline& outline) {
  ASSERT_TRUE(IsSimple(outline)) << "test outline is not simple: " << Text(outline);
  v2DPointList list;
  Fill(list, outline);
  auto triangles = list.Triangulate();
  ASSERT_NE(triangles, nullptr);
  std::vector<Outline> tris;
  // The corners are copied out before DeleteAll, and nothing below uses the triangle pointers.
  for (const v2DTriangle* t : *triangles) tris.push_back(Corners(*t));
  triangles->DeleteAll();

  const double area = std::fabs(ShoelaceArea(outline));
  double scale = 0.0;
  for (const P& p : outline) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
  // Areas grow with the square of the coordinates, so the tolerance does too. A square of side 10
  // gets 1e-12 * 100 * 4 = 4e-10, while outlines in picture fractions get a far smaller one.
  const double area_tolerance = 1e-12 * scale * scale * static_cast<double>(outline.size());

  // Fully split: n - 2 triangles, corners taken from the outline, all
  // turning the same way (counter-clockwise, y up), areas adding up.
  EXPECT_EQ(tris.size(), outline.size() - 2);
  double sum = 0.0;
  for (const Outline& t : tris) {
    // Fatal, because the checks below index three corners.
    ASSERT_EQ(t.size(), 3u);
    for (const P& c : t) {
      const bool is_vertex = std::any_of(outline.begin(), outline.end(),
                                         [&](const P& v) { return v.x == c.x && v.y == c.y; });
      EXPECT_TRUE(is_vertex) << c.x << "," << c.y;
    }
    const double a = ShoelaceArea(t);
    // A sliver of no area may come out slightly negative through rounding, hence the tolerance
    // instead of zero.
    EXPECT_GE(a, -area_tolerance) << Text(t);
    sum += a;

    // Inside the outline: its middle is inside and no side cuts an edge.
    if (a > area_tolerance) {
      // The middle of a sliver may lie on the outline itself, where rounding decides the inside
      // test, so slivers are excluded here. Their sides are still checked for crossings.
      const P middle{(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3};
      EXPECT_TRUE(InsideOutline(outline, middle)) << Text(t);
    }
    for (int k = 0; k < 3; ++k) {
      for (std::size_t i = 0; i < outline.size(); ++i) {
        EXPECT_FALSE(ProperlyCross(t[k], t[(k + 1) % 3], outline[i], outline[(i + 1) % outline.size()]))
            << Text(t);
      }
    }
  }
  // An overlap and a gap of equal size would cancel out in this sum; the samples below catch that.
  EXPECT_NEAR(sum, area, area_tolerance + 1e-12 * area);

  // Every sample point well inside the outline lies in exactly one triangle,
  // every one outside in none: no overlaps and no gaps.
  double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
  for (const P& p : outline) {
    min_x = std::min(min_x, p.x);
    min_y = std::min(min_y, p.y);
    max_x = std::max(max_x, p.x);
    max_y = std::max(max_y, p.y);
  }
  const double margin = 1e-6 * scale;
  const int steps = 80;
  int inside_samples = 0;
  int wrong_samples = 0;
  std::string first_wrong;
  for (int i = 0; i < steps; ++i) {
    for (int j = 0; j < steps; ++j) {
      // The unequal offsets keep samples off likely diagonals. In a square with both offsets at
      // 0.5, every sample with i == j would lie on the diagonal, be strictly inside neither
      // triangle, and look like a gap.
      const P p{min_x + (max_x - min_x) * (i + 0.37) / steps, min_y + (max_y - min_y) * (j + 0.61) / steps};
      // Close to the outline, rounding could make the inside test and the triangle test disagree,
      // so such samples prove nothing.
      if (DistanceToOutline(outline, p) < margin) continue;
      const bool inside = InsideOutline(outline, p);
      inside_samples += inside ? 1 : 0;
      int covering = 0;
      for (const Outline& t : tris) covering += StrictlyInsideTriangle(t, p) ? 1 : 0;
      if (covering != (inside ? 1 : 0)) {
        // Keeps the first wrong sample and counts the rest, so a bad tiling gives one readable
        // failure instead of thousands.
        if (wrong_samples++ == 0) first_wrong = Text({p}) + " covered " + std::to_string(covering) + " times";
      }
    }
  }
  // Without this, an outline that no sample hits could pass with the gap check never exercised.
  EXPECT_GT(inside_samples, 0);
  EXPECT_EQ(wrong_samples, 0) << "first: " << first_wrong;
}

TEST(PointListTriangulation, TrianglesTileTheOutline) {
  for (const NamedOutline& o : TestOutlines()) {
    SCOPED_TRACE(o.name);
    ExpectTriangulationCovers(o.outline);
  }
}

TEST(PointListTriangulation, OutlinesClickedOnPixelRowsTile) {
  // Positions clicked in a picture share pixel rows and columns, so corners
  // often stand level with other vertices.
  std::mt19937 random(99);
  int tested = 0;
  // Stops at the first failing outline, so its trace is not buried under later ones.
  for (int trial = 0; trial < 400 && !HasFailure(); ++trial) {
    std::uniform_int_distribution<int> corners(5, 14);
    std::uniform_real_distribution<double> radius(0.05, 0.45);
    const int n = corners(random);
    Outline o;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * (i + 0.3) / n;
      const double r = radius(random);
      // Rounds to sixteenths: 0.53 * 16 = 8.48 becomes 8, which gives 0.5. Those values are exact
      // in binary, so corners on one row have identical y.
      o.push_back({std::round((0.5 + r * std::cos(a)) * 16) / 16, std::round((0.5 + r * std::sin(a)) * 16) / 16});
    }
    // Rounding can merge corners or make edges touch, and such outlines are skipped. The smallest
    // nonzero area on this grid is 1/512, about 0.002, so the area limit rejects flat outlines
    // only.
    if (!IsSimple(o) || std::fabs(ShoelaceArea(o)) < 1e-3) continue;
    SCOPED_TRACE(Text(o));
    ExpectTriangulationCovers(o);
    ++tested;
  }
  // Guards against the filter above discarding so many outlines that the test proves little.
  EXPECT_GT(tested, 100);
}

TEST(PointListTriangulation, PointsEnteredTwiceStillCoverTheOutline) {
  // The doubled corners leave a remnant without area that no ear can clip;
  // the triangles made before it already cover the square.
  v2DPointList list;
  // This outline is not simple by IsSimple, so it cannot go through the shared helper. Two
  // triangles remain instead of 6 - 2 = 4, because kpl_decomposepoly returns 0 at the remnant
  // without emptying its list.
  Fill(list, {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}});
  auto triangles = list.Triangulate();
  double sum = 0.0;
  for (const v2DTriangle* t : *triangles) {
    const double a = ShoelaceArea(Corners(*t));
    EXPECT_GT(a, 0.0);
    sum += a;
  }
  EXPECT_EQ(triangles->Count(), 2);
  EXPECT_NEAR(sum, 1.0, 1e-12);
  triangles->DeleteAll();
}

TEST(PointListTriangulation, KnownCounts) {
  struct Case {
    const char* name;
    Outline outline;
    std::size_t triangles;
  };
  // With three corners the ear loop in kpl_decomposepoly does not run, so the diagonal limit is
  // never applied and even the large triangle gives 1. Fewer than three points give 0.
  const Case cases[] = {
      {"convex pentagon 50 across", RegularPolygon(5, 25, 0.0), 3},
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1},
      {"two points", {{0, 0}, {1, 0}}, 0},
      {"one point", {{0, 0}}, 0},
      {"empty", {}, 0},
      // Too large for the toolkit's diagonal limit and too few corners for
      // the fallback.
      {"large triangle", {{0, 0}, {300, 0}, {0, 300}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v2DPointList list;
    Fill(list, c.outline);
    auto triangles = list.Triangulate();
    EXPECT_EQ(static_cast<std::size_t>(triangles->Count()), c.triangles);
    triangles->DeleteAll();
  }
}

TEST(PointListTriangulation, OutlineTooLargeFallsBackOnTheFirstFourPoints) {
  // The square is 200 across: no diagonal is below 100, so the toolkit finds
  // no ear; the fallback takes the points in list order, not normalised.
  const Outline square = {{200, 200}, {0, 200}, {0, 0}, {200, 0}, {100, -50}};
  v2DPointList list;
  Fill(list, square);
  auto triangles = list.Triangulate();
  ASSERT_EQ(triangles->Count(), 2);
  // The four points split along the line from the first to the third: 0, 1, 2 and then 2, 3, 0.
  // The fifth point appears in neither triangle.
  const std::vector<Outline> expected = {{{200, 200}, {0, 200}, {0, 0}}, {{0, 0}, {200, 0}, {200, 200}}};
  int k = 0;
  for (const v2DTriangle* t : *triangles) {
    EXPECT_EQ(Text(Corners(*t)), Text(expected[static_cast<std::size_t>(k++)]));
  }
  triangles->DeleteAll();
}

// ---- areas, outline, bounds ----

TEST(PointList, AreaPerimeterAndBounds) {
  struct Case {
    const char* name;
    Outline points;
    double area;
    // The length of the open path, without the closing edge: the square gives 3 * 10 = 30, and the
    // right triangle 3 + 5 = 8.
    double perimeter;
    // The expected box always contains the unit square. The single point (5,5) therefore gives 0
    // to 5 on both axes, and an empty list gives 0 to 1.
    v2DRect bounds;
  };
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100.0, 30.0, v2DRect(0, 0, 10, 10)},
      {"square reversed", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, -100.0, 30.0, v2DRect(0, 0, 10, 10)},
      {"right triangle", {{1, 1}, {4, 1}, {1, 5}}, 6.0, 8.0, v2DRect(0, 0, 4, 5)},
      {"two points", {{-2, 3}, {4, -5}}, 0.0, 10.0, v2DRect(-2, -5, 4, 3)},
      {"one point", {{5, 5}}, 0.0, 0.0, v2DRect(0, 0, 5, 5)},
      {"inside the unit square", {{0.2, 0.3}, {0.5, 0.5}}, 0.0, std::hypot(0.3, 0.2), v2DRect(0, 0, 1, 1)},
      {"empty", {}, 0.0, 0.0, v2DRect(0, 0, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v2DPointList list;
    Fill(list, c.points);
    EXPECT_NEAR(list.Area(), c.area, 1e-12);
    EXPECT_NEAR(list.AbsArea(), std::fabs(c.area), 1e-12);
    EXPECT_NEAR(list.Perimeter(), c.perimeter, 1e-12);
    const v2DRect b = list.Bounds();
    EXPECT_EQ(b.left, c.bounds.left);
    EXPECT_EQ(b.top, c.bounds.top);
    EXPECT_EQ(b.right, c.bounds.right);
    EXPECT_EQ(b.bottom, c.bounds.bottom);
  }
}

TEST(PointList, NewListIsDirtyUntilRefreshedAndExportsNothing) {
  v2DPointList list;
  EXPECT_EQ(list.Kind(), v2DObject::kPointList);
  EXPECT_TRUE(list.IsDirty());
  Fill(list, {{0, 0}, {1, 0}, {0, 1}, {0.2, 0.2}});
  EXPECT_TRUE(list.IsDirty());  // adding does not change the flag
  // The cross terms are 0, 1, -0.2 and 0, and half their sum is 0.4.
  EXPECT_NEAR(list.Area(), 0.4, 1e-12);  // all four points, in order
  // Measuring is what cleared the flag, so this check has to follow the call to Area.
  EXPECT_FALSE(list.IsDirty());
  EXPECT_EQ(list.Count(), 4);
  std::ostringstream out;
  list.Export(out);
  EXPECT_EQ(out.str(), "");
}

TEST(PointList, CentroidAndToolkitArray) {
  v2DPointList empty;
  const v2DPoint none = PointListCentroid(empty);
  EXPECT_EQ(none.x, 0.0);
  EXPECT_EQ(none.y, 0.0);
  EXPECT_TRUE(PointListToArray(empty).empty());

  v2DPointList list;
  Fill(list, {{4, 4}, {4, 0}, {0, 0}, {0, 4}, {2, 6}});  // clockwise with y up
  const v2DPoint c = PointListCentroid(list);
  // This is the mean of the corners, not the centre of the area: x is 10 / 5 = 2 and y is 14 / 5 =
  // 2.8.
  EXPECT_DOUBLE_EQ(c.x, 2.0);
  EXPECT_DOUBLE_EQ(c.y, 2.8);
  const auto array = PointListToArray(list);
  ASSERT_EQ(array.size(), 6u);
  // The lowest corner comes first, the one further left on a tie, then the rest counter-clockwise.
  // A copy of the first corner closes the array, making six entries from five points.
  const Outline expected = {{0, 0}, {4, 0}, {4, 4}, {2, 6}, {0, 4}, {0, 0}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(array[i].x, expected[i].x) << i;
    EXPECT_EQ(array[i].y, expected[i].y) << i;
  }
}

// ---- triangles ----

TEST(Triangle, HoldsAtMostThreePoints) {
  v2DTriangle t(v2DPoint(0, 0), v2DPoint(2, 0), v2DPoint(0, 2));
  EXPECT_EQ(t.Count(), 3);
  EXPECT_NEAR(t.Area(), 2.0, 1e-12);
  // The unique_ptr keeps ownership because Add refuses the point. If the triangle did take it, it
  // would have two owners.
  auto refused = std::make_unique<v2DPoint>(9, 9);
  EXPECT_EQ(t.Add(refused.get()), 0);  // not taken: still ours
  EXPECT_EQ(Text(PointsOf(t)), Text({{0, 0}, {2, 0}, {0, 2}}));

  v2DTriangle growing;
  EXPECT_EQ(growing.Add(new v2DPoint(0, 0)), 1);
  EXPECT_EQ(growing.Add(new v2DPoint(1, 0)), 2);
  EXPECT_EQ(growing.Add(new v2DPoint(0, 1)), 3);
  v2DPoint fourth(5, 5);
  EXPECT_EQ(growing.Add(&fourth), 0);
  EXPECT_EQ(growing.Count(), 3);
}

// ---- polygons and their hulls ----

// Andrew's monotone chain, strictly convex, counter-clockwise with y up,
// from the lowest point (the one further right on a tie).
Outline IndependentHull(Outline points) {
  std::sort(points.begin(), points.end(), [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Both chains together push fewer than 2n entries, so k stays within the array.
  Outline hull(2 * points.size() + 1);
  std::size_t k = 0;
  for (const P& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // Starts at the second-last point, since the last one already ends the lower chain. Setting
  // lower to k + 1 keeps the upper chain from popping that shared point.
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The upper chain ends on the point where the lower one began, so the repeated last entry is
  // dropped.
  hull.resize(k - 1);
  auto start = std::min_element(hull.begin(), hull.end(),
                                [](const P& a, const P& b) { return a.y < b.y || (a.y == b.y && a.x > b.x); });
  std::rotate(hull.begin(), start, hull.end());
  return hull;
}

// The outline turned so that it starts where `reference` does; a list whose
// points were all on the hull keeps its angle order, which may start
// anywhere.
Outline StartingLike(Outline o, const Outline& reference) {
  // Needs a non-empty reference. If its first point is absent, the outline comes back unturned and
  // the caller's comparison fails. Rotation keeps the cyclic order, so a wrong turning sense still
  // shows.
  auto start = std::find_if(o.begin(), o.end(),
                            [&](const P& p) { return p.x == reference[0].x && p.y == reference[0].y; });
  if (start != o.end()) std::rotate(o.begin(), start, o.end());
  return o;
}

TEST(Polygon, KeepsFiftyPointsAndReducesToItsHullOnTheFiftyFirst) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(0.05, 0.95);
  // The random points stay between 0.05 and 0.95, so these four corners are the whole hull.
  Outline all = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  while (all.size() < 51) all.push_back({unit(random), unit(random)});

  v2DPolygon polygon;
  EXPECT_EQ(polygon.Kind(), v2DObject::kPointList);
  for (std::size_t i = 0; i < 50; ++i) polygon.Add(new v2DPoint(all[i].x, all[i].y));
  EXPECT_EQ(polygon.Count(), 50);
  EXPECT_EQ(polygon.Added(), 50);
  EXPECT_TRUE(polygon.IsDirty());

  // The fifty-first point triggers the reduction inside Add, which returns the count after it: 4,
  // not 51.
  EXPECT_EQ(polygon.Add(new v2DPoint(all[50].x, all[50].y)), 4);
  EXPECT_EQ(polygon.Added(), 0);
  EXPECT_FALSE(polygon.IsDirty());
  EXPECT_EQ(Text(PointsOf(polygon)), Text({{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
}

TEST(Polygon, HullAfterReductionsEqualsAnIndependentHull) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    // Sizes run from 51 to 298, so every trial passes at least one reduction while it is being
    // filled.
    const int n = 51 + trial * 13;
    Outline all;
    for (int i = 0; i < n; ++i) all.push_back({unit(random), unit(random)});
    v2DPolygon polygon;
    Fill(polygon, all);
    // Points added since the last reduction may still be unreduced, so the hull is requested
    // explicitly.
    polygon.MakeConvex();
    const Outline expected = IndependentHull(all);
    EXPECT_EQ(Text(StartingLike(PointsOf(polygon), expected)), Text(expected));
  }
}

TEST(Polygon, LargeHullGrowsPastNinetyNinePoints) {
  // A hull of 49 or more points that then takes 51 more has more than 99
  // points when it is reduced; the working array must take them all.
  const int on_circle = 150;
  Outline circle;
  for (int i = 0; i < on_circle; ++i) {
    // 61 and 150 share no factor, so each position on the circle occurs exactly once: 0, 61, 122,
    // 33 and so on.
    const double a = 2 * M_PI * ((i * 61) % on_circle) / on_circle;  // shuffled
    circle.push_back({0.5 + 0.4 * std::cos(a), 0.5 + 0.4 * std::sin(a)});
  }
  std::mt19937 random(5);
  // These points lie at most about 0.21 from the centre, well inside the circle of radius 0.4, so
  // none can belong to the final hull.
  std::uniform_real_distribution<double> inner(0.35, 0.65);

  v2DPolygon polygon;
  Outline all;
  for (int i = 0; i < on_circle; ++i) {
    all.push_back(circle[static_cast<std::size_t>(i)]);
    if (i % 3 == 0) all.push_back({inner(random), inner(random)});
  }
  Fill(polygon, all);
  polygon.MakeConvex();
  EXPECT_EQ(polygon.Count(), on_circle);
  const Outline expected = IndependentHull(all);
  EXPECT_EQ(Text(StartingLike(PointsOf(polygon), expected)), Text(expected));
}

TEST(Polygon, PointsAllOnTheHullStaySortedByAngleAboutTheirCentroid) {
  // 7 points stay below the reduction on the fifty-first, while 60 and 120 pass it during filling.
  for (int n : {7, 60, 120}) {
    SCOPED_TRACE(n);
    Outline circle;
    for (int i = 0; i < n; ++i) {
      // 17 shares no factor with any of the three sizes, so no point repeats. The shift of 0.05
      // keeps points away from the angle pi, where rounding could turn atan2 from pi to -pi and
      // move a point to the other end of the order.
      const double a = 2 * M_PI * ((i * 17) % n) / n + 0.05;
      circle.push_back({0.5 + 0.3 * std::cos(a), 0.5 + 0.2 * std::sin(a)});
    }
    v2DPolygon polygon;
    Fill(polygon, circle);
    polygon.MakeConvex();
    double cx = 0.0, cy = 0.0;
    for (const P& p : circle) {
      cx += p.x / n;
      cy += p.y / n;
    }
    Outline expected = circle;
    std::sort(expected.begin(), expected.end(), [&](const P& a, const P& b) {
      return std::atan2(a.y - cy, a.x - cx) < std::atan2(b.y - cy, b.x - cx);
    });
    EXPECT_EQ(polygon.Count(), n);
    // Compared without StartingLike, so the starting point must match as well as the cyclic order.
    EXPECT_EQ(Text(PointsOf(polygon)), Text(expected));
  }
}

TEST(Polygon, MeasuringAPolygonReducesItFirst) {
  // The plain list measures every point in order; the polygon measures its
  // hull, so the dent at (0.5, 0.5) is gone.
  const Outline dented = {{0, 0}, {1, 0}, {1, 1}, {0.5, 0.5}, {0, 1}};
  v2DPointList list;
  Fill(list, dented);
  // The dent removes a triangle with base 1 and height 0.5 from the unit square: 1 - 0.25 = 0.75.
  EXPECT_NEAR(list.Area(), 0.75, 1e-12);

  v2DPolygon polygon;
  Fill(polygon, dented);
  EXPECT_TRUE(polygon.IsDirty());
  // Area reduces the polygon as a side effect; the cleared flag and the count of 4 below depend on
  // this call coming first.
  EXPECT_NEAR(polygon.Area(), 1.0, 1e-12);
  EXPECT_FALSE(polygon.IsDirty());
  EXPECT_EQ(polygon.Count(), 4);
  EXPECT_NEAR(polygon.Perimeter(), 3.0, 1e-12);  // no closing edge

  v2DPolygon small;
  Fill(small, {{0, 0}, {1, 0}, {0, 1}});
  EXPECT_NEAR(small.AbsArea(), 0.5, 1e-12);
  EXPECT_EQ(small.Count(), 3);
}

}  // namespace

}  // namespace point_list_test
