/*
 * Shows the project's colours, defaults and curve settings on three pages of one sheet. Each page
 * works on its own copy of the values, taken when it is constructed, and the person's changes stay
 * in that copy. When the sheet ends with OK, ApplySettings writes the copies to the settings and
 * the document. Controls are found by their ids, so the ids must agree between building a page and
 * exchanging its data.
 */
#include "dialogs/project_properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/document.h"
#include "app/person_interface.h"
#include "app/settings.h"
#include "dialogs/color_swatch.h"
#include "dialogs/control_id.h"
#include "dialogs/name_combo_box.h"
#include "resources/text_table.h"

namespace {

constexpr int kCaptionText = 60124;

constexpr int kFontSample = 1239;
constexpr int kFontButton = 1236;
constexpr int kLineWidthCombo = 1276;
constexpr int kCameraCombo = 1227;
constexpr int kCroppedCheck = 1229;
constexpr int kNewStationCheck = 1228;
constexpr int kTurntableCheck = 1230;
constexpr int kOddJpegCheck = 1544;
constexpr int kCurvesAfterStationsCheck = 1647;
// The tessellation radios in the order of their levels.
constexpr int kFineRadio = 1651;
// The ids do not follow the order of the levels, so the radio exchange has to list them one by
// one.
constexpr int kMediumRadio = 1649;
constexpr int kCoarseRadio = 1650;

// One colour line of the page: its caption, the field showing the colour and the button that
// changes it.
struct SwatchRow {
  const char* label;
  int swatchId;
  int buttonId;
};
// The order must match the colour arrays in the constructor and in OnInitDialog: the third row,
// "Lines:", goes with values_.lines. A row moved here alone would show and change another colour.
constexpr SwatchRow kSwatchRows[] = {
    {"Selected objects:", 1231, 1216},
    {"Points:", 1232, 1233},
    {"Lines:", 1234, 1235},
    {"Faces:", 1237, 1238},
};

// Returns the box so that the caller can go on to change it, as the defaults page does to hide two
// of them.
QCheckBox* AddCheck(QWidget* page, QVBoxLayout* layout, int id, const char* text) {
  auto* box = WithId(new QCheckBox(text, page), id);
  layout->addWidget(box);
  return box;
}

}  // namespace

// ---- Colors ----

vColorSettingsPage::vColorSettingsPage(const vSettings& settings)
    : vPropertyPage(kTemplateId, "Colors"), values_(settings) {
  auto* layout = new QGridLayout(this);
  // Pointers into the page's own copy, which lives as long as the buttons' handlers that use them.
  vColor* colors[] = {&values_.selected, &values_.points, &values_.lines, &values_.faces};
  int row = 0;
  for (const SwatchRow& swatchRow : kSwatchRows) {
    vColor* color = colors[row];
    layout->addWidget(new QLabel(swatchRow.label, this), row, 0);
    auto* swatch = WithId(new vColorSwatch(this), swatchRow.swatchId);
    layout->addWidget(swatch, row, 1);
    auto* set = WithId(new QPushButton("Set...", this), swatchRow.buttonId);
    layout->addWidget(set, row, 2);
    // The handler captures the pointer for this row, and the choice goes straight into values_.
    // The colours therefore take no part in DoDataExchange.
    connect(set, &QPushButton::clicked, this, [swatch, color] { swatch->Choose(*color); });
    ++row;
  }
  layout->addWidget(new QLabel("Font:", this), row, 0);
  // The row count runs on from the loop: four colours fill rows 0 to 3, the font takes row 4 and
  // the line width row 5.
  layout->addWidget(WithId(new QLabel("...xyz...", this), kFontSample), row, 1);
  auto* font = WithId(new QPushButton("Set...", this), kFontButton);
  layout->addWidget(font, row, 2);
  connect(font, &QPushButton::clicked, this, [this] { ChooseFont(); });
  ++row;
  layout->addWidget(new QLabel("Line width:", this), row, 0);
  auto* width = WithId(new QComboBox(this), kLineWidthCombo);
  // The position in the list is the stored value: Thin 0, Medium 1, Thick 2. Reordering the
  // entries would change the meaning of lineWidthIndex.
  width->addItems({"Thin", "Medium", "Thick"});
  layout->addWidget(width, row, 1);
}

// Colours and font sample are set directly from the copy; UpdateData then brings in the line
// width, the one value that goes through the exchange.
void vColorSettingsPage::OnInitDialog() {
  const vColor* colors[] = {&values_.selected, &values_.points, &values_.lines, &values_.faces};
  for (std::size_t i = 0; i < std::size(kSwatchRows); ++i) {
    FindControl<vColorSwatch>(this, kSwatchRows[i].swatchId)->Show(*colors[i]);
  }
  FindControl(this, kFontSample)->setFont(ToQFont(values_.font));
  UpdateData(false);
}

void vColorSettingsPage::DoDataExchange(vDataExchange& dx) { dx.ComboIndex(kLineWidthCombo, values_.lineWidthIndex); }

// The screen is read first, so Check sees the values as entered; if reading fails, Check is not
// run. Either failure refuses to leave the page.
bool vColorSettingsPage::OnKillActive() { return UpdateData(true) && values_.Check(); }

