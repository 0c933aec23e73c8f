#pragma once
// The image tools as a project window holds them: one vImageToolSet over the
// program's edit mode (g_toolId, SetEditMode), offered to the window through
// vProjectTools. The main frame's tools factory makes one per project window.

#include <memory>

#include "app/project_window.h"
#include "app/tools/image_tool_set.h"

// The tools' host over the program's one edit mode.
class vEditModeToolHost final : public vToolHost {
 public:
  int32_t ToolId() const override;
  void SetToolId(int32_t id) override;
  void SetEditMode(int32_t mode) override;
};

class vProjectToolSet final : public vProjectTools {
 public:
  vProjectToolSet() : tools_(host_) {}

  vCommandTarget* ToolOfMode(int mode) override { return tools_.ToolOfMode(mode); }
  vImageTool* ImageToolOfMode(int mode) override { return tools_.ToolFor(mode); }
  void ResetTools(int mode) override { tools_.ResetTools(mode); }
  void ResetMergeTool() override { tools_.ResetMergeTool(); }
  void RememberModeForViewTool(int viewMode, int previousMode) override {
    tools_.RememberModeForViewTool(viewMode, previousMode);
  }
  vPointMark* LastPlacedMark() const override { return tools_.LastPlacedMark(); }
  void ForgetLastPlacedMark() override { tools_.ForgetLastPlacedMark(); }
  vProjectImage* MergeFirstMarkPhoto() const override { return tools_.MergeFirstMarkPhoto(); }

  vImageToolSet& Tools() { return tools_; }

  static std::unique_ptr<vProjectTools> Make() { return std::make_unique<vProjectToolSet>(); }

 private:
  vEditModeToolHost host_;
  vImageToolSet tools_;
};
