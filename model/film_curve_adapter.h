#pragma once
// A trace's measured image curve seen in the film coordinates of its photo,
// so that the ray surface through the curve can be built from the camera
// frame, which works in film units.

#include <cstdint>
#include <memory>

#include "geometry/curve2d.h"

class vPhoto;

class vFilmCurveAdapter : public vCurve2d {
 public:
  // Neither the curve nor the photo is owned; both must outlive the adapter.
  vFilmCurveAdapter(vCurve2d* curve, const vPhoto* photo);
  vFilmCurveAdapter(const vFilmCurveAdapter&) = default;
  ~vFilmCurveAdapter() override = default;

  void PointAt(double t, v2DPoint& out) const override;
  void Derivatives(double t, v2DVector& d1, v2DVector& d2) const override;
  void Reverse() override;
  double StartParameter() const override;
  double EndParameter() const override;
  bool IsClosed() const override;
  v2DRect Bounds() const override;
  std::unique_ptr<vCurveIterator> NewStepper(double unused, double start, double end) const override;
  // The film line is taken into the picture, crossed with the wrapped curve
  // there, and the new crossings brought back into film coordinates.
  int32_t IntersectLine(const v2DLine& line, vLinkedList<v2DCurvePoint>& list, double tolerance, double lo,
                        double hi) const override;

  using vCurve2d::PointAt;

  const vCurve2d* Wrapped() const { return curve_; }
  const vPhoto* Photo() const { return photo_; }

 private:
  v2DVector ToFilm(const v2DVector& v) const;

  vCurve2d* curve_;
  const vPhoto* photo_;
};

// Walks the wrapped curve with its own stepper and hands out film positions.
class vFilmCurveStepper : public vCurveIterator {
 public:
  vFilmCurveStepper(const vFilmCurveAdapter* adapter, std::unique_ptr<vCurveIterator> wrapped, double start,
                    double end);
  v2DPoint* Next(double step, v2DPoint& point, double& t) override;

 private:
  const vFilmCurveAdapter* adapter_;
  std::unique_ptr<vCurveIterator> wrapped_;
};
