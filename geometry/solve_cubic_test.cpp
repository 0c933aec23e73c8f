#include "geometry/solve_cubic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace solve_cubic_test {

namespace {

// Roots computed independently (numpy.roots on the same coefficients, real
// roots only, equal roots merged).
struct Case {
  std::string name;
  std::vector<double> c;  // lowest power first
  std::vector<double> roots;
};

const std::vector<Case> kCases = {
    {"three distinct roots", {-6.0, 11.0, -6.0, 1.0}, {1.0000000000000002, 1.999999999999998, 3.0000000000000018}},
    {"double root", {-2.0, 5.0, -4.0, 1.0}, {0.9999999999999997, 2.0}},
    {"triple root at zero", {0.0, 0.0, 0.0, 1.0}, {0.0}},
    {"x^3 + x", {0.0, 1.0, 0.0, 1.0}, {0.0}},
    {"three roots, negative lead", {-0.2, 0.1, 0.9, -0.3}, {-0.487603021176474, 0.45012022376628374, 3.03748279741019}},
    {"mixed", {0.7, -0.5, -3.0, 2.0}, {-0.4872574766623528, 0.47498434562967223, 1.5122731310326818}},
    {"one real root", {4.0, 3.0, 2.0, 1.0}, {-1.6506291914393885}},
    {"roots 0.05 apart", {-0.12375000000000001, 0.7474999999999999, -1.5, 1.0},
     {0.45000000000000406, 0.49999999999998596, 0.5500000000000114}},
    {"large coefficients", {419.99999999999994, -2559.9999999999995, 2100.0, 1000.0},
     {-3.0000000000000013, 0.19999999999999998, 0.7000000000000001}},
    {"crossing parameters of an S segment", {0.036000000000000004, -0.4720000000000001, 1.2000000000000002, -0.8},
     {0.1, 0.4999999999999997, 0.9000000000000007}},
    {"small cubic term", {2.0, -3.0, 1.0, 1e-05}, {-100002.99993000359, 1.000010000400019, 1.9999200031997546}},
    // Without a cubic term the equation is quadratic or linear.
    {"quadratic", {1.0, -3.0, 2.0, 0.0}, {0.5, 1.0}},
    {"quadratic without real roots", {1.0, 0.0, 1.0, 0.0}, {}},
    {"linear", {-2.0, 4.0, 0.0, 0.0}, {0.5}},
    {"quadratic double root", {0.25, -1.0, 1.0, 0.0}, {0.5}},
    {"constant", {3.0, 0.0, 0.0, 0.0}, {}},
};

TEST(SolveCubic, AgreesWithIndependentRoots) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    double roots[3] = {99, 99, 99};
    const int n = SolveCubic(k.c.data(), roots);
    ASSERT_EQ(n, static_cast<int>(k.roots.size()));
    std::vector<double> got(roots, roots + n);
    std::sort(got.begin(), got.end());
    for (int i = 0; i < n; ++i) {
      // A double root is only determined to about the square root of the
      // rounding error.
      const double tol = (k.name.find("double") != std::string::npos ? 1e-7 : 1e-9) * std::max(1.0, std::abs(k.roots[i]));
      EXPECT_NEAR(got[i], k.roots[i], tol) << i;
    }
  }
}

TEST(SolveCubic, NearlyStraightSegmentKeepsItsCrossings) {
  // A cubic term that is rounding noise against the others (a straight
  // Bezier segment along the line's normal) must not swamp the equation.
  const double c[4] = {2.0, -3.0, 1.0, 1e-17};
  double roots[3] = {0, 0, 0};
  const int n = SolveCubic(c, roots);
  ASSERT_EQ(n, 2);
  std::sort(roots, roots + 2);
  EXPECT_NEAR(roots[0], 1.0, 1e-12);
  EXPECT_NEAR(roots[1], 2.0, 1e-12);
}

}  // namespace

namespace {

TEST(SolveCubic, DoubleRootsAtAnyScale) {
  // k (x - a)^2 (x - b): the double root a and the single root b.
  const double as[] = {0.3, 1, 0.5, -2, 0.01, 7};
  const double bs[] = {0.8, 2, 0.55, 3, 0.9, -1};
  const double ks[] = {1, 7, -0.3, 1e3};
  for (double a : as) {
    for (double b : bs) {
      for (double k : ks) {
        const double c[4] = {-k * a * a * b, k * (a * a + 2 * a * b), -k * (2 * a + b), k};
        double roots[3] = {0, 0, 0};
        ASSERT_EQ(SolveCubic(c, roots), 2) << a << " " << b << " " << k;
        const double nearA = std::abs(roots[0] - a) < std::abs(roots[1] - a) ? roots[0] : roots[1];
        const double nearB = nearA == roots[0] ? roots[1] : roots[0];
        EXPECT_NEAR(nearA, a, 1e-6) << a << " " << b << " " << k;
        EXPECT_NEAR(nearB, b, 1e-9) << a << " " << b << " " << k;
      }
    }
  }
}

}  // namespace

}  // namespace solve_cubic_test
