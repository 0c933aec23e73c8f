#pragma once
// A project window without its window: the photo it shows, the commands it
// carries (the edit modes, the view commands, Select Image, Delete, the tip
// switches) with their enable rules, the routing of unhandled commands to
// the current tool, the helpful-tip timers, the painted flags that gate the
// photo view's input, and the overview row's quarter rule. The window
// (ui/project_window_widget.h) shows the panes and forwards to it.
//
// The tools are behind vProjectTools: the window asks it for the command target
// of an edit mode and hands it the resets and hints the modes call for.

#include <string>

#include "app/command_target.h"
#include "app/image_view_port.h"

class vDoc;
class vPhoto;
class vPhotoStepList;
class vPointMark;
class vProjectImage;

// The image tools one project window owns (and the application's two
// wizard controllers, which act as tools 13 and 14).
class vProjectTools {
 public:
  virtual ~vProjectTools() = default;
  // The command target of the mode's tool; null for a mode without one.
  virtual vCommandTarget* ToolOfMode(int mode) = 0;
  // The tool of the mode that takes the photo view's mouse input.
  virtual vImageTool* ImageToolOfMode(int mode) {
    (void)mode;
    return nullptr;
  }
  // Hint 914: the tools drop their pending picks (by the current mode).
  virtual void ResetTools(int mode) { (void)mode; }
  // A hint the photo view leaves to the current tool (the curve and sweep
  // tools take 904 and 905).
  virtual void ForwardHint(int mode, vProjectImage* photo, int hint, void* object) {
    (void)mode;
    (void)photo;
    (void)hint;
    (void)object;
  }
  virtual void ResetMergeTool() {}
  // The pan and zoom tools remember the mode to return to when they end.
  virtual void RememberModeForViewTool(int viewMode, int previousMode) {
    (void)viewMode;
    (void)previousMode;
  }
  virtual vPointMark* LastPlacedMark() const { return nullptr; }
  virtual void ForgetLastPlacedMark() {}
  virtual vProjectImage* MergeFirstMarkPhoto() const { return nullptr; }
};

// What the logic needs of its window.
class vProjectWindowHost {
 public:
  virtual ~vProjectWindowHost() = default;
  virtual void SetTitle(const std::string& title) { (void)title; }
  virtual void ShowOverviewPhoto(vPhoto* photo) { (void)photo; }
  virtual void InvalidateOverview() {}
  // A one-shot timer of 100 ms whose id is the tip's dialog id; when it
  // fires the window calls OnTimer.
  virtual void StartTipTimer(int id) { (void)id; }
  virtual void RunTipsDialog(int id) { (void)id; }
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual void SetStatusText(const std::string& text) { (void)text; }
};

class vProjectWindow : public vCommandTarget, public vImageViewFrame {
 public:
  // The tip dialogs the four tip commands open.
  static constexpr int kExtrusionTip = 351;
  static constexpr int kRevolveTip = 354;
  static constexpr int kCircleTip = 355;
  static constexpr int kCurveTip = 356;
  // The overview row is hidden below this height.
  static constexpr int kSmallestOverview = 32;

  vProjectWindow(vDoc& doc, vProjectTools& tools, vProjectWindowHost& host);
  ~vProjectWindow() override;
  vProjectWindow(const vProjectWindow&) = delete;
  vProjectWindow& operator=(const vProjectWindow&) = delete;

  // The photo view's port, once the lower pane exists.
  void SetPort(vImageViewPort* port) { port_ = port; }
  vDoc& Document() { return doc_; }
  vProjectTools& Tools() { return tools_; }

  // The current tool's command target: the last link of the routing; null
  // in the modes without a tool (10, 12 and 20).
  vCommandTarget* CurrentTool();

  // ---- Current photo ----
  vPhoto* CurrentPhoto() const { return photo_; }
  void SelectStation(vPhoto* photo);
  // The window title: the current photo's file name, else the project's.
  std::string Title() const;
  // The window closes: the photo it showed lets go of its full picture
  // when no other view shows it.
  void OnClose();

  // A tip timer fired.
  void OnTimer(int id);

  // The height the overview row takes when the window becomes `height`
  // high: at most a quarter of it, and none below 32 pixels.
  static int OverviewRowHeight(int currentRow, int height);

  // ---- vImageViewFrame ----
  void InvalidateOverview() override { host_.InvalidateOverview(); }
  void SelectFirstStation() override;
  void ShowObject(void* stepList) override;
  void ResetTools() override;
  void SetEditMode(int32_t mode) override;
  void ForwardToolHint(vProjectImage* photo, int32_t hint, void* object) override;
  void SetViewPainted(bool painted) override;
  void SetOverviewPainted(bool painted) override { overviewPainted_ = painted; }
  bool IsViewPainted() const override { return viewPainted_; }
  bool IsOverviewPainted() const { return overviewPainted_; }
  bool PanesPainted() const override { return viewPainted_ && overviewPainted_; }
  vImageTool* InputTool(int32_t mode) override { return tools_.ImageToolOfMode(mode); }
  void SetStatusText(const std::string& text) override { host_.SetStatusText(text); }
  vPointMark* LastPlacedMark() const override { return tools_.LastPlacedMark(); }
  void ForgetLastPlacedMark() override { tools_.ForgetLastPlacedMark(); }
  bool IsMergeTool() const override;
  vProjectImage* MergeFirstMarkPhoto() const override { return tools_.MergeFirstMarkPhoto(); }

 private:
  void RegisterCommands();
  void RegisterModeCommands();
  void RegisterViewCommands();
  void RegisterTipCommands();
  void StartTip(int32_t& flag, int tipId);
  void StartViewTool(int mode);
  void OnSelectImage();
  void OnDelete();
  // A current photo, and no wizard or calculation holds the photo views.
  bool Usable() const;
  bool Unlocked() const;
  void ReleasePhoto(vPhoto* photo);

  vDoc& doc_;
  vProjectTools& tools_;
  vProjectWindowHost& host_;
  vImageViewPort* port_ = nullptr;
  vPhoto* photo_ = nullptr;
  bool viewPainted_ = false;
  bool overviewPainted_ = false;
  bool waiting_ = false;
};

// The file name of a picture path: the text after its last separator
// (a slash, a backslash or a drive's colon).
std::string PictureFileName(const std::string& path);
