#pragma once
// The photo view without its window: the current photo, where the view looks
// (vImageViewGeometry), the picks of the shape a tool is drawing, the guide
// segment, the feedback overlays and the view's reaction to the update hints.
// The widget (ui/image_view.h) paints what this holds and forwards its
// input; tests drive it without a window.
//
// The tools' seam. A tool gets the port of the view the mouse is in and uses:
//   - WindowToImage / ImageToWindow / Scale (Geometry()): a click's picture
//     position; the pick tolerance of five window pixels is 5 * Scale();
//   - PickAt: turns a click into a chain vertex on the nearest shown mark
//     and curve, appends it to a list (normally Picks()) and repaints it;
//   - ScaledDragPoint: fine positioning while dragging;
//   - Overlays(): rubber bands and drag feedback. Draw an item and erase it
//     again with the same call, as on a screen inverted twice: each
//     DrawXor... toggles the item in the list, and the widget inverts the
//     pixels under every listed item at the end of each paint;
//   - the zoom operations, which repaint the view and the overview;
//   - InvalidateImageRect / InvalidateWindow to repaint an area.

#include <cstdint>
#include <string>

#include "app/image_view_geometry.h"
#include "app/view_overlays.h"
#include "geometry/segment2d.h"
#include "model/model_hooks.h"
#include "model/vertex_chain.h"

class vImageTool;
class vPhoto;
class vPointMark;
class vProjectImage;

// Counts the photo views' attachments: lowered by one each time a view
// attaches itself to a photo and raised each time it detaches (the photo
// insertion command reads it).
extern int32_t g_viewAttachBalance;

// The items of the view's two popup menus: text id and command id.
struct vViewMenuItem {
  int text;
  int command;
};
inline constexpr vViewMenuItem kViewMenu[] = {
    {60174, 32813}, {60175, 32772}, {60176, 32773}, {60177, 32774}, {60178, 32771}};
inline constexpr vViewMenuItem kFaceMenu[] = {{60179, 32800}, {60180, 32856}, {60181, 32854}, {60182, 32850}};

// What the view needs of its window.
class vImageViewWindow {
 public:
  virtual ~vImageViewWindow() = default;
  // Repaints the window rectangle, or the whole client when null; with
  // erase the background is cleared first.
  virtual void InvalidateWindow(const vIntRect* rect, bool erase) = 0;
  // Lets queued paints and input run (zooming shows its result at once).
  virtual void PumpPendingMessages() {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual void SetTitle(const std::string& title) { (void)title; }
  // A tool that drags keeps the mouse from press to release, also outside
  // the window.
  virtual void SetMouseCapture(bool capture) { (void)capture; }
  // Asks the current tool for its cursor again (the face tool's cursor
  // counts the corners).
  virtual void RefreshCursor() {}
};

// What the view needs of the project window that holds it, and of its tools.
// Every operation does nothing by default, so a view can stand alone.
class vImageViewFrame {
 public:
  virtual ~vImageViewFrame() = default;
  virtual void InvalidateOverview() {}
  virtual void SelectFirstStation() {}
  // Hint 907: shows a photo in which the hinted item has marks, unless the
  // current photo is among them.
  virtual void ShowObject(void* stepList) { (void)stepList; }
  virtual void ResetTools() {}
  virtual void SetEditMode(int32_t mode) { (void)mode; }
  // A hint the view does not handle goes on to the current tool.
  virtual void ForwardToolHint(vProjectImage* photo, int32_t hint, void* object) {
    (void)photo;
    (void)hint;
    (void)object;
  }
  // The project window's painted flags, which gate mouse input.
  virtual void SetViewPainted(bool painted) { (void)painted; }
  virtual void SetOverviewPainted(bool painted) { (void)painted; }
  virtual bool IsViewPainted() const { return true; }
  // Both panes have painted the current photo: mouse input may reach the
  // tools.
  virtual bool PanesPainted() const { return IsViewPainted(); }
  // The tool object that takes the view's mouse input in a mode; null for a
  // mode without one.
  virtual vImageTool* InputTool(int32_t mode) {
    (void)mode;
    return nullptr;
  }
  virtual void SetStatusText(const std::string& text) { (void)text; }
  // The point tool's last placed mark (the guide segment's point), and its
  // forgetting on hint 903.
  virtual vPointMark* LastPlacedMark() const { return nullptr; }
  virtual void ForgetLastPlacedMark() {}
  // The merge tool: whether it is the current tool, and the photo of the
  // first mark it picked (null while it has none).
  virtual bool IsMergeTool() const { return false; }
  virtual vProjectImage* MergeFirstMarkPhoto() const { return nullptr; }
};

class vImageViewPort : public vImageViewSink {
 public:
  vImageViewPort(vImageViewWindow& window, vImageViewFrame* frame);
  // Leaves the photo's view list and deletes the picks.
  ~vImageViewPort() override;
  vImageViewPort(const vImageViewPort&) = delete;
  vImageViewPort& operator=(const vImageViewPort&) = delete;

