/*
 * Turns a press and release into marks: the press is remembered, the release picks the vertex
 * there, and g_pointMode decides what the vertex is used for. Modes that take two clicks keep
 * their first mark in g_pointMark and move to their second half, then return to the first. The
 * mode commands only choose where such a sequence starts. Since a mark can be deleted between
 * clicks, each release first checks that it still exists.
 */
#include "app/tools/point_tool.h"

#include <string>

#include "app/command_ids.h"
#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_host.h"
#include "app/image_view_port.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "model/grid.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/vertex_chain.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

int32_t g_pointMode = kPointSingle;
vMarkHandle g_pointMark;
vMarkHandle g_lastPlacedMark;
int32_t g_approximatePoints = 0;

namespace {

constexpr int kLocateInOtherImageText = 60152;
constexpr int kPointCreatedText = 60153;
constexpr int kPointNotFoundText = 60198;
constexpr int kGridPointExistsText = 60320;
constexpr int kGridPointOutsideText = 60660;

// A mark of this mode's point that is gone leaves the mode waiting for a
// point again: the same-point pick, the first of a pair, or a single point
// for the wizards' further photos.
int32_t ModeWithoutMark(int32_t mode) {
  switch (mode) {
    case kPointSamePlace: return kPointSamePick;
    case kPointPairSecond: return kPointPairFirst;
    case kPointKeepMarking: return kPointSingle;
    default: return mode;
  }
}

// The cases for these modes use the current mark without a null test. A new mode that does the
// same has to be added here and in ModeWithoutMark.
bool NeedsMark(int32_t mode) {
  return mode == kPointSamePlace || mode == kPointPairSecond || mode == kPointKeepMarking;
}

}  // namespace

vPointTool::vPointTool(vToolHost& host) : vImageTool(host) { RegisterCommands(); }

// A null mark together with a mode that needs one is allowed: the next click falls back to the
// mode's first half.
void vPointTool::SetMode(int32_t mode, vPointMark* mark) {
  g_pointMode = mode;
  g_pointMark.Set(mark);
}

void vPointTool::OnLButtonDown(vImageViewPort&, uint32_t, const vIntPoint& point) {
  downPoint_ = point;
  if (vDoc* doc = Document()) doc->ClearSelectionCounts(g_displayMode);
}

// The release position is ignored, so moving the mouse with the button down does not shift the
// mark. The picked vertex, not the raw press, supplies the coordinates, which lets a new mark land
// exactly on an existing one.
void vPointTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint&) {
  vProjectImage* photo = view.Photo();
  if (!photo) return;
  const int32_t m = g_displayMode;
  const double tolerance = Tolerance(view);
  vVertexChain picked;
  vChainVertex* vertex = view.PickAt(downPoint_, tolerance, picked);
  if (!vertex) return;
  const double x = vertex->x;
  const double y = vertex->y;
  // Picture coordinates run from 0 to 1 with the borders counted as inside: x = 1.0 can still be
  // exact, while 1.02 makes the mark approximate whatever the switch says.
  const bool outside = x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0;
  const int32_t kind = (g_approximatePoints || outside) ? kMarkApproximate : kMarkExact;

  vPointMark* current = g_pointMark.Get();
  // Runs before the switch so that the same click already serves the restarted mode. If a pair's
  // first point was deleted, mode 4 becomes 3 and this click marks a new first point. The modes
  // fallen back to do not read current, which is still null.
  if (NeedsMark(g_pointMode) && !current) {
    g_pointMode = ModeWithoutMark(g_pointMode);
    g_pointMark.Clear();
    g_lastPlacedMark.Clear();
  }

  switch (g_pointMode) {
    // The mode stays as it is, so each further click makes another new point.
    case kPointSingle: {
      vPointMark* mark = CreatePointWithMark(photo, 0, kind, x, y, vertex->curveMark);
      g_pointMark.Set(mark);
      mark->Point()->SelectMark(1, mark);
      MarkModified();
      view.ShowStatusMessage(kPointCreatedText);
      break;
    }
    case kPointSamePick: {
      double best = tolerance;
      vPointMark* hit = HitTestPoint(*photo, best, *vertex, m);
      if (!hit) {
        view.ShowStatusMessage(kPointNotFoundText);
        break;
      }
      g_pointMark.Set(hit);
      g_lastPlacedMark.Set(hit);
      hit->Point()->SelectMark(m, hit);
      // From here on the click is meant for another photo, and g_pointMark tells it which point to
      // mark there.
      g_pointMode = kPointSamePlace;
      UpdateAllViews(kHintGuideDraw);
      view.ShowStatusMessage(kLocateInOtherImageText);
      break;
    }
    case kPointSamePlace: {
      vPoint* point = current->Point();
      // A point gets at most one mark per photo here. If it has one already nothing is placed, yet
      // the mode still returns to picking.
      if (!point->FindMarkInPhoto(photo)) {
        vPointMark* mark = point->PlaceMark(photo, kind, x, y, m, vertex->curveMark);
        point->SelectMark(m, mark);
        g_pointMark.Clear();
        MarkModified();
        view.ShowStatusMessage(kPointCreatedText);
      } else {
        // Marked here already: back to waiting for a point, and the call
        // to locate it in another photo no longer holds.
        view.SetStatusText(std::string());
      }
      g_pointMode = kPointSamePick;
      UpdateAllViews(kHintGuideForget);
      break;
    }
    case kPointPairFirst: {
      MarkModified();
      // Only the first half of a pair creates a point; the second adds a mark to it, so two clicks
      // make one point.
      vPointMark* mark = CreatePointWithMark(photo, 0, kind, x, y, vertex->curveMark);
      g_pointMark.Set(mark);
      g_lastPlacedMark.Set(mark);
      mark->Point()->SelectMark(m, mark);
      view.ShowStatusMessage(kLocateInOtherImageText);
      g_pointMode = kPointPairSecond;
      UpdateAllViews(kHintGuideDraw);
      break;
    }
    case kPointPairSecond:
    case kPointKeepMarking: {
      // A click in the first mark's own photo cannot complete anything. It is ignored with mode
      // and mark kept, so the person can still go on to another photo.
      if (current->photo == photo) break;
      vPoint* point = current->Point();
      const bool placed = !point->FindMarkInPhoto(photo);
      if (placed) {
        vPointMark* mark = point->PlaceMark(photo, kind, x, y, m, vertex->curveMark);
        point->SelectMark(m, mark);
        MarkModified();
      }
      // kPointKeepMarking skips this block: mode and mark stay, and the same point can be marked
      // in the next photo.
      if (g_pointMode == kPointPairSecond) {
        // The pair is complete (or the point was marked here already): the
        // call to locate it in another photo no longer holds.
        if (placed) view.ShowStatusMessage(kPointCreatedText);
        else view.SetStatusText(std::string());
        g_pointMode = kPointPairFirst;
        g_pointMark.Clear();
        g_lastPlacedMark.Clear();
      }
      UpdateAllViews(kHintGuideForget);
      break;
    }
    case kPointGrid: {
      vGrid* grid = nullptr;
      int column = 0;
      int row = 0;
      vDocumentHost& host = DocumentHost();
      if (!host.GridPointTarget(grid, column, row) || !grid) break;
      if (!grid->IsInRange(column, row)) {
        // A grid point outside its lattice would corrupt the model; the
        // person chooses another point in the grid bar.
        ShowMessage(
            FormatTextId(kGridPointOutsideText, {column, row, grid->name, grid->columnCount, grid->rowCount}));
        // Leaving here also skips AdvanceGridPoint, so the grid bar keeps showing the refused
        // point.
        break;
      }
      const vLatticeMarkRequest request{photo, x, y, vertex->mark};
      if (vPointMark* mark = grid->MarkLatticePoint(column, row, request)) {
        mark->Invalidate(m);
        MarkModified();
        view.SetStatusText(std::string());
      } else {
        ShowMessageId(kGridPointExistsText);
      }
      // Reached whether the mark was placed or the lattice point had one already, so a marked
      // point does not hold up the row of clicks.
      host.AdvanceGridPoint();
      break;
    }
    default:
      break;
  }
  // The cases leave with break rather than return, so that the chain is emptied here, after the
  // last use of vertex.
  picked.DeleteAll();
}

