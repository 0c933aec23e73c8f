/*
 * Finds a photo's station and orientation from two marks with known coordinates and scores the
 * result against the rest. The angle between the two camera rays confines the station to a circle
 * swept about the chord, so one direction from the chord's midpoint fixes the whole pose. The
 * chord step turns that direction into station and matrix, the terms measure the misfit, and the
 * step's Backward returns their gradients to the three parameters. Run searches directions
 * coarsely and Refine minimises from the accepted one; both need a successfully prepared
 * resection.
 */
#include "solver/resection.h"

#include <algorithm>
#include <cmath>

#include "geometry/lattice_walk.h"
#include "geometry/objective.h"
#include "model/edge.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/solver_constants.h"
#include "model/station.h"
#include "solver/point_residual.h"

// Set by the chord step's Apply and read by the terms and by Backward, so Apply must come first in
// an evaluation. It is one flag for all resections: evaluations of two of them must not be
// interleaved.
int16_t g_resectionValid = 1;

namespace {

// What a term gives while no station follows from the direction.
constexpr double kInvalidValue = 9e20;
// |u . a| from which the direction counts as running along the chord (about
// 0.81 degrees).
constexpr double kChordLimit = 0.9999;
// Below this the references coincide or their rays are parallel.
constexpr double kDegenerate = 1e-12;
// Term weights: points the user entered pin the camera hardest.
constexpr double kEnteredMarkWeight = 1000000.0;
// A hundredth of the entered weight: the same residual counts 100 times less here.
constexpr double kLocatedMarkWeight = 10000.0;
// The three axis-line weights follow the line's representation: 2 takes this one, 1 the middle one
// and anything else the plain one.
constexpr double kFirmAxisLineWeight = 10.0;
constexpr double kMiddleAxisLineWeight = 1.0;
constexpr double kPlainAxisLineWeight = 0.05;

v3DVector Add(const v3DVector& a, const v3DVector& b) { return v3DVector::Sum(a, b); }
v3DVector Sub(const v3DVector& a, const v3DVector& b) { return a.Minus(b); }
v3DVector Mul(double s, const v3DVector& v) { return v3DVector::Scaled(s, v); }
double Dot(const v3DVector& a, const v3DVector& b) { return v3DVector::Dot(a, b); }
v3DVector Cross(const v3DVector& a, const v3DVector& b) { return v3DVector::Cross(a, b); }

// M^T g for a matrix in row order: sum over rows i of g_i times row i.
v3DVector TransposeTimes(const double m[9], const v3DVector& g) {
  return v3DVector(m[0] * g.x + m[3] * g.y + m[6] * g.z, m[1] * g.x + m[4] * g.y + m[7] * g.z,
                   m[2] * g.x + m[5] * g.y + m[8] * g.z);
}

double& Component(v3DVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
double Component(const v3DVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

// ---- frame step ----

vResectionParams::vResectionParams(vResection& owner, vPhoto& owningPhoto)
    : resection(&owner), photo(&owningPhoto), station(owningPhoto.GetStation()) {}

vResectionChordParams::vResectionChordParams(vResection& owner, vPhoto& owningPhoto,
                                             const v3DPoint& p1, const v3DPoint& p2,
                                             const v3DUnitVector& ray1, const v3DUnitVector& ray2,
                                             double rayCosine)
    : vResectionParams(owner, owningPhoto) {
  midpoint = v3DPoint((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0, (p1.z + p2.z) / 2.0);
  // In the model, u x a points to the side that ray2 x ray1 points to in the camera when p2 lies
  // ahead of p1. Swapping the rays here without swapping the points would turn the camera the
  // wrong way round.
  const v3DVector across = Cross(ray2, ray1);
  const v3DVector along = p2.Minus(p1);
  const double d = along.Length();
  // usable_ is not set on this path, so the constructor of the resection can drop the step before
  // any division by these lengths.
  if (!station || d < kDegenerate || across.Length() < kDegenerate) return;
  e1 = v3DUnitVector(Mul(-0.5, Add(ray1, ray2)));
  e2 = v3DUnitVector(across);
  e3 = v3DUnitVector(Cross(e1, e2));
  chord = along.Divided(d);
  // Rounding can push the cosine of two unit rays just past 1, where acos gives no number.
  const double theta = std::acos(std::clamp(rayCosine, -1.0, 1.0));
  // Height of the station above the chord when it stands midway between the points. For d = 2 and
  // an angle of 60 degrees it is 1.732.
  const double h = (d / 2.0) / std::tan(theta / 2.0);
  const double half = std::cos(theta / 2.0);
  // Radius of the circle through both points and that station; from every place on its arc the
  // chord is seen under the same angle. In the example 1.732 / (2 * 0.75) = 1.155, and the centre
  // lies 0.577 from the chord.
  radius = h / (2.0 * half * half);
  offset = h - radius;
  usable_ = std::isfinite(radius) && std::isfinite(offset);
}

void vResectionChordParams::Apply() {
  // Cleared before any early return, so a direction that fails does not keep the gradient of an
  // earlier one.
  directionGradient = v3DVector();
  normalGradient = v3DVector();
  parameterGradient = v3DVector();
  const double length = parameters.Length();
  if (!usable_ || length <= 0.0) {
    // Station and photo still hold the pose of an earlier direction; the flag keeps the terms from
    // scoring it.
    g_resectionValid = 0;
    return;
  }
  // Only the direction of the three parameters counts: (2, 0, 0) and (5, 0, 0) give the same
  // station.
  direction = parameters.Divided(length);
  cosine = Dot(direction, chord);
  directionCrossChord = Cross(direction, chord);
  sine = directionCrossChord.Length();
  // Along the chord, u and a span no plane and the sine used as a divisor below goes to zero.
  if (std::fabs(cosine) >= kChordLimit) {
    g_resectionValid = 0;
    return;
  }
  g_resectionValid = 1;
  normal = directionCrossChord.Divided(sine);

  // The ray from the midpoint along u meets the swept circle here; since
  // a x n = (u - cos a) / sin, the station is simply P0 + t u.
  reach_ = offset * sine + std::sqrt(std::max(0.0, radius * radius - offset * offset * cosine * cosine));
  const v3DPoint place = midpoint.Plus(Mul(reach_, direction));
  vAxisStateCoord& c = station->coordinate;
  const int16_t entered[3] = {station->enteredX, station->enteredY, station->enteredZ};
  double* values[3] = {&c.x, &c.y, &c.z};
  int32_t* states[3] = {&c.stateX, &c.stateY, &c.stateZ};
  const double placed[3] = {place.x, place.y, place.z};
  for (int k = 0; k < 3; ++k) {
    // An axis the user entered keeps its value, so the station may then lie off the circle.
    if (entered[k]) continue;
    *values[k] = placed[k];
    *states[k] = kAxisComputed;
  }

  // M = e1 u^T + e2 n^T + e3 (u x n)^T: the camera sees u along e1.
  const v3DVector w = Cross(direction, normal);
  double m[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      m[i * 3 + j] = Component(e1, i) * Component(direction, j) + Component(e2, i) * Component(normal, j) +
                     Component(e3, i) * Component(w, j);
    }
  }
  photo->SetMatrix(m);
  photo->orientationKnown = 1;
}

void vResectionChordParams::Backward() {
  // Uses the reach, sine and normal that Apply left, so it must follow an Apply with the same
  // parameters, after the terms have added their gradients.
  if (!usable_ || !g_resectionValid) return;
  const double length = parameters.Length();
  if (length <= 0.0) return;

  // The station's gradient, on the axes the parameters move.
  const vAxisStateCoord& c = station->coordinate;
  // An entered axis does not follow the parameters, so its gradient must not reach them.
  const v3DVector placeGradient(station->enteredX ? 0.0 : c.auxX, station->enteredY ? 0.0 : c.auxY,
                                station->enteredZ ? 0.0 : c.auxZ);
  // X = P0 + t(s) u with s = u . a.
  const double root = std::sqrt(std::max(0.0, radius * radius - offset * offset * cosine * cosine));
  // Derivative of the reach by the cosine: the first part comes from offset * sine, the second
  // from the root. Multiplied by the chord, it becomes a derivative by u.
  double reachSlope = -offset * cosine / sine;
  if (root > 0.0) reachSlope -= offset * offset * cosine / root;
  v3DVector gu = Add(Mul(reach_, placeGradient), Mul(reachSlope * Dot(placeGradient, direction), chord));

  // The turn: dE/du = G^T e1 and so on for n and w = u x n.
  double g[9];
  photo->GetMatrixGradient(g);
  gu = Add(gu, TransposeTimes(g, e1));
  v3DVector gn = TransposeTimes(g, e2);
  const v3DVector gw = TransposeTimes(g, e3);
  // A change of u or n also turns w = u x n; the two cross products hand the gradient of w on to
  // its factors.
  gu = Add(gu, Cross(normal, gw));
  gn = Add(gn, Cross(gw, direction));
  // Kept with n held fixed; what u does through n is added to gu further down.
  directionGradient = gu;
  normalGradient = gn;

  // n = (u x a) / |u x a|.
  const v3DVector gm = Sub(gn, Mul(Dot(normal, gn), normal)).Divided(sine);
  gu = Add(gu, Cross(chord, gm));
  // u = x / |x|.
  parameterGradient = Sub(gu, Mul(Dot(direction, gu), direction)).Divided(length);
}

// ---- variable ----

vResectionDirectionVariable::vResectionDirectionVariable(int32_t& counter, vResectionChordParams* step)
    : vAdjustVariable(counter, 3), step_(step) {}

// The numbers are stored as they come; Apply normalises them, so the vector need not have unit
// length but must not be zero.
void vResectionDirectionVariable::SetFromVector(const double* x) {
  step_->parameters = v3DVector(x[firstIndex_], x[firstIndex_ + 1], x[firstIndex_ + 2]);
}

void vResectionDirectionVariable::WriteStart(double* x) {
  x[firstIndex_] = step_->parameters.x;
  x[firstIndex_ + 1] = step_->parameters.y;
  x[firstIndex_ + 2] = step_->parameters.z;
}

void vResectionDirectionVariable::GradientToVector(double* g) {
  g[firstIndex_] = step_->parameterGradient.x;
  g[firstIndex_ + 1] = step_->parameterGradient.y;
  g[firstIndex_ + 2] = step_->parameterGradient.z;
}

// ---- terms ----

double vResectionMarkTerm::Value() {
  // Larger than the starting value of the search per term, so a direction without a station is
  // never kept as the best.
  if (!g_resectionValid) return kInvalidValue;
  return PointResidual(*photo_, *mark_, weight_, 0, 0, 0);
}

void vResectionMarkTerm::AddGradient() {
  if (g_resectionValid) PointResidual(*photo_, *mark_, weight_, 1, 0, 0);
}

double vResectionAxisLineTerm::Value() {
  if (!g_resectionValid) return kInvalidValue;
  double m[9];
  photo_->GetMatrix(m);
  // Axes count from 1, matrix columns from 0: axis 1 reads m[0], m[3] and m[6], the model's x axis
  // as the camera sees it.
  const int k = axis_ - 1;
  // Cosine between that axis and the normal of the plane through the camera and the segment. It is
  // zero when the axis lies in the plane, as it must for a line parallel to it.
  const double v = normal_.x * m[k] + normal_.y * m[3 + k] + normal_.z * m[6 + k];
  return weight_ * v * v;
}

void vResectionAxisLineTerm::AddGradient() {
  if (!g_resectionValid) return;
  double m[9];
  photo_->GetMatrix(m);
  const int k = axis_ - 1;
  const double v = normal_.x * m[k] + normal_.y * m[3 + k] + normal_.z * m[6 + k];
  double g[9] = {};
  g[k] = 2.0 * weight_ * v * normal_.x;
  g[3 + k] = 2.0 * weight_ * v * normal_.y;
  g[6 + k] = 2.0 * weight_ * v * normal_.z;
  photo_->AddMatrixGradient(g);
}

vRayTerm::vRayTerm(vPhoto& photo, const vPointMark& mark, const v2DPoint& correctedFilm,
                   const v3DPoint& otherStation, const v3DVector& otherRay, double weight)
    : mark_(&mark),
      photo_(&photo),
      station_(photo.GetStation()),
      film_(correctedFilm),
      otherStation_(otherStation),
      otherRay_(otherRay),
      weight_(weight) {}

double vRayTerm::Value() {
  if (!g_resectionValid) return kInvalidValue;
  return Evaluate(false);
}

void vRayTerm::AddGradient() {
  if (g_resectionValid) Evaluate(true);
}

double vRayTerm::Evaluate(bool gradient) {
  if (!station_) return 0.0;
  vAxisStateCoord& s = station_->coordinate;
  // The line between the two stations. Both rays can meet only if they share a plane with it.
  const v3DVector base = otherStation_.Minus(s);
  const double base2 = base.LengthSquared();
  // Both stations in one place: no plane is defined, and nothing to gain.
  if (base2 <= 0.0) return 0.0;
  double m[9];
  photo_->GetMatrix(m);
  const v3DVector p(film_.x, film_.y, photo_->focalLength);
  const v3DVector d = TransposeTimes(m, p);
  // The triple product is zero when base and rays are coplanar. Dividing its square by base2 keeps
  // the value from growing just because the stations are far apart.
  const double t = Dot(base, Cross(d, otherRay_));
  if (gradient) {
    const double k = 2.0 * weight_ * t / base2;
    // T = d . (d' x b): dT/dd = d' x b, and d_j = sum_i M_ij p_i.
    const v3DVector gd = Mul(k, Cross(otherRay_, base));
    double g[9];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) g[i * 3 + j] = Component(gd, j) * Component(p, i);
    }
    photo_->AddMatrixGradient(g);
    // The base runs from this station: dE/dS = -dE/db.
    const v3DVector gb = Sub(Mul(k, Cross(d, otherRay_)), Mul(k * t / base2, base));
    s.auxX -= gb.x;
    s.auxY -= gb.y;
    s.auxZ -= gb.z;
  }
  return weight_ * t * t / base2;
}

// ---- the resection ----

vResection::vResection(vPhoto& resected, double scale, int32_t resectionMode)
    : photo(&resected), mode(resectionMode) {
  SetDof(3);
  if (mode != 0 || !Prepare()) return;
  // Numbering starts again at 0, so the direction takes the entries 0 to 2 of the vectors that Run
  // and Refine pass.
  ParameterCounter() = 0;
  auto step = std::make_unique<vResectionChordParams>(*this, resected, reference1->coordinate,
                                                      reference2->coordinate, ray1, ray2, rayCosine);
  if (!step->Usable()) return;
  // The plain pointer is taken while the step is still owned here; the variable and Refine go on
  // using it after the move below.
  frameStep = step.get();
  MakeVariable<vResectionDirectionVariable>(frameStep);
  // Made, not applied: the search applies it for every direction it tries.
  InsertStepFirst(std::move(step));
  BuildTerms(scale);
  // At least five terms are needed for the three direction parameters; with four or fewer the
  // resection counts as not prepared.
  prepared = Prepare() && Terms().size() > 4 ? 1 : 0;
}

int16_t vResection::Prepare() {
  if (!photo->GetStation()) return 0;
  const vPointMark* first = nullptr;
  const vPointMark* fallback = nullptr;
  for (const vPointMark* mark : photo->marks) {
    if (!mark->position) continue;
    // The first mark with a known position wins at once; one with merely a known coordinate is
    // remembered and used if no such mark turns up.
    if (mark->position->IsKnown()) {
      first = mark;
      break;
    }
    if (!fallback && mark->position->IsCoordinateKnown()) fallback = mark;
  }
  if (!first) first = fallback;
  if (!first) return 0;

  const vPointMark* second = nullptr;
  double farthest = -1.0;
  for (const vPointMark* mark : photo->marks) {
    // A second mark of the same point would give no chord.
    if (mark == first || !mark->position || mark->position == first->position ||
        !mark->position->IsCoordinateKnown()) {
      continue;
    }
    const double dx = mark->measuredX - first->measuredX;
    const double dy = mark->measuredY - first->measuredY;
    const double distance = dx * dx + dy * dy;
    // The mark farthest from the first in the image makes the chord. Squared distances are enough
    // for comparing, and of equal ones the earlier mark stays.
    if (distance > farthest) {
      farthest = distance;
      second = mark;
    }
  }
  if (!second) return 0;

  referenceMark1_ = first;
  referenceMark2_ = second;
  reference1 = first->position;
  reference2 = second->position;
  ray1 = photo->MarkCameraRay(*first);
  ray2 = photo->MarkCameraRay(*second);
  rayCosine = Dot(ray1, ray2);
  return 1;
}

void vResection::BuildTerms(double scale) {
  for (const vPointMark* mark : photo->marks) {
    const vPointPosition* position = mark->position;
    // The two references already fix the chord and the angle, so they get no term of their own.
    if (!position || position == reference1 || position == reference2) continue;
    double weight = 0.0;
    if (position->IsKnown()) {
      weight = kEnteredMarkWeight;
    } else if (position->IsCoordinateKnown()) {
      weight = kLocatedMarkWeight;
    } else {
      continue;
    }
    AddTerm(std::make_unique<vResectionMarkTerm>(*photo, *mark, weight));
  }

  for (const vPhotoEdge* segment : photo->segments) {
    const vEdge* line = segment->Line();
    if (!line || !segment->markA || !segment->markB) continue;
    const int32_t axis = line->GetAxisType();
    // Lines along none of the three axes say nothing about the camera's turn.
    if (axis < 1 || axis > 3) continue;
    const int32_t representation = line->GetRepresentation();
    const double weight = representation == 2   ? kFirmAxisLineWeight
                          : representation == 1 ? kMiddleAxisLineWeight
                                                : kPlainAxisLineWeight;
    const v2DPoint a = photo->ImageToCorrectedFilm(v2DPoint(segment->markA->measuredX, segment->markA->measuredY));
    const v2DPoint b = photo->ImageToCorrectedFilm(v2DPoint(segment->markB->measuredX, segment->markB->measuredY));
    // Normal of the plane through the projection centre and both film points, in camera
    // coordinates; the second vector lies in the film, so its z is 0.
    const v3DVector normal = Cross(v3DVector(a.x, a.y, photo->focalLength), v3DVector(b.x - a.x, b.y - a.y, 0.0));
    // A segment of no length has no plane to hold the axis.
    if (normal.Length() <= 0.0) continue;
    AddTerm(std::make_unique<vResectionAxisLineTerm>(*photo, axis, v3DUnitVector(normal), weight));
  }

  // Scales the ray terms down for large models: a scale of 10 gives 0.01. Zero or a negative scale
  // falls back to 1.
  const double rayWeight = scale > 0.0 ? 1.0 / (scale * scale) : 1.0;
  for (const vPointMark* mark : photo->marks) {
    const vPointPosition* position = mark->position;
    // A point with a known coordinate is left out here; this part draws on points that have none
    // yet but are seen in other photos.
    if (mark->status != kMarkExact || !position || position->IsCoordinateKnown()) continue;
    const v2DPoint film = photo->ImageToCorrectedFilm(v2DPoint(mark->measuredX, mark->measuredY));
    for (const vPointMark* other : position->marks) {
      vPhoto* otherPhoto = dynamic_cast<vPhoto*>(other->photo);
      // Only another photo that is already solved has a station and a ray to compare with. Each
      // such mark adds its own term.
      if (!otherPhoto || otherPhoto == photo || !otherPhoto->IsSolved()) continue;
      AddTerm(std::make_unique<vRayTerm>(*photo, *mark, film, otherPhoto->GetStation()->coordinate,
                                         otherPhoto->MarkWorldRay(*other), rayWeight));
    }
  }
}

void vResection::TakeQuaternion() {
  double w, x, y, z;
  photo->GetQuaternion(w, x, y, z);
}

int16_t vResection::Run(int32_t searchSize, double threshold, double unused) {
  (void)unused;
  if (!prepared) return 0;
  const double termCount = static_cast<double>(Terms().size());
  // Far above an acceptable sum yet below that of an invalid direction, so invalid ones lose the
  // comparison even when nothing better has been found.
  double best = termCount * 999999999.0;
  // The walk covers the surface of the cube, so the origin, which has no
  // direction, is never tried.
  const int32_t n = std::max(searchSize, 1);
  v3DLatticeWalk walk(n);
  v3DVector point;
  double kept[3] = {-static_cast<double>(n), -static_cast<double>(n), -static_cast<double>(n)};
  while (walk.Next(point)) {
    const double x[3] = {point.x, point.y, point.z};
    const double value = Evaluate(x);
    if (value < best) {
      best = value;
      std::copy(x, x + 3, kept);
    }
  }
  // The walk leaves the photo at the last direction tried, so the best one has to be applied
  // again.
  Evaluate(kept);
  TakeQuaternion();
  // The threshold is for the mean per term, so photos with many marks are not judged more
  // strictly.
  if (best / termCount > threshold) {
    photo->orientationKnown = 0;
    vAxisStateCoord& c = photo->GetStation()->coordinate;
    // The coordinate's numbers stay; the states alone mark the station as not located.
    c.stateX = c.stateY = c.stateZ = kAxisNotSet;
    return 0;
  }
  return 1;
}

void vResection::Refine(double tolerance) {
  if (!prepared) return;
  // The station was placed at midpoint + t u, so this recovers the direction the search chose,
  // scaled to length 1.
  v3DVector start = photo->GetStation()->coordinate.Minus(frameStep->midpoint);
  if (start.Length() > 0.0) {
    start = start.Divided(start.Length());
  } else {
    // A station on the midpoint has no direction, so the parameters last applied are used.
    start = frameStep->parameters;
  }
  double x[3] = {start.x, start.y, start.z};
  SetTrace(static_cast<int16_t>(g_solverConstants.resectionTrace), 0);
  vMinimizer minimizer(*this, 3, x, tolerance);
  minimizer.CopyResult(x);
  // Puts the minimiser's result into the photo and station, whichever point it evaluated last.
  Evaluate(x);
  TakeQuaternion();
}

int16_t LocateAndOrientStation(vPhoto& photo, double scale) {
  vResection resection(photo, scale, 0);
  if (!resection.IsPrepared()) return 0;
  const int16_t placed = resection.Run(g_solverConstants.resectionSearchSize, g_solverConstants.resectionAcceptance);
  // Refining starts from the station that Run placed, so it makes sense only after an accepted
  // search. The return value is the verdict of the search alone.
  if (placed) resection.Refine(g_solverConstants.resectionTolerance);
  return placed;
}

int16_t LocateStationByRays(vPhoto& photo) {
  photo.LocateStationFromRays();
  // The answer is read from the photo's own state after the attempt.
  return photo.IsSolved();
}
