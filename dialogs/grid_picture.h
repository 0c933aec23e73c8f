#pragma once
// The picture of a grid's lattice that the grid dialogs show: its cells in
// the grid's plane with the axis captions, or the four targets of a
// calibration grid. The owner sets the fields and repaints it. With
// picking on, a click chooses the lattice point nearest to it (column 0 to
// columns, row 0 to rows), which is drawn as a dot.

#include <QWidget>

class vGrid;

class vGridPicture : public QWidget {
  Q_OBJECT
 public:
  explicit vGridPicture(QWidget* parent = nullptr);

  int rows = 5;
  int columns = 8;
  int planeKind = 4;  // 4 XY, 5 YZ, 6 ZX
  bool showCaptions = true;
  int gridKind = 9;  // 9 a grid, 10 the calibration grid

  // The caption of the axis along the columns (the first axis) for the
  // plane kind.
  static QString ColumnCaption(int planeKind);

  // The grid shown, or null; with one, its own rules step the chosen point.
  vGrid* grid = nullptr;
  // Nothing to show (the grid-point bar with an empty list): the picture is
  // its background alone, and clicks and steps choose no point.
  bool blank = false;

  // Stepping the chosen lattice point (the grid-point bar's buttons and the
  // point tool): Advance goes on in reading order and wraps from the last
  // point to the first; the others move one row or column, staying inside.
  void Advance();
  void RowUp();
  void RowDown();
  void ColumnLeft();
  void ColumnRight();

  bool picking = false;
  int pickedColumn = -1;  // -1: no lattice point chosen
  int pickedRow = -1;

  // The lattice point nearest to a window position, clamped to the lattice.
  QPoint LatticePointAt(QPoint at) const;
  // Where a lattice point lies in the window.
  QPoint WindowPointOf(int column, int row) const;

  QSize sizeHint() const override { return {220, 150}; }

 signals:
  void LatticePointPicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PaintLattice(class QPainter& painter, int left, int top, int cellWidth, int cellHeight) const;
  void PaintTargets(class QPainter& painter, int left, int top, int cellWidth, int cellHeight) const;
  int Margin() const { return showCaptions ? 20 : 4; }
  QSize CellSize() const;
};
