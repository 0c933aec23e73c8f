#pragma once
// Parametric image curves (segments, ellipses and arcs, free-form Bezier
// curves) in picture fractions, and the steppers that walk their parameter
// ranges. The base class does everything that works by sampling.

#include <cstdint>
#include <memory>

#include "geometry/curve_point2d.h"
#include "geometry/direction2d.h"
#include "geometry/object2d.h"
#include "geometry/point2d.h"
#include "geometry/rect2d.h"
#include "platform/linked_list.h"

class v2DLine;

// Walks a parameter range, handing out points. Next returns the output point,
// or null when the walk has ended.
class vCurveIterator {
 public:
  vCurveIterator(double start, double end) : start_(start), end_(end) {}
  virtual ~vCurveIterator() = default;
  virtual v2DPoint* Next(double step, v2DPoint& point, double& t) = 0;

  double Start() const { return start_; }
  double End() const { return end_; }

 protected:
  // Steps current by step, landing once exactly on the end of the range
  // before passing it. A step that is not positive ends the walk at the end
  // instead of repeating a parameter forever.
  void Advance(double& current, double step);
  // A range with a non-finite end would never finish.
  bool RangeIsWalkable() const;

  double start_;
  double end_;
  int16_t clamped_ = 0;
  bool stopped_ = false;
};

class vCurve2d;

// The plain stepper: start, start + step, ..., and the end parameter itself.
class vCurveStepper : public vCurveIterator {
 public:
  vCurveStepper(const vCurve2d* curve, double start, double end)
      : vCurveIterator(start, end), curve_(curve), current_(start) {}
  v2DPoint* Next(double step, v2DPoint& point, double& t) override;

 private:
  const vCurve2d* curve_;
  double current_;
};

class vCurve2d : public v2DObject {
 public:
  ~vCurve2d() override = default;

  // Signed curvature from the first two derivatives; 0 where the first
  // derivative vanishes.
  virtual double Curvature(double t) const;
  virtual void Derivatives(double t, v2DVector& d1, v2DVector& d2) const = 0;
  // Smallest distance from p to samples 0.02 apart; 999999.0 for no sample.
  virtual double SampledDistance(const v2DPoint& p) const;
  virtual void PointAt(double t, v2DPoint& out) const = 0;
  // Parameter of the sample (step apart) nearest to p; 0 for no sample.
  virtual double NearestParameter(const v2DPoint& p, double step) const;
  // The same points with the parameter running the other way.
  virtual void Reverse() = 0;
  virtual double StartParameter() const = 0;
  virtual double EndParameter() const = 0;
  // A new stepper over [start, end]; the first argument is not used.
  virtual std::unique_ptr<vCurveIterator> NewStepper(double unused, double start, double end) const = 0;
  // True when every sample (0.1 apart) lies strictly inside r.
  virtual bool InsideRect(const v2DRect& r) const;
  // Appends the crossings with the line within [lo, hi] (new points the
  // caller owns) and returns the list's count. With no crossing at all, a
  // sample within tolerance of the line is reported when the list is empty.
  virtual int32_t IntersectLine(const v2DLine& line, vLinkedList<v2DCurvePoint>& list, double tolerance,
                                double lo, double hi) const;
  virtual bool IsClosed() const = 0;
  // Unit tangent (the first derivative normalised); (0, 0) where it vanishes.
  virtual v2DDirection TangentAt(double t) const;

  v2DPoint PointAt(double t) const;

  // Appends to list a simplified polyline from t0 to t1 (new handle points
  // that the caller owns): points closer than distanceTolerance to the chord
  // of their neighbours and bending by a sine below sineTolerance are
  // dropped; the two ends always stay. A closed curve is walked the short way
  // round when the span is half its range or more.
  void Tessellate(double t0, double t1, double distanceTolerance, double sineTolerance,
                  vLinkedList<v2DHandlePoint>& list) const;

 protected:
  explicit vCurve2d(int32_t kind) : v2DObject(kind) {}
  vCurve2d(const vCurve2d&) = default;
  vCurve2d& operator=(const vCurve2d&) = default;
};
