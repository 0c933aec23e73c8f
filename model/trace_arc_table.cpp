#include "model/trace_arc_table.h"

#include "geometry/curve2d.h"

namespace {

// The walk takes two hundred steps over the curve's range and keeps every
// twelfth sample: fine enough steps for the length, few enough entries for
// the look-ups.
constexpr double kStepFraction = 0.005;
constexpr int32_t kSamplesPerEntry = 12;

}  // namespace

void vTraceArcTable::Build(const vCurve2d& curve) {
  const double tmin = curve.StartParameter();
  const double tmax = curve.EndParameter();
  const double step = (tmax - tmin) * kStepFraction;

  entries_.clear();
  entries_.push_back({tmin, 0.0});
  double cumulative = 0.0;
  v2DPoint previous = curve.PointAt(tmin);

  auto stepper = curve.NewStepper(0.0, tmin, tmax);
  v2DPoint sample;
  double t = 0.0;
  int32_t sinceEntry = 0;
  while (stepper->Next(step, sample, t)) {
    cumulative += sample.DistanceTo(previous);
    if (++sinceEntry == kSamplesPerEntry) {
      entries_.push_back({t, cumulative});
      sinceEntry = 0;
    }
    previous = sample;
  }
  entries_.push_back({tmax, cumulative});
  totalLength_ = cumulative;
  stale_ = false;
}

double vTraceArcTable::ParamAtFraction(const vCurve2d& curve, double f) {
  if (stale_) Build(curve);
  const double s = totalLength_ * f;
  if (s <= entries_.front().length) return entries_.front().parameter;
  if (s >= entries_.back().length) return entries_.back().parameter;
  // Entries run in growing length, so the entry after the last one below s
  // is at least s and the span between them is not empty.
  size_t i = 0;
  for (size_t k = 0; k + 1 < entries_.size(); ++k) {
    if (entries_[k].length < s) i = k;
  }
  const Entry& a = entries_[i];
  const Entry& b = entries_[i + 1];
  return a.parameter + (s - a.length) / (b.length - a.length) * (b.parameter - a.parameter);
}

double vTraceArcTable::LengthFraction(const vCurve2d& curve, double t) {
  if (stale_) Build(curve);
  if (t <= entries_.front().parameter) return 0.0;
  if (t >= entries_.back().parameter) return 1.0;
  // A curve of no length has no fraction to give; its start stands for it.
  if (totalLength_ <= 0.0) return 0.0;
  size_t i = 0;
  for (size_t k = 0; k + 1 < entries_.size(); ++k) {
    if (entries_[k].parameter < t) i = k;
  }
  const Entry& a = entries_[i];
  const Entry& b = entries_[i + 1];
  const double length = a.length + (t - a.parameter) / (b.parameter - a.parameter) * (b.length - a.length);
  return length / totalLength_;
}
