#include "ui/lock_wait_window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/text_format.h"
#include "resources/text_table.h"

namespace {

constexpr int kTextWaitingFor = 60682;    // "Another program is saving %1..."
constexpr int kTextStopWaiting = 60683;   // "Stop Waiting"
constexpr int kTextWaitingTitle = 60684;  // "Waiting for %1"

// Another program's save of a small library ends within a few
// milliseconds: a window for it would only flicker.
constexpr qint64 kShowAfterMilliseconds = 300;

}  // namespace

vLockWaitWindow::vLockWaitWindow() { InstallLockWaitSink(this); }

vLockWaitWindow::~vLockWaitWindow() {
  InstallLockWaitSink(nullptr);
  delete window_;
}

void vLockWaitWindow::WaitBegins(const std::filesystem::path& target) {
  stopped_ = false;
  waited_.start();
  delete window_;
  window_ = new QDialog(parent_);
  window_->setObjectName(QStringLiteral("lockWaitWindow"));
  window_->setWindowTitle(QString::fromStdString(FormatTextId(kTextWaitingTitle, {target.filename().string()})));
  // The close that asked for the save goes on only once the wait is over.
  window_->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(window_);
  auto* text = new QLabel(QString::fromStdString(FormatTextId(kTextWaitingFor, {target.string()})));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* busy = new QProgressBar;
  busy->setRange(0, 0);  // how long the other program takes is not known
  busy->setTextVisible(false);
  layout->addWidget(busy);
  auto* stop = new QPushButton(QString::fromStdString(LoadText(kTextStopWaiting)));
  stop->setObjectName(QStringLiteral("stopWaiting"));
  layout->addWidget(stop, 0, Qt::AlignRight);
  QObject::connect(stop, &QPushButton::clicked, [this] { stopped_ = true; });
  // Closing the window is stopping the wait too.
  QObject::connect(window_, &QDialog::rejected, [this] { stopped_ = true; });
  window_->setMinimumWidth(420);
}

bool vLockWaitWindow::KeepWaiting() {
  if (window_ && !stopped_ && !window_->isVisible() && waited_.elapsed() >= kShowAfterMilliseconds) {
    window_->show();
  }
  // Until the window shows, a click would reach the windows whose close or
  // command is waiting here.
  QCoreApplication::processEvents(window_ && window_->isVisible() ? QEventLoop::AllEvents
                                                                    : QEventLoop::ExcludeUserInputEvents);
  return !stopped_;
}

void vLockWaitWindow::WaitEnds() { delete window_; }
