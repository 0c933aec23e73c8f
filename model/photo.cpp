#include "model/photo.h"

#include <cmath>

#include "geometry/cell_grid2d.h"
#include "geometry/certainty.h"
#include "geometry/point_list.h"
#include "geometry/shape3d.h"
#include "model/camera.h"
#include "model/entity_lists.h"
#include "model/lens.h"
#include "model/model_hooks.h"
#include "model/photo_edge.h"
#include "model/photo_pair.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/station.h"

vPhoto::vPhoto(const std::string& path, vCamera* newCamera, vLens* newLens, int16_t isCropped)
    : vProjectImage(path), camera(newCamera), lens(newLens), cropped(isCropped) {
  filmFrameKnown = isCropped ? 0 : 1;
  portrait = AspectRatio() < 1.0 ? 1 : 0;
  if (g_photos) g_photos->AddTail(this);
  ClearGradients();
  SetCameraAndLens(newCamera, newLens);
}

vPhoto::vPhoto() {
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
    camera = nullptr;
    for (vCamera* candidate : g_cameras) {
      if (candidate->name == lens->cameraName) camera = candidate;
    }
  }
  UpdateFilmSize();
}

void vPhoto::UpdateFilmSize() {
  if (projectionKind != kPerspectiveProjection) return;
  double h = m11;
  const double a = AspectRatio();
  // Library records give the long side as the width: a landscape picture
  // takes the short side as its height, a portrait one the long side.
  if (camera) h = a > 1.0 ? camera->filmHeight : camera->filmWidth;
  if (lens) {
    h = a > 1.0 ? lens->filmHeight : lens->filmWidth;
    if (lens->focalLength > 0.0) {
      focalLength = lens->focalLength;
      focalState = 3;
    } else {
      focalState = 0;
    }
  }
  if (!camera && !lens) h = a > 1.0 ? 24.0 : 36.0;
  if ((camera || lens) && cropped == 0) filmFrameKnown = 1;
  m00 = h * a;
  m01 = m10 = 0.0;
  m11 = h;
}

void vPhoto::SetStation(vStation* newStation) {
  if (newStation == station) return;
  if (station) station->photos.Remove(this);
  station = newStation;
  if (station) station->photos.AddTail(this);
  while (vPhotoPair* pair = photoPairs.First()) delete pair;
}

int16_t vPhoto::HasUsableCamera() const {
  return (lens || (camera && focalState != 0)) && filmFrameKnown ? 1 : 0;
}

int16_t vPhoto::IsSolved() const {
  return station && orientationKnown && station->IsCoordinateKnown() ? 1 : 0;
}

v2DPoint vPhoto::ImageToFilm(const v2DPoint& image) const {
  const double dx = image.x - principal.x;
  const double dy = image.y - principal.y;
  return v2DPoint(m00 * dx + m01 * dy, m10 * dx + m11 * dy);
}

v2DPoint vPhoto::FilmToImage(const v2DPoint& film) const {
  const double d = m00 * m11 - m01 * m10;
  return v2DPoint(principal.x + (m11 * film.x - m01 * film.y) / d,
                  principal.y + (m00 * film.y - m10 * film.x) / d);
}

double vPhoto::DistortionFactor(double r) const {
  if (!lens) return 1.0;
  return 1.0 + lens->k1 * r + lens->k2 * r * r * r;
}

v2DPoint vPhoto::CorrectFilm(const v2DPoint& film) const {
  const double k = DistortionFactor(std::hypot(film.x, film.y));
  return v2DPoint(k * film.x, k * film.y);
}

v2DPoint vPhoto::DistortFilm(const v2DPoint& corrected) const {
  const double k = DistortionFactor(std::hypot(corrected.x, corrected.y));
  return v2DPoint(corrected.x / k, corrected.y / k);
}

v2DPoint vPhoto::CorrectedFilmOf(const v2DPoint& image) const { return CorrectFilm(ImageToFilm(image)); }

int32_t vPhoto::EnsureFocalLength() {
  if (focalState != 0) return 1;
  if (lens && lens->focalLength > 0.0) {
    focalLength = lens->focalLength;
    focalState = 2;
    return 1;
  }
  return 0;
}

