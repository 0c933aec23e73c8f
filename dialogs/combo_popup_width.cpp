#include "dialogs/combo_popup_width.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

int PopupWidthForEntries(const QComboBox& box) {
  QAbstractItemView* view = box.view();
  view->ensurePolished();
  // The delegate's hint holds the item's margins; the plain text width is
  // the floor, should a style's delegate report less.
  int widest = view->sizeHintForColumn(0);
  const QFontMetrics metrics = view->fontMetrics();
  for (int entry = 0; entry < box.count(); ++entry) {
    widest = std::max(widest, metrics.horizontalAdvance(box.itemText(entry)));
  }
  int width = widest + 2 * view->frameWidth();
  // A list longer than the box shows scrolls, and its bar takes its width
  // from the names.
  if (box.count() > box.maxVisibleItems()) {
    width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
  }
  return width;
}

void FitPopupToEntries(QComboBox& box) { box.view()->setMinimumWidth(PopupWidthForEntries(box)); }
