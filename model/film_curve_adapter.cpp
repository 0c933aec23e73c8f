/*
 * Presents a curve measured in picture coordinates as the same curve in film coordinates, without
 * copying or resampling it. Parameters pass through unchanged; points go through the photo's
 * picture-to-film map and derivatives through its matrix alone. Line crossings start the other way
 * round: the line is taken into the picture, crossed there, and the results are mapped back.
 */
#include "model/film_curve_adapter.h"

#include "geometry/line2d.h"
#include "model/photo.h"

namespace {

// How far along the film line the second point is taken before both go into
// the picture: far enough apart that the picture line keeps its direction.
constexpr double kSecondPointDistance = 100.0;

}  // namespace

vFilmCurveAdapter::vFilmCurveAdapter(vCurve2d* curve, const vPhoto* photo)
    : vCurve2d(curve->Kind()), curve_(curve), photo_(photo) {}

void vFilmCurveAdapter::PointAt(double t, v2DPoint& out) const {
  out = photo_->ImageToFilm(curve_->PointAt(t));
}

v2DVector vFilmCurveAdapter::ToFilm(const v2DVector& v) const {
  double a00 = 0.0;
  double a01 = 0.0;
  double a10 = 0.0;
  double a11 = 0.0;
  photo_->GetFilmMatrix(a00, a01, a10, a11);
  // A difference of two points loses the map's offset, so only the matrix applies, and the same
  // holds for both derivatives.
  return v2DVector(a00 * v.x + a01 * v.y, a10 * v.x + a11 * v.y);
}

void vFilmCurveAdapter::Derivatives(double t, v2DVector& d1, v2DVector& d2) const {
  v2DVector w1;
  v2DVector w2;
  curve_->Derivatives(t, w1, w2);
  d1 = ToFilm(w1);
  d2 = ToFilm(w2);
}

// This turns the wrapped curve itself, so everyone else using that curve sees it reversed.
void vFilmCurveAdapter::Reverse() { curve_->Reverse(); }
double vFilmCurveAdapter::StartParameter() const { return curve_->StartParameter(); }
double vFilmCurveAdapter::EndParameter() const { return curve_->EndParameter(); }
bool vFilmCurveAdapter::IsClosed() const { return curve_->IsClosed(); }

v2DRect vFilmCurveAdapter::Bounds() const {
  const v2DRect wrapped = curve_->Bounds();
  return v2DRect(photo_->ImageToFilm(v2DPoint(wrapped.left, wrapped.top)),
                 photo_->ImageToFilm(v2DPoint(wrapped.right, wrapped.bottom)));
}

std::unique_ptr<vCurveIterator> vFilmCurveAdapter::NewStepper(double unused, double start, double end) const {
  // The stepper keeps a pointer to this adapter and must not outlive it.
  return std::make_unique<vFilmCurveStepper>(this, curve_->NewStepper(unused, start, end), start, end);
}

int32_t vFilmCurveAdapter::IntersectLine(const v2DLine& line, vLinkedList<v2DCurvePoint>& list, double tolerance,
                                         double lo, double hi) const {
  const v2DPoint base = line.Base();
  const v2DDirection direction = line.Direction();
  const v2DPoint far(base.x + kSecondPointDistance * direction.x, base.y + kSecondPointDistance * direction.y);
  const v2DLine pictureLine(photo_->FilmToImage(base), photo_->FilmToImage(far));
  const int32_t before = list.Count();
  const int32_t count = curve_->IntersectLine(pictureLine, list, tolerance, lo, hi);
  int32_t index = 0;
  for (v2DCurvePoint* crossing : list) {
    // Crossings already in the list must not be mapped a second time; the new ones are taken to
    // stand at the tail.
    if (index++ < before) continue;
    const v2DPoint film = photo_->ImageToFilm(*crossing);
    crossing->x = film.x;
    crossing->y = film.y;
  }
  // The wrapped curve answers with the length of the whole list, so the earlier entries are taken
  // off.
  return count - before;
}

vFilmCurveStepper::vFilmCurveStepper(const vFilmCurveAdapter* adapter, std::unique_ptr<vCurveIterator> wrapped,
                                     double start, double end)
    : vCurveIterator(start, end), adapter_(adapter), wrapped_(std::move(wrapped)) {}

v2DPoint* vFilmCurveStepper::Next(double step, v2DPoint& point, double& t) {
  if (!wrapped_->Next(step, point, t)) return nullptr;
  point = adapter_->Photo()->ImageToFilm(point);
  return &point;
}
