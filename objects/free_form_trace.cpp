#include "objects/free_form_trace.h"

#include <cmath>
#include <memory>

#include "geometry/bezier_segment2d.h"
#include "geometry/closest_approach.h"
#include "geometry/shape3d.h"
#include "geometry/surface.h"
#include "model/entity_lists.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/free_form_curve.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kTraceRecordVersion = 1;
// The parameter step of the search for a clicked vertex on the new curve.
constexpr double kVertexSnapStep = 0.01;
// How near a mark must lie to a segment end to stand for it, and to the
// curve's start or end to be its end mark.
constexpr double kSegmentEndReach = 0.01;
constexpr double kCurveEndReach = 0.002;
// The tangent plane: the step of the search for the point's foot on the
// curve, and how far along the image tangent the second ray is taken.
constexpr double kFootStep = 0.05;
constexpr double kTangentLever = 0.25;
// A segment count is the parameter range rounded down, with a margin for
// a range that ends a hair short of a whole number.
constexpr double kSegmentCountMargin = 0.1;

}  // namespace

vFreeFormTrace::vFreeFormTrace(vFreeFormCurveItem* owningItem, vProjectImage* tracePhoto,
                               const std::vector<vPointMark*>& vertices, double tolerance,
                               int16_t closedWord)
    : vCurveTrace(tracePhoto) {
  closed = closedWord;
  if (owningItem) owningItem->AddTrace(this);
  std::vector<v2DPoint> at;
  at.reserve(vertices.size());
  for (const vPointMark* mark : vertices) at.push_back(mark->GetPosition(kMeasured));
  vLinkedList<v2DPoint> list;
  for (v2DPoint& p : at) list.AddTail(&p);
  bezier.FitThroughPoints(list, tolerance, closed != 0);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    vertices[i]->SetSnap(this, bezier.NearestParameter(at[i], kVertexSnapStep), 1);
  }
}

vFreeFormTrace::vFreeFormTrace(vProjectImage* tracePhoto) : vCurveTrace(tracePhoto) {}

void vFreeFormTrace::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowTraceProperties(*this);
}

vCurve2d* vFreeFormTrace::GetCurve(int32_t selector) {
  (void)selector;
  return &bezier;
}

vFreeFormCurveItem* vFreeFormTrace::FreeFormItem() const {
  return dynamic_cast<vFreeFormCurveItem*>(item);
}

vFreeFormCurve* vFreeFormTrace::Curve() const {
  const vFreeFormCurveItem* own = FreeFormItem();
  return own ? own->Curve() : nullptr;
}

vPhoto* vFreeFormTrace::Photo() const { return dynamic_cast<vPhoto*>(photo); }

void vFreeFormTrace::Reverse() {
  vCurveTrace::Reverse();
  // The table's fractions run the other way now.
  arcTable.MarkStale();
}

void vFreeFormTrace::Refit(int32_t selector) {
  std::vector<v2DPoint> at;
  for (const vPointMark* mark : marks) {
    if (mark->ownsTrace) at.push_back(mark->GetPosition(selector == kMeasured ? kMeasured : kComputed));
  }
  vLinkedList<v2DPoint> list;
  for (v2DPoint& p : at) list.AddTail(&p);
  bezier.FitThroughPoints(list, kRefitTolerance, closed != 0);
  // The arc table describes the curve as it was.
  arcTable.MarkStale();
}

// ---------------------------------------------------------------------------
// Ends and tangent planes

vPointMark* vFreeFormTrace::StartMark() const {
  return NearestMark(bezier.PointAt(bezier.StartParameter()), kCurveEndReach);
}

vPointMark* vFreeFormTrace::EndMark() const {
  return NearestMark(bezier.PointAt(bezier.EndParameter()), kCurveEndReach);
}

bool vFreeFormTrace::TangentPlane(const v3DPoint& point, v3DVector& normal, v3DVector& direction) {
  vPhoto* own = Photo();
  if (!own || !own->IsSolved()) return false;
  const v2DPoint seen = own->WorldToImage(point);
  v2DPoint foot;
  const double t = ProjectPoint(seen, foot, kFootStep, kMeasured);
  const v2DDirection along = bezier.TangentAt(t);
  const v2DPoint ahead(foot.x + kTangentLever * along.x, foot.y + kTangentLever * along.y);
  const v3DVector a = own->ImageToWorldRay(ahead);
  const v3DVector b = own->StationToPointDirection(point);
  normal = v3DUnitVector(v3DVector::Cross(a, b));
  direction = a.Minus(b);
  return true;
}

