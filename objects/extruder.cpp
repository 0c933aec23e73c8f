/*
 * Sweeps a marked profile along a path line into new points, lines and side faces, and can also
 * draw selected lines into a photo. Build first runs Setup, which gathers the profile and picks
 * one of three ways to place the copies. It then walks the profile lines, and for each one
 * GetSweptPoint supplies the two far corners that the copy line and side face need. The
 * sweptPoints map carries corners from one line to the next, so neighbouring sides share them.
 * Hidden marks are flagged and triangles dropped only after that walk, once all side faces exist.
 */
#include "objects/extruder.h"

#include <cmath>

#include "geometry/direction2d.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/line_constraint.h"

namespace {

// The extruder works on the key-0 records of its new lines; a photo of
// another key finds no record there and the copy line gets no segment.
constexpr int32_t kLineKey = 0;
// A plain line from a profile point to its copy: it follows the path only
// as a hint.
constexpr int32_t kSweepLineRepresentation = 1;
constexpr int32_t kFirmRepresentation = 2;
// A scale this close to 1 sweeps a parallel copy.
constexpr double kParallelLow = 0.999;
constexpr double kParallelHigh = 1.001;

v3DVector CoordinateOf(const vPointPosition& position) {
  return v3DVector(position.coordinate.x, position.coordinate.y, position.coordinate.z);
}


// Draws a new segment of the line's record for the photo's key between two
// marks; nothing when the line has no such record.
void AddSegment(vEdge* line, vPointMark* a, vPointMark* b, vPhoto* photo) {
  // A missing end mark simply means no segment, so callers can pass on a mark lookup that found
  // nothing.
  if (!line || !a || !b) return;
  vEdgePosition* record = line->FindPosition(photo->positionKey);
  if (!record) return;
  auto* segment = new vPhotoEdge(record, a, b, photo, 0);
  segment->Invalidate(1);
}

}  // namespace

// ---------------------------------------------------------------------------
// The profile

void vExtruder::CollectProfile(const std::vector<vEdge*>& lines,
                               const std::vector<vPhotoFaceTriangle*>& selected) {
  // Lines named directly and lines reached through a face's boundary merge in one set, so a line
  // given both ways is swept once. Unbound lines are left out because ProfilePoints and Build use
  // both end points without a null test.
  profileLines.clear();
  for (vEdge* line : lines) {
    if (line && line->IsBound()) profileLines.insert(line);
  }
  for (vPhotoFaceTriangle* triangle : selected) {
    if (!triangle || !triangle->face) continue;
    vFaceBoundaryIterator boundary(*triangle->face);
    int16_t sense = 0;
    while (vEdge* line = boundary.Next(sense)) {
      if (line->IsBound()) profileLines.insert(line);
    }
  }
}

// Corners shared by neighbouring lines collapse here: a square given as four lines has eight line
// ends but yields four points.
std::set<vPoint*, vById> vExtruder::ProfilePoints() const {
  std::set<vPoint*, vById> points;
  for (vEdge* line : profileLines) {
    points.insert(line->pointA);
    points.insert(line->pointB);
  }
  return points;
}

