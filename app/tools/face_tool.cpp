/*
 * Turns clicks in a photo view into a face. A click adds a corner to the view's picks, then
 * g_faceMode decides whether to wait for more, refuse the corner or build. BuildFace closes the
 * ring for a moment with a copy of the first corner, checks it, hands it to the document and
 * empties the picks. The picks live in the view and the mode and plane in globals, so the tool
 * object keeps no corners of its own.
 */
#include "app/tools/face_tool.h"

#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_host.h"
#include "app/image_view_port.h"
#include "app/person_interface.h"
#include "model/face.h"
#include "model/library_material.h"
#include "model/vertex_chain.h"
#include "resources/text_format.h"

int32_t g_faceMode = kFaceThreePoint;
int32_t g_facePlaneKind = 0;

namespace {

constexpr int kFaceCreatedText = 60200;
constexpr int kLocateCornerTexts[] = {60201, 60202, 60203};
constexpr int kTooCloseToStartText = 60231;
constexpr int kCornerLimitText = 60242;
constexpr int kOpenCurveText = 60428;
// Closer than this (picture units) to the first corner counts as the first
// corner again.
constexpr double kSameCorner = 0.01;

void ShowLocateCorner(vImageViewPort& view, int32_t corners) {
  // The text follows the number of corners already set: 1 shows 60201, 3 shows 60203. A count
  // outside 1 to 3 leaves the status line as it was.
  if (corners >= 1 && corners <= 3) view.ShowStatusMessage(kLocateCornerTexts[corners - 1]);
}

// Takes the last corner out again and deletes it.
void DropCorner(vImageViewPort& view, vChainVertex* corner) {
  view.Picks().Remove(corner);
  corner->Invalidate();
  delete corner;
}

}  // namespace

vFaceTool::vFaceTool(vToolHost& host) : vImageTool(host) { RegisterCommands(); }

void vFaceTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  vVertexChain& picks = view.Picks();
  vChainVertex* corner = view.PickAt(point, Tolerance(view), picks);
  if (!corner) return;
  // The count includes the corner just picked. On the first click the corner is its own first
  // corner at distance 0, which is why the refusal below asks for n > 1.
  int32_t n = picks.Count();
  vChainVertex* first = picks.First();
  const bool nearFirst = corner->DistanceTo(*first) < kSameCorner;
  switch (g_faceMode) {
    case kFaceThreePoint:
      if (n >= 3) {
        BuildFace(view);
      } else {
        ShowLocateCorner(view, n);
      }
      break;
    case kFaceFourPoint:
    case kFaceRectangular:
      if (n > 1 && first->mark && (corner->mark == first->mark || nearFirst)) {
        ShowMessageId(kTooCloseToStartText);
        DropCorner(view, corner);
        // Back to the count before the click, so the earlier corners stay and their prompt shows
        // again.
        --n;
      }
      if (n >= 4) {
        BuildFace(view);
      } else {
        ShowLocateCorner(view, n);
      }
      break;
    case kFaceManyPoint: {
      if (n >= kMostFaceCorners) {
        ShowMessage(FormatTextId(kCornerLimitText, {kMostFaceCorners}));
        BuildFace(view);
        break;
      }
      // The click that closes the ring is counted too: A, B, C and A again make 4 picks, of which
      // 3 remain after the drop.
      if (n <= 3) break;
      const bool sameMark = corner->mark && corner->mark == first->mark;
      // Marks outrank distance: two different marks closer than kSameCorner stay separate corners.
      // Distance decides only when a mark is missing.
      const bool differentMarks = corner->mark && first->mark && corner->mark != first->mark;
      if (sameMark || (!differentMarks && nearFirst)) {
        DropCorner(view, corner);
        BuildFace(view);
      }
      break;
    }
    default:
      break;
  }
  view.RefreshCursor();
}

void vFaceTool::BuildFace(vImageViewPort& view) {
  vVertexChain& picks = view.Picks();
  vChainVertex* first = picks.First();
  if (!first) return;
  // The ring closes on the first corner's own mark, so that it ends on the
  // point it started from.
  first->Materialize();
  // This vertex belongs to the method. On both paths it leaves the chain before it is deleted, so
  // DeletePicks meets no dangling pointer.
  auto* closing = new vChainVertex(*first, first->photo, first->mark, first->curveMark, first->snapFlag);
  picks.AddTail(closing);
  const int32_t m = g_displayMode;
  if (!CheckChainForFace(picks)) {
    ShowMessageId(kOpenCurveText);
    picks.Remove(closing);
    delete closing;
    view.DeletePicks();
    view.InvalidateWindow(false);
    return;
  }
  vDoc* doc = Document();
  vDocumentHost& host = DocumentHost();
  host.BeginWaitCursor();
  vFace* face = doc ? doc->AddFace(picks, doc->currentObject, 1, g_faceMode == kFaceRectangular ? 1 : 0,
                                   g_facePlaneKind, 0, g_currentMaterial, m)
                    : nullptr;
  picks.Remove(closing);
  delete closing;
  view.DeletePicks();
  if (face) face->Redraw(m);
  view.InvalidateWindow(false);
  host.EndWaitCursor();
  view.ShowStatusMessage(kFaceCreatedText);
  MarkModified();
}

int vFaceTool::OnSetCursor(vImageViewPort& view) { return CountingCursor(view.Picks().Count()); }

void vFaceTool::RegisterCommands() {
  // Indexed by the mode value, so the order must follow vFaceMode.
  const int modeCommands[] = {kCmdThreePointFace, kCmdFourPointFace, kCmdRectangularFace, kCmdManyPointFace};
  for (int32_t mode = kFaceThreePoint; mode <= kFaceManyPoint; ++mode) {
    OnCommand(modeCommands[mode], [mode] { g_faceMode = mode; });
    OnUpdate(modeCommands[mode], [mode](vCommandUI& ui) { ui.SetRadio(g_faceMode == mode); });
  }
  const int planeCommands[] = {kCmdFaceSkew, kCmdFaceXYPlane, kCmdFaceYZPlane, kCmdFaceZXPlane};
  // Runs parallel to planeCommands; the kinds are not consecutive, so the loop index cannot stand
  // in for them.
  const int32_t planeKinds[] = {0, 4, 5, 6};
  for (int i = 0; i < 4; ++i) {
    const int32_t kind = planeKinds[i];
    OnCommand(planeCommands[i], [kind] { g_facePlaneKind = kind; });
    OnUpdate(planeCommands[i], [kind](vCommandUI& ui) { ui.SetRadio(g_facePlaneKind == kind); });
  }
}
