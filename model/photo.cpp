/*
 * Keeps a photo's camera, film size, orientation state, station and marks consistent with each
 * other for the solver. A new path, a rotation, a change of lens or a camera reset all end in
 * UpdateFilmSize, which derives the film size from the lens, the camera or a default, together
 * with the picture's aspect. Turning the picture or resetting the camera drops the known
 * orientation. A photo lists itself in g_photos while it lives, and its destructor deletes its
 * photo pairs and segments but only detaches itself from its station and views.
 */
#include "model/photo.h"

#include <algorithm>
#include <cmath>

#include "geometry/certainty.h"
#include "geometry/point_list.h"
#include "model/camera.h"
#include "model/curve_trace.h"
#include "model/entity_lists.h"
#include "model/lens.h"
#include "model/model_hooks.h"
#include "model/photo_edge.h"
#include "model/photo_pair.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/station.h"

namespace {

// The grid over which the marks of a photo are counted, for the spread of
// the points used by the adjustment.
constexpr int32_t kCellColumns = 4;
// CountMarkInCell checks its index against columns times rows, here 16, so cellCounts must have at
// least that many entries.
constexpr int32_t kCellRows = 4;

// The remainder of a negative number is negative in C++, hence the added 4: -1 gives -1 + 4 = 3,
// and 5 gives 1.
int32_t NormalizeQuarterTurns(int32_t turns) { return ((turns % 4) + 4) % 4; }

// A picture position after the picture turned clockwise by s quarter turns.
v2DPoint TurnedPosition(double x, double y, int32_t s) {
  // Positions are fractions of the picture with y running down. One turn takes a mark at (0.2,
  // 0.1) to (0.9, 0.2).
  switch (s) {
    case 1: return v2DPoint(1.0 - y, x);
    case 2: return v2DPoint(1.0 - x, 1.0 - y);
    case 3: return v2DPoint(y, 1.0 - x);
    default: return v2DPoint(x, y);
  }
}

}  // namespace

vPhoto::vPhoto(const std::string& path, vCamera* newCamera, vLens* newLens, int16_t isCropped)
    : vProjectImage(path), camera(newCamera), lens(newLens), cropped(isCropped) {
  cellGrid.SetDivisions(kCellColumns, kCellRows);
  // A cropped photo starts without a known film frame, and UpdateFilmSize sets the flag only for
  // uncropped ones.
  filmFrameKnown = isCropped ? 0 : 1;
  portrait = AspectRatio() < 1.0 ? 1 : 0;
  secondKnown = 0;
  endMarkSlot[0] = endMarkSlot[1] = nullptr;
  segmentSeen = 0;
  if (g_photos) g_photos->AddTail(this);
  ClearGradients();
  SetCameraAndLens(newCamera, newLens);
}

// Works out no film size, as there is neither picture nor camera yet; SetPath and SetCameraAndLens
// do so later.
vPhoto::vPhoto() {
  cellGrid.SetDivisions(kCellColumns, kCellRows);
  endMarkSlot[0] = endMarkSlot[1] = nullptr;
  segmentSeen = 0;
  if (g_photos) g_photos->AddTail(this);
}

vPhoto::~vPhoto() {
  while (vImageViewSink* view = views.First()) {
    view->ShowNoPicture();
    views.Remove(view);
  }
  if (station) station->photos.Remove(this);
  station = nullptr;
  if (g_photos) g_photos->Remove(this);
  while (vPhotoPair* pair = photoPairs.First()) delete pair;  // each pair leaves the list
  while (vPhotoEdge* segment = segments.First()) {
    segments.Remove(segment);
    // Cleared first so that the segment no longer points to the photo being destroyed.
    segment->photo = nullptr;
    delete segment;
  }
}

void vPhoto::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vPhoto::SetCameraAndLens(vCamera* newCamera, vLens* newLens) {
  camera = newCamera;
  lens = newLens;
  if (lens) {
    // A lens belongs to one camera body: the library's, whatever was passed.
    camera = nullptr;
    // The search runs to the end, so the last camera with the name wins. If none matches, the
    // camera stays null even when one was passed.
    for (vCamera* candidate : g_cameras) {
      if (candidate->name == lens->cameraName) camera = candidate;
    }
  }
  UpdateFilmSize();
}

