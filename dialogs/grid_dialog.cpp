/*
 * Builds the Grid dialog and the control groups it shares with the grid page, and moves values
 * between the controls and vGridSettings. The shared functions look controls up by id under a root
 * widget, so they work in either window. Count and plane changes go into the settings at once and
 * the labels and picture follow, while the grid itself waits for Commit. OnOK keeps a fixed order
 * of UpdateData, ReadGridSpacings and Commit, and a failure in any of them leaves the dialog open.
 */
#include "dialogs/grid_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/control_id.h"
#include "dialogs/grid_picture.h"
#include "dialogs/name_combo_box.h"
#include "dialogs/object_dialog.h"
#include "model/grid.h"

namespace {

constexpr int kIdName = 1163;
constexpr int kIdParent = 1000;
constexpr int kIdExport = 1392;
constexpr int kIdDxfLayer = 1437;
constexpr int kIdMaterial = 1194;
constexpr int kIdPlane = 1295;
constexpr int kIdRowsLabel = 1446;
constexpr int kIdRowsUp = 1444;
constexpr int kIdRowsDown = 1445;
constexpr int kIdColumnsLabel = 1397;
constexpr int kIdColumnsUp = 1398;
constexpr int kIdColumnsDown = 1399;
constexpr int kIdMeasuredRow = 1440;
constexpr int kIdMeasuredColumn = 1442;
constexpr int kIdCalculatedRow = 1441;
constexpr int kIdCalculatedColumn = 1443;
constexpr int kIdMeasuredCaption = 1209;
constexpr int kIdCalculatedCaption = 1210;
constexpr int kIdSquare = 1523;
constexpr int kIdPicture = 1471;

}  // namespace

QGroupBox* MakeGridLinesGroup(QWidget* parent, const std::function<void(int id)>& onButton) {
  auto* lines = new QGroupBox(QObject::tr("Number of grid lines"), parent);
  auto* layout = new QGridLayout(lines);
  auto button = [&](int id, const char* text) {
    auto* made = WithId(new QPushButton(text, lines), id);
    // The lambda holds its own copy of onButton, since the caller's function object may be gone by
    // the time of a click. With the group as context, the connection ends when the group is
    // destroyed.
    QObject::connect(made, &QPushButton::clicked, lines, [onButton, id] { onButton(id); });
    return made;
  };
  // A starting text only: ShowGridCounts replaces it with the settings' label, such as "Rows: 6".
  layout->addWidget(WithId(new QLabel(QObject::tr("Rows     [X]:"), lines), kIdRowsLabel), 0, 0);
  layout->addWidget(button(kIdRowsUp, "+"), 0, 1);
  layout->addWidget(button(kIdRowsDown, "-"), 0, 2);
  layout->addWidget(WithId(new QLabel(QObject::tr("Columns [Y]:"), lines), kIdColumnsLabel), 1, 0);
  layout->addWidget(button(kIdColumnsUp, "+"), 1, 1);
  layout->addWidget(button(kIdColumnsDown, "-"), 1, 2);
  return lines;
}

QGroupBox* MakeSpacingGroup(QWidget* parent, bool calculated) {
  auto* spacing = new QGroupBox(QObject::tr("Spacing"), parent);
  auto* layout = new QGridLayout(spacing);
  layout->addWidget(new QLabel(QObject::tr("Rows"), spacing), 0, 1);
  layout->addWidget(new QLabel(QObject::tr("Columns"), spacing), 0, 2);
  layout->addWidget(WithId(new QLabel(QObject::tr("Measured:"), spacing), kIdMeasuredCaption), 1, 0);
  layout->addWidget(WithId(new QLineEdit(spacing), kIdMeasuredRow), 1, 1);
  layout->addWidget(WithId(new QLineEdit(spacing), kIdMeasuredColumn), 1, 2);
  // Without the calculated texts row 2 stays empty and their two labels do not exist, so only a
  // window that asked for them may look them up.
  if (calculated) {
    layout->addWidget(WithId(new QLabel(QObject::tr("Calculated:"), spacing), kIdCalculatedCaption), 2, 0);
    layout->addWidget(WithId(new QLabel(spacing), kIdCalculatedRow), 2, 1);
    layout->addWidget(WithId(new QLabel(spacing), kIdCalculatedColumn), 2, 2);
  }
  layout->addWidget(WithId(new QCheckBox(QObject::tr("Square Cells"), spacing), kIdSquare), 3, 0, 1, 3);
  return spacing;
}

