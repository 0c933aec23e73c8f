#pragma once
// The photo view's window as the input dispatcher sees it, for tests that
// click through the dispatcher: always painted, a tool set's tools, and the
// cursors it was told to show.

#include <vector>

#include "app/tools/image_tool_set.h"
#include "app/tools/image_view_input.h"
#include "testing/tool_scene.h"

namespace tsy::testing {

class ToolInputHost final : public vImageInputHost {
 public:
  explicit ToolInputHost(vImageToolSet& tools) : tools_(tools) {}
  vImageTool* ToolFor(int32_t mode) override { return tools_.ToolFor(mode); }
  bool PanesPainted() const override { return true; }
  vIntRect ClientRect() const override { return {0, 0, ToolScene::kWidth, ToolScene::kHeight}; }
  void TrackMenu(vViewMenuKind, const vIntPoint&) override {}
  void ShowCursor(int cursor) override { cursors.push_back(cursor); }
  std::vector<int> cursors;

 private:
  vImageToolSet& tools_;
};

}  // namespace tsy::testing
