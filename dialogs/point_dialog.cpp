/*
 * Shows one mark of a point in a modal sheet and writes the result back after OK. The General
 * page's settings hold the mark, and the Object page works on that mark's point.
 * RegisterPointDialogs ties the sheet to point positions: PropertiesMarkOf picks a mark, and
 * RunPointSheet opens the sheet for it.
 */
#include "dialogs/point_dialog.h"

#include "dialogs/control_id.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/point_general_page.h"
#include "dialogs/point_object_page.h"
#include "dialogs/verify_points_run.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project_image.h"
#include "resources/text_table.h"

vPointPropertiesSheet::vPointPropertiesSheet(vPointMark& mark, vObjectEditHost& host, QWidget* parent,
                                             int firstPage)
    : vPropertySheet(LoadText(kCaptionId), parent),
      host_(host),
      general_(new vPointGeneralPage(host, nullptr)),
      objects_(nullptr) {
  // The mark goes in first, because the Object page below is built from the point these settings
  // return.
  general_->Settings().SetMark(&mark);
  general_->SetCaption("General");
  objects_ = new vPointObjectsConstraintsPage(general_->Settings().Point());
  AddPage(general_);
  AddPage(objects_);
  SetStartPage(firstPage);
}

vPointPropertiesSheet::~vPointPropertiesSheet() { ReleaseUnviewedPictures(); }

void vPointPropertiesSheet::OnOK() {
  vPropertySheet::OnOK();
  // Nothing is written here unless the base class ended the sheet with OK.
  if (result() == kIdOk) Apply();
}

void vPointPropertiesSheet::Apply() {
  general_->Apply();
  // The Object page wrote itself back when it was left; it only asks for
  // the project to be saved.
  if (objects_->WasShown()) host_.SetModified();
  host_.SetModified();
}

bool RunPointSheet(vPointMark& mark, vObjectEditHost& host, QWidget* parent) {
  return vPointPropertiesSheet(mark, host, parent).RunModal() == kIdOk;
}

vPointMark* PropertiesMarkOf(const vPointPosition& position) {
  vPointMark* shown = nullptr;
  for (vPointMark* mark : position.marks) {
    // There is no early exit, so a later viewed mark replaces an earlier one.
    if (mark->photo && mark->photo->CountViews() > 0) shown = mark;
  }
  return shown ? shown : position.marks.First();
}

void RegisterPointDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host) {
  registry.Register<vPointPosition>([&host](vPointPosition& position) {
    // A position without marks yields null and opens nothing.
    if (vPointMark* mark = PropertiesMarkOf(position)) RunPointSheet(*mark, host);
  });
}
