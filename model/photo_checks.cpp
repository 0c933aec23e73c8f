// The checks a photo makes before a calculation, the status codes and
// coverage classes it hands to the rule base, and the two services of its
// axis estimates that the checks rest on: the focal length implied by the
// vanishing points and the handedness of the axis directions.

#include "model/photo_checks.h"

#include <algorithm>
#include <cmath>

#include "geometry/point_list.h"
#include "model/lens.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/solver_constants.h"
#include "model/station.h"

namespace {

// Problem kinds raised here.
constexpr int32_t kNeedLens = 0;
constexpr int32_t kWrongConvergenceX = 10;  // 11 Y, 12 Z
constexpr int32_t kLeftHanded = 26;
constexpr int32_t kFocalConflict = 27;
constexpr int32_t kFocalNeedsCamera = 28;
constexpr int32_t kFocalDisagrees = 45;
constexpr int32_t kNeedTwoKnownPoints = 30;
constexpr int32_t kNeedOneKnownPoint = 31;
constexpr int32_t kNeedAxisHints = 32;
constexpr int32_t kSeenFromOneStation = 35;
constexpr int32_t kNotTriangulable = 36;

// How far the focal length may stray from the one the axes imply: loosely
// while fewer than two axes are firmly fixed, tighter once they are.
constexpr double kLooseFocalHigh = 2.0;
constexpr double kLooseFocalLow = 0.4;
constexpr double kFirmFocalHigh = 1.5;
constexpr double kFirmFocalLow = 0.66;
// Within the conflict limits, a lens's focal length this much longer or
// shorter than the axes' is still worth a warning. The usual cause is a
// "35 mm equivalent" focal length typed with a 36 x 24 frame for a photo of
// another shape (8 % long for a 4:3 photo, more where the figure was
// rounded); the calculation then fits the film scale to the lens, its
// residual stays small, and the model comes out of proportion. Axis lines
// along true edges agree with the right lens to a few per cent.
constexpr double kDisagreeingFocalRatio = 1.1;
// A focal length from the axes below this is none.
constexpr double kNoFocalLength = 0.0001;

// A component of a unit viewing ray above these makes the ray run along
// that model axis a little (class 1) or steeply (class 2).
constexpr double kTiltLimit1 = 0.05;
constexpr double kTiltLimit2 = 0.25;

// The bound the distrusted axis of a left-handed set must beat.
constexpr double kNoSpreadBound = 9999.0;

int32_t ClassifyBetween(double x, double first, double second) {
  if (x > second) return 2;
  if (x > first) return 1;
  return 0;
}

int32_t TiltClass(double component) {
  return ClassifyBetween(std::fabs(component), kTiltLimit1, kTiltLimit2);
}

double TripleProduct(const v3DVector u[3]) {
  return v3DVector::Dot(v3DVector::Cross(u[0], u[1]), u[2]);
}

}  // namespace

int32_t ClassifyByThresholds(double x) {
  return ClassifyBetween(x, g_solverConstants.spreadClassLimit1, g_solverConstants.spreadClassLimit2);
}

int32_t ClassifyAreaByThresholds(double x) {
  return ClassifyBetween(x, g_solverConstants.areaClassLimit1, g_solverConstants.areaClassLimit2);
}

vAxisVanishingPoint* vPhoto::AxisSet(int32_t axis) {
  switch (axis) {
    case 1: return &axisSetX;
    case 2: return &axisSetY;
    case 3: return &axisSetZ;
    default: return nullptr;
  }
}

std::unique_ptr<v2DDirection> vPhoto::AxisImageDirection(const v2DPoint& at, int32_t axis) {
  vAxisVanishingPoint* set = AxisSet(axis);
  if (!set) return nullptr;
  set->Fit();
  if (set->lineCount <= 0) return nullptr;
  if (set->pointMode) {
    return std::make_unique<v2DDirection>(Scaled(set->sign, FromPoints(set->vanishingPoint, at)));
  }
  return std::make_unique<v2DDirection>(set->commonDirection);
}

void vPhoto::RefreshAxisStatus() {
  if (vPhotoFactSink* sink = GetPhotoFactSink()) sink->RefreshAxisStatus(*this);
}

void vPhoto::CollectProblems(vLinkedList<vProblem>& problems, int16_t reportUnlocated) {
  UpdateAxisStatus();
  if (projectionKind == kPerspectiveProjection) CheckProblems(problems, reportUnlocated);
}

