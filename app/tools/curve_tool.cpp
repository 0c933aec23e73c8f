/*
 * Turns the clicks gathered in a view's chain of picks into a trace of the document's pending
 * curve, once a hint asks for it. The first trace of a curve records the ids of its end points in
 * globals, and traces in later photos are checked against them, so the order in which the views
 * are served decides whose ends count. A second hint lets each view that has picks vote on whether
 * the curve may be finished. The open or closed setting is read when the trace is built, not when
 * the clicks are made.
 */
#include "app/tools/curve_tool.h"

#include <vector>

#include "app/command_ids.h"
#include "app/document.h"
#include "app/image_view_port.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "model/entity_lists.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/solver_constants.h"
#include "objects/free_form_curve.h"
#include "objects/free_form_trace.h"

int32_t g_curveClosed = 0;
int32_t g_planarCurve = 1;
int32_t g_curvePlaneKind = 0;
int32_t g_curveStartPointId = 0;
int32_t g_curveEndPointId = 0;

namespace {

constexpr int kPointOnCurveText = 60111;
constexpr int kCommonEndsText = 60415;
// A trace is fitted through at least this many clicks.
constexpr int32_t kTracePicks = 4;

vPoint* PointById(int32_t id) { return (id > 0 && g_points) ? FindPointById(*g_points, id) : nullptr; }

// A trace end must stand on the curve's end point; a pick on no point yet
// becomes a mark of that point. False when it stands on another point.
bool MatchEnd(vChainVertex& pick, int32_t& endPointId) {
  vPoint* end = PointById(endPointId);
  if (!end) {
    // The end point is gone (deleted since): this trace's end takes over.
    endPointId = 0;
    return true;
  }
  if (!pick.point) {
    pick.point = end;
    return true;
  }
  return pick.point == end;
}

}  // namespace

// After true the pick no longer exists, so a caller has to stop using it. It leaves the chain
// before the delete, which keeps the chain from holding a dangling pointer.
bool RefusePickOnCurve(vImageViewPort& view, vChainVertex* pick) {
  if (!pick->point || !pick->point->curve) return false;
  view.Picks().Remove(pick);
  pick->Invalidate();
  delete pick;
  view.ShowStatusMessage(kPointOnCurveText);
  return true;
}

// State 2 outranks 1 whichever view reports first: with 5 and 3 picks the state goes 0, 1, 2, and
// with 3 and 5 it goes to 2 and stays there. A view without picks casts no vote.
void ReportCurveReady(int32_t picks, int32_t needed) {
  vDoc* doc = vDoc::Current();
  if (!doc || picks == 0) return;
  if (picks < needed) {
    doc->curveReady = 2;
  } else if (doc->curveReady == 0) {
    doc->curveReady = 1;
  }
}

bool BuildCurveTrace(vFreeFormCurve* curve, vProjectImage* photo, vVertexChain& picks) {
  if (!curve || !photo) return false;
  std::vector<vChainVertex*> own;
  for (vChainVertex* pick : picks) {
    if (pick->photo == photo) own.push_back(pick);
  }
  if (static_cast<int32_t>(own.size()) < kTracePicks) return false;

  // Read before the new points are put on the curve below; it chooses between recording the end
  // ids and checking against them.
  const bool firstPhoto = curve->points.IsEmpty();
  if (!firstPhoto) {
    // Check both ends before touching either pick, so that a refusal leaves
    // the picks as they were.
    vChainVertex& first = *own.front();
    vChainVertex& last = *own.back();
    vPoint* firstPoint = first.point;
    vPoint* lastPoint = last.point;
    bool ok = MatchEnd(first, g_curveStartPointId);
    // For a closed curve the last pick is not compared with the recorded end point.
    if (ok && !g_curveClosed) ok = MatchEnd(last, g_curveEndPointId);
    if (!ok) {
      // The first pick may already have been given the start point when the last one fails, so
      // both are put back.
      first.point = firstPoint;
      last.point = lastPoint;
      ShowMessageId(kCommonEndsText, vButtons::kOk, vIcon::kWarning);
      return false;
    }
  }

  std::vector<vPointMark*> marks;
  // Has to come before the steps below, which use each pick's mark and read the end picks' points
  // without a null check.
  for (vChainVertex* pick : own) {
    pick->Materialize();
    marks.push_back(pick->mark);
  }
  for (vChainVertex* pick : own) {
    if (pick->point) pick->point->SetCurve(curve);
  }
  if (firstPhoto) {
    g_curveStartPointId = own.front()->point->Id();
    g_curveEndPointId = own.back()->point->Id();
  }
  // Photos with the same position key share one item, which then holds a trace for each of them.
  vFreeFormCurveItem* item = curve->FindItem(photo->positionKey);
  if (!item) item = new vFreeFormCurveItem(curve, photo->positionKey);
  new vFreeFormTrace(item, photo, marks, g_solverConstants.freeFormTolerance,
                     static_cast<int16_t>(g_curveClosed));
  return true;
}

