/*
 * Builds the three-page export sheet around a single vExportSettings, which the sheet owns and the
 * pages reach through their reference to it. UpdateData(true) reads the Options controls into the
 * settings and UpdateData(false) writes them back, so handlers read first, let the settings act,
 * and then write back. Choosing a format also collects the problems again, which can bring the
 * Problems page to the front. OK lets the active page store its values, insists on a file name and
 * then exports.
 */
#include "dialogs/export_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/document.h"
#include "app/person_interface.h"
#include "dialogs/control_id.h"
#include "resources/text_table.h"

namespace {

constexpr int kCaptionText = 60126;
constexpr int kMustGiveNameText = 60155;

constexpr int kFileNameEdit = 1393;
constexpr int kBrowseButton = 1394;
constexpr int kObjectsList = 1405;
constexpr int kCameraViewsList = 1521;
// The format radios in the group's order, and the perspective radios.
constexpr int kFormatRadios[] = {1447, 1448, 1449, 1450, 1618, 1453, 1451, 1454, 1452};
constexpr int kPerspectiveRadios[] = {1541, 1542, 1543};
constexpr const char* kPerspectiveLabels[] = {"None", "Fast, crude", "Slow, accurate"};
constexpr int kProblemLines[] = {1457, 1458, 1459, 1460, 1461};
// This is a format code, compared with format->code and g_exportFormat, and not a position in the
// radio group.
constexpr int kRawTriangles = 6;

// Page positions follow the order of the AddPage calls in the vExportDialog constructor.
constexpr int kOptionsPage = 0;
constexpr int kProblemsPage = 2;

constexpr int kEntryRole = Qt::UserRole;

}  // namespace

// Each item carries the position of its entry, so two entries with the same text keep separate
// ticks.
void FillCheckList(QListWidget& list, const std::vector<vExportSettings::Entry>& entries) {
  list.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(QString::fromStdString(entries[i].text), &list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(entries[i].checked ? Qt::Checked : Qt::Unchecked);
    item->setData(kEntryRole, static_cast<int>(i));
  }
}

// Goes by the position stored in the item rather than by row or text. A position outside the
// vector is skipped, and an empty list leaves the entries as they are.
void ReadCheckList(const QListWidget& list, std::vector<vExportSettings::Entry>& entries) {
  for (int row = 0; row < list.count(); ++row) {
    const QListWidgetItem* item = list.item(row);
    const int index = item->data(kEntryRole).toInt();
    if (index >= 0 && index < static_cast<int>(entries.size())) {
      entries[static_cast<std::size_t>(index)].checked = item->checkState() == Qt::Checked;
    }
  }
}

// ---- Options ----

vExportOptionsPage::vExportOptionsPage(vExportDialog& sheet)
    : vPropertyPage(kTemplateId, "Export Options"), sheet_(sheet) {
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Filename:", this), 0, 0);
  layout->addWidget(WithId(new QLineEdit(this), kFileNameEdit), 0, 1);
  auto* browse = WithId(new QPushButton("Browse...", this), kBrowseButton);
  layout->addWidget(browse, 0, 2);
  connect(browse, &QPushButton::clicked, this, [this] { BrowseClicked(); });

  layout->addWidget(new QLabel("Objects:", this), 1, 0, Qt::AlignTop);
  auto* objectList = WithId(new QListWidget(this), kObjectsList);
  layout->addWidget(objectList, 1, 1, 2, 1);

  auto* formats = new QGroupBox("Format", this);
  auto* formatLayout = new QVBoxLayout(formats);
  // Button ids in the group are positions from 0, so idClicked delivers just what
  // ExportFormatAtRadio expects. The signal follows a click and not setChecked, so checking a
  // radio from code does not run FormatClicked.
  auto* formatGroup = new QButtonGroup(this);
  for (int index = 0; index < static_cast<int>(std::size(kFormatRadios)); ++index) {
    const vExportFormat* format = ExportFormatAtRadio(index);
    auto* radio = WithId(new QRadioButton(format->label, formats), kFormatRadios[index]);
    formatGroup->addButton(radio, index);
    formatLayout->addWidget(radio);
  }
  connect(formatGroup, &QButtonGroup::idClicked, this, [this](int index) { FormatClicked(index); });
  layout->addWidget(formats, 1, 2);

  auto* perspective = new QGroupBox("Perspective Correction", this);
  auto* perspectiveLayout = new QVBoxLayout(perspective);
  auto* perspectiveGroup = new QButtonGroup(this);
  for (int index = 0; index < static_cast<int>(std::size(kPerspectiveRadios)); ++index) {
    auto* radio = WithId(new QRadioButton(kPerspectiveLabels[index], perspective), kPerspectiveRadios[index]);
    perspectiveGroup->addButton(radio, index);
    perspectiveLayout->addWidget(radio);
  }
  connect(perspectiveGroup, &QButtonGroup::idClicked, this, [this](int index) { PerspectiveClicked(index); });
  layout->addWidget(perspective, 2, 2);
}

