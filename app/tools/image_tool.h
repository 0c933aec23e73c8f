#pragma once
// The common base of the image tools that a project window owns: the mouse
// handlers that the photo view calls for the current tool, its cursor, and
// its option commands (a command target, which the project window offers
// the commands that nothing else handles). What a tool needs of the project
// window is vToolHost.

#include <cstdint>

#include "app/command_target.h"
#include "app/edit_mode.h"
#include "geometry/int_rect.h"

class vDoc;
class vImageViewPort;

// The key flags of a mouse event, as the view passes them on.
enum vMouseKeys : uint32_t {
  kMouseLeftButton = 0x0001,
  kMouseRightButton = 0x0002,
  kMouseShift = 0x0004,
  kMouseControl = 0x0008,
  kMouseMiddleButton = 0x0010,
};

// A tool's cursor: one of the program's cursor pictures by its number, or
// the system's arrow or wait cursor.
inline constexpr int kCursorArrow = 0;
inline constexpr int kCursorWait = -1;


// What the tools need of the program's edit mode: the current tool number,
// its direct change (the pan and zoom tools hand the mouse back to the tool
// before them) and the edit-mode switch with all its side effects. By
// default the program's own; tests put in their own.
class vToolHost {
 public:
  virtual ~vToolHost() = default;
  virtual int32_t ToolId() const;
  virtual void SetToolId(int32_t id);
  virtual void SetEditMode(int32_t mode);
};

// The program's edit mode as the tools see it.
vToolHost& ProgramToolHost();

class vImageTool : public vCommandTarget {
 public:
  explicit vImageTool(vToolHost& host) : host_(host) {}
  vImageTool(const vImageTool&) = delete;
  vImageTool& operator=(const vImageTool&) = delete;

  // The view's mouse events at a window point; the view has a photo when it
  // calls them. A tool without a handler for an event ignores it.
  virtual void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point);
  virtual void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point);
  virtual void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point);
  // The cursor over the view: a cursor number, kCursorArrow or kCursorWait.
  virtual int OnSetCursor(vImageViewPort& view);
  // Whether the view passes every mouse move, also with no button held and
  // before the view is ready for input.
  virtual bool TakesEveryMove() const { return false; }

 protected:
  vToolHost& Host() const { return host_; }
  // The hit-test tolerance of five window pixels, in picture units.
  static double Tolerance(const vImageViewPort& view);
  // The open document (null when none), and the two things the tools ask
  // of it most.
  static vDoc* Document();
  static void MarkModified();
  static void UpdateAllViews(int hint, void* object = nullptr);

 private:
  vToolHost& host_;
};

// The cursor of a tool that counts clicked corners or points: none, one,
// two, three, more.
int CountingCursor(int32_t picks);
// |dx| + |dy| between two window points: how the tools measure a drag.
int32_t DragLength(const vIntPoint& a, const vIntPoint& b);
// The rectangle with the two points as corners, edges in order.
vIntRect NormalizedRect(const vIntPoint& a, const vIntPoint& b);
