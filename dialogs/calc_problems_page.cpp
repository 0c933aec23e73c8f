/*
 * Shows the problems left by a calculation one at a time. Arriving on the page gathers them into
 * `walk_`, and Next and Back step through it and hand the record to Show, which fills the labels,
 * icons and preview. Both handlers answer -1 to stay on this page, except that Back with no
 * earlier problem names the calculating page.
 */
#include "dialogs/calc_problems_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dialogs/area_wizard.h"
#include "dialogs/calc_problem_messages.h"
#include "dialogs/control_id.h"
#include "dialogs/photo_preview.h"
#include "dialogs/picture.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/problem.h"

namespace {

constexpr int kIdPath = 1043;
constexpr int kIdMessage = 1023;
constexpr int kIdPreview = 1045;
constexpr std::array<int, 3> kIdIcons = {1349, 1042, 1041};

// An empty place gets the blank picture, so the icon of the problem shown before does not stay
// there.
QPixmap IconPicture(int32_t id) { return LoadIconPicture(id == 0 ? kIconBlank : id); }

}  // namespace

vCalcProblemsPage::vCalcProblemsPage(int captionId, int bitmapId, QWidget* parent)
    : CHWizardPage(kTemplateId, captionId, bitmapId, parent),
      path_(WithId(new QLabel(Body()), kIdPath)),
      message_(WithId(new QLabel(Body()), kIdMessage)),
      preview_(WithId(new vPhotoPreview(Body()), kIdPreview)) {
  message_->setWordWrap(true);
  auto* layout = new QVBoxLayout(Body());
  layout->addWidget(path_);
  auto* icons = new QHBoxLayout;
  icons->addStretch(1);
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    icons_[i] = WithId(new QLabel(Body()), kIdIcons[i]);
    icons->addWidget(icons_[i]);
  }
  icons->addStretch(1);
  icons_[0]->setPixmap(LoadIconPicture(kIconWarning));
  layout->addLayout(icons);
  layout->addWidget(message_);
  preview_->setMinimumSize(94, 71);
  layout->addWidget(preview_, 1);
}

// The problems are gathered on every arrival: each arrival follows a new
// calculation, and problems of an earlier one may name photos deleted since.
bool vCalcProblemsPage::OnSetActive() {
  walk_.Gather();
  Show(walk_.Current());
  return ActivateMiddlePage();
}

int vCalcProblemsPage::OnWizardNext() {
  if (!UpdateData(true) || walk_.IsEmpty()) return -1;
  Show(walk_.Next());
  return -1;
}

int vCalcProblemsPage::OnWizardBack() {
  if (!UpdateData(true) || walk_.IsEmpty()) return -1;
  const vProblem* problem = walk_.Back();
  if (!problem) return kAreaPageCalculating;
  Show(problem);
  return -1;
}

std::string vCalcProblemsPage::MessageText() const { return message_->text().toStdString(); }

// Null empties the texts and the preview and leaves the icons as they are.
void vCalcProblemsPage::Show(const vProblem* problem) {
  if (!problem) {
    message_->clear();
    path_->clear();
    preview_->SetPhoto(nullptr);
    return;
  }
  // Works on a copy so that a photo no longer in `g_photos` can be dropped before the message, the
  // path or the preview uses it. The problem is still shown then, without a path; kind 27, for
  // example, reads 0 mm as the actual length.
  vProblem shown = *problem;
  if (shown.photo && !(g_photos && g_photos->Contains(shown.photo))) shown.photo = nullptr;
  const vProblemText text = FormatCalcProblem(shown);
  message_->setText(QString::fromStdString(text.text));
  for (std::size_t i = 0; i < icons_.size(); ++i) icons_[i]->setPixmap(IconPicture(text.icons[i]));
  path_->setText(shown.photo ? QString::fromStdString(shown.photo->Path()) : QString());
  preview_->SetPhoto(shown.photo);
}
