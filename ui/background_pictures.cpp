#include "ui/background_pictures.h"

#include <atomic>

#include <QApplication>
#include <QStandardPaths>
#include <QWidget>

#include "model/decoded_picture_cache.h"
#include "model/photo_image.h"
#include "platform/background_work.h"
#include "platform/thumbnail_cache.h"

namespace {

// One queued call delivers everything finished by then.
std::atomic<bool> g_deliveryQueued{false};

void Wake() {
  if (g_deliveryQueued.exchange(true)) return;
  QMetaObject::invokeMethod(
      qApp,
      [] {
        g_deliveryQueued = false;
        background_work::Deliver();
      },
      Qt::QueuedConnection);
}

// Qt repaints a window's children with the window, except those that paint
// every pixel themselves (the photo view, the overview pane, a list's
// viewport, the MDI area): those are left out of their parent's repaint, and
// so are their own children. Each of them is told as well.
bool PaintsOpaquely(const QWidget& widget) {
  if (widget.testAttribute(Qt::WA_OpaquePaintEvent)) return true;
  if (!widget.autoFillBackground()) return false;
  const QBrush& fill = widget.palette().brush(widget.backgroundRole());
  return fill.style() != Qt::NoBrush && fill.isOpaque();
}

// Which windows show the photo is the views' business; a repaint of the
// visible windows is cheap next to a decode.
void Repaint(vPhotoImage& /*photo*/) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    window->update();
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (PaintsOpaquely(*child) && child->isVisible()) child->update();
    }
  }
}

}  // namespace

std::string vBackgroundPictures::DefaultThumbnailFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  return base.isEmpty() ? std::string() : (base + QStringLiteral("/thumbnails")).toStdString();
}

vBackgroundPictures::vBackgroundPictures(const std::string& thumbnailFolder, int64_t cacheBytes) {
  thumbnail_cache::SetFolder(thumbnailFolder.empty() ? DefaultThumbnailFolder() : thumbnailFolder);
  vDecodedPictureCache::Instance().SetLimit(cacheBytes);
  vPhotoImage::SetLoadedHook(Repaint);
  background_work::SetWake(Wake);
}

vBackgroundPictures::~vBackgroundPictures() {
  background_work::SetWake({});
  // Work still running delivers to photos that may be gone: they are told.
  background_work::WaitAndDeliver();
  vPhotoImage::SetLoadedHook({});
  vDecodedPictureCache::Instance().Clear();
  vDecodedPictureCache::Instance().SetLimit(0);
  thumbnail_cache::SetFolder({});
}
