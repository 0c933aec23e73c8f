#pragma once
// The Free Form Curve and Circle dialogs' values without their windows: the
// closed and planar flags, the plane list's entry and the circle's radii as
// text, copied in when the dialog is made and written back on OK.

#include <cstdint>
#include <string>

class vCircle;
class vCircleItem;
class vFreeFormCurve;
class vObjectEditHost;

// Reads a measured value's field into the value and its set flag (an empty
// field clears the flag); a refused text shows its message ("Not a valid
// number." or "Length must be a positive number.") and returns its id,
// leaving both as they were.
int ReadMeasuredText(const std::string& text, double& value, int16_t& setFlag, bool positiveRequired);

// The curve dialogs' plane list "Skew", "XY", "YZ", "ZX": the planes 4, 5
// and 6 have entries 1 to 3; every other kind shows as "Skew".
int CurvePlaneEntry(int planeKind);
// The kind an entry stores: 0 for "Skew" (and no entry), n + 3 for the planes.
int CurvePlaneKind(int entry);

class vFreeFormCurveSettings {
 public:
  explicit vFreeFormCurveSettings(vFreeFormCurve& curve);

  // Writes the planar flag, the plane only while planar, then the closed
  // flag (which refits and redraws the curve when it changed), and marks
  // the document modified.
  void Commit(vObjectEditHost& host);
  vFreeFormCurve& Curve() const { return curve_; }

  int closed = 0;
  int planar = 0;
  int planeEntry = -1;

 private:
  vFreeFormCurve& curve_;
};

class vCircleSettings {
 public:
  explicit vCircleSettings(vCircleItem& item);

  // Reads the measured radius (a positive number, or empty for none): a
  // refused text shows its message and returns its id, changing nothing.
  // Otherwise writes the radius, the plane and the closed flag, marks the
  // document modified and returns 0.
  int Commit(vObjectEditHost& host);
  vCircleItem& Item() const { return item_; }

  std::string calculatedText;
  std::string measuredText;
  int planeEntry = 0;
  int closed = 0;

 private:
  vCircleItem& item_;
};
