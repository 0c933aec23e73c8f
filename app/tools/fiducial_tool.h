#pragma once
// The fiducial tool (tool 19): a click near a corner or the middle of an
// edge of the photo places the photo's fiducial mark of that position,
// unless it has one there already. Its cursor shows which position the
// mouse is over.

#include <cstdint>

#include "app/tools/image_tool.h"
#include "geometry/point2d.h"

// The kind chosen on the tool bar: 0 camera fiducial point, 1 diagonal
// fiducial line, 2 film corner mark, 3 film edge mark, 4 fisheye edge.
// Every kind places the same mark.
extern int32_t g_fiducialKind;

class vFiducialTool : public vImageTool {
 public:
  explicit vFiducialTool(vToolHost& host);

  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;
  bool TakesEveryMove() const override { return true; }

  // The fiducial position (0 to 7) of a picture position: the corners
  // clockwise from the top left, then the middles of the top, right, bottom
  // and left edges.
  static int32_t RegionIndex(const v2DPoint& at);
  int32_t Index() const { return index_; }

 private:
  void RegisterCommands();

  int32_t index_ = 0;
};
