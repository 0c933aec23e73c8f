#include "objects/photo_curve.h"

#include <string>
#include <vector>

#include "geometry/frame3d.h"
#include "geometry/surface.h"
#include "model/entity_lists.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/station.h"
#include "objects/axis_curve.h"
#include "platform/archive.h"

namespace {

// Clicked vertices are matched to the segment at samples this far apart.
constexpr double kVertexTolerance = 0.01;
// End rays closer to parallel than this (squared length of their cross
// product) span no plane worth trusting.
constexpr double kParallelRays = 1e-5;
// Bytes of one stored mirror mark: its point's id.
constexpr std::size_t kAttachedEntryBytes = 4;

vCurve* FindAxisCurve(int32_t id) {
  if (!g_curves) return nullptr;
  vCurveObject* found = nullptr;
  for (vCurveObject* curve : *g_curves) {
    if (curve->Id() == id) found = curve;
  }
  if (!found || found->TypeCode() != vCurveObject::kCodeCurve) return nullptr;
  return dynamic_cast<vCurve*>(found);
}

// The mirror mark of the point in the photo: the point's mark there when it
// is one, else the mirror mark hanging on that mark.
vPhotoMark33* FindMirrorMark(int32_t pointId, const vProjectImage* photo) {
  vPoint* point = g_points ? FindPointById(*g_points, pointId) : nullptr;
  vPointMark* mark = point ? point->FindMarkInPhoto(photo) : nullptr;
  if (!mark) return nullptr;
  if (mark->Kind() == kMarkKindMirror) return static_cast<vPhotoMark33*>(mark);
  return mark->dependent;
}

}  // namespace

vPhotoCurve::vPhotoCurve(vProjectImage* tracePhoto) : vCurveTrace(tracePhoto) {}

vPhotoCurve::vPhotoCurve(vCurveItem* curveItem, vProjectImage* tracePhoto, vPointMark* a,
                         vPointMark* b)
    : vCurveTrace(tracePhoto) {
  if (curveItem) curveItem->AddTrace(this);
  if (a) a->SetSnap(this, 0.0, 1);
  if (b) b->SetSnap(this, 1.0, 1);
  RebuildSegment(kMeasured);
  RebuildSegment(kComputed);
}

vPhotoCurve::vPhotoCurve(vCurveItem* curveItem, vProjectImage* tracePhoto, vVertexChain& vertices)
    : vCurveTrace(tracePhoto) {
  if (curveItem) curveItem->AddTrace(this);
  std::vector<vChainVertex*> clicked;
  for (vChainVertex* vertex : vertices) {
    vertex->Materialize();
    if (vertex->mark) clicked.push_back(vertex);
  }
  if (clicked.empty()) return;
  // The segment runs from the first click to the last before any mark is
  // matched to it, so that those two come out at its ends and the others
  // between them.
  measured.SetFromPoints(clicked.front()->mark->GetPosition(kMeasured),
                         clicked.back()->mark->GetPosition(kMeasured));
  for (std::size_t i = 0; i < clicked.size(); ++i) {
    const bool end = i == 0 || i + 1 == clicked.size();
    const double t = measured.NearestParameter(*clicked[i], kVertexTolerance);
    clicked[i]->mark->SetSnap(this, t, end ? 1 : 0);
  }
  RebuildSegment(kMeasured);
  RebuildSegment(kComputed);
}

vPhotoCurve::~vPhotoCurve() {
  BeginDestruction();
  // The curve may go with its last photo curve; it must find this one gone.
  if (vCurveObjectItem* own = item) {
    vCurveObject* curve = own->owner;
    own->RemoveTrace(this);
    vCurveObject::DeleteIfEmpty(curve);
  }
  while (vPhotoMark33* mark = attachedMarks.First()) {
    attachedMarks.Remove(mark);
    mark->ForgetTrace();
    delete mark;
  }
}

vCurveItem* vPhotoCurve::CurveItem() const { return static_cast<vCurveItem*>(item); }

// ---------------------------------------------------------------------------
// The segments

void vPhotoCurve::RebuildSegment(int32_t selector) {
  const vPointMark* first = FirstSnappedMark();
  const vPointMark* last = LastSnappedMark();
  if (!first || !last) return;
  SegmentFor(selector).SetFromPoints(first->GetPosition(selector), last->GetPosition(selector));
}

