#pragma once
// The extrude tool (tool 8): the selected lines and faces are a profile; a
// drag from one of its corners draws the extrusion path (held to the
// photo's image of the chosen axis), the extruder sweeps the profile along
// it, and the points can then be fine-tuned.

#include <cstdint>
#include <vector>

#include "app/tools/image_tool.h"
#include "app/tools/mark_mover.h"
#include "geometry/point2d.h"

class vEdge;
class vLineTool;
class vPhotoFaceTriangle;
class vPointMark;
class vSelectTool;

// The extrude tool bar's axis: 0 a skew path, 1-3 the X, Y, Z axis.
extern int32_t g_extrudeAxis;

class vExtrudeTool : public vImageTool {
 public:
  enum Step : int32_t { kSelectBase = 0, kDrawPath = 1, kMovePoints = 2 };

  vExtrudeTool(vToolHost& host, vLineTool& line, vSelectTool& select);

  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;

  void Reset();

  int32_t CurrentStep() const { return step_; }
  vEdge* PathLine() const;
  const std::vector<vEdge*>& CreatedLines() const { return createdLines_; }
  bool WillAsk() const { return askFlag_ != 0; }

 private:
  void RegisterCommands();
  // Collects the selected profile and returns its corner nearest to the
  // press within the pick radius, or null.
  vPointMark* FindStartMark(vImageViewPort& view, const vIntPoint& point);
  // False when the path is not to be drawn now (the person chose to
  // calculate first, or cancelled).
  bool CheckUnlocatedPoints(vImageViewPort& view);
  // The window point on the axis's image line through the start nearest
  // to the cursor; the point itself when the photo knows no axis image.
  vIntPoint Constrain(vImageViewPort& view, const vIntPoint& point) const;

  vLineTool& line_;
  vSelectTool& select_;
  vPointMark* startMark_ = nullptr;
  int32_t step_ = kSelectBase;
  vMarkMover mover_;
  int32_t askFlag_ = 1;
  // Collected at the path's press and followed only until its release;
  // afterwards they only say that there was a profile.
  std::vector<vEdge*> selectedLines_;
  std::vector<vPhotoFaceTriangle*> selectedTriangles_;
  // Not owned and not followed: the lines belong to the project.
  std::vector<vEdge*> createdLines_;
  int32_t pathLineId_ = 0;
  v2DPoint startPosition_;
  int16_t axisPointMode_ = 0;
  int16_t axisParallelMode_ = 0;
  v2DPoint axisPoint_;
  // The axis image line's direction from the start, in picture units.
  v2DVector axisDirection_;
  bool hasAxisLine_ = false;
};
