#pragma once
// The Grid dialog: a grid's name, parent, material, export and DXF layer as
// in the Object dialog, plus its plane, its counts of cells, its measured
// spacings and square cells, with a picture of the lattice. A null grid
// makes a new one on OK.

#include "dialogs/dialog.h"
#include "dialogs/grid_settings.h"

#include <functional>

class QComboBox;
class QGroupBox;
class vGrid;
class vGridPicture;
class vObjectEditHost;

// The plane list's entries: "Skew", "XY", "YZ", "ZX".
void FillPlaneList(QComboBox& list);

// The controls the Grid dialog and the grid page share.
// "Number of grid lines": the two labels and the "+" and "-" buttons, whose
// clicks go to onButton with the button's id.
QGroupBox* MakeGridLinesGroup(QWidget* parent, const std::function<void(int id)>& onButton);
// "Spacing": the measured fields, the calculated texts when asked for, and
// "Square Cells".
QGroupBox* MakeSpacingGroup(QWidget* parent, bool calculated);
bool IsGridCountButton(int id);
// Steps the count a "+" or "-" button stands for; false at the limits.
bool StepGridCount(vGridSettings& settings, int buttonId);
// The line-count labels and the picture after a count or the plane changed.
void ShowGridCounts(QWidget& root, const vGridSettings& settings, vGridPicture& picture);
// "Square Cells" was clicked: the column field takes the row's text and is
// disabled while the box is ticked.
void ShowSquareCells(QWidget& root, vGridSettings& settings, bool square);
// The measured spacings from their fields; false (after the message) when
// either is not a number. Square cells read the row field only.
bool ReadGridSpacings(QWidget& root, const vGridSettings& settings, vSpacingField& row, vSpacingField& column);

class vGridDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 291;

  vGridDialog(vGrid* grid, vObjectEditHost& host, QWidget* parent = nullptr);
  const vGridSettings& Settings() const { return settings_; }
  vGridPicture& Picture() const { return *picture_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnButton(int id) override;

 private:
  // The labels and the picture after a count or the plane changed.
  void ShowCounts();
  void SquareCellsToggled(bool square);

  vGridSettings settings_;
  vObjectEditHost& host_;
  vGridPicture* picture_;
};