int16_t vPhoto::UpdateAxisStatus() {
  vAxisVanishingPoint* sets[3] = {&axisSetX, &axisSetY, &axisSetZ};
  for (vAxisVanishingPoint* set : sets) set->Fit();
  for (int i = 0; i < 3; ++i) {
    const vAxisVanishingPoint& set = *sets[i];
    int32_t quality = set.Quality();
    // An estimate that conflicts or found nothing is worth nothing, however
    // well spread its lines are; a firmly fixed one is worth two grades more.
    if (quality > 0 && (!set.consistent || !set.HasMode())) quality = 0;
    if (quality > 0 && set.status == 2) quality += 2;
    axisQuality[i] = static_cast<int16_t>(quality);
  }
  minQualityXYZ = std::min({axisQuality[0], axisQuality[1], axisQuality[2]});
  minQualityXY = std::min(axisQuality[0], axisQuality[1]);
  minQualityYZ = std::min(axisQuality[1], axisQuality[2]);
  minQualityZX = std::min(axisQuality[2], axisQuality[0]);
  for (int i = 0; i < 3; ++i) axisStatusCode[i] = sets[i]->StatusCode();
  return axisStatusCode[2];
}

void vPhoto::CheckProblems(vLinkedList<vProblem>& problems, int16_t reportUnlocated) {
  if (marks.IsEmpty() && segments.IsEmpty() && faceTriangles.IsEmpty()) return;
  auto append = [&](int32_t kind, int32_t number) {
    problems.AddTail(new vProblem(kind, this, number));
  };

  // Known points, and the points still to be located: seen from this
  // station only, or also from others.
  int32_t known = 0;
  int32_t fromOneStation = 0;
  int32_t fromOtherStations = 0;
  for (const vPointMark* mark : marks) {
    const vPointPosition* position = mark->position;
    if (!position) continue;
    if (position->IsCoordinateKnown()) {
      ++known;
    } else if (mark->status >= kMarkExact) {
      if (position->CountStations() < 2) {
        ++fromOneStation;
      } else {
        ++fromOtherStations;
      }
    }
  }

  const vAxisVanishingPoint* sets[3] = {&axisSetX, &axisSetY, &axisSetZ};
  int32_t withLines = 0;
  int32_t firm = 0;
  for (const vAxisVanishingPoint* set : sets) {
    if (set->status != 0) ++withLines;
    if (set->status == 2) ++firm;
  }
  // Read on the frame the lens describes: after a calculation the fitted
  // film scale would hide the conflict it took up.
  const double fromAxes = FocalLengthFromAxisLines(g_solverConstants.focalVanishingLimit);

  int16_t ok = 0;
  if (focalState == 0) {
    append(kNeedLens, 0);
  } else {
    ok = 1;
    const double high = firm < 2 ? kLooseFocalHigh : kFirmFocalHigh;
    const double low = firm < 2 ? kLooseFocalLow : kFirmFocalLow;
    if (lens && fromAxes > kNoFocalLength) {
      const double ratio = focalLength / fromAxes;
      if (ratio > high || ratio < low) {
        problems.AddTail(new vProblem(kFocalConflict, this, fromAxes));
      } else if (lens->focalLength > 0.0 &&
                 (ratio > kDisagreeingFocalRatio || ratio < 1.0 / kDisagreeingFocalRatio)) {
        problems.AddTail(new vProblem(kFocalDisagrees, this, fromAxes));
      }
    } else if (!lens && !camera && fromAxes < kNoFocalLength && withLines >= 2) {
      append(kFocalNeedsCamera, 0);
    }
  }

  const int16_t solved = IsSolved();
  // The axis lines are only judged with a focal length, and each axis only
  // while the ones before it were in order; the spreads matter only until
  // the photo is solved.
  for (vAxisVanishingPoint* set : {&axisSetX, &axisSetY, &axisSetZ}) {
    if (!ok) break;
    ok = set->ReportProblems(problems, solved ? 0 : 1);
  }

  const int16_t handedness = CheckAxisHandedness();
  if (handedness >= 1 && handedness <= 3) append(kWrongConvergenceX + handedness - 1, 0);
  if (handedness == -1) append(kLeftHanded, 0);

  const int32_t stationAxes = station ? station->CountSetAxes() : 0;
  if (!solved) {
    if (known < 2) {
      append(stationAxes < 1 ? kNeedTwoKnownPoints : kNeedOneKnownPoint, 0);
      ok = 0;
    }
    if (known > 1 && withLines <= 1) {
      append(kNeedAxisHints, 0);
      ok = 0;
    }
  }

  if (ok && reportUnlocated) {
    if (fromOneStation > 0) append(kSeenFromOneStation, fromOneStation);
    if (fromOtherStations > 0) append(kNotTriangulable, fromOtherStations);
  }
}

