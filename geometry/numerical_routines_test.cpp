/*
 * Exercises the routines on functions and matrices whose answers are known. Settings and call
 * counts reach the test functions through globals: a test that counts calls runs ResetCounters
 * first, and g_quadratic or g_lineMinimum must name the case before a minimiser starts. Vec and
 * Mat own 1-based storage and free it even when a routine throws. The larger set of eigenvalue
 * cases is read from a fixture table, and the other cases are built in code.
 */
#include "geometry/numerical_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace numerical_routines_test {

namespace {

// The routines take plain function pointers, so the test functions keep
// their bookkeeping here.
int g_valueCalls = 0;
int g_gradientCalls = 0;
int g_abortCalls = 0;
int g_abortAnswer = 0;

// Counts its polls as well, so a test can compare them with the iteration count.
int32_t NeverAbort() {
  ++g_abortCalls;
  return 0;
}
// ResetCounters must run first: g_abortAnswer starts as 0, which would let the minimiser go on.
int32_t AbortNow() {
  ++g_abortCalls;
  return g_abortAnswer;
}

void ResetCounters() {
  g_valueCalls = g_gradientCalls = g_abortCalls = 0;
  g_abortAnswer = 1;
}

// Rosenbrock's valley: minimum 0 at (1, 1).
float Rosenbrock(float* p) {
  ++g_valueCalls;
  // y - x * x is small on the valley floor, so it is formed in double and only the result is
  // rounded to float.
  const double x = p[1], y = p[2];
  return static_cast<float>(100.0 * (y - x * x) * (y - x * x) + (1.0 - x) * (1.0 - x));
}
void RosenbrockGradient(float* p, float* g) {
  ++g_gradientCalls;
  const double x = p[1], y = p[2];
  // Derivatives of the value above: at (-1.2, 1) they are -215.6 and -88.
  g[1] = static_cast<float>(-400.0 * x * (y - x * x) - 2.0 * (1.0 - x));
  g[2] = static_cast<float>(200.0 * (y - x * x));
}

// A quadratic 0.5 (x - c)' A (x - c) + f0 with a symmetric positive definite A
// whose minimum c and value f0 are known.
struct Quadratic {
  int n;
  std::vector<double> a;  // row order
  std::vector<double> c;
  double f0;
};
// Must point at the case before QuadraticValue or QuadraticGradient runs; it does not own the
// case.
const Quadratic* g_quadratic = nullptr;

float QuadraticValue(float* p) {
  ++g_valueCalls;
  const Quadratic& q = *g_quadratic;
  double sum = q.f0;
  for (int i = 0; i < q.n; ++i) {
    for (int j = 0; j < q.n; ++j) sum += 0.5 * (p[i + 1] - q.c[i]) * q.a[i * q.n + j] * (p[j + 1] - q.c[j]);
  }
  return static_cast<float>(sum);
}
void QuadraticGradient(float* p, float* g) {
  ++g_gradientCalls;
  const Quadratic& q = *g_quadratic;
  for (int i = 0; i < q.n; ++i) {
    double sum = 0.0;
    // A (x - c) is the gradient only because A is symmetric; a new case must keep that.
    for (int j = 0; j < q.n; ++j) sum += q.a[i * q.n + j] * (p[j + 1] - q.c[j]);
    g[i + 1] = static_cast<float>(sum);
  }
}

// Each entry is n, A, c and f0. f0 takes positive, zero and negative values, which matters because
// the stopping tests compare the decrease with the size of the value.
const std::vector<Quadratic> kQuadratics = {
    {1, {4.0}, {-3.5}, 2.0},
    {2, {2.0, 0.5, 0.5, 1.0}, {1.0, -2.0}, 0.0},
    {3, {6.0, 1.0, -2.0, 1.0, 3.0, 0.5, -2.0, 0.5, 4.0}, {0.25, 10.0, -4.0}, -7.0},
    // Badly scaled: the curvatures differ by a factor of 10000.
    {2, {100.0, 0.0, 0.0, 0.01}, {3.0, 5.0}, 1.0},
    {4, {5, 1, 0, 1, 1, 4, 1, 0, 0, 1, 3, 1, 1, 0, 1, 2}, {1, 2, 3, 4}, 0.5},
};

struct Vec {
  // Fills v[1] to v[n]; the spare element at v[0] is left unset.
  explicit Vec(int n, float fill = 0.0f) : n(n), v(vector(1, n)) { std::fill(v + 1, v + n + 1, fill); }
  ~Vec() { free_vector(v, 1, n); }
  int n;
  float* v;
};
struct Mat {
  // The unit matrix is a ready direction set for powell_minimize: column i is coordinate axis i.
  explicit Mat(int n) : n(n), m(matrix(1, n, 1, n)) {
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
  }
  ~Mat() { free_matrix(m, 1, n, 1, n); }
  int n;
  float** m;
};

TEST(NumericalRoutines, VectorsAndMatricesAreOneBasedAndContiguous) {
  Vec v(5);
  for (int i = 1; i <= 5; ++i) v.v[i] = static_cast<float>(i);
  EXPECT_EQ(v.v[5], 5.0f);
  // The block holds 13 floats, the spare one first; m[2] starts four past m[1], so m[2][1] follows
  // m[1][4].
  float** m = matrix(1, 3, 1, 4);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) m[i][j] = static_cast<float>(10 * i + j);
  // All rows lie in one block, one after the other.
  EXPECT_EQ(&m[2][1], &m[1][4] + 1);
  EXPECT_EQ(m[3][4], 34.0f);
  free_matrix(m, 1, 3, 1, 4);
  EXPECT_THROW(vector(1, -5), vNumericalError);
}