// Shows what a click would do, and also brings the mode into line when the grid-point tool number
// was set without the command.
int vPointTool::OnSetCursor(vImageViewPort& view) {
  if (Host().ToolId() == kModeGridPoint) g_pointMode = kPointGrid;
  switch (g_pointMode) {
    case kPointSingle:
    case kPointPairFirst:
      return 209;
    case kPointSamePlace:
    case kPointPairSecond:
    case kPointKeepMarking: {
      const vPointMark* mark = g_pointMark.Get();
      // 213 means that the point already has a mark in the photo shown, 211 that it can be placed
      // there. A deleted mark gives 211 too.
      const bool markedHere = mark && view.Photo() && mark->Point()->FindMarkInPhoto(view.Photo());
      return markedHere ? 213 : 211;
    }
    case kPointGrid:
      return 285;
    default:
      return kCursorArrow;
  }
}

// The modes passed in are all first halves or single steps. None of them reads g_pointMark, so a
// mark left by an earlier mode does not affect the next click.
void vPointTool::SetPointMode(int32_t mode, int32_t editMode) {
  g_pointMode = mode;
  Host().SetEditMode(editMode);
}

void vPointTool::RegisterCommands() {
  OnCommand(kCmdSinglePoint, [this] { SetPointMode(kPointSingle, kModePoint); });
  OnUpdate(kCmdSinglePoint, [](vCommandUI& ui) { ui.SetRadio(g_pointMode == kPointSingle); });
  OnCommand(kCmdSamePoint, [this] { SetPointMode(kPointSamePick, kModePoint); });
  OnUpdate(kCmdSamePoint, [](vCommandUI& ui) {
    // Both halves count as the same command, so its button stays chosen between the two clicks.
    ui.SetRadio(g_pointMode == kPointSamePick || g_pointMode == kPointSamePlace);
  });
  OnCommand(kCmdPointPair, [this] { SetPointMode(kPointPairFirst, kModePoint); });
  OnUpdate(kCmdPointPair, [](vCommandUI& ui) {
    ui.SetRadio(g_pointMode == kPointPairFirst || g_pointMode == kPointPairSecond);
  });
  OnCommand(kCmdGridPoint, [this] { SetPointMode(kPointGrid, kModeGridPoint); });
  OnUpdate(kCmdGridPoint, [this](vCommandUI& ui) {
    // The same adjustment as in OnSetCursor, since the button may be updated before the mouse next
    // moves over a photo.
    if (Host().ToolId() == kModeGridPoint) g_pointMode = kPointGrid;
    ui.SetRadio(g_pointMode == kPointGrid);
    vDoc* doc = Document();
    ui.Enable(doc && !doc->grids.IsEmpty());
  });
  // A switch beside the modes: it changes the kind of the marks to come and leaves the mode alone.
  OnCommand(kCmdApproximatePoint, [] { g_approximatePoints = g_approximatePoints ? 0 : 1; });
  OnUpdate(kCmdApproximatePoint, [](vCommandUI& ui) { ui.SetCheck(g_approximatePoints ? 1 : 0); });
}
