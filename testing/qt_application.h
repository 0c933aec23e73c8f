#pragma once
// The one QApplication a widget test program needs, made on first use (on
// the platform ctest chooses: offscreen, or X under xvfb-run) and deleted
// once the program's tests have run. Inline, so
// only test programs that link the window libraries pull Qt Widgets in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputDevice>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "testing/leak_check.h"

namespace tsy::testing {

// Deletes the application when the test program's tests have run, while
// Qt's own global objects still exist: a static application would go at
// exit after those that were made after it (the brush patterns' picture
// cache, made when a hatched face is first painted), and its clean-up
// routines would reach into them.
class QtApplicationEnvironment final : public ::testing::Environment {
 public:
  explicit QtApplicationEnvironment(QApplication* application) : application_(application) {}
  void TearDown() override {
    KeepGraphicsDriversLoaded();
    delete application_;
    application_ = nullptr;
  }

 private:
  QApplication* application_;
};

inline QApplication& QtApplication() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  // Qt's list of input devices must outlive the application, whose input
  // devices leave the list when the application goes: made first, it is
  // destroyed last.
  (void)QInputDevice::devices();
  static int argc = 1;
  static char name[] = "tessary-test";
  static char* argv[] = {name, nullptr};
  auto* application = new QApplication(argc, argv);
  // The test framework tears its environments down after the last test,
  // also those added while the tests run.
  ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment(application));
  return *application;
}

// A first base class for fixtures whose members are widgets: the
// application then exists before they are made.
struct WithQtApplication {
  WithQtApplication() { QtApplication(); }
};

// Lets the deferred deletions of closed windows happen.
inline void DeleteClosedWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The texts of a combo box's entries, in order.
inline std::vector<std::string> ComboEntries(const QComboBox& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.count(); ++i) entries.push_back(list.itemText(i).toStdString());
  return entries;
}

// Runs `open`, which may show a modal dialog, and cancels that dialog as soon
// as it is up; the dialog's object name, or empty when none opened.
inline std::string CancelModalOpenedBy(const std::function<void()>& open) {
  std::string opened;
  QTimer::singleShot(0, [&opened] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    opened = dialog->objectName().toStdString();
    dialog->reject();
  });
  open();
  // Nothing opened: the check runs here, before `opened` goes.
  QCoreApplication::processEvents();
  return opened;
}

}  // namespace tsy::testing