int16_t vPhoto::ClassifyMarkCoverage() {
  std::fill(std::begin(tiltClass), std::end(tiltClass), 0);
  spreadClass = 0;
  areaClass = 0;
  int32_t count = 0;
  if (station) {
    UpdateFilmSize();
    v2DPolygon located;
    const vPointMark* first = nullptr;
    for (const vPointMark* mark : marks) {
      const vPointPosition* position = mark->position;
      if (!position || !(position->IsKnown() || position->IsCoordinateKnown())) continue;
      ++count;
      located.Add(new v2DPoint(mark->measuredX, mark->measuredY));
      if (!first) first = mark;
    }
    if (orientationKnown && first) {
      const v3DUnitVector ray = MarkWorldRay(*first);
      tiltClass[0] = TiltClass(ray.x);
      tiltClass[1] = TiltClass(ray.y);
      tiltClass[2] = TiltClass(ray.z);
    }
    if (count > 1) {
      areaClass = ClassifyAreaByThresholds(located.AbsArea());
      spreadClass = ClassifyByThresholds(located.Perimeter());
    }
  }
  coverageStale = 0;
  return static_cast<int16_t>(count);
}

void vPhoto::PackStatusFlags() {
  // Plain sums, as the rule base decodes them: a quality of 4 carries into
  // the next field.
  packedStatus1 = axisQuality[0] + 4 * axisQuality[1] + 16 * axisQuality[2] + 64 * minQualityXY +
                  256 * minQualityYZ + 1024 * minQualityZX + 4096 * minQualityXYZ +
                  16384 * axisStatusCode[0] + 65536 * axisStatusCode[1] +
                  262144 * axisStatusCode[2];
  packedStatus2 = tiltClass[0] + 4 * tiltClass[1] + 16 * tiltClass[2] + 64 * spreadClass + 256 * areaClass;
}

namespace {

// The vanishing points v, w of two perpendicular axes satisfy v . w + f^2 = 0
// on the film; the mean over the pairs of usable points (film positions in
// millimetres from the principal point), -1 when no pair gives one.
double FocalFromFilmPoints(const v2DVector (&film)[3], const bool (&usable)[3]) {
  double sum = 0.0;
  int32_t n = 0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    if (!usable[i] || !usable[j]) continue;
    const double d = Dot(film[i], film[j]);
    if (d < 0.0) {
      sum += std::sqrt(-d);
      ++n;
    }
  }
  return n == 0 ? -1.0 : sum / n;
}

}  // namespace

double vPhoto::FocalLengthFromVanishingPoints(double limit) const {
  const vAxisVanishingPoint* sets[3] = {&axisSetX, &axisSetY, &axisSetZ};
  v2DVector film[3];
  bool usable[3] = {false, false, false};
  for (int i = 0; i < 3; ++i) {
    double x = 0.0;
    double y = 0.0;
    if (!sets[i]->GetImagePoint(x, y)) continue;
    film[i] = v2DVector(x, y);
    usable[i] = film[i].Length() < limit;
  }
  return FocalFromFilmPoints(film, usable);
}

double vPhoto::FocalLengthFromAxisLines(double limit) {
  const double aspect = AspectRatio();
  const double height = DescribedFilmHeight(aspect);
  const double width = height * aspect;
  const vAxisVanishingPoint* sets[3] = {&axisSetX, &axisSetY, &axisSetZ};
  v2DVector film[3];
  bool usable[3] = {false, false, false};
  for (int i = 0; i < 3; ++i) {
    if (!sets[i]->pointMode) continue;
    const v2DPoint& at = sets[i]->vanishingPoint;
    film[i] = v2DVector(width * (at.x - 0.5), height * (at.y - 0.5));
    usable[i] = film[i].Length() < limit;
  }
  return FocalFromFilmPoints(film, usable);
}

int16_t vPhoto::CheckAxisHandedness() const {
  const vAxisVanishingPoint* sets[3] = {&axisSetX, &axisSetY, &axisSetZ};
  for (const vAxisVanishingPoint* set : sets) {
    if (set->status == 0 || !set->hasSensedLine || !set->HasMode()) return 0;
  }
  v3DVector u[3];
  for (int i = 0; i < 3; ++i) u[i] = v3DVector::Scaled(sets[i]->sign, sets[i]->Direction());
  if (TripleProduct(u) > 0.0) return 0;

  // Blame the vanishing point whose lines lie closest together; a mirrored
  // one puts its direction behind the camera, so turning it into the image
  // plane must make the set right-handed.
  int chosen = -1;
  double bound = kNoSpreadBound;
  for (int i = 0; i < 3; ++i) {
    if (sets[i]->pointMode && sets[i]->areaSpread < bound) {
      chosen = i;
      bound = sets[i]->areaSpread;
    }
  }
  if (chosen < 0) return -1;
  u[chosen].z = 0.0;
  return TripleProduct(u) > 0.0 ? static_cast<int16_t>(chosen + 1) : int16_t{-1};
}
