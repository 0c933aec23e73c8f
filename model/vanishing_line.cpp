#include "model/vanishing_line.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/numerical_routines.h"
#include "model/solver_constants.h"

namespace {

// A start whose view of the point runs this nearly square across its line
// gives no usable angle.
constexpr double kSquareAcross = 1e-7;
// The error reported when every line sees the point square across it: far
// beyond any |tan| a kept line can reach inside a picture, so the point is
// never taken for a good one.
constexpr double kSquareAcrossError = 1e7;

using LineRefs = std::vector<const vVanishingLine*>;

LineRefs Gather(const vVanishingLineList& lines) {
  LineRefs refs;
  for (const vVanishingLine* line : lines) refs.push_back(line);
  return refs;
}

// The line of greatest weight; the first of equal weights.
std::size_t Heaviest(const LineRefs& lines) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i]->Weight() > lines[best]->Weight()) best = i;
  }
  return best;
}

// The line other than `heaviest` whose direction is most nearly
// perpendicular to it; the first of equal values.
std::size_t MostPerpendicular(const LineRefs& lines, std::size_t heaviest) {
  const v2DVector along = lines[heaviest]->LineDirection().Vector();
  std::size_t best = heaviest;
  double bestCosine = 0.0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == heaviest) continue;
    const double cosine = std::fabs(Dot(lines[i]->LineDirection().Vector(), along));
    if (best == heaviest || cosine < bestCosine) {
      best = i;
      bestCosine = cosine;
    }
  }
  return best;
}

// How far the other lines lie from the heaviest one's line: by the distance of
// their midpoints, and by that distance times their length (an area, so short
// lines close by count for little).
void MeasureSpreads(const LineRefs& lines, std::size_t heaviest, double& areaSpread,
                    double& distanceSpread) {
  const vVanishingLine& h = *lines[heaviest];
  const v2DVector normal = h.LineDirection().Vector().Perpendicular();
  double areaSum = 0.0;
  double areaMax = 0.0;
  double distanceSum = 0.0;
  double distanceMax = 0.0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == heaviest) continue;
    const double distance = std::fabs(Dot(FromPoints(lines[i]->MidPoint(), h.StartPoint()), normal));
    const double area = distance * lines[i]->Length();
    areaSum += area;
    distanceSum += distance;
    if (area > areaMax) areaMax = area;
    if (distance > distanceMax) distanceMax = distance;
  }
  const double count = static_cast<double>(lines.size() - 1);
  areaSpread = (areaSum / count + areaMax) / 2.0;
  distanceSpread = (distanceSum / count + 3.0 * distanceMax) / 4.0;
}

bool SpreadsTooSmall(double areaSpread, double distanceSpread) {
  const double areaLimit = g_solverConstants.vpAreaLimit1;
  const double distanceLimit = g_solverConstants.vpDistanceLimit1;
  return areaSpread < areaLimit || distanceSpread < distanceLimit ||
         (areaSpread < 3.0 * areaLimit && distanceSpread < 3.0 * distanceLimit);
}

// Moves `point` to the least-squares meeting point of the lines; false when
// the minimiser gave no answer.
bool RefinePoint(const vVanishingLineList& lines, v2DPoint& point) {
  vVanishingPointObjective objective(lines);
  const double start[2] = {point.x, point.y};
  double found[2] = {point.x, point.y};
  try {
    vMinimizer minimizer(objective, 2, start, g_solverConstants.vanishingFitTolerance);
    if (minimizer.CopyResult(found) == 0) return false;
  } catch (const vNumericalError&) {
    return false;
  }
  point.SetXY(found[0], found[1]);
  return true;
}

}  // namespace

vVanishingLine::vVanishingLine(const v2DPoint& start, const v2DPoint& end, double weight, int32_t tag)
    : v2DSegment(start, end), weight_(weight), length_(start.DistanceTo(end)), tag_(tag) {}

v2DPoint vVanishingLine::MidPoint() const {
  const v2DPoint start = StartPoint();
  const v2DPoint end = EndPoint();
  return v2DPoint((start.x + end.x) / 2.0, (start.y + end.y) / 2.0);
}

void VanishingLinesIntersection(const vVanishingLineList& lines, v2DDirection& direction) {
  v2DVector sum(0.0, 0.0);
  for (const vVanishingLine* line : lines) {
    sum = sum.Plus(Scaled(line->Weight(), line->LineDirection().Vector()));
  }
  direction = v2DDirection(sum);
}

