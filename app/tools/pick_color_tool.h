#pragma once
// The pick-colour tool (tool 18): a click hands the colour of the picture
// under it to the open Pick Material Color window, which puts it into the
// current material.

#include "app/tools/image_tool.h"

class vPickColorTool : public vImageTool {
 public:
  explicit vPickColorTool(vToolHost& host) : vImageTool(host) {}

  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort&) override { return 256; }
};
