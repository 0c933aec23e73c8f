#pragma once
// The point magnifier control: a framed window showing a photo around a
// picture position at the state's zoom, with a small square on the
// position. A click (on release) moves the position there. The owner
// drives the zoom and the nudges through State() and repaints.

#include <QWidget>

#include "dialogs/magnifier_state.h"

class vPointMagnifier : public QWidget {
  Q_OBJECT
 public:
  explicit vPointMagnifier(QWidget* parent = nullptr, double halfSize = vMagnifierState::kStartHalfSize);

  vMagnifierState& State() { return state_; }
  const vMagnifierState& State() const { return state_; }

  // Decodes the photo's full picture when it is not yet; the owner lets go
  // of it when done (ReleaseUnviewedPictures).
  void SetPhoto(vPhotoImage* photo);
  // Shows the position (not moved) and repaints.
  void SetPosition(double x, double y);
  void NudgeX(double dx);
  void NudgeY(double dy);
  v2DPoint GetPosition() const { return state_.GetPosition(); }
  bool WasMoved() const { return state_.WasMoved(); }

  QSize sizeHint() const override { return {160, 160}; }

 signals:
  // The position moved under a click.
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  vIntRect Client() const;

  vMagnifierState state_;
};
