#pragma once
// A straight image segment: a curve with parameter 0 at the end point and 1
// at the start point, and an infinite line based at its start that runs from
// start to end.

#include <memory>
#include <ostream>

#include "geometry/curve2d.h"
#include "geometry/line2d.h"

class vDxfStream;

class v2DSegment : public vCurve2d, public v2DLine {
 public:
  v2DSegment();
  // The copy keeps the owner too.
  v2DSegment(const v2DSegment& other) = default;
  v2DSegment& operator=(const v2DSegment& other) = default;
  v2DSegment(const v2DPoint& start, const v2DPoint& end);
  ~v2DSegment() override = default;

  // Through the generic export a segment writes its DXF form when the stream
  // is a DXF stream; any other stream gets the default error line.
  void Export(std::ostream& out) const override;
  virtual void ExportDxf(vDxfStream& out) const;
  // The box of the two ends, grown by 2.0 on every side.
  v2DRect Bounds() const override;
  // First derivative end - start (so the tangent runs from start to end),
  // second derivative 0.
  void Derivatives(double t, v2DVector& d1, v2DVector& d2) const override;
  using vCurve2d::PointAt;
  // t * start + (1 - t) * end.
  void PointAt(double t, v2DPoint& out) const override;
  void Reverse() override;
  double StartParameter() const override { return 0.0; }
  double EndParameter() const override { return 1.0; }
  std::unique_ptr<vCurveIterator> NewStepper(double unused, double start, double end) const override;
  bool IsClosed() const override { return false; }
  // Distance from the infinite line plus how far p's foot lies beyond either
  // end, a cheap measure for picking a segment.
  virtual double DistanceTo(const v2DPoint& p) const;

  // From start to end; (1, 0) for a segment shorter than 1e-5.
  v2DDirection Direction() const override;

  void SetFromPoints(const v2DPoint& start, const v2DPoint& end);
  void SetStart(const v2DPoint& p);
  void SetEnd(const v2DPoint& p);
  v2DPoint StartPoint() const { return base_; }
  v2DPoint EndPoint() const { return end_; }
  double Length() const { return length_; }

 private:
  v2DPoint end_;
  double length_ = 0.0;
};

// The stepper of a segment: start, start + step, ..., and the end parameter
// itself, so both ends of the segment are sampled.
class v2DSegmentStepper : public vCurveIterator {
 public:
  v2DSegmentStepper(const v2DSegment* segment, double start, double end)
      : vCurveIterator(start, end), curve_(segment), current_(start) {}
  v2DPoint* Next(double step, v2DPoint& point, double& t) override;

 private:
  const v2DSegment* curve_;
  double current_;
};
