#pragma once
// The Corner/Fiducial Point dialog without its window: the magnifier's
// position and zoom over the mark's photo, the "Verified" box that every
// nudge and zoom-in ticks, and the write-back into the mark on OK.

class vFiducialMark;
class vMagnifierState;
class vObjectEditHost;

class vFiducialPointSettings {
 public:
  // The state word of a verified mark (2 is the selection's).
  static constexpr int kVerified = 1;

  // Puts the mark's photo and position into the magnifier.
  vFiducialPointSettings(vFiducialMark& mark, vMagnifierState& magnifier);

  // Up, Down, Left, Right: one step of the zoom (up and left negative).
  void Nudge(int dx, int dy);
  // Each returns whether the zoom changed; a zoom in ticks "Verified".
  bool ZoomIn();
  bool ZoomOut();
  // A click in the magnifier moved the position.
  void PlacedByClick() { placedByClick_ = true; }

  // The mark takes the magnifier's position; it is verified when the box is
  // ticked or a click in the magnifier placed it (a nudge only ticks the
  // box, which the person may clear again). Marks the document modified.
  void Commit(vObjectEditHost& host);

  int verified = 0;

 private:
  vFiducialMark& mark_;
  vMagnifierState& magnifier_;
  bool placedByClick_ = false;
};