double VanishingLinesParallelism(const vVanishingLineList& lines, const v2DDirection& direction,
                                 double& maximum) {
  maximum = 0.0;
  const LineRefs refs = Gather(lines);
  if (refs.size() < 2) return 0.0;
  double weightSum = 0.0;
  double sineSum = 0.0;
  for (const vVanishingLine* line : refs) {
    const double s = line->Weight() * std::fabs(Cross(direction.Vector(), line->LineDirection().Vector()));
    weightSum += line->Weight();
    sineSum += s;
    if (s > maximum) maximum = s;
  }
  // Lines without weight say nothing about their direction.
  if (weightSum == 0.0) return 0.0;
  return sineSum / weightSum;
}

double VanishingPointError(const vVanishingLineList& lines, const v2DPoint& point) {
  const LineRefs refs = Gather(lines);
  if (refs.size() < 2) return 0.0;
  double weightSum = 0.0;
  double errorSum = 0.0;
  bool seenAcross = false;
  for (const vVanishingLine* line : refs) {
    const v2DVector v = FromPoints(point, line->StartPoint());
    const v2DVector along = line->LineDirection().Vector();
    const double c = Cross(v, along);
    const double d = Dot(v, along);
    if (std::fabs(d) <= kSquareAcross) {
      // A start lying on the point itself still passes through it.
      if (std::fabs(c) > kSquareAcross) seenAcross = true;
      continue;
    }
    weightSum += line->Weight();
    errorSum += line->Weight() * std::fabs(c / d);
  }
  if (weightSum > 0.0) return errorSum / weightSum;
  return seenAcross ? kSquareAcrossError : 0.0;
}

vVanishingPointObjective::vVanishingPointObjective(const vVanishingLineList& lines)
    : vObjective(2), lines_(lines) {}

double vVanishingPointObjective::Evaluate(const double* x) {
  const v2DPoint p(x[0], x[1]);
  double sum = 0.0;
  for (const vVanishingLine* line : lines_) sum += line->Weight() * line->DistanceSquared(p);
  return sum;
}

int32_t FitLineConvergence(const vVanishingLineList& lines, v2DPoint& point, v2DDirection& direction,
                           vVanishingLine& reference, double& areaSpread, double& distanceSpread,
                           int32_t& grade) {
  const vSolverConstants& limits = g_solverConstants;
  // The thresholds of the convergence test, in the order the constants file
  // keeps them.
  const double errorLimit = limits.vpConvergenceLimit1;
  const double parallelLimit = limits.vpConvergenceLimit2;
  const double parallelErrorLimit = limits.vpConvergenceLimit3;
  const double goodErrorLimit = limits.vpConvergenceLimit4;

  grade = 0;
  int32_t result = kConvergeNoAnswer;
  areaSpread = 0.0;
  distanceSpread = 0.0;

  const LineRefs refs = Gather(lines);
  if (refs.size() < 2) return kConvergeTooFewLines;

  const std::size_t heaviestIndex = Heaviest(refs);
  const vVanishingLine& heaviest = *refs[heaviestIndex];
  reference = *refs[MostPerpendicular(refs, heaviestIndex)];

  MeasureSpreads(refs, heaviestIndex, areaSpread, distanceSpread);
  if (SpreadsTooSmall(areaSpread, distanceSpread)) return kConvergeTooClose;
  if (heaviest.Length() < limits.vpLengthLimit1) return kConvergeTooShort;

  VanishingLinesIntersection(lines, direction);
  double largestSine = 0.0;
  VanishingLinesParallelism(lines, direction, largestSine);
  if (largestSine < parallelLimit) {
    grade = 2;
    return kConvergeParallel;
  }

  v2DPoint crossing;
  // The two most different lines fix a first point, or nothing when even they
  // run parallel.
  if (!static_cast<const v2DLine&>(heaviest).Intersect(reference, crossing)) return result;
  point = crossing;
  grade = 2;
  result = kConvergePoint;
  if (refs.size() <= 2) return result;

  if (!RefinePoint(lines, point)) result = kConvergeNoAnswer;
  const double error = VanishingPointError(lines, point);
  if (error > errorLimit) {
    if (largestSine >= parallelErrorLimit) {
      grade = 0;
      return kConvergeNoAnswer;
    }
    // The lines do not meet well, but they nearly run side by side.
    grade = 1;
    return kConvergeParallel;
  }
  grade = error > goodErrorLimit ? 1 : 2;
  return result;
}
