#include "objects/circle_item.h"

#include <cmath>
#include <memory>

#include "geometry/frame3d.h"
#include "geometry/lattice_walk.h"
#include "geometry/shape3d.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/solver_constants.h"
#include "objects/circle.h"
#include "objects/circle_error_terms.h"
#include "objects/circle_fit.h"
#include "objects/circle_trace.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kItemVersion = 2;
// The centre may be located from plain marks, the circles' centre marks and
// the midpoints of segments.
constexpr int32_t kCentreMarkClasses =
    kRaysFromPlainMarks | kRaysFromCircleCentres | kRaysFromMidpoints;
// The plane search walks the surface of the cube of this half size, and
// takes its best direction only below this score.
constexpr int kLatticeHalfSize = 3;
constexpr double kNoScore = 999999.0;
constexpr double kAcceptedScore = 0.5;
// Samples of each trace's ellipse in the whole-model error.
constexpr int32_t kTraceSamples = 4;

vPhoto* SolvedPhoto(vProjectImage* image) {
  auto* photo = dynamic_cast<vPhoto*>(image);
  return photo && photo->IsSolved() ? photo : nullptr;
}

double Score(const v3DVector& n, const vPlaneCandidate* candidates, int count) {
  double score = 0.0;
  for (int i = 0; i < count; ++i) {
    const double tilt = std::fabs(v3DVector::Dot(n, candidates[i].axis)) - candidates[i].ratio;
    const double across = v3DVector::Dot(n, candidates[i].major);
    score += tilt * tilt + across * across;
  }
  return score;
}

// The lattice's directions lie some ten degrees apart, too coarse a start
// for the fit, whose rays also fit a circle turned the other way about the
// line of sight: the best direction is refined by a pattern search on the
// same score, turning it across itself by steps halved down to a
// ten-thousandth of a radian.
v3DUnitVector Refine(const v3DUnitVector& start, double score, const vPlaneCandidate* candidates,
                     int count) {
  constexpr double kFirstStep = 0.1;
  constexpr double kLastStep = 1e-4;
  v3DUnitVector best = start;
  double step = kFirstStep;
  while (step > kLastStep) {
    v3DUnitVector u;
    best.Perpendicular(u);
    const v3DVector v = v3DVector::Cross(best, u);
    bool moved = false;
    const double turns[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& turn : turns) {
      const v3DUnitVector trial = MakeUnitVector(v3DVector::Sum(
          best, v3DVector::Sum(v3DVector::Scaled(step * turn[0], u), v3DVector::Scaled(step * turn[1], v))));
      const double s = Score(trial, candidates, count);
      if (s < score) {
        score = s;
        best = trial;
        moved = true;
      }
    }
    if (!moved) step *= 0.5;
  }
  return best;
}

}  // namespace

vCircleItem::vCircleItem(vCircle* circle, int32_t itemKey) : vCurveObjectItem(circle, itemKey) {}

vCircle* vCircleItem::Circle() const { return static_cast<vCircle*>(owner); }

vPointPosition* vCircleItem::GetCentrePosition() const {
  vCircle* circle = Circle();
  if (!circle || !circle->centre) return nullptr;
  return circle->centre->GetPosition(key);
}

int16_t vCircleItem::ChoosePlane() {
  vCircle* circle = Circle();
  if (!circle) return 0;
  switch (circle->GetPlaneKind()) {
    case 4:
      normal = v3DUnitVector(0.0, 0.0, 1.0);
      planeChosen = 1;
      return 1;
    case 5:
      normal = v3DUnitVector(1.0, 0.0, 0.0);
      planeChosen = 1;
      return 1;
    case 6:
      normal = v3DUnitVector(0.0, 1.0, 0.0);
      planeChosen = 1;
      return 1;
    default:
      break;
  }
  if (circle->planeObject) {
    if (std::unique_ptr<vPlane> known = circle->planeObject->GetPlane(key)) {
      normal = known->Normal(0.0, 0.0);
      planeChosen = 1;
      return 1;
    }
  }
  vPointPosition* centre = GetCentrePosition();
  if (circle->owner && centre && centre->coordinate.IsKnown()) {
    // A circle made around a path stands across it.
    v3DVector tangent;
    if (circle->owner->TangentAt(key, centre->coordinate, tangent)) {
      normal = MakeUnitVector(tangent);
      planeChosen = 1;
      return 1;
    }
  }
  planeChosen = SearchPlane();
  return planeChosen;
}

