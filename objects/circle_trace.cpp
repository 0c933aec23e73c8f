/*
 * Keeps the ellipse of a circle in one photo and turns it into evidence about the circle's plane.
 * A trace reaches its circle only through its item, so both links are null until the item has
 * taken it in. Editing goes through Refit, which rebuilds the first ellipse from the anchor marks,
 * while PlaneCandidate reads that ellipse back through the photo's camera and hands out a ratio
 * and a model direction. Loading starts from a bare trace that Serialize fills in and links to
 * circle and centre mark by id.
 */
#include "objects/circle_trace.h"

#include <cmath>
#include <vector>

#include "model/entity_lists.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/solver_constants.h"
#include "model/station.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "platform/archive.h"

namespace {

// Records of version 0 hold neither the closed word nor the shape value.
constexpr uint16_t kTraceVersion = 1;
// The ellipse is fitted through three marks sampled this finely.
constexpr double kFitStep = 0.001;
// An axis this short (picture fractions) gives no ratio: the other axis is
// taken as a thousand times longer.
constexpr double kDegenerateAxis = 1e-7;
constexpr double kDegenerateRatio = 1000.0;
// Film distances below this (millimetres) give no ratio.
constexpr double kShortFilmDistance = 0.00001;
constexpr int kRefitMarks = 3;

// Null for an image that is not a vPhoto as well as for one that is not solved, so callers need a
// single test.
vPhoto* SolvedPhoto(vProjectImage* image) {
  auto* photo = dynamic_cast<vPhoto*>(image);
  return photo && photo->IsSolved() ? photo : nullptr;
}

}  // namespace

vCircleTrace::vCircleTrace(vProjectImage* tracePhoto) : vCurveTrace(tracePhoto) {}

vCircleTrace::vCircleTrace(vCircleItem* circleItem, vProjectImage* tracePhoto,
                           const vEllipse2d& drawn)
    : vCurveTrace(tracePhoto), ellipse(drawn) {
  closed = drawn.closed;
  // Joined last, so the item receives a trace whose ellipse and closed word are already set. A
  // null item leaves the trace unattached.
  if (circleItem) circleItem->AddTrace(this);
}

vCircleTrace::vCircleTrace(vCircleItem* circleItem, vProjectImage* tracePhoto, const vPointMark& a,
                           const vPointMark& b, double ratio, double shape)
    : vCurveTrace(tracePhoto), shapeValue(shape) {
  closed = 1;
  ellipse.closed = 1;
  ellipse.SetFromAxisEnds(a.GetPosition(1), b.GetPosition(1), ratio, shape);
  if (circleItem) circleItem->AddTrace(this);
}

vCircleTrace::~vCircleTrace() {
  BeginDestruction();
  // The circle may go with its last trace; it must find this one gone.
  if (vCurveObjectItem* own = item) {
    // The owner is fetched before the trace leaves the item, so the item need not be read again
    // once RemoveTrace has run.
    vCurveObject* circle = own->owner;
    own->RemoveTrace(this);
    vCurveObject::DeleteIfEmpty(circle);
  }
  if (vPhotoMark34* mark = centreMark) {
    // The member is cleared and the mark told to forget the trace before the delete, so neither
    // end refers to the other while the mark is destroyed.
    centreMark = nullptr;
    mark->ForgetTrace();
    delete mark;
  }
}

vCircleItem* vCircleTrace::CircleItem() const { return static_cast<vCircleItem*>(item); }

vCircle* vCircleTrace::Circle() const { return item ? static_cast<vCircle*>(item->owner) : nullptr; }

vPhoto* vCircleTrace::Photo() const { return dynamic_cast<vPhoto*>(photo); }

void vCircleTrace::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowTraceProperties(*this);
}

vCurve2d* vCircleTrace::GetCurve(int32_t selector) {
  (void)selector;
  return &ellipse;
}

