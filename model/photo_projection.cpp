// The camera model of a photo: film maps, lens distortion, projection,
// viewing rays, clipping to the view pyramid and the gradient halves of the
// circle error term.

#include <cmath>
#include <vector>

#include "geometry/frame3d.h"
#include "geometry/segment2d.h"
#include "geometry/shape3d.h"
#include "geometry/view_wedge.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"

namespace {

// A point closer to the station than the root of this (in model units) has
// no direction to be projected along.
constexpr double kAtStationSquared = 0.001;
// The film distance within which a vanishing point may give a focal length
// when a photo needs one at all: in effect any.
constexpr double kAnyVanishingPoint = 999999.0;

v3DUnitVector ZeroDirection() { return v3DUnitVector(0.0, 0.0, 0.0); }

double Clamped(double cosine) { return cosine > 1.0 ? 1.0 : (cosine < -1.0 ? -1.0 : cosine); }

// Inserts p into a list kept in v2DPoint::IsBefore order, unless a point
// within the ordering tolerance of it is there already.
void InsertOrdered(std::vector<v2DPoint>& points, const v2DPoint& p) {
  auto at = points.begin();
  for (; at != points.end(); ++at) {
    if (p.IsBefore(*at)) break;
    if (!at->IsBefore(p)) return;  // the same point
  }
  points.insert(at, p);
}

}  // namespace

// Film maps.

v2DPoint vPhoto::ImageToFilm(const v2DPoint& image) const {
  const double dx = image.x - principal.x;
  const double dy = image.y - principal.y;
  return v2DPoint(m00 * dx + m01 * dy, m10 * dx + m11 * dy);
}

v2DPoint vPhoto::FilmToImage(const v2DPoint& film) const {
  const double d = m00 * m11 - m01 * m10;
  // A film frame of no area maps nothing anywhere but its centre.
  if (d == 0.0) return v2DPoint(principal.x, principal.y);
  return v2DPoint(principal.x + (m11 * film.x - m01 * film.y) / d,
                  principal.y + (m00 * film.y - m10 * film.x) / d);
}

double vPhoto::DistortionFactor(double r) const {
  if (!lens) return 1.0;
  return 1.0 + lens->k1 * r + lens->k2 * r * r * r;
}

v2DPoint vPhoto::CorrectFilm(const v2DPoint& film) const {
  if (!lens) return v2DPoint(film.x, film.y);
  const double k = DistortionFactor(std::hypot(film.x, film.y));
  return v2DPoint(k * film.x, k * film.y);
}

v2DPoint vPhoto::DistortFilm(const v2DPoint& corrected) const {
  if (!lens) return v2DPoint(corrected.x, corrected.y);
  // The factor is taken at the corrected radius, not solved for the radius
  // that corrects to it: near enough for the small distortion of real
  // lenses, and the projection of marks has always been computed this way.
  const double k = DistortionFactor(std::hypot(corrected.x, corrected.y));
  return v2DPoint(corrected.x / k, corrected.y / k);
}

v2DPoint vPhoto::ImageToCorrectedFilm(const v2DPoint& image) const {
  return CorrectFilm(ImageToFilm(image));
}

v2DPoint vPhoto::MarkToFilm(const vPointMark& mark) const {
  return ImageToFilm(v2DPoint(mark.measuredX, mark.measuredY));
}

void vPhoto::GetFilmMatrix(double& a00, double& a01, double& a10, double& a11) const {
  a00 = m00;
  a01 = m01;
  a10 = m10;
  a11 = m11;
}

// Projection.

