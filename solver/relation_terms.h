#pragma once
// The small terms that the rule base adds for global relations between model
// quantities: a line's length, a point on a plane, two perpendicular lines.
// Each finds its items by id once, when made; a term whose items are missing
// contributes 0 and adds no gradient.

#include <cstdint>

#include "solver/adjust_term.h"

class vEdgePosition;
class vPointPosition;
struct vSolverPlane;

// w (L - d)^2, with L the line record's length and d the distance of the
// line's end positions; w is the edge-length weight.
class vEdgeLengthTerm : public vAdjustTerm {
 public:
  vEdgeLengthTerm(int32_t lineId, int32_t key);
  double Value() override;
  void AddGradient() override;

 private:
  vEdgePosition* record_ = nullptr;
  vPointPosition* start_ = nullptr;
  vPointPosition* end_ = nullptr;
};

// w s^2, with s the distance of the point from the coplanar constraint's
// plane along its (unit) normal; w is the point-on-plane weight.
class vPointOnPlaneTerm : public vAdjustTerm {
 public:
  vPointOnPlaneTerm(int32_t planeId, int32_t pointId, int32_t key);
  double Value() override;
  void AddGradient() override;

 private:
  vSolverPlane* plane_ = nullptr;
  vPointPosition* position_ = nullptr;
};

// w cos^2 of the angle between the two lines' directions; w is the
// perpendicular weight.
class vPerpendicularTerm : public vAdjustTerm {
 public:
  vPerpendicularTerm(int32_t firstLineId, int32_t secondLineId, int32_t key);
  double Value() override;
  void AddGradient() override;

 private:
  vEdgePosition* first_ = nullptr;
  vEdgePosition* second_ = nullptr;
};
