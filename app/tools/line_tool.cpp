/*
 * Makes lines by dragging. The press fixes the start in picture units, moves redraw a rubber line,
 * and the release picks a point at each end and has CreateEdgeFromChain join them. The commands
 * registered by the constructor set the globals for kind, axis hint and polyline, which the
 * release reads, so a change applies to the next line finished. In polyline mode the end of one
 * drag becomes the start of the next.
 */
#include "app/tools/line_tool.h"

#include <cmath>

#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_host.h"
#include "app/image_view_port.h"
#include "app/update_hints.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/vertex_chain.h"
#include "objects/line_constraint.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

int32_t g_lineKind = kKindNone;
// While nonzero, an axis line is made with representation 0 instead of 2.
int32_t g_axisHintOnly = 0;
int32_t g_polyline = 0;

namespace {

constexpr int kMoveToEndText = 60150;
constexpr int kClickAtStartText = 60410;
constexpr int kKeepsItsKindText = 60550;
// A drag of this many window pixels (|dx| + |dy|) or less is a click, not a
// line.
constexpr int32_t kShortestLine = 14;

// The id of the line the last drag made; 0 for none.
int32_t g_lastLineId = 0;

vIntPoint ToWindow(const vImageViewPort& view, const v2DPoint& at) {
  const v2DPoint p = view.ImageToWindow(at);
  return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
}

// Only the axis kinds have a separate hint caption; for planes and for lines without a kind
// hintOnly makes no difference.
int KindCaption(int32_t kind, bool hintOnly) {
  switch (kind) {
    case kKindAxisX: return hintOnly ? 60403 : 60400;
    case kKindAxisY: return hintOnly ? 60404 : 60401;
    case kKindAxisZ: return hintOnly ? 60405 : 60402;
    case kKindPlaneXY: return 60406;
    case kKindPlaneYZ: return 60407;
    case kKindPlaneZX: return 60408;
    default: return 60409;
  }
}

// The sense that makes the line run the way it was drawn: the drag goes
// from the axis' low end to its high end.
int32_t SenseOfDrawing(const vEdge& line, const vPoint* dragStart) { return line.pointA == dragStart ? 1 : -1; }

}  // namespace

vLineTool::vLineTool(vToolHost& host) : vImageTool(host) { RegisterCommands(); }

// The line is remembered by id and looked up afresh each time, so no pointer is kept to a line
// that may have been deleted.
vEdge* vLineTool::LastLine() { return (g_lastLineId > 0 && g_lines) ? g_lines->FindById(g_lastLineId) : nullptr; }

void vLineTool::ForgetLastLine() { g_lastLineId = 0; }

// Drawing the same XOR line twice removes it, so the ends last drawn are stored and repeated
// exactly before the new ones are used. rubberShown_ must match what is on screen, or a stray line
// stays behind.
void vLineTool::DrawRubberLine(vImageViewPort& view) {
  if (rubberShown_) view.Overlays().DrawXorLine(rubberStart_, rubberEnd_);
  rubberStart_ = ToWindow(view, startImagePoint_);
  rubberEnd_ = endPoint_;
  view.Overlays().DrawXorLine(rubberStart_, rubberEnd_);
  rubberShown_ = true;
}

void vLineTool::OnLButtonDown(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  // In a running polyline the start left by the last release stands, wherever the button goes
  // down.
  if (!(g_polyline && lineStarted_)) startImagePoint_ = view.WindowToImage(point);
  view.CaptureMouse();
  endPoint_ = point;
  // Nothing from this drag is on screen yet; a stale true would make DrawRubberLine draw an old
  // line instead of erasing one.
  rubberShown_ = false;
  DrawRubberLine(view);
  view.ShowStatusMessage(kMoveToEndText);
}

void vLineTool::OnMouseMove(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!rubberShown_) return;
  endPoint_ = point;
  DrawRubberLine(view);
}

void vLineTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (rubberShown_) view.Overlays().DrawXorLine(rubberStart_, rubberEnd_);
  rubberShown_ = false;
  endPoint_ = point;
  // Cleared before anything can fail, so a click or a line that could not be made leaves no last
  // line.
  g_lastLineId = 0;
  lineStarted_ = 0;
  const vIntPoint start = ToWindow(view, startImagePoint_);
  std::string prompt = LoadText(kClickAtStartText);
  // A drag of 8 across and 6 down sums to 14 and counts as a click; 8 and 7 make a line. In a
  // polyline the length runs from the previous end, and a short one leaves lineStarted_ at 0, so
  // the next press sets a new start.
  if (DragLength(start, endPoint_) > kShortestLine && view.Photo()) {
    lineStarted_ = 1;
    const int32_t m = g_displayMode;
    const double tolerance = Tolerance(view);
    vVertexChain ends;
    // The start is picked first because ends.First() is taken below as the point where the drag
    // began.
    view.PickAtImage(startImagePoint_, tolerance, ends);
    view.PickAt(endPoint_, tolerance, ends);
    vDoc* doc = Document();
    // CreateEdgeFromChain may hand back a line that was there before; only a grown count shows
    // that this drag made a new one.
    const int32_t linesBefore = g_lines ? g_lines->Count() : 0;
    vEdge* line = CreateEdgeFromChain(g_lineKind, kKindNone, ends, doc ? doc->currentObject : nullptr,
                                      g_axisHintOnly ? 0 : 2, m);
    if (line) {
      g_lastLineId = line->Id();
      const vChainVertex* first = ends.First();
      const bool made = g_lines && g_lines->Count() > linesBefore;
      if (Host().ToolId() == kModeLine) prompt = TakeDrawnAxis(*line, first ? first->point : nullptr, made);
      line->Redraw(m);
      MarkModified();
    }
    ends.DeleteAll();
  }
  view.ReleaseMouse();
  if (g_polyline) startImagePoint_ = view.WindowToImage(endPoint_);
  view.SetStatusText(prompt);
}

