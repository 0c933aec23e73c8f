/*
 * Minimises functions of several variables and diagonalises symmetric matrices in single
 * precision. Both minimisers hand each direction to line_minimize, which stores the line in
 * g_line, brackets a minimum and refines it with brent; those two see only a function of one
 * number, line_function, which maps it back to a point in n dimensions. Work vectors are held by
 * ScopedVector, so the exception thrown by nr_error frees them on its way out. Results already
 * written through the caller's pointers are not rolled back on a failure.
 */
#include "geometry/numerical_routines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// One spare element keeps the offset pointer of a 1-based block inside it.
constexpr long kEnd = 1;

// Owns a vector of the routines for the length of one call, so that a
// failure raised in the middle frees it.
class ScopedVector {
 public:
  explicit ScopedVector(int n) : n_(n), v_(vector(1, n)) {}
  ~ScopedVector() { free_vector(v_, 1, n_); }
  ScopedVector(const ScopedVector&) = delete;
  ScopedVector& operator=(const ScopedVector&) = delete;
  float* get() const { return v_; }
  float& operator[](int i) const { return v_[i]; }

 private:
  int n_;
  float* v_;
};

// The running line minimisation: the one-dimensional function reads it.
struct LineState {
  int n = 0;
  float* start = nullptr;
  float* direction = nullptr;
  vValueFunction f = nullptr;
};
// Set by line_minimize before the search. Its pointers refer to that call's local vectors, so
// line_function may run only while that call is active.
LineState g_line;

// A value that is not a finite number would otherwise run the minimiser
// through every remaining iteration (every comparison with NaN fails) and
// hand back garbage as a result.
float CheckedValue(float value) {
  if (!std::isfinite(value)) nr_error("Function value is not a finite number");
  return value;
}

void CheckGradient(const float* g, int n) {
  for (int j = 1; j <= n; ++j) {
    if (!std::isfinite(g[j])) nr_error("Gradient is not a finite number");
  }
}

float Sign(float a, float b) { return b >= 0.0f ? std::fabs(a) : -std::fabs(a); }

// Applies one plane rotation to the pair a[i][j], a[k][l]. With tau = s / (1 + c), g - s * (h + g
// * tau) equals c * g - s * h, written as a correction to g to limit rounding error.
void Rotate(float** a, int i, int j, int k, int l, float s, float tau) {
  const float g = a[i][j];
  const float h = a[k][l];
  a[i][j] = g - s * (h + g * tau);
  a[k][l] = h + s * (g - h * tau);
}

}  // namespace

void nr_error(const char* message) {
  std::fprintf(stderr, "nr run-time error...\n%s\n", message);
  throw vNumericalError(message);
}

float* vector(long lo, long hi) {
  // vector(1, 3) allocates four floats and returns the block itself, so v[1] is the second float.
  // A length of zero is accepted; a negative one fails before malloc sees it.
  const long count = hi - lo + 1 + kEnd;
  if (count < kEnd) nr_error("allocation failure in vector()");
  auto* block = static_cast<float*>(std::malloc(static_cast<size_t>(count) * sizeof(float)));
  if (!block) nr_error("allocation failure in vector()");
  return block - lo + kEnd;
}

float** matrix(long rl, long rh, long cl, long ch) {
  const long rows = rh - rl + 1;
  const long cols = ch - cl + 1;
  if (rows < 0 || cols < 0) nr_error("allocation failure 1 in matrix()");
  auto** m = static_cast<float**>(std::malloc(static_cast<size_t>(rows + kEnd) * sizeof(float*)));
  if (!m) nr_error("allocation failure 1 in matrix()");
  m += kEnd - rl;
  auto* data = static_cast<float*>(std::malloc(static_cast<size_t>(rows * cols + kEnd) * sizeof(float)));
  if (!data) {
    std::free(m + rl - kEnd);
    nr_error("allocation failure 2 in matrix()");
  }
  m[rl] = data + kEnd - cl;
  for (long i = rl + 1; i <= rh; ++i) m[i] = m[i - 1] + cols;
  return m;
}

void free_vector(float* v, long lo, long /*hi*/) {
  if (v) std::free(v + lo - kEnd);
}

void free_matrix(float** m, long rl, long /*rh*/, long cl, long /*ch*/) {
  if (!m) return;
  // The data block goes first because its address is read from m[rl], inside the pointer block. rl
  // and cl must be the values given to matrix.
  std::free(m[rl] + cl - kEnd);
  std::free(m + rl - kEnd);
}

float line_function(float x) {
  // An abscissa beyond the range of floats means the bracketing ran away
  // along a direction in which the function keeps falling.
  if (!std::isfinite(x)) nr_error("Line search left the range of numbers");
  ScopedVector xt(g_line.n);
  for (int j = 1; j <= g_line.n; ++j) xt[j] = g_line.start[j] + x * g_line.direction[j];
  return CheckedValue(g_line.f(xt.get()));
}