int32_t vExtruder::CountUnlocatedPoints(const std::vector<vEdge*>& lines,
                                        const std::vector<vPhotoFaceTriangle*>& selected,
                                        int32_t key) {
  CollectProfile(lines, selected);
  int32_t count = 0;
  for (vPoint* point : ProfilePoints()) {
    if (!point->GetPosition(key)->IsCoordinateKnown()) ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Setup

double vExtruder::PixelsX() const { return photo && photo->Width() > 0 ? photo->Width() : 1.0; }
// The fallback of 1 also keeps SweptImagePosition from dividing by zero. Lengths and directions
// are worked out in pixels because the two picture axes may scale differently: in a 3000 by 2000
// photo an offset of (0.1, 0.1) is (300, 200) pixels.
double vExtruder::PixelsY() const { return photo && photo->Height() > 0 ? photo->Height() : 1.0; }

int32_t vExtruder::Setup(const std::vector<vEdge*>& lines,
                         const std::vector<vPhotoFaceTriangle*>& selected, vEdge* pathLine,
                         int32_t axis, vPhoto* inPhoto) {
  if (!pathLine || !pathLine->IsBound() || !inPhoto) return 2;
  path = pathLine;
  axisType = axis;
  path->SetAxisType(axisType);
  path->SetRepresentation(kFirmRepresentation);
  // The sense is copied only after UpdateAxisSense has run. GetSweptPoint later multiplies it by
  // the sign, because the new lines run outward from the profile while the path may be drawn
  // towards it.
  path->UpdateAxisSense(axisType);
  path->sense = path->imageSense;

  photo = inPhoto;
  CollectProfile(lines, selected);
  triangles.clear();
  for (vPhotoFaceTriangle* triangle : selected) {
    if (triangle) triangles.insert(triangle);
  }
  const std::set<vPoint*, vById> profile = ProfilePoints();

  // The sign is 1 when the path leaves the profile at pointA and -1 when it leaves at pointB. If
  // both ends lie on the profile, the second test wins and pointB counts as the start.
  sign = 0.0;
  if (profile.count(path->pointA)) sign = 1.0;
  if (profile.count(path->pointB)) sign = -1.0;
  if (sign == 0.0) return 2;

  vPointMark* startMark = path->pointA->FindMarkInPhoto(photo);
  vPointMark* endMark = path->pointB->FindMarkInPhoto(photo);
  if (startMark && endMark) {
    imageSweepVector = v2DVector((endMark->measuredX - startMark->measuredX) * PixelsX() * sign,
                                 (endMark->measuredY - startMark->measuredY) * PixelsY() * sign);
    signedLength = imageSweepVector.Length() * sign;
  }

  // The mode is raised step by step: plain translation first, then the vanishing point if the axis
  // has one, then 3D points if both path ends can be located. Without an axis (type 0) it stays at
  // translation.
  mode = kModeTranslate;
  if (axisType == 0) return 0;

  int16_t parallelMode = 0;
  v2DDirection direction;
  photo->GetAxisInfo(axisType, hasVanishingPoint, vanishingPoint, parallelMode, direction);
  if (startMark) {
    const v2DVector toVanishing((vanishingPoint.x - startMark->measuredX) * PixelsX(),
                                (vanishingPoint.y - startMark->measuredY) * PixelsY());
    if (hasVanishingPoint) {
      if (Dot(toVanishing, imageSweepVector) < 0.0) signedLength = -signedLength;
    } else if (parallelMode && Dot(direction.Vector(), imageSweepVector) < 0.0) {
      signedLength = -signedLength;
    }
  }
  if (hasVanishingPoint) mode = kModeToVanishing;

  if (photo->IsSolved()) {
    vPointPosition* start = path->pointA->GetPosition(photo->positionKey);
    vPointPosition* end = path->pointB->GetPosition(photo->positionKey);
    LinkSharedCoordinates(*start, *end, axisType);
    if (!end->IsCoordinateKnown()) end->Triangulate(kRaysFromPlainMarks, 1, nullptr);
    if (!start->IsCoordinateKnown()) start->Triangulate(kRaysFromPlainMarks, 1, nullptr);
    // Both ends must be known, otherwise the image mode chosen above stands. The sign turns the
    // vector outward: with pointA at (0, 0, 0), pointB at (0, 0, 5) and the profile at pointB, the
    // sweep is (0, 0, -5).
    if (start->IsCoordinateKnown() && end->IsCoordinateKnown()) {
      mode = kModeFromPoints;
      sweepVector = v3DVector::Scaled(sign, CoordinateOf(*end).Minus(CoordinateOf(*start)));
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Build

int32_t vExtruder::Build(const std::vector<vEdge*>& lines,
                         const std::vector<vPhotoFaceTriangle*>& selected, vEdge* pathLine,
                         int32_t axis, double scale, vPhoto* inPhoto,
                         std::vector<vEdge*>& createdLines) {
  if (Setup(lines, selected, pathLine, axis, inPhoto) == 2) return 2;

  // Seeding the map makes the path's far end the copy of its profile end, so no second point is
  // made there. For a triangle A, B, C swept along A to D, the loop makes two new points and two
  // created lines, but three copy lines and three side faces.
  if (sign > 0.0) {
    sweptPoints[path->pointA] = path->pointB;
  } else {
    sweptPoints[path->pointB] = path->pointA;
  }

  // Both bounds are exclusive and only the size counts: 1.0005 and -1 give a parallel copy, 0.999
  // does not.
  parallel = std::fabs(scale) > kParallelLow && std::fabs(scale) < kParallelHigh ? 1 : 0;
  if (parallel) {
    // A path already swept along keeps its constraints: a line holds one
    // link of each kind, so the new lines join those instead of new ones.
    parallelConstraint = dynamic_cast<vParallelConstraint*>(path->parallel);
    if (!parallelConstraint) {
      parallelConstraint = new vParallelConstraint();
      parallelConstraint->AddLine(path, true);
    }
    equalLengthConstraint = dynamic_cast<vEqualLengthConstraint*>(path->equalLength);
    if (!equalLengthConstraint) {
      equalLengthConstraint = new vEqualLengthConstraint();
      equalLengthConstraint->AddLine(path);
    }
  }

  const std::set<vEdge*, vById> profile = profileLines;
  for (vEdge* line : profile) {
    vPoint* start = line->pointA;
    vPoint* end = line->pointB;
    vPoint* sweptStart = nullptr;
    vPoint* sweptEnd = nullptr;
    vPointMark* sweptStartMark = nullptr;
    vPointMark* sweptEndMark = nullptr;
    GetSweptPoint(start, start->FindMarkInPhoto(photo), photo, sweptStart, sweptStartMark,
                  createdLines);
    GetSweptPoint(end, end->FindMarkInPhoto(photo), photo, sweptEnd, sweptEndMark, createdLines);

    auto* copy = new vEdge(line->GetAxisType(), line->GetPlaneType(), sweptStart, sweptEnd,
                           path->owner, line->GetRepresentation(), kLineKey);
    // GetSweptPoint returns a mark only for a point it has just made. For a copy that already
    // existed, such as the path's far end, the mark is looked up in the photo.
    if (!sweptStartMark) sweptStartMark = sweptStart->FindMarkInPhoto(photo);
    if (!sweptEndMark) sweptEndMark = sweptEnd->FindMarkInPhoto(photo);
    AddSegment(copy, sweptStartMark, sweptEndMark, photo);

    // In a parallel sweep, equal and parallel sweep lines already make each copy match its profile
    // line. At any other scale, each pair needs its own length ratio and parallel link.
    if (!parallel) {
      // A profile line already related to another line keeps that
      // proportion: it can hold only one.
      if (!line->proportional) new vProportionalLengthConstraint(line, copy, scale);
      auto* sides = dynamic_cast<vParallelConstraint*>(line->parallel);
      if (!sides) {
        sides = new vParallelConstraint();
        sides->AddLine(line, true);
      }
      sides->AddLine(copy, true);
    }

    // The corners go round the quadrilateral: along the profile line, then back along the copy.
    // Swapping the last two would make the sides cross.
    auto* face = new vFace(1, 0, 1, start, end, sweptEnd, sweptStart, path->owner);
    face->ShowInPhoto(photo);
    // The new face's triangles join the selected ones, so the two closing steps cover both.
    // ShowInPhoto has to come first, since the search goes through the photo's own list.
    for (vPhotoFaceTriangle* triangle : photo->faceTriangles) {
      if (triangle->face == face) triangles.insert(triangle);
    }
  }

  // GetSweptPoint adds its lines with false as the second argument, and the shared constraint gets
  // this one update after the last of them. It is null when the copy is not parallel.
  if (parallelConstraint) parallelConstraint->UpdateAxisType();
  FlagHiddenMarks();
  DropUnmarkedTriangles();
  return 0;
}

// A new mark counts as hidden when it falls inside a triangle it is not a corner of. This must run
// before DropUnmarkedTriangles, which deletes some of these triangles and empties the set.
void vExtruder::FlagHiddenMarks() {
  for (vPointMark* mark : newMarks) {
    const v2DPoint at(mark->measuredX, mark->measuredY);
    for (vPhotoFaceTriangle* triangle : triangles) {
      if (!triangle->UsesMark(mark) && triangle->HitTest(at, 1)) mark->hidden = 1;
    }
  }
}

// Selected triangles are dropped by the same test as new ones. The set is ordered by pointer
// value, so deleting a triangle does not disturb the walk, but the set must be cleared afterwards
// because it still holds the deleted pointers.
void vExtruder::DropUnmarkedTriangles() {
  for (vPhotoFaceTriangle* triangle : triangles) {
    if (!triangle->face || !triangle->face->AllCornersMarkedIn(photo)) delete triangle;
  }
  triangles.clear();
}

// ---------------------------------------------------------------------------
// Swept points

v2DPoint vExtruder::SweptImagePosition(const vPointMark& from) const {
  const v2DPoint p(from.measuredX, from.measuredY);
  if (mode == kModeTranslate || !hasVanishingPoint) {
    return v2DPoint(p.x + imageSweepVector.x / PixelsX(), p.y + imageSweepVector.y / PixelsY());
  }
  v2DVector toward((vanishingPoint.x - p.x) * PixelsX(), (vanishingPoint.y - p.y) * PixelsY());
  const double length = toward.Length();
  // A point on the vanishing point itself has no direction to sweep in.
  if (!(length > 0.0)) return p;
  // The step is signedLength pixels along the unit direction, turned back into picture units. In a
  // photo 1000 pixels wide, from x 0.5 with the vanishing point level at x 0.9, a length of 100
  // gives 0.6 and -100 gives 0.4.
  return v2DPoint(p.x + toward.x / length * signedLength / PixelsX(),
                  p.y + toward.y / length * signedLength / PixelsY());
}

void vExtruder::GetSweptPoint(vPoint* profilePoint, vPointMark* profileMark, vPhoto* inPhoto,
                              vPoint*& sweptPoint, vPointMark*& sweptMark,
                              std::vector<vEdge*>& createdLines) {
  sweptMark = nullptr;
  const auto found = sweptPoints.find(profilePoint);
  if (found != sweptPoints.end()) {
    sweptPoint = found->second;
    profilePoint->FindOrCreateLine(sweptPoint, path->owner);
    return;
  }

  sweptPoint = new vPoint(NextId(g_pointIdCounter));
  vPointPosition* position = sweptPoint->GetPosition(inPhoto->positionKey);
  newPoints.insert(sweptPoint);
  // Recorded at once, so the next profile line that shares this corner takes the branch above
  // instead of making a second copy.
  sweptPoints[profilePoint] = sweptPoint;

  auto* line = new vEdge(0, 0, profilePoint, sweptPoint, path->owner, kSweepLineRepresentation,
                         inPhoto->positionKey);
  line->sense = static_cast<int32_t>(path->sense * sign);
  createdLines.push_back(line);
  if (parallel && parallelConstraint && equalLengthConstraint) {
    parallelConstraint->AddLine(line, false);
    equalLengthConstraint->AddLine(line);
  }

  const vPointPosition* source = profilePoint->FindPosition(inPhoto->positionKey);
  const bool fromPoint = mode == kModeFromPoints && source && source->IsCoordinateKnown();
  if (fromPoint) {
    const v3DVector moved = v3DVector::Sum(CoordinateOf(*source), sweepVector);
    position->SetCoordFromPoint(v3DPoint(moved.x, moved.y, moved.z), kAxisDerivedComputed);
  }
  // Without a profile mark the copy still has its line and perhaps a 3D position, but no mark and
  // no segment in the photo.
  if (!profileMark) return;

  // Every mode starts from this image estimate. It remains the final place, with approximate
  // status, unless the 3D steps below run through to the end.
  const v2DPoint at = SweptImagePosition(*profileMark);
  sweptMark = new vPointMark(inPhoto, position, kMarkApproximate, at.x, at.y);
  sweptMark->Invalidate(1);
  newMarks.insert(sweptMark);
  AddSegment(line, profileMark, sweptMark, inPhoto);

  if (!fromPoint) return;
  const v3DVector c = CoordinateOf(*source);
  // Only the coordinate along the axis moves, and the other two are taken from the source, which
  // removes any sideways drift in the path. On axis 3, a source of (2, 1, 0) with a sweep of
  // (0.01, 0, 5) gives (2, 1, 5).
  switch (axisType) {
    case 1:
      position->SetX(c.x + sweepVector.x, kAxisComputed);
      position->SetY(c.y, kAxisComputed);
      position->SetZ(c.z, kAxisComputed);
      break;
    case 2:
      position->SetX(c.x, kAxisComputed);
      position->SetY(c.y + sweepVector.y, kAxisComputed);
      position->SetZ(c.z, kAxisComputed);
      break;
    case 3:
      position->SetX(c.x, kAxisComputed);
      position->SetY(c.y, kAxisComputed);
      position->SetZ(c.z + sweepVector.z, kAxisComputed);
      break;
    default:
      break;
  }
  if (!position->IsCoordinateKnown()) {
    // The mode belongs to the whole build, so the points that follow are placed in the image as
    // well.
    mode = kModeToVanishing;
    return;
  }
  position->UpdateComputedMarks();
  if (!sweptMark->computedValid) return;
  // The measured mark of the profile keeps its offset from where the model
  // puts it; without a computed place for it the copy goes where the model
  // puts the copy.
  double x = sweptMark->computedX;
  double y = sweptMark->computedY;
  if (profileMark->computedValid) {
    // For example, a profile mark measured at 0.40 but computed at 0.41, with its copy computed at
    // 0.71, puts the copy at 0.70.
    x = profileMark->measuredX + (sweptMark->computedX - profileMark->computedX);
    y = profileMark->measuredY + (sweptMark->computedY - profileMark->computedY);
  }
  sweptMark->Move(x, y, 1, 1);
  sweptMark->status = kMarkExtruded;
}

void ShowSelectedLinesInPhoto(vPhoto* photo) {
  if (!photo || !g_lines) return;
  std::vector<vEdge*> selected;
  for (vEdge* line : *g_lines) {
    if (line->IsSelected() && !line->FindSegmentInPhoto(photo)) selected.push_back(line);
  }
  // Drawing waits until the walk over g_lines has ended, so nothing ShowInPhoto does can disturb
  // that walk.
  for (vEdge* line : selected) line->ShowInPhoto(photo);
}