void vColorSettingsPage::ChooseFont() {
  // The sample is redrawn only after a choice was made; otherwise it keeps the font it shows.
  if (!Person().ChooseFont(values_.font)) return;
  FindControl(this, kFontSample)->setFont(ToQFont(values_.font));
}

// ---- Defaults ----

vDefaultsPage::vDefaultsPage(const vSettings& settings, const vDoc& doc)
    : vPropertyPage(kTemplateId, "Defaults"), values_(settings, doc) {
  auto* layout = new QVBoxLayout(this);
  AddCheck(this, layout, kNewStationCheck, "New camera station for each image");
  // This box and the turntable one are hidden but still made, because DoDataExchange looks up both
  // ids. Their values pass through the screen without the person being able to change them.
  AddCheck(this, layout, kCroppedCheck, "Assume images are cropped")->hide();
  AddCheck(this, layout, kTurntableCheck, "Object(s) are on a turntable")->hide();
  layout->addWidget(new QLabel("Default camera type:", this));
  layout->addWidget(WithId(new vNameComboBox(this), kCameraCombo));
  AddCheck(this, layout, kOddJpegCheck, "Use odd size JPEG texture maps");
  layout->addWidget(new QLabel("(to work around Netscape 3D bug)", this));
  layout->addStretch();
}

void vDefaultsPage::OnInitDialog() {
  auto* cameras = FindControl<QComboBox>(this, kCameraCombo);
  for (const std::string& name : vDefaultSettings::CameraEntries()) {
    cameras->addItem(QString::fromStdString(name));
  }
  // The list must be filled before the name is looked up. A name that is not in it gives -1, which
  // leaves no camera selected.
  cameras->setCurrentIndex(cameras->findText(QString::fromStdString(values_.defaultCamera)));
  UpdateData(false);
}

void vDefaultsPage::DoDataExchange(vDataExchange& dx) {
  dx.Check(kCroppedCheck, values_.imagesCropped);
  dx.Check(kNewStationCheck, values_.newStationPerImage);
  dx.Check(kTurntableCheck, values_.turntable);
  dx.Check(kOddJpegCheck, values_.oddSizeJpeg);
  // The camera is kept by name, not by index, so it is read by hand here. The other direction is
  // done once in OnInitDialog, after the list is filled.
  if (dx.IsSaving()) values_.defaultCamera = FindControl<QComboBox>(this, kCameraCombo)->currentText().toStdString();
}

// ---- Curves ----

vCurveSettingsPage::vCurveSettingsPage(const vDoc& doc) : vPropertyPage(kTemplateId, "Curves"), values_(doc) {
  auto* layout = new QVBoxLayout(this);
  AddCheck(this, layout, kCurvesAfterStationsCheck, "Calculate curves and circles after camera stations");
  auto* group = new QGroupBox("Curve Tessellation", this);
  auto* radios = new QVBoxLayout(group);
  radios->addWidget(WithId(new QRadioButton("Fine", group), kFineRadio));
  radios->addWidget(WithId(new QRadioButton("Medium", group), kMediumRadio));
  radios->addWidget(WithId(new QRadioButton("Coarse", group), kCoarseRadio));
  layout->addWidget(group);
  layout->addStretch();
}

void vCurveSettingsPage::DoDataExchange(vDataExchange& dx) {
  dx.Check(kCurvesAfterStationsCheck, values_.curvesAfterStations);
  // The order of the ids sets the level: Fine is 0, Medium 1 and Coarse 2.
  dx.Radio({kFineRadio, kMediumRadio, kCoarseRadio}, values_.tessellation);
}

// ---- Sheet ----

vProjectPropertiesDialog::vProjectPropertiesDialog(const vSettings& settings, const vDoc& doc, int firstPage,
                                                   QWidget* parent)
    : vPropertySheet(LoadText(kCaptionText), parent) {
  // The order of these calls is the order of the pages, to which firstPage refers. The pointers
  // are kept so that ApplySettings can reach each page's values.
  AddPage(colors_ = new vColorSettingsPage(settings));
  AddPage(defaults_ = new vDefaultsPage(settings, doc));
  AddPage(curves_ = new vCurveSettingsPage(doc));
  SetStartPage(firstPage);
}

void vProjectPropertiesDialog::ApplySettings(vSettings& settings, vDoc& doc) const {
  // Only what the person saw was read back from the screen; the other pages
  // still hold the values they started with, so applying them changes nothing.
  defaults_->Values().Apply(settings, doc);
  colors_->Values().Apply(settings, doc);
  curves_->Values().Apply(doc);
}

int RunProjectSettingsSheet(vSettings& settings, vDoc& doc, int firstPage, QWidget* parent) {
  vProjectPropertiesDialog sheet(settings, doc, firstPage, parent);
  const int result = sheet.RunModal();
  // Any other result drops the pages' copies with the sheet. Until this point settings and doc are
  // untouched by the pages, which received them as const.
  if (result == kIdOk) sheet.ApplySettings(settings, doc);
  return result;
}
