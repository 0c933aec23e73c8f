/*
 * Selects points, lines, curves and faces in a photo by click or by band, and drags marks that are
 * already selected. The press decides which it will be: on a selected mark it arms a drag,
 * elsewhere it starts a band and, unless Shift or Ctrl is held, clears the selection. The release
 * ends the drag or hands the area to SelectAtRelease, which selects, or deselects with Ctrl.
 * UpdateSelectionProperties then refreshes the globals that the selection commands show and apply.
 */
#include "app/tools/select_tool.h"

#include <string>

#include "app/command_ids.h"
#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/image_view_port.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/fiducial_mark.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

int32_t g_selectState = kSelectIdle;
int32_t g_selectAxisKind = kKindNone;
int32_t g_selectHintOnly = 0;
int32_t g_selectApproximate = 0;

namespace {

constexpr int kNothingSelectedText = 60278;
constexpr int kPointSelectedText = 60279;
constexpr int kLineSelectedText = 60280;
constexpr int kFaceSelectedText = 60281;
constexpr int kFiducialSelectedText = 60282;
constexpr int kMultipleSelectedText = 60283;
constexpr int kCurveSelectedText = 60394;
constexpr int kDragCursor = 320;
// A press on a selected mark becomes a drag only past this many window
// pixels (|dx| + |dy|), so that a click does not nudge the mark.
constexpr int32_t kDragThreshold = 3;

// What a release selected or deselected, for the status line.
struct vSelectionTally {
  int32_t count = 0;
  std::string single;  // the text for exactly one item
  void Add(int32_t n, std::string text) {
    if (n <= 0) return;
    count += n;
    // A later Add replaces the text, which does not matter because it is shown only when count is
    // 1.
    single = std::move(text);
  }
};

bool AnyShapeSelected() { return g_selectedLines > 0 || g_selectedCurves > 0 || g_selectedFaces > 0; }

}  // namespace

vSelectTool::vSelectTool(vToolHost& host) : vImageTool(host) { RegisterCommands(); }

// Drawing the same rectangle twice erases it, so while a band is on screen bandRect_ may change
// only between an erasing and a drawing call.
void vSelectTool::ToggleBand(vImageViewPort& view) { view.Overlays().DrawXorRect(bandRect_); }

void vSelectTool::OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  downPoint_ = point;
  downImagePoint_ = view.WindowToImage(point);
  view.CaptureMouse();
  const int32_t m = g_displayMode;
  vPointMark* hit = nullptr;
  // With Ctrl the press only deselects: a mark under it is never dragged.
  if (!(keys & kMouseControl) && view.Photo()) {
    double best = Tolerance(view);
    hit = HitTestPoint(*view.Photo(), best, downImagePoint_, m);
    // A midpoint mark cannot be dragged here; the press then counts as one on no mark.
    if (hit && hit->Kind() == kMarkKindMidpoint) hit = nullptr;
  }
  // A mark that is not yet selected starts a band instead of a drag, so moving it takes one press
  // to select it and another to drag it.
  if (hit && hit->selection != kMarkNotSelected) {
    dragMark_.Set(hit);
    g_selectState = kSelectPressed;
    view.RefreshCursor();
    return;
  }
  g_selectState = kSelectIdle;
  dragMark_.Clear();
  if (!(keys & (kMouseShift | kMouseControl))) {
    if (vDoc* doc = Document()) doc->ClearSelectionCounts(m);
  }
  bandActive_ = 1;
  bandRect_ = {point.x, point.y, point.x, point.y};
  ToggleBand(view);
}

void vSelectTool::OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  vPointMark* mark = dragMark_.Get();
  // A move of 2 by 1 pixels is 3 and stays a press; 2 by 2 starts the drag, and the block below
  // moves the mark in the same event. Once dragging, coming back near the start does not stop it.
  if (g_selectState == kSelectPressed && mark && DragLength(downPoint_, point) > kDragThreshold) {
    g_selectState = kSelectDragging;
  }
  if (g_selectState == kSelectDragging && mark) {
    const v2DPoint at = view.WindowToImage(point);
    mark->Invalidate(1);
    // An auxiliary mark stays what it is while it moves.
    if (mark->firstWord == 0) mark->status = kMarkExact;
    mark->Move(at.x, at.y, 1, 1);
    return;
  }
  // With Shift or Ctrl held the outline is not updated, but the release still works on the area
  // from downImagePoint_ to the pointer.
  if (g_selectState != kSelectIdle || (keys & (kMouseShift | kMouseControl)) || !bandActive_) return;
  ToggleBand(view);
  bandRect_ = NormalizedRect(downPoint_, point);
  ToggleBand(view);
}

