/*
 * Moves one mark's values between the model and plain members that a dialog page edits. SetMark
 * has to come first, since Load, ShowMarkIn and Apply work through the pointers it caches. Nudge
 * and ZoomIn touch only the magnifier and the verified member, so the model stays as it was until
 * Apply, which takes the mark's new place from the magnifier.
 */
#include "dialogs/point_general_settings.h"

#include "app/display_state.h"
#include "app/optional_number.h"
#include "app/update_hints.h"
#include "dialogs/magnifier_state.h"
#include "dialogs/object_edit_host.h"
#include "model/constraint.h"
#include "model/entity_lists.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/project_image.h"

namespace {

// Picture positions are fractions of the picture and the edges count as inside: (1.0, 0.0) passes,
// (1.02, 0.5) does not.
bool IsInsidePicture(const v2DPoint& at) { return at.x >= 0.0 && at.x <= 1.0 && at.y >= 0.0 && at.y <= 1.0; }

}  // namespace

void vPointGeneralSettings::SetMark(vPointMark* mark) {
  mark_ = mark;
  position_ = mark ? mark->position : nullptr;
  point_ = position_ ? position_->Point() : nullptr;
}

void vPointGeneralSettings::Load() {
  // Without a mark or position the members keep their previous values. A position without a point
  // still loads, with the three memberships at 0.
  if (!mark_ || !position_) return;
  // The mark's second word is its verified flag.
  verified = mark_->secondWord != 0;
  hint = mark_->status == kMarkApproximate;
  hidden = mark_->hidden != 0;
  for (int axis = 0; axis < 3; ++axis) {
    const v3DPoint& entered = position_->entered;
    const double value = axis == 0 ? entered.x : axis == 1 ? entered.y : entered.z;
    // The flag, not the number, decides whether a field is blank, so an entered 0 shows as a
    // number and an unset axis as empty text.
    measured[axis] = FormatOptionalNumber(value, position_->Entered(axis) != 0);
    const vAxisStateCoord& coordinate = position_->coordinate;
    calculated[axis] = FormatOptionalNumber(coordinate.Value(axis), coordinate.State(axis) != kAxisNotSet);
  }
  coplanar = point_ && point_->planeObjects.Count() > 0;
  colinear = point_ && point_->colinearConstraints.Count() > 0;
  onCurve = point_ && point_->curve != nullptr;
}

bool vPointGeneralSettings::MeasuredEditable() { return !g_project || g_project->reservedWord == 0; }

void vPointGeneralSettings::ShowMarkIn(vMagnifierState& magnifier) const {
  if (!mark_) return;
  magnifier.SetPhoto(mark_->photo);
  magnifier.SetPosition(mark_->measuredX, mark_->measuredY);
}

void vPointGeneralSettings::Nudge(vMagnifierState& magnifier, int dx, int dy) {
  if (dx != 0) magnifier.NudgeX(dx * magnifier.NudgeStep());
  if (dy != 0) magnifier.NudgeY(dy * magnifier.NudgeStep());
  verified = 1;
}

void vPointGeneralSettings::ZoomIn(vMagnifierState& magnifier) {
  magnifier.ZoomIn();
  verified = 1;
}

void vPointGeneralSettings::ZoomOut(vMagnifierState& magnifier) { magnifier.ZoomOut(); }

bool vPointGeneralSettings::StoreMeasured() {
  std::array<double, 3> values{};
  std::array<bool, 3> set{};
  for (int axis = 0; axis < 3; ++axis) {
    set[axis] = position_->Entered(axis) != 0;
    // The position is written only after all three fields parse, so this early return leaves its
    // values and flags alone.
    if (!ParseOptionalNumber(measured[axis], values[axis], set[axis], false)) return false;
  }
  position_->entered.SetXYZ(values[0], values[1], values[2]);
  position_->enteredX = set[0];
  position_->enteredY = set[1];
  position_->enteredZ = set[2];
  return true;
}

bool vPointGeneralSettings::Apply(const vMagnifierState& magnifier, vObjectEditHost& host) {
  if (!mark_ || !position_ || !point_) return true;
  host.SetModified();
  // The result is held until the end, so refused coordinates do not stop the mark's own changes
  // below.
  const bool stored = StoreMeasured();

  const v2DPoint at = magnifier.GetPosition();
  // Must precede the status choice below, which tests the position the mark has after the move.
  // Clearing the hint turns only an approximate mark exact; a projected one stays projected.
  mark_->Move(at.x, at.y, g_displayMode, 1);
  // A mark placed off the picture cannot be measured: it stays a hint.
  if (hint || !IsInsidePicture(mark_->GetPosition(1))) mark_->status = kMarkApproximate;
  else if (mark_->status == kMarkApproximate) mark_->status = kMarkExact;

  if (hidden != (mark_->hidden != 0)) {
    mark_->hidden = static_cast<int16_t>(hidden);
    point_->ShowLinesInAllPhotos(g_displayMode);
  }
  // A move in the magnifier counts as verifying, even if the box was cleared afterwards.
  mark_->secondWord = (verified || magnifier.WasMoved()) ? 1 : 0;

  if (!coplanar) LeaveCoplanarConstraints(host);
  if (!colinear) LeaveColinearConstraints(host);
  if (!onCurve && point_->curve) mark_->SetSnap(nullptr, 0.0, 0);
  return stored;
}

void vPointGeneralSettings::LeaveCoplanarConstraints(vObjectEditHost& host) {
  // Each pass takes the first plane off the point's list, which is what ends the loop. The plane
  // is unlinked on both sides before it may be deleted, so the list never keeps a dangling
  // pointer.
  while (vPlaneObject* plane = point_->planeObjects.First()) {
    plane->RemovePoint(point_);
    point_->planeObjects.Remove(plane);
    if (plane->IsIncomplete()) {
      delete plane;
      host.SendHint(kHintEntityChanged);
    }
  }
}

void vPointGeneralSettings::LeaveColinearConstraints(vObjectEditHost& host) {
  while (vConstraint* constraint = point_->colinearConstraints.First()) {
    // The answer must be kept in a local, because the constraint is still needed for the list
    // removal before it can be deleted.
    const bool degenerate = constraint->RemovePoint(point_);
    point_->colinearConstraints.Remove(constraint);
    if (degenerate) {
      delete constraint;
      host.SendHint(kHintEntityChanged);
    }
  }
}
