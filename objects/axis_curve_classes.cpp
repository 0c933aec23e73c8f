/*
 * Ties the record codes of axis curves and their photo curves to makers for loading.
 */
#include "objects/axis_curve_classes.h"

#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/curve_trace_registry.h"
#include "model/record_registry.h"
#include "objects/axis_curve.h"
#include "objects/photo_curve.h"

void RegisterAxisCurveClasses() {
  // A loading curve's Serialize starts at the version, so the type code must already have been
  // read to choose this maker.
  RegisterCurveObjectMaker(vCurveObject::kCodeCurve, &MakeAxisCurveForLoading);
  RegisterCurveTraceMaker(vCurveTrace::kTagPhotoCurve, &MakePhotoCurveForLoading);
}
