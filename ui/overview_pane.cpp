/*
 * Paints the photo's thumbnail with a frame around the part the view shows, and turns mouse drags
 * on it into calls on logic_. SetPhoto hands the photo to logic_, and each layout is worked out
 * afresh from logic_ and the widget's current size. ApplyLayout carries that layout to the combo
 * box and iconShown_, which paintEvent then reads. The mouse handlers pass positions to logic_ and
 * repaint when it reports a change.
 */
#include "ui/overview_pane.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>

#include "app/document.h"
#include "app/painter_canvas.h"
#include "app/project_window.h"
#include "app/update_hints.h"
#include "dialogs/name_combo_box.h"
#include "model/photo.h"
#include "resources/text_table.h"

namespace {
// The right and bottom of a vIntRect lie one past the last pixel, while QRect's corner points are
// inclusive. A left of 10 and a right of 50 give columns 10 to 49, a width of 40.
QRect ToQRect(const vIntRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
vIntPoint ToIntPoint(const QPointF& p) { return {static_cast<int32_t>(p.x()), static_cast<int32_t>(p.y())}; }
}  // namespace

vOverviewPane::vOverviewPane(vDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setMinimumHeight(0);
  setAutoFillBackground(true);
  setWindowTitle("vOverview:");
  combo_ = new vNameComboBox(this);
  combo_->setMaxVisibleItems(OverviewMetrics().comboDropHeight / 20);
  combo_->setFixedWidth(OverviewMetrics().comboWidth);
  combo_->hide();
  // The person's choice only: filling the list binds nothing.
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    // The index counts combo rows, so it fits entries_ only because FillLensCombo fills both in
    // the same order.
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    logic_.ChooseEntry(entries_[index]);
  });
  // The destructor takes the view off again through doc_, so the document must outlive the pane.
  doc_.AddView(this);
  FillLensCombo();
}

vOverviewPane::~vOverviewPane() { doc_.RemoveView(this); }

void vOverviewPane::SetLinks(vImageViewPort* port, vProjectWindow* window) {
  window_ = window;
  logic_.SetLinks(port, window);
}

// logic_ must have the photo before the combo is filled, because the selected entry is asked of
// logic_. A null photo leaves only the prefix in the title.
void vOverviewPane::SetPhoto(vPhoto* photo) {
  logic_.SetPhoto(photo);
  FillLensCombo();
  setWindowTitle(QString("vOverview:") + (photo ? QString::fromStdString(PictureFileName(photo->Path())) : QString()));
  update();
}

void vOverviewPane::FillLensCombo() {
  entries_ = vOverview::LensEntries();
  combo_->clear();
  for (const vLensComboEntry& entry : entries_) combo_->addItem(QString::fromStdString(entry.name), entry.kind);
  combo_->setCurrentIndex(logic_.SelectedEntry(entries_));
}

void vOverviewPane::OnUpdate(vDocumentView* /*sender*/, int hint, void* /*object*/) {
  switch (hint) {
    case kHintPhotosChanged:
      // Acts only while the pane has no photo and the document holds exactly one; a second photo
      // arriving changes nothing here.
      if (window_ && !logic_.Photo() && doc_.photos.Count() == 1) window_->SelectStation(doc_.photos.First());
      break;
    case kHintCameraChanged: FillLensCombo(); break;
    case kHintCalculated: update(); break;
    default: break;
  }
}

// A combo without a place keeps its old position and is hidden, even if the layout wants it shown.
void vOverviewPane::ApplyLayout() {
  const vOverviewLayout layout = logic_.Layout(width(), height());
  if (layout.comboPlaced) combo_->move(layout.combo.left, layout.combo.top);
  combo_->setVisible(layout.comboShown && layout.comboPlaced);
  iconShown_ = layout.iconShown && layout.iconPlaced;
}

void vOverviewPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyLayout();
}

void vOverviewPane::paintEvent(QPaintEvent* /*event*/) {
  // The layout also depends on the photo, for instance after a quarter turn, so it can change
  // without a resize event.
  ApplyLayout();
  const vOverviewLayout layout = logic_.Layout(width(), height());
  QPainter painter(this);
  vPhoto* photo = logic_.Photo();
  if (photo) {
    // Through the photo's own picture, so that its quarter turns, inversion
    // and contrast show here too; the thumbnail is small enough to scale at
    // every repaint.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    vPainterCanvas canvas(painter);
    photo->DrawSmall(canvas, layout.thumb);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect shown = ToQRect(logic_.ShownOnThumb(layout.thumb));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    // The two outlines nest. For a shown part over columns 10 to 49, white falls on columns 11 and
    // 49 and red on 12 and 48, as drawRect's outline reaches one pixel past the rectangle's width.
    painter.drawRect(shown.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::red, 1));
    painter.drawRect(shown.adjusted(2, 2, -2, -2));
    if (logic_.Banding()) {
      painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
      painter.drawRect(ToQRect(logic_.Band()));
    }
    if (window_) window_->SetOverviewPainted(true);
  }
  if (iconShown_ && photo) {
    // The oriented icon: a filled green disc when the photo is oriented,
    // a hollow grey ring when it is not.
    const QRect icon(layout.icon.left, layout.icon.top + 4, 28, 28);
    painter.setRenderHint(QPainter::Antialiasing);
    if (photo->IsOriented()) {
      painter.setPen(QPen(QColor(20, 110, 20), 2));
      painter.setBrush(QColor(60, 180, 60));
    } else {
      painter.setPen(QPen(QColor(120, 120, 120), 3));
      painter.setBrush(Qt::NoBrush);
    }
    // The inset of 2 leaves room for the pen, whose outer half is at most 1.5 pixels, inside the
    // 28 pixel square.
    painter.drawEllipse(icon.adjusted(2, 2, -2, -2));
  }
  if (layout.captionShown) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(layout.caption.x, layout.caption.y, OverviewMetrics().comboWidth, layout.combo.top),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(LoadText(60173)));
  }
}

// The button is tested first, so logic_ sees presses of the left button only.
void vOverviewPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && logic_.Press(ToIntPoint(event->position()), Client())) update();
}

void vOverviewPane::mouseMoveEvent(QMouseEvent* event) {
  if (!logic_.Banding()) return;
  logic_.Move(ToIntPoint(event->position()), Client());
  update();
}

void vOverviewPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && logic_.Release(ToIntPoint(event->position()), Client())) update();
}
