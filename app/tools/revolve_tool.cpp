/*
 * Runs a three-step sequence held in step_: pick profile lines through the select tool, drag out
 * an axis, then move marks with mover_. The draw-axis command saves the ids of the selected lines,
 * and the release of the drag passes its two picked ends to Generate, which builds the geometry
 * and stores the new axis and curve by id. Lines and curves are looked up again when they are
 * needed, so one deleted in between comes back as null or is left out.
 */
#include "app/tools/revolve_tool.h"

#include <map>

#include "app/command_ids.h"
#include "app/document.h"
#include "app/image_view_port.h"
#include "app/tools/select_tool.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/vertex_chain.h"
#include "objects/axis_curve.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/circle_trace.h"
#include "objects/photo_curve.h"

int32_t g_revolveAxis = 0;

namespace {

// A drag of this many window pixels (|dx| + |dy|) or less draws no axis.
constexpr int32_t kShortestAxis = 14;
// The circle traces start as ellipses this flat about the axis through the
// corner and its mirror image; the fit refines them.
constexpr double kStartRatio = 0.3;

}  // namespace

std::vector<int32_t> SelectedLineIds() {
  std::vector<int32_t> ids;
  if (!g_lines) return ids;
  for (vEdge* line : *g_lines) {
    if (line->IsSelected()) ids.push_back(line->Id());
  }
  return ids;
}

vRevolveTool::vRevolveTool(vToolHost& host, vSelectTool& select) : vImageTool(host), select_(select) {
  RegisterCommands();
}

vEdge* vRevolveTool::AxisLine() const {
  // Id 0 means no axis has been made, and an id whose line is gone gives null as well, so callers
  // test the result and not axisLineId_.
  return (axisLineId_ > 0 && g_lines) ? g_lines->FindById(axisLineId_) : nullptr;
}

vCurve* vRevolveTool::ProfileObject() const {
  if (profileObjectId_ <= 0 || !g_curves) return nullptr;
  return dynamic_cast<vCurve*>(g_curves->FindById(profileObjectId_));
}

std::vector<vEdge*> vRevolveTool::GeneratingLines() const {
  std::vector<vEdge*> lines;
  if (!g_lines) return lines;
  for (int32_t id : generatingLineIds_) {
    if (vEdge* line = g_lines->FindById(id)) lines.push_back(line);
  }
  return lines;
}

// Forgets the ids but deletes nothing: the axis, curve and circles already made stay in the
// project. g_revolveAxis keeps its value too.
void vRevolveTool::Reset() {
  step_ = kSelectProfile;
  mover_.Drop();
  generatingLineIds_.clear();
  profileObjectId_ = 0;
  axisLineId_ = 0;
}

void vRevolveTool::OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  switch (step_) {
    case kSelectProfile: select_.OnLButtonDown(view, keys, point); break;
    case kDrawAxis:
      view.CaptureMouse();
      dragStart_ = dragEnd_ = point;
      dragging_ = true;
      view.Overlays().DrawXorEndMarks(dragStart_, dragEnd_);
      break;
    default: mover_.Press(view, point, Tolerance(view)); break;
  }
}

void vRevolveTool::OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  switch (step_) {
    case kSelectProfile: select_.OnMouseMove(view, keys, point); break;
    case kDrawAxis:
      if (!dragging_) return;
      // XOR drawing undoes itself when repeated, so the marks must be drawn again at the old ends
      // before dragEnd_ changes.
      view.Overlays().DrawXorEndMarks(dragStart_, dragEnd_);
      dragEnd_ = point;
      view.Overlays().DrawXorEndMarks(dragStart_, dragEnd_);
      break;
    default: mover_.Drag(view, point); break;
  }
}

void vRevolveTool::OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  switch (step_) {
    case kSelectProfile: select_.OnLButtonUp(view, keys, point); break;
    case kDrawAxis: {
      if (!dragging_) return;
      dragging_ = false;
      view.Overlays().DrawXorEndMarks(dragStart_, dragEnd_);
      dragEnd_ = point;
      view.ReleaseMouse();
      // The marks are erased and the mouse is released before this test, so a refused drag leaves
      // nothing behind and the step stays kDrawAxis. A drag of 10 by 4 pixels has length 14 and is
      // refused; 10 by 5 passes.
      if (DragLength(dragStart_, dragEnd_) <= kShortestAxis || !view.Photo()) return;
      const double tolerance = Tolerance(view);
      vVertexChain& picks = view.Picks();
      vChainVertex* a = view.PickAt(dragStart_, tolerance, picks);
      vChainVertex* b = view.PickAt(dragEnd_, tolerance, picks);
      if (a && b) Generate(view.Photo(), *a, *b);
      view.DeletePicks();
      // Generate may turn the picks down, so the axis line itself is the test of success; without
      // one the step stays kDrawAxis.
      if (AxisLine()) step_ = kMovePoints;
      break;
    }
    default: mover_.Release(view, point); break;
  }
}

