/*
 * Shows a texture map's settings and turns the person's actions into calls on them; cutting, sizes
 * and files are the work of vTextureMapSettings, which the dialog owns. UpdateData carries the two
 * paths both ways and the material name only out of its box, while ShowSizes fills the size labels
 * separately. An action that reads the paths saves the fields first and shows the settings again
 * afterwards. Two functions at the end run the dialog for a new rectangle or an existing texture.
 */
#include "dialogs/texture_map_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/control_id.h"
#include "dialogs/name_combo_box.h"
#include "dialogs/preview_static.h"
#include "model/texture.h"

namespace {

constexpr int kMaterialCombo = 1543;
constexpr int kBmpEdit = 1393;
constexpr int kBmpBrowse = 1394;
constexpr int kJpegEdit = 1395;
constexpr int kJpegBrowse = 1402;
constexpr int kPreview = 1045;
constexpr int kWidthText = 1396;
constexpr int kWidthUp = 1397;
constexpr int kWidthDown = 1398;
constexpr int kHeightText = 1399;
constexpr int kHeightUp = 1400;
constexpr int kHeightDown = 1401;
constexpr int kTouchUpButton = 1478;
constexpr int kRefreshButton = 1479;
// The characters a file field shows at once.
constexpr int kPathFieldChars = 64;

}  // namespace

vTextureMapDialog::vTextureMapDialog(std::unique_ptr<vTextureMapSettings> settings, vObjectEditHost& host,
                                     QWidget* parent)
    : vDialog(kTemplateId, "Texture Map", parent), settings_(std::move(settings)), host_(host) {
  auto* fields = new QGridLayout();
  // The browse, size and touch-up buttons share one handler and are told apart by their id in
  // OnButton.
  const auto button = [this](int id, const char* text) {
    auto* made = WithId(new QPushButton(text, this), id);
    connect(made, &QPushButton::clicked, this, [this, id] { OnButton(id); });
    return made;
  };
  fields->addWidget(new QLabel("Material:", this), 0, 0);
  auto* materials = WithId(new vNameComboBox(this), kMaterialCombo);
  materials->setEditable(true);
  // Sent while a name is typed as well as when one is picked, so MaterialChanged also sees
  // unfinished names.
  connect(materials, &QComboBox::currentTextChanged, this, [this](const QString& name) { MaterialChanged(name); });
  fields->addWidget(materials, 0, 1, 1, 3);
  // Wide enough for a typical path with its folder; a longer one is shown
  // whole in the field's tooltip.
  const auto pathField = [this](int id) {
    auto* field = WithId(new QLineEdit(this), id);
    // An average character width of 7 pixels makes the field at least 64 * 7 = 448 wide.
    field->setMinimumWidth(kPathFieldChars * fontMetrics().averageCharWidth());
    // textChanged also comes when code sets the text, so a path filled in by the dialog gets its
    // tooltip too. With the field as context, the connection ends with it.
    connect(field, &QLineEdit::textChanged, field, [field](const QString& path) { field->setToolTip(path); });
    return field;
  };
  fields->addWidget(new QLabel("BMP file:", this), 1, 0);
  fields->addWidget(pathField(kBmpEdit), 1, 1, 1, 2);
  fields->addWidget(button(kBmpBrowse, "Browse..."), 1, 3);
  fields->addWidget(new QLabel("JPEG file:", this), 2, 0);
  fields->addWidget(pathField(kJpegEdit), 2, 1, 1, 2);
  fields->addWidget(button(kJpegBrowse, "Browse..."), 2, 3);
  preview_ = WithId(new vPreviewStatic(this), kPreview);
  preview_->setMinimumSize(160, 120);
  fields->addWidget(preview_, 3, 0, 1, 4);
  fields->addWidget(WithId(new QLabel(this), kWidthText), 4, 0, 1, 2);
  fields->addWidget(button(kWidthUp, "+"), 4, 2);
  fields->addWidget(button(kWidthDown, "-"), 4, 3);
  fields->addWidget(WithId(new QLabel(this), kHeightText), 5, 0, 1, 2);
  fields->addWidget(button(kHeightUp, "+"), 5, 2);
  fields->addWidget(button(kHeightDown, "-"), 5, 3);
  fields->addWidget(button(kTouchUpButton, "Touch Up BMP"), 6, 0, 1, 2);
  fields->addWidget(button(kRefreshButton, "Refresh After Touchup"), 6, 2, 1, 2);
  PlaceBesideButtonColumn(fields, {{kIdOk, "OK"}, {kIdCancel, "Cancel"}, {kIdHelp, "Help"}});
}

