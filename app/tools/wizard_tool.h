#pragma once
// The photo view's tool in the wizards' edit modes (13 and 14): it hands the
// button events and the cursor question to the wizard controller installed
// for its mode, and does nothing while none is.

#include <cstdint>

#include "app/tools/image_tool.h"

class vWizardTool final : public vImageTool {
 public:
  vWizardTool(vToolHost& host, int32_t mode) : vImageTool(host), mode_(mode) {}

  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;

 private:
  int32_t mode_;
};
