/*
 * Lists project images as rows whose height follows the shape of each picture. A row stores the
 * bare image pointer under Qt::UserRole, and the delegate reads it back from there both to size
 * the row and to paint it. The list does not own the images, so they have to outlive the rows that
 * point to them. Filling clears the old rows first and then adds one per image of the open
 * project; the selection is read back through the same role.
 */
#include "dialogs/image_list_box.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "app/image_list.h"
#include "app/painter_canvas.h"
#include "model/entity_lists.h"
#include "model/project.h"
#include "model/project_image.h"

namespace {

// The text band and the picture of an item, drawn by the list.
class ImageItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize plain = QStyledItemDelegate::sizeHint(option, index);
    vProjectImage* image = Image(index);
    if (!image) return plain;
    return QSize(plain.width(), ImageListItemHeight(image->AspectRatio(), plain.height()));
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    vProjectImage* image = Image(index);
    if (!image) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QRect item = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(item, selected ? option.palette.highlight() : option.palette.base());
    const int fontHeight = option.fontMetrics.height();
    // The band is 3 pixels taller than the font, and the picture box starts one pixel below it.
    // With a font height of 16 and an item 100 high at top 0, the band covers rows 0 to 18 and the
    // box rows 20 to 99, or 21 to 98 after the inset.
    const QRect band(item.left(), item.top(), item.width(), fontHeight + 3);
    const QRect box = QRect(item.left(), item.top() + fontHeight + 4, item.width(),
                            item.height() - fontHeight - 4)
                          .adjusted(1, 1, -1, -1);
    const vPictureSize fit = image->FitSize(box.width(), box.height());
    // Centred across the box but kept at its top, so spare height stays below the picture. A box
    // at 1 that is 198 wide and a fit of 100 give a left edge of 50.
    const int left = box.left() + (box.width() - fit.width) / 2;
    vPainterCanvas canvas(*painter);
    image->DrawSmall(canvas, vIntRect{left, box.top(), left + fit.width, box.top() + fit.height});
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    // A path wider than the list loses its start, marked, and keeps the
    // file name that tells the photos apart.
    const QString path = option.fontMetrics.elidedText(QString::fromStdString(image->Path()), Qt::ElideLeft,
                                                       band.width());
    painter->drawText(band, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, path);
  }

 private:
  // An index without this data yields null, on which both callers fall back to the plain item.
  static vProjectImage* Image(const QModelIndex& index) {
    return static_cast<vProjectImage*>(index.data(Qt::UserRole).value<void*>());
  }
};

}  // namespace

vImageListBox::vImageListBox(QWidget* parent) : QListWidget(parent) {
  // setItemDelegate does not take ownership; the list passed as parent deletes the delegate.
  setItemDelegate(new ImageItemDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // With uniform sizes the view could apply one row's height to all of them.
  setUniformItemSizes(false);
}

int vImageListBox::AddImage(vProjectImage* image) {
  if (!image) return 0;
  // Constructing the item with the list as parent also inserts it, and the list deletes it on
  // clear(). The image stays untouched.
  auto* item = new QListWidgetItem(this);
  item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(image)));
  return row(item);
}

vProjectImage* vImageListBox::ImageOf(const QListWidgetItem* item) {
  return item ? static_cast<vProjectImage*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

vProjectImage* vImageListBox::GetSelectedImage() const {
  const QList<QListWidgetItem*> chosen = selectedItems();
  return chosen.isEmpty() ? nullptr : ImageOf(chosen.front());
}

void vImageListBox::Fill(int kind) {
  // Clearing comes before the project check, so without an open project the list ends up empty
  // rather than stale.
  clear();
  if (!g_project) return;
  for (vProjectImage* image : ImageListEntries(*g_project, kind)) AddImage(image);
}
