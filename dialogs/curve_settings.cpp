/*
 * Copies a curve's flags, plane and radius into plain fields and writes them back on Commit,
 * converting plane kinds to list entries and radii to text. The settings keep a reference to their
 * curve or item, which therefore has to outlive them.
 */
#include "dialogs/curve_settings.h"

#include "app/display_state.h"
#include "app/optional_number.h"
#include "app/person_interface.h"
#include "dialogs/object_edit_host.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/free_form_curve.h"

int ReadMeasuredText(const std::string& text, double& value, int16_t& setFlag, bool positiveRequired) {
  // Reading goes into locals, so a refusal can return before the caller's value or flag is
  // touched.
  double read = 0.0;
  bool set = setFlag != 0;
  if (const int refusal = ReadOptionalNumber(text, read, set, positiveRequired)) {
    ShowMessageId(refusal);
    return refusal;
  }
  value = read;
  setFlag = set ? 1 : 0;
  return 0;
}

int CurvePlaneEntry(int planeKind) { return planeKind >= 4 && planeKind <= 6 ? planeKind - 3 : 0; }

// The reverse of CurvePlaneEntry for kinds 4 to 6 only: kind 3 shows as entry 0 and would be
// stored back as 0.
int CurvePlaneKind(int entry) { return entry >= 1 && entry <= 3 ? entry + 3 : 0; }

vFreeFormCurveSettings::vFreeFormCurveSettings(vFreeFormCurve& curve)
    : closed(curve.closed), planar(curve.planar), planeEntry(CurvePlaneEntry(curve.GetPlaneKind())), curve_(curve) {}

void vFreeFormCurveSettings::Commit(vObjectEditHost& host) {
  curve_.planar = static_cast<int16_t>(planar);
  // A plane chosen and then given up with "Planar" leaves the old one.
  if (planar) curve_.SetPlaneKind(CurvePlaneKind(planeEntry));
  // The closed flag goes last because changing it refits the curve, which should find the new
  // plane in place.
  curve_.SetClosed(static_cast<int16_t>(closed), g_displayMode);
  host.SetModified();
}

vCircleSettings::vCircleSettings(vCircleItem& item) : item_(item) {
  measuredText = FormatOptionalNumber(item.measuredRadius, item.measuredSet != 0);
  calculatedText = FormatOptionalNumber(item.radius, item.radiusState != vCircleItem::kRadiusNone);
  if (vCircle* circle = item.Circle()) {
    planeEntry = CurvePlaneEntry(circle->GetPlaneKind());
    closed = circle->IsClosed();
  }
}

int vCircleSettings::Commit(vObjectEditHost& host) {
  // The radius comes first, as it alone can be refused; the plane and closed flag are still
  // untouched then.
  const int refusal = ReadMeasuredText(measuredText, item_.measuredRadius, item_.measuredSet, true);
  if (refusal != 0) return refusal;
  if (vCircle* circle = item_.Circle()) {
    circle->SetPlaneKind(CurvePlaneKind(planeEntry));
    circle->SetClosed(static_cast<int16_t>(closed), g_displayMode);
  }
  host.SetModified();
  return 0;
}
