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

void CHWizardPage::ShowSideArea(bool show) { side_->setVisible(show); }

void CHWizardPage::SetBitmap(int bitmapId) {
  bitmapId_ = bitmapId;
  picture_ = LoadPicture(bitmapId);
  side_->setFrameStyle(picture_.isNull() ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken);
  // The picture is shown inside a sunken edge, made smaller when the side
  // area (which follows the font) is smaller than it; without a picture the
  // area stays empty.
  const QSize room = side_->size() - QSize(2 * side_->frameWidth(), 2 * side_->frameWidth());
  if (!picture_.isNull() && (picture_.width() > room.width() || picture_.height() > room.height()))
    side_->setPixmap(picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  else
    side_->setPixmap(picture_);
}

void CHWizardPage::OnCancel() {
  if (sheet_) sheet_->CancelWizard();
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
