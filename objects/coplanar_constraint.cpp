/*
 * Ties faces, points and curves to one plane and links members back to the constraint, so that
 * either side can let go of the other. ResetOrigin clears the plane, EstimatePlane fills it from
 * located points, and IsKnown, GetNormal and GetPlane read it, with an axis kind going before the
 * estimated normal. AssertFacts and AssertPlaneFact turn that state into fact texts for the rule
 * base. Loading fills the member lists first and sets the back links at its end, in FixUpLinks,
 * where faces and curves held elsewhere drop out.
 */
#include "objects/coplanar_constraint.h"

#include <cmath>
#include <vector>

#include "model/curve_object.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/model_hooks.h"
#include "model/point.h"
#include "model/point_position.h"
#include "platform/archive.h"
#include "solver/fact_texts.h"
#include "solver/fact_writers.h"

namespace {

// Loading branches on this number: above 1 the record has a rotation, from 3 on a curve count,
// above 3 the normal, its known flag and the plane point. A change of layout needs a higher number
// and a new branch in Serialize.
constexpr int16_t kRecordVersion = 4;
// The smallest member-id record: one 32-bit id.
constexpr std::size_t kIdBytes = 4;

// The plane kinds that fix the normal to an axis.
constexpr int32_t kPlaneXY = 4;
constexpr int32_t kPlaneYZ = 5;
constexpr int32_t kPlaneZX = 6;

void ClearRotation(vQuatRotation& rotation) { rotation.SetQuaternion(1.0, 0.0, 0.0, 0.0); }

v3DVector CoordinateOf(const vPointPosition& position) {
  return v3DVector(position.coordinate.x, position.coordinate.y, position.coordinate.z);
}

// Compares ids in the point's own list, which AddPoint and FixUpLinks keep in step with the member
// list. AssertFacts uses it to skip face corners that are reported as members anyway.
bool ListsPlaneWithId(const vPoint& point, int32_t planeId) {
  for (const vPlaneObject* object : point.planeObjects) {
    if (object->Id() == planeId) return true;
  }
  return false;
}

}  // namespace

vCoplanarConstraint::vCoplanarConstraint() {
  id = TakeNextId(g_planeObjectIdCounter);
  plane.normal = v3DVector(1.0, 0.0, 0.0);
  if (g_coplanarConstraints) g_coplanarConstraints->AddTail(this);
}

// The Remove calls take the member out of the list, so First() moves on until it gives null. A
// removal that left its member listed would make these loops endless.
vCoplanarConstraint::~vCoplanarConstraint() {
  while (vFace* face = faces.First()) RemoveFace(face);
  while (vPoint* point = points.First()) RemovePoint(point);
  while (vCurveObject* curve = curves.First()) RemoveCurve(curve);
  if (g_coplanarConstraints) g_coplanarConstraints->Remove(this);
}

void vCoplanarConstraint::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vCoplanarConstraint::Select(int32_t selector) {
  for (vFace* face : faces) face->Select(selector);
  for (vPoint* point : points) point->SelectMark(selector, nullptr);
}

// Members.

int32_t vCoplanarConstraint::AddFace(vFace* face) {
  if (!face) return faces.Count();
  faces.AddTail(face);
  face->coplanar = this;
  return faces.Count();
}

void vCoplanarConstraint::AddPoint(vPoint* point) {
  if (!point) return;
  points.AddTail(point);
  // A point may lie in several planes, so it keeps a list where a face or a curve keeps a single
  // link. The check stops this constraint from being listed there twice.
  if (!point->planeObjects.Contains(this)) point->planeObjects.AddTail(this);
}

int32_t vCoplanarConstraint::AddCurve(vCurveObject* curve) {
  if (!curve) return curves.Count();
  curves.AddTail(curve);
  curve->planeObject = this;
  return curves.Count();
}

void vCoplanarConstraint::RemoveFace(vFace* face) {
  if (!face) return;
  faces.Remove(face);
  vPlaneObject::RemoveFace(face);
}

void vCoplanarConstraint::RemovePoint(vPoint* point) {
  if (!point) return;
  points.Remove(point);
  point->planeObjects.Remove(this);
}

