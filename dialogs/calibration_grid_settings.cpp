#include "dialogs/calibration_grid_settings.h"

#include <charconv>

#include "app/person_interface.h"
#include "app/update_hints.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/object_settings.h"
#include "model/calibration_grid.h"

namespace {

// The factor the panels' rotations have always been shown with.
constexpr double kDegreesPerRadian = 57.29578;

// A fixed number of decimals in the "C" format, whatever the locale.
std::string Fixed(double value, int decimals) {
  char buffer[400];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

}  // namespace

vCalibrationGridSettings::vCalibrationGridSettings(vCalibrationGrid& grid) : grid_(grid) {
  name = grid.name;
  measuredSpacing = grid.columnSpacing;
  planeEntry = PlaneEntryOfKind(grid.planeKind);
  for (int k = 0; k < kPanels; ++k) {
    panelTexts[3 * k] = Fixed(grid.targetOriginX[k], 2);
    panelTexts[3 * k + 1] = Fixed(grid.targetOriginY[k], 2);
    panelTexts[3 * k + 2] = Fixed(grid.targetAngle[k] * kDegreesPerRadian, 3);
  }
}

int vCalibrationGridSettings::Commit(vObjectEditHost& host) {
  if (const int refusal = NameRefusal(ProjectObjects(), name, &grid_)) {
    ShowMessageId(refusal);
    return refusal;
  }
  host.SetModified();
  grid_.name = name;
  grid_.planeKind = PlaneKindOfEntry(planeEntry, grid_.planeKind);
  grid_.enteredColumnSpacing = measuredSpacing;
  grid_.enteredRowSpacing = measuredSpacing;
  // The project tree and the lists show the name.
  host.SendHint(kHintEntityChanged);
  grid_.RefreshLists();
  return 0;
}
