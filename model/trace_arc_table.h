#pragma once
// The arc-length table of a curve trace: samples of the measured image curve
// that turn a fraction of the curve's length into a parameter and back, so
// that a point can be matched between photos by how far along the curve it
// lies.

#include <cstdint>
#include <vector>

class vCurve2d;

class vTraceArcTable {
 public:
  // Forces the next look-up to sample the curve again.
  void MarkStale() { stale_ = true; }
  bool IsStale() const { return stale_; }

  // Samples the curve from its start to its end parameter.
  void Build(const vCurve2d& curve);

  // The parameter at fraction f of the curve's length (the table is built
  // first when stale); fractions outside 0 to 1 give the end parameters.
  double ParamAtFraction(const vCurve2d& curve, double f);
  // The fraction of the curve's length up to parameter t: 0 at or before the
  // start, 1 at or after the end.
  double LengthFraction(const vCurve2d& curve, double t);

  double TotalLength() const { return totalLength_; }
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

 private:
  struct Entry {
    double parameter;
    double length;
  };

  std::vector<Entry> entries_;
  double totalLength_ = 0.0;
  bool stale_ = true;
};