void vCoplanarConstraint::RemoveCurve(vCurveObject* curve) {
  if (!curve) return;
  curves.Remove(curve);
  // A curve that another plane object has taken since keeps its newer link.
  if (curve->planeObject == this) curve->planeObject = nullptr;
}

int16_t vCoplanarConstraint::IsIncomplete() const {
  // Curves do not count: one face and one point make 2 and are enough, while one point with
  // several curves is still incomplete.
  return faces.Count() + points.Count() < 2 ? 1 : 0;
}

// The plane.

int16_t vCoplanarConstraint::IsKnown(int32_t) const {
  if (!plane.point.IsKnown()) return 0;
  // The conditional binds more loosely than ||, so this reads (kind set or normal estimated) ? 1 :
  // 0.
  return planeKind != 0 || normalKnown ? 1 : 0;
}

// An axis kind wins even when normalKnown is set, so an estimate cannot tilt an aligned plane. On
// false the output argument is left as it was.
bool vCoplanarConstraint::GetNormal(int32_t, v3DUnitVector& normal) const {
  switch (planeKind) {
    case kPlaneXY:
      normal = v3DUnitVector(0.0, 0.0, 1.0);
      return true;
    case kPlaneYZ:
      normal = v3DUnitVector(1.0, 0.0, 0.0);
      return true;
    case kPlaneZX:
      normal = v3DUnitVector(0.0, 1.0, 0.0);
      return true;
    default:
      break;
  }
  if (!normalKnown) return false;
  normal = v3DUnitVector(plane.normal);
  return true;
}

std::unique_ptr<vPlane> vCoplanarConstraint::GetPlane(int32_t key) const {
  v3DUnitVector normal;
  // Both tests are needed: IsKnown accepts any nonzero kind, while GetNormal has an axis for 4, 5
  // and 6 alone. The caller owns the plane that is returned.
  if (!IsKnown(key) || !GetNormal(key, normal)) return nullptr;
  auto result = std::make_unique<vPlane>();
  result->SetFromPointAndNormal(plane.point, normal);
  return result;
}

// Takes the first located member point as plane point, the located point farthest from it as the
// end of a base line, and then the point whose cross product with that line is longest. That is
// the point farthest off the line, which keeps the normal least sensitive to small coordinate
// errors. Face corners count only if they are member points too.
void vCoplanarConstraint::EstimatePlane(int32_t key) {
  std::vector<const vPointPosition*> usable;
  for (vPoint* point : points) {
    const vPointPosition* position = point->FindPosition(key);
    if (position && position->IsCoordinateKnown()) usable.push_back(position);
  }
  if (usable.empty()) return;

  const vPointPosition* origin = usable.front();
  plane.point.x = origin->coordinate.x;
  plane.point.y = origin->coordinate.y;
  plane.point.z = origin->coordinate.z;
  // The axis states go along with the coordinates, because IsKnown judges the plane point by them.
  plane.point.stateX = origin->coordinate.stateX;
  plane.point.stateY = origin->coordinate.stateY;
  plane.point.stateZ = origin->coordinate.stateZ;
  // One or two located points move the plane point but leave the normal and its flag alone.
  if (usable.size() < 3) return;

  const v3DVector start = CoordinateOf(*origin);
  const vPointPosition* far = usable[1];
  double farthest = CoordinateOf(*far).Minus(start).LengthSquared();
  for (std::size_t i = 2; i < usable.size(); ++i) {
    const double distance = CoordinateOf(*usable[i]).Minus(start).LengthSquared();
    if (distance > farthest) {
      farthest = distance;
      far = usable[i];
    }
  }

  const v3DVector span = CoordinateOf(*far).Minus(start);
  v3DVector best;
  // Below any squared length, so the first candidate is taken even when its cross product is zero;
  // the test after the loop then turns down a largest value of 0.
  double largest = -1.0;
  for (const vPointPosition* position : usable) {
    if (position == origin || position == far) continue;
    const v3DVector cross = v3DVector::Cross(CoordinateOf(*position).Minus(start), span);
    if (cross.LengthSquared() > largest) {
      largest = cross.LengthSquared();
      best = cross;
    }
  }
  // Points on one line span no plane: the previous normal stays, and so does
  // what is known of it.
  if (!(largest > 0.0)) return;
  // The sign depends on which points were chosen and in what order, so callers must accept either
  // direction.
  plane.normal = v3DUnitVector(best);
  normalKnown = 1;
  // Must follow the flag above, since AssertPlaneFact writes nothing while IsKnown is 0.
  AssertPlaneFact();
}