// An id that is no count button gives false like a count at its limit, so the caller redraws
// nothing in both cases.
bool StepGridCount(vGridSettings& settings, int buttonId) {
  switch (buttonId) {
    case kIdRowsUp: return settings.StepRows(1);
    case kIdRowsDown: return settings.StepRows(-1);
    case kIdColumnsUp: return settings.StepColumns(1);
    case kIdColumnsDown: return settings.StepColumns(-1);
    default: return false;
  }
}

// Must name the same ids as StepGridCount: the dialog passes an id left out here to
// vDialog::OnButton, and it would step nothing.
bool IsGridCountButton(int id) {
  return id == kIdRowsUp || id == kIdRowsDown || id == kIdColumnsUp || id == kIdColumnsDown;
}

void ShowGridCounts(QWidget& root, const vGridSettings& settings, vGridPicture& picture) {
  SetStaticText(root, kIdRowsLabel, settings.rowsLabel);
  SetStaticText(root, kIdColumnsLabel, settings.columnsLabel);
  // The picture takes counts of cells, while the labels show lines, one more: 25 rows go with
  // "Rows: 26".
  picture.rows = settings.rows;
  picture.columns = settings.columns;
  picture.planeKind = settings.planeKind;
  picture.update();
}

void ShowSquareCells(QWidget& root, vGridSettings& settings, bool square) {
  auto* row = FindControl<QLineEdit>(&root, kIdMeasuredRow);
  auto* column = FindControl<QLineEdit>(&root, kIdMeasuredColumn);
  // The row field is read first because the settings know its text only as of the last data
  // exchange; a spacing typed since then would otherwise not reach the column.
  settings.measuredRowText = row->text().toStdString();
  settings.SetSquareCells(square);
  column->setText(QString::fromStdString(settings.measuredColumnText));
  column->setEnabled(!square);
}

bool ReadGridSpacings(QWidget& root, const vGridSettings& settings, vSpacingField& row, vSpacingField& column) {
  // Reads straight from the controls in the saving direction, apart from the window's own
  // DoDataExchange, which treats the same fields as plain text. An empty field is accepted and
  // leaves its spacing unset.
  vDataExchange dx(root, true);
  dx.OptionalNumber(kIdMeasuredRow, row.value, row.set, false);
  // With square cells the column field is a copy that is not used.
  if (!settings.squareCells) dx.OptionalNumber(kIdMeasuredColumn, column.value, column.set, false);
  return !dx.Failed();
}

// The order matters, because the settings store and receive the plane as an index into this list:
// choosing entry 2, "YZ", gives planeKind 5. Clearing first lets the function run again on a
// filled list.
void FillPlaneList(QComboBox& list) {
  list.clear();
  for (const char* plane : {"Skew", "XY", "YZ", "ZX"}) list.addItem(plane);
}

