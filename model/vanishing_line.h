#pragma once
// Weighted image lines drawn along one model axis, and the fit that decides
// where such lines converge in the picture: at a vanishing point, or nowhere
// because they are parallel in the picture. All positions are picture
// fractions.

#include <cstdint>

#include "geometry/direction2d.h"
#include "geometry/objective.h"
#include "geometry/point2d.h"
#include "geometry/segment2d.h"
#include "platform/linked_list.h"

// One candidate line of a vanishing-point fit: a segment with the weight it
// carries in every sum, the length it was made with and a tag of its maker.
class vVanishingLine : public v2DSegment {
 public:
  // Weight 1, length 0, tag 1.
  vVanishingLine() = default;
  // The segment from start to end; its length is recorded.
  vVanishingLine(const v2DPoint& start, const v2DPoint& end, double weight, int32_t tag);
  vVanishingLine(const vVanishingLine&) = default;
  vVanishingLine& operator=(const vVanishingLine&) = default;
  ~vVanishingLine() override = default;

  double Weight() const { return weight_; }
  void SetWeight(double weight) { weight_ = weight; }
  // The length the line was made with (0 for a default line); the fit's
  // spread measures use it.
  double Length() const { return length_; }
  int32_t Tag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }

  // The unit direction of the line from start to end, as its line equation
  // sees it (a start and end closer than about 3e-4 give (1, 0)).
  v2DDirection LineDirection() const { return v2DLine::Direction(); }
  v2DPoint MidPoint() const;

 private:
  double weight_ = 1.0;
  double length_ = 0.0;
  int32_t tag_ = 1;
};

using vVanishingLineList = vLinkedList<vVanishingLine>;

// Result codes of FitLineConvergence.
enum vConvergenceResult : int32_t {
  kConvergePoint = 0,        // the lines meet at the vanishing point
  kConvergeParallel = 1,     // the lines are parallel in the picture
  kConvergeTooShort = 2,     // the heaviest line is too short to trust
  kConvergeTooClose = 3,     // the lines lie too close together to fit
  kConvergeTooFewLines = 4,  // fewer than two lines
  kConvergeNoAnswer = 5,     // no point and no common direction
};

// The common direction of the lines: the normalised weighted sum of their
// directions; (0, 0) for no lines or a sum of zero.
void VanishingLinesIntersection(const vVanishingLineList& lines, v2DDirection& direction);

// How far the lines are from running along `direction`: the weighted mean of
// the sines of their angles to it. `maximum` receives the largest single
// weighted sine. Both are 0 for fewer than two lines.
double VanishingLinesParallelism(const vVanishingLineList& lines, const v2DDirection& direction,
                                 double& maximum);

// The residual error of a vanishing point: the weighted mean |tan| of the
// angle at which each line's start sees `point` away from the line. A start
// that sees the point square across its line says nothing about the angle
// and is left out. 0 for fewer than two lines.
double VanishingPointError(const vVanishingLineList& lines, const v2DPoint& point);

// The sum of the weighted squared distances of a point (x, y) from the lines;
// the lines must outlive the objective.
class vVanishingPointObjective : public vObjective {
 public:
  explicit vVanishingPointObjective(const vVanishingLineList& lines);
  double Evaluate(const double* x) override;

 private:
  const vVanishingLineList& lines_;
};

// Fits the convergence of the lines. On success `point` is their vanishing
// point (code 0) or `direction` their common direction (code 1); `reference`
// always receives, given two lines or more, the line most nearly
// perpendicular to the heaviest one. The spreads say how far the lines lie
// apart; `grade` is 0, 1 or 2 (2 the best, 0 for codes 2 to 4).
int32_t FitLineConvergence(const vVanishingLineList& lines, v2DPoint& point, v2DDirection& direction,
                           vVanishingLine& reference, double& areaSpread, double& distanceSpread,
                           int32_t& grade);