void vExportOptionsPage::OnInitDialog() {
  vExportSettings& settings = sheet_.Settings();
  settings.LoadOptions();
  UpdateData(false);
  for (int index = 0; index < static_cast<int>(std::size(kFormatRadios)); ++index) {
    FindControl(this, kFormatRadios[index])->setEnabled(ExportFormatAtRadio(index)->enabled);
  }
  // Accurate perspective correction is not offered.
  FindControl(this, kPerspectiveRadios[2])->setEnabled(false);
  // The list is filled here once, because DoDataExchange only reads it. Later UpdateData(false)
  // calls therefore leave the ticks alone.
  FillCheckList(*FindControl<QListWidget>(this, kObjectsList), settings.objects);
}

void vExportOptionsPage::DoDataExchange(vDataExchange& dx) {
  vExportSettings& settings = sheet_.Settings();
  dx.Text(kFileNameEdit, settings.fileName);
  dx.Radio({kFormatRadios[0], kFormatRadios[1], kFormatRadios[2], kFormatRadios[3], kFormatRadios[4],
            kFormatRadios[5], kFormatRadios[6], kFormatRadios[7], kFormatRadios[8]},
           settings.formatIndex);
  dx.Radio({kPerspectiveRadios[0], kPerspectiveRadios[1], kPerspectiveRadios[2]}, settings.perspectiveIndex);
  if (dx.IsSaving()) ReadCheckList(*FindControl<QListWidget>(this, kObjectsList), settings.objects);
}

// Returning false keeps the page active. The name is tested after the exchange, so it is the text
// now in the field that counts.
bool vExportOptionsPage::OnKillActive() {
  if (!UpdateData(true)) return false;
  if (!sheet_.Settings().fileName.empty()) return true;
  ShowMessageId(kMustGiveNameText);
  FindControl(this, kFileNameEdit)->setFocus();
  return false;
}

void vExportOptionsPage::FormatClicked(int radioIndex) {
  vExportSettings& settings = sheet_.Settings();
  const vExportFormat* format = ExportFormatAtRadio(radioIndex);
  if (!format || (format->code == kRawTriangles && g_exportFormat == kRawTriangles)) return;
  // Reads the typed name and the ticks first, since ChooseFormat may derive the new name from the
  // current one: "garden.dxf" becomes "garden.iv" for Inventor.
  UpdateData(true);
  if (settings.ChooseFormat(radioIndex)) UpdateData(false);
  sheet_.RefreshProblems();
}

// Takes effect at the click rather than at OK, so cancelling the sheet does not take it back.
void vExportOptionsPage::PerspectiveClicked(int index) {
  UpdateData(true);
  sheet_.Settings().ChoosePerspective(index);
}

void vExportOptionsPage::BrowseClicked() {
  // The chooser starts from the name in the field, so what was typed has to reach the settings
  // before Browse runs.
  UpdateData(true);
  sheet_.Settings().Browse();
  UpdateData(false);
}

// ---- Camera viewpoints ----

vExportCameraViewsPage::vExportCameraViewsPage(vExportDialog& sheet)
    : vPropertyPage(kTemplateId, "Camera Viewpoints"), sheet_(sheet) {
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(
      "Export camera viewpoints for the photos selected below (Inventor, VRML only):", this);
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addWidget(WithId(new QListWidget(this), kCameraViewsList));
}

