#pragma once
// The General page of a point's sheet without its window: the values it
// shows for one mark (hint, verified, hidden, the entered and calculated
// coordinates as text, the memberships) and how it writes them back.
//
// The membership boxes can only be cleared: clearing one takes the point
// out of every constraint (or the curve) of that kind, and a constraint
// left with too few members to mean anything is deleted. The entered
// coordinates are stored all three or none, so one mistyped field cannot
// leave a point with a coordinate the user never meant.

#include <array>
#include <string>

class vMagnifierState;
class vObjectEditHost;
class vPoint;
class vPointMark;
class vPointPosition;

class vPointGeneralSettings {
 public:
  // Takes the mark with its position and the position's point (null: none).
  void SetMark(vPointMark* mark);
  vPointMark* Mark() const { return mark_; }
  vPointPosition* Position() const { return position_; }
  vPoint* Point() const { return point_; }

  // Copies the mark's, position's and point's values into the members.
  void Load();
  // Entered coordinates are editable only while the project's tool lock is off.
  static bool MeasuredEditable();
  // The magnifier shows the mark's photo at its measured position.
  void ShowMarkIn(vMagnifierState& magnifier) const;

  // The buttons under the magnifier; each marks the mark verified, except
  // Zoom Out. The nudges move by the magnifier's nudge step.
  void Nudge(vMagnifierState& magnifier, int dx, int dy);
  void ZoomIn(vMagnifierState& magnifier);
  static void ZoomOut(vMagnifierState& magnifier);

  // Writes the members back (see the header comment); the magnifier gives
  // where the mark goes and whether it was moved. False when the entered
  // coordinates were refused (their message is shown; the rest is written).
  bool Apply(const vMagnifierState& magnifier, vObjectEditHost& host);

  // Members in the order the page exchanges them.
  int hint = 0;
  int verified = 0;
  int hidden = 0;
  std::array<std::string, 3> measured;
  std::array<std::string, 3> calculated;
  int coplanar = 0;
  int colinear = 0;
  int onCurve = 0;

 private:
  bool StoreMeasured();
  void LeaveCoplanarConstraints(vObjectEditHost& host);
  void LeaveColinearConstraints(vObjectEditHost& host);

  vPointMark* mark_ = nullptr;
  vPointPosition* position_ = nullptr;
  vPoint* point_ = nullptr;
};