TEST(ConjugateGradients, BringsRosenbrockToItsMinimum) {
  ResetCounters();
  Vec p(2);
  // The start lies across the curved valley from the minimum; the value there is 19.36 + 4.84 =
  // 24.2.
  p.v[1] = -1.2f;
  p.v[2] = 1.0f;
  int iter = 0;
  float fret = 0.0f;
  conjgrad_minimize(p.v, 2, 1e-7f, &iter, 1000, &fret, Rosenbrock, RosenbrockGradient, NeverAbort);
  EXPECT_NEAR(p.v[1], 1.0, 1e-3);
  // y follows x * x along the valley, so an error in x shows up about doubled in y.
  EXPECT_NEAR(p.v[2], 1.0, 2e-3);
  EXPECT_LT(fret, 1e-6);
  EXPECT_GT(iter, 1);
  EXPECT_LT(iter, 1000);
  EXPECT_EQ(g_abortCalls, iter);  // polled once per iteration
}

TEST(Powell, BringsRosenbrockToItsMinimum) {
  ResetCounters();
  Vec p(2);
  p.v[1] = -1.2f;
  p.v[2] = 1.0f;
  Mat xi(2);
  int iter = 0;
  float fret = 0.0f;
  powell_minimize(p.v, xi.m, 2, 1e-7f, &iter, 1000, &fret, Rosenbrock, NeverAbort);
  EXPECT_NEAR(p.v[1], 1.0, 1e-3);
  EXPECT_NEAR(p.v[2], 1.0, 2e-3);
  EXPECT_LT(fret, 1e-6);
  EXPECT_LT(iter, 1000);
}

TEST(ConjugateGradientsAndPowell, FindTheMinimaOfQuadratics) {
  for (size_t k = 0; k < kQuadratics.size(); ++k) {
    const Quadratic& q = kQuadratics[k];
    g_quadratic = &q;
    for (int method = 0; method < 2; ++method) {
      SCOPED_TRACE("quadratic " + std::to_string(k) + (method == 0 ? " conjugate gradients" : " Powell"));
      ResetCounters();
      Vec p(q.n, 0.5f);
      int iter = 0;
      float fret = 0.0f;
      if (method == 0) {
        conjgrad_minimize(p.v, q.n, 1e-6f, &iter, 1000, &fret, QuadraticValue, QuadraticGradient,
                          NeverAbort);
      } else {
        Mat xi(q.n);
        powell_minimize(p.v, xi.m, q.n, 1e-6f, &iter, 1000, &fret, QuadraticValue, NeverAbort);
      }
      for (int i = 0; i < q.n; ++i) {
        EXPECT_NEAR(p.v[i + 1], q.c[i], 1e-3 * (1.0 + std::fabs(q.c[i]))) << "component " << i;
      }
      EXPECT_NEAR(fret, q.f0, 1e-4 * (1.0 + std::fabs(q.f0)));
      EXPECT_LT(iter, 1000);
    }
  }
}

