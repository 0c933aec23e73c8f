#include "model/vanishing_direction.h"

#include <cmath>
#include <memory>

#include "geometry/quaternion.h"
#include "geometry/segment2d.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/grid.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/problem.h"
#include "model/solver_constants.h"

namespace {

// Candidates are made from the marks' measured positions.
constexpr int32_t kMeasured = 1;

// The residual tolerance bounds a weighted mean |tan|; lines lying close
// together meet less sharply and are allowed more.
constexpr double kResidualTolerance = 0.05;
constexpr double kCloseLinesResidualTolerance = 0.15;

// A fit on fewer candidates than this leaves no residual to judge.
constexpr int32_t kFewestForResidual = 3;

// How nearly perpendicular the camera direction of another axis must be to
// the reference line's film direction: with that axis firmly fixed the lines
// count as parallel below the first value, and without that a crossing is
// only trusted above the second.
constexpr double kParallelOrthogonality = 0.01;
constexpr double kPlacingOrthogonality = 0.1;

// The weights of a pair in the orientation fit: the firmer estimates count
// five times.
constexpr double kFirmPairWeight = 5.0;
constexpr double kPairWeight = 1.0;

// A viewing direction this close to the image plane vanishes nowhere.
constexpr double kInImagePlane = 1e-5;

// A start that sees the point this nearly square across its line (dot
// product with the line's direction) gives no usable angle.
constexpr double kSquareAcross = 1e-7;

// Deletes the candidates of a fit however the fit ends.
class CandidateList {
 public:
  CandidateList() = default;
  CandidateList(const CandidateList&) = delete;
  CandidateList& operator=(const CandidateList&) = delete;
  ~CandidateList() { list.DeleteAll(); }

  vVanishingLineList list;
};

bool SameStrictSign(double a, double b) { return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0); }

// Whether a line from `start` along the unit `direction` misses `point` by
// more than the tolerance, measured as the |tan| of the angle at which the
// start sees the point away from the line, the measure of the residual error.
bool MissesPoint(const v2DPoint& start, const v2DVector& direction, const v2DPoint& point,
                 double tolerance) {
  const v2DVector toPoint = FromPoints(point, start);
  if (toPoint.LengthSquared() <= kSquareAcross * kSquareAcross) return false;  // on the start
  const double along = Dot(toPoint, direction);
  if (std::fabs(along) <= kSquareAcross) return true;
  return std::fabs(Cross(toPoint, direction) / along) > tolerance;
}

}  // namespace

v2DPoint vVanishingPoint::FilmOf(const v2DPoint& image) const {
  return photo ? photo->ImageToFilm(image) : image;
}

v2DVector vVanishingPoint::FilmVectorOf(const v2DVector& imageDirection) const {
  if (!photo) return imageDirection;
  // The film map of a direction is the film matrix alone: the principal point
  // cancels out.
  const v2DPoint film = photo->ImageToFilm(photo->principal.Plus(imageDirection));
  return v2DVector(film.x, film.y);
}

double vVanishingPoint::ResidualTolerance() const {
  return areaSpread < g_solverConstants.vpAreaLimit2 ? kCloseLinesResidualTolerance
                                                     : kResidualTolerance;
}

void vVanishingPoint::CollectCandidates(vVanishingLineList& list, int16_t approximatePass,
                                        int16_t add) {
  if (!photo) return;
  const double shortest = g_solverConstants.vpLengthLimit1 / 2.0;
  for (const vPhotoEdge* segment : photo->segments) {
    const vEdge* line = segment->Line();
    if (!line || !TestLine(*line)) continue;
    // Lines marked approximate only come in on the second pass.
    const bool approximate = line->representation == 0;
    if (approximate != (approximatePass != 0)) continue;
    std::unique_ptr<vVanishingLine> candidate = segment->MakeVanishingCandidate(kMeasured, line->sense);
    if (!candidate || candidate->Length() <= shortest) continue;
    if (line->sense != 0 && candidate->Weight() > sensedWeight) {
      sensedLine = *candidate;
      sensedWeight = candidate->Weight();
      hasSensedLine = 1;
    }
    if (!add) continue;
    if (candidate->Weight() > referenceWeight) {
      referenceLine = *candidate;
      referenceWeight = candidate->Weight();
      hasReferenceLine = 1;
    }
    list.AddTail(candidate.release());
  }
}

