#pragma once
// The Calibration Grid dialog's values without its window: the name, the
// plane and the one measured spacing it edits, and the four panels' offsets
// and rotations it shows as they were last calculated.

#include <array>
#include <string>

class vCalibrationGrid;
class vObjectEditHost;

class vCalibrationGridSettings {
 public:
  static constexpr int kPanels = 4;

  // Copies the grid's values: the spacing shown is the calculated one.
  explicit vCalibrationGridSettings(vCalibrationGrid& grid);

  // Shows the refusal of a name and returns its text id, changing nothing;
  // or marks the document modified, writes the name, the plane and the
  // spacing (along both axes), sends hint 902, has the lists refilled and
  // returns 0.
  int Commit(vObjectEditHost& host);
  vCalibrationGrid& Grid() const { return grid_; }

  double measuredSpacing = 0.0;
  std::string name;
  int planeEntry = -1;
  // Per panel: X offset, Y offset, rotation in degrees.
  std::array<std::string, 3 * kPanels> panelTexts;

 private:
  vCalibrationGrid& grid_;
};