std::string vLineTool::TakeDrawnAxis(vEdge& line, const vPoint* dragStart, bool made) {
  if (!IsAxisKind(g_lineKind)) return LoadText(kClickAtStartText);
  // A line drawn over a line that has a kind of its own keeps that kind: the
  // person may not have seen it, so say which it is and where it changes.
  if (line.axisKind != kKindNone && line.axisKind != g_lineKind) {
    return FormatTextId(kKeepsItsKindText, {LoadText(KindCaption(line.axisKind, false))});
  }
  // A line whose pointA is the drag's start gets 1; drawing over it from the other end gives -1
  // and turns the axis round.
  const int32_t sense = SenseOfDrawing(line, dragStart);
  if (line.axisKind == g_lineKind && line.sense == sense) return LoadText(kClickAtStartText);
  if (line.axisKind == kKindNone) {
    // A line without a kind (a face's edge, a skew line) becomes the axis
    // line drawn over it, weighed as a new one would be.
    line.SetAxisType(g_lineKind);
    line.SetRepresentation(g_axisHintOnly ? 0 : 2);
    // The line may belong to a parallel group, which has to learn of the new axis kind too.
    if (auto* group = dynamic_cast<vParallelConstraint*>(line.parallel)) group->UpdateAxisType();
  }
  line.sense = sense;
  // Reached only when a kind or sense was changed; for a line that already existed the views must
  // be told.
  if (!made) UpdateAllViews(kHintModelEdited);
  return LoadText(kClickAtStartText);
}

void vLineTool::Reset(vImageViewPort* view) {
  lineStarted_ = 0;
  // A polyline cannot keep an axis kind, since the axis commands are disabled while it is on.
  if (g_polyline && IsAxisKind(g_lineKind)) g_lineKind = kKindNone;
  if (view) view->ShowStatusMessage(kClickAtStartText);
}

void vLineTool::ShowPrompt() {
  DocumentHost().ShowLineKindCaption(LoadText(KindCaption(g_lineKind, g_axisHintOnly != 0)));
}

void vLineTool::SetKind(int32_t kind, bool clearHint) {
  g_lineKind = kind;
  if (clearHint) g_axisHintOnly = 0;
  ShowPrompt();
}

void vLineTool::RegisterCommands() {
  OnCommand(kCmdSkewLine, [this] { SetKind(kKindNone, true); });
  OnUpdate(kCmdSkewLine, [](vCommandUI& ui) { ui.SetRadio(g_lineKind == kKindNone); });
  const int axisCommands[] = {kCmdXAxisLine, kCmdYAxisLine, kCmdZAxisLine};
  // kKindAxisX + i needs the three axis kinds to be consecutive and in the order of the command
  // array; the plane loop below relies on the same for its kinds.
  for (int i = 0; i < 3; ++i) {
    const int32_t kind = kKindAxisX + i;
    OnCommand(axisCommands[i], [this, kind] { SetKind(kind, false); });
    OnUpdate(axisCommands[i], [kind](vCommandUI& ui) {
      ui.Enable(!g_polyline);
      ui.SetRadio(!g_polyline && g_lineKind == kind);
    });
  }
  const int planeCommands[] = {kCmdXYPlaneLine, kCmdYZPlaneLine, kCmdZXPlaneLine};
  for (int i = 0; i < 3; ++i) {
    const int32_t kind = kKindPlaneXY + i;
    // Plane kinds clear the hint, which applies to axes only, while the axis commands above keep
    // it.
    OnCommand(planeCommands[i], [this, kind] { SetKind(kind, true); });
    OnUpdate(planeCommands[i], [kind](vCommandUI& ui) { ui.SetRadio(g_lineKind == kind); });
  }
  OnCommand(kCmdAxisHint, [] {
    g_axisHintOnly = g_axisHintOnly ? 0 : 1;
    ShowPrompt();
  });
  OnUpdate(kCmdAxisHint, [](vCommandUI& ui) {
    ui.Enable(IsAxisKind(g_lineKind));
    ui.SetCheck(g_axisHintOnly && IsAxisKind(g_lineKind) ? 1 : 0);
  });
  OnCommand(kCmdPolyline, [this] {
    g_polyline = 1;
    // Forgets any earlier drag, so the first press of the new polyline sets its own start.
    lineStarted_ = 0;
    if (IsAxisKind(g_lineKind)) SetKind(kKindNone, false);
  });
  OnUpdate(kCmdPolyline, [](vCommandUI& ui) { ui.SetRadio(g_polyline != 0); });
  OnCommand(kCmdSingleLine, [] { g_polyline = 0; });
  OnUpdate(kCmdSingleLine, [](vCommandUI& ui) { ui.SetRadio(!g_polyline); });
}
