#pragma once
// The combo box of every list of names (cameras, lenses, materials,
// objects). Closed, it asks its layout for room for its longest name, so a
// dialog shows each name whole where the screen allows; given less (a tool
// bar's box, a narrow pane) it shows the current name cut in the middle
// around the part that tells it from the other names, with the whole name
// as its tip. Open, its list is as wide as its longest name.

#include <QComboBox>

class vNameComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit vNameComboBox(QWidget* parent = nullptr);

  // The text the closed box draws for its current entry.
  QString ShownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void showPopup() override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The width the style leaves the current text in a box `boxWidth` wide.
  int TextRoom(int boxWidth) const;
  int LongestTextWidth() const;
};
