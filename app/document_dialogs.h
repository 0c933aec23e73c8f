#pragma once
// The dialogs the document's commands open, as the dialog layer offers them:
// the Calculate 3D dialog, the export and settings sheets, the new-entity
// dialogs, the property dialogs of marks, lines and faces, the Select Image
// dialog, the Filter dialog and the Verify Points wizard. The dialog layer
// installs its side; until it does, every dialog answers Cancel and no
// modeless one opens.

#include <cstdint>

#include "geometry/color.h"
#include "geometry/rect2d.h"

class vAttachedTriangle;
class vDoc;
class vLibraryMaterial;
class vFiducialMark;
class vPhotoEdge;
class vPhotoFaceTriangle;
class vPointMark;
class vProjectImage;

// Which Filter dialog box a display command keeps in step.
enum class vFilterBox { kPoints, kCurves, kLines, kFaces };

class vDocumentDialogs {
 public:
  virtual ~vDocumentDialogs() = default;

  // The modeless Calculate 3D dialog: it exists until the person closes it,
  // and is the calculation's progress sink (a vCalcProgress) while the
  // calculation runs. False when it could not be opened.
  virtual bool OpenCalculateDialog() { return false; }
  virtual bool IsCalculateDialogOpen() const { return false; }

  // The export sheet on its first page, modal.
  virtual void RunExportSheet(vDoc& doc) { (void)doc; }
  // The settings sheet on a page, modal; on OK it applies the settings.
  virtual void RunSettingsSheet(int page) { (void)page; }

  // New-entity dialogs, modal; true on OK (the entity then exists).
  virtual bool RunNewObjectDialog() { return false; }
  virtual bool RunNewGridDialog() { return false; }
  virtual bool RunNewMaterialDialog() { return false; }
  virtual bool RunNewStationDialog() { return false; }
  // The Verify Points wizard, modal.
  virtual void RunVerifyPointsWizard() {}

  // Property dialogs of what is selected in a photo; true on OK.
  virtual bool RunPointSheet(vPointMark& mark) {
    (void)mark;
    return false;
  }
  virtual bool RunFiducialDialog(vFiducialMark& mark) {
    (void)mark;
    return false;
  }
  virtual bool RunLineSheet(vPhotoEdge& segment) {
    (void)segment;
    return false;
  }
  virtual bool RunFaceDialog(vPhotoFaceTriangle& triangle) {
    (void)triangle;
    return false;
  }
  // The Face dialog for a face's attached triangle in a photo.
  virtual bool RunAttachedFaceDialog(vAttachedTriangle& triangle) {
    (void)triangle;
    return false;
  }

  // The Select Image dialog (kind 0 all, 1 photos, 2 textures); null when
  // cancelled.
  virtual vProjectImage* ChooseImage(int kind) {
    (void)kind;
    return nullptr;
  }

  // The image tools' dialogs.
  // The Texture Map dialog for a region of the photo (picture units),
  // modal, with the material whose texture is being picked or null; true on
  // OK.
  virtual bool RunTextureMapDialog(vLibraryMaterial* material, vProjectImage& photo,
                                   const v2DRect& source) {
    (void)material;
    (void)photo;
    (void)source;
    return false;
  }
  // The open Pick Material Color window takes the colour picked in a photo
  // into the current material; nothing while it is closed.
  virtual void ApplyPickedColor(const vColor& color) { (void)color; }
  // The Cannot Merge dialog, modal: why two curves were not merged.
  virtual void RunCannotMergeDialog() {}

  // The modeless Filter dialog.
  virtual void OpenFilterDialog() {}
  virtual bool IsFilterDialogOpen() const { return false; }
  // An open Filter dialog shows the new value of a display switch.
  virtual void SyncFilterDialog(vFilterBox box, int value) {
    (void)box;
    (void)value;
  }
};

// Installs the dialogs (null: the stand-in again); the caller keeps ownership.
void InstallDocumentDialogs(vDocumentDialogs* dialogs);
vDocumentDialogs& DocumentDialogs();
