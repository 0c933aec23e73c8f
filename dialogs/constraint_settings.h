#pragma once
// The constraint dialogs' values without their windows: the description of
// what a constraint holds, the equal-length constraint's measured length,
// the coplanar constraint's plane and coordinate, and the proportional
// constraint's percentage.

#include <string>

class vCoplanarConstraint;
class vEqualLengthConstraint;
class vLineConstraint;
class vObjectEditHost;
class vProportionalLengthConstraint;

// "%1 lines are constrained to be parallel." and its kin, filled with the
// constraint's counts of lines (and points, for the colinear one).
std::string ConstraintDescription(const vLineConstraint& constraint);

class vEqualLengthSettings {
 public:
  explicit vEqualLengthSettings(vEqualLengthConstraint& constraint);

  // Reads the measured length (positive, or empty for none): a refused text
  // shows its message and returns its id, changing nothing; else writes it,
  // marks the document modified and returns 0.
  int Commit(vObjectEditHost& host);

  std::string description;
  // The template's calculated length stays hidden and empty.
  std::string calculatedText;
  std::string measuredText;

 private:
  vEqualLengthConstraint& constraint_;
};

class vCoplanarSettings {
 public:
  explicit vCoplanarSettings(vCoplanarConstraint& constraint);

  // The coordinate is only given for an aligned plane (entries 1 to 3).
  bool ValueEnabled() const { return planeEntry >= 1 && planeEntry <= 3; }
  // The coordinate's group title for the entry: "Z Coordinate" for XY, "X
  // Coordinate" for YZ, "Y Coordinate" for ZX, empty otherwise.
  std::string GroupTitle() const;

  // Reads the coordinate (any number, or empty for none): a refused text
  // shows its message and returns its id, changing nothing; else writes the
  // plane and the coordinate, marks the document modified and returns 0.
  int Commit(vObjectEditHost& host);

  std::string calculatedText;
  std::string measuredText;
  std::string description;
  int planeEntry = 0;

 private:
  vCoplanarConstraint& constraint_;
};

class vProportionalLengthSettings {
 public:
  explicit vProportionalLengthSettings(vProportionalLengthConstraint& constraint);

  static bool IsPercentage(double value) { return value >= 0.0 && value <= 100.0; }
  // A percentage from 0 to 100 becomes the ratio and the document is marked
  // modified; any other leaves the ratio alone and returns false.
  bool Commit(vObjectEditHost& host);

  double percentage = 0.0;
  std::string firstLineText;
  std::string secondLineText;

 private:
  vProportionalLengthConstraint& constraint_;
};
