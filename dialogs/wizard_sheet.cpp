/*
 * Turns each button press into a question to the active page, and its answer into a move, a stay
 * or the end of the sheet. In a move the old page must agree to be left and the new one to be
 * activated before the stack switches, so a refusal by either leaves the shown page in place.
 * Pages set the buttons during their activation, and the click handlers read that state again
 * before they act. Once the sheet has begun to close, moves and further endings are ignored.
 */
#include "dialogs/wizard_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/window_placement.h"
#include "dialogs/wizard_page.h"
#include "resources/text_table.h"

namespace {

const char kNextText[] = "Next >";
const char kFinishText[] = "Finish";
// The gap between Next and the separate Finish button while it is shown,
// and before Cancel.
constexpr int kButtonGap = 10;

QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
  auto* button = WithId(new QPushButton(QString::fromUtf8(text), parent), id);
  // Buttons in a QDialog are auto-default, and the one with the focus would then take the Enter
  // key. With that off, Enter stays with Next, the default button.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

CHWizardSheet::CHWizardSheet(int captionId, QWidget* parent, int firstPage)
    : QDialog(parent),
      caption_(captionId ? LoadText(captionId) : std::string(" ")),
      firstPage_(firstPage),
      stack_(new QStackedWidget(this)) {
  setWindowTitle(QString::fromStdString(caption_));
  back_ = MakeButton(this, kIdWizardBack, "< Back");
  next_ = MakeButton(this, kIdWizardNext, kNextText);
  finish_ = MakeButton(this, kIdWizardFinish, kFinishText);
  cancel_ = MakeButton(this, kIdCancel, "Cancel");
  next_->setDefault(true);
  // Equal widths, so that the separate Finish button takes exactly the room
  // Back and Next give up.
  const int width = std::max({back_->sizeHint().width(), next_->sizeHint().width(),
                              finish_->sizeHint().width(), cancel_->sizeHint().width()});
  for (QPushButton* button : {back_, next_, finish_, cancel_}) button->setFixedWidth(width);
  // Matches the initial finishShown_ of false; ShowFinishButton returns early when nothing changes
  // and would not hide it.
  finish_->hide();
  finish_->setEnabled(false);

  connect(back_, &QPushButton::clicked, this, &CHWizardSheet::OnBackClicked);
  connect(next_, &QPushButton::clicked, this, &CHWizardSheet::OnNextClicked);
  connect(finish_, &QPushButton::clicked, this, &CHWizardSheet::OnFinishClicked);
  connect(cancel_, &QPushButton::clicked, this, &CHWizardSheet::OnCancelClicked);

  auto* line = new QFrame(this);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addStretch(1);
  buttons->addWidget(back_);
  buttons->addWidget(next_);
  // Zero wide until ShowFinishButton widens it, so the hidden button leaves no gap before Cancel.
  finishGap_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  buttons->addSpacerItem(finishGap_);
  buttons->addWidget(finish_);
  buttons->addSpacing(kButtonGap);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stack_, 1);
  layout->addWidget(line);
  layout->addLayout(buttons);
}

CHWizardSheet::~CHWizardSheet() = default;

void CHWizardSheet::AddPage(CHWizardPage* page) {
  page->SetSheet(this);
  // The list and the stack must grow together, since ShowPage uses one index for both.
  pages_.push_back(page);
  stack_->addWidget(page);
}

CHWizardPage* CHWizardSheet::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[index] : nullptr;
}

int CHWizardSheet::PageIndex(int templateId) const {
  for (int i = 0; i < PageCount(); ++i) {
    if (pages_[i]->TemplateId() == templateId) return i;
  }
  return -1;
}

void CHWizardSheet::Create() {
  setModal(false);
  show();
}

void CHWizardSheet::showEvent(QShowEvent* event) {
  // Read before QDialog::showEvent, which does positioning of its own. A restore by the window
  // system is spontaneous, and a window that was moved carries WA_Moved, so in both cases the
  // sheet keeps its place.
  const bool place = !event->spontaneous() && !testAttribute(Qt::WA_Moved);
  // Only a sheet without an active page picks one, so showing it again keeps the current page. If
  // the first page refuses, page 0 is tried; if that refuses too, active_ stays -1 and only Cancel
  // still works.
  if (active_ < 0 && !SetActivePage(firstPage_)) SetActivePage(0);
  QDialog::showEvent(event);
  if (place) PlaceOverMainWindow(*this);
}

bool CHWizardSheet::SetActivePage(int index) {
  CHWizardPage* page = Page(index);
  // While the page is being activated, active_ still names the page before it.
  if (!page || !page->Activate()) return false;
  ShowPage(index);
  return true;
}

