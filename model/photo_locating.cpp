// The services a photo offers the solver steps, the rule functions and the
// exporters: choosing well spread points, stepping through what is left to
// locate, placing the station, feeding orientation fits, and the camera
// viewpoint.

#include <memory>
#include <numeric>
#include <string>

#include "geometry/closest_approach.h"
#include "geometry/path_strings.h"
#include "geometry/ray_meeting.h"
#include "geometry/shape3d.h"
#include "geometry/surface.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/photo_pair.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"
#include "model/viewpoint_export.h"

namespace {

// Rays of the station placement that start this close to one already taken
// are the same point seen again (two marks of one position).
constexpr double kSameRayOrigin = 0.01;
// Below this |cos| the best pair of rays is far enough from parallel to place
// the station.
constexpr double kStationRayLimit = 0.999;
// A 3D line whose ends are closer than this (squared) has no direction.
constexpr double kShortLineSquared = 1e-7;

constexpr int32_t kGridCells = 16;

bool CanJoinSpread(const vPointPosition* position) {
  return position && position->IsCoordinateKnown() && !position->chosen &&
         position->marks.Count() >= 2;
}

// A cursor that still names a node of its list; a list that changed under a
// stopped cursor sends it back to the head rather than into a freed node.
template <class T>
void KeepCursorInList(const vLinkedList<T>* list, typename vLinkedList<T>::Cursor& cursor) {
  if (!cursor) return;
  for (typename vLinkedList<T>::Cursor node = list ? list->Head() : nullptr; node; node = node->next) {
    if (node == cursor) return;
  }
  cursor = list ? list->Head() : nullptr;
}

// One successful curve step from the cursor: the first curve of a trace that
// was not located for the key and is now.
bool StepCurves(vLinkedList<vCurveTrace>::Cursor& cursor, int32_t key) {
  while (vCurveTrace* trace = vLinkedList<vCurveTrace>::Next(cursor)) {
    vCurveObject* curve = trace->GetOwner();
    if (!curve || curve->IsLocatedFor(key)) continue;
    curve->LocateFor(key);
    if (curve->IsLocatedFor(key)) return true;
  }
  return false;
}

// The file name of a picture path, whichever separator the path uses: the
// project files carry Windows paths, the pictures of this system its own.
std::string PictureFileName(const std::string& path) {
  const std::string name = PathFileName(path);
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

void vPhoto::SelectSpreadPoints(int32_t cellLimit, int32_t wanted) {
  for (const vPointMark* mark : marks) {
    if (mark->status != kMarkExact || !CanJoinSpread(mark->position)) continue;
    const v2DPoint at(mark->measuredX, mark->measuredY);
    if (!cellGrid.Contains(at)) continue;
    const int32_t cell = cellGrid.CellIndex(at);
    if (cell < 0 || cell >= kGridCells || cellCounts[cell] >= cellLimit) continue;
    mark->position->ChooseForSpread();
  }
  int32_t total = std::accumulate(std::begin(cellCounts), std::end(cellCounts), 0);
  vLinkedList<vPointMark>::Cursor cursor = marks.Head();
  while (total < wanted) {
    const vPointMark* mark = vLinkedList<vPointMark>::Next(cursor);
    if (!mark) break;
    if (!CanJoinSpread(mark->position)) continue;
    mark->position->ChooseForSpread();
    ++total;
  }
}

void vPhoto::ResetCursors() {
  traceCursor1 = curveTraces.Head();
  traceCursor2 = curveTraces.Head();
  markCursor = marks.Head();
  coplanarCursor = g_coplanarConstraints ? g_coplanarConstraints->Head() : nullptr;
}

int32_t vPhoto::StepPendingItems(int16_t rewind) {
  KeepCursorInList(&curveTraces, traceCursor1);
  KeepCursorInList(&curveTraces, traceCursor2);
  KeepCursorInList(&marks, markCursor);
  KeepCursorInList(g_coplanarConstraints, coplanarCursor);

  if (StepCurves(traceCursor1, positionKey)) return 0;
  if (StepCurves(traceCursor2, positionKey)) return 0;

  while (vPointMark* mark = vLinkedList<vPointMark>::Next(markCursor)) {
    vPointPosition* position = mark->position;
    if (!position || position->IsCoordinateKnown()) continue;
    position->Triangulate(kRaysFromPlainMarks, 1, nullptr);
    if (!position->IsCoordinateKnown()) continue;
    position->UpdateComputedMarks();
    // A point nothing refers to is news for nobody: the walk goes on.
    const vPoint* point = position->Point();
    if (!point || !point->IsReferenced()) continue;
    if (rewind) ResetCursors();
    return 0;
  }

  while (vPlaneObject* plane = vLinkedList<vPlaneObject>::Next(coplanarCursor)) {
    if (plane->TypeCode() != vPlaneObject::kCodeCoplanar || plane->IsKnown(positionKey)) continue;
    plane->EstimatePlane(positionKey);
    if (plane->IsKnown(positionKey)) return 0;
  }
  return 1;
}

int32_t vPhoto::LocateStationFromRays() {
  if (!IsPerspective() || !station) return 0;
  vLinkedList<vLine3d> rays;
  for (const vPointMark* mark : marks) {
    if (!mark->position || !mark->position->IsCoordinateKnown()) continue;
    std::unique_ptr<vLine3d> ray = mark->RayOf();
    if (!ray || FindPointNear(rays, *ray, kSameRayOrigin)) continue;
    rays.AddTail(ray.release());
  }
  int32_t placed = 0;
  if (rays.Count() > 1) {
    if (const std::unique_ptr<v3DPoint> meeting = BestPerpendicularLine(rays, kStationRayLimit, 0)) {
      station->SetCoordFromPoint(*meeting, kAxisComputed);
      placed = 1;
    }
  }
  rays.DeleteAll();
  return placed;
}

void vPhoto::LocateStationOnPlane() {
  if (!station) return;
  std::unique_ptr<vLine3d> ray;
  for (const vPointMark* mark : marks) {
    if (mark->position && mark->position->IsCoordinateKnown()) {
      ray = mark->RayOf();
      break;
    }
  }
  if (!ray) return;
  const std::unique_ptr<vPlane> plane = ConstraintPlane(*station);
  if (!plane) return;
  if (const std::unique_ptr<v3DPoint> meeting = plane->IntersectRay(*ray)) {
    station->SetCoordFromPoint(*meeting, kAxisComputed);
  }
}

void vPhoto::AddSharedRays(vOrientationFit& fit, int32_t& count) {
  for (const vPhotoPair* pair : photoPairs) {
    vPhoto* partner = pair->photoA == this ? pair->photoB : pair->photoA;
    if (!partner || partner == this || !partner->orientationKnown) continue;
    for (const vPointMark* mark : marks) {
      const vPointMark* other = mark->position ? mark->position->FindMark(partner) : nullptr;
      if (!other) continue;
      ++count;
      fit.AddPair(MarkCameraRay(*mark), partner->MarkWorldRay(*other), 1.0);
    }
  }
}

void vPhoto::AddAxesToOrientation(vOrientationFit& fit, int32_t& count) {
  axisSetX.AddToOrientation(fit, count);
  axisSetY.AddToOrientation(fit, count);
  axisSetZ.AddToOrientation(fit, count);
}

void vPhoto::NearestPointToMidRay(const v2DPoint& a, const v3DPoint& p1, const v2DPoint& b,
                                  const v3DPoint& p2, v2DPoint& midpoint, v3DPoint& point,
                                  v3DUnitVector& direction) {
  midpoint = v2DPoint((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
  direction = ImageToWorldRay(midpoint);
  const v3DVector along = p2.Minus(p1);
  const v3DPoint middle = p1.Plus(along.Divided(2.0));
  point = middle;
  // Without a located station the viewing ray has no place to start from.
  if (along.LengthSquared() <= kShortLineSquared || !station || !station->IsCoordinateKnown()) {
    return;
  }
  const v3DUnitVector u(along);
  // A line along the viewing ray is nearest everywhere: its middle stands.
  double t = along.Length() / 2.0;
  double s = 0.0;
  LineLineClosestApproach(p1, u, station->coordinate, direction, t, s);
  point = p1.Plus(v3DVector::Scaled(t, u));
}

v3DPoint vPhoto::ComputeViewTarget() {
  if (!IsSolved()) return v3DPoint(0.0, 0.0, 0.0);
  v3DVector sum;
  int32_t count = 0;
  for (const vPointMark* mark : marks) {
    if (!mark->position || !mark->position->IsCoordinateKnown()) continue;
    const vPositionCoord& c = mark->position->coordinate;
    sum = v3DVector::Sum(sum, v3DVector(c.x, c.y, c.z));
    ++count;
  }
  if (count == 0) return v3DPoint(0.0, 0.0, 0.0);
  const v3DVector mean = sum.Divided(count);
  const vLine3d axis(station->coordinate, GetRow3());
  v3DPoint foot;
  axis.ProjectPoint(v3DPoint(mean.x, mean.y, mean.z), foot);
  return foot;
}

std::unique_ptr<vViewpointExport> vPhoto::MakeViewpoint() {
  if (!IsSolved()) return nullptr;
  // The quaternion behind a rotation that was given as a matrix.
  double w = 1.0, x = 0.0, y = 0.0, z = 0.0;
  GetQuaternion(w, x, y, z);
  vQuaternion turn;
  turn.Set(w, x, y, z);
  auto viewpoint = std::make_unique<vViewpointExport>(PictureFileName(Path()), station->coordinate,
                                                      ComputeViewTarget(), turn, viewpointValue,
                                                      viewpointValue, viewpointValue);
  viewpoint->angleOfView = ShorterSideAngleOfView();
  return viewpoint;
}