v3DUnitVector vPhoto::ImageToCameraRay(const v2DPoint& image) {
  if (projectionKind != kPerspectiveProjection) {
    v3DUnitVector zero;
    zero.x = zero.y = zero.z = 0.0;
    return zero;
  }
  if (focalState == 0) EnsureFocalLength();
  const v2DPoint q = CorrectedFilmOf(image);
  return v3DUnitVector(q.x, q.y, focalLength);
}

v3DUnitVector vPhoto::MarkCameraRay(const vPointMark& mark) {
  return ImageToCameraRay(v2DPoint(mark.measuredX, mark.measuredY));
}

v3DUnitVector vPhoto::MarkWorldRay(const vPointMark& mark) {
  const v3DUnitVector camera = MarkCameraRay(mark);
  v3DUnitVector world;
  const v3DVector turned = vQuatRotation::Rotate(camera);
  world.x = turned.x;
  world.y = turned.y;
  world.z = turned.z;
  return world;
}

std::unique_ptr<vLine3d> vPhoto::MarkRayLine(const vPointMark& mark) {
  if (!station) return nullptr;
  return std::make_unique<vLine3d>(station->coordinate, MarkWorldRay(mark));
}

v2DPoint vPhoto::WorldToImage(const v3DPoint& point) {
  if (projectionKind != kPerspectiveProjection || !station) return v2DPoint(0.0, 0.0);
  const v3DVector v = point.Minus(station->coordinate);
  // A point at the station has no direction to project.
  if (v.LengthSquared() <= 0.001) return v2DPoint(0.0, 0.0);
  const v3DVector c = RotatePoint(v);
  const v2DPoint film(focalLength * c.x / c.z, focalLength * c.y / c.z);
  return FilmToImage(DistortFilm(film));
}

void vPhoto::ProjectMark(vPointPosition& position, vPointMark& mark) {
  const v2DPoint at = WorldToImage(position.coordinate);
  mark.computedX = at.x;
  mark.computedY = at.y;
  mark.computedValid = 1;
}

void vPhoto::UpdateComputedMarks(int16_t all) {
  if (!IsSolved()) return;
  for (vPointMark* mark : marks) {
    vPointPosition* position = mark->position;
    if (!position || !position->IsCoordinateKnown()) continue;
    if (all || mark->computedValid == 0) ProjectMark(*position, *mark);
  }
}

int32_t vPhoto::CountMarkInCell(const vPointMark& mark) {
  v2DCellGrid grid;
  grid.SetDivisions(4, 4);
  const v2DPoint at(mark.measuredX, mark.measuredY);
  if (!grid.Contains(at)) return 0;
  const int32_t cell = grid.CellIndex(at);
  if (cell < 0 || cell >= 16) return 0;
  ++cellCounts[cell];
  return cell;
}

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
  auto seen = [this](const v3DPoint& p) {
    if (station && station->IsCoordinateKnown()) return WorldToImage(p);
    const v3DVector camera = RotatePoint(v3DVector(p.x, p.y, p.z));
    return v2DPoint(camera.x, camera.y);
  };
  v2DTriangle first(seen(a.coordinate), seen(b.coordinate), seen(candidate1));
  v2DTriangle second(seen(a.coordinate), seen(b.coordinate), seen(candidate2));
  const double area0 = marked.Area();
  rating1.value = first.Area() * area0 > 0.0 ? 1.0 : 0.0;
  rating2.value = second.Area() * area0 > 0.0 ? 1.0 : 0.0;
  return 1;
}

void vPhoto::SumResiduals(double& sum, double& maximum, int32_t& count) const {
  for (const vPointMark* mark : marks) {
    if (!mark->computedValid) continue;
    ++count;
    const double d = std::sqrt(mark->Residual2());
    sum += d;
    if (d > maximum) maximum = d;
  }
}

void vPhoto::CollectProblems(vLinkedList<vProblem>& problems, int16_t flag) {
  (void)problems;
  (void)flag;
}

void vPhoto::CollectAxisLines() {}