double vPhoto::DescribedFilmHeight(double aspect) const {
  // Library records give the long side as the width: a landscape picture
  // takes the short side as its height, a portrait (or square) one the long
  // side.
  const bool landscape = aspect > 1.0;
  if (lens) return landscape ? lens->filmHeight : lens->filmWidth;
  if (camera) return landscape ? camera->filmHeight : camera->filmWidth;
  return landscape ? kDefaultFilmHeight : kDefaultFilmWidth;
}

void vPhoto::UpdateFilmSize() {
  // Other projections keep their film size and focal state untouched.
  if (projectionKind != kPerspectiveProjection) return;
  const double a = AspectRatio();
  const double h = DescribedFilmHeight(a);
  if (lens) {
    if (lens->focalLength > 0.0) {
      focalLength = lens->focalLength;
      focalState = 3;
    } else if (focalState != kFocalCopied) {
      // A focal length the calculation copied from another photo of the lens
      // is kept until the camera is reset: the status refreshes of the
      // rules come through here, and would otherwise leave a photo located
      // with that focal length reported as needing a lens.
      focalState = 0;
    }
  }
  if ((camera || lens) && cropped == 0) filmFrameKnown = 1;
  // The width follows from the height and the aspect. Film of 36 x 24 gives height 24 and width 36
  // at aspect 1.5, but height 36 and width 24 at aspect 2/3.
  m00 = h * a;
  m01 = m10 = 0.0;
  m11 = h;
}

void vPhoto::SetStation(vStation* newStation) {
  // Setting the same station again must return here, or the photo's pairs would be deleted for
  // nothing.
  if (newStation == station) return;
  if (station) station->photos.Remove(this);
  station = newStation;
  if (station) station->photos.AddTail(this);
  // The station pairs its photos afresh.
  while (vPhotoPair* pair = photoPairs.First()) delete pair;
}

int32_t vPhoto::SetPath(const std::string& path) {
  const int32_t status = vPhotoImage::SetPath(path);
  UpdateFilmSize();
  return status;
}

// The argument is the total rotation, not a further turn. marksRotation tells how the marks stand
// now, so they move by the difference only: from 3 to 1 is -2, which makes two turns.
void vPhoto::Rotate(int32_t quarterTurns) {
  const int32_t q = NormalizeQuarterTurns(quarterTurns);
  vPhotoImage::Rotate(q);
  if (q != marksRotation) {
    const int32_t s = NormalizeQuarterTurns(q - marksRotation);
    for (vPointMark* mark : marks) {
      const v2DPoint turned = TurnedPosition(mark->measuredX, mark->measuredY, s);
      mark->measuredX = turned.x;
      mark->measuredY = turned.y;
      // The computed position belongs to the picture before the turn, so SumResiduals must skip it
      // until it is computed again.
      mark->computedValid = 0;
    }
    for (vCurveTrace* trace : curveTraces) trace->Refit(1);
    marksRotation = q;
    // The camera turned with the picture: the old orientation no longer fits.
    orientationKnown = 0;
  }
  // A quarter turn swaps the sides of the picture, so the film size has to follow.
  UpdateFilmSize();
}

void vPhoto::ResetCamera() {
  orientationKnown = 0;
  // Must come before UpdateFilmSize, which would otherwise keep the copied focal length.
  if (focalState == kFocalCopied) focalState = 0;
  SetQuaternion(1.0, 0.0, 0.0, 0.0);
  UpdateFilmSize();
  std::fill(std::begin(cellCounts), std::end(cellCounts), 0);
  principal.SetXY(0.5, 0.5);
  std::fill(std::begin(interiorGradient), std::end(interiorGradient), 0.0);
  focalGradient = 0.0;
  ResetCursors();
}

void vPhoto::ClearGradients() {
  vQuatRotation::ClearGradients();
  std::fill(std::begin(interiorGradient), std::end(interiorGradient), 0.0);
  focalGradient = 0.0;
}

