#pragma once
// The one QApplication a widget test program needs, made on first use (on
// the platform ctest chooses: offscreen, or X under xvfb-run). Inline, so
// only test programs that link the window libraries pull Qt Widgets in.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputDevice>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace tsy::testing {

inline QApplication& QtApplication() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  // Qt's list of input devices must outlive the application, whose input
  // devices leave the list when the application goes at exit: made first,
  // it is destroyed last.
  (void)QInputDevice::devices();
  static int argc = 1;
  static char name[] = "tessary-test";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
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
