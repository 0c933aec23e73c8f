/*
 * Evaluates the adjustment through the model itself: blocks write the parameters into it, steps
 * derive more from them, and terms read the outcome. The gradient takes the same path forward,
 * then returns through the steps in reverse, using accumulators kept in the model objects. Each
 * evaluation therefore leaves the model set to the last vector given.
 */
#include "solver/adjust_objective.h"

#include <ostream>

#include "model/constraint.h"
#include "model/curve_object.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/lens.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "platform/log_stream.h"
#include "solver/adjust_term.h"
#include "solver/adjust_variable.h"
#include "solver/solver_step.h"

vAdjustObjective::vAdjustObjective() : vObjective(0) {}

vAdjustObjective::~vAdjustObjective() {
  // Default destruction would run against declaration order and delete the terms first; these
  // calls fix the order instead.
  steps_.clear();
  variables_.clear();
  terms_.clear();
}

double vAdjustObjective::Total(const double* x) {
  for (const auto& variable : variables_) variable->SetFromVector(x);
  for (const auto& step : steps_) step->Apply();
  double sum = 0.0;
  for (const auto& term : terms_) sum += term->Value();
  return sum;
}

double vAdjustObjective::Evaluate(const double* x) {
  lastValue_ = Total(x);
  return lastValue_;
}

void vAdjustObjective::Gradient(const double* x, double* g) {
  // Terms and steps add to the accumulators, so leftovers from an earlier call would be counted
  // again.
  ClearModelAccumulators();
  for (const auto& variable : variables_) variable->SetFromVector(x);
  for (const auto& step : steps_) step->Apply();
  for (const auto& term : terms_) term->AddGradient();
  // A step's output derivative must be complete before it is passed on. If A computes a length and
  // B doubles it, B first adds twice its own derivative to that length, then A hands the sum to
  // the end points.
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) (*step)->Backward();
  for (const auto& variable : variables_) variable->GradientToVector(g);
}

void vAdjustObjective::ClearModelAccumulators() {
  for (vLens* lens : g_lenses) lens->ClearAccumulators();
  if (g_objects) {
    for (vObject* object : *g_objects) object->ClearGradients();
  }
  if (g_photos) {
    for (vPhoto* photo : *g_photos) {
      photo->ClearGradients();
      // A project may carry lenses of its own beside the library's.
      if (photo->lens) photo->lens->ClearAccumulators();
    }
  }
  if (g_points) {
    for (vPoint* point : *g_points) point->ClearAuxValues();
  }
  if (g_lines) {
    for (vEdge* line : *g_lines) line->ClearAccumulators();
  }
  if (g_curves) {
    for (vCurveObject* curve : *g_curves) curve->ClearAccumulators();
  }
  if (g_constraints) {
    for (vConstraint* constraint : *g_constraints) constraint->ClearGradient();
  }
  if (g_coplanarConstraints) {
    for (vPlaneObject* plane : *g_coplanarConstraints) plane->ClearGradient();
  }
}

void vAdjustObjective::DumpTotal(const double* x) {
  // The model still moves to x; only the last value is left alone.
  const double sum = Total(x);
  std::ostream& log = GetLogStream();
  log << "obj function total penalty " << sum << '\n';
  log.flush();
}

int32_t vAdjustObjective::PackStart(double* x, int32_t capacity) {
  // The comparison is strict: for a capacity of 2000, 1996 parameters fit (1999 < 2000) and 1997
  // do not.
  if (parameterCounter_ + kSpareEntries < capacity) {
    for (const auto& variable : variables_) variable->WriteStart(x);
  } else {
    // This overwrites the counter itself; DeleteVariables sets it back to 0.
    parameterCounter_ = -1;
  }
  SetDof(parameterCounter_);
  return parameterCounter_;
}

void vAdjustObjective::ResetSolution() {
  // Stations are point positions: they return to their entered values with
  // their points.
  if (g_points) {
    for (vPoint* point : *g_points) point->ResetPositions();
  }
  if (g_lines) {
    for (vEdge* line : *g_lines) line->CommitSolution();
  }
  if (g_curves) {
    for (vCurveObject* curve : *g_curves) curve->ResetSolution();
  }
  if (g_constraints) {
    for (vConstraint* constraint : *g_constraints) constraint->ResetComputed();
  }
  if (g_coplanarConstraints) {
    for (vPlaneObject* plane : *g_coplanarConstraints) plane->ResetComputed();
  }
  if (g_photos) {
    for (vPhoto* photo : *g_photos) photo->ResetCamera();
  }
  if (g_objects) {
    for (vObject* object : *g_objects) object->ClearCoordinateStates();
  }
}

void vAdjustObjective::AddStep(std::unique_ptr<vSolverStep> step) {
  if (!step) return;
  steps_.push_back(std::move(step));
  // Steps added later can then start from model values this one has already derived.
  steps_.back()->Apply();
}

void vAdjustObjective::InsertStepFirst(std::unique_ptr<vSolverStep> step) {
  // First in the forward pass also means last in the backward pass.
  if (step) steps_.insert(steps_.begin(), std::move(step));
}

void vAdjustObjective::AddTerm(std::unique_ptr<vAdjustTerm> term) {
  if (term) terms_.push_back(std::move(term));
}

void vAdjustObjective::AddVariable(std::unique_ptr<vAdjustVariable> variable) {
  if (variable) variables_.push_back(std::move(variable));
}

void vAdjustObjective::DeleteVariables() {
  // Indices come from the counter, so both are reset together; steps and terms stay.
  variables_.clear();
  parameterCounter_ = 0;
}
