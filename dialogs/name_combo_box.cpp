#include "dialogs/name_combo_box.h"

#include <QHelpEvent>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

#include "dialogs/combo_popup_width.h"
#include "dialogs/name_elision.h"

namespace {

// However long the names, a box claims at most this share of the screen's
// width; past it, the names are cut.
constexpr int kMostScreenShare = 2;

}  // namespace

vNameComboBox::vNameComboBox(QWidget* parent) : QComboBox(parent) {
  // The claim follows the names as lists are filled after the box is shown.
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

int vNameComboBox::TextRoom(int boxWidth) const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.rect.setWidth(boxWidth);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // The styles' label keeps a pixel clear on each side, and an icon and
  // its gap before the text.
  int room = field.width() - 2;
  if (!option.currentIcon.isNull()) room -= option.iconSize.width() + 4;
  return room;
}

int vNameComboBox::LongestTextWidth() const {
  const QFontMetrics metrics = fontMetrics();
  int longest = 0;
  for (int entry = 0; entry < count(); ++entry) longest = std::max(longest, metrics.horizontalAdvance(itemText(entry)));
  return longest;
}

QString vNameComboBox::ShownText() const {
  if (isEditable() || currentIndex() < 0) return currentText();
  QStringList names;
  for (int entry = 0; entry < count(); ++entry) names.push_back(itemText(entry));
  const QFontMetrics metrics = fontMetrics();
  return ElidedName(currentText(), names, TextRoom(width()),
                    [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

// The contents' hint measures a name's inked extent, a pixel or two short
// of the advance the label needs: the box would cut a name it has room for.
QSize vNameComboBox::sizeHint() const {
  QSize hint = QComboBox::sizeHint();
  hint.rwidth() += std::max(0, LongestTextWidth() - TextRoom(hint.width()));
  return hint;
}

QSize vNameComboBox::minimumSizeHint() const {
  QSize hint = QComboBox::minimumSizeHint();
  const QScreen* shown = screen();
  const int most = shown ? shown->availableGeometry().width() / kMostScreenShare : hint.width();
  hint.setWidth(std::max(hint.width(), std::min(sizeHint().width(), most)));
  return hint;
}

void vNameComboBox::showPopup() {
  FitPopupToEntries(*this);
  QComboBox::showPopup();
}

bool vNameComboBox::event(QEvent* event) {
  // A tip the box was given stays; else a cut name shows whole.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    const QString name = currentText();
    if (ShownText() != name) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), name, this);
      return true;
    }
  }
  return QComboBox::event(event);
}

void vNameComboBox::paintEvent(QPaintEvent* event) {
  // An editable box's text is its line edit's, which scrolls.
  if (isEditable()) return QComboBox::paintEvent(event);
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0 && !placeholderText().isEmpty()) {
    option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    option.currentText = placeholderText();
  } else {
    option.currentText = ShownText();
  }
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