void vVanishingPoint::Fit() {
  areaSpread = 0.0;
  distanceSpread = 0.0;
  residualError = 0.0;
  pointMode = 0;
  parallelMode = 0;
  hasReferenceLine = 0;
  hasSensedLine = 0;
  allLineCount = 0;
  referenceWeight = -1.0;
  sensedWeight = -1.0;

  CandidateList candidates;
  vVanishingLineList& list = candidates.list;
  CollectCandidates(list, 0, 1);
  const int32_t fromSegments = list.Count();
  if (g_grids) {
    for (const vGrid* grid : *g_grids) grid->AddVanishingLines(photo, AxisSelector(), list);
  }
  allLineCount = list.Count();
  if (fromSegments == 0 && allLineCount > 0) {
    // Grid rows run from their first lattice point to their last: the first
    // of them gives the axis its sense.
    const vVanishingLine& first = *list.First();
    sensedLine = first;
    sensedWeight = first.Weight();
    hasSensedLine = 1;
    referenceLine = first;
    referenceWeight = first.Weight();
    hasReferenceLine = 1;
  }

  int32_t grade = 0;
  int32_t result = FitLineConvergence(list, vanishingPoint, commonDirection, referenceLine,
                                      areaSpread, distanceSpread, grade);
  const bool retry = areaSpread < g_solverConstants.vpAreaLimit2 ||
                     (result != kConvergePoint && result != kConvergeParallel);
  if (retry || !hasSensedLine) {
    // The approximate lines may give a sense; when the firm lines alone gave
    // nothing good they join the fit as well.
    CollectCandidates(list, 1, retry ? 1 : 0);
    result = FitLineConvergence(list, vanishingPoint, commonDirection, referenceLine, areaSpread,
                                distanceSpread, grade);
  }

  sensedLineCopy = hasSensedLine;
  if (hasSensedLine) {
    referenceLine = sensedLine;
    hasReferenceLine = 1;
  }

  const int32_t count = list.Count();
  status = 0;
  if (grade > 0 && count > 1) status = 1;
  if (grade > 1 && allLineCount > 1) status = 2;
  lineCount = count;

  VanishingLinesIntersection(list, commonDirection);

  const v2DVector referenceDirection = referenceLine.LineDirection().Vector();
  double s = 1.0;
  if (result == kConvergeParallel) {
    parallelMode = 1;
    if (hasReferenceLine) s = Dot(commonDirection.Vector(), referenceDirection);
  } else if (result == kConvergePoint) {
    pointMode = 1;
    if (count >= kFewestForResidual) residualError = VanishingPointError(list, vanishingPoint);
    if (hasReferenceLine) s = Dot(FromPoints(vanishingPoint, referenceLine.StartPoint()), referenceDirection);
  }
  sign = s > 0.0 ? 1.0 : -1.0;

  consistent = 1;
  if (count > 1 && hasReferenceLine) {
    if (pointMode) {
      const double along = referenceLine.Projection(vanishingPoint);
      for (const vVanishingLine* candidate : list) {
        if (candidate->Tag() == 0) continue;
        if (!SameStrictSign(along, candidate->Projection(vanishingPoint))) consistent = 0;
      }
    } else if (parallelMode) {
      for (const vVanishingLine* candidate : list) {
        if (candidate->Tag() == 0) continue;
        if (!(Dot(candidate->LineDirection().Vector(), referenceDirection) > 0.0)) consistent = 0;
      }
    }
  }

  if (Quality() == 0) {
    pointMode = 0;
    parallelMode = 0;
  }
}

void vVanishingPoint::Solve(int16_t& pointModeOut, v2DPoint& pointOut, int16_t& parallelModeOut,
                            v2DDirection& directionOut) {
  Fit();
  if (!HasMode()) PredictFromOrientation();
  pointModeOut = pointMode;
  parallelModeOut = parallelMode;
  pointOut = vanishingPoint;
  directionOut = commonDirection;
}

void vVanishingPoint::PredictFromOrientation() {
  if (!photo || !photo->orientationKnown) return;
  const v3DVector c = photo->RotatePoint(AxisVector());
  if (std::fabs(c.z) < kInImagePlane) {
    commonDirection = v2DDirection(c.x, c.y);
    parallelMode = 1;
    return;
  }
  const double f = photo->focalLength;
  vanishingPoint = photo->FilmToImage(v2DPoint(f * c.x / c.z, f * c.y / c.z));
  pointMode = 1;
}

