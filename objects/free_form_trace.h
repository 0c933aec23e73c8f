#pragma once
// A free-form curve as drawn in one photo: the image curve of Bezier
// segments fitted through the trace's anchor marks, the marks snapped onto
// it, and what the 3D fit asks of one photo - the control points from the
// image segments and the plane of the viewing rays along the curve's
// tangent.

#include <cstdint>
#include <vector>

#include "geometry/bezier_curve2d.h"
#include "geometry/vector3d.h"
#include "model/curve_trace.h"

class vFreeFormCurve;
class vFreeFormCurveItem;
class vLine3d;
class vPhoto;
class vPlane;

class vFreeFormTrace : public vCurveTrace {
 public:
  // The fit tolerance of a refit (a squared distance in picture fractions).
  static constexpr double kRefitTolerance = 2e-05;

  // The trace through the clicked vertices, each a mark in the photo, in
  // click order: at the tail of the item's traces, its image curve fitted
  // through the vertices and every vertex's mark snapped to it as an anchor.
  vFreeFormTrace(vFreeFormCurveItem* item, vProjectImage* photo,
                 const std::vector<vPointMark*>& vertices, double tolerance, int16_t closedWord);
  // The loader's trace; its record attaches it to its item.
  explicit vFreeFormTrace(vProjectImage* photo);
  ~vFreeFormTrace() override = default;

  // Opens the Free Form Curve dialog through the installed dialog host.
  void ShowProperties() override;
  // The one image curve, whatever the selector.
  vCurve2d* GetCurve(int32_t selector) override;
  // Reverses the image curve and the marks; the arc table is sampled again.
  void Reverse() override;
  // Fits the image curve through the measured (1) or computed (other)
  // positions of the anchor marks in mark order.
  void Refit(int32_t selector) override;
  // Tag 44, version 1, curve id, closed word, the image curve, the marks.
  // Loading attaches the trace to the curve's item of the photo's key and
  // refits the image curve.
  void Serialize(vArchive& ar, vProjectImage* photo) override;

  // Fits the item's control points from this trace's image segments, on the
  // plane when one is given, else along the 3D tangents at the segment ends;
  // sets the curve's segment count. On failure the item keeps no control
  // points.
  void FitControlPoints(const vPlane* plane);
  // The plane of the viewing rays along the image tangent where the point is
  // seen: its unit normal, and a direction along the trace's sense. False
  // when the photo is not located.
  bool TangentPlane(const v3DPoint& point, v3DVector& normal, v3DVector& direction);
  // The marks at the image curve's start and end, within 0.002.
  vPointMark* StartMark() const;
  vPointMark* EndMark() const;

  vFreeFormCurveItem* FreeFormItem() const;
  vFreeFormCurve* Curve() const;
  vPhoto* Photo() const;

  vBezierCurve2d bezier;

 private:
  bool SetControlPointFromMark(int32_t index, const v2DPoint& at, const vPlane* plane);
  bool SetControlPointOnTangent(int32_t index, const v2DPoint& at, const vLine3d& tangent,
                                double sense);
  bool SetControlPointOnPlane(int32_t index, const v2DPoint& at, const vPlane& plane);
  // The item for the photo's key of a loaded curve, when it has one.
  void AttachToLoadedCurve(int32_t curveId);
};

// The maker the photo record uses for traces of tag 44.
vCurveTrace* MakeFreeFormTraceForLoading(vProjectImage* photo);
