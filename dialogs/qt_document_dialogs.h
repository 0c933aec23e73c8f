#pragma once
// The dialogs the document's commands open, on Qt: one method per dialog.
// Those that are not built yet keep the stand-in's answer (Cancel, nothing
// opens).

#include <QPointer>

#include "app/document_dialogs.h"
#include "dialogs/document_edit_host.h"

class QWidget;

class vQtDocumentDialogs final : public vDocumentDialogs {
 public:
  explicit vQtDocumentDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParentWindow(QWidget* parent) { parent_ = parent; }
  vDocumentEditHost& EditHost() { return host_; }

  bool OpenCalculateDialog() override;
  bool IsCalculateDialogOpen() const override;
  void RunExportSheet(vDoc& doc) override;
  void RunSettingsSheet(int page) override;
  bool RunNewObjectDialog() override;
  bool RunNewGridDialog() override;
  bool RunNewMaterialDialog() override;
  bool RunNewStationDialog() override;
  void RunVerifyPointsWizard() override;
  bool RunPointSheet(vPointMark& mark) override;
  bool RunLineSheet(vPhotoEdge& segment) override;
  bool RunFaceDialog(vPhotoFaceTriangle& triangle) override;
  bool RunFiducialDialog(vFiducialMark& mark) override;
  // The Face dialog of an attached triangle is its face's own dialog.
  bool RunAttachedFaceDialog(vAttachedTriangle& triangle) override;
  bool RunTextureMapDialog(vLibraryMaterial* material, vProjectImage& photo, const v2DRect& source) override;
  void ApplyPickedColor(const vColor& color) override;
  void RunCannotMergeDialog() override;
  vProjectImage* ChooseImage(int kind) override;
  void OpenFilterDialog() override;
  bool IsFilterDialogOpen() const override;
  void SyncFilterDialog(vFilterBox box, int value) override;

 private:
  QPointer<QWidget> parent_;
  vDocumentEditHost host_;
};
