/*
 * Connects the document's dialog requests to the Qt dialogs that answer them. Most methods hand
 * their arguments on to an opener together with the shared edit host and the parent window, and
 * return its answer. The calculate, filter and colour picking windows are reached through static
 * functions instead, as they may stay open between calls. The parent is a QPointer, so it turns
 * null if that window is destroyed, and later dialogs then open without one.
 */
#include "dialogs/qt_document_dialogs.h"

#include "app/document.h"
#include "app/document_host.h"
#include "dialogs/calculate_dialog.h"
#include "dialogs/cannot_merge_dialog.h"
#include "dialogs/control_id.h"
#include "dialogs/edge_dialog.h"
#include "dialogs/export_dialog.h"
#include "dialogs/face_dialog.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/material_dialog.h"
#include "dialogs/object_dialog_openers.h"
#include "dialogs/pick_color_dialog.h"
#include "dialogs/photo_dialog_openers.h"
#include "dialogs/point_dialog.h"
#include "dialogs/project_properties_dialog.h"
#include "dialogs/select_image_dialog.h"
#include "dialogs/texture_map_dialog.h"
#include "dialogs/verify_points_wizard.h"
#include "model/face.h"
#include "model/face_triangle.h"

bool vQtDocumentDialogs::OpenCalculateDialog() { return vCalculateDialog::Open(parent_) != nullptr; }

bool vQtDocumentDialogs::IsCalculateDialogOpen() const { return vCalculateDialog::IsOpen(); }

void vQtDocumentDialogs::RunExportSheet(vDoc& doc) { RunExportDialog(doc, parent_); }

void vQtDocumentDialogs::RunSettingsSheet(int page) {
  // Without a current document the request is dropped silently, since the sheet needs one to read
  // from and apply to.
  if (vDoc* doc = vDoc::Current()) RunProjectSettingsSheet(DocumentHost().Settings(), *doc, page, parent_);
}

bool vQtDocumentDialogs::RunNewMaterialDialog() { return RunMaterialDialog(nullptr, host_, parent_); }

// The leading :: is needed here and below: inside the class the plain name finds the member, which
// hides the free function of the same name.
void vQtDocumentDialogs::RunVerifyPointsWizard() { ::RunVerifyPointsWizard(host_, parent_); }

bool vQtDocumentDialogs::RunPointSheet(vPointMark& mark) { return ::RunPointSheet(mark, host_, parent_); }

bool vQtDocumentDialogs::RunLineSheet(vPhotoEdge& segment) { return ::RunLineSheet(segment, host_, parent_); }

bool vQtDocumentDialogs::RunFaceDialog(vPhotoFaceTriangle& triangle) {
  return ::RunFaceDialog(triangle, host_, parent_);
}

bool vQtDocumentDialogs::RunNewStationDialog() { return ::RunNewStationDialog(host_, parent_); }

bool vQtDocumentDialogs::RunFiducialDialog(vFiducialMark& mark) {
  return RunFiducialPointDialog(mark, host_, parent_);
}

// An attached triangle may have no face, and then nothing opens and the answer is false. With a
// face the answer is true however its dialog ended.
bool vQtDocumentDialogs::RunAttachedFaceDialog(vAttachedTriangle& triangle) {
  if (!triangle.face) return false;
  triangle.face->ShowProperties();
  return true;
}

bool vQtDocumentDialogs::RunTextureMapDialog(vLibraryMaterial* material, vProjectImage& photo,
                                             const v2DRect& source) {
  // The opener takes the photo and the source area before the material, unlike this method.
  return RunNewTextureMapDialog(photo, source, material, host_, parent_);
}

void vQtDocumentDialogs::ApplyPickedColor(const vColor& color) {
  // The picked colour is dropped when no such window is open.
  if (vPickMaterialColorDialog* window = vPickMaterialColorDialog::Current()) window->ApplyPickedColor(color);
}

void vQtDocumentDialogs::RunCannotMergeDialog() { vCannotMergeDialog(parent_).RunModal(); }

bool vQtDocumentDialogs::RunNewObjectDialog() { return ::RunNewObjectDialog(host_, parent_); }

bool vQtDocumentDialogs::RunNewGridDialog() { return ::RunNewGridDialog(host_, parent_); }

vProjectImage* vQtDocumentDialogs::ChooseImage(int kind) {
  vSelectImageDialog dialog(vDoc::Current(), kind, parent_);
  // The selection is read while the dialog still exists, as it is a local. Callers must expect
  // null, which is the answer to anything but OK.
  return dialog.RunModal() == kIdOk ? dialog.GetSelectedImage() : nullptr;
}

void vQtDocumentDialogs::OpenFilterDialog() { vFilterDialog::Open(host_); }

bool vQtDocumentDialogs::IsFilterDialogOpen() const { return vFilterDialog::IsOpen(); }

// Passes the value to the one function that matches the box. There is no default case, so a box
// outside these four changes nothing.
void vQtDocumentDialogs::SyncFilterDialog(vFilterBox box, int value) {
  switch (box) {
    case vFilterBox::kPoints: SyncFilterDialogPoints(value); break;
    case vFilterBox::kCurves: SyncFilterDialogCurves(value); break;
    case vFilterBox::kLines: SyncFilterDialogLines(value); break;
    case vFilterBox::kFaces: SyncFilterDialogFaces(value); break;
  }
}