vCurve2d* vPhotoCurve::GetCurve(int32_t selector) {
  RebuildSegment(selector);
  return &SegmentFor(selector);
}

double vPhotoCurve::DistanceTo(const v2DPoint& at, int32_t selector) {
  RebuildSegment(selector);
  return SegmentFor(selector).DistanceTo(at);
}

v2DPoint vPhotoCurve::PointAt(int32_t selector, double t) { return SegmentFor(selector).PointAt(t); }

void vPhotoCurve::Reverse() { ReverseMarks(); }

void vPhotoCurve::Refit(int32_t selector) {
  RebuildSegment(selector);
  std::vector<vPhotoMark33*> mirrors;
  for (vPhotoMark33* mark : attachedMarks) mirrors.push_back(mark);
  for (vPhotoMark33* mark : mirrors) mark->UpdateEnds(selector);
}

bool vPhotoCurve::GetMirrorSegment(int32_t selector, v2DPoint& start, v2DPoint& end) const {
  const vPointMark* first = FirstSnappedMark();
  const vPointMark* last = LastSnappedMark();
  if (!first || !last) return false;
  start = first->GetPosition(selector);
  end = last->GetPosition(selector);
  return true;
}

void vPhotoCurve::AddDependentMark(vPhotoMark33* mark) {
  if (mark && !attachedMarks.Contains(mark)) attachedMarks.AddTail(mark);
}

void vPhotoCurve::RemoveDependentMark(vPhotoMark33* mark) { attachedMarks.Remove(mark); }

// ---------------------------------------------------------------------------
// The view plane

bool vPhotoCurve::GetViewPlane(vPlane& out) const {
  const vPointMark* first = marks.First();
  const vPointMark* last = nullptr;
  for (const vPointMark* mark : marks) last = mark;
  if (!first || !last || first == last || !photo) return false;
  const vStation* station = photo->GetStation();
  if (!station) return false;
  const v3DUnitVector a = photo->MarkWorldRay(*first);
  const v3DUnitVector b = photo->MarkWorldRay(*last);
  const v3DVector normal = v3DVector::Cross(a, b);
  if (normal.LengthSquared() < kParallelRays) return false;
  out.SetFrame(v3DFrame(station->coordinate, MakeUnitVector(normal)));
  return true;
}

// ---------------------------------------------------------------------------
// Record

void vPhotoCurve::Serialize(vArchive& ar, vProjectImage* recordPhoto) {
  (void)recordPhoto;
  if (ar.IsStoring()) {
    ar.WriteI16(kTagPhotoCurve);
    ar.WriteU16(kRecordVersion);
    const vCurveObject* owner = GetOwner();
    ar.WriteI32(owner ? owner->Id() : 0);
    ar.WriteI32(attachedMarks.Count());
    for (const vPhotoMark33* mark : attachedMarks) {
      const vPoint* point = mark->Point();
      ar.WriteI32(point ? point->Id() : 0);
    }
    SerializeMarks(ar);
    return;
  }
  ar.ReadU16();
  const int32_t curveId = ar.ReadI32();
  if (vCurve* curve = FindAxisCurve(curveId); curve && photo) {
    if (vCurveItem* found = curve->FindItem(photo->positionKey)) found->AddTrace(this);
  }
  const int32_t count = ar.ReadI32();
  if (count < 0) throw vArchiveError("axis curve trace record: negative mirror mark count " + std::to_string(count));
  ar.CheckCount(static_cast<uint32_t>(count), kAttachedEntryBytes, "axis curve mirror marks");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t pointId = ar.ReadI32();
    // A stored point without a mirror mark in this photo is passed over.
    vPhotoMark33* mirror = FindMirrorMark(pointId, photo);
    if (!mirror || attachedMarks.Contains(mirror)) continue;
    if (mirror->trace && mirror->trace != this) mirror->trace->RemoveDependentMark(mirror);
    mirror->trace = this;
    attachedMarks.AddTail(mirror);
  }
  SerializeMarks(ar);
}

vCurveTrace* MakePhotoCurveForLoading(vProjectImage* photo) { return new vPhotoCurve(photo); }
