#pragma once
// The picture of a grid's lattice that the grid dialogs show: its cells in
// the grid's plane with the axis captions, or the four targets of a
// calibration grid. The owner sets the fields and repaints it.

#include <QWidget>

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

  QSize sizeHint() const override { return {220, 150}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintLattice(class QPainter& painter, int left, int top, int cellWidth, int cellHeight) const;
  void PaintTargets(class QPainter& painter, int left, int top, int cellWidth, int cellHeight) const;
};
