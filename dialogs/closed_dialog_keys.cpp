#include "dialogs/closed_dialog_keys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QWindow>
#include <cstdint>

#include <xcb/xproto.h>

namespace closed_dialog_keys {

namespace {

class vRedirect final : public QAbstractNativeEventFilter {
 public:
  void Set(QWidget& dialog, QWidget* over) {
    dialog_ = &dialog;
    over_ = over;
    watching_ = true;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
    if (!watching_ || type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7F;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    // Press and release share their layout.
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (dialog_ && dialog_->isVisible()) return false;
    // Keys for a window that is shown go there; a dialog's window may be
    // made again as it is shown, so the window is looked up, not kept.
    for (QWindow* shown : QGuiApplication::allWindows()) {
      if (shown->handle() && shown->winId() == key->event && shown->isVisible()) return false;
    }
    QWidget* window = over_ ? over_->window() : QApplication::activeWindow();
    if (!window || !window->isVisible()) return false;
    key->event = static_cast<xcb_window_t>(window->winId());
    key->child = XCB_NONE;
    // The window system tells that window it is active again only after
    // these keys; its shortcuts answer only in the active window.
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(window);
    return false;
  }

 private:
  bool watching_ = false;
  QPointer<QWidget> dialog_;
  QPointer<QWidget> over_;
};

}  // namespace

void Watch(QWidget& dialog, QWidget* over) {
  if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  static vRedirect redirect;
  static QPointer<QCoreApplication> installedOn;
  if (installedOn != qApp) {
    qApp->installNativeEventFilter(&redirect);
    installedOn = qApp;
  }
  redirect.Set(dialog, over);
}

}  // namespace closed_dialog_keys
