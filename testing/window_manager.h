#pragma once
// A window manager (openbox) on the test's display for the test's span:
// some faults show only when windows are framed, stacked and kept above
// one another as a desktop does it. With it, what the display itself says
// of a window.

#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWidget>

namespace tsy::testing {

// Whether a window manager holds the display: the root window names the
// manager's own window, and that window is there (one that has ended
// leaves the name behind at times, but its window goes with it).
inline bool WindowManagerRunning() {
  const auto answer = [](const QStringList& arguments) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments);
    xprop.waitForFinished(30000);
    const QString said = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    const qsizetype at = said.indexOf(QLatin1Char('#'));
    return xprop.exitCode() == 0 && at >= 0 ? said.mid(at + 1).trimmed() : QString();
  };
  const QString window = answer({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
  return !window.isEmpty() &&
         answer({QStringLiteral("-id"), window, QStringLiteral("_NET_SUPPORTING_WM_CHECK")}) == window;
}

// Where the display has the window now (xwininfo's answer), null when it
// did not answer.
inline QRect OnTheDisplay(WId window) {
  QProcess xwininfo;
  xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
  xwininfo.waitForFinished(30000);
  const QString answer = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
  const auto value = [&answer](const char* name) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name))).match(answer);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  };
  const int width = value("Width");
  const int height = value("Height");
  if (width <= 0 || height <= 0) return {};
  return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), width, height);
}

// Whether Qt has heard where the window manager put the window: a click
// aimed by where Qt has it, or a window placed over it, lands right only
// then.
inline bool PlacedAsQtHasIt(const QWidget& window) { return OnTheDisplay(window.winId()) == window.geometry(); }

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

  // False when openbox could not be started or did not take the display
  // over (it names its own window on the root window then) within a time
  // far longer than it takes, even with every processor busy.
  bool Start() {
    process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!process_.waitForStarted(30000)) return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
      if (process_.state() == QProcess::NotRunning) return false;
      if (WindowManagerRunning()) return true;
      QThread::msleep(50);
    }
    return false;
  }

 private:
  QProcess process_;
};

}  // namespace tsy::testing
