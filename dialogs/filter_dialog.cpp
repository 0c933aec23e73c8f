/*
 * Keeps one modeless Filter window and passes each click in it to the host at once, with no OK
 * step. A click is read from the controls into the settings, which then apply themselves to the
 * host. In the other direction, the Sync functions put a value changed elsewhere into the settings
 * and refresh the controls without calling the host. The global pointer ties this together: it
 * says whether the window is open and leads the free functions to it.
 */
#include "dialogs/filter_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/control_id.h"

// Set by the constructor, and cleared when the dialog finishes or is destroyed, whichever comes
// first. Null means that no filter window is open.
vFilterDialog* g_filterDialog = nullptr;

namespace {

constexpr int kIdPoints = 1350;
constexpr int kIdLines = 1351;
constexpr int kIdFaces = 1352;
constexpr int kIdCurves = 1353;
constexpr int kIdUnlocated = 1360;
constexpr int kIdLocked = 1361;
constexpr int kIdProblems = 1363;
// The axis group in its order: All, X, Y, Z, XY, YZ, ZX.
constexpr int kIdAxisAll = 1287;
// Ids and texts are matched by position, so both arrays must keep the same order and length.
constexpr int kAxisIds[] = {kIdAxisAll, 1354, 1355, 1356, 1357, 1358, 1359};
const char* const kAxisTexts[] = {"All", "X", "Y", "Z", "XY", "YZ", "ZX"};

// Shows the wait cursor for the length of a scope. Qt stacks override cursors, so each one set
// needs exactly one restore, and the destructor gives it on every way out.
class vWaitCursor {
 public:
  vWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~vWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

// Returns null when a window is already open, so a caller gets a pointer only to a dialog it has
// just opened.
vFilterDialog* vFilterDialog::Open(vFilterHost& host) {
  if (g_filterDialog) return nullptr;
  auto* dialog = new vFilterDialog(host);
  dialog->ShowModeless();
  return dialog;
}

bool vFilterDialog::IsOpen() { return g_filterDialog != nullptr; }

void vFilterDialog::CloseOpen() {
  if (g_filterDialog) g_filterDialog->EndDialog(kIdCancel);
}

vFilterDialog::vFilterDialog(vFilterHost& host) : vDialog(kTemplateId, "Filter"), host_(host) {
  g_filterDialog = this;
  settings_.Load(host.GetDisplayFilter());
  // Closed is gone for the command's enabling, though the window itself is
  // deleted a moment later.
  connect(this, &QDialog::finished, this, [this] {
    if (g_filterDialog == this) g_filterDialog = nullptr;
  });

  auto* show = new QVBoxLayout;
  // Naming std::pair in the first element fixes the list's type, which lets the others be plain
  // braces.
  for (auto [id, text] : {std::pair{kIdPoints, "Points"}, {kIdLines, "Lines"}, {kIdCurves, "Curves"},
                          {kIdFaces, "Faces"}}) {
    auto* box = WithId(new QCheckBox(QString::fromUtf8(text), this), id);
    // Connected to clicked rather than toggled, because setting a box from code does not emit
    // clicked. A Sync call can therefore refresh the boxes without applying the filter again.
    connect(box, &QCheckBox::clicked, this, &vFilterDialog::OnFilterClicked);
    show->addWidget(box);
  }
  show->addStretch(1);

  auto* axis = new QGroupBox(tr("Axis"), this);
  auto* axisLayout = new QGridLayout(axis);
  // Entries 1 to 3 fill column 0 and 4 to 6 column 1, both from row 1 down. YZ is entry 5: row 4 %
  // 3 + 1 = 2, column 4 / 3 = 1.
  for (int i = 0; i < 7; ++i) {
    auto* button = WithId(new QRadioButton(QString::fromUtf8(kAxisTexts[i]), axis), kAxisIds[i]);
    connect(button, &QRadioButton::clicked, this, &vFilterDialog::OnFilterClicked);
    // "All" on its own line, then the axes and the planes side by side.
    if (i == 0) axisLayout->addWidget(button, 0, 0);
    else axisLayout->addWidget(button, (i - 1) % 3 + 1, (i - 1) / 3);
  }

  auto* only = new QGroupBox(tr("Only show"), this);
  auto* onlyLayout = new QVBoxLayout(only);
  for (auto [id, text] : {std::pair{kIdUnlocated, "Unlocated"}, {kIdLocked, "Locked"}, {kIdProblems, "Problems"}}) {
    auto* box = WithId(new QCheckBox(QString::fromUtf8(text), only), id);
    // "Problems" has its own slot because it is applied through ApplyProblems instead of Apply.
    if (id == kIdProblems) connect(box, &QCheckBox::clicked, this, &vFilterDialog::OnProblemsClicked);
    else connect(box, &QCheckBox::clicked, this, &vFilterDialog::OnFilterClicked);
    onlyLayout->addWidget(box);
  }

  auto* help = AddButton(kIdHelp, tr("Help"));
  auto* layout = new QGridLayout(this);
  layout->addLayout(show, 0, 0);
  layout->addWidget(axis, 0, 1);
  layout->addWidget(only, 0, 2);
  layout->addWidget(help, 1, 2, Qt::AlignRight);
}

vFilterDialog::~vFilterDialog() {
  // A new window may have opened between the closing of this one and its deletion. The comparison
  // keeps the old window from clearing the new one's pointer.
  if (g_filterDialog == this) g_filterDialog = nullptr;
}

void vFilterDialog::DoDataExchange(vDataExchange& dx) {
  dx.Check(kIdFaces, settings_.faces);
  dx.Check(kIdLines, settings_.lines);
  dx.Check(kIdLocked, settings_.locked);
  dx.Check(kIdUnlocated, settings_.unlocated);
  // The ids go in the same order as the axis texts, All first, so the order here must follow
  // kAxisIds.
  dx.Radio({kAxisIds[0], kAxisIds[1], kAxisIds[2], kAxisIds[3], kAxisIds[4], kAxisIds[5], kAxisIds[6]},
           settings_.axis);
  dx.Check(kIdProblems, settings_.problems);
  dx.Check(kIdPoints, settings_.points);
  dx.Check(kIdCurves, settings_.curves);
}

void vFilterDialog::OnFilterClicked() {
  // The controls must be read first, or Apply would send the host the values from before the
  // click.
  UpdateData(true);
  vWaitCursor wait;
  settings_.Apply(host_);
}

void vFilterDialog::OnProblemsClicked() {
  UpdateData(true);
  vWaitCursor wait;
  settings_.ApplyProblems(host_);
}

// The member pointer picks the one setting to change, then all controls are shown again from the
// settings. Clicks on the filter controls are read in at once, so this refresh does not undo them.
void vFilterDialog::Sync(int vFilterSettings::*member, int value) {
  settings_.*member = value;
  UpdateData(false);
}

void vFilterDialog::SyncPoints(int value) { Sync(&vFilterSettings::points, value); }
void vFilterDialog::SyncLines(int value) { Sync(&vFilterSettings::lines, value); }
void vFilterDialog::SyncCurves(int value) { Sync(&vFilterSettings::curves, value); }
void vFilterDialog::SyncFaces(int value) { Sync(&vFilterSettings::faces, value); }

// This and the three functions below may be called at any time: with no window open they do
// nothing, and the next window loads its values from the host.
void SyncFilterDialogPoints(int value) {
  if (g_filterDialog) g_filterDialog->SyncPoints(value);
}
void SyncFilterDialogLines(int value) {
  if (g_filterDialog) g_filterDialog->SyncLines(value);
}
void SyncFilterDialogCurves(int value) {
  if (g_filterDialog) g_filterDialog->SyncCurves(value);
}
void SyncFilterDialogFaces(int value) {
  if (g_filterDialog) g_filterDialog->SyncFaces(value);
}
