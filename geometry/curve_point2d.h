#pragma once
// Points that remember where on a curve they lie: the handle points of a
// tessellated curve and the crossings of a curve with a line.

#include "geometry/point2d.h"

class vCurve2d;

// A point of a curve's tessellation: the curve it came from and its parameter.
class v2DHandlePoint : public v2DPoint {
 public:
  v2DHandlePoint(const vCurve2d* source, double parameter) : curve(source), t(parameter) {}
  ~v2DHandlePoint() override = default;

  const vCurve2d* curve;
  double t;
};

// A point found on a curve (a crossing with a line) with its curve parameter.
class v2DCurvePoint : public v2DPoint {
 public:
  v2DCurvePoint() = default;
  v2DCurvePoint(const v2DPoint& p, double parameter) : v2DPoint(p), t(parameter) {}
  ~v2DCurvePoint() override = default;

  double t = 0.0;
  // A second value that the curve code always leaves 0.
  double extra = 0.0;
};