// A lens is enough whatever the focal state; a camera alone also needs a focal length.
int16_t vPhoto::HasUsableCamera() const {
  return (lens || (camera && focalState != 0)) && filmFrameKnown ? 1 : 0;
}

int16_t vPhoto::IsSolved() const {
  return station && orientationKnown && station->IsCoordinateKnown() ? 1 : 0;
}

// Returns the index of the cell, but also 0 for a mark outside the grid, which is not counted.
int32_t vPhoto::CountMarkInCell(const vPointMark& mark) {
  const v2DPoint at(mark.measuredX, mark.measuredY);
  if (!cellGrid.Contains(at)) return 0;
  const int32_t cell = cellGrid.CellIndex(at);
  if (cell < 0 || cell >= kCellColumns * kCellRows) return 0;
  ++cellCounts[cell];
  return cell;
}

// Judges two candidate positions for c by whether the triangle a, b, c turns the same way as the
// marks do in the photo. Without an orientation or one of the marks it returns 0 and leaves the
// ratings alone.
int16_t vPhoto::RateCandidates(const vPointPosition& a, const vPointPosition& b,
                               const vPointPosition& c, const v3DPoint& candidate1,
                               vCertainty& rating1, const v3DPoint& candidate2,
                               vCertainty& rating2) {
  if (!orientationKnown) return 0;
  const vPointMark* ma = FindMarkOfPoint(a.point);
  const vPointMark* mb = FindMarkOfPoint(b.point);
  const vPointMark* mc = FindMarkOfPoint(c.point);
  if (!ma || !mb || !mc) return 0;
  rating1.value = rating2.value = 0.5;
  v2DTriangle marked(v2DPoint(ma->measuredX, ma->measuredY),
                     v2DPoint(mb->measuredX, mb->measuredY),
                     v2DPoint(mc->measuredX, mc->measuredY));
  // While the station is unknown the points are only rotated into the camera's axes and their
  // depth is dropped, as the orientation alone can show which way a triangle turns.
  auto seen = [this](const v3DPoint& p) {
    if (station && station->IsCoordinateKnown()) return WorldToImage(p);
    const v3DVector inCamera = RotatePoint(v3DVector(p.x, p.y, p.z));
    return v2DPoint(inCamera.x, inCamera.y);
  };
  v2DTriangle first(seen(a.coordinate), seen(b.coordinate), seen(candidate1));
  v2DTriangle second(seen(a.coordinate), seen(b.coordinate), seen(candidate2));
  const double area0 = marked.Area();
  // The product is positive when both areas have the same sign. A triangle with no area rates 0.
  rating1.value = first.Area() * area0 > 0.0 ? 1.0 : 0.0;
  rating2.value = second.Area() * area0 > 0.0 ? 1.0 : 0.0;
  return 1;
}

// Adds to the values passed in, so one set of totals can run over several photos; the caller must
// initialise them.
void vPhoto::SumResiduals(double& sum, double& maximum, int32_t& count) const {
  for (const vPointMark* mark : marks) {
    if (!mark->computedValid) continue;
    ++count;
    const double d = std::sqrt(mark->Residual2());
    sum += d;
    if (d > maximum) maximum = d;
  }
}

void vPhoto::CollectAxisLines() {
  axisSetX.CollectLines();
  axisSetY.CollectLines();
  axisSetZ.CollectLines();
}

// For an axis without a set both modes become 0 and the point and direction stay as they were, so
// check the modes first.
void vPhoto::GetAxisInfo(int32_t axis, int16_t& pointMode, v2DPoint& vanishingPoint,
                         int16_t& parallelMode, v2DDirection& direction) {
  vAxisVanishingPoint* set = AxisSet(axis);
  if (!set) {
    pointMode = parallelMode = 0;
    return;
  }
  set->Solve(pointMode, vanishingPoint, parallelMode, direction);
}

v3DVector vPhoto::AxisLineScores(const vPhotoEdge& segment) const {
  return v3DVector(axisSetX.ScoreLine(segment), axisSetY.ScoreLine(segment),
                   axisSetZ.ScoreLine(segment));
}
