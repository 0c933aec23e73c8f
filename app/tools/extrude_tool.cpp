/*
 * Runs an extrusion in three steps: choosing the profile, drawing the path and moving the
 * resulting points. Mouse events go to the select tool in the first step, to the line tool in the
 * second and to the mark mover in the third. The press that starts a path collects the selected
 * profile and works out the axis line, the moves are held to that line, and the release hands
 * profile and path to the extruder. The path is remembered by its id, and its existence decides
 * which commands are enabled.
 */
#include "app/tools/extrude_tool.h"

#include <cmath>

#include "app/command_ids.h"
#include "app/document.h"
#include "app/document_host.h"
#include "app/image_view_port.h"
#include "app/person_interface.h"
#include "app/tools/line_tool.h"
#include "app/tools/select_tool.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "objects/extruder.h"
#include "resources/text_format.h"

int32_t g_extrudeAxis = 0;

namespace {

constexpr int kUnlocatedPointsText = 60338;

bool IsAxis(int32_t axis) { return axis >= 1 && axis <= 3; }

}  // namespace

vExtrudeTool::vExtrudeTool(vToolHost& host, vLineTool& line, vSelectTool& select)
    : vImageTool(host), line_(line), select_(select) {
  RegisterCommands();
  Reset();
}

// Looked up afresh on each call, so a path that is no longer in the line list reads as none and
// the commands for the first two steps become available again.
vEdge* vExtrudeTool::PathLine() const {
  return (pathLineId_ > 0 && g_lines) ? g_lines->FindById(pathLineId_) : nullptr;
}

// Forgets the extrusion without deleting its lines from the project. The chosen axis is kept,
// while the question about unlocated points is switched on again.
void vExtrudeTool::Reset() {
  step_ = kSelectBase;
  startMark_ = nullptr;
  mover_.Drop();
  selectedLines_.clear();
  selectedTriangles_.clear();
  pathLineId_ = 0;
  createdLines_.clear();
  axisPointMode_ = 0;
  axisParallelMode_ = 0;
  hasAxisLine_ = false;
  askFlag_ = 1;
}

// Fills both selection lists even when it returns null, so the caller has to clear them in that
// case. The photo must not be null.
vPointMark* vExtrudeTool::FindStartMark(vImageViewPort& view, const vIntPoint& point) {
  vProjectImage* photo = view.Photo();
  const v2DPoint at = view.WindowToImage(point);
  // Starting at the tolerance makes it the limit: with a tolerance of 5, marks at distances 6, 4
  // and 3 give none, then the second, then the third. A mark at exactly 5 is not taken.
  double best = Tolerance(view);
  vPointMark* nearest = nullptr;
  auto offer = [&](vPointMark* mark) {
    if (!mark) return;
    const double d = at.DistanceTo(mark->GetPosition(1));
    if (d < best) {
      best = d;
      nearest = mark;
    }
  };
  selectedLines_.clear();
  selectedTriangles_.clear();
  for (vPhotoFaceTriangle* triangle : photo->faceTriangles) {
    if (!triangle->face || !triangle->face->IsSelected()) continue;
    selectedTriangles_.push_back(triangle);
    const int corners = triangle->cornerCount == 4 ? 4 : 3;
    for (int i = 0; i < corners; ++i) offer(triangle->corners[i]);
  }
  if (g_lines) {
    for (vEdge* line : *g_lines) {
      if (!line->IsSelected()) continue;
      // A selected line joins the profile even if neither of its points has a mark in this photo;
      // it then offers no corner to start from.
      selectedLines_.push_back(line);
      if (line->pointA) offer(line->pointA->FindMarkInPhoto(photo));
      if (line->pointB) offer(line->pointB->FindMarkInPhoto(photo));
    }
  }
  return nearest;
}

