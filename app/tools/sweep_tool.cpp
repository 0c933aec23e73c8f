/*
 * Turns drags across a shape into pairs of points and, when the document asks for it, into a path
 * with circles on it. Each drag shows two end marks in XOR mode and on release adds one
 * vChainVertex to the view's picks. The document then sends hints: one asks whether there are
 * enough pairs, the other makes FillPath put the picks into the pending path and, only if that
 * worked, BuildCircles use them up. The path and size settings are globals shared by all views.
 */
#include "app/tools/sweep_tool.h"

#include "app/command_ids.h"
#include "app/document.h"
#include "app/image_view_port.h"
#include "app/tools/curve_tool.h"
#include "app/update_hints.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/vertex_chain.h"
#include "objects/axis_curve.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/free_form_curve.h"

int32_t g_sweepCurvedPath = 0;
int32_t g_sweepConstantSize = 1;

namespace {

// A curved path is a free-form trace, which needs four points; a straight
// one needs its two ends.
int32_t NeededPairs() { return g_sweepCurvedPath ? 4 : 2; }

}  // namespace

vSweepTool::vSweepTool(vToolHost& host) : vImageTool(host) { RegisterCommands(); }

void vSweepTool::OnLButtonDown(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  dragStart_ = dragEnd_ = point;
  dragging_ = true;
  view.Overlays().DrawXorEndMarks(dragStart_, dragEnd_);
}

void vSweepTool::OnMouseMove(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!dragging_) return;
  // Drawing the same XOR marks again erases them, so this must come before dragEnd_ changes;
  // otherwise the old marks would stay on the screen.
  view.Overlays().DrawXorEndMarks(dragStart_, dragEnd_);
  dragEnd_ = point;
  view.Overlays().DrawXorEndMarks(dragStart_, dragEnd_);
}

void vSweepTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!dragging_) return;
  dragging_ = false;
  view.Overlays().DrawXorEndMarks(dragStart_, dragEnd_);
  dragEnd_ = point;
  if (!view.Photo()) return;
  // The picks list holds the pair from here on, until BuildCircles removes and deletes it.
  auto* pair = new vChainVertex(view.WindowToImage(dragStart_), view.WindowToImage(dragEnd_), view.Photo());
  view.Picks().AddTail(pair);
  pair->Invalidate();
}

void vSweepTool::OnToolHint(vImageViewPort& view, int32_t hint, void*) {
  if (hint == kHintCurveReady) {
    ReportCurveReady(view.Picks().Count(), NeededPairs());
  } else if (hint == kHintPendingCurve && FillPath(view)) {
    BuildCircles(view);
  }
}

bool vSweepTool::FillPath(vImageViewPort& view) {
  vDoc* doc = Document();
  vVertexChain& picks = view.Picks();
  if (!doc || !view.Photo() || picks.Count() < NeededPairs()) return false;
  if (g_sweepCurvedPath) {
    // The flag is shared with the curve tool, and a sweep path is always open.
    g_curveClosed = 0;
    return BuildCurveTrace(doc->pendingCurve, view.Photo(), picks);
  }
  if (!doc->pendingSweepCurve) return false;
  return doc->pendingSweepCurve->AddPhotoCurve(view.Photo(), picks) != nullptr;
}

// Runs only after FillPath has succeeded, which has already checked the document, the photo and
// the path object used here.
void vSweepTool::BuildCircles(vImageViewPort& view) {
  vDoc* doc = Document();
  vCurveObject* path = g_sweepCurvedPath ? static_cast<vCurveObject*>(doc->pendingCurve)
                                         : static_cast<vCurveObject*>(doc->pendingSweepCurve);
  vVertexChain& picks = view.Picks();
  const int32_t key = view.Photo()->positionKey;
  bool first = true;
  while (vChainVertex* pick = picks.First()) {
    // Taken out first, so that picks.IsEmpty() below means this pick was the last one.
    picks.Remove(pick);
    // Everything the circle needs is read from the pick before it goes.
    vPointMark* mark = pick->mark;
    vPoint* centre = pick->point;
    if (mark) {
      mark->Move(pick->x, pick->y, 1, 0);
      mark->Invalidate(1);
      // A midpoint mark depends on its two end marks, so these are redrawn with it.
      if (auto* middle = dynamic_cast<vMidpointMark*>(mark)) {
        if (middle->endA) middle->endA->Invalidate(1);
        if (middle->endB) middle->endB->Invalidate(1);
      }
    }
    // With constant size and three pairs, the first is kept by the first flag, the second finds
    // one pick left and is skipped, and the third finds the list empty and gets its circle.
    const bool between = g_sweepConstantSize && !first && !picks.IsEmpty();
    if (centre && !between) {
      auto* circle = new vCircle(centre, path);
      new vCircleItem(circle, key);
    }
    first = false;
    delete pick;
  }
  view.InvalidateWindow(false);
}

void vSweepTool::RegisterCommands() {
  OnCommand(kCmdSweepStraightPath, [] { g_sweepCurvedPath = 0; });
  OnUpdate(kCmdSweepStraightPath, [](vCommandUI& ui) { ui.SetRadio(g_sweepCurvedPath == 0); });
  OnCommand(kCmdSweepCurvedPath, [] { g_sweepCurvedPath = 1; });
  OnUpdate(kCmdSweepCurvedPath, [](vCommandUI& ui) { ui.SetRadio(g_sweepCurvedPath == 1); });
  OnCommand(kCmdSweepConstantSize, [] { g_sweepConstantSize = 1; });
  OnUpdate(kCmdSweepConstantSize, [](vCommandUI& ui) { ui.SetRadio(g_sweepConstantSize == 1); });
  OnCommand(kCmdSweepVariableSize, [] { g_sweepConstantSize = 0; });
  OnUpdate(kCmdSweepVariableSize, [](vCommandUI& ui) { ui.SetRadio(g_sweepConstantSize == 0); });
}