void vCoplanarConstraint::ClearGradient() {
  plane.point.ClearAuxValues();
  plane.rotation.ClearGradients();
  plane.normalGradient = v3DVector(0.0, 0.0, 0.0);
}

void vCoplanarConstraint::ResetOrigin() {
  ClearRotation(plane.rotation);
  plane.point.ClearStates();
  plane.point.x = plane.point.y = plane.point.z = 0.0;
  clearedWord = 0;
  // The components of plane.normal stay as they were; the flag alone says they no longer count.
  normalKnown = 0;
  if (!offsetGiven) return;
  switch (planeKind) {
    case kPlaneYZ:
      plane.point.x = offset;
      break;
    case kPlaneZX:
      plane.point.y = offset;
      break;
    case kPlaneXY:
      plane.point.z = offset;
      break;
    default:
      return;
  }
  // IsKnown wants all three axes, so the two in-plane ones are marked as well and stay at 0. Kind
  // 4 with offset 2.5 gives the point (0, 0, 2.5).
  plane.point.stateX = plane.point.stateY = plane.point.stateZ = kAxisComputed;
}

// Facts.

void vCoplanarConstraint::AssertFacts() {
  const int32_t pointStatesSet =
      plane.point.stateX != 0 && plane.point.stateY != 0 && plane.point.stateZ != 0 ? 1 : 0;
  int32_t kind = planeKind;
  for (vFace* face : faces) {
    // The constraint's own kind goes first, then that of the first member face that has one. This
    // affects the fact alone; planeKind is not changed.
    if (kind == 0 && face->globalPlaneKind != 0) kind = face->globalPlaneKind;
    vFaceCornerIterator corners(*face, false);
    while (vPoint* corner = corners.Next()) {
      if (!ListsPlaneWithId(*corner, id)) AssertFact(PointOnPlaneFactText(corner->Id(), id));
    }
  }
  AssertFact(PlaneFactText(id, kind, pointStatesSet));
  for (vPoint* point : points) AssertFact(PointOnPlaneFactText(point->Id(), id));
  if (!g_lines) return;
  // Matches by id against the listed points, so a face side yields a line fact only when both its
  // ends were also added as points.
  auto isMember = [this](const vPoint* end) {
    if (!end) return false;
    for (const vPoint* point : points) {
      if (point->Id() == end->Id()) return true;
    }
    return false;
  };
  for (vEdge* line : *g_lines) {
    if (isMember(line->pointA) && isMember(line->pointB))
      AssertFact(LineInPlaneFactText(line->Id(), id));
  }
}

void vCoplanarConstraint::AssertPlaneFact() {
  if (IsKnown(0) && planeKind == 0) AssertFact(PlaneEstimatedFactText(id));
}

// Records.

