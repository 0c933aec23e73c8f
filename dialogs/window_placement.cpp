#include "dialogs/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QWidget* AnchorOf(const QWidget& window) {
  if (const QWidget* parent = window.parentWidget()) return parent->window();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
  }
  QWidget* active = QApplication::activeWindow();
  return active != &window ? active : nullptr;
}

// The window frame's widths around the client area, as the anchor has them:
// the window itself is not framed yet when it is placed.
QMargins FrameOf(const QWidget* anchor) {
  if (!anchor) return {};
  const QRect inner = anchor->geometry();
  const QRect outer = anchor->frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

}  // namespace

void PlaceOverMainWindow(QWidget& window) {
  // The window takes its final size before the window manager maps it. A
  // layout still pending (a sheet's page made current while showing) would
  // grow it once mapped, and a window manager that frames windows reports
  // the screen's corner as their place for a moment: a resize then can move
  // the window there, its title bar above the screen.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (QLayout* layout = window.layout()) layout->activate();
  QWidget* anchor = AnchorOf(window);
  QScreen* screen = anchor ? anchor->screen() : window.screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  QRect outer(QPoint(0, 0), window.size().grownBy(FrameOf(anchor)));
  outer.moveCenter(anchor ? anchor->frameGeometry().center() : available.center());
  // The left and top edges last: where the window is larger than the
  // screen, its title bar stays reachable.
  if (outer.right() > available.right()) outer.moveRight(available.right());
  if (outer.bottom() > available.bottom()) outer.moveBottom(available.bottom());
  if (outer.left() < available.left()) outer.moveLeft(available.left());
  if (outer.top() < available.top()) outer.moveTop(available.top());
  window.move(outer.topLeft());
  if (anchor && !window.parentWidget()) {
    if (QWindow* handle = window.windowHandle()) handle->setTransientParent(anchor->windowHandle());
  }
}
