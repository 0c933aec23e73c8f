/*
 * Keeps the values being edited apart from the constraint until they are accepted. A constructor
 * turns the constraint's state into texts, a list entry or a percentage, the dialog edits these,
 * and Commit checks them, writes them back and calls SetModified. A refused Commit returns before
 * that call, so the host hears only of accepted edits. The constraint is held by reference and
 * must outlive its settings.
 */
#include "dialogs/constraint_settings.h"

#include "app/optional_number.h"
#include "dialogs/curve_settings.h"
#include "dialogs/object_edit_host.h"
#include "model/edge.h"
#include "objects/coplanar_constraint.h"
#include "objects/line_constraint.h"
#include "resources/text_format.h"

namespace {

constexpr int kTextPerpendicular = 60265;
constexpr int kTextParallel = 60251;
constexpr int kTextColinear = 60243;
constexpr int kTextEqualLength = 60248;
constexpr int kTextCoplanar = 60249;
constexpr int kTextFirstLine = 60381;
constexpr int kTextSecondLine = 60382;
constexpr int kTextZCoordinate = 60255;
constexpr int kTextXCoordinate = 60253;
constexpr int kTextYCoordinate = 60254;

// The coplanar list has always shown a kind below the planes as that entry.
int CoplanarEntry(int planeKind) { return planeKind > 3 ? planeKind - 3 : planeKind; }

}  // namespace

// Colinear constraints are tested first because their text also needs a point count. Of the rest,
// a type code that is neither perpendicular nor parallel gets the equal-length wording.
std::string ConstraintDescription(const vLineConstraint& constraint) {
  const int lines = constraint.GetMemberCount();
  if (const auto* colinear = dynamic_cast<const vColinearConstraint*>(&constraint)) {
    return FormatTextId(kTextColinear, {lines, colinear->GetPointCount()});
  }
  switch (constraint.TypeCode()) {
    case vConstraint::kCodePerpendicular: return FormatTextId(kTextPerpendicular, {lines});
    case vConstraint::kCodeParallel: return FormatTextId(kTextParallel, {lines});
    default: return FormatTextId(kTextEqualLength, {lines});
  }
}

vEqualLengthSettings::vEqualLengthSettings(vEqualLengthConstraint& constraint)
    : description(FormatTextId(kTextEqualLength, {constraint.GetMemberCount()})),
      measuredText(FormatOptionalNumber(constraint.measuredLength, constraint.measuredSet != 0)),
      constraint_(constraint) {}

int vEqualLengthSettings::Commit(vObjectEditHost& host) {
  // The final true demands a positive number, so 0 is refused here, while the coplanar Commit
  // passes false.
  const int refusal = ReadMeasuredText(measuredText, constraint_.measuredLength, constraint_.measuredSet, true);
  if (refusal != 0) return refusal;
  host.SetModified();
  return 0;
}

vCoplanarSettings::vCoplanarSettings(vCoplanarConstraint& constraint)
    : measuredText(FormatOptionalNumber(constraint.offset, constraint.offsetGiven != 0)),
      description(FormatTextId(kTextCoplanar, {constraint.GetFaceCount(), constraint.GetPointCount()})),
      planeEntry(CoplanarEntry(constraint.planeKind)),
      constraint_(constraint) {}

// Names the axis at right angles to the plane, whose coordinate fixes the plane's position: XY
// gives Z, YZ gives X and ZX gives Y. Other entries give an empty title.
std::string vCoplanarSettings::GroupTitle() const {
  switch (planeEntry) {
    case 1: return FormatTextId(kTextZCoordinate, {});
    case 2: return FormatTextId(kTextXCoordinate, {});
    case 3: return FormatTextId(kTextYCoordinate, {});
    default: return std::string();
  }
}

int vCoplanarSettings::Commit(vObjectEditHost& host) {
  // Coordinates may lie on either side of the origin.
  double offset = constraint_.offset;
  // Working on copies means a refused text leaves the plane kind, offset and given flag unchanged
  // together.
  int16_t given = constraint_.offsetGiven;
  const int refusal = ReadMeasuredText(measuredText, offset, given, false);
  if (refusal != 0) return refusal;
  constraint_.planeKind = CurvePlaneKind(planeEntry);
  constraint_.offset = offset;
  constraint_.offsetGiven = given;
  host.SetModified();
  return 0;
}

vProportionalLengthSettings::vProportionalLengthSettings(vProportionalLengthConstraint& constraint)
    : percentage(constraint.ratio * 100.0), constraint_(constraint) {
  const vEdge* first = constraint.GetFirstLine();
  const vEdge* second = constraint.GetSecondLine();
  // A missing line is shown with the id 0.
  firstLineText = FormatTextId(kTextFirstLine, {first ? first->Id() : 0});
  secondLineText = FormatTextId(kTextSecondLine, {second ? second->Id() : 0});
}

bool vProportionalLengthSettings::Commit(vObjectEditHost& host) {
  // Checked again here, so the ratio is guarded even when Commit is called without the dialog's
  // range check.
  if (!IsPercentage(percentage)) return false;
  constraint_.ratio = percentage * 0.01;
  host.SetModified();
  return true;
}