// ---------------------------------------------------------------------------
// Control points

void vFreeFormTrace::FitControlPoints(const vPlane* plane) {
  vFreeFormCurveItem* own = FreeFormItem();
  vFreeFormCurve* curve = Curve();
  if (!own || !curve) return;
  const int32_t segments =
      static_cast<int32_t>(std::trunc(bezier.EndParameter() + kSegmentCountMargin - bezier.StartParameter()));
  curve->segmentCount = segments;
  const int32_t count = segments < 1 ? 0 : 3 * segments + (curve->closed ? 0 : 1);
  own->controlPoints.assign(static_cast<std::size_t>(count), vCurveControlPoint());
  own->controlPointCount = 0;
  if (segments < 1) return;

  // Without a plane the inner control points lie on the 3D tangents at the
  // segment ends.
  std::vector<vLine3d> tangents(plane ? 0 : static_cast<std::size_t>(segments) + 1);
  bool ok = true;
  auto setEnd = [&](int32_t index, const v2DPoint& at, int32_t tangent) {
    if (!ok) return;
    ok = SetControlPointFromMark(index, at, plane);
    if (!ok || plane) return;
    v3DVector direction;
    const v3DPoint& end = own->controlPoints[static_cast<std::size_t>(index)];
    ok = own->TangentAt(end, direction, *this) != nullptr;
    if (ok) tangents[static_cast<std::size_t>(tangent)] = vLine3d(end, direction);
  };
  for (int32_t i = 0; i < segments; ++i) {
    vBezierSegment2d segment;
    bezier.GetSegment(i, segment);
    setEnd(3 * i, segment.p0, i);
  }
  if (!curve->closed) {
    vBezierSegment2d segment;
    bezier.GetSegment(segments - 1, segment);
    setEnd(3 * segments, segment.p3, segments);
  }
  for (int32_t j = 0; j < segments && ok; ++j) {
    vBezierSegment2d segment;
    bezier.GetSegment(j, segment);
    if (plane) {
      ok = SetControlPointOnPlane(3 * j + 1, segment.p1, *plane) &&
           SetControlPointOnPlane(3 * j + 2, segment.p2, *plane);
    } else {
      const int32_t next = curve->closed && j == segments - 1 ? 0 : j + 1;
      ok = SetControlPointOnTangent(3 * j + 1, segment.p1, tangents[static_cast<std::size_t>(j)], 1.0) &&
           SetControlPointOnTangent(3 * j + 2, segment.p2, tangents[static_cast<std::size_t>(next)], -1.0);
    }
  }
  own->controlPointCount = ok ? count : 0;
}

bool vFreeFormTrace::SetControlPointFromMark(int32_t index, const v2DPoint& at, const vPlane* plane) {
  vFreeFormCurveItem* own = FreeFormItem();
  vPointMark* mark = NearestMark(at, kSegmentEndReach);
  vPhoto* markPhoto = Photo();
  if (!own || !mark || !mark->position || !markPhoto) return false;
  vPointPosition& position = *mark->position;
  if (plane) {
    const std::unique_ptr<vLine3d> ray = markPhoto->MarkRayLine(*mark);
    const std::unique_ptr<v3DPoint> hit = ray ? plane->IntersectRay(*ray) : nullptr;
    if (!hit) return false;
    position.SetCoordFromPoint(*hit, kAxisComputed);
  } else {
    own->LocatePosition(position);
  }
  if (!position.IsCoordinateKnown()) return false;
  vCurveControlPoint& point = own->controlPoints[static_cast<std::size_t>(index)];
  point.x = position.coordinate.x;
  point.y = position.coordinate.y;
  point.z = position.coordinate.z;
  // An entered axis is known whatever its state says.
  point.stateX = position.enteredX ? kAxisComputed : position.coordinate.stateX;
  point.stateY = position.enteredY ? kAxisComputed : position.coordinate.stateY;
  point.stateZ = position.enteredZ ? kAxisComputed : position.coordinate.stateZ;
  point.position = &position;
  return true;
}

