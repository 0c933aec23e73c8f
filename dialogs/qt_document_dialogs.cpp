#include "dialogs/qt_document_dialogs.h"

#include "app/document.h"
#include "dialogs/control_id.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/object_dialog_openers.h"
#include "dialogs/select_image_dialog.h"

bool vQtDocumentDialogs::RunNewObjectDialog() { return ::RunNewObjectDialog(host_, parent_); }

bool vQtDocumentDialogs::RunNewGridDialog() { return ::RunNewGridDialog(host_, parent_); }

vProjectImage* vQtDocumentDialogs::ChooseImage(int kind) {
  vSelectImageDialog dialog(vDoc::Current(), kind, parent_);
  return dialog.RunModal() == kIdOk ? dialog.GetSelectedImage() : nullptr;
}

void vQtDocumentDialogs::OpenFilterDialog() { vFilterDialog::Open(host_); }

bool vQtDocumentDialogs::IsFilterDialogOpen() const { return vFilterDialog::IsOpen(); }

void vQtDocumentDialogs::SyncFilterDialog(vFilterBox box, int value) {
  switch (box) {
    case vFilterBox::kPoints: SyncFilterDialogPoints(value); break;
    case vFilterBox::kCurves: SyncFilterDialogCurves(value); break;
    case vFilterBox::kLines: SyncFilterDialogLines(value); break;
    case vFilterBox::kFaces: SyncFilterDialogFaces(value); break;
  }
}