int16_t vCircleItem::SearchPlane() {
  vPlaneCandidate candidates[kMaxCandidates];
  int count = 0;
  for (vCurveTrace* trace : traces) {
    if (count >= kMaxCandidates) break;
    auto* circleTrace = dynamic_cast<vCircleTrace*>(trace);
    if (!circleTrace) continue;
    const int16_t result = circleTrace->PlaneCandidate(candidates[count]);
    if (result == vCircleTrace::kNearlyCircular) {
      // Seen as a circle: the plane faces that camera.
      normal = MakeUnitVector(candidates[count].axis);
      return 1;
    }
    if (result == vCircleTrace::kCandidate) ++count;
  }
  // Without a candidate every direction would score 0 and the first walked
  // would pass for a found plane.
  if (count == 0) return 0;
  v3DLatticeWalk walk(kLatticeHalfSize);
  v3DUnitVector direction;
  v3DUnitVector best;
  double bestScore = kNoScore;
  while (walk.Next(direction)) {
    const double score = Score(direction, candidates, count);
    if (score < bestScore) {
      bestScore = score;
      best = direction;
    }
  }
  if (!(bestScore < kAcceptedScore)) return 0;
  normal = Refine(best, bestScore, candidates, count);
  return 1;
}

int16_t vCircleItem::EstimateRadius() {
  if (!planeSet) return measuredSet;
  double sum = 0.0;
  int32_t count = 0;
  for (vCurveTrace* trace : traces) {
    auto* circleTrace = dynamic_cast<vCircleTrace*>(trace);
    vPhoto* photo = SolvedPhoto(trace->photo);
    // Rays of a photo that is not located and oriented point nowhere.
    if (!circleTrace || !photo || !circleTrace->centreMark) continue;
    std::unique_ptr<vLine3d> centreRay = photo->MarkRayLine(*circleTrace->centreMark);
    std::unique_ptr<v3DPoint> centreHit = centreRay ? plane.IntersectRay(*centreRay) : nullptr;
    if (!centreHit) continue;
    for (vPointMark* mark : trace->marks) {
      std::unique_ptr<vLine3d> ray = photo->MarkRayLine(*mark);
      std::unique_ptr<v3DPoint> hit = ray ? plane.IntersectRay(*ray) : nullptr;
      if (!hit) continue;
      sum += hit->DistanceTo(*centreHit);
      ++count;
    }
  }
  if (count == 0) return measuredSet;
  radius = sum / count;
  radiusState = kRadiusEstimated;
  return 1;
}

int16_t vCircleItem::Fit() {
  vCircle* circle = Circle();
  if (!circle || !circle->centre) return 0;
  vPointPosition* centre = circle->centre->FindPosition(key);
  if (!centre) return 0;
  if (!centre->coordinate.IsKnown()) centre->Triangulate(kCentreMarkClasses, 1, nullptr);
  if (!centre->coordinate.IsKnown() || !ChoosePlane()) return 0;
  plane.SetFrame(v3DFrame(centre->coordinate, normal));
  planeSet = 1;
  if (!EstimateRadius()) return 0;

  vCircleFit fit(*this);
  // The minimiser's tolerance is a fraction of the sum of squared misses,
  // a pure number: a radius in model units would make it a thousand times
  // looser in millimetres than in metres, and in a large model stop the fit
  // at its first step. One part in the constant, in every unit, is what the
  // radius over the constant gave for the circles of a unit or two across
  // that it was set for.
  fit.Run(1.0 / g_solverConstants.circleFitRadiusScale);
  // The plane follows the fitted centre and normal.
  plane.SetFrame(v3DFrame(centre->coordinate, normal));
  return 1;
}

int16_t vCircleItem::IsSolvable() const {
  const vPointPosition* centre = GetCentrePosition();
  if (!centre || !centre->coordinate.IsKnown() || !planeSet || !planeChosen) return 0;
  return radiusState != kRadiusNone || measuredSet ? 1 : 0;
}

