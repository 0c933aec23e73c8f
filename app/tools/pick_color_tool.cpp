/*
 * Converts the release point to picture coordinates, reads the photo's colour there and passes it
 * on; without a photo or a current material the click does nothing.
 */
#include "app/tools/pick_color_tool.h"

#include "app/document_dialogs.h"
#include "app/image_view_port.h"
#include "model/library_material.h"
#include "model/project_image.h"

void vPickColorTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  vProjectImage* photo = view.Photo();
  if (!photo || !g_currentMaterial) return;
  DocumentDialogs().ApplyPickedColor(photo->PixelColor(view.WindowToImage(point)));
}