TEST(ConjugateGradients, StopsAfterTheFirstLineMinimisationWhenAborted) {
  ResetCounters();
  g_quadratic = &kQuadratics[2];
  Vec p(3, 0.5f);
  int iter = 0;
  float fret = 0.0f;
  // The abort callback answers 1 at the first poll, which comes before the gradient is taken
  // again.
  conjgrad_minimize(p.v, 3, 1e-6f, &iter, 1000, &fret, QuadraticValue, QuadraticGradient, AbortNow);
  EXPECT_EQ(iter, 1);
  EXPECT_EQ(g_abortCalls, 1);
  EXPECT_EQ(g_gradientCalls, 1);  // only the starting gradient
  // p is at the line minimum along the steepest descent from the start.
  EXPECT_FLOAT_EQ(QuadraticValue(p.v), fret);
  EXPECT_LT(fret, QuadraticValue(Vec(3, 0.5f).v));
}

TEST(Powell, StopsAfterTheFirstSweepWhenAborted) {
  ResetCounters();
  g_quadratic = &kQuadratics[2];
  Vec p(3, 0.5f);
  Mat xi(3);
  int iter = 0;
  float fret = 0.0f;
  powell_minimize(p.v, xi.m, 3, 1e-6f, &iter, 1000, &fret, QuadraticValue, AbortNow);
  EXPECT_EQ(iter, 1);
  EXPECT_EQ(g_abortCalls, 1);
  // The direction set is untouched: the sweep's own extrapolation never ran.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(xi.m[i][j], i == j ? 1.0f : 0.0f);
}

TEST(ConjugateGradients, ZeroGradientAtTheStartEndsAfterOneLineMinimisation) {
  ResetCounters();
  g_quadratic = &kQuadratics[1];
  Vec p(2);
  p.v[1] = 1.0f;
  p.v[2] = -2.0f;  // exactly the minimum
  int iter = 0;
  float fret = 0.0f;
  // The zero gradient gives a zero direction: each trial point is p itself, bracketing ends at
  // once on equal values and the step added to p is 0. The unchanged value then meets the stopping
  // test.
  conjgrad_minimize(p.v, 2, 1e-6f, &iter, 1000, &fret, QuadraticValue, QuadraticGradient, NeverAbort);
  EXPECT_EQ(iter, 1);
  EXPECT_EQ(p.v[1], 1.0f);
  EXPECT_EQ(p.v[2], -2.0f);
  EXPECT_EQ(fret, 0.0f);
}