void vCircleItem::MarkForSolve() {
  solveMark = 1;
  if (vPointPosition* centre = GetCentrePosition()) centre->ChooseForSpread();
}

void vCircleItem::ClearAccumulators() {
  radiusGradient = 0.0;
  normalGradient = v3DVector(0.0, 0.0, 0.0);
}

void vCircleItem::ResetSolution() {
  radiusState = kRadiusNone;
  planeChosen = 0;
  planeSet = 0;
  solveMark = 0;
}

void vCircleItem::SetClosedForTraces(int16_t value, int32_t selector) {
  for (vCurveTrace* trace : traces) {
    auto* circleTrace = dynamic_cast<vCircleTrace*>(trace);
    if (!circleTrace) continue;
    circleTrace->SetClosedWord(value);
    circleTrace->Refit(selector);
  }
}

double vCircleItem::TraceSampleError(const v2DPoint& image, vPhoto& photo, vPointPosition& centre,
                                     double weight, int16_t gradient, int16_t lensMode,
                                     int16_t lensCalibration) {
  return CircleTraceSampleError(image, photo, centre,
                                {normal, WorkingRadius(), normalGradient, radiusGradient}, weight,
                                gradient, lensMode, lensCalibration);
}

double vCircleItem::PointError(vPointPosition& point, vPointPosition& centre, double weight,
                               int16_t gradient) {
  return CirclePointError(point, centre, {normal, WorkingRadius(), normalGradient, radiusGradient},
                          weight, gradient);
}

double vCircleItem::SumErrors(double weight, int16_t gradient, int16_t lensMode, int16_t unused,
                              int16_t lensCalibration) {
  (void)unused;
  vCircle* circle = Circle();
  vPointPosition* centre = GetCentrePosition();
  if (!circle || !centre) return 0.0;
  double sum = 0.0;
  for (vPoint* point : circle->points) {
    vPointPosition* position = point->FindPosition(0);
    if (position && position->chosen) sum += PointError(*position, *centre, weight, gradient);
  }
  for (vCurveTrace* trace : traces) {
    auto* circleTrace = dynamic_cast<vCircleTrace*>(trace);
    // A photo that is not located has no camera to see the circle through.
    vPhoto* photo = SolvedPhoto(trace->photo);
    if (!circleTrace || !photo) continue;
    v2DPoint samples[kTraceSamples];
    circleTrace->SampleCurve(kTraceSamples, samples);
    for (const v2DPoint& sample : samples) {
      sum += TraceSampleError(sample, *photo, *centre, weight, gradient, lensMode, lensCalibration);
    }
  }
  return sum;
}

double vCircleItem::WorkingRadius() const { return measuredSet ? measuredRadius : radius; }

vPlane vCircleItem::CurrentPlane() const {
  vPlane current;
  if (const vPointPosition* centre = GetCentrePosition()) {
    current.SetFrame(v3DFrame(centre->coordinate, MakeUnitVector(normal)));
  }
  return current;
}

void vCircleItem::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kItemVersion);
    ar.WriteI32(key);
    ar.WriteDouble(radius);
    ar.WriteI16(static_cast<int16_t>(radiusState));
    ar.WriteDouble(measuredRadius);
    ar.WriteI16(measuredSet);
    ar.WriteDouble(normal.x);
    ar.WriteDouble(normal.y);
    ar.WriteDouble(normal.z);
    ar.WriteI16(planeChosen);
    plane.Serialize(ar);
    ar.WriteI16(planeSet);
    return;
  }
  const uint16_t version = ar.ReadU16();
  if (version != 0) {
    key = ar.ReadI32();
    radius = ar.ReadDouble();
    radiusState = ar.ReadI16();
    measuredRadius = ar.ReadDouble();
    measuredSet = ar.ReadI16();
  }
  if (version >= 2) {
    // Taken as stored, so that a saved item comes back bit for bit.
    normal.x = ar.ReadDouble();
    normal.y = ar.ReadDouble();
    normal.z = ar.ReadDouble();
    planeChosen = ar.ReadI16();
    plane.Serialize(ar);
    planeSet = ar.ReadI16();
  }
}
