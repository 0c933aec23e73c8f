#include "dialogs/select_image_dialog.h"

#include <QFileInfo>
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
  list_->Fill(kind_);
  WidenToTheNames();
  ready_ = true;
}

void vSelectImageDialog::WidenToTheNames() {
  // Each item shows its path right-aligned, so the list must be at least as
  // wide as the longest file name (with the separator before it) for a
  // person to tell the photos apart; photos are seldom named in 138 pixels.
  const QFontMetrics metrics = list_->fontMetrics();
  int widest = 0;
  for (int i = 0; i < list_->count(); ++i) {
    if (const vProjectImage* image = vImageListBox::ImageOf(list_->item(i))) {
      const QString name = QFileInfo(QString::fromStdString(image->Path())).fileName();
      widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char('/') + name));
    }
  }
  const int scrollBar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
  int needed = widest + 2 * list_->frameWidth() + scrollBar + metrics.averageCharWidth();
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    needed = std::min(needed, screen->availableGeometry().width() * 2 / 3);
  }
  if (needed > width()) resize(needed, height());
}

void vSelectImageDialog::OnSelectionChanged() {
  if (!ready_) return;
  chosen_ = list_->GetSelectedImage();
  if (chosen_) EndDialog(kIdOk);
}
