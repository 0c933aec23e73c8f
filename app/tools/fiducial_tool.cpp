#include "app/tools/fiducial_tool.h"

#include "app/command_ids.h"
#include "app/image_view_port.h"
#include "model/fiducial_mark.h"
#include "model/project_image.h"

int32_t g_fiducialKind = 0;

namespace {

constexpr int kTakenCursor = 213;
// The cursor of each fiducial position.
constexpr int kRegionCursors[] = {281, 282, 284, 283, 287, 289, 286, 288};
// The corner regions reach this far in from each edge.
constexpr double kNear = 0.3;
constexpr double kFar = 0.7;

}  // namespace

vFiducialTool::vFiducialTool(vToolHost& host) : vImageTool(host) { RegisterCommands(); }

int32_t vFiducialTool::RegionIndex(const v2DPoint& at) {
  const double x = at.x;
  const double y = at.y;
  if (x < kNear) {
    if (y < kNear) return 0;
    if (y > kFar) return 3;
    return 7;
  }
  if (x > kFar) {
    if (y < kNear) return 1;
    if (y > kFar) return 2;
    return 5;
  }
  return y < 0.5 ? 4 : 6;
}

void vFiducialTool::OnMouseMove(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  index_ = RegionIndex(view.WindowToImage(point));
}

void vFiducialTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  vProjectImage* photo = view.Photo();
  if (!photo) return;
  const v2DPoint at = view.WindowToImage(point);
  index_ = RegionIndex(at);
  if (photo->FindFiducial(index_)) return;
  auto* mark = new vFiducialMark(photo, at, index_);
  mark->Invalidate();
  // A new mark is a change to save like any other.
  MarkModified();
}

int vFiducialTool::OnSetCursor(vImageViewPort& view) {
  // The mark is looked up afresh: one deleted since the last move is gone.
  const vProjectImage* photo = view.Photo();
  if (photo && photo->FindFiducial(index_)) return kTakenCursor;
  return kRegionCursors[index_];
}

void vFiducialTool::RegisterCommands() {
  const int kindCommands[] = {kCmdCameraFiducial, kCmdDiagonalFiducial, kCmdFilmCornerMark, kCmdFilmEdgeMark,
                              kCmdFisheyeEdge};
  for (int32_t kind = 0; kind < 5; ++kind) {
    OnCommand(kindCommands[kind], [kind] { g_fiducialKind = kind; });
    OnUpdate(kindCommands[kind], [kind](vCommandUI& ui) { ui.SetRadio(g_fiducialKind == kind); });
  }
}
