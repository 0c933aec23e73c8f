/*
 * Runs the tabs, the buttons and the moves between pages. A tab click and a call from code both
 * end in SetActivePage, which asks the old page, activates the new one and only then records the
 * move in active_. The switching_ flag marks tab changes the sheet makes itself, so that their
 * signal does not start a second move.
 */
#include "dialogs/property_sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/dialog.h"
#include "dialogs/property_page.h"
#include "dialogs/window_placement.h"

vPropertySheet::vPropertySheet(const std::string& caption, QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)) {
  setWindowTitle(QString::fromStdString(caption));
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = WithId(buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole), kIdOk);
  WithId(buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole), kIdCancel);
  auto* help = WithId(buttons->addButton(tr("Help"), QDialogButtonBox::HelpRole), kIdHelp);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &vPropertySheet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &vPropertySheet::reject);
  connect(help, &QPushButton::clicked, this, [this] { ShowDialogHelp(HelpContext()); });
  AddHelpKey(*this, *help);
  connect(tabs_, &QTabWidget::currentChanged, this, &vPropertySheet::OnTabChanged);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
}

void vPropertySheet::AddPage(vPropertyPage* page) {
  pages_.push_back(page);
  // Unguarded, adding the first page would activate it at once and fill its controls, even when
  // SetStartPage names another.
  switching_ = true;  // the tab widget makes the first page current by itself
  tabs_->addTab(page, QString::fromStdString(page->Caption()));
  switching_ = false;
}

vPropertyPage* vPropertySheet::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[index] : nullptr;
}

bool vPropertySheet::SetActivePage(int index) {
  if (!Page(index)) return false;
  if (index == active_) return true;
  // The old page is asked first. If it agrees but the new page refuses, active_ stays on the old
  // one, whose fields have by then been read back.
  if (vPropertyPage* old = ActivePage(); old && !old->OnKillActive()) return false;
  if (!pages_[index]->Activate()) return false;
  active_ = index;
  switching_ = true;
  tabs_->setCurrentIndex(index);
  switching_ = false;
  return true;
}

void vPropertySheet::OnTabChanged(int index) {
  if (switching_) return;
  // The tab bar has already moved: put it back when the move is refused.
  if (!SetActivePage(index)) {
    switching_ = true;
    tabs_->setCurrentIndex(active_);
    switching_ = false;
  }
}

int vPropertySheet::RunModal() { return exec(); }

bool vPropertySheet::ApplyShownPages() {
  for (vPropertyPage* page : pages_) {
    if (page->WasShown() && !page->OnApply()) return false;
  }
  return true;
}

// Ends through done() because accept() is overridden to call OnOK and would come straight back
// here. RunModal returns the id given to done().
void vPropertySheet::OnOK() {
  if (vPropertyPage* page = ActivePage(); page && !page->OnKillActive()) return;
  QDialog::done(kIdOk);
}

void vPropertySheet::OnCancel() { QDialog::done(kIdCancel); }

uint32_t vPropertySheet::HelpContext() const {
  const vPropertyPage* page = ActivePage();
  return DialogHelpContext(page ? page->TemplateId() : 0);
}

void vPropertySheet::showEvent(QShowEvent* event) {
  // Only a show by the program places the sheet; one from the window system, such as restoring it,
  // or a sheet already moved keeps its position.
  const bool place = !event->spontaneous() && !testAttribute(Qt::WA_Moved);
  // The first activation waits until the sheet is shown. A start page that refuses or does not
  // exist, say index 7 of three pages, falls back to page 0.
  if (active_ < 0 && !SetActivePage(startPage_)) SetActivePage(0);
  QDialog::showEvent(event);
  if (place) PlaceOverMainWindow(*this);
}
