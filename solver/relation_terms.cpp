/*
 * Computes three squared-error terms between model quantities and adds their derivatives to
 * accumulators kept in the model items. The constructors resolve ids to pointers, and Value and
 * AddGradient then read the current numbers through them, so the items must outlive the term. A
 * failed lookup leaves the tested pointer null, which turns both methods into no-ops. AddGradient
 * adds to what is there, so accumulators have to be cleared before a new pass.
 */
#include "solver/relation_terms.h"

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "solver/solver_state.h"

namespace {

vEdge* FindLine(int32_t id) { return g_lines ? g_lines->FindById(id) : nullptr; }

vEdgePosition* FindRecord(int32_t lineId, int32_t key) {
  vEdge* line = FindLine(lineId);
  return line ? line->FindPosition(key) : nullptr;
}

v3DVector CoordinateOf(const vPointPosition& position) {
  return v3DVector(position.coordinate.x, position.coordinate.y, position.coordinate.z);
}

void AddToAccumulators(vAxisStateCoord& coordinate, const v3DVector& d) {
  coordinate.auxX += d.x;
  coordinate.auxY += d.y;
  coordinate.auxZ += d.z;
}

}  // namespace

// --- line length ----------------------------------------------------------------

vEdgeLengthTerm::vEdgeLengthTerm(int32_t lineId, int32_t key) {
  vEdge* line = FindLine(lineId);
  record_ = line ? line->FindPosition(key) : nullptr;
  if (!record_ || !line->pointA || !line->pointB) {
    // Clearing the record makes it the single flag that Value and AddGradient test, even when the
    // line exists but lacks an end point.
    record_ = nullptr;
    return;
  }
  start_ = line->pointA->GetPosition(key);
  end_ = line->pointB->GetPosition(key);
}

double vEdgeLengthTerm::Value() {
  if (!record_) return 0.0;
  const double excess = record_->length - CoordinateOf(*end_).Minus(CoordinateOf(*start_)).Length();
  return g_solverWeights.edgeLength * excess * excess;
}

void vEdgeLengthTerm::AddGradient() {
  if (!record_) return;
  const double w = g_solverWeights.edgeLength;
  const v3DVector along = CoordinateOf(*end_).Minus(CoordinateOf(*start_));
  const double d = along.Length();
  const double excess = record_->length - d;
  // The record's length is itself an unknown here: its derivative does not depend on the ends'
  // direction, so it is added before the test for coinciding ends.
  record_->lengthGradient += 2.0 * w * excess;
  // Ends that coincide give the distance no direction to move in.
  if (!(d > 0.0)) return;
  // For L = 7, ends (3, 4, 0) apart and w = 3, d is 5 and the excess 2, so the factor is -2.4 and
  // the end's gradient (-7.2, -9.6, 0). A step against it lengthens the line.
  const v3DVector byEnd = v3DVector::Scaled(-2.0 * w * excess / d, along);
  AddToAccumulators(end_->coordinate, byEnd);
  AddToAccumulators(start_->coordinate, byEnd.Negated());
}

// --- point on a plane --------------------------------------------------------------

vPointOnPlaneTerm::vPointOnPlaneTerm(int32_t planeId, int32_t pointId, int32_t key) {
  vPlaneObject* plane = g_coplanarConstraints ? g_coplanarConstraints->FindById(planeId) : nullptr;
  vPoint* point = g_points ? FindPointById(*g_points, pointId) : nullptr;
  plane_ = plane ? plane->SolverPlane() : nullptr;
  if (plane_ && point) position_ = point->GetPosition(key);
  // A missing point also clears the plane, so testing plane_ alone covers both.
  if (!position_) plane_ = nullptr;
}

double vPointOnPlaneTerm::Value() {
  if (!plane_) return 0.0;
  const v3DVector offset = CoordinateOf(*position_).Minus(
      v3DVector(plane_->point.x, plane_->point.y, plane_->point.z));
  // This is a true distance only while the normal has unit length; the term does not normalise it.
  const double s = v3DVector::Dot(offset, plane_->normal);
  return g_solverWeights.pointOnPlane * s * s;
}

void vPointOnPlaneTerm::AddGradient() {
  if (!plane_) return;
  const double w = g_solverWeights.pointOnPlane;
  const v3DVector offset = CoordinateOf(*position_).Minus(
      v3DVector(plane_->point.x, plane_->point.y, plane_->point.z));
  const double s = v3DVector::Dot(offset, plane_->normal);
  // s is linear in the normal, with the offset as its derivative, so the normal is pulled even
  // along directions in the plane.
  plane_->normalGradient = v3DVector::Sum(plane_->normalGradient, v3DVector::Scaled(2.0 * w * s, offset));
  const v3DVector byPoint = v3DVector::Scaled(2.0 * w * s, plane_->normal);
  AddToAccumulators(position_->coordinate, byPoint);
  // Shifting point and plane together leaves s unchanged, hence the opposite sign.
  AddToAccumulators(plane_->point, byPoint.Negated());
}

// --- perpendicular lines -------------------------------------------------------------

vPerpendicularTerm::vPerpendicularTerm(int32_t firstLineId, int32_t secondLineId, int32_t key)
    : first_(FindRecord(firstLineId, key)), second_(FindRecord(secondLineId, key)) {
  // Both or neither: the methods test only first_.
  if (!first_ || !second_) first_ = second_ = nullptr;
}

double vPerpendicularTerm::Value() {
  if (!first_) return 0.0;
  const double a = first_->direction.LengthSquared();
  const double b = second_->direction.LengthSquared();
  // A direction of no length makes no angle.
  if (!(a > 0.0) || !(b > 0.0)) return 0.0;
  const double c = v3DVector::Dot(first_->direction, second_->direction);
  // Dividing by both squared lengths leaves the squared cosine. For (1, 1, 0) and (1, 0, 0), c =
  // 1, a = 2 and b = 1, which gives w / 2.
  return g_solverWeights.perpendicular * c * c / (a * b);
}

void vPerpendicularTerm::AddGradient() {
  if (!first_) return;
  const v3DVector& d1 = first_->direction;
  const v3DVector& d2 = second_->direction;
  const double a = d1.LengthSquared();
  const double b = d2.LengthSquared();
  if (!(a > 0.0) || !(b > 0.0)) return;
  const double c = v3DVector::Dot(d1, d2);
  // V = w c^2 / (a b): dV/dD1 = 2 w c / (a b) (D2 - c D1 / a), and alike.
  const double k = 2.0 * g_solverWeights.perpendicular * c / (a * b);
  // Subtracting c / a times d1 removes the part along d1, so the gradient turns the direction
  // without stretching it: its length does not change the value.
  first_->directionGradient = v3DVector::Sum(
      first_->directionGradient, v3DVector::Scaled(k, d2.Minus(v3DVector::Scaled(c / a, d1))));
  second_->directionGradient = v3DVector::Sum(
      second_->directionGradient, v3DVector::Scaled(k, d1.Minus(v3DVector::Scaled(c / b, d2))));
}