// Works on the lists that FindStartMark has just filled, so it must run after it.
bool vExtrudeTool::CheckUnlocatedPoints(vImageViewPort& view) {
  int32_t count = 0;
  {
    // The inner scope ends the extruder's life before the question is shown and a calculation may
    // start.
    vExtruder extruder;
    count = extruder.CountUnlocatedPoints(selectedLines_, selectedTriangles_, view.Photo()->positionKey);
  }
  if (count <= 0) return true;
  switch (ShowMessage(FormatTextId(kUnlocatedPointsText, {count}), vButtons::kYesNoCancel, vIcon::kQuestion)) {
    case kAnswerYes:
      // Yes also returns false: the path is not drawn on this press, and the person has to press
      // again after the calculation.
      if (vDoc* doc = Document()) doc->RunCommand(kCmdCalculate3D);
      return false;
    case kAnswerNo:
      // Silences the question until the next Reset.
      askFlag_ = 0;
      return true;
    default:
      return false;
  }
}

vIntPoint vExtrudeTool::Constrain(vImageViewPort& view, const vIntPoint& point) const {
  if (!IsAxis(g_extrudeAxis) || !hasAxisLine_) return point;
  const v2DPoint at = view.WindowToImage(point);
  // The dot product is a distance along the line only if the direction has length 1. With the
  // start at (0.6, 0.3), an axis point at (0.9, 0.5) and the cursor at (0.78, 0.25), the direction
  // is about (0.83, 0.55), the distance about 0.12 and the foot about (0.70, 0.37).
  const double along = (at.x - startPosition_.x) * axisDirection_.x + (at.y - startPosition_.y) * axisDirection_.y;
  const v2DPoint foot(startPosition_.x + along * axisDirection_.x, startPosition_.y + along * axisDirection_.y);
  const v2DPoint w = view.ImageToWindow(foot);
  return {static_cast<int32_t>(std::lround(w.x)), static_cast<int32_t>(std::lround(w.y))};
}

void vExtrudeTool::OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  switch (step_) {
    case kSelectBase: select_.OnLButtonDown(view, keys, point); return;
    case kMovePoints: mover_.Press(view, point, Tolerance(view)); return;
    default: break;
  }
  startMark_ = view.Photo() ? FindStartMark(view, point) : nullptr;
  if (!startMark_) {
    selectedLines_.clear();
    selectedTriangles_.clear();
    return;
  }
  // Drops the line of an earlier press; without this, a press that finds no axis would be held to
  // the old one.
  hasAxisLine_ = false;
  startPosition_ = startMark_->GetPosition(1);
  auto* photo = dynamic_cast<vPhoto*>(view.Photo());
  if (IsAxis(g_extrudeAxis) && photo) {
    v2DDirection direction;
    photo->GetAxisInfo(g_extrudeAxis, axisPointMode_, axisPoint_, axisParallelMode_, direction);
    // An axis point takes precedence over a parallel direction, and its direction depends on where
    // the path starts.
    if (axisPointMode_) {
      const double dx = axisPoint_.x - startPosition_.x;
      const double dy = axisPoint_.y - startPosition_.y;
      const double length = std::hypot(dx, dy);
      // A start lying exactly on the axis point gives no direction; the path is then left free
      // instead of dividing by zero.
      if (length > 0.0) {
        axisDirection_ = v2DVector(dx / length, dy / length);
        hasAxisLine_ = true;
      }
    } else if (axisParallelMode_) {
      axisDirection_ = direction.Vector();
      hasAxisLine_ = true;
    }
  }
  // Asked before the line tool sees the press, so a refusal leaves it with no line begun. With
  // startMark_ null, the following moves and release are ignored too.
  if (askFlag_ && !CheckUnlocatedPoints(view)) {
    startMark_ = nullptr;
    selectedLines_.clear();
    selectedTriangles_.clear();
    return;
  }
  line_.OnLButtonDown(view, keys, point);
}

void vExtrudeTool::OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  switch (step_) {
    case kSelectBase: select_.OnMouseMove(view, keys, point); break;
    case kDrawPath:
      if (startMark_) line_.OnMouseMove(view, keys, Constrain(view, point));
      break;
    default: mover_.Drag(view, point); break;
  }
}