void vSelectTool::OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  view.ReleaseMouse();
  const v2DPoint at = view.WindowToImage(point);
  vPointMark* mark = dragMark_.Get();
  if (g_selectState == kSelectDragging && mark) {
    mark->Invalidate(1);
    if (mark->firstWord == 0) mark->status = kMarkExact;
    mark->Move(at.x, at.y, 1, 0);
    dragMark_.Clear();
    g_selectState = kSelectIdle;
    view.InvalidateWindow(false);
    MarkModified();
    return;
  }
  // Also reached after a press on a selected mark that never became a drag. Such a press starts no
  // band, so there is nothing to erase, and it goes on as a click.
  if (bandActive_) ToggleBand(view);
  bandActive_ = 0;
  SelectAtRelease(view, keys, at);
  // Nothing of this press outlives its release: the next press looks for
  // its own mark.
  dragMark_.Clear();
  g_selectState = kSelectIdle;
}

// Works in two passes: first the shown kinds inside the rectangle, then, if that finds nothing, a
// single item at the release point. The count picks the message: one point gives its own text,
// while one point and one line make 2 and give the text for several items.
void vSelectTool::SelectAtRelease(vImageViewPort& view, uint32_t keys, const v2DPoint& at) {
  vProjectImage* photo = view.Photo();
  if (!photo) return;
  const int32_t m = g_displayMode;
  const double t = Tolerance(view);
  const bool select = !(keys & kMouseControl);
  v2DRect rect(downImagePoint_, at);
  // A click without movement gives a rectangle of no size, which grows to a square of side 2t
  // around the point.
  rect.Inflate(t);

  vSelectionTally tally;
  if (g_showPoints) {
    vMarkRectResult marks;
    SelectMarksInRect(*photo, rect, select, m, marks);
    if (marks.lastMark) tally.Add(marks.marks, FormatTextId(kPointSelectedText, {marks.lastMark->Point()->Id()}));
    tally.Add(marks.fiducials, LoadText(kFiducialSelectedText));
  }
  if (g_showFaces) {
    vPhotoFaceTriangle* last = nullptr;
    const int32_t n = SelectFacesInRect(*photo, rect, select, m, last);
    if (last) tally.Add(n, FormatTextId(kFaceSelectedText, {last->face->Id()}));
  }
  if (g_showLines) {
    vPhotoEdge* last = nullptr;
    const int32_t n = SelectLinesInRect(*photo, rect, select, m, last);
    if (last && last->Line()) tally.Add(n, FormatTextId(kLineSelectedText, {last->Line()->Id()}));
  }
  if (g_showCurves) {
    vCurveTrace* last = nullptr;
    const int32_t n = SelectCurvesInRect(*photo, rect, select, m, last);
    const vCurveObject* owner = last ? last->GetOwner() : nullptr;
    tally.Add(n, FormatTextId(kCurveSelectedText, {owner ? owner->Id() : 0}));
  }

  // The order decides which item wins where several overlap: points, lines, curves, then faces. A
  // click on a line at the border of a face therefore takes the line.
  if (tally.count == 0) {
    double best = t;
    if (g_showPoints) {
      if (vPointMark* mark = HitTestPoint(*photo, best, at, m)) {
        if (select) {
          mark->Point()->SelectMark(m, mark);
        } else {
          mark->Deselect(m);
        }
        tally.Add(1, FormatTextId(kPointSelectedText, {mark->Point()->Id()}));
      }
    }
    if (tally.count == 0 && g_showLines) {
      // Each kind starts again from the full tolerance, not from what an earlier hit test may have
      // left in best.
      best = t;
      vPhotoEdge* segment = HitTestEdge(*photo, best, at, m);
      if (segment && segment->Line()) {
        if (select) {
          segment->SelectLine(m);
        } else {
          segment->DeselectLine(m);
        }
        tally.Add(1, FormatTextId(kLineSelectedText, {segment->Line()->Id()}));
      }
    }
    if (tally.count == 0 && g_showCurves) {
      best = t;
      if (vCurveTrace* trace = HitTestCurve(*photo, best, at, m)) {
        if (select) {
          trace->Select(m);
        } else {
          trace->Deselect(m);
        }
        const vCurveObject* owner = trace->GetOwner();
        tally.Add(1, FormatTextId(kCurveSelectedText, {owner ? owner->Id() : 0}));
      }
    }
    if (tally.count == 0 && g_showFaces) {
      // Unlike the other hit tests this one is given no tolerance, just the release point.
      if (vPhotoFaceTriangle* triangle = HitTestFace(*photo, at, m)) {
        if (select) {
          triangle->SelectFace(m);
        } else {
          triangle->DeselectFace(m);
        }
        tally.Add(1, FormatTextId(kFaceSelectedText, {triangle->face->Id()}));
      }
    }
  }

  if (tally.count == 0) {
    view.ShowStatusMessage(kNothingSelectedText);
  } else if (tally.count > 1) {
    view.ShowStatusMessage(kMultipleSelectedText);
  } else {
    view.SetStatusText(tally.single);
  }
  if (tally.count > 0) UpdateSelectionProperties();
}

