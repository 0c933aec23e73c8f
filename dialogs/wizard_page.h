#pragma once
// A page of a CHWizardSheet: its controls on Body(), a side picture at the
// left (a picture of resources/pictures by id, 80 x 140 dialog units, none
// when the id is 0 or has no picture), and the page's answers to the
// sheet's buttons. OnWizardNext and OnWizardBack return 0 for the
// neighbour, -1 to stay, or the template id of the page to go to; pages read
// their controls (UpdateData(true)) there before they answer. Activation
// records the page's template id in the sheet; a page in the middle of a
// wizard calls ActivateMiddlePage from its OnSetActive.

#include <QPixmap>

#include "dialogs/property_page.h"

class QLabel;
class CHWizardSheet;

class CHWizardPage : public vPropertyPage {
  Q_OBJECT
 public:
  // captionId: the text shown as the wizard's title while the page is
  // active (0: the sheet's own caption).
  CHWizardPage(int templateId, int captionId, int bitmapId, QWidget* parent = nullptr);

  CHWizardSheet* GetSheet() const { return sheet_; }
  int GetTemplateId() const { return TemplateId(); }

  // Replaces the side picture (0 removes it).
  void SetBitmap(int bitmapId);
  int BitmapId() const { return bitmapId_; }
  bool HasSidePicture() const { return !picture_.isNull(); }
  // Pages that never show a picture (and serve property sheets too) give
  // the room of the side area to their controls.
  void ShowSideArea(bool show);

  virtual int OnWizardBack() { return 0; }
  virtual int OnWizardNext() { return 0; }
  // true ends the wizard.
  virtual bool OnWizardFinish() { return true; }
  // The person cancelled: by default the whole wizard goes.
  virtual void OnCancel();

 protected:
  // Records the page as the sheet's current one.
  bool OnSetActive() override;
  // What a middle page does on activation: no separate Finish button, Back
  // and Next enabled, then the usual activation.
  bool ActivateMiddlePage();

  // Where derived pages put their controls.
  QWidget* Body() const { return body_; }

 private:
  friend class CHWizardSheet;
  void SetSheet(CHWizardSheet* sheet) { sheet_ = sheet; }

  CHWizardSheet* sheet_ = nullptr;
  int bitmapId_ = 0;
  QPixmap picture_;
  QLabel* side_;
  QWidget* body_;
};