void CHWizardSheet::ShowPage(int index) {
  active_ = index;
  stack_->setCurrentIndex(index);
  const std::string& caption = pages_[index]->Caption();
  setWindowTitle(QString::fromStdString(caption.empty() ? caption_ : caption));
}

void CHWizardSheet::ShowFinishButton(bool show) {
  // A repeated call must not reset the button text and states that SetWizardButtons has set since.
  if (show == finishShown_) return;
  finishShown_ = show;
  nextIsFinish_ = false;
  next_->setText(QString::fromUtf8(kNextText));
  if (show) next_->show();
  finish_->setVisible(show);
  finish_->setEnabled(show);
  finishGap_->changeSize(show ? kButtonGap : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  // A spacer's changeSize does not tell the layout, so without this the new gap would not take
  // effect.
  layout()->invalidate();
}

void CHWizardSheet::SetWizardButtons(int flags) {
  back_->setEnabled(flags & kWizardBack);
  if (finishShown_) {
    next_->setEnabled(flags & kWizardNext);
    finish_->setEnabled((flags & kWizardFinish) && !(flags & kWizardDisabledFinish));
    return;
  }
  // Flags 1 + 4 = 5 give Back and an enabled Finish in Next's place; 1 + 8 = 9 give the same text
  // greyed out. Flag 2 counts only when neither 4 nor 8 is set.
  nextIsFinish_ = flags & (kWizardFinish | kWizardDisabledFinish);
  next_->setText(QString::fromUtf8(nextIsFinish_ ? kFinishText : kNextText));
  next_->setEnabled(nextIsFinish_ ? (flags & kWizardFinish) != 0 : (flags & kWizardNext) != 0);
}

bool CHWizardSheet::IsButtonEnabled(int id) const {
  const QPushButton* button = FindControl<QPushButton>(this, id);
  return button && button->isEnabled();
}

void CHWizardSheet::EnableButton(int id, bool enable) {
  if (QPushButton* button = FindControl<QPushButton>(this, id)) button->setEnabled(enable);
}

void CHWizardSheet::PressButton(int index) {
  // Later, as the platform's press does: the caller is usually a page's own
  // handler, which must finish before the sheet moves on.
  QMetaObject::invokeMethod(
      this,
      [this, index] {
        // The sheet may have been closed between the request and this call. If it is deleted by
        // then, Qt drops the call, as the sheet is its context object.
        if (destroying_) return;
        if (index == kPressBack) OnBackClicked();
        else if (index == kPressNext) OnNextClicked();
        else if (index == kPressFinish) OnFinishClicked();
      },
      Qt::QueuedConnection);
}

int CHWizardSheet::Target(int answer, int step) const {
  if (answer == -1) return -1;
  // From page 0, answer 0 to Next leads to 1 if there is such a page; to Back it gives 0 - 1 = -1,
  // which means stay.
  if (answer == 0) return Page(active_ + step) ? active_ + step : -1;
  return PageIndex(answer);
}

void CHWizardSheet::MoveTo(int index) {
  // The page's own answer may have ended the sheet just before. A move to the active page is
  // dropped too, so that it is not left and activated again.
  if (destroying_ || index < 0 || index == active_) return;
  if (CHWizardPage* old = ActivePage(); old && !old->OnKillActive()) return;
  SetActivePage(index);
}

void CHWizardSheet::OnBackClicked() {
  CHWizardPage* page = ActivePage();
  // PressButton comes here without a real click, so the disabled state has to be checked by hand.
  if (!page || !back_->isEnabled()) return;
  MoveTo(Target(page->OnWizardBack(), -1));
}

void CHWizardSheet::OnNextClicked() {
  CHWizardPage* page = ActivePage();
  if (!page || !next_->isEnabled()) return;
  // While Next stands for Finish, the page is asked OnWizardFinish and not OnWizardNext.
  if (nextIsFinish_) {
    OnFinishClicked();
    return;
  }
  MoveTo(Target(page->OnWizardNext(), +1));
}

void CHWizardSheet::OnFinishClicked() {
  CHWizardPage* page = ActivePage();
  if (!page || destroying_) return;
  if (page->OnWizardFinish()) DestroySheet();
}

void CHWizardSheet::OnCancelClicked() {
  // Escape and the window's close button arrive here as well, through reject.
  if (destroying_) return;
  if (CHWizardPage* page = ActivePage()) page->OnCancel();
  else DestroySheet();
}

void CHWizardSheet::DestroySheet() {
  if (destroying_) return;
  // Set before hide, so that anything hiding sets off finds the sheet already ending.
  destroying_ = true;
  hide();
  deleteLater();
}
