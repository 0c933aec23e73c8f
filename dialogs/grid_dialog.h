#pragma once
// The Grid dialog: a grid's name, parent, material, export and DXF layer as
// in the Object dialog, plus its plane, its counts of cells, its measured
// spacings and square cells, with a picture of the lattice. A null grid
// makes a new one on OK.

#include "dialogs/dialog.h"
#include "dialogs/grid_settings.h"

class QComboBox;
class vGrid;
class vGridPicture;
class vObjectEditHost;

// The plane list's entries: "Skew", "XY", "YZ", "ZX".
void FillPlaneList(QComboBox& list);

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