  void SetFrame(vImageViewFrame* frame) { frame_ = frame; }
  // The project window that holds the view, or null for a view alone.
  vImageViewFrame* Frame() const { return frame_; }

  // Makes the photo current: the view leaves the old photo's view list and
  // joins the new one's; a different photo starts at the reset zoom and
  // repaints the whole window.
  void SetPhoto(vProjectImage* photo);
  vProjectImage* Photo() const { return photo_; }

  vImageViewGeometry& Geometry() { return geometry_; }
  const vImageViewGeometry& Geometry() const { return geometry_; }
  v2DPoint WindowToImage(const vIntPoint& p) const { return geometry_.WindowToImage(p); }
  v2DPoint ImageToWindow(const v2DPoint& p) const { return geometry_.ImageToWindow(p); }
  double GetImageScale() const { return geometry_.Scale(); }

  // The client area changed size: refits and repaints the overview.
  void OnSize(int32_t width, int32_t height);

  // ---- Zoom: each repaints the view and the overview pane ----
  void ZoomToRect(const v2DPoint& p, const v2DPoint& q);
  void ZoomAll();
  void ZoomByFactor(double factor);
  bool CanZoomIn() const { return geometry_.CanZoomIn(); }
  void CenterOn(const v2DPoint& p);
  void ZoomToMergeCandidates();
  void ResetZoom() { geometry_.ResetZoom(); }

  // ---- Input support ----
  // The window position of the last left-button press (x is -1 before the
  // first) and its picture position.
  void SetDownPoint(const vIntPoint& p);
  const vIntPoint& DownPoint() const { return downPoint_; }
  const v2DPoint& DownImagePoint() const { return downImagePoint_; }
  // The press position plus an eighth of the way to the window point.
  v2DPoint ScaledDragPoint(const vIntPoint& p) const;
  // While the photo file dialog is open the view takes no mouse input.
  bool IsBusy() const { return busy_; }

  // A new point vertex at the window point's picture position in the current
  // photo: on the nearest shown mark within `tolerance` and snapped to the
  // nearest shown curve within twice it (picture units). It is appended to
  // `list` and repainted. Null without a photo.
  vChainVertex* PickAt(const vIntPoint& p, double tolerance, vVertexChain& list);
  // The same at a picture position.
  vChainVertex* PickAtImage(const v2DPoint& at, double tolerance, vVertexChain& list);
  vVertexChain& Picks() { return picks_; }
  // Deletes every pick; true when there were any.
  bool DeletePicks();

  vViewOverlays& Overlays() { return overlays_; }
  const vViewOverlays& Overlays() const { return overlays_; }

  // The guide segment (picture positions), or null when there is none.
  const v2DSegment* Guide() const { return hasGuide_ ? &guide_ : nullptr; }

  // The status line, through the project window.
  void SetStatusText(const std::string& text);
  void ShowStatusMessage(int textId);

  // ---- Hints ----
  void OnUpdate(int32_t hint, void* object);

  // ---- Painting ----
  // What a paint does before drawing: refits, and notes the first paint of
  // a new photo (the project window's view-painted flag). False when there
  // is nothing to draw but the background.
  bool PreparePaint();

  // ---- For the tools ----
  void CaptureMouse() { window_.SetMouseCapture(true); }
  void ReleaseMouse() { window_.SetMouseCapture(false); }
  void RefreshCursor() { window_.RefreshCursor(); }
  // Repaints the whole window, clearing the background first with erase.
  void InvalidateWindow(bool erase) { window_.InvalidateWindow(nullptr, erase); }

  // ---- The model's seam ----
  void InvalidateImageRect(const v2DRect& rect) override;
  void ShowNoPicture() override;

  // The current display mode's word for the tools.
  static int32_t DisplayMode();

 private:
  void AfterZoom();
  void ComputeGuide();
  void Detach();

  vImageViewWindow& window_;
  vImageViewFrame* frame_;
  vImageViewGeometry geometry_;
  vProjectImage* photo_ = nullptr;
  vVertexChain picks_;
  vViewOverlays overlays_;
  vIntPoint downPoint_{-1, 0};
  v2DPoint downImagePoint_;
  v2DSegment guide_;
  bool hasGuide_ = false;
  bool busy_ = false;
  // The status bar says the picture is loading, until it is there.
  bool loadingShown_ = false;
};
