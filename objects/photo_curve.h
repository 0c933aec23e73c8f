#pragma once
// An axis curve as drawn in one photo: the image segment from its first to
// its last anchor mark (parameter 1 at the first, 0 at the last, as image
// segments run), the marks lying on it, and the mirror marks that the sweep
// and revolve tools bind to it. Both segments are rebuilt from the marks
// whenever they are asked for, so they always follow the marks.

#include <cstdint>

#include "geometry/segment2d.h"
#include "model/curve_trace.h"
#include "model/vertex_chain.h"

class vArchive;
class vCurveItem;
class vPhotoMark33;
class vPlane;
class vPointMark;

class vPhotoCurve : public vCurveTrace {
 public:
  static constexpr uint16_t kRecordVersion = 0;

  // For loading: no item, no marks.
  explicit vPhotoCurve(vProjectImage* photo);
  // The revolve tool's axis between two marks: mark a snapped at 0.0 and
  // mark b at 1.0, both as anchors.
  vPhotoCurve(vCurveItem* item, vProjectImage* photo, vPointMark* a, vPointMark* b);
  // Through clicked vertices: each becomes a mark, snapped at its nearest
  // parameter on the segment from the first vertex to the last; the first
  // and the last are the anchors.
  vPhotoCurve(vCurveItem* item, vProjectImage* photo, vVertexChain& vertices);
  // Leaves its item (the curve goes when that leaves it empty), then deletes
  // the mirror marks bound to it.
  ~vPhotoCurve() override;

  // The segment of the selector, rebuilt from the anchor marks.
  vCurve2d* GetCurve(int32_t selector) override;
  // The segment's own distance: from its line, plus any overshoot.
  double DistanceTo(const v2DPoint& at, int32_t selector) override;
  // The segment as last rebuilt.
  v2DPoint PointAt(int32_t selector, double t) override;
  // The segments follow the marks: only the marks' order turns.
  void Reverse() override;
  // Rebuilds the selector's segment and moves the mirror marks with it.
  void Refit(int32_t selector) override;
  double StartParameter(int32_t) override { return 0.0; }
  double EndParameter(int32_t) override { return 1.0; }
  // Tag 40, version 0, the curve's id, the mirror marks' point ids, then the
  // marks. Loading joins the curve's item of the photo's key and binds the
  // stored mirror marks back.
  void Serialize(vArchive& ar, vProjectImage* photo) override;

  void AddDependentMark(vPhotoMark33* mark) override;
  void RemoveDependentMark(vPhotoMark33* mark) override;
  bool GetMirrorSegment(int32_t selector, v2DPoint& start, v2DPoint& end) const override;

  // The plane through the photo's station and the viewing rays of the first
  // and last marks; false without two distinct end marks, a station, or
  // when those rays are nearly parallel.
  bool GetViewPlane(vPlane& out) const;
  vCurveItem* CurveItem() const;
  // The segment of the selector as last rebuilt.
  const v2DSegment& Segment(int32_t selector) const { return selector == kMeasured ? measured : computed; }

  // The mirror marks bound to this photo curve (owned through their points;
  // deleted with the photo curve).
  vLinkedList<vPhotoMark33> attachedMarks;
  v2DSegment measured;
  v2DSegment computed;

 private:
  // Sets the selector's segment from the first to the last anchor mark;
  // without an anchor it stays as it was.
  void RebuildSegment(int32_t selector);
  v2DSegment& SegmentFor(int32_t selector) { return selector == kMeasured ? measured : computed; }
};

// The maker the photo record uses for traces of tag 40.
vCurveTrace* MakePhotoCurveForLoading(vProjectImage* photo);
