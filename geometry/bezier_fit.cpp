#include "geometry/bezier_fit.h"

#include <array>
#include <cmath>

namespace {

using Bezier = std::array<v2DVector, 4>;

// Control points closer than this in both coordinates are the same point.
constexpr double kSamePoint = 1e-5;
// Newton refinements tried before a span is split.
constexpr int kRefinements = 4;
// Stands in for a singular least-squares system so the solve stays finite.
constexpr double kSingularScale = 1e-11;

v2DVector Add(const v2DVector& a, const v2DVector& b) { return v2DVector(a.x + b.x, a.y + b.y); }
v2DVector Sub(const v2DVector& a, const v2DVector& b) { return v2DVector(a.x - b.x, a.y - b.y); }
v2DVector Mul(const v2DVector& a, double s) { return v2DVector(a.x * s, a.y * s); }
double Dist(const v2DVector& a, const v2DVector& b) { return Sub(a, b).Length(); }

v2DVector Normalized(const v2DVector& v) {
  const double length = v.Length();
  return length != 0.0 ? Mul(v, 1.0 / length) : v;
}

v2DVector ScaledTo(const v2DVector& v, double length) {
  const double current = v.Length();
  return current != 0.0 ? Mul(v, length / current) : v;
}

double B0(double u) { return (1.0 - u) * (1.0 - u) * (1.0 - u); }
double B1(double u) { return 3.0 * u * (1.0 - u) * (1.0 - u); }
double B2(double u) { return 3.0 * u * u * (1.0 - u); }
double B3(double u) { return u * u * u; }

// de Casteljau evaluation of a curve of the given degree.
v2DVector EvalBezier(int degree, const v2DVector* v, double t) {
  std::array<v2DVector, 4> w{};
  for (int i = 0; i <= degree; ++i) w[i] = v[i];
  for (int level = 1; level <= degree; ++level) {
    for (int j = 0; j <= degree - level; ++j) w[j] = Add(Mul(w[j], 1.0 - t), Mul(w[j + 1], t));
  }
  return w[0];
}

class Fitter {
 public:
  Fitter(std::span<const v2DVector> d, std::vector<v2DVector>& out) : d_(d), out_(out) {}

  void FitSpan(int first, int last, const v2DVector& t1, const v2DVector& t2, double error) {
    const double iterationError = error * error;
    if (last == first + 1 || TotalChord(first, last) == 0.0) {
      // Two points, or a span that does not move: the inner points at a
      // third of the chord along the tangents.
      AddSegment(ThirdsSegment(first, last, t1, t2));
      return;
    }
    std::vector<double> u = ChordParameters(first, last);
    Bezier bez = FromTangents(first, last, u, t1, t2);
    int split = 0;
    double maxError = WorstPoint(first, last, bez, u, split);
    if (maxError < error) {
      AddSegment(bez);
      return;
    }
    if (maxError < iterationError) {
      for (int i = 0; i < kRefinements; ++i) {
        std::vector<double> refined = Refine(first, last, u, bez);
        bez = FromTangents(first, last, refined, t1, t2);
        maxError = WorstPoint(first, last, bez, refined, split);
        if (maxError < error) {
          AddSegment(bez);
          return;
        }
        u = std::move(refined);
      }
    }
    const v2DVector tc = SplitTangent(split);
    FitSpan(first, split, t1, tc, error);
    FitSpan(split, last, tc.Negated(), t2, error);
  }

 private:
  double TotalChord(int first, int last) const {
    double total = 0.0;
    for (int i = first + 1; i <= last; ++i) total += Dist(d_[i], d_[i - 1]);
    return total;
  }

  Bezier ThirdsSegment(int first, int last, const v2DVector& t1, const v2DVector& t2) const {
    const double dist = Dist(d_[last], d_[first]) / 3.0;
    return {d_[first], Add(d_[first], ScaledTo(t1, dist)), Add(d_[last], ScaledTo(t2, dist)), d_[last]};
  }

  std::vector<double> ChordParameters(int first, int last) const {
    std::vector<double> u(static_cast<std::size_t>(last - first + 1), 0.0);
    for (int i = first + 1; i <= last; ++i) u[i - first] = u[i - first - 1] + Dist(d_[i], d_[i - 1]);
    const double total = u[last - first];
    for (std::size_t i = 1; i < u.size(); ++i) u[i] /= total;
    return u;
  }