v3DUnitVector vVanishingPoint::Direction() const {
  if (pointMode) {
    const v2DPoint film = FilmOf(vanishingPoint);
    return v3DUnitVector(film.x, film.y, photo ? photo->focalLength : 0.0);
  }
  if (parallelMode) {
    const v2DVector film = FilmVectorOf(commonDirection.Vector());
    return v3DUnitVector(film.x, film.y, 0.0);
  }
  return v3DUnitVector(1.0, 0.0, 0.0);
}

int16_t vVanishingPoint::GetImagePoint(double& filmX, double& filmY) const {
  if (!pointMode) return 0;
  const v2DPoint film = FilmOf(vanishingPoint);
  filmX = film.x;
  filmY = film.y;
  return 1;
}

void vVanishingPoint::AddToOrientation(vOrientationFit& fit, int32_t& counter) const {
  if (!consistent || (status != 1 && status != 2) || !HasMode()) return;
  if (areaSpread < g_solverConstants.vpAreaLimit1) return;
  ++counter;
  const double weight = status == 2 && allLineCount > 1 ? kFirmPairWeight : kPairWeight;
  fit.AddPair(Direction(), AxisVector(), weight);
}

v3DVector vVanishingPoint::ReferenceRay() const {
  const v2DPoint film = FilmOf(referenceLine.StartPoint());
  return v3DVector(film.x, film.y, photo ? photo->focalLength : 0.0);
}

v3DUnitVector vVanishingPoint::ReferenceFilmDirection() const {
  const v2DVector film = FilmVectorOf(referenceLine.LineDirection().Vector());
  return v3DUnitVector(film.x, film.y, 0.0);
}

void vVanishingPoint::Combine(const vVanishingPoint& other) {
  if (!other.HasMode() || HasMode() || lineCount < 1) return;
  if (!photo || photo->focalState == 0) return;
  const v3DUnitVector d = other.Direction();
  const v3DUnitVector t = ReferenceFilmDirection();
  const v3DVector r = ReferenceRay();
  const double k = v3DVector::Dot(d, t);

  bool place = false;
  if (allLineCount >= 1 && other.allLineCount >= 2) {
    // The other axis is firmly fixed: a reference line square to it runs
    // parallel in the picture.
    if (std::fabs(k) < kParallelOrthogonality) {
      parallelMode = 1;
    } else {
      place = true;
    }
  } else {
    place = std::fabs(k) > kPlacingOrthogonality;
  }
  if (place) {
    // The point r + lambda t of the reference line whose camera direction is
    // perpendicular to the other axis: d . (r + lambda t) = 0.
    const double lambda = -v3DVector::Dot(d, r) / k;
    vanishingPoint = photo->FilmToImage(v2DPoint(r.x + lambda * t.x, r.y + lambda * t.y));
    pointMode = 1;
  }
  status = other.status;
  areaSpread = other.areaSpread;
  distanceSpread = other.distanceSpread;
}

int32_t vVanishingPoint::Quality() const {
  const vSolverConstants& limits = g_solverConstants;
  if (areaSpread > limits.vpAreaLimit2) return 2;
  const bool bothSmall =
      areaSpread < 3.0 * limits.vpAreaLimit1 && distanceSpread < 3.0 * limits.vpDistanceLimit1;
  if (areaSpread > limits.vpAreaLimit1 && distanceSpread > limits.vpDistanceLimit1 && !bothSmall) {
    return 1;
  }
  return 0;
}

int16_t vVanishingPoint::IsUnreliable() const {
  return lineCount < kFewestForResidual || residualError <= ResidualTolerance() ? 1 : 0;
}

int16_t vVanishingPoint::StatusCode() const {
  return static_cast<int16_t>(allLineCount > 2 ? 2 : allLineCount);
}