TEST(Powell, IterationCapOfOneEvaluatesOnceAndLeavesTheStart) {
  ResetCounters();
  g_quadratic = &kQuadratics[2];
  Vec p(3, 0.5f);
  Mat xi(3);
  int iter = 0;
  float fret = 0.0f;
  powell_minimize(p.v, xi.m, 3, 1e-6f, &iter, 1, &fret, QuadraticValue, NeverAbort);
  EXPECT_EQ(g_valueCalls, 1);
  EXPECT_EQ(iter, 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(p.v[i], 0.5f);
}

TEST(Minimisers, IterationCapEndsTheRunQuietly) {
  ResetCounters();
  Vec p(2);
  p.v[1] = -1.2f;
  p.v[2] = 1.0f;
  int iter = 0;
  float fret = 0.0f;
  conjgrad_minimize(p.v, 2, 1e-7f, &iter, 3, &fret, Rosenbrock, RosenbrockGradient, NeverAbort);
  // Conjugate gradients count line minimisations, so a cap of 3 gives three; Powell's counter
  // starts at 1, so the same cap gives two sweeps.
  EXPECT_EQ(iter, 3);
  EXPECT_LT(fret, 24.2f);  // below the start value
  Mat xi(2);
  p.v[1] = -1.2f;
  p.v[2] = 1.0f;
  powell_minimize(p.v, xi.m, 2, 1e-7f, &iter, 3, &fret, Rosenbrock, NeverAbort);
  EXPECT_EQ(iter, 3);  // two sweeps
}

// --- line minimisation -------------------------------------------------

float g_lineMinimum = 0.0f;
float Parabola(float x) { return (x - g_lineMinimum) * (x - g_lineMinimum) + 1.0f; }

TEST(LineMinimisation, BracketsGoDownhillAndEncloseTheMinimum) {
  // The values take different paths through bracket_minimum. For 0.3 the first two points swap and
  // c = -1.618 closes the bracket at once; for 2.5 the parabola lands between b and c; for -30 it
  // lands beyond c; for 1000 the step is cut to 162.8.
  for (float minimum : {-30.0f, -0.4f, 0.3f, 0.9f, 2.5f, 1000.0f}) {
    SCOPED_TRACE(minimum);
    g_lineMinimum = minimum;
    float ax = 0.0f, bx = 1.0f, cx = 0.0f, fa = 0.0f, fb = 0.0f, fc = 0.0f;
    bracket_minimum(&ax, &bx, &cx, &fa, &fb, &fc, Parabola);
    EXPECT_LE(fb, fa);
    EXPECT_LE(fb, fc);
    // The returned values must still belong to the returned abscissas after all the shifting.
    EXPECT_EQ(fa, Parabola(ax));
    EXPECT_EQ(fb, Parabola(bx));
    EXPECT_EQ(fc, Parabola(cx));
    // ax may lie right of cx, as for -30, where the search runs left.
    EXPECT_GE(minimum, std::min(ax, cx));
    EXPECT_LE(minimum, std::max(ax, cx));
    float xmin = 0.0f;
    const float value = brent(ax, bx, cx, Parabola, 2.0e-4f, &xmin);
    const double tolerance = 2.0e-4 * std::fabs(minimum) + 1e-3;
    EXPECT_NEAR(xmin, minimum, tolerance);
    // The tolerance is squared because the parabola rises by the square of the error in x.
    EXPECT_NEAR(value, 1.0f, tolerance * tolerance + 1e-6);
  }
}

TEST(LineMinimisation, BrentWithoutToleranceReportsTooManyIterations) {
  g_lineMinimum = 2.0f;
  float xmin = 0.0f;
  try {
    // With tol = 0 only the floor of 1e-10 is left, far below the float spacing of about 2.4e-7 at
    // 2, so the stopping test is not met within 100 iterations.
    brent(0.0f, 1.0f, 5.0f, Parabola, 0.0f, &xmin);
    FAIL() << "no error";
  } catch (const vNumericalError& e) {
    EXPECT_STREQ(e.what(), "Too many iterations in brent");
  }
}

TEST(LineMinimisation, MovesToTheMinimumAndReturnsTheStepTaken) {
  ResetCounters();
  g_quadratic = &kQuadratics[1];  // minimum (1, -2)
  Vec p(2);
  Vec xi(2);
  p.v[1] = -3.0f;
  p.v[2] = -2.0f;
  xi.v[1] = 1.0f;  // along x only
  float fret = 0.0f;
  // With y already at -2 the function along x is (x - 1)^2, so the step from -3 is 4 and xi
  // returns about (4, 0).
  line_minimize(p.v, xi.v, 2, &fret, QuadraticValue);
  EXPECT_NEAR(p.v[1], 1.0, 1e-3);
  EXPECT_EQ(p.v[2], -2.0f);
  EXPECT_NEAR(xi.v[1], 4.0, 1e-3);
  EXPECT_EQ(xi.v[2], 0.0f);
  EXPECT_NEAR(fret, 0.0, 1e-6);
}

// --- failures ------------------------------------------------------------

// Falls towards the minimum and turns into NaN on the way.
float NaNBeyondHalf(float* p) {
  ++g_valueCalls;
  // Both methods hit this on the first trial step: from (0, 1) Powell tries x = 1 and conjugate
  // gradients x = 6.
  if (p[1] > 0.5f) return std::numeric_limits<float>::quiet_NaN();
  return (p[1] - 3.0f) * (p[1] - 3.0f) + p[2] * p[2];
}
void NaNBeyondHalfGradient(float* p, float* g) {
  g[1] = 2.0f * (p[1] - 3.0f);
  g[2] = 2.0f * p[2];
}
float AlwaysNaN(float* /*p*/) {
  ++g_valueCalls;
  return std::numeric_limits<float>::quiet_NaN();
}
void NaNGradient(float* /*p*/, float* g) {
  // The value function paired with it stays finite, so the gradient check is what stops the run.
  g[1] = std::numeric_limits<float>::quiet_NaN();
  g[2] = 0.0f;
}
float QuadraticInX(float* p) {
  ++g_valueCalls;
  return p[1] * p[1] + p[2] * p[2];
}
// Falls without bound along x: the bracketing would run off to infinity.
float Unbounded(float* p) {
  ++g_valueCalls;
  return -p[1] + p[2] * p[2];
}
void UnboundedGradient(float* p, float* g) {
  g[1] = -1.0f;
  g[2] = 2.0f * p[2];
}

TEST(Minimisers, NonFiniteValuesEndTheRunWithAnError) {
  struct Case {
    const char* name;
    vValueFunction f;
    vGradientFunction df;
  };
  const Case cases[] = {
      {"NaN on the way", NaNBeyondHalf, NaNBeyondHalfGradient},
      {"NaN at the start", AlwaysNaN, NaNBeyondHalfGradient},
      {"NaN gradient", QuadraticInX, NaNGradient},
      {"unbounded", Unbounded, UnboundedGradient},
  };
  for (const Case& c : cases) {
    for (int method = 0; method < 2; ++method) {
      if (method == 1 && c.f == QuadraticInX) continue;  // Powell takes no gradient
      SCOPED_TRACE(std::string(c.name) + (method == 0 ? " conjugate gradients" : " Powell"));
      ResetCounters();
      Vec p(2, 0.0f);
      p.v[2] = 1.0f;
      int iter = 0;
      float fret = 0.0f;
      if (method == 0) {
        EXPECT_THROW(conjgrad_minimize(p.v, 2, 1e-6f, &iter, 1000, &fret, c.f, c.df, NeverAbort),
                     vNumericalError);
      } else {
        Mat xi(2);
        EXPECT_THROW(powell_minimize(p.v, xi.m, 2, 1e-6f, &iter, 1000, &fret, c.f, NeverAbort),
                     vNumericalError);
      }
      // Not a spin through the iterations: the unbounded function needs a few
      // conjugate directions before one of them runs away.
      EXPECT_LE(iter, 10);
      EXPECT_LT(g_valueCalls, 1000);
    }
  }
}

// --- Jacobi ------------------------------------------------------------

struct EigenCase {
  int n = 0;
  std::vector<double> a, values, vectors;  // row order; eigenvectors in columns
};

std::vector<EigenCase> ReadEigenTable() {
  std::ifstream in(tsy::testing::FixturePath("numerics/eigen_table.txt"));
  std::vector<EigenCase> cases;
  std::string word;
  while (in >> word) {
    // Lines starting with # are comments; the rest of the line is read into word and dropped.
    if (word[0] == '#') {
      std::getline(in, word);
      continue;
    }
    EigenCase c;
    in >> c.n;
    auto readMany = [&](std::vector<double>& out, int count) {
      out.resize(count);
      for (double& x : out) in >> x;
    };
    // The order in the table is the matrix, its eigenvalues, then its eigenvectors; each count
    // follows from n.
    readMany(c.a, c.n * c.n);
    readMany(c.values, c.n);
    readMany(c.vectors, c.n * c.n);
    // A case cut short by the end of the file is dropped, so it does not count towards the 14 the
    // test expects.
    if (!in) break;
    cases.push_back(c);
  }
  return cases;
}

TEST(Jacobi, AgreesWithAnIndependentTable) {
  const auto cases = ReadEigenTable();
  ASSERT_EQ(cases.size(), 14u);
  for (size_t k = 0; k < cases.size(); ++k) {
    const EigenCase& c = cases[k];
    SCOPED_TRACE("case " + std::to_string(k));
    const int n = c.n;
    float** a = matrix(1, n, 1, n);
    float** v = matrix(1, n, 1, n);
    Vec d(n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) a[i + 1][j + 1] = static_cast<float>(c.a[i * n + j]);
    int nrot = 0;
    jacobi(a, n, d.v, v, &nrot);
    EXPECT_GT(nrot, 0);
    double scale = 0.0;
    // Rounding errors in an eigenvalue scale with the largest one, not with its own size, so the
    // tolerance does too.
    for (double x : c.values) scale = std::max(scale, std::fabs(x));
    // Pair each expected eigenvalue with the nearest one found; the table's
    // eigenvalues are well apart, so the pairing is unambiguous.
    for (int e = 0; e < n; ++e) {
      int best = 1;
      for (int i = 2; i <= n; ++i) {
        if (std::fabs(d.v[i] - c.values[e]) < std::fabs(d.v[best] - c.values[e])) best = i;
      }
      EXPECT_NEAR(d.v[best], c.values[e], 2e-6 * scale * n) << "eigenvalue " << e;
      // Eigenvectors agree up to their sign.
      double dot = 0.0;
      // A negative dot product means that the two vectors point opposite ways, which is equally
      // correct.
      for (int i = 0; i < n; ++i) dot += v[i + 1][best] * c.vectors[i * n + e];
      const double sign = dot < 0.0 ? -1.0 : 1.0;
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(v[i + 1][best], sign * c.vectors[i * n + e], 1e-4 * n) << "vector " << e << " row " << i;
      }
    }
    free_matrix(a, 1, n, 1, n);
    free_matrix(v, 1, n, 1, n);
  }
}

