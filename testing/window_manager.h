#pragma once
// A window manager (openbox) on the test's display for the test's span:
// some faults show only when windows are framed, stacked and kept above
// one another as a desktop does it.

#include <QProcess>
#include <QString>

namespace tsy::testing {

class WindowManager {
 public:
  WindowManager() = default;
  ~WindowManager() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(1000);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // False when openbox could not be started.
  bool Start() {
    process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    return process_.waitForStarted(5000);
  }

 private:
  QProcess process_;
};

}  // namespace tsy::testing
