/*
 * Moves a magnifier's position and zoom for one mark and copies the result into the mark on
 * Commit. Both are held by reference and must outlive the settings.
 */
#include "dialogs/fiducial_point_settings.h"

#include "dialogs/magnifier_state.h"
#include "dialogs/object_edit_host.h"
#include "model/fiducial_mark.h"
#include "model/project_image.h"

vFiducialPointSettings::vFiducialPointSettings(vFiducialMark& mark, vMagnifierState& magnifier)
    : verified(mark.state == kVerified ? 1 : 0), mark_(mark), magnifier_(magnifier) {
  magnifier_.SetPhoto(mark.photo);
  magnifier_.SetPosition(mark.x, mark.y);
}

void vFiducialPointSettings::Nudge(int dx, int dy) {
  const double step = magnifier_.NudgeStep();
  // With a step of 0.01, Nudge(0, -1) moves y by -0.01 and leaves x alone.
  if (dx != 0) magnifier_.NudgeX(dx * step);
  if (dy != 0) magnifier_.NudgeY(dy * step);
  verified = 1;
}

bool vFiducialPointSettings::ZoomIn() {
  // At the zoom limit nothing changes, so nothing gets verified.
  if (!magnifier_.ZoomIn()) return false;
  verified = 1;
  return true;
}

bool vFiducialPointSettings::ZoomOut() { return magnifier_.ZoomOut(); }

void vFiducialPointSettings::Commit(vObjectEditHost& host) {
  host.SetModified();
  const v2DPoint at = magnifier_.GetPosition();
  mark_.x = at.x;
  mark_.y = at.y;
  // Replaces the whole state word, so a selected mark's 2 is lost as well.
  mark_.state = verified || placedByClick_ ? kVerified : 0;
}
