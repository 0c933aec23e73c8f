/*
 * Forwards one call to the four registration functions of the object families, in a fixed order,
 * keeping no state.
 */
#include "objects/record_classes.h"

#include "objects/axis_curve_classes.h"
#include "objects/circle_classes.h"
#include "objects/constraint_classes.h"
#include "objects/free_form_classes.h"

void RegisterObjectRecordClasses() {
  RegisterAxisCurveClasses();
  RegisterCircleClasses();
  RegisterFreeFormCurveClasses();
  RegisterConstraintClasses();
}
