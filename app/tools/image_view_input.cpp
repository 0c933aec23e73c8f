/*
 * Passes window events on to tools, dialogs and menus. Presses, drags and releases go to whichever
 * tool g_toolId names when the event arrives, and each ends by refreshing the cursor. Double and
 * right clicks bypass the tools: the point is converted to picture units and tested against
 * points, lines, curves and faces in that order, skipping kinds whose g_show switch is off, and
 * the first hit ends the search. A right click also leaves a flag behind that the next
 * OnContextMenu uses up.
 */
#include "app/tools/image_view_input.h"

#include <algorithm>

#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_dialogs.h"
#include "app/edit_mode.h"
#include "app/image_view_port.h"
#include "app/tools/image_tool.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/fiducial_mark.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/vertex_chain.h"

uint32_t MouseKeyFlags(bool left, bool right, bool middle, bool shift, bool control) {
  uint32_t keys = 0;
  if (left) keys |= kMouseLeftButton;
  if (right) keys |= kMouseRightButton;
  if (middle) keys |= kMouseMiddleButton;
  if (shift) keys |= kMouseShift;
  if (control) keys |= kMouseControl;
  return keys;
}

namespace {

// The pick tolerance of five window pixels, in picture units.
double Tolerance(const vImageViewPort& port) { return 5.0 * port.GetImageScale(); }

// Returns true once a mark is hit, even if the sheet is cancelled, so the caller stops looking.
// The redraw waits for an accepted sheet, and a mark may have no point.
bool PointDialogAt(vProjectImage& photo, const v2DPoint& at, double tolerance) {
  double best = tolerance;
  vPointMark* mark = HitTestPoint(photo, best, at, g_displayMode);
  if (!mark) return false;
  if (DocumentDialogs().RunPointSheet(*mark)) {
    if (vPoint* point = mark->Point()) point->Redraw(g_displayMode);
  }
  return true;
}

bool LineDialogAt(vProjectImage& photo, const v2DPoint& at, double tolerance, bool selectFirst) {
  double best = tolerance;
  vPhotoEdge* segment = HitTestEdge(photo, best, at, g_displayMode);
  if (!segment) return false;
  vEdge* line = segment->Line();
  // A double click selects the line and redraws it before the sheet opens; a right click passes
  // false. A segment without a line still gets its sheet.
  if (selectFirst && line) {
    line->Select(g_displayMode);
    line->Redraw(g_displayMode);
  }
  if (DocumentDialogs().RunLineSheet(*segment)) {
    // The sheet may have taken the segment's line away.
    if (vEdge* after = segment->Line()) after->Redraw(g_displayMode);
  }
  return true;
}

bool CurveDialogAt(vProjectImage& photo, const v2DPoint& at, double tolerance, bool selectFirst) {
  double best = tolerance;
  vCurveTrace* trace = HitTestCurve(photo, best, at, g_displayMode);
  if (!trace) return false;
  if (selectFirst) {
    trace->Select(g_displayMode);
    trace->RedrawInPhoto(g_displayMode);
  }
  trace->ShowProperties();
  return true;
}

void SelectTriangleFace(vImageTriangle& triangle) {
  triangle.SelectFace(g_displayMode);
  if (triangle.face) triangle.face->Redraw(g_displayMode);
}

}  // namespace

// Callers dereference port_.Photo() straight after this returns true, so the photo test must stay
// part of it.
bool vImageViewInput::GateOpen() const {
  return port_.Photo() != nullptr && !port_.IsBusy() && host_.PanesPainted();
}

// Both edges count as inside: in a client area 600 wide, x = 650 becomes 600 and x = -20 becomes
// 0. The std::max keeps the upper bound from falling below the lower one, which std::clamp does
// not allow.
vIntPoint vImageViewInput::Clamp(const vIntPoint& point) const {
  const vIntRect client = host_.ClientRect();
  return {std::clamp(point.x, client.left, std::max(client.left, client.right)),
          std::clamp(point.y, client.top, std::max(client.top, client.bottom))};
}

vImageTool* vImageViewInput::CurrentTool() const { return host_.ToolFor(g_toolId); }

void vImageViewInput::OnLButtonDown(uint32_t keys, const vIntPoint& point) {
  // Recorded before the gate, so the port knows the press point even when no tool gets the press.
  port_.SetDownPoint(point);
  if (GateOpen()) {
    if (vImageTool* tool = CurrentTool()) tool->OnLButtonDown(port_, keys, point);
  }
  UpdateCursor();
}

void vImageViewInput::OnMouseMove(uint32_t keys, const vIntPoint& point) {
  vImageTool* tool = CurrentTool();
  if (tool && tool->TakesEveryMove()) {
    // The fiducial tool follows every move, ready or not, but there is
    // nothing to look fiducials up on without a photo.
    if (port_.Photo()) tool->OnMouseMove(port_, keys, point);
  } else if ((keys & kMouseLeftButton) && GateOpen() && tool) {
    // The gate is asked again on each move, so a drag loses its moves while the port is busy.
    tool->OnMouseMove(port_, keys, Clamp(point));
  }
  UpdateCursor();
}

