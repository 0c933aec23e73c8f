#pragma once
// The texture-map tool (tool 17): a dragged frame names the region of the
// photo that the Texture Map dialog makes a material's texture; on OK the
// faces inside the frame get the current material and the select tool is
// current again.

#include <cstdint>

#include "app/tools/image_tool.h"

class vTextureMapTool : public vImageTool {
 public:
  explicit vTextureMapTool(vToolHost& host) : vImageTool(host) {}

  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort&) override { return 105; }

 private:
  int32_t bandActive_ = 0;
  vIntRect bandRect_{};
  vIntPoint downPoint_{};
};
