#pragma once
// A circle as drawn in one photo: the image ellipse (or elliptical arc), the
// mark of the circle's centre in the photo, and the marks snapped onto it.
// It belongs to the circle's item for the photo's position key.

#include <cstdint>

#include "geometry/ellipse2d.h"
#include "geometry/vector3d.h"
#include "model/curve_trace.h"

class vCircle;
class vCircleItem;
class vPhoto;
class vPhotoMark34;
class vPointMark;
struct vPlaneCandidate;

class vCircleTrace : public vCurveTrace {
 public:
  // Results of PlaneCandidate.
  static constexpr int16_t kNoCandidate = 0;
  static constexpr int16_t kCandidate = 1;
  static constexpr int16_t kNearlyCircular = -1;

  // For loading: no item, no centre mark, default ellipses.
  explicit vCircleTrace(vProjectImage* photo);
  // The ellipse drawn in the photo (its closed word too), at the tail of the
  // item's traces.
  vCircleTrace(vCircleItem* item, vProjectImage* photo, const vEllipse2d& drawn);
  // The ellipse with its axis from mark a to mark b (measured positions), the
  // other axis ratio times as long and its centre moved off by the shape
  // value; closed, at the tail of the item's traces.
  vCircleTrace(vCircleItem* item, vProjectImage* photo, const vPointMark& a, const vPointMark& b,
               double ratio, double shape);
  // Leaves its item (the circle goes when that leaves it empty) and deletes
  // its centre mark.
  ~vCircleTrace() override;

  // Opens the Circle dialog through the installed dialog host.
  void ShowProperties() override;
  vCurve2d* GetCurve(int32_t selector) override;
  // Both ellipses and the marks' order.
  void Reverse() override;
  // Through the first three anchor marks about the centre mark, or from the
  // first two as axis ends; fewer change nothing.
  void Refit(int32_t selector) override;
  // Tag 42, version 1, circle id, centre point id, closed word, shape value,
  // the two ellipses, then the marks.
  void Serialize(vArchive& ar, vProjectImage* photo) override;
  void ForgetCentreMark() override { centreMark = nullptr; }

  vCircleItem* CircleItem() const;
  vCircle* Circle() const;
  // n points of the ellipse from the start parameter on, (end - start) /
  // (n + 1) apart: the end itself is never reached.
  void SampleCurve(int32_t n, v2DPoint* points) const;
  // The closed word of the trace and both ellipses.
  void SetClosedWord(int16_t value);
  // What the ellipse says of the circle's plane, into the candidate: 1 a
  // candidate, -1 the ellipse is nearly a circle (the plane faces the
  // camera), 0 nothing usable (photo not located, centre not located).
  int16_t PlaneCandidate(vPlaneCandidate& candidate) const;
  // The minor to major ratio q of the ellipse on the film and, unless it is
  // nearly circular, the model direction of its major axis; false when
  // nearly circular.
  bool MajorAxisDirection(double& q, v3DVector& direction) const;
  vPhoto* Photo() const;

  vPhotoMark34* centreMark = nullptr;  // owned; points back
  double shapeValue = 0.0;
  vEllipse2d ellipse;
  // Kept, reversed and closed with the first; nothing else reads it.
  vEllipse2d ellipse2;
};

// The maker the photo record uses for traces of tag 42.
vCurveTrace* MakeCircleTraceForLoading(vProjectImage* photo);
