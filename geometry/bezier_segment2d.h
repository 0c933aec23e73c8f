#pragma once
// One cubic segment of a free-form image curve as a curve of its own; its
// parameter runs from offset to offset + 1, offset being the segment's index
// within its curve.

#include <memory>

#include "geometry/curve2d.h"

class vBezierSegment2d : public vCurve2d {
 public:
  vBezierSegment2d() : vCurve2d(kFreeFormSegment) {}
  vBezierSegment2d(const v2DPoint& p0, const v2DPoint& p1, const v2DPoint& p2, const v2DPoint& p3,
                   double segmentOffset);
  vBezierSegment2d(const vBezierSegment2d&) = default;
  vBezierSegment2d& operator=(const vBezierSegment2d&) = default;
  ~vBezierSegment2d() override = default;

  // The unit square extended by the four control points.
  v2DRect Bounds() const override;
  void Derivatives(double t, v2DVector& d1, v2DVector& d2) const override;
  using vCurve2d::PointAt;
  void PointAt(double t, v2DPoint& out) const override;
  // Swaps the control points end for end; the offset stays.
  void Reverse() override;
  double StartParameter() const override { return offset; }
  double EndParameter() const override { return offset + 1.0; }
  // Starts a hair after the start parameter.
  std::unique_ptr<vCurveIterator> NewStepper(double unused, double start, double end) const override;
  // Exact crossings from the segment's cubic along the line's normal: a point
  // for every root u in [0, 1] with lo < offset + u < hi. Returns how many
  // points were appended; the tolerance is not used.
  int32_t IntersectLine(const v2DLine& line, vLinkedList<v2DCurvePoint>& list, double tolerance, double lo,
                        double hi) const override;
  bool IsClosed() const override { return false; }

  v2DPoint p0;
  v2DPoint p1;
  v2DPoint p2;
  v2DPoint p3;
  double offset = 0.0;
};
