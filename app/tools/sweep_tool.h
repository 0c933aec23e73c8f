#pragma once
// The sweep tool (tool 11): each drag across a silhouette marks one pair
// of points along a straight or curved path; the document's Done command
// builds the path and a circle per pair (or only at the path's ends for a
// constant size).

#include <cstdint>

#include "app/tools/image_tool.h"

// The sweep tool bar's settings, shared by the whole program.
extern int32_t g_sweepCurvedPath;
extern int32_t g_sweepConstantSize;

class vSweepTool : public vImageTool {
 public:
  explicit vSweepTool(vToolHost& host);

  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  // Hints 905 (whether Done may run) and 904 (put the pairs into the
  // document's pending path).
  void OnToolHint(vImageViewPort& view, int32_t hint, void* object);

 private:
  void RegisterCommands();
  // Fills the path object with the view's picks; false when too few.
  bool FillPath(vImageViewPort& view);
  void BuildCircles(vImageViewPort& view);

  vIntPoint dragStart_{};
  vIntPoint dragEnd_{};
  bool dragging_ = false;
};
