#pragma once
// The revolve tool (tool 9): the selected lines are a profile; a drag draws
// the axis of revolution, which makes the axis line, an axis curve object
// and, for each profile corner, a circle about the axis through the corner
// and its mirror mark, with the profile mirrored across the axis.

#include <cstdint>
#include <vector>

#include "app/tools/image_tool.h"
#include "app/tools/mark_mover.h"

class vChainVertex;
class vCurve;
class vEdge;
class vProjectImage;
class vSelectTool;

// The revolve tool bar's axis: 0 skew, 1-3 the X, Y, Z axis.
extern int32_t g_revolveAxis;

class vRevolveTool : public vImageTool {
 public:
  enum Step : int32_t { kSelectProfile = 0, kDrawAxis = 1, kMovePoints = 2 };

  vRevolveTool(vToolHost& host, vSelectTool& select);

  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;

  void Reset();
  // Builds the axis line, the axis curve and the circles from the two picks.
  void Generate(vProjectImage* photo, vChainVertex& a, vChainVertex& b);

  int32_t CurrentStep() const { return step_; }
  vEdge* AxisLine() const;
  vCurve* ProfileObject() const;

 private:
  void RegisterCommands();
  std::vector<vEdge*> GeneratingLines() const;

  vSelectTool& select_;
  int32_t step_ = kSelectProfile;
  vIntPoint dragStart_{};
  vIntPoint dragEnd_{};
  bool dragging_ = false;
  vMarkMover mover_;
  // Held by id: the person may delete any of them between events.
  std::vector<int32_t> generatingLineIds_;
  int32_t profileObjectId_ = 0;
  int32_t axisLineId_ = 0;
};

// The ids of the project's selected lines, in list order.
std::vector<int32_t> SelectedLineIds();
