/*
 * Lets the person pick one of the project's images of a given kind from a list that fills the
 * window; the pick itself closes the dialog with kIdOk and stays in chosen_. The constructor
 * builds the list, OnInitDialog fills it, fits the window to it and only then sets ready_, from
 * when on selections count.
 */
#include "dialogs/select_image_dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/control_id.h"
#include "dialogs/image_list_box.h"
#include "model/project_image.h"

vSelectImageDialog::vSelectImageDialog(vDoc* doc, int kind, QWidget* parent)
    : vDialog(kTemplateId, "Select Image", parent), kind_(kind), doc_(doc) {
  list_ = new vImageListBox(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  resize(kWidth, kHeight);
  setSizeGripEnabled(true);
  connect(list_, &QListWidget::itemSelectionChanged, this, &vSelectImageDialog::OnSelectionChanged);
}

void vSelectImageDialog::OnInitDialog() {
  // Filled first, as sizeHint measures the rows.
  list_->Fill(kind_);
  // The template's 138 pixels show neither a path nor, in a window
  // manager's frame, the title.
  resize(sizeHint());
  ready_ = true;
}

QSize vSelectImageDialog::sizeHint() const {
  const QFontMetrics metrics = list_->fontMetrics();
  int widest = 0;
  int rows = 0;
  for (int i = 0; i < list_->count(); ++i) {
    // A row without an image adds to the height but not to the width.
    if (const vProjectImage* image = vImageListBox::ImageOf(list_->item(i))) {
      widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(image->Path())));
    }
    rows += list_->sizeHintForRow(i);
  }
  const int frame = 2 * list_->frameWidth();
  const int scrollBar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
  QSize wanted(std::max({widest + frame + scrollBar + metrics.averageCharWidth(), TitleBarWidth(), kWidth}),
               std::max(rows + frame, kHeight));
  // The screen's limit comes last and wins over the minimum size: 1920 by 1080 allows 1280 by 720.
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    wanted = wanted.boundedTo(screen->availableGeometry().size() * 2 / 3);
  }
  return wanted;
}

int vSelectImageDialog::TitleBarWidth() const {
  QFont bold = font();
  bold.setBold(true);
  // The icon, the three buttons and the gaps between them, each about as
  // wide as the bar is high.
  constexpr int kBarSquares = 5;
  // A bar 24 pixels high adds 120 to the title's width.
  const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return QFontMetrics(bold).horizontalAdvance(windowTitle()) + kBarSquares * bar;
}

void vSelectImageDialog::OnSelectionChanged() {
  // Filling the list can change the selection too, and must not close the dialog.
  if (!ready_) return;
  chosen_ = list_->GetSelectedImage();
  // A cleared selection gives null and leaves the dialog open.
  if (chosen_) EndDialog(kIdOk);
}
