/*
 * Lets the user drag a frame over the photo and hands that region to the Texture Map dialog. The
 * press starts an XOR band, moves redraw it and the release turns its corners into photo
 * coordinates. On OK the faces in the frame are selected just long enough to receive the current
 * material, and the select tool takes over; on Cancel only the view is repainted.
 */
#include "app/tools/texture_map_tool.h"

#include <algorithm>

#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_dialogs.h"
#include "app/image_view_port.h"
#include "app/tools/zoom_tool.h"
#include "app/update_hints.h"
#include "model/library_material.h"
#include "model/project_image.h"

namespace {

// Photo coordinates run from 0 to 1, so a corner dragged to (0.5, 1.2) becomes (0.5, 1.0).
v2DPoint ClampToPicture(const v2DPoint& p) {
  return v2DPoint(std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0));
}

}  // namespace

void vTextureMapTool::OnLButtonDown(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  downPoint_ = point;
  view.CaptureMouse();
  if (vDoc* doc = Document()) doc->ClearSelectionCounts(g_displayMode);
  bandActive_ = 1;
  bandRect_ = {point.x, point.y, point.x, point.y};
  view.Overlays().DrawXorRect(bandRect_);
}

void vTextureMapTool::OnMouseMove(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!bandActive_) return;
  // The second XOR drawing erases the old band, so it has to use the rectangle before it changes.
  view.Overlays().DrawXorRect(bandRect_);
  bandRect_ = NormalizedRect(downPoint_, point);
  view.Overlays().DrawXorRect(bandRect_);
}

void vTextureMapTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!bandActive_) return;
  view.Overlays().DrawXorRect(bandRect_);
  bandActive_ = 0;
  view.ReleaseMouse();
  vProjectImage* photo = view.Photo();
  // A click is no frame: an empty region would give the dialog nothing to
  // scale. The tool stays current for a real drag.
  if (!photo || DragLength(downPoint_, point) < kShortestBand) {
    view.InvalidateWindow(true);
    return;
  }
  const v2DRect source(ClampToPicture(view.WindowToImage(downPoint_)), ClampToPicture(view.WindowToImage(point)));
  // Only a material waiting for a texture pick is offered; otherwise the dialog opens with none.
  vLibraryMaterial* material = g_currentMaterial && g_currentMaterial->pick ? g_currentMaterial : nullptr;
  vDoc* doc = Document();
  if (DocumentDialogs().RunTextureMapDialog(material, *photo, source) && doc) {
    const int32_t m = g_displayMode;
    // Empties the selection first, so that only faces in the frame get the material.
    doc->ClearSelectionCounts(m);
    vPhotoFaceTriangle* last = nullptr;
    const int32_t faces = SelectFacesInRect(*photo, source, true, m, last);
    if (g_currentMaterial) g_currentMaterial->pick = 0;
    if (faces > 0 && g_currentMaterial) doc->AssignMaterialToSelectedFaces(g_currentMaterial);
    doc->UpdateAllViews(nullptr, kHintMaterialsChanged);
    doc->sceneOutOfDate = 1;
    doc->ClearSelectionCounts(m);
    Host().SetEditMode(kModeSelect);
  }
  view.InvalidateWindow(true);
}