int vRevolveTool::OnSetCursor(vImageViewPort&) {
  switch (step_) {
    case kSelectProfile: return 292;
    case kDrawAxis: return 293;
    default: return mover_.IsMoving() ? 320 : 348;
  }
}

void vRevolveTool::Generate(vProjectImage* photo, vChainVertex& a, vChainVertex& b) {
  a.Materialize();
  b.Materialize();
  // Both ends need a point, and two picks on the same point span no axis. No axis, curve or circle
  // has been made yet when this returns.
  if (!a.point || !b.point || a.point == b.point) return;
  const int32_t key = photo->positionKey;
  vDoc* doc = Document();
  auto* axis = new vEdge(g_revolveAxis, kKindNone, a.point, b.point, doc ? doc->currentObject : nullptr, 2, key);
  axis->FindPosition(key);
  axisLineId_ = axis->Id();

  auto* profile = new vCurve();
  profileObjectId_ = profile->Id();
  auto* trace = new vPhotoCurve(new vCurveItem(profile, key), photo, a.mark, b.mark);
  profile->Redraw(1);

  // Each corner gets one circle and one mirror mark, however many profile
  // lines meet there.
  std::map<vPointMark*, vPointMark*> mirrors;
  // Returns the corner's mirror mark, making it together with a centre point, a circle and a trace
  // on the first call. Two lines sharing a corner make four calls but three mirrors, since the
  // shared corner is found in the map.
  auto mirrorOf = [&](vPointMark* corner) -> vPointMark* {
    auto found = mirrors.find(corner);
    if (found != mirrors.end()) return found->second;
    auto* mirror = new vPhotoMark33(corner, trace);
    auto* centre = new vPoint(NextId(g_pointIdCounter));
    centre->GetPosition(key);
    auto* circle = new vCircle(centre, profile);
    new vCircleTrace(new vCircleItem(circle, key), photo, *corner, *mirror, kStartRatio, 0.0);
    mirrors[corner] = mirror;
    return mirror;
  };
  for (vEdge* line : GeneratingLines()) {
    // A line not drawn in this photo, or with an end mark missing, adds no circles.
    vPhotoEdge* segment = line->FindSegmentInPhoto(photo);
    if (!segment || !segment->markA || !segment->markB) continue;
    vPointMark* mirrorA = mirrorOf(segment->markA);
    vPointMark* mirrorB = mirrorOf(segment->markB);
    // The mirrored segment goes into the same line's position record, so it is a second segment of
    // that line and not a new line.
    vEdgePosition* record = line->FindPosition(key);
    if (!record) continue;
    auto* mirrored = new vPhotoEdge(record, mirrorA, mirrorB, photo, 1);
    mirrored->Invalidate(1);
  }
  MarkModified();
}

void vRevolveTool::RegisterCommands() {
  OnCommand(kCmdSelectGeneratingCurve, [this] { step_ = kSelectProfile; });
  OnUpdate(kCmdSelectGeneratingCurve, [this](vCommandUI& ui) {
    ui.Enable(step_ == kSelectProfile);
    ui.SetRadio(step_ == kSelectProfile);
  });
  OnCommand(kCmdDrawRevolveAxis, [this] {
    // The selection is saved when the profile step is left; repeating the command while drawing
    // keeps the ids saved first, whatever is selected by then.
    if (step_ == kSelectProfile) generatingLineIds_ = SelectedLineIds();
    step_ = kDrawAxis;
  });
  OnUpdate(kCmdDrawRevolveAxis, [this](vCommandUI& ui) {
    ui.SetRadio(step_ == kDrawAxis);
    ui.Enable(!AxisLine() && !SelectedLineIds().empty());
  });
  OnCommand(kCmdRevolveMovePoints, [this] {
    step_ = kMovePoints;
    mover_.Drop();
  });
  OnUpdate(kCmdRevolveMovePoints, [this](vCommandUI& ui) {
    ui.Enable(step_ == kMovePoints);
    ui.SetRadio(step_ == kMovePoints);
  });
  OnCommand(kCmdRevolveDone, [this] { Reset(); });
  OnUpdate(kCmdRevolveDone, [this](vCommandUI& ui) { ui.Enable(step_ == kMovePoints); });
  const int axisCommands[] = {kCmdRevolveSkewAxis, kCmdRevolveXAxis, kCmdRevolveYAxis, kCmdRevolveZAxis};
  // The index in the table is the axis value itself: kCmdRevolveYAxis sits at 2 and sets
  // g_revolveAxis to 2. The lambdas copy axis because they run after the loop has ended.
  for (int32_t axis = 0; axis < 4; ++axis) {
    OnCommand(axisCommands[axis], [this, axis] {
      g_revolveAxis = axis;
      if (vEdge* line = AxisLine()) {
        line->SetAxisType(axis);
        line->Redraw(1);
      }
    });
    OnUpdate(axisCommands[axis], [axis](vCommandUI& ui) { ui.SetRadio(g_revolveAxis == axis); });
  }
}