void vTextureMapDialog::DoDataExchange(vDataExchange& dx) {
  dx.Text(kBmpEdit, settings_->bmpPath);
  dx.Text(kJpegEdit, settings_->jpegPath);
  // The name is not written back to the box: MaterialChanged shows the settings at every change of
  // text, and setting the box from there would interfere with typing.
  if (dx.IsSaving()) settings_->materialName = FindControl<QComboBox>(this, kMaterialCombo)->currentText().toStdString();
}

// The material can be chosen only for a new texture map, while touching up and refreshing are
// enabled only for an existing one.
void vTextureMapDialog::OnInitDialog() {
  const bool isNew = settings_->IsNew();
  auto* materials = FindControl<QComboBox>(this, kMaterialCombo);
  materials->setEnabled(isNew);
  FindControl(this, kTouchUpButton)->setEnabled(!isNew);
  FindControl(this, kRefreshButton)->setEnabled(!isNew);
  preview_->SetImage(settings_->Photo(), settings_->Region());
  {
    // Filling the list is not the person's choice of a material.
    const QSignalBlocker quiet(materials);
    for (const std::string& name : settings_->MaterialEntries()) materials->addItem(QString::fromStdString(name));
    // The first entry added becomes the current text by itself, so the settings' own name is put
    // in after the list is filled. The box is editable and shows the name even if the list lacks
    // it.
    materials->setCurrentText(QString::fromStdString(settings_->materialName));
  }
  ShowSizes();
  UpdateData(false);
}

// The sizes are labels outside DoDataExchange, so UpdateData does not refresh them; call this
// after a step in width or height.
void vTextureMapDialog::ShowSizes() {
  FindControl<QLabel>(this, kWidthText)->setText(QString::fromStdString(settings_->WidthText()));
  FindControl<QLabel>(this, kHeightText)->setText(QString::fromStdString(settings_->HeightText()));
}

void vTextureMapDialog::MaterialChanged(const QString& name) {
  settings_->ChooseMaterial(name.toStdString());
  UpdateData(false);
}

void vTextureMapDialog::OnOK() {
  // Commit runs only when the fields were read, and a failure of either keeps the dialog open with
  // its entries.
  if (!UpdateData(true) || !settings_->Commit(host_)) return;
  EndDialog(kIdOk);
}

void vTextureMapDialog::OnButton(int id) {
  switch (id) {
    case kWidthUp:
    case kWidthDown:
      settings_->StepWidth(id == kWidthUp ? 1 : -1);
      ShowSizes();
      return;
    case kHeightUp:
    case kHeightDown:
      settings_->StepHeight(id == kHeightUp ? 1 : -1);
      ShowSizes();
      return;
    case kBmpBrowse:
    case kJpegBrowse:
      // Saves what was typed first, since showing the settings after a successful browse rewrites
      // both path fields, not just the one browsed for.
      UpdateData(true);
      if (id == kBmpBrowse ? settings_->BrowseBmp() : settings_->BrowseJpeg()) UpdateData(false);
      return;
    case kTouchUpButton:
      settings_->TouchUp();
      return;
    case kRefreshButton:
      UpdateData(true);
      // The preview is repainted only after a successful refresh, but the fields are shown again
      // in either case.
      if (settings_->Refresh(host_)) preview_->update();
      UpdateData(false);
      return;
    default:
      // Ids that belong to none of the controls above are left to the base dialog.
      vDialog::OnButton(id);
  }
}

bool RunNewTextureMapDialog(vProjectImage& photo, const v2DRect& region, vLibraryMaterial* material,
                            vObjectEditHost& host, QWidget* parent) {
  // Checked before anything is built, so a rectangle that cannot be cut gives the same false as a
  // cancelled dialog.
  if (!vTextureMapSettings::CanCut(photo, region)) return false;
  vTextureMapDialog dialog(std::make_unique<vTextureMapSettings>(photo, region, material), host, parent);
  return dialog.RunModal() == kIdOk;
}

bool RunTextureMapDialog(vTexture& texture, vObjectEditHost& host, QWidget* parent) {
  // The dialog takes over the settings, and both end when this function returns; what has to last
  // must be stored by then.
  vTextureMapDialog dialog(std::make_unique<vTextureMapSettings>(texture), host, parent);
  return dialog.RunModal() == kIdOk;
}