vGridDialog::vGridDialog(vGrid* grid, vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Grid", parent), settings_(grid), host_(host), picture_(new vGridPicture(this)) {
  WithId(picture_, kIdPicture);
  auto* form = new QGridLayout;
  form->addWidget(new QLabel(tr("Name:"), this), 0, 0);
  form->addWidget(WithId(new QLineEdit(this), kIdName), 0, 1);
  form->addWidget(new QLabel(tr("Parent:"), this), 1, 0);
  form->addWidget(WithId(new vNameComboBox(this), kIdParent), 1, 1);
  form->addWidget(WithId(new QCheckBox(tr("Export"), this), kIdExport), 2, 1);
  form->addWidget(new QLabel(tr("DXF Layer:"), this), 3, 0);
  form->addWidget(WithId(new QLineEdit(this), kIdDxfLayer), 3, 1);
  form->addWidget(new QLabel(tr("Default Material:"), this), 4, 0);
  auto* material = WithId(new vNameComboBox(this), kIdMaterial);
  // A typed name counts as the material's name.
  material->setEditable(true);
  form->addWidget(material, 4, 1);
  form->addWidget(new QLabel(tr("Global Plane:"), this), 5, 0);
  auto* plane = WithId(new QComboBox(this), kIdPlane);
  FillPlaneList(*plane);
  form->addWidget(plane, 5, 1);

  // The count buttons report to the same OnButton that passes other ids on to vDialog.
  auto* lines = MakeGridLinesGroup(this, [this](int id) { OnButton(id); });
  auto* spacing = MakeSpacingGroup(this, true);
  auto* square = FindControl<QCheckBox>(spacing, kIdSquare);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(lines);
  left->addWidget(spacing);
  auto* right = AddButtonColumn({{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});
  right->addWidget(picture_, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right, 1);

  // The program fills the plane list and ticks the box too: only what the
  // person does counts.
  connect(plane, &QComboBox::activated, this, [this](int entry) {
    settings_.ChoosePlane(entry);
    ShowCounts();
  });
  connect(square, &QCheckBox::clicked, this, &vGridDialog::SquareCellsToggled);
}

// Runs in both directions. The spacings travel as text, so an entry that is not a number passes
// through here and is refused later by ReadGridSpacings.
void vGridDialog::DoDataExchange(vDataExchange& dx) {
  dx.Check(kIdExport, settings_.exportFlag);
  dx.Int(kIdDxfLayer, settings_.dxfLayer);
  dx.Text(kIdName, settings_.name);
  dx.Text(kIdMeasuredColumn, settings_.measuredColumnText);
  dx.Text(kIdMeasuredRow, settings_.measuredRowText);
  dx.ComboIndex(kIdPlane, settings_.planeEntry);
  dx.Check(kIdSquare, settings_.squareCells);
  // Names are only read back here. For showing them, OnInitDialog fills the two lists and hands
  // over the current name together with the entries.
  if (dx.IsSaving()) {
    dx.Text(kIdMaterial, settings_.materialName);
    dx.Text(kIdParent, settings_.parentName);
    settings_.materialName = ListedName(settings_.materialName);
    settings_.parentName = ListedName(settings_.parentName);
  }
}

void vGridDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  SetStaticText(*this, kIdCalculatedColumn, settings_.calculatedColumnText);
  SetStaticText(*this, kIdCalculatedRow, settings_.calculatedRowText);
  // The box's clicked signal does not fire when the program ticks it, so a grid that already has
  // square cells needs its column field disabled here.
  FindControl<QWidget>(this, kIdMeasuredColumn)->setEnabled(!settings_.squareCells);
  ShowCounts();
  FillNameList(*FindControl<QComboBox>(this, kIdParent), ParentCandidateNames(ProjectObjects(), settings_.Grid()),
               settings_.parentName);
  FillNameList(*FindControl<QComboBox>(this, kIdMaterial), LibraryMaterialNames(), settings_.materialName);
  // A new grid starts with the cursor in its name.
  if (!settings_.Grid()) FindControl<QWidget>(this, kIdName)->setFocus();
}

void vGridDialog::ShowCounts() { ShowGridCounts(*this, settings_, *picture_); }

void vGridDialog::SquareCellsToggled(bool square) { ShowSquareCells(*this, settings_, square); }

void vGridDialog::OnButton(int id) {
  if (!IsGridCountButton(id)) {
    vDialog::OnButton(id);
    return;
  }
  // At a limit the step returns false and the labels and picture stay as they are.
  if (StepGridCount(settings_, id)) ShowCounts();
}

void vGridDialog::OnOK() {
  // From here on the settings hold what was typed, even if a later step fails; the grid is still
  // unchanged then.
  if (!UpdateData(true)) return;
  vSpacingField row;
  vSpacingField column;
  if (!ReadGridSpacings(*this, settings_, row, column)) return;
  // Any result but 0 means the grid was not accepted: the dialog stays open with the cursor in the
  // name field.
  if (settings_.Commit(host_, row, column) != 0) {
    FindControl<QWidget>(this, kIdName)->setFocus();
    return;
  }
  EndDialog(kIdOk);
}
