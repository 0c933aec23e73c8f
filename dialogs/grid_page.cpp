/*
 * Hosts the shared grid controls on a property page and ties their values to the page's
 * activation. OnSetActive loads the lattice and then shows it; OnKillActive parses the spacings
 * and hands them to OnLeave.
 */
#include "dialogs/grid_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/grid_dialog.h"
#include "dialogs/grid_picture.h"

namespace {

// The first three ids must match those in grid_dialog.cpp, which builds the controls looked up
// here.
constexpr int kIdMeasuredRow = 1440;
constexpr int kIdMeasuredColumn = 1442;
constexpr int kIdSquare = 1523;
constexpr int kIdPicture = 1471;

}  // namespace

vGridPage::vGridPage(vObjectEditHost& host, QWidget* parent)
    : vPropertyPage(kTemplateId, "Grid", parent), host_(host), picture_(new vGridPicture(this)) {
  WithId(picture_, kIdPicture);
  auto* left = new QVBoxLayout;
  left->addWidget(MakeGridLinesGroup(this, [this](int id) { OnCountButton(id); }));
  auto* spacing = MakeSpacingGroup(this, false);
  left->addWidget(spacing);
  left->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addWidget(picture_, 1);

  connect(FindControl<QCheckBox>(spacing, kIdSquare), &QCheckBox::clicked, this,
          [this](bool square) { ShowSquareCells(*this, settings_.Values(), square); });
}

void vGridPage::DoDataExchange(vDataExchange& dx) {
  vGridSettings& values = settings_.Values();
  dx.Text(kIdMeasuredColumn, values.measuredColumnText);
  dx.Text(kIdMeasuredRow, values.measuredRowText);
  dx.Check(kIdSquare, values.squareCells);
}

bool vGridPage::OnSetActive() {
  // Takes in the fields first, so that without a grid the UpdateData(false) below puts back what
  // was typed instead of older values.
  UpdateData(true);
  picture_->showCaptions = false;
  settings_.OnSetActive();
  FindControl<QWidget>(this, kIdMeasuredColumn)->setEnabled(!settings_.Values().squareCells);
  UpdateData(false);
  ShowGridCounts(*this, settings_.Values(), *picture_);
  return true;
}

bool vGridPage::OnKillActive() {
  vSpacingField row;
  vSpacingField column;
  if (!ReadGridSpacings(*this, settings_.Values(), row, column)) return false;
  // The result is not needed: false only means there is no grid, and the page may be left all the
  // same.
  settings_.OnLeave(host_, row, column);
  return vPropertyPage::OnKillActive();
}

void vGridPage::OnCountButton(int id) {
  if (StepGridCount(settings_.Values(), id)) ShowGridCounts(*this, settings_.Values(), *picture_);
}