void bracket_minimum(float* ax, float* bx, float* cx, float* fa, float* fb, float* fc,
                     vLineFunction f1) {
  constexpr float kGold = 1.618034f;
  constexpr float kLimit = 100.0f;  // largest parabolic step, in bracket widths
  constexpr float kTiny = 1.0e-20f;

  *fa = f1(*ax);
  *fb = f1(*bx);
  if (*fb > *fa) {  // search downhill from a to b
    std::swap(*ax, *bx);
    std::swap(*fa, *fb);
  }
  *cx = *bx + kGold * (*bx - *ax);
  *fc = f1(*cx);
  while (*fb > *fc) {
    // Parabola through a, b and c. For (x - 2.5)^2 + 1 started at 0 and 1, c is 2.618, r = 2.236,
    // q = 6.472 and u = 2.5, the exact minimum.
    const float r = (*bx - *ax) * (*fb - *fc);
    const float q = (*bx - *cx) * (*fb - *fa);
    // kTiny keeps the denominator off zero when the three points lie on a straight line; u then
    // lands far away, and the later branches cut it to ulim or take the golden step instead.
    const float denom = 2.0f * Sign(std::fmax(std::fabs(q - r), kTiny), q - r);
    float u = *bx - ((*bx - *cx) * q - (*bx - *ax) * r) / denom;
    const float ulim = *bx + kLimit * (*cx - *bx);
    float fu;
    if ((*bx - u) * (u - *cx) > 0.0f) {
      fu = f1(u);
      if (fu < *fc) {  // minimum between b and c
        *ax = *bx;
        *bx = u;
        *fa = *fb;
        *fb = fu;
        return;
      }
      if (fu > *fb) {  // minimum between a and u
        *cx = u;
        *fc = fu;
        return;
      }
      u = *cx + kGold * (*cx - *bx);
      fu = f1(u);
    } else if ((*cx - u) * (u - ulim) > 0.0f) {
      fu = f1(u);
      if (fu < *fc) {
        *bx = *cx;
        *cx = u;
        u = *cx + kGold * (*cx - *bx);
        *fb = *fc;
        *fc = fu;
        fu = f1(u);
      }
    } else if ((u - ulim) * (ulim - *cx) >= 0.0f) {
      // Caps the jump. Aiming at 1000 from 0 and 1, ulim is 1 + 100 * 1.618 = 162.8, and the
      // search goes on from there.
      u = ulim;
      fu = f1(u);
    } else {
      u = *cx + kGold * (*cx - *bx);
      fu = f1(u);
    }
    *ax = *bx;
    *bx = *cx;
    *cx = u;
    *fa = *fb;
    *fb = *fc;
    *fc = fu;
  }
}

