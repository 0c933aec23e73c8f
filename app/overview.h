#pragma once
// The overview pane above the photo view, without its window: the thumbnail
// of the whole photo with the view's shown rectangle framed on it, where the
// camera-lens combo box and the oriented icon go, the combo box's entries
// and what choosing one binds, and the thumbnail's click (centre the view
// there) and drag (zoom the view to the dragged part). The widget
// (ui/overview_widget.h) paints and forwards input.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/int_rect.h"
#include "geometry/rect2d.h"

class vImageViewFrame;
class vImageViewPort;
class vPhoto;

// The layout values, read once from the text table; a value that cannot be
// read falls back and says so in the log.
struct vOverviewMetrics {
  int32_t comboWidth = 180;
  int32_t comboTop = 18;
  int32_t comboDropHeight = 200;
};
const vOverviewMetrics& OverviewMetrics();
// The same, read now (the log lines go to `log` when given).
vOverviewMetrics ReadOverviewMetrics(std::vector<std::string>* log = nullptr);

struct vOverviewLayout {
  vIntRect thumb{0, 0, 10, 10};
  vIntRect free;
  bool comboShown = false;
  bool iconShown = false;
  vIntRect combo;  // left, top, width-wide, drop-height-high
  vIntRect icon;
  bool iconPlaced = false;
  bool comboPlaced = false;
  // The "Camera Lens" caption's top left, when W exceeds the combo width.
  bool captionShown = false;
  vIntPoint caption;
};

// One entry of the camera-lens combo box.
struct vLensComboEntry {
  static constexpr int kNone = 0;
  static constexpr int kLens = 1;
  static constexpr int kCamera = 3;
  std::string name;
  int kind = kNone;
};

class vOverview {
 public:
  // Release within this |dx| + |dy| of the press: a click, not a drag.
  static constexpr int kClickSlop = 5;

  // `port` is the photo view's, `frame` the project window's (its painted
  // flags gate the thumbnail input).
  vOverview(vImageViewPort* port, vImageViewFrame* frame) : port_(port), frame_(frame) {}

  void SetLinks(vImageViewPort* port, vImageViewFrame* frame) {
    port_ = port;
    frame_ = frame;
  }
  void SetPhoto(vPhoto* photo) { photo_ = photo; }
  vPhoto* Photo() const { return photo_; }

  // The pane's layout for a client area of that size.
  vOverviewLayout Layout(int32_t width, int32_t height) const;
  static vOverviewLayout LayoutFor(int32_t width, int32_t height, vPhoto* photo, const vOverviewMetrics& m);

  // The view's shown rectangle on the thumbnail, in window pixels.
  vIntRect ShownOnThumb(const vIntRect& thumb) const;

  // ---- The camera-lens combo box ----
  // The empty entry, every library camera, then every library lens not
  // named like an entry before it.
  static std::vector<vLensComboEntry> LensEntries();
  // The entry that starts with the photo's lens name, else its camera's,
  // else the empty entry (0).
  int SelectedEntry(const std::vector<vLensComboEntry>& entries) const;
  // The person chose an entry: binds the photo to it and marks the project
  // modified.
  void ChooseEntry(const vLensComboEntry& entry);

  // ---- Thumbnail input, in window points of a client of that size ----
  // True when the press began a band (the widget then draws it).
  bool Press(const vIntPoint& at, const vIntRect& client);
  void Move(const vIntPoint& at, const vIntRect& client);
  // Centres or zooms the photo view; false when no band was pressed.
  bool Release(const vIntPoint& at, const vIntRect& client);
  bool Banding() const { return pressPoint_.x >= 0; }
  const vIntRect& Band() const { return band_; }

 private:
  v2DPoint ToImage(const vIntPoint& p, const vIntRect& thumb) const;

  vImageViewPort* port_;
  vImageViewFrame* frame_;
  vPhoto* photo_ = nullptr;
  vIntPoint pressPoint_{-1, -1};
  vIntRect band_;
  vIntRect thumb_{0, 0, 10, 10};
};
