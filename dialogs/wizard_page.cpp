#include "dialogs/wizard_page.h"

#include <QHBoxLayout>
#include <QLabel>

#include "dialogs/picture.h"
#include "dialogs/wizard_sheet.h"
#include "resources/text_table.h"

namespace {
// The side area of every wizard page, in dialog units.
const QRect kSideArea(0, 0, 80, 140);
}  // namespace

CHWizardPage::CHWizardPage(int templateId, int captionId, int bitmapId, QWidget* parent)
    : vPropertyPage(templateId, captionId ? LoadText(captionId) : std::string(), parent),
      side_(new QLabel(this)),
      body_(new QWidget(this)) {
  side_->setObjectName(QStringLiteral("sidePicture"));
  side_->setFixedSize(DialogUnitsToPixels(*this, kSideArea).size());
  side_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(side_, 0, Qt::AlignTop);
  layout->addWidget(body_, 1);
  SetBitmap(bitmapId);
}

void CHWizardPage::SetBitmap(int bitmapId) {
  bitmapId_ = bitmapId;
  picture_ = LoadPicture(bitmapId);
  // The picture is shown at its own size, cut to the side area, inside a
  // sunken edge; without one the area stays empty.
  side_->setPixmap(picture_);
  side_->setFrameStyle(picture_.isNull() ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken);
}

void CHWizardPage::OnCancel() {
  if (sheet_) sheet_->DestroySheet();
}

bool CHWizardPage::OnSetActive() {
  if (sheet_) sheet_->SetCurrentPageId(TemplateId());
  return true;
}

bool CHWizardPage::ActivateMiddlePage() {
  if (sheet_) {
    sheet_->ShowFinishButton(false);
    sheet_->SetWizardButtons(kWizardBack | kWizardNext);
  }
  return CHWizardPage::OnSetActive();
}