// The list is rebuilt at each visit, so ticks from an earlier visit last only because OnKillActive
// stored them.
bool vExportCameraViewsPage::OnSetActive() {
  vExportSettings& settings = sheet_.Settings();
  settings.LoadCameraViews();
  FillCheckList(*FindControl<QListWidget>(this, kCameraViewsList), settings.cameraViews);
  return true;
}

// Ticks go to the photos as soon as the page is left, before any OK. The page has nothing to
// refuse.
bool vExportCameraViewsPage::OnKillActive() {
  vExportSettings& settings = sheet_.Settings();
  ReadCheckList(*FindControl<QListWidget>(this, kCameraViewsList), settings.cameraViews);
  settings.StoreCameraViews();
  return true;
}

// ---- Problems ----

vExportProblemsPage::vExportProblemsPage(vExportDialog& sheet)
    : vPropertyPage(kTemplateId, "Problems"), sheet_(sheet) {
  auto* layout = new QVBoxLayout(this);
  for (int id : kProblemLines) {
    auto* line = WithId(new QLabel(this), id);
    line->setWordWrap(true);
    // Room for two lines is reserved even while a label is empty, so a wrapped message does not
    // push the others down.
    line->setMinimumHeight(2 * line->fontMetrics().height());
    layout->addWidget(line);
  }
  layout->addStretch();
}

void vExportProblemsPage::ShowProblems() {
  const std::vector<std::string> texts = sheet_.Settings().ProblemTexts();
  // Runs over the five labels, not the texts: with two problems three labels are emptied, and a
  // sixth problem is not shown.
  for (std::size_t i = 0; i < std::size(kProblemLines); ++i) {
    FindControl<QLabel>(this, kProblemLines[i])
        ->setText(i < texts.size() ? QString::fromStdString(texts[i]) : QString());
  }
}

bool vExportProblemsPage::OnSetActive() {
  ShowProblems();
  return true;
}

// ---- Sheet ----

vExportDialog::vExportDialog(vDoc& doc, QWidget* parent)
    : vPropertySheet(LoadText(kCaptionText), parent), settings_(doc) {
  // The export works from the project's values even when the person never
  // looks at the Options page (the sheet may open on Problems).
  settings_.LoadOptions();
  // Must come before the pages and the first RefreshProblems, since the Options page fills its
  // list from these entries.
  settings_.LoadObjects();
  AddPage(options_ = new vExportOptionsPage(*this));
  AddPage(cameraViews_ = new vExportCameraViewsPage(*this));
  AddPage(problems_ = new vExportProblemsPage(*this));
  RefreshProblems();
  built_ = true;
}

// Without problems the lines are emptied and the page in front stays. With problems the step
// depends on the moment: during construction it only sets the start page, later it rewrites the
// lines or switches pages.
void vExportDialog::RefreshProblems() {
  if (!settings_.RefreshProblems()) {
    problems_->ShowProblems();
    return;
  }
  if (!built_) {
    SetStartPage(kProblemsPage);
  } else if (ActiveIndex() == kProblemsPage) {
    problems_->ShowProblems();
  } else {
    SetActivePage(kProblemsPage);
  }
}

void vExportDialog::OnOK() {
  // Only the active page is asked here, as the others stored their values when they were left.
  if (ActivePage() && !ActivePage()->OnKillActive()) return;
  // Needed although the Options page checks this itself: the sheet may have opened on Problems and
  // never left it.
  if (settings_.fileName.empty()) {
    ShowMessageId(kMustGiveNameText);
    SetActivePage(kOptionsPage);
    return;
  }
  // False keeps the sheet open, as for a format that cannot be written. True does not promise a
  // file: a declined overwrite or a missing folder also closes the sheet.
  if (!settings_.Export()) return;
  done(kIdOk);
}

int RunExportDialog(vDoc& doc, QWidget* parent) {
  vExportDialog sheet(doc, parent);
  return sheet.RunModal();
}