void vImageViewInput::OnLButtonUp(uint32_t keys, const vIntPoint& point) {
  if (GateOpen()) {
    if (vImageTool* tool = CurrentTool()) tool->OnLButtonUp(port_, keys, Clamp(point));
  }
  UpdateCursor();
}

void vImageViewInput::OnLButtonDblClk(const vIntPoint& point) {
  if (!GateOpen() || g_toolId == kModeCalculating) return;
  vProjectImage& photo = *port_.Photo();
  // With a scale of 0.002 picture units per pixel this gives 0.01, so zooming leaves the reach on
  // screen unchanged.
  const double t = Tolerance(port_);
  const v2DPoint at = port_.WindowToImage(point);
  if (g_showPoints) {
    if (PointDialogAt(photo, at, t)) return;
    double distance = t;
    // Fiducials share the switch of the points and are tried only after no point mark was hit.
    if (vFiducialMark* fiducial = photo.NearestFiducial(at, distance)) {
      if (DocumentDialogs().RunFiducialDialog(*fiducial)) fiducial->Invalidate();
      return;
    }
  }
  if (g_showLines && LineDialogAt(photo, at, t, true)) return;
  if (g_showCurves && CurveDialogAt(photo, at, t, true)) return;
  if (g_showFaces) {
    if (vPhotoFaceTriangle* triangle = HitTestFace(photo, at, g_displayMode)) {
      SelectTriangleFace(*triangle);
      // The face is selected before the dialog opens, and triangle->face is read again afterwards,
      // so a triangle that has lost its face by then is not redrawn.
      if (DocumentDialogs().RunFaceDialog(*triangle) && triangle->face) {
        triangle->face->Redraw(g_displayMode);
      }
      return;
    }
  }
  if (g_showAttachedTriangles) {
    if (vAttachedTriangle* triangle = photo.HitTestAttachedTriangles(at, g_displayMode)) {
      SelectTriangleFace(*triangle);
      if (DocumentDialogs().RunAttachedFaceDialog(*triangle) && triangle->face) {
        triangle->face->Redraw(g_displayMode);
      }
      return;
    }
  }
  photo.ShowProperties();
}

void vImageViewInput::OnRButtonDown(const vIntPoint& point) {
  // Cleared first, so that a click turned away below does not swallow the context-menu request
  // that follows it.
  rightClickAnswered_ = false;
  if (!GateOpen() || g_toolId == kModeCalculating) return;
  // Set before a dialog or menu opens, so a request that arrives while one is up already finds it.
  rightClickAnswered_ = true;
  vProjectImage& photo = *port_.Photo();
  if (vDoc* doc = vDoc::Current()) doc->ClearSelectionCounts(g_displayMode);
  const double t = Tolerance(port_);
  const v2DPoint at = port_.WindowToImage(point);
  if (g_showPoints && PointDialogAt(photo, at, t)) return;
  if (g_showLines && LineDialogAt(photo, at, t, false)) return;
  if (g_showCurves && CurveDialogAt(photo, at, t, false)) return;
  if (g_showFaces) {
    // Unlike a double click, this selects the face and offers a menu instead of its dialog.
    // Attached triangles are not tried here and end in the view menu.
    if (vPhotoFaceTriangle* triangle = HitTestFace(photo, at, g_displayMode)) {
      SelectTriangleFace(*triangle);
      host_.TrackMenu(vViewMenuKind::kFace, point);
      return;
    }
  }
  host_.TrackMenu(vViewMenuKind::kView, point);
}

bool vImageViewInput::OnBackspace() {
  vVertexChain& picks = port_.Picks();
  if (g_toolId != kModeFace || picks.IsEmpty()) return false;
  vChainVertex* last = picks.Tail()->item;
  // The corner leaves the chain before it is deleted, so the chain never holds a dead pointer, and
  // Invalidate needs it still alive.
  picks.Remove(last);
  last->Invalidate();
  delete last;
  UpdateCursor();
  return true;
}

void vImageViewInput::OnContextMenu(const vIntPoint& point, bool fromKeyboard) {
  // The flag covers one request only. A keyboard request ignores both the flag and the point it
  // was given.
  if (!fromKeyboard && rightClickAnswered_) {
    rightClickAnswered_ = false;
    return;
  }
  rightClickAnswered_ = false;
  if (fromKeyboard) {
    const vIntRect client = host_.ClientRect();
    host_.TrackMenu(vViewMenuKind::kImagePopup,
                    {client.left + kKeyboardMenuInset, client.top + kKeyboardMenuInset});
  } else {
    host_.TrackMenu(vViewMenuKind::kImagePopup, point);
  }
}

void vImageViewInput::UpdateCursor() {
  // Tested before the tool lookup, so the wait cursor wins whatever the host returns for this
  // mode.
  if (g_toolId == kModeCalculating) {
    host_.ShowCursor(kCursorWait);
  } else if (vImageTool* tool = CurrentTool()) {
    host_.ShowCursor(tool->OnSetCursor(port_));
  } else if (g_toolId == kModeUnused) {
    host_.ShowCursor(kTargetCursor);
  } else {
    host_.ShowCursor(kCursorArrow);
  }
}
