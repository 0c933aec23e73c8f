#pragma once
// The free-form curve: a 3D curve of cubic Bezier segments modelled from
// image curves drawn through clicked points in two or more photos. Per
// position key an item keeps the 3D control points, fitted from the best
// trace's image segments: segment ends from the located points of its
// anchor marks, inner control points from the 3D tangents at the ends or,
// for a planar curve, from the curve's plane. Points on the curve keep a
// curve parameter and are placed on the 3D segments.

#include <cstdint>
#include <vector>

#include "geometry/vector3d.h"
#include "model/axis_state_coord.h"
#include "model/curve_object.h"

class vBezier3d;
class vFreeFormCurve;
class vFreeFormTrace;
class vPlane;

// One 3D control point of a free-form curve, with a state per axis.
class vCurveControlPoint : public vAxisStateCoord {
 public:
  // Version 0, then the coordinate record.
  void Serialize(vArchive& ar) override;

  // The point position the control point was taken from (a segment end), or
  // null. Only remembered: the position may be gone by the time anyone
  // looks, so it is never followed here.
  const vPointPosition* position = nullptr;
};

// The free-form curve's share for one position key: its traces and the 3D
// control points fitted from them.
class vFreeFormCurveItem : public vCurveObjectItem {
 public:
  // Joins the owner's item list.
  vFreeFormCurveItem(vFreeFormCurve* owner, int32_t key);
  ~vFreeFormCurveItem() override = default;

  // Version 1, the plane normal, the control point count and the control
  // points; a version 0 record holds nothing more. The key is not stored.
  virtual void Serialize(vArchive& ar);
  // The curve's direction near the point from the tangent planes of the
  // traces, the best trace taken as reference; null when no other trace
  // gives a plane.
  virtual v3DVector* TangentAt(const v3DPoint& point, v3DVector& out);
  v3DVector* TangentAt(const v3DPoint& point, v3DVector& out, vFreeFormTrace& reference);

  vFreeFormCurve* Curve() const;

  // The fit behind the curve's Fit: checks the trace ends, forgets where the
  // points were placed, fits the control points (on the curve's plane when
  // it is planar) and places every point of the curve. 1 when fitted.
  int16_t FitAndPlace();
  // The planar fit: the plane through the most constrained position, found
  // again after locating the best trace's marks when needed.
  int16_t Fit();
  // The fit in space, from two or more located traces.
  int16_t FitFree();
  // The plane of a planar curve through the position: fitted through the
  // other known positions for plane kind 0, else the coordinate plane of
  // the kind. 1 with the plane set.
  int16_t EstimatePlane(const vPointPosition& through, vPlane& plane);
  // Places the position on its segment at its curve parameter; 1 when placed.
  int16_t PlacePoint(vPointPosition& position);
  // The curve parameter (segment index plus the parameter in it) of the
  // sample nearest to the point, eleven samples a segment; 0 with no segment.
  double NearestParameter(const v3DPoint& point) const;
  // Segment i of the 3D curve; null when the control points do not make it.
  vBezier3d* BuildSegment(int32_t i, vBezier3d& out) const;
  // At least 4 control points, all known.
  int16_t IsFitted() const;
  // The plane of the last planar fit when it was kept valid; else null.
  vPlane* GetPlane(vPlane& out);
  // One new 3D Bezier per segment, owned by the list.
  void AddShapes(vLinkedList<vShape3d>& shapes) const;
  // Among the traces in located photos, the one with the most marks (a
  // later one only when strictly more); count gets the located traces.
  vFreeFormTrace* BestTrace(int32_t& count) const;
  // The position for the key with a known coordinate and the most entered
  // axes; null when none is known.
  vPointPosition* MostConstrainedPosition() const;
  // Flags the curve when the traces do not start (or, open, end) at the
  // same points.
  void CheckEnds();
  // Gives every point of the curve its curve parameter: from its mark's
  // snap on the trace, else from its located coordinate. Placed only when
  // one of those gave it.
  void ParametrizePoints(vFreeFormTrace& trace);
  void PlaceAllPoints();
  // Locates the points of the trace's marks still without a coordinate,
  // first through matched marks only, then along the other traces.
  void LocateTraceMarks(vFreeFormTrace& trace);
  // Locates the position through its marks on the traces; 1 when its
  // coordinate is known afterwards.
  int16_t LocatePosition(vPointPosition& position);
  // Zeroes the adjustment's accumulator; ResetSolution also forgets the
  // control points' coordinates.
  void ClearAccumulators() { accumulator = v3DVector(); }
  void ResetSolution();

  // Valid while controlPointCount says so: 3 per segment, one more when open.
  std::vector<vCurveControlPoint> controlPoints;
  int32_t controlPointCount = 0;
  v3DUnitVector planeNormal;
  v3DVector accumulator;
  int16_t planeValid = 0;
  int16_t hold = 0;
  // Set for an item read from a file, whose key the record does not keep;
  // the first trace of a photo with another key that finds no item of its
  // own takes it over.
  bool keyFromFile = false;
};

class vFreeFormCurve : public vCurveObject {
 public:
  // The loader's curve: not planar, open, no segments, no items.
  vFreeFormCurve();
  vFreeFormCurve(int16_t planarFlag, int32_t kind, int16_t closedFlag);
  // Deletes the points and the items with their traces while the curve is
  // still whole.
  ~vFreeFormCurve() override;

  int16_t PlacePoint(vPointPosition& position) override;
  // Clears the problem flags and fits the key's item.
  int16_t Fit(int32_t key) override;
  void ClearAccumulators() override;
  void AddShapes(vLinkedList<vShape3d>& shapes, int32_t key) override;
  vPlane* GetPlane(int32_t key, vPlane& out) override;
  int16_t IsHeld(int32_t key) override;
  int16_t IsFitted(int32_t key) override;
  // Takes over the other free-form curve's traces of photos it has none in,
  // its other items and its points; anything else is left alone.
  void Merge(vCurveObject* other, int32_t how) override;
  void ResetSolution() override;
  // Code 43, version 1, id, closed, planar, plane kind, segment count and
  // the items.
  void Serialize(vArchive& ar) override;
  v3DVector* TangentAt(int32_t key, const v3DPoint& point, v3DVector& out) override;
  // Fewer than 4 points, or no item has a trace.
  int16_t IsEmpty() override;

  // Changes the closed flag, refitting every trace's image curve with it.
  void SetClosed(int16_t closedFlag, int32_t how);
  vFreeFormCurveItem* FindItem(int32_t key) const { return vCurveObject::FindItem<vFreeFormCurveItem>(key); }

  int16_t closed = 0;
  int32_t segmentCount = 0;
};

// The makers the project records use for code 43 and tag 44.
vCurveObject* MakeFreeFormCurveForLoading();
