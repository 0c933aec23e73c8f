#pragma once
// The photo view's mouse and keyboard input without its window: the input
// gate, the hand-over of mouse events to the current tool (by g_toolId),
// drags clamped to the client area, the double-click and right-click
// cascades that open the property dialogs and menus, Backspace for the face
// tool's corners, the context menu, and the cursor after each event. The
// widget (ui/image_view.h) turns its events into these calls.

#include <cstdint>

#include "app/tools/image_tool.h"
#include "geometry/int_rect.h"

class vImageViewPort;

// The menus the view tracks at a window point.
enum class vViewMenuKind { kFace, kView, kImagePopup };

// Menu 385, the photo view's context menu: text and command.
struct vImagePopupItem {
  const char* text;
  int command;
};
inline constexpr vImagePopupItem kImagePopupMenu[] = {
    {"Properties...", 32813}, {"Pan", 32772},          {"Zoom In", 32773},     {"Zoom Out", 32774},
    {"Select Image...", 32771}, {"Next Image", 32931}, {"Prior Image", 32932}};

// What the input needs of the view's window and its project window.
class vImageInputHost {
 public:
  virtual ~vImageInputHost() = default;
  // The tool object of a tool number, null for a number without one.
  virtual vImageTool* ToolFor(int32_t mode) = 0;
  // Both panes of the project window have painted the current photo.
  virtual bool PanesPainted() const = 0;
  virtual vIntRect ClientRect() const = 0;
  // Tracks a popup menu at a window point; the window owns its commands.
  virtual void TrackMenu(vViewMenuKind menu, const vIntPoint& at) = 0;
  // Shows a cursor: a cursor number, kCursorArrow or kCursorWait.
  virtual void ShowCursor(int cursor) = 0;
};

// The key flags of a mouse event from its buttons and modifier keys.
uint32_t MouseKeyFlags(bool left, bool right, bool middle, bool shift, bool control);

class vImageViewInput {
 public:
  // The cursor of tool 12, which has no tool object.
  static constexpr int kTargetCursor = 232;
  // The keyboard's context menu opens this far in from the client corner.
  static constexpr int kKeyboardMenuInset = 5;

  vImageViewInput(vImageViewPort& port, vImageInputHost& host) : port_(port), host_(host) {}

  void OnLButtonDown(uint32_t keys, const vIntPoint& point);
  void OnMouseMove(uint32_t keys, const vIntPoint& point);
  void OnLButtonUp(uint32_t keys, const vIntPoint& point);
  void OnLButtonDblClk(const vIntPoint& point);
  void OnRButtonDown(const vIntPoint& point);
  // True when the key was used (Backspace in the face tool with corners).
  bool OnBackspace();
  // The context-menu request; a request that follows a right click the
  // view already answered with a dialog or menu is swallowed, so that one
  // click opens one menu.
  void OnContextMenu(const vIntPoint& point, bool fromKeyboard);
  // Asks the current tool for its cursor and shows it.
  void UpdateCursor();

  // A photo, not busy, both panes painted.
  bool GateOpen() const;
  vIntPoint Clamp(const vIntPoint& point) const;

 private:
  vImageTool* CurrentTool() const;

  vImageViewPort& port_;
  vImageInputHost& host_;
  bool rightClickAnswered_ = false;
};