// x holds the lowest point so far, w the second lowest and v the previous w; a and b enclose the
// minimum. A parabolic step must be less than half of e, the step before last, so the method falls
// back to golden sections when the parabolas stop shrinking.
float brent(float ax, float bx, float cx, vLineFunction f1, float tol, float* xmin) {
  constexpr int kMaxIterations = 100;
  constexpr float kGoldSection = 0.3819660f;
  constexpr float kFloor = 1.0e-10f;  // absolute tolerance near x = 0

  // bracket_minimum may search to the left and return ax > cx, so the ends are sorted here.
  float a = ax < cx ? ax : cx;
  float b = ax > cx ? ax : cx;
  float x = bx, w = bx, v = bx;
  float fx = f1(x);
  float fw = fx, fv = fx;
  float d = 0.0f, e = 0.0f;
  for (int iter = 1; iter <= kMaxIterations; ++iter) {
    const float xm = 0.5f * (a + b);
    const float tol1 = tol * std::fabs(x) + kFloor;
    const float tol2 = 2.0f * tol1;
    // Holds once both ends lie within tol2 of x: the farther end is |x - xm| + 0.5 * (b - a) away.
    if (std::fabs(x - xm) <= tol2 - 0.5f * (b - a)) {
      *xmin = x;
      return fx;
    }
    bool golden = true;
    if (std::fabs(e) > tol1) {  // try a parabola through x, v, w
      float r = (x - w) * (fx - fv);
      float q = (x - v) * (fx - fw);
      float p = (x - v) * q - (x - w) * r;
      q = 2.0f * (q - r);
      if (q > 0.0f) p = -p;
      q = std::fabs(q);
      const float etemp = e;
      e = d;
      // A zero q makes the first test true and leads to the golden step, so p / q does not divide
      // by zero. The other two tests keep u strictly inside (a, b).
      if (!(std::fabs(p) >= std::fabs(0.5f * q * etemp) || p <= q * (a - x) || p >= q * (b - x))) {
        golden = false;
        d = p / q;
        const float u = x + d;
        if (u - a < tol2 || b - u < tol2) d = Sign(tol1, xm - x);
      }
    }
    if (golden) {
      // Steps into the larger part: with a = 0, b = 5 and x = 1, e = 4, d = 1.528 and u = 2.528.
      e = x >= xm ? a - x : b - x;
      d = kGoldSection * e;
    }
    const float u = std::fabs(d) >= tol1 ? x + d : x + Sign(tol1, d);
    const float fu = f1(u);
    if (fu <= fx) {
      if (u >= x) a = x; else b = x;
      v = w; w = x; x = u;
      fv = fw; fw = fx; fx = fu;
    } else {
      if (u < x) a = u; else b = u;
      if (fu <= fw || w == x) {
        v = w; w = u;
        fv = fw; fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  nr_error("Too many iterations in brent");
}

void line_minimize(float* p, float* xi, int n, float* fret, vValueFunction f) {
  constexpr float kTolerance = 2.0e-4f;  // about the square root of float precision

  ScopedVector start(n);
  ScopedVector direction(n);
  for (int j = 1; j <= n; ++j) {
    start[j] = p[j];
    direction[j] = xi[j];
  }
  g_line = LineState{n, start.get(), direction.get(), f};

  // The first trial points are the start (x = 0) and the full step along xi (x = 1), so the length
  // of xi sets the scale of the bracketing.
  float ax = 0.0f, xx = 1.0f, bx = 0.0f, fa = 0.0f, fx = 0.0f, fb = 0.0f, xmin = 0.0f;
  bracket_minimum(&ax, &xx, &bx, &fa, &fx, &fb, line_function);
  *fret = brent(ax, xx, bx, line_function, kTolerance, &xmin);
  g_line = LineState{};
  for (int j = 1; j <= n; ++j) {
    xi[j] *= xmin;
    p[j] += xi[j];
  }
}

void conjgrad_minimize(float* p, int n, float ftol, int* iter, int itmax, float* fret,
                       vValueFunction f, vGradientFunction df, vAbortFunction abort) {
  constexpr float kEps = 1.0e-10f;  // lets a minimum of exactly 0 converge

  // g is the negative gradient of the last point and h the last conjugate direction. h is kept
  // apart because line_minimize overwrites xi with the step, and df then puts the new gradient
  // there.
  ScopedVector g(n);
  ScopedVector h(n);
  ScopedVector xi(n);
  *iter = 0;
  float fp = CheckedValue(f(p));
  *fret = fp;
  df(p, xi.get());
  CheckGradient(xi.get(), n);
  for (int j = 1; j <= n; ++j) {
    g[j] = -xi[j];
    xi[j] = h[j] = g[j];
  }
  for (int its = 1; its <= itmax; ++its) {
    *iter = its;
    line_minimize(p, xi.get(), n, fret, f);
    if (abort() != 0) return;
    if (2.0f * std::fabs(*fret - fp) <= ftol * (std::fabs(*fret) + std::fabs(fp) + kEps)) return;
    fp = CheckedValue(f(p));
    df(p, xi.get());
    CheckGradient(xi.get(), n);
    float gg = 0.0f, dgg = 0.0f;
    for (int j = 1; j <= n; ++j) {
      gg += g[j] * g[j];
      // g holds the old gradient negated, so xi + g is the change in gradient; with xi alone this
      // would be the Fletcher-Reeves formula.
      dgg += (xi[j] + g[j]) * xi[j];
    }
    if (gg == 0.0f) return;  // the gradient vanished: already at the minimum
    const float gam = dgg / gg;
    for (int j = 1; j <= n; ++j) {
      g[j] = -xi[j];
      xi[j] = h[j] = g[j] + gam * h[j];
    }
  }
}

void powell_minimize(float* p, float** xi, int n, float ftol, int* iter, int itmax, float* fret,
                     vValueFunction f, vAbortFunction abort) {
  ScopedVector pt(n);
  ScopedVector ptt(n);
  ScopedVector xit(n);
  *fret = CheckedValue(f(p));
  for (int j = 1; j <= n; ++j) pt[j] = p[j];
  *iter = 1;
  // The count starts at 1, so itmax = 3 allows two sweeps and itmax = 1 only evaluates the start.
  if (itmax <= 1) return;
  for (;;) {
    const float fp = *fret;
    int ibig = 0;
    float del = 0.0f;  // the largest decrease of this sweep
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) xit[j] = xi[j][i];
      const float fptt = *fret;
      line_minimize(p, xit.get(), n, fret, f);
      if (std::fabs(fptt - *fret) > del) {
        del = std::fabs(fptt - *fret);
        ibig = i;
      }
    }
    if (abort() != 0) return;
    if (2.0f * std::fabs(fp - *fret) <= ftol * (std::fabs(fp) + std::fabs(*fret))) return;
    for (int j = 1; j <= n; ++j) {
      ptt[j] = 2.0f * p[j] - pt[j];  // extrapolated point
      xit[j] = p[j] - pt[j];         // average direction of the sweep
      pt[j] = p[j];
    }
    const float fptt = CheckedValue(f(ptt.get()));
    if (fptt < fp) {
      const float a = fp - *fret - del;
      const float b = fp - fptt;
      const float t = 2.0f * (fp - 2.0f * *fret + fptt) * a * a - del * b * b;
      if (t < 0.0f) {
        line_minimize(p, xit.get(), n, fret, f);
        if (ibig > 0) {  // replace the direction of the largest decrease
          for (int j = 1; j <= n; ++j) {
            // The last column moves into the freed slot and the new direction takes its place;
            // with ibig = n, column n is simply overwritten.
            xi[j][ibig] = xi[j][n];
            xi[j][n] = xit[j];
          }
        }
      }
    }
    ++*iter;
    if (*iter >= itmax) return;
  }
}

void jacobi(float** a, int n, float* d, float** v, int* nrot) {
  constexpr int kMaxSweeps = 50;

  // b holds the diagonal at the start of the sweep and z the changes summed during it; d is
  // rebuilt from them after each sweep so that rounding errors do not pile up.
  ScopedVector b(n);
  ScopedVector z(n);
  for (int ip = 1; ip <= n; ++ip) {
    for (int iq = 1; iq <= n; ++iq) v[ip][iq] = 0.0f;
    v[ip][ip] = 1.0f;
    b[ip] = d[ip] = a[ip][ip];
    z[ip] = 0.0f;
  }
  *nrot = 0;
  for (int sweep = 1; sweep <= kMaxSweeps; ++sweep) {
    float sm = 0.0f;
    for (int ip = 1; ip < n; ++ip) {
      for (int iq = ip + 1; iq <= n; ++iq) sm += std::fabs(a[ip][iq]);
    }
    if (sm == 0.0f) return;
    if (!std::isfinite(sm)) nr_error("Matrix is not finite in routine jacobi");
    // Large elements first: the early sweeps rotate only above a threshold.
    const float tresh = sweep < 4 ? 0.2f * sm / static_cast<float>(n * n) : 0.0f;
    for (int ip = 1; ip < n; ++ip) {
      for (int iq = ip + 1; iq <= n; ++iq) {
        const float g = 100.0f * std::fabs(a[ip][iq]);
        // After four sweeps an element too small to change either diagonal
        // entry in single precision is dropped instead of rotated.
        if (sweep > 4 && std::fabs(d[ip]) + g == std::fabs(d[ip]) &&
            std::fabs(d[iq]) + g == std::fabs(d[iq])) {
          a[ip][iq] = 0.0f;
        } else if (std::fabs(a[ip][iq]) > tresh) {
          float h = d[iq] - d[ip];
          float t;
          if (std::fabs(h) + g == std::fabs(h)) {
            t = a[ip][iq] / h;
          } else {
            const float theta = 0.5f * h / a[ip][iq];
            // The smaller root gives a rotation of at most 45 degrees. For [[2, 1], [1, 2]] theta
            // is 0, t is 1 and the diagonal becomes 1 and 3.
            t = 1.0f / (std::fabs(theta) + std::sqrt(1.0f + theta * theta));
            if (theta < 0.0f) t = -t;
          }
          const float c = 1.0f / std::sqrt(1.0f + t * t);
          const float s = t * c;
          const float tau = s / (1.0f + c);
          h = t * a[ip][iq];
          z[ip] -= h;
          z[iq] += h;
          d[ip] -= h;
          d[iq] += h;
          a[ip][iq] = 0.0f;
          // Three loops, because only the part above the diagonal is kept up to date: each picks
          // the indices that keep row below column.
          for (int j = 1; j < ip; ++j) Rotate(a, j, ip, j, iq, s, tau);
          for (int j = ip + 1; j < iq; ++j) Rotate(a, ip, j, j, iq, s, tau);
          for (int j = iq + 1; j <= n; ++j) Rotate(a, ip, j, iq, j, s, tau);
          for (int j = 1; j <= n; ++j) Rotate(v, j, ip, j, iq, s, tau);
          ++*nrot;
        }
      }
    }
    for (int ip = 1; ip <= n; ++ip) {
      b[ip] += z[ip];
      d[ip] = b[ip];
      z[ip] = 0.0f;
    }
  }
  nr_error("Too many iterations in routine jacobi");
}
