#pragma once
// A free-form image curve: a chain of cubic Bezier segments fitted through
// the points a user clicked, and the walker that steps along it. The
// parameter runs from 0 to the number of segments, one unit per segment.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geometry/bezier_segment2d.h"
#include "geometry/curve2d.h"

class vArchive;

class vBezierCurve2d : public vCurve2d {
 public:
  vBezierCurve2d() : vCurve2d(kFreeFormCurve) {}
  vBezierCurve2d(const vBezierCurve2d&) = default;
  vBezierCurve2d& operator=(const vBezierCurve2d&) = default;
  ~vBezierCurve2d() override = default;

  // The box of all control points, which holds the whole curve.
  v2DRect Bounds() const override;
  void Derivatives(double t, v2DVector& d1, v2DVector& d2) const override;
  using vCurve2d::PointAt;
  // On the segment that holds t; a parameter beyond the end is evaluated on
  // the last segment. An empty curve leaves out as it was.
  void PointAt(double t, v2DPoint& out) const override;
  void Reverse() override;
  double StartParameter() const override { return 0.0; }
  // The number of segments.
  double EndParameter() const override;
  std::unique_ptr<vCurveIterator> NewStepper(double unused, double start, double end) const override;
  // The crossings of every segment i with lo - 1 <= i <= hi; returns the
  // list's count afterwards.
  int32_t IntersectLine(const v2DLine& line, vLinkedList<v2DCurvePoint>& list, double tolerance, double lo,
                        double hi) const override;
  bool IsClosed() const override { return closed != 0; }

  // Rebuilds the curve through the points (repeating the first at the end
  // for a closed curve) within the given squared distance tolerance. Fewer
  // than two points leave the curve empty.
  void FitThroughPoints(const vLinkedList<v2DPoint>& points, double tolerance, bool isClosed);
  void Fit(std::span<const v2DVector> points, double tolerance, bool isClosed);
  // The segment that holds t, with its index as offset; false (seg
  // untouched) for a curve without a segment.
  bool GetSegment(double t, vBezierSegment2d& seg) const;

  // Version 1 record; version 0 records have no closed word. The points read
  // are added to those the curve holds.
  void Serialize(vArchive& ar);

  const std::vector<v2DVector>& ControlPoints() const { return controlPoints_; }
  int32_t SegmentCount() const;

  int16_t closed = 0;

 private:
  std::vector<v2DVector> controlPoints_;
};

// Steps along a free-form curve one segment at a time, moving through the
// control points instead of looking up the segment for every sample. A walk
// from 0 begins at 0; one from a later start begins just after it.
class vCurveWalker2d : public vCurveIterator {
 public:
  vCurveWalker2d(const vBezierCurve2d* curve, double start, double end);
  v2DPoint* Next(double step, v2DPoint& point, double& t) override;

 private:
  // Loads the segment after the current one; false when none is left.
  bool LoadNextSegment();
  // Loads segments until the one that holds t_; false when t_ lies beyond.
  bool ReachParameter();

  const vBezierCurve2d* curve_;
  std::size_t index_ = 0;  // control points consumed
  std::size_t count_ = 0;  // control points when the walk began
  double t_ = 0.0;
  double offset_ = -1.0;
  v2DVector q_[4];
  bool loaded_ = false;
};
