/*
 * Builds a three-page sheet over one photo and, after it closes without a cancel, lets the pages
 * write their values and tells the host. The runner keeps the order: run modally, translate the
 * result, apply the pages, send the hint. A calibration request ends the sheet with its own result
 * code and is applied just as OK is.
 */
#include "dialogs/image_properties_dialog.h"

#include "app/update_hints.h"
#include "dialogs/camera_lens_page.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/photo_display_page.h"
#include "dialogs/station_location_page.h"
#include "resources/text_table.h"

namespace {

constexpr int kCaptionImageProperties = 60143;

}  // namespace

vImagePropertiesDialog::vImagePropertiesDialog(vPhoto& photo, vObjectEditHost& host, QWidget* parent, int startPage)
    : vPropertySheet(LoadText(kCaptionImageProperties), parent), host_(host),
      cameraLens_(new vCameraLensPage(*this, photo, host)), station_(new vStationLocationPage(photo, host)),
      display_(new vPhotoDisplayPage(photo)) {
  AddPage(cameraLens_);
  AddPage(station_);
  AddPage(display_);
  SetStartPage(startPage);
}

void vImagePropertiesDialog::ApplyPages() {
  cameraLens_->Apply();
  station_->Apply();
  display_->Apply();
  host_.SetModified();
}

void vImagePropertiesDialog::EndForCalibration() {
  // What the active page shows is kept, as OK would keep it; a page that
  // cannot be read keeps what it read before.
  if (vPropertyPage* page = ActivePage()) page->OnKillActive();
  done(kIdCalibrate);
}

vLensDialogEnd RunImagePropertiesDialog(vPhoto& photo, vObjectEditHost& host, QWidget* parent) {
  vImagePropertiesDialog sheet(photo, host, parent);
  const vLensDialogEnd end = LensDialogEnd(sheet.RunModal());
  // Leaves before ApplyPages, so a cancelled sheet neither writes its pages nor marks the document
  // modified.
  if (end == vLensDialogEnd::kCancel) return end;
  sheet.ApplyPages();
  host.SendHint(kHintModelEdited);
  return end;
}
