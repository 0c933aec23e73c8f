#pragma once
// What a window test does as a person at the real main window does it: the
// events let through, a modal dialog filled in while it is up, mouse
// clicks and drags as the windowing system delivers them, a project
// window stepped to a photo, and where the pictures it takes go. Header-only, for test programs that link the
// window layer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/command_ids.h"
#include "dialogs/control_id.h"
#include "model/photo.h"
#include "testing/scenes/scene_camera.h"
#include "ui/image_view.h"
#include "ui/main_frame.h"
#include "ui/project_window_widget.h"

namespace tsy::testing {

// How long a window test waits for what the window system does (a window
// shown, drawn or managed): far longer than it takes even with every
// processor busy, so that only what never comes fails.
constexpr int kWindowLimitMs = 60000;

// Lets the queued events through, for at least the time given.
inline void Settle(int milliseconds = 0) {
  QElapsedTimer clock;
  clock.start();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  } while (clock.elapsed() < milliseconds);
}

// Lets the events through until the condition holds or the limit passes;
// answers the condition.
template <typename Condition>
bool SettleUntil(Condition condition, int limitMs = kWindowLimitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < limitMs) Settle(20);
  return condition();
}

// Runs `act`, which opens a modal dialog; `fill` gets the dialog as soon as
// it is up and does what the person does in it. False when none opened.
inline bool WithModal(const std::function<void()>& act, const std::function<void(QWidget&)>& fill) {
  bool opened = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    opened = true;
    fill(*dialog);
  });
  act();
  Settle();
  return opened;
}

inline void ChooseTab(QWidget& sheet, const QString& caption) {
  auto* tabs = sheet.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabText(i) == caption) {
      tabs->setCurrentIndex(i);
      return;
    }
  }
  FAIL() << "no tab " << caption.toStdString();
}

inline void PressOk(QWidget& dialog) { FindControl<QPushButton>(&dialog, kIdOk)->click(); }

// A mouse event as the windowing system delivers it to the widget.
inline void SendMouse(QWidget& widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}
inline void Click(QWidget& widget, const QPoint& at) {
  SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}
inline void Drag(QWidget& widget, const QPoint& from, const QPoint& to) {
  SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}
// A double click as the windowing system delivers it: press, release, the
// double click and its release.
inline void DoubleClick(QWidget& widget, const QPoint& at) {
  Click(widget, at);
  SendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Steps the project window to the photo with View > Next Image and lets it
// draw (clicks reach the tools only once both panes have).
inline void StepToPhoto(vMainFrame& frame, vProjectWindowWidget& window, const vPhoto* wanted) {
  for (int step = 0; step < 8 && window.Logic().CurrentPhoto() != wanted; ++step) {
    ASSERT_TRUE(frame.Execute(kCmdNextImage));
    Settle();
  }
  ASSERT_EQ(window.Logic().CurrentPhoto(), wanted);
  ASSERT_TRUE(SettleUntil([&] { return window.Logic().PanesPainted(); })) << "the project window did not draw";
}

// The window pixel nearest to where the camera's photo, shown in the view,
// shows the point.
inline QPoint WhereSeen(vImageView& view, const SceneCamera& camera, const Vec3& point) {
  const ScenePicturePoint p = camera.Project(point);
  const v2DPoint at = view.Port().ImageToWindow(v2DPoint(p.x, p.y));
  return QPoint(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
}

// The folder TSY_SCREENSHOT_DIR names for the pictures a window test saves
// (made when missing), or none when it is not set.
inline std::optional<std::filesystem::path> ScreenshotFolder() {
  const char* folder = std::getenv("TSY_SCREENSHOT_DIR");
  if (!folder || !*folder) return std::nullopt;
  std::filesystem::create_directories(folder);
  return std::filesystem::path(folder);
}

}  // namespace tsy::testing
