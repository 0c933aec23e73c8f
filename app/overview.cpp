/*
 * Works out where the overview pane's parts go, what its combo box lists and binds, and how
 * presses on the thumbnail move the photo view. Layout values are read from the text table once
 * and fed to LayoutFor, whose thumbnail rectangle Press stores for the rest of the gesture. Press,
 * Move and Release share the press point, the band and that rectangle; Move and Release do nothing
 * unless a Press succeeded first. Positions on the thumbnail are turned into fractions of its size
 * before they reach the view port.
 */
#include "app/overview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "app/document.h"
#include "app/image_view_port.h"
#include "model/camera.h"
#include "model/lens.h"
#include "model/photo.h"
#include "platform/log_stream.h"
#include "resources/text_table.h"

namespace {

// A text of the table read as "%d"; the fallback when it is not a number.
int32_t ReadNumber(int textId, int32_t fallback, const char* name, std::vector<std::string>* log) {
  const std::string text = LoadText(textId);
  int value = 0;
  // Only a leading number is needed: "180px" reads as 180, while "px" or an empty text goes on to
  // the log and the fallback.
  if (!text.empty() && std::sscanf(text.c_str(), "%d", &value) == 1) return value;
  const std::string line = std::string("error decoding ") + name;
  if (log) log->push_back(line);
  GetLogStream() << line << '\n';
  return fallback;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  // An empty prefix would match every text, so a camera or lens without a name is made to match
  // nothing.
  return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

vOverviewMetrics ReadOverviewMetrics(std::vector<std::string>* log) {
  vOverviewMetrics m;
  m.comboWidth = ReadNumber(61000, 180, "LENS_COMBOBOX_WIDTH", log);
  m.comboTop = ReadNumber(61001, 18, "LENS_COMBOBOX_TOP", log);
  m.comboDropHeight = ReadNumber(61005, 200, "COMBOBOX_DROP_HEIGHT", log);
  return m;
}

const vOverviewMetrics& OverviewMetrics() {
  // Read on the first call and kept until the program ends, so later changes to the text table
  // have no effect here.
  static const vOverviewMetrics metrics = ReadOverviewMetrics();
  return metrics;
}

vOverviewLayout vOverview::Layout(int32_t width, int32_t height) const {
  return LayoutFor(width, height, photo_, OverviewMetrics());
}

vOverviewLayout vOverview::LayoutFor(int32_t width, int32_t height, vPhoto* photo, const vOverviewMetrics& m) {
  vOverviewLayout out;
  if (photo) {
    const vPictureSize size = photo->FitRectSize({width, height}, v2DRect());
    out.thumb = {0, 0, size.width, size.height};
    // The free part starts one pixel right of the thumbnail. A thumbnail as wide as the pane
    // therefore gives a width of -1, and nothing is shown beside it.
    out.free = {size.width + 1, 0, width, height};
  } else {
    out.free = {0, 0, width, height};
  }
  const int32_t w = out.free.right - out.free.left;
  const int32_t c = m.comboWidth;
  // The icon takes 34 pixels beyond the combo box. With a photo and a combo width of 180, a free
  // width of 215 shows both, 214 only the combo box, 180 only the icon and 34 neither.
  if (photo && c + 34 < w) {
    out.comboShown = out.iconShown = true;
  } else if (c < w) {
    out.comboShown = true;
  } else if (photo && w > 34) {
    out.iconShown = true;
  }
  // The combo box is set against the pane's right edge: a 600 wide pane and a width of 180 put its
  // left at 420.
  const int32_t comboLeft = width - c;
  out.comboPlaced = comboLeft > 1;
  out.combo = {comboLeft, m.comboTop, comboLeft + c, m.comboTop + m.comboDropHeight};
  // The 32 pixel icon ends 4 pixels before the combo box, or before the pane's edge when the combo
  // box is hidden. With the combo box at 420 it starts at 384.
  const int32_t iconLeft = (out.comboShown ? comboLeft : width) - 36;
  out.iconPlaced = iconLeft >= 37;
  out.icon = {iconLeft, 0, iconLeft + 32, m.comboTop + 32};
  out.captionShown = w > c;
  out.caption = {out.free.right - c, 0};
  return out;
}

vIntRect vOverview::ShownOnThumb(const vIntRect& thumb) const {
  if (!port_) return thumb;
  // The shown rectangle is in fractions of the photo: 0.25 to 0.75 across a 120 pixel thumbnail
  // starting at 0 becomes 30 to 90.
  const v2DRect& shown = port_->Geometry().ShownRect();
  const double w = thumb.right - thumb.left;
  const double h = thumb.bottom - thumb.top;
  return {thumb.left + static_cast<int32_t>(shown.left * w), thumb.top + static_cast<int32_t>(shown.top * h),
          thumb.left + static_cast<int32_t>(shown.right * w), thumb.top + static_cast<int32_t>(shown.bottom * h)};
}

std::vector<vLensComboEntry> vOverview::LensEntries() {
  std::vector<vLensComboEntry> entries{{"", vLensComboEntry::kNone}};
  for (vCamera* camera : g_cameras) entries.push_back({camera->name, vLensComboEntry::kCamera});
  // A lens named like a camera would show the same line twice; the line
  // stands for the camera, which is also the entry a photo bound to either
  // finds (Image Properties still offers the lens). The names are looked up,
  // not searched for: the list is made at every step to another photo, and
  // a library may hold many thousands of lenses.
  std::unordered_set<std::string> listed;
  // The empty entry's name goes in too, so a lens without a name is not listed.
  for (const vLensComboEntry& entry : entries) listed.insert(entry.name);
  for (vLens* lens : g_lenses) {
    if (listed.insert(lens->name).second) entries.push_back({lens->name, vLensComboEntry::kLens});
  }
  return entries;
}

int vOverview::SelectedEntry(const std::vector<vLensComboEntry>& entries) const {
  if (!photo_) return 0;
  // The lens is tried first because a photo bound to a lens can have a camera as well. The camera
  // decides only when there is no lens or its name matches no entry.
  for (const char* which : {"lens", "camera"}) {
    const vCamera* bound = which[0] == 'l' ? static_cast<const vCamera*>(photo_->GetLens()) : photo_->GetCamera();
    if (!bound) continue;
    // Starts at 1 because entry 0 is the empty one, returned when nothing matches.
    for (size_t i = 1; i < entries.size(); ++i) {
      if (StartsWith(entries[i].name, bound->name)) return static_cast<int>(i);
    }
  }
  return 0;
}

// An entry carries only a name and a kind, so the object is looked up again in the library. If the
// name is no longer there, null is passed and the photo is bound to nothing, as with the empty
// entry.
void vOverview::ChooseEntry(const vLensComboEntry& entry) {
  if (photo_) {
    switch (entry.kind) {
      case vLensComboEntry::kLens: {
        vLens* found = nullptr;
        for (vLens* lens : g_lenses) {
          if (lens->name == entry.name) found = lens;
        }
        photo_->SetCameraAndLens(nullptr, found);
        break;
      }
      case vLensComboEntry::kCamera: {
        vCamera* found = nullptr;
        for (vCamera* camera : g_cameras) {
          if (camera->name == entry.name) found = camera;
        }
        photo_->SetCameraAndLens(found, nullptr);
        break;
      }
      default: photo_->SetCameraAndLens(nullptr, nullptr); break;
    }
  }
  if (vDoc* doc = vDoc::Current()) doc->SetModifiedFlag(true);
}

v2DPoint vOverview::ToImage(const vIntPoint& p, const vIntRect& thumb) const {
  // At least 1, so that an empty thumbnail does not divide by zero. The result is not limited to
  // 0..1; Release caps it for a drag.
  const double w = std::max(1, thumb.right - thumb.left);
  const double h = std::max(1, thumb.bottom - thumb.top);
  return {(p.x - thumb.left) / w, (p.y - thumb.top) / h};
}

namespace {
vIntPoint ClampInto(const vIntPoint& p, const vIntRect& r) {
  // std::clamp needs its lower bound not above its upper one, which the inner max ensures for an
  // inverted rectangle. The right and bottom edges themselves are allowed, unlike in Inside.
  return {std::clamp(p.x, r.left, std::max(r.left, r.right)), std::clamp(p.y, r.top, std::max(r.top, r.bottom))};
}
bool Inside(const vIntPoint& p, const vIntRect& r) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
}  // namespace

bool vOverview::Press(const vIntPoint& at, const vIntRect& client) {
  if (!photo_ || !port_ || (frame_ && !frame_->PanesPainted())) return false;
  // Kept for the whole gesture, so Release converts both ends of the band with the same thumbnail.
  thumb_ = Layout(client.right - client.left, client.bottom - client.top).thumb;
  if (!Inside(at, thumb_)) return false;
  pressPoint_ = at;
  band_ = {at.x, at.y, at.x, at.y};
  return true;
}

void vOverview::Move(const vIntPoint& at, const vIntRect& client) {
  if (!Banding()) return;
  const vIntPoint p = ClampInto(at, client);
  // Ordering the two points keeps the band's left and top the smaller values when the drag goes up
  // or left.
  band_ = {std::min(p.x, pressPoint_.x), std::min(p.y, pressPoint_.y), std::max(p.x, pressPoint_.x),
           std::max(p.y, pressPoint_.y)};
}

bool vOverview::Release(const vIntPoint& at, const vIntRect& client) {
  if (!Banding()) return false;
  const vIntPoint p = ClampInto(at, client);
  // The gesture is ended before anything else can return, so no band stays open when the port or
  // photo has gone since the press.
  const vIntPoint press = pressPoint_;
  pressPoint_ = {-1, -1};
  band_ = {};
  if (!port_ || !photo_) return true;
  const v2DPoint q = ToImage(p, thumb_);
  if (std::abs(p.x - press.x) + std::abs(p.y - press.y) <= kClickSlop) {
    port_->CenterOn(q);
    return true;
  }
  v2DPoint a = ToImage(press, thumb_);
  v2DPoint b = q;
  // The pointer may leave the thumbnail but stay in the pane: y 190 on an 80 pixel high thumbnail
  // gives 2.375, which becomes 1.
  for (v2DPoint* corner : {&a, &b}) {
    corner->x = std::min(corner->x, 1.0);
    corner->y = std::min(corner->y, 1.0);
  }
  port_->ZoomToRect(a, b);
  return true;
}