void vExtrudeTool::OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  switch (step_) {
    case kSelectBase: select_.OnLButtonUp(view, keys, point); return;
    case kMovePoints: mover_.Release(view, point); return;
    default: break;
  }
  if (!startMark_) return;
  // Cleared before the early return below, so the drag is over whether or not a line came of it.
  startMark_ = nullptr;
  line_.OnLButtonUp(view, keys, Constrain(view, point));
  vEdge* path = vLineTool::LastLine();
  auto* photo = dynamic_cast<vPhoto*>(view.Photo());
  // Without a path the step stays at kDrawPath, and another drag can be tried at once.
  if (!path || !photo) return;
  pathLineId_ = path->Id();
  vDocumentHost& host = DocumentHost();
  host.BeginWaitCursor();
  {
    // Scoped so that the extruder is destroyed before the step changes and the wait cursor ends.
    vExtruder extruder;
    extruder.Build(selectedLines_, selectedTriangles_, path, g_extrudeAxis, 1.0, photo, createdLines_);
  }
  step_ = kMovePoints;
  host.EndWaitCursor();
  MarkModified();
}

int vExtrudeTool::OnSetCursor(vImageViewPort&) {
  switch (step_) {
    case kSelectBase: return 290;
    case kDrawPath: return 291;
    default: return mover_.IsMoving() ? 320 : 348;
  }
}

void vExtrudeTool::RegisterCommands() {
  OnCommand(kCmdNewExtrusion, [this] { Reset(); });
  OnUpdate(kCmdNewExtrusion, [this](vCommandUI& ui) { ui.Enable(!selectedLines_.empty() && PathLine()); });
  OnCommand(kCmdSelectExtrudeBase, [this] { step_ = kSelectBase; });
  OnUpdate(kCmdSelectExtrudeBase, [this](vCommandUI& ui) {
    ui.SetRadio(step_ == kSelectBase);
    // Once a path exists, this step and the drawing step stay disabled until Reset or the loss of
    // the path.
    ui.Enable(!PathLine());
  });
  OnCommand(kCmdDrawExtrudePath, [this] { step_ = kDrawPath; });
  OnUpdate(kCmdDrawExtrudePath, [this](vCommandUI& ui) {
    ui.SetRadio(step_ == kDrawPath);
    bool selection = false;
    if (g_lines) {
      for (vEdge* line : *g_lines) selection = selection || line->IsSelected();
    }
    // Faces are searched only when no selected line was found, as either kind is enough for a
    // profile.
    if (vDoc* doc = Document(); doc && !selection) {
      for (vFace* face : doc->faces) selection = selection || face->IsSelected();
    }
    ui.Enable(!PathLine() && selection);
  });
  OnCommand(kCmdExtrudeMovePoints, [this] { step_ = kMovePoints; });
  OnUpdate(kCmdExtrudeMovePoints, [this](vCommandUI& ui) {
    // Enabled only while already in this step, which is entered by finishing a path.
    ui.Enable(step_ == kMovePoints);
    ui.SetRadio(step_ == kMovePoints);
  });
  const int axisCommands[] = {kCmdExtrudeSkewPath, kCmdExtrudeXAxis, kCmdExtrudeYAxis, kCmdExtrudeZAxis};
  for (int32_t axis = 0; axis < 4; ++axis) {
    // The loop index is both the place in the command array and the axis value: index 3 is the Z
    // axis. An existing path gets the new axis type, but the extruder is not run again here.
    OnCommand(axisCommands[axis], [this, axis] {
      g_extrudeAxis = axis;
      if (vEdge* path = PathLine()) {
        path->SetAxisType(axis);
        path->Redraw(1);
      }
    });
    OnUpdate(axisCommands[axis], [axis](vCommandUI& ui) { ui.SetRadio(g_extrudeAxis == axis); });
  }
  OnCommand(kCmdFlipExtrudeAxis, [this] {
    if (vEdge* path = PathLine()) {
      path->CycleState();
      path->Redraw(1);
    }
  });
  OnUpdate(kCmdFlipExtrudeAxis, [this](vCommandUI& ui) { ui.Enable(PathLine() && g_extrudeAxis != 0); });
}