int16_t vVanishingPoint::ReportProblems(vLinkedList<vProblem>& problems, int16_t spreadCheck) {
  if (lineCount < 2) return 1;
  const int32_t axis = AxisSelector();
  // Each finding has one kind per axis; an estimator of no axis reports all
  // of them under one kind.
  auto kindFor = [axis](int32_t x, int32_t y, int32_t z) {
    switch (axis) {
      case 1: return x;
      case 2: return y;
      case 3: return z;
      default: return 13;
    }
  };
  int16_t result = 1;
  auto append = [&](int32_t kind) {
    problems.AddTail(new vProblem(kind, photo, int32_t{0}));
    result = 0;
  };

  if (!consistent) {
    FlagDisagreeingSegments();
    append(kindFor(4, 5, 6));
  }
  if (!parallelMode && IsUnreliable() == 0) append(kindFor(7, 8, 9));
  if (!sensedLineCopy) append(kindFor(1, 2, 3));
  if (spreadCheck) {
    const vSolverConstants& limits = g_solverConstants;
    const bool tooClose = (areaSpread < 3.0 * limits.vpAreaLimit1 &&
                           distanceSpread < 3.0 * limits.vpDistanceLimit1) ||
                          distanceSpread < limits.vpDistanceLimit1;
    if (tooClose) {
      append(kindFor(16, 17, 18));
    } else if (areaSpread < limits.vpAreaLimit1) {
      append(kindFor(13, 14, 15));
    }
  }
  return result;
}

void vVanishingPoint::CheckSegmentSense(vPhotoEdge& segment) {
  const vEdge* line = segment.Line();
  if (!line || !TestLine(*line) || line->sense == 0) return;
  const std::unique_ptr<vVanishingLine> candidate = segment.MakeVanishingCandidate(kMeasured, line->sense);
  if (!candidate) return;
  bool agrees = true;
  if (pointMode) {
    agrees = candidate->Projection(vanishingPoint) * sign > 0.0;
  } else if (parallelMode) {
    agrees = Dot(commonDirection.Vector(), candidate->LineDirection().Vector()) > 0.0;
  }
  if (!agrees) segment.flags |= kFlagOppositeDirection;
}

void vVanishingPoint::FlagDisagreeingSegments() {
  if (!photo) return;
  const double tolerance = ResidualTolerance();
  const double shortest = g_solverConstants.vpLengthLimit1 / 2.0;
  for (vPhotoEdge* segment : photo->segments) {
    const vEdge* line = segment->Line();
    if (!line || !TestLine(*line)) continue;
    bool agrees = consistent != 0;
    const v2DSegment drawn = segment->GetSegment(kMeasured, line->sense == 1);
    if (drawn.Length() <= shortest) continue;
    const v2DVector along = drawn.Direction().Vector();
    if (pointMode) {
      agrees = drawn.Projection(vanishingPoint) * sign > 0.0;
      if (MissesPoint(drawn.StartPoint(), along, vanishingPoint, tolerance)) {
        segment->flags |= kFlagMissesVanishingPoint;
      }
    } else if (parallelMode) {
      agrees = Dot(commonDirection.Vector(), along) * sign > 0.0;
    }
    if (!agrees) segment->flags |= kFlagOppositeDirection;
  }
}

void vVanishingPoint::CollectLines() {
  if (IsUnreliable() == 0 || !consistent) FlagDisagreeingSegments();
  if (!photo) return;
  for (vPhotoEdge* segment : photo->segments) CheckSegmentSense(*segment);
}

double vVanishingPoint::ScoreLine(const vPhotoEdge& segment) const {
  if (pointMode) {
    if (!photo || !segment.markA || !segment.markB) return 0.0;
    const v2DPoint a = photo->MarkToFilm(*segment.markA);
    const v2DPoint b = photo->MarkToFilm(*segment.markB);
    const v2DPoint v = FilmOf(vanishingPoint);
    const double toA = FromPoints(v, a).Length();
    const double toB = FromPoints(v, b).Length();
    const double sum = toA + toB;
    return sum > 0.0 ? (toB - toA) / (2.0 * sum) : 0.0;
  }
  if (parallelMode) return Dot(segment.GetImageDirection().Vector(), commonDirection.Vector());
  return 0.0;
}

// ---- vAxisVanishingPoint ----

int16_t vAxisVanishingPoint::TestLine(const vEdge& line) const {
  if (!IsAxisKind(axis)) return 0;
  return line.axisKind == axis || line.axisHint == axis ? 1 : 0;
}

v3DUnitVector vAxisVanishingPoint::AxisVector() const {
  switch (axis) {
    case 1: return v3DUnitVector(sign, 0.0, 0.0);
    case 2: return v3DUnitVector(0.0, sign, 0.0);
    case 3: return v3DUnitVector(0.0, 0.0, sign);
    default: return v3DUnitVector(1.0, 0.0, 0.0);
  }
}
