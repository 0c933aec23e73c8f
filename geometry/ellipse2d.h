#pragma once
// An image ellipse or elliptical arc: P(t) = centre + cos t * axis1 +
// sin t * axis2 for t from the start to the end angle (radians).

#include <cstdint>
#include <memory>

#include "geometry/curve2d.h"

class vArchive;

// The full turn as the curves have always used it, to seven decimals; stored
// angle ranges were computed with it.
inline constexpr double kFullTurn = 6.2831852;

class vEllipse2d : public vCurve2d {
 public:
  // The unit circle at the origin, whole.
  vEllipse2d() : vCurve2d(kEllipse) {}
  vEllipse2d(const vEllipse2d&) = default;
  vEllipse2d& operator=(const vEllipse2d&) = default;
  ~vEllipse2d() override = default;

  // The unit square extended by the corners centre +- (axis1 + axis2).
  v2DRect Bounds() const override;
  void Derivatives(double t, v2DVector& d1, v2DVector& d2) const override;
  using vCurve2d::PointAt;
  void PointAt(double t, v2DPoint& out) const override;
  // Negates axis2 and mirrors the angle range.
  void Reverse() override;
  double StartParameter() const override { return startAngle; }
  double EndParameter() const override { return endAngle; }
  std::unique_ptr<vCurveIterator> NewStepper(double unused, double start, double end) const override;
  bool IsClosed() const override { return closed != 0; }

  // Fits the ellipse about the given centre through three points. For an
  // arc (closed false) the range runs from the first point through the
  // second to the third; step is the sampling step that finds their angles.
  // A fit whose points do not determine an ellipse about the centre is
  // refused: false, and the ellipse is left as it was.
  bool FitFromPoints(const v2DPoint points[3], const v2DPoint& centreAt, bool isClosed, double step);
  // The ellipse through A and B with one axis along AB: its centre moved off
  // the middle of AB by offset times |AB| across it, and the other axis ratio
  // times as long. The angle range and closed flag stay.
  void SetFromAxisEnds(const v2DPoint& a, const v2DPoint& b, double ratio, double offset);

  // Version 1 record; version 0 records have no closed word.
  void Serialize(vArchive& ar);

  v2DPoint centre{0.0, 0.0};
  v2DVector axis1{1.0, 0.0};
  v2DVector axis2{0.0, 1.0};
  double radius1 = 1.0;
  double radius2 = 1.0;
  // The angle of the principal axes found by the last fit.
  double rotation = 0.0;
  double startAngle = 0.0;
  double endAngle = kFullTurn;
  int16_t closed = 1;
};