  Bezier FromTangents(int first, int last, const std::vector<double>& u, const v2DVector& t1,
                      const v2DVector& t2) const {
    double c00 = 0.0, c01 = 0.0, c11 = 0.0, x0 = 0.0, x1 = 0.0;
    for (int i = 0; i <= last - first; ++i) {
      const double ui = u[i];
      const v2DVector a1 = ScaledTo(t1, B1(ui));
      const v2DVector a2 = ScaledTo(t2, B2(ui));
      c00 += Dot(a1, a1);
      c01 += Dot(a1, a2);
      c11 += Dot(a2, a2);
      const v2DVector tmp =
          Sub(Sub(d_[first + i], Mul(d_[first], B0(ui) + B1(ui))), Mul(d_[last], B2(ui) + B3(ui)));
      x0 += Dot(a1, tmp);
      x1 += Dot(a2, tmp);
    }
    double det = c00 * c11 - c01 * c01;
    if (det == 0.0) det = c00 * c11 * kSingularScale;
    const double alpha1 = (x0 * c11 - x1 * c01) / det;
    const double alpha2 = (c00 * x1 - c01 * x0) / det;
    // A negative or unsolvable length would fold the segment back on itself.
    if (!(alpha1 >= 0.0) || !(alpha2 >= 0.0)) return ThirdsSegment(first, last, t1, t2);
    return {d_[first], Add(d_[first], ScaledTo(t1, alpha1)), Add(d_[last], ScaledTo(t2, alpha2)), d_[last]};
  }

  // The largest squared distance of an inner point from its place on the
  // segment, and where it is (a later equal error wins).
  double WorstPoint(int first, int last, const Bezier& bez, const std::vector<double>& u, int& split) const {
    split = first + (last - first + 1) / 2;
    double worst = 0.0;
    for (int i = first + 1; i < last; ++i) {
      const double e = Sub(EvalBezier(3, bez.data(), u[i - first]), d_[i]).LengthSquared();
      if (e >= worst) {
        worst = e;
        split = i;
      }
    }
    return worst;
  }

  std::vector<double> Refine(int first, int last, const std::vector<double>& u, const Bezier& bez) const {
    std::vector<double> refined(u.size());
    for (int i = 0; i <= last - first; ++i) refined[i] = NewtonParameter(bez, d_[first + i], u[i]);
    return refined;
  }

  static double NewtonParameter(const Bezier& q, const v2DVector& p, double u) {
    v2DVector q1[3];
    v2DVector q2[2];
    for (int j = 0; j < 3; ++j) q1[j] = Mul(Sub(q[j + 1], q[j]), 3.0);
    for (int j = 0; j < 2; ++j) q2[j] = Mul(Sub(q1[j + 1], q1[j]), 2.0);
    const v2DVector qu = EvalBezier(3, q.data(), u);
    const v2DVector q1u = EvalBezier(2, q1, u);
    const v2DVector q2u = EvalBezier(1, q2, u);
    const v2DVector diff = Sub(qu, p);
    const double numerator = Dot(diff, q1u);
    const double denominator = Dot(q1u, q1u) + Dot(diff, q2u);
    // No step where the Newton step is undefined.
    if (denominator == 0.0) return u;
    const double next = u - numerator / denominator;
    return std::isfinite(next) ? next : u;
  }

  v2DVector SplitTangent(int c) const {
    const v2DVector sum = Add(Sub(d_[c - 1], d_[c]), Sub(d_[c], d_[c + 1]));
    return Normalized(Mul(sum, 0.5));
  }

  static bool Same(const v2DVector& a, const v2DVector& b) {
    return std::fabs(a.x - b.x) < kSamePoint && std::fabs(a.y - b.y) < kSamePoint;
  }

  // Joins a segment to the list at the point it shares with it.
  void AddSegment(const Bezier& b) {
    if (out_.empty()) {
      out_.insert(out_.end(), b.begin(), b.end());
      return;
    }
    // Spans come left to right, so a segment normally continues the list
    // from its end; looking there first keeps a curve that passes through
    // one of its own points in order.
    if (Same(out_.back(), b[0])) {
      out_.insert(out_.end(), b.begin() + 1, b.end());
      return;
    }
    for (std::size_t i = 0; i < out_.size(); ++i) {
      if (Same(out_[i], b[0])) {
        out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(i) + 1, b.begin() + 1, b.end());
        return;
      }
    }
    for (std::size_t i = 0; i < out_.size(); ++i) {
      if (Same(out_[i], b[3])) {
        out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(i), b.begin(), b.begin() + 3);
        return;
      }
    }
  }

  std::span<const v2DVector> d_;
  std::vector<v2DVector>& out_;
};

}  // namespace

void FitBezierCurve(std::span<const v2DVector> points, double error, bool closed,
                    std::vector<v2DVector>& controlPoints) {
  const int n = static_cast<int>(points.size());
  if (n < 2) return;
  v2DVector startTangent = Normalized(Sub(points[1], points[0]));
  v2DVector endTangent = Normalized(Sub(points[n - 2], points[n - 1]));
  if (closed) {
    // The same direction through the closing point from both sides.
    startTangent = Normalized(Sub(startTangent, endTangent));
    endTangent = startTangent.Negated();
  }
  Fitter(points, controlPoints).FitSpan(0, n - 1, startTangent, endTangent, error);
}