vCurveTool::vCurveTool(vToolHost& host) : vImageTool(host) { RegisterCommands(); }

void vCurveTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  const double tolerance = Tolerance(view);
  vVertexChain& picks = view.Picks();
  vChainVertex* pick = view.PickAt(point, tolerance, picks);
  if (!pick || RefusePickOnCurve(view, pick)) return;
  vChainVertex* first = picks.First();
  // The new pick is already in the chain, so a lone pick would be at distance 0 from itself and be
  // deleted; hence the count of at least 2.
  if (picks.Count() >= 2 && pick->DistanceTo(*first) < tolerance) {
    picks.Remove(pick);
    pick->Invalidate();
    delete pick;
  }
}

int vCurveTool::OnSetCursor(vImageViewPort& view) { return CountingCursor(view.Picks().Count()); }

void vCurveTool::OnToolHint(vImageViewPort& view, int32_t hint, void*) {
  vVertexChain& picks = view.Picks();
  if (hint == kHintCurveReady) {
    ReportCurveReady(picks.Count(), kTracePicks);
    return;
  }
  if (hint != kHintPendingCurve || picks.Count() < kTracePicks) return;
  vDoc* doc = Document();
  if (!doc || !doc->pendingCurve) return;
  // A refused trace keeps its picks, so the user can mend the ends and try
  // again.
  if (BuildCurveTrace(doc->pendingCurve, view.Photo(), picks)) view.DeletePicks();
}

void vCurveTool::RegisterCommands() {
  OnCommand(kCmdClosedCurve, [] { g_curveClosed = 1; });
  OnUpdate(kCmdClosedCurve, [](vCommandUI& ui) { ui.SetRadio(g_curveClosed != 0); });
  OnCommand(kCmdOpenCurve, [] { g_curveClosed = 0; });
  OnUpdate(kCmdOpenCurve, [](vCommandUI& ui) { ui.SetRadio(g_curveClosed == 0); });
  OnCommand(kCmdPlanarCurve, [] { g_planarCurve = g_planarCurve ? 0 : 1; });
  OnUpdate(kCmdPlanarCurve, [](vCommandUI& ui) { ui.SetCheck(g_planarCurve ? 1 : 0); });
  const int planeCommands[] = {kCmdCurveSkew, kCmdCurveXYPlane, kCmdCurveYZPlane, kCmdCurveZXPlane};
  const int32_t planeKinds[] = {0, 4, 5, 6};
  for (int i = 0; i < 4; ++i) {
    // Captured by value, because the handlers run after the loop has ended. The two arrays are
    // matched by index: i = 2 ties the YZ command to kind 5.
    const int32_t kind = planeKinds[i];
    OnCommand(planeCommands[i], [kind] { g_curvePlaneKind = kind; });
    OnUpdate(planeCommands[i], [kind](vCommandUI& ui) {
      ui.Enable(g_planarCurve != 0);
      ui.SetRadio(g_planarCurve && g_curvePlaneKind == kind);
    });
  }
}