v2DPoint vPhoto::WorldToImage(const v3DPoint& point) {
  if (!IsPerspective() || !station) return v2DPoint(0.0, 0.0);
  const v3DVector v = point.Minus(station->coordinate);
  if (v.LengthSquared() <= kAtStationSquared) return v2DPoint(0.0, 0.0);
  const v3DVector c = RotatePoint(v);
  // A point on the camera plane has no image.
  if (c.z == 0.0) return v2DPoint(0.0, 0.0);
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

int32_t vPhoto::ClipSegment(const vLine3d& line, v2DSegment& segment) {
  if (!IsPerspective() || !station) return 0;
  const double w = m00 / 2.0;
  const double h = m11 / 2.0;
  const double f = focalLength;
  const v3DVector l = RotatePoint(line.origin.Minus(station->coordinate));
  const v3DUnitVector u(RotatePoint(line.direction));
  const vLine3d inCamera(v3DPoint(l.x, l.y, l.z), u);

  // The side faces of the pyramid open from the middle of each film edge to
  // the film's corners.
  const v3DUnitVector corner(w, h, f);
  const v3DUnitVector right(w, 0.0, f);
  const v3DUnitVector left(-w, 0.0, f);
  const v3DUnitVector top(0.0, h, f);
  const v3DUnitVector bottom(0.0, -h, f);
  const double alphaX = std::acos(Clamped(v3DVector::Dot(right, corner)));
  const double alphaY = std::acos(Clamped(v3DVector::Dot(top, corner)));
  const v3DPoint apex(0.0, 0.0, 0.0);
  const v3DUnitVector alongY(0.0, 1.0, 0.0);
  const v3DUnitVector alongX(1.0, 0.0, 0.0);
  const vViewWedge wedges[4] = {
      vViewWedge(apex, right, alongY, alphaX),
      vViewWedge(apex, left, alongY, alphaX),
      vViewWedge(apex, top, alongX, alphaY),
      vViewWedge(apex, bottom, alongX, alphaY),
  };

  std::vector<v2DPoint> ends;
  for (int i = 0; i < 4; ++i) {
    double a = 0.0;
    double b = 0.0;
    if (!wedges[i].IntersectRay(inCamera, a, b)) continue;
    const double t = wedges[i].Fraction(a, b);
    switch (i) {
      case 0: InsertOrdered(ends, v2DPoint(1.0, t)); break;
      case 1: InsertOrdered(ends, v2DPoint(0.0, t)); break;
      case 2: InsertOrdered(ends, v2DPoint(t, 1.0)); break;
      default: InsertOrdered(ends, v2DPoint(t, 0.0)); break;
    }
  }
  // A line that leaves the view through one face only runs on to its
  // vanishing point inside the picture. One parallel to the film has its
  // vanishing point at infinity and keeps only the crossing.
  if (ends.size() == 1 && u.z != 0.0) {
    InsertOrdered(ends, FilmToImage(v2DPoint(f * u.x / u.z, f * u.y / u.z)));
  }
  if (ends.empty()) return 0;
  segment.SetStart(ends.front());
  segment.SetEnd(ends.back());
  return 2;
}

double vPhoto::ShorterSideAngleOfView() const {
  if (!IsPerspective() || !(focalLength > 0.0)) return 0.0;
  // Film millimetres across and down the whole picture: the film matrix's
  // columns.
  const double across = std::hypot(m00, m10);
  const double down = std::hypot(m01, m11);
  v2DPoint first(principal.x, 0.0);
  v2DPoint second(principal.x, 1.0);
  if (across < down) {
    first = v2DPoint(0.0, principal.y);
    second = v2DPoint(1.0, principal.y);
  }
  const v2DPoint a = ImageToCorrectedFilm(first);
  const v2DPoint b = ImageToCorrectedFilm(second);
  const v3DUnitVector rayA(a.x, a.y, focalLength);
  const v3DUnitVector rayB(b.x, b.y, focalLength);
  return std::acos(Clamped(v3DVector::Dot(rayA, rayB)));
}

// Rays.

v3DUnitVector vPhoto::ImageToCameraRay(const v2DPoint& image) {
  return IsPerspective() ? PerspectiveCameraRay(image) : OrthoCameraRay(image);
}

v3DUnitVector vPhoto::ImageToWorldRay(const v2DPoint& image) {
  return IsPerspective() ? PerspectiveWorldRay(image) : OrthoWorldRay(image);
}

v3DUnitVector vPhoto::PerspectiveCameraRay(const v2DPoint& image) {
  if (focalState == 0) EnsureFocalLength();
  const v2DPoint q = ImageToCorrectedFilm(image);
  return v3DUnitVector(q.x, q.y, focalLength);
}

v3DUnitVector vPhoto::PerspectiveWorldRay(const v2DPoint& image) {
  return v3DUnitVector(vQuatRotation::Rotate(PerspectiveCameraRay(image)));
}

v3DUnitVector vPhoto::OrthoCameraRay(const v2DPoint& image) const {
  (void)image;
  return ZeroDirection();
}

v3DUnitVector vPhoto::OrthoWorldRay(const v2DPoint& image) const {
  (void)image;
  return ZeroDirection();
}

v3DUnitVector vPhoto::MarkCameraRay(const vPointMark& mark) {
  return ImageToCameraRay(v2DPoint(mark.measuredX, mark.measuredY));
}

v3DUnitVector vPhoto::MarkWorldRay(const vPointMark& mark) {
  return v3DUnitVector(vQuatRotation::Rotate(MarkCameraRay(mark)));
}

v3DUnitVector vPhoto::StationToPointDirection(const v3DPoint& point) const {
  if (!station) return v3DUnitVector();
  return v3DUnitVector(point.Minus(station->coordinate));
}

std::unique_ptr<vLine3d> vPhoto::MarkRayLine(const vPointMark& mark) {
  if (!station) return nullptr;
  return std::make_unique<vLine3d>(station->coordinate, MarkWorldRay(mark));
}

std::unique_ptr<vLine3d> vPhoto::ImageRayLine(const v2DPoint& image) {
  if (!station) return nullptr;
  return std::make_unique<vLine3d>(station->coordinate, ImageToWorldRay(image));
}

int32_t vPhoto::EnsureFocalLength() {
  if (focalState != 0) return 1;
  if (lens && lens->focalLength > 0.0) {
    focalLength = lens->focalLength;
    focalState = 2;
    return 1;
  }
  // Without a lens that knows it, the vanishing points of perpendicular
  // axes imply one, wherever on the film they lie.
  const double fromAxes = FocalLengthFromVanishingPoints(kAnyVanishingPoint);
  if (fromAxes > 0.0) {
    focalLength = fromAxes;
    focalState = 2;
    return 2;
  }
  return 0;
}

void vPhoto::GetCameraFrame(v3DFrame& frame) const {
  double r[9];
  GetMatrix(r);
  frame.xAxis.SetXYZ(r[0], r[1], r[2]);
  frame.yAxis.SetXYZ(r[3], r[4], r[5]);
  frame.zAxis.SetXYZ(r[6], r[7], r[8]);
  if (station) {
    const v3DPoint& s = station->coordinate;
    frame.origin = v3DPoint(s.x + focalLength * frame.zAxis.x, s.y + focalLength * frame.zAxis.y,
                            s.z + focalLength * frame.zAxis.z);
  }
}

// Gradient halves of the camera model.

void vPhoto::ProjectWithDistortion(int16_t valueFlag, const v2DPoint& image, v2DPoint& corrected,
                                   double a, double b, int16_t lensMode, int16_t lensCalibration) {
  const double dx = image.x - principal.x;
  const double dy = image.y - principal.y;
  const double px = m00 * dx + m01 * dy;
  const double py = m10 * dx + m11 * dy;
  const double r = std::hypot(px, py);
  const double k1 = lens ? lens->k1 : 0.0;
  const double k2 = lens ? lens->k2 : 0.0;
  const double kappa = 1.0 + k1 * r + k2 * r * r * r;
  if (valueFlag) {
    corrected.SetXY(kappa * px, kappa * py);
    return;
  }
  // E = a X + b Y with (X, Y) = kappa(r) p: its derivatives with respect to
  // the film position p, where r carries kappa's share (none at r = 0, where
  // that share vanishes with r).
  const double along = a * px + b * py;
  const double slope = k1 + 3.0 * k2 * r * r;
  const double share = r > 0.0 ? along * slope / r : 0.0;
  const double gpx = a * kappa + share * px;
  const double gpy = b * kappa + share * py;
  if (lensMode) {
    interiorGradient[0] += gpx * dx;
    interiorGradient[1] += gpx * dy;
    interiorGradient[2] += gpy * dx;
    interiorGradient[3] += gpy * dy;
    interiorGradient[4] -= gpx * m00 + gpy * m10;
    interiorGradient[5] -= gpx * m01 + gpy * m11;
  }
  if (lensCalibration && lens) {
    lens->k1Gradient += along * r;
    lens->k2Gradient += along * r * r * r;
  }
}

void vPhoto::ImageRayDirection(int16_t valueFlag, const v2DPoint& q, v3DVector& direction,
                               double a, double b, double c, double& gx, double& gy,
                               int16_t lensMode, int16_t lensCalibration) {
  if (valueFlag) {
    const v3DVector turned = vQuatRotation::Rotate(v3DVector(q.x, q.y, focalLength));
    direction.x = turned.x;
    direction.y = turned.y;
    direction.z = turned.z;
    return;
  }
  double r[9];
  GetMatrix(r);
  if (lensMode || lensCalibration) {
    gx += a * r[0] + b * r[1] + c * r[2];
    gy += a * r[3] + b * r[4] + c * r[5];
  }
  if (lensMode) focalGradient += a * r[6] + b * r[7] + c * r[8];
  // dE/dR(i, j) = (a, b, c)[j] * (qx, qy, f)[i].
  const double g[9] = {a * q.x,         b * q.x,         c * q.x,
                       a * q.y,         b * q.y,         c * q.y,
                       a * focalLength, b * focalLength, c * focalLength};
  AddMatrixGradient(g);
}