TEST(Jacobi, DiagonalMatrixNeedsNoRotation) {
  const int n = 3;
  float** a = matrix(1, n, 1, n);
  float** v = matrix(1, n, 1, n);
  Vec d(n);
  const float diagonal[] = {3.0f, -1.0f, 7.5f};
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      a[i][j] = i == j ? diagonal[i - 1] : 0.0f;
      v[i][j] = 42.0f;  // overwritten
    }
  // Preset to -1 so that the 0 below must come from jacobi.
  int nrot = -1;
  jacobi(a, n, d.v, v, &nrot);
  // The off-diagonal sum is 0 in the first sweep, so jacobi returns before rotating; d keeps the
  // order of the diagonal, unsorted.
  EXPECT_EQ(nrot, 0);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(d.v[i], diagonal[i - 1]);
    for (int j = 1; j <= n; ++j) EXPECT_EQ(v[i][j], i == j ? 1.0f : 0.0f);
  }
  free_matrix(a, 1, n, 1, n);
  free_matrix(v, 1, n, 1, n);
}

TEST(Jacobi, MatrixWithNaNIsAnError) {
  float** a = matrix(1, 2, 1, 2);
  float** v = matrix(1, 2, 1, 2);
  Vec d(2);
  a[1][1] = 1.0f;
  a[2][2] = 2.0f;
  // The NaN makes the off-diagonal sum NaN, which equals no number, so the finite check and not
  // the zero test ends the first sweep.
  a[1][2] = a[2][1] = std::numeric_limits<float>::quiet_NaN();
  int nrot = 0;
  EXPECT_THROW(jacobi(a, 2, d.v, v, &nrot), vNumericalError);
  // jacobi frees only its own work vectors when it throws; the matrices stay with the caller.
  free_matrix(a, 1, 2, 1, 2);
  free_matrix(v, 1, 2, 1, 2);
}

}  // namespace

}  // namespace numerical_routines_test
