/*
 * Paints a grid's lattice or the calibration targets, and keeps the lattice point that clicks and
 * steps choose. Painting, the chosen dot and the click test all take their scale from Margin and
 * CellSize, so a click lands on the line the user sees. Lattice points run from 0 to the cell
 * count inclusive, one more than the cells. A click that picks a point emits LatticePointPicked,
 * while the step methods only move the point and repaint.
 */
#include "dialogs/grid_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "model/grid.h"
#include "resources/text_format.h"

namespace {

constexpr int kTextColumnCaption = 60269;
constexpr int kTextXArrow = 60270;
constexpr int kTextYArrow = 60271;
constexpr int kTextZArrow = 60272;

QString Text(int id) { return QString::fromStdString(FormatTextId(id, {})); }

}  // namespace

// At this size, with the captions on, the default 8 by 5 lattice still gets cells of 10 by 10
// pixels: (120 - 40) / 8 and (90 - 40) / 5.
vGridPicture::vGridPicture(QWidget* parent) : QWidget(parent) { setMinimumSize(120, 90); }

QString vGridPicture::ColumnCaption(int planeKind) {
  switch (planeKind) {
    case 4: return Text(kTextXArrow);
    case 5: return Text(kTextYArrow);
    case 6: return Text(kTextZArrow);
    default: return Text(kTextColumnCaption);
  }
}

void vGridPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(192, 192, 192));
  if (blank) return;
  const int margin = Margin();
  // The caption box is as high as the margin, so the text stays above the lattice.
  if (showCaptions) {
    const QRect box(width() / 2 - 40, 0, 80, margin);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, ColumnCaption(planeKind));
  }
  const QSize cell = CellSize();
  if (gridKind == 10) PaintTargets(painter, margin, margin, cell.width(), cell.height());
  else PaintLattice(painter, margin, margin, cell.width(), cell.height());
  // Painted last so that the dot lies over the lines; both indices must be set, as -1 means no
  // choice.
  if (pickedColumn >= 0 && pickedRow >= 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(WindowPointOf(pickedColumn, pickedRow), 4, 4);
  }
}

// Whole pixels per cell, with the remainder left free at the right and bottom: 220 by 150 with
// captions and 8 by 5 cells gives 180 / 8 = 22 and 110 / 5 = 22. The inner limits prevent a
// division by zero, and the outer ones keep neighbouring lines apart in a tiny window, where the
// lattice may then run past the edge.
QSize vGridPicture::CellSize() const {
  const int margin = Margin();
  return {std::max(2, (width() - 2 * margin) / std::max(1, columns)),
          std::max(2, (height() - 2 * margin) / std::max(1, rows))};
}

QPoint vGridPicture::WindowPointOf(int column, int row) const {
  const QSize cell = CellSize();
  return {Margin() + column * cell.width(), Margin() + row * cell.height()};
}

QPoint vGridPicture::LatticePointAt(QPoint at) const {
  const QSize cell = CellSize();
  // Rounds to the nearest line, halves upwards: with cells of 22 pixels, offset 10 gives 42 / 44 =
  // 0 and offset 11 gives 44 / 44 = 1. Offsets before the first line go to 0, and those past the
  // last line to the limit.
  auto nearest = [](int offset, int size, int limit) {
    if (offset <= 0) return 0;
    return std::min((offset * 2 + size) / (2 * size), std::max(0, limit));
  };
  return {nearest(at.x() - Margin(), cell.width(), columns), nearest(at.y() - Margin(), cell.height(), rows)};
}

void vGridPicture::Advance() {
  if (blank) return;
  if (grid) {
    grid->Advance(pickedColumn, pickedRow);
  } else if (++pickedColumn > columns) {
    pickedColumn = 0;
    if (++pickedRow > rows) pickedRow = 0;
  }
  update();
}

void vGridPicture::RowUp() {
  if (blank) return;
  // Without a grid the step stops at the edge; unlike Advance it does not wrap.
  pickedRow = grid ? grid->PreviousRow(pickedRow) : std::max(pickedRow - 1, 0);
  update();
}

void vGridPicture::RowDown() {
  if (blank) return;
  pickedRow = grid ? grid->NextRow(pickedRow) : std::min(pickedRow + 1, rows);
  update();
}

void vGridPicture::ColumnLeft() {
  if (blank) return;
  pickedColumn = grid ? grid->PreviousColumn(pickedColumn) : std::max(pickedColumn - 1, 0);
  update();
}

void vGridPicture::ColumnRight() {
  if (blank) return;
  pickedColumn = grid ? grid->NextColumn(pickedColumn) : std::min(pickedColumn + 1, columns);
  update();
}

void vGridPicture::mouseReleaseEvent(QMouseEvent* event) {
  if (!picking || blank || event->button() != Qt::LeftButton) return;
  const QPoint lattice = LatticePointAt(event->position().toPoint());
  // A grid has the last word on which of its intersections can be chosen.
  if (grid && !grid->IsInRange(lattice.x(), lattice.y())) return;
  // Both indices are set before the signal goes out, so a receiver can read the new point from the
  // picture.
  pickedColumn = lattice.x();
  pickedRow = lattice.y();
  update();
  emit LatticePointPicked();
}

void vGridPicture::PaintLattice(QPainter& painter, int left, int top, int cellWidth, int cellHeight) const {
  painter.setPen(QPen(Qt::black, 1));
  const int right = left + columns * cellWidth;
  const int bottom = top + rows * cellHeight;
  // Both loops include the last index, since 8 cells need 9 lines.
  for (int c = 0; c <= columns; ++c) painter.drawLine(left + c * cellWidth, top, left + c * cellWidth, bottom);
  for (int r = 0; r <= rows; ++r) painter.drawLine(left, top + r * cellHeight, right, top + r * cellHeight);
}

void vGridPicture::PaintTargets(QPainter& painter, int left, int top, int cellWidth, int cellHeight) const {
  // Four targets of 6 by 4 dots, the second along the columns, the third
  // along the rows, as the sheet is printed.
  static constexpr int kCorners[4][2] = {{0, 0}, {6, 0}, {0, 4}, {6, 4}};
  // One radius taken from the cell width serves both directions, so the dots stay round; at least
  // 1 keeps them visible in small cells.
  const int radius = std::max(1, cellWidth / 6);
  for (const auto& corner : kCorners) {
    const int x0 = left + corner[0] * cellWidth;
    const int y0 = top + corner[1] * cellHeight;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    // Each target is 5 by 3 cells, so the four together reach 6 + 5 = 11 cells across and 4 + 3 =
    // 7 down, whatever the row and column counts are.
    painter.drawRect(x0, y0, 5 * cellWidth, 3 * cellHeight);
    painter.setBrush(Qt::white);
    painter.drawRect(x0 + cellWidth, y0 + cellHeight, cellWidth, cellHeight);
    painter.drawRect(x0 + 3 * cellWidth, y0 + cellHeight, cellWidth, cellHeight);
    painter.setBrush(Qt::black);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 6; ++c) painter.drawEllipse(QPoint(x0 + c * cellWidth, y0 + r * cellHeight), radius, radius);
    }
  }
}