int vSelectTool::OnSetCursor(vImageViewPort&) {
  return g_selectState == kSelectIdle ? kCursorArrow : kDragCursor;
}

// With the band flag, the state and the mark cleared, mouse moves do nothing until the next press.
void vSelectTool::Reset() {
  g_selectState = kSelectIdle;
  bandActive_ = 0;
  dragMark_.Clear();
  UpdateSelectionProperties();
}

void vSelectTool::UpdateSelectionProperties() {
  // The kind counts as mixed until the document supplies one, and stays so when there is no
  // document.
  g_selectAxisKind = kKindMixed;
  vDoc* doc = Document();
  if (!doc) return;
  int32_t representation = 0;
  vObject* object = nullptr;
  vLibraryMaterial* material = nullptr;
  // The kind and the representation are kept here; object and material are just outputs the call
  // requires. Representation 1 turns the hint-only check on, other values turn it off.
  doc->GetSelectionProperties(g_selectAxisKind, representation, object, material);
  g_selectHintOnly = representation == 1 ? 1 : 0;
}

void vSelectTool::ApplyAxisKind() {
  vDoc* doc = Document();
  if (doc && doc->SetSelectedAxisType(g_selectAxisKind, static_cast<int16_t>(g_selectHintOnly), g_displayMode)) {
    doc->SetModifiedFlag();
  }
}

void vSelectTool::RegisterCommands() {
  const int kindCommands[] = {kCmdSelectionSkew,    kCmdSelectionXAxis,   kCmdSelectionYAxis,
                              kCmdSelectionZAxis,   kCmdSelectionXYPlane, kCmdSelectionYZPlane,
                              kCmdSelectionZXPlane};
  // The kind is the index into the table, so the commands must stay in the order of the kind
  // constants: index 0 is skew and index 6 the ZX plane.
  for (int32_t kind = kKindNone; kind <= kKindPlaneZX; ++kind) {
    OnCommand(kindCommands[kind], [this, kind] {
      g_selectAxisKind = kind;
      ApplyAxisKind();
    });
    OnUpdate(kindCommands[kind], [kind](vCommandUI& ui) {
      ui.SetRadio(g_selectAxisKind == kind);
      // An axis kind is a line's alone; curves and faces take planes.
      ui.Enable(IsAxisKind(kind) ? g_selectedLines > 0 : AnyShapeSelected());
    });
  }
  OnCommand(kCmdSelectionHintOnly, [this] {
    g_selectHintOnly = g_selectHintOnly ? 0 : 1;
    ApplyAxisKind();
  });
  OnUpdate(kCmdSelectionHintOnly, [](vCommandUI& ui) {
    ui.SetCheck(g_selectHintOnly ? 1 : 0);
    ui.Enable(IsAxisKind(g_selectAxisKind) && AnyShapeSelected());
  });
  OnCommand(kCmdFlipSense, [] {
    if (vDoc* doc = Document()) doc->FlipSelectedLinesAndCurves(g_displayMode);
  });
  OnUpdate(kCmdFlipSense, [](vCommandUI& ui) { ui.Enable(g_selectedLines > 0 || g_selectedCurves > 0); });
  OnCommand(kCmdApproximatePoint, [] {
    // Each use flips the flag and applies it to the selected marks: from 0 the first use passes 1,
    // the next passes 0.
    g_selectApproximate = g_selectApproximate ? 0 : 1;
    vDoc* doc = Document();
    if (doc && doc->SetSelectedMarksApproximate(static_cast<int16_t>(g_selectApproximate), g_displayMode)) {
      doc->SetModifiedFlag();
    }
  });
  OnUpdate(kCmdApproximatePoint, [](vCommandUI& ui) {
    ui.SetCheck(g_selectApproximate ? 1 : 0);
    ui.Enable(g_selectedMarks > 0);
  });
}