void vCircleTrace::Reverse() {
  ellipse.Reverse();
  ellipse2.Reverse();
  ReverseMarks();
}

void vCircleTrace::Refit(int32_t selector) {
  std::vector<v2DPoint> at;
  for (const vPointMark* mark : marks) {
    // Marks that merely lie on the ellipse are passed over; those that own the trace shape it, in
    // list order.
    if (!mark->ownsTrace) continue;
    at.push_back(mark->GetPosition(selector));
    if (static_cast<int>(at.size()) == kRefitMarks) break;
  }
  if (at.size() == 3) {
    if (centreMark) ellipse.centre = centreMark->GetPosition(1);
    const v2DPoint points[3] = {at[0], at[1], at[2]};
    ellipse.FitFromPoints(points, ellipse.centre, closed != 0, kFitStep);
    return;
  }
  if (at.size() == 2) {
    // The old proportions are read before SetFromAxisEnds replaces the ellipse. Radii 4 and 2 give
    // 0.5, so marks 10 apart get another axis of length 5.
    const double ratio =
        std::fabs(ellipse.radius1) <= kDegenerateAxis ? kDegenerateRatio : ellipse.radius2 / ellipse.radius1;
    ellipse.SetFromAxisEnds(at[0], at[1], ratio, shapeValue);
  }
}

void vCircleTrace::SampleCurve(int32_t n, v2DPoint* points) const {
  // With start 0, end 8 and n 3 the step is 2 and the points fall at 0, 2 and 4. The caller
  // provides room for n points.
  const double start = ellipse.StartParameter();
  const double step = (ellipse.EndParameter() - start) / (n + 1);
  for (int32_t i = 0; i < n; ++i) ellipse.PointAt(start + i * step, points[i]);
}

void vCircleTrace::SetClosedWord(int16_t value) {
  closed = value;
  ellipse.closed = value;
  ellipse2.closed = value;
}

bool vCircleTrace::MajorAxisDirection(double& q, v3DVector& direction) const {
  const vPhoto* camera = Photo();
  if (!camera) {
    // A q of 0 is far from 1, so this false cannot be mistaken for a nearly circular ellipse.
    q = 0.0;
    return false;
  }
  // The axes are compared on the film, not in picture fractions, by mapping the centre and one end
  // of each axis.
  const v2DPoint centre = camera->ImageToFilm(ellipse.centre);
  const v2DPoint end1 = camera->ImageToFilm(
      v2DPoint(ellipse.centre.x - ellipse.axis1.x, ellipse.centre.y - ellipse.axis1.y));
  const v2DPoint end2 = camera->ImageToFilm(
      v2DPoint(ellipse.centre.x - ellipse.axis2.x, ellipse.centre.y - ellipse.axis2.y));
  const double d1 = std::hypot(end1.x - centre.x, end1.y - centre.y);
  const double d2 = std::hypot(end2.x - centre.x, end2.y - centre.y);
  q = d2 > kShortFilmDistance ? d1 / d2 : 0.0;
  const double tolerance = g_solverConstants.circleRatioTolerance;
  v2DPoint major;
  // Lengths d1 4 and d2 2 give q 2: the first axis is the major one and q becomes 0.5. Lengths 2
  // and 4 give 0.5 at once, with the second axis as the major one.
  if (q > 1.0 + tolerance) {
    major = end1;
    q = 1.0 / q;
  } else if (q < 1.0 - tolerance) {
    major = end2;
  } else {
    return false;
  }
  const double f = camera->focalLength;
  // Both rays have the same depth f, so their difference is parallel to the film plane before it
  // is turned into model axes.
  const v3DVector towardsCentre = camera->RotateInverse(v3DVector(centre.x, centre.y, f));
  const v3DVector towardsEnd = camera->RotateInverse(v3DVector(major.x, major.y, f));
  direction = MakeUnitVector(towardsEnd.Minus(towardsCentre));
  return true;
}