void vCoplanarConstraint::Serialize(vArchive& ar, int32_t projectVersion) {
  if (ar.IsStoring()) {
    ar.WriteI16(kCodeCoplanar);
    ar.WriteU16(kRecordVersion);
    ar.WriteI32(id);
    ar.WriteI16(static_cast<int16_t>(planeKind));
    ar.WriteDouble(offset);
    ar.WriteI16(offsetGiven);
    ar.WriteDouble(plane.normal.x);
    ar.WriteDouble(plane.normal.y);
    ar.WriteDouble(plane.normal.z);
    ar.WriteI16(normalKnown);
    plane.point.Serialize(ar);
    plane.rotation.Serialize(ar);
    // The counts stand together before the first id, so that loading can check their sum against
    // the remaining bytes before it reads a member.
    ar.WriteI32(faces.Count());
    ar.WriteI32(points.Count());
    ar.WriteI32(curves.Count());
    for (vFace* face : faces) ar.WriteI32(face->Id());
    for (vPoint* point : points) ar.WriteI32(point->Id());
    for (vCurveObject* curve : curves) ar.WriteI32(curve->Id());
    return;
  }
  if (projectVersion <= 2) {
    SerializeOld(ar);
    return;
  }
  const uint16_t version = ar.ReadU16();
  id = ar.ReadI32();
  // Lifts the counter to the loaded id where needed, so that a constraint made later does not get
  // the same one.
  RaiseIdCounter(g_planeObjectIdCounter, id, "coplanar constraint record");
  planeKind = ar.ReadI16();
  offset = ar.ReadDouble();
  offsetGiven = ar.ReadI16();
  if (version > 3) {
    const double nx = ar.ReadDouble();
    const double ny = ar.ReadDouble();
    const double nz = ar.ReadDouble();
    if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz))
      throw vArchiveError("coplanar constraint with a normal that is not a number");
    plane.normal = v3DVector(nx, ny, nz);
    normalKnown = ar.ReadI16();
    plane.point.Serialize(ar);
  }
  if (version > 1) plane.rotation.Serialize(ar);
  const uint32_t faceCount = ar.ReadU32();
  const uint32_t pointCount = ar.ReadU32();
  const uint32_t curveCount = version >= 3 ? ar.ReadU32() : 0;
  // The sum is widened to 64 bits, since three large 32-bit counts could wrap round to a small
  // total and pass.
  ar.CheckCount(static_cast<uint64_t>(faceCount) + pointCount + curveCount, kIdBytes,
                "coplanar members");
  ReadFaceIds(ar, faceCount);
  for (uint32_t i = 0; i < pointCount; ++i) {
    vPoint* point = g_points ? g_points->FindById(ar.ReadI32()) : nullptr;
    // An id that matches no point is dropped and loading goes on. The point does not list the
    // constraint until FixUpLinks runs.
    if (point && !points.Contains(point)) points.AddTail(point);
  }
  for (uint32_t i = 0; i < curveCount; ++i) {
    vCurveObject* curve = g_curves ? g_curves->FindById(ar.ReadI32()) : nullptr;
    if (curve && !curves.Contains(curve)) curves.AddTail(curve);
  }
  FixUpLinks();
}

void vCoplanarConstraint::SerializeOld(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteI32(id);
    ar.WriteI32(faces.Count());
    for (vFace* face : faces) ar.WriteI32(face->Id());
    return;
  }
  id = ar.ReadI32();
  RaiseIdCounter(g_planeObjectIdCounter, id, "coplanar constraint record");
  const uint32_t count = ar.ReadU32();
  ar.CheckCount(count, kIdBytes, "coplanar faces");
  ReadFaceIds(ar, count);
  FixUpLinks();
}

void vCoplanarConstraint::ReadFaceIds(vArchive& ar, uint32_t count) {
  // The plane-item list never holds a face, so only the face list can
  // resolve a face id.
  for (uint32_t i = 0; i < count; ++i) {
    vFace* face = g_faces ? g_faces->FindById(ar.ReadI32()) : nullptr;
    if (face && !faces.Contains(face)) faces.AddTail(face);
  }
}

void vCoplanarConstraint::FixUpLinks() {
  std::vector<vFace*> takenFaces;
  for (vFace* face : faces) {
    if (!face->coplanar || face->coplanar == this) {
      face->coplanar = this;
    } else {
      takenFaces.push_back(face);
    }
  }
  // Done after the loop, so the list does not change while it is walked. The list's own Remove
  // leaves the face's link to its present owner alone.
  for (vFace* face : takenFaces) faces.Remove(face);
  for (vPoint* point : points) {
    if (!point->planeObjects.Contains(this)) point->planeObjects.AddTail(this);
  }
  std::vector<vCurveObject*> takenCurves;
  for (vCurveObject* curve : curves) {
    if (!curve->planeObject || curve->planeObject == this) {
      curve->planeObject = this;
    } else {
      takenCurves.push_back(curve);
    }
  }
  for (vCurveObject* curve : takenCurves) curves.Remove(curve);
}
