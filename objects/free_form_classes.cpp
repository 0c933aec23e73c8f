/*
 * Hands the model's registries the makers through which loading creates free-form curves and their
 * traces, keyed by type code and tag.
 */
#include "objects/free_form_classes.h"

#include "model/curve_trace_registry.h"
#include "model/record_registry.h"
#include "objects/free_form_curve.h"
#include "objects/free_form_trace.h"

void RegisterFreeFormCurveClasses() {
  RegisterCurveObjectMaker(vCurveObject::kCodeFreeFormCurve, &MakeFreeFormCurveForLoading);
  RegisterCurveTraceMaker(vCurveTrace::kTagFreeFormTrace, &MakeFreeFormTraceForLoading);
}