bool vFreeFormTrace::SetControlPointOnTangent(int32_t index, const v2DPoint& at, const vLine3d& tangent,
                                              double sense) {
  vFreeFormCurveItem* own = FreeFormItem();
  vPhoto* rayPhoto = Photo();
  if (!own || !rayPhoto) return false;
  const std::unique_ptr<vLine3d> ray = rayPhoto->ImageRayLine(at);
  if (!ray) return false;
  double alongRay = 0.0;
  double along = 0.0;
  if (LineLineClosestApproach(ray->origin, ray->direction, tangent.origin, tangent.direction, alongRay,
                              along) < 0.0) {
    return false;
  }
  // The inner control points lie ahead of the segment's start and behind
  // its end.
  if (along * sense < 0.0) along = -along;
  const v3DPoint p = tangent.origin.Plus(v3DVector::Scaled(along, tangent.direction));
  vCurveControlPoint& point = own->controlPoints[static_cast<std::size_t>(index)];
  point.x = p.x;
  point.y = p.y;
  point.z = p.z;
  point.stateX = point.stateY = point.stateZ = kAxisComputed;
  return true;
}

bool vFreeFormTrace::SetControlPointOnPlane(int32_t index, const v2DPoint& at, const vPlane& plane) {
  vFreeFormCurveItem* own = FreeFormItem();
  vPhoto* rayPhoto = Photo();
  if (!own || !rayPhoto) return false;
  const std::unique_ptr<vLine3d> ray = rayPhoto->ImageRayLine(at);
  if (!ray) return false;
  double t = 0.0;
  const std::unique_ptr<v3DPoint> hit = plane.IntersectLine(*ray, t);
  if (!hit) return false;
  vCurveControlPoint& point = own->controlPoints[static_cast<std::size_t>(index)];
  point.x = hit->x;
  point.y = hit->y;
  point.z = hit->z;
  point.stateX = point.stateY = point.stateZ = kAxisComputed;
  return true;
}

// ---------------------------------------------------------------------------
// Record

void vFreeFormTrace::Serialize(vArchive& ar, vProjectImage* recordPhoto) {
  (void)recordPhoto;
  if (ar.IsStoring()) {
    const vCurveObject* owner = GetOwner();
    ar.WriteI16(kTagFreeFormTrace);
    ar.WriteU16(kTraceRecordVersion);
    ar.WriteI32(owner ? owner->Id() : 0);
    ar.WriteI16(closed);
    bezier.Serialize(ar);
    SerializeMarks(ar);
    return;
  }
  const uint16_t version = ar.ReadU16();
  const int32_t curveId = ar.ReadI32();
  if (version > 0) closed = ar.ReadI16();
  // An old image curve record has no closed word of its own.
  bezier.closed = closed;
  bezier.Serialize(ar);
  AttachToLoadedCurve(curveId);
  SerializeMarks(ar);
  Refit(kMeasured);
}

void vFreeFormTrace::AttachToLoadedCurve(int32_t curveId) {
  if (!g_curves || !photo) return;
  vCurveObject* found = nullptr;
  for (vCurveObject* curve : *g_curves) {
    if (curve->Id() == curveId) found = curve;
  }
  auto* curve = dynamic_cast<vFreeFormCurve*>(found);
  if (!curve) return;
  const int32_t key = photo->positionKey;
  vFreeFormCurveItem* target = curve->FindItem(key);
  if (!target && key != 0) {
    // Item records keep no key, so every item is read with key 0. A photo
    // of another key takes over the first read item that no trace has yet,
    // so that a file read and stored again keeps its items; with none left
    // the trace stays without an item.
    for (vCurveObjectItem* candidate : curve->items) {
      auto* own = dynamic_cast<vFreeFormCurveItem*>(candidate);
      if (own && own->keyFromFile && own->traces.IsEmpty()) {
        target = own;
        break;
      }
    }
    if (target) {
      target->key = key;
      target->keyFromFile = false;
    }
  }
  if (target) target->AddTrace(this);
}

vCurveTrace* MakeFreeFormTraceForLoading(vProjectImage* photo) { return new vFreeFormTrace(photo); }