int16_t vCircleTrace::PlaneCandidate(vPlaneCandidate& candidate) const {
  vPhoto* camera = SolvedPhoto(photo);
  const vCircle* circle = Circle();
  // The circle's centre must have a known coordinate under this photo's position key, since the
  // line of sight is drawn to it.
  if (!camera || !circle || !circle->centre) return kNoCandidate;
  const vPointPosition* centre = circle->centre->FindPosition(camera->positionKey);
  if (!centre || !centre->coordinate.IsKnown()) return kNoCandidate;
  double m[9];
  camera->GetMatrix(m);
  // Filled in before the ellipse is judged, so it is set for kNearlyCircular too; ratio and major
  // are set only for kCandidate.
  candidate.axis = v3DVector(m[6], m[7], m[8]);
  double q = 0.0;
  v3DVector major;
  if (!MajorAxisDirection(q, major)) {
    // MajorAxisDirection returns false for more than one reason, and q tells them apart.
    return std::fabs(q - 1.0) < g_solverConstants.circleRatioTolerance ? kNearlyCircular : kNoCandidate;
  }
  const v3DUnitVector sight = MakeUnitVector(centre->coordinate.Minus(camera->station->coordinate));
  candidate.ratio = q;
  // The double cross product removes the part of major along the line of sight and flips the sign.
  // Major (0.6, 0, 0.8) with sight (0, 0, 1) gives (-0.6, 0, 0), then (-1, 0, 0) as a unit vector.
  candidate.major = MakeUnitVector(v3DVector::Cross(v3DVector::Cross(major, sight), sight));
  return kCandidate;
}

void vCircleTrace::Serialize(vArchive& ar, vProjectImage* recordPhoto) {
  vProjectImage* at = photo ? photo : recordPhoto;
  if (ar.IsStoring()) {
    const vCircle* circle = Circle();
    const vPoint* centrePoint = centreMark ? centreMark->Point() : nullptr;
    // The tag is written here but not read below: when loading, the archive must already stand
    // behind it. Absent circles and centres are stored as id 0.
    ar.WriteI16(kTagCircleTrace);
    ar.WriteU16(kTraceVersion);
    ar.WriteI32(circle ? circle->Id() : 0);
    ar.WriteI32(centrePoint ? centrePoint->Id() : 0);
    ar.WriteI16(closed);
    ar.WriteDouble(shapeValue);
    ellipse.Serialize(ar);
    ellipse2.Serialize(ar);
    SerializeMarks(ar);
    return;
  }
  const uint16_t version = ar.ReadU16();
  const int32_t circleId = ar.ReadI32();
  const int32_t centreId = ar.ReadI32();
  // An older record leaves both members as the constructor set them.
  if (version != 0) {
    closed = ar.ReadI16();
    shapeValue = ar.ReadDouble();
  }
  ellipse.Serialize(ar);
  ellipse2.Serialize(ar);
  // Joined to its item before the marks are read: snapping a mark moves its
  // point onto the trace's circle.
  vCurveObject* found = g_curves ? g_curves->FindById(circleId) : nullptr;
  if (auto* circle = dynamic_cast<vCircle*>(found); circle && at) {
    if (vCircleItem* circleItem = circle->FindItem(at->positionKey)) circleItem->AddTrace(this);
  }
  vPoint* centrePoint = g_points ? FindPointById(*g_points, centreId) : nullptr;
  auto* mark = centrePoint ? dynamic_cast<vPhotoMark34*>(centrePoint->FindMarkInPhoto(at)) : nullptr;
  // A centre mark belongs to one trace.
  if (mark && !mark->circleTrace) {
    mark->circleTrace = this;
    centreMark = mark;
  }
  SerializeMarks(ar);
}

// The trace has only its photo at this point; Serialize must follow to give it an ellipse, item
// and marks.
vCurveTrace* MakeCircleTraceForLoading(vProjectImage* photo) { return new vCircleTrace(photo); }
