/*
 * Turns three clicks and a drag into a circle or an arc. Each of the first three button releases
 * adds a pick; the next press starts a drag, whose moves refit and redraw an ellipse about the
 * pointer, and the release makes the vCircle from the last ellipse that fitted. The number of
 * picks in the view tells which stage the tool is in, and dragging_, bandShown_ and fitted_ follow
 * the drag. The tool-bar commands change only the two globals, which are read at the release.
 */
#include "app/tools/circle_tool.h"

#include "app/command_ids.h"
#include "app/image_view_port.h"
#include "app/tools/curve_tool.h"
#include "model/solver_constants.h"
#include "model/vertex_chain.h"
#include "objects/circle.h"

int32_t g_circleClosed = 1;
int32_t g_circlePlaneKind = 0;

namespace {

constexpr int kLocateSecondText = 60201;
constexpr int kLocateThirdText = 60202;
constexpr int kDragCentreText = 60392;
constexpr int kLocateFirstText = 60300;
constexpr int32_t kCirclePicks = 3;

}  // namespace

vCircleTool::vCircleTool(vToolHost& host) : vImageTool(host) { RegisterCommands(); }

bool vCircleTool::Fit(const v2DPoint& centre, bool closed, double step) {
  const bool fitted = rubberBand_.FitFromPoints(points_, centre, closed, step);
  // One success is enough for the whole drag. If a later centre gives no ellipse, the band keeps
  // its last good shape and the release can still use it.
  fitted_ = fitted_ || fitted;
  return fitted;
}

// XOR drawing removes a curve when it is drawn a second time, so the band must not change between
// the two calls.
void vCircleTool::ToggleBand(vImageViewPort& view) {
  view.Overlays().DrawXorCurve(rubberBand_, view.Geometry());
  bandShown_ = !bandShown_;
}

void vCircleTool::AddPoint(vImageViewPort& view, const vIntPoint& point) {
  vVertexChain& picks = view.Picks();
  // Taken before the pick is added, so it is the new pick's index into points_ and texts. The
  // caller makes sure that it is below 3.
  const int32_t before = picks.Count();
  vChainVertex* pick = view.PickAt(point, Tolerance(view), picks);
  if (!pick || RefusePickOnCurve(view, pick)) return;
  dragging_ = false;
  points_[before] = *pick;
  const int texts[] = {kLocateSecondText, kLocateThirdText, kDragCentreText};
  view.ShowStatusMessage(texts[before]);
}

void vCircleTool::OnLButtonDown(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (view.Picks().Count() != kCirclePicks) return;
  view.CaptureMouse();
  dragging_ = true;
  fitted_ = false;
  bandShown_ = false;
  // The drag shows a full ellipse even when an arc is wanted; g_circleClosed is applied at the
  // release.
  Fit(view.WindowToImage(point), true, g_solverConstants.circleToolTolerance);
  if (fitted_) ToggleBand(view);
}

void vCircleTool::OnMouseMove(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!dragging_ || view.Picks().Count() != kCirclePicks) return;
  // The old band has to be erased before Fit changes it, or its curve would stay on the view.
  if (bandShown_) ToggleBand(view);
  Fit(view.ScaledDragPoint(point), true, g_solverConstants.circleToolTolerance);
  if (fitted_) ToggleBand(view);
}

void vCircleTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  vVertexChain& picks = view.Picks();
  if (picks.Count() < kCirclePicks) {
    AddPoint(view, point);
    return;
  }
  // The release that adds the third pick has already returned above, so a circle needs a further
  // press that started a drag.
  if (!dragging_ || picks.Count() != kCirclePicks) return;
  dragging_ = false;
  view.ReleaseMouse();
  if (bandShown_) ToggleBand(view);
  Fit(view.ScaledDragPoint(point), g_circleClosed != 0, g_solverConstants.circleToolFinalTolerance);
  // No ellipse about any centre of this drag: the picks stay for another
  // try.
  if (!fitted_) return;
  auto* circle = new vCircle(view.Photo(), rubberBand_, static_cast<int16_t>(g_circleClosed), picks,
                             g_circlePlaneKind);
  circle->Redraw(1);
  // The picks go only after the constructor has been given them.
  view.DeletePicks();
  MarkModified();
  view.ShowStatusMessage(kLocateFirstText);
}

int vCircleTool::OnSetCursor(vImageViewPort& view) {
  // With its three points the tool waits for the centre.
  const int32_t picks = view.Picks().Count();
  return picks < kCirclePicks ? CountingCursor(picks) : 226;
}

void vCircleTool::RegisterCommands() {
  OnCommand(kCmdCircularArc, [] { g_circleClosed = 0; });
  OnUpdate(kCmdCircularArc, [](vCommandUI& ui) { ui.SetRadio(g_circleClosed == 0); });
  OnCommand(kCmdFullCircle, [] { g_circleClosed = 1; });
  OnUpdate(kCmdFullCircle, [](vCommandUI& ui) { ui.SetRadio(g_circleClosed == 1); });
  const int planeCommands[] = {kCmdCurveSkew, kCmdCurveXYPlane, kCmdCurveYZPlane, kCmdCurveZXPlane};
  const int32_t planeKinds[] = {0, 4, 5, 6};
  for (int i = 0; i < 4; ++i) {
    // A copy for each pass, captured by value, because the handlers run after the loop has ended.
    const int32_t kind = planeKinds[i];
    OnCommand(planeCommands[i], [kind] { g_circlePlaneKind = kind; });
    OnUpdate(planeCommands[i], [kind](vCommandUI& ui) { ui.SetRadio(g_circlePlaneKind == kind); });
  }
}
