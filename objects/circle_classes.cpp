#include "objects/circle_classes.h"

#include <vector>

#include "model/curve_trace_registry.h"
#include "model/entity_lists.h"
#include "model/record_registry.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/circle_trace.h"
#include "objects/circle_variables.h"
#include "objects/free_form_curve.h"
#include "solver/adjust_objective.h"

namespace {

// The calculation works on the default position key.
constexpr int32_t kSolveKey = 0;

std::vector<vCircle*> ProjectCircles() {
  std::vector<vCircle*> circles;
  if (!g_curves) return circles;
  for (vCurveObject* curve : *g_curves) {
    if (curve->TypeCode() != vCurveObject::kCodeCircle) continue;
    if (auto* circle = dynamic_cast<vCircle*>(curve)) circles.push_back(circle);
  }
  return circles;
}

// Whether the curve had a fit when the calculation began. The calculation
// first forgets every curve's solution, which leaves a free-form curve's
// control points in place but unknown: judged by IsFitted alone it would
// never be fitted again, and each Calculate 3D would lose its fit.
bool HadFit(vCurveObject& curve) {
  if (curve.IsFitted(kSolveKey)) return true;
  auto* freeForm = dynamic_cast<vFreeFormCurve*>(&curve);
  const vFreeFormCurveItem* item = freeForm ? freeForm->FindItem(kSolveKey) : nullptr;
  return item && item->controlPointCount >= 4;
}

}  // namespace

void vProjectCircles::BuildVariables(vAdjustObjective& adjustment) {
  for (vCircle* circle : ProjectCircles()) {
    if (!circle->InSolve()) continue;
    vCircleItem* item = circle->FindItem(kSolveKey);
    if (!item || !item->IsSolvable()) continue;
    item->MarkForSolve();
    if (circle->GetPlaneKind() == 0) adjustment.MakeVariable<vCircleOrientationVariable>(item);
    if (!item->measuredSet) adjustment.MakeVariable<vCircleRadiusVariable>(item);
  }
}

double vProjectCircles::SumErrors(double weight, int16_t gradient, int16_t lensMode,
                                  int16_t lensCalibration) {
  double sum = 0.0;
  for (vCircle* circle : ProjectCircles()) {
    vCircleItem* item = circle->FindItem(kSolveKey);
    if (item && item->solveMark) sum += item->SumErrors(weight, gradient, lensMode, 0, lensCalibration);
  }
  return sum;
}

void vProjectCircles::RefitUnadjusted() {
  if (!g_curves) return;
  std::vector<vCurveObject*> curves;
  for (vCurveObject* curve : *g_curves) curves.push_back(curve);
  for (vCurveObject* curve : curves) {
    if (!HadFit(*curve) || curve->IsHeld(kSolveKey)) continue;
    curve->ResetSolution();
    curve->Fit(kSolveKey);
  }
}

void RegisterCircleClasses() {
  static vProjectCircles circles;
  RegisterCurveObjectMaker(vCurveObject::kCodeCircle, &MakeCircleForLoading);
  RegisterCurveTraceMaker(vCurveTrace::kTagCircleTrace, &MakeCircleTraceForLoading);
  InstallCircleAdjustment(&circles);
}
