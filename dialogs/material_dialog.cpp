/*
 * Builds and runs the dialog that edits a library material through a vMaterialSettings member. The
 * colour buttons and the texture choice change those settings directly, while the name passes
 * through UpdateData and DoDataExchange. OK and "New..." both read the controls and commit, and
 * either one closes the dialog only if that succeeds. RunMaterialDialog then starts the wait for a
 * new texture once the modal loop has ended, and RegisterMaterialDialogs connects materials and
 * textures to their dialogs.
 */
#include "dialogs/material_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/document_dialogs.h"
#include "app/person_interface.h"
#include "dialogs/color_swatch.h"
#include "dialogs/control_id.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/preview_static.h"
#include "dialogs/texture_map_dialog.h"
#include "model/entity_lists.h"
#include "model/library_material.h"
#include "model/photo_image.h"
#include "model/project_image.h"
#include "model/texture.h"

namespace {

constexpr int kNameEdit = 1163;
constexpr int kTextureText = 1368;
constexpr int kPreview = 1337;
constexpr int kNewButton = 1369;
constexpr int kSelectButton = 1367;
constexpr int kTouchUpButton = 1370;

// The Select Image dialog's kind for texture maps.
constexpr int kTextureImages = 2;

struct ColorRow {
  const char* label;
  int swatchId;
  int buttonId;
};
// The order must match the colour arrays in the constructor and in OnInitDialog, which are paired
// with these rows by index.
constexpr ColorRow kColorRows[] = {
    {"Ambient Color:", 1284, 1287},
    {"Difuse Color:", 1285, 1288},
    {"Specular Color:", 1286, 1289},
};

}  // namespace

vMaterialDialog::vMaterialDialog(vLibraryMaterial* material, vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Material", parent), settings_(material), host_(host) {
  auto* fields = new QGridLayout();
  fields->addWidget(new QLabel("Name:", this), 0, 0);
  fields->addWidget(WithId(new QLineEdit(this), kNameEdit), 0, 1, 1, 2);
  // The button handlers below keep these pointers into settings_, so a chosen colour lands there
  // at once and Commit finds it.
  vColor* colors[] = {&settings_.ambient, &settings_.diffuse, &settings_.specular};
  int row = 1;
  for (const ColorRow& colorRow : kColorRows) {
    // Row 0 of the grid holds the name, so colours start at row 1 and the index is one less.
    vColor* color = colors[row - 1];
    fields->addWidget(new QLabel(colorRow.label, this), row, 0);
    auto* swatch = WithId(new vColorSwatch(this), colorRow.swatchId);
    fields->addWidget(swatch, row, 1);
    auto* set = WithId(new QPushButton("Set...", this), colorRow.buttonId);
    fields->addWidget(set, row, 2);
    connect(set, &QPushButton::clicked, this, [swatch, color] { swatch->Choose(*color); });
    ++row;
  }
  auto* group = new QGroupBox("Texture Map", this);
  auto* texture = new QGridLayout(group);
  texture->addWidget(WithId(new QLabel("(none)", group), kTextureText), 0, 0, 1, 3);
  preview_ = WithId(new vPreviewStatic(group), kPreview);
  preview_->setMinimumSize(120, 90);
  texture->addWidget(preview_, 1, 0, 1, 3);
  int column = 0;
  for (auto [id, text] : {std::pair{kNewButton, "New..."}, std::pair{kSelectButton, "Select..."},
                          std::pair{kTouchUpButton, "Touch Up..."}}) {
    auto* button = WithId(new QPushButton(text, group), id);
    texture->addWidget(button, 2, column++);
    // The init capture makes a copy of id, as a C++17 lambda cannot capture a structured binding
    // by its name.
    connect(button, &QPushButton::clicked, this, [this, id = id] { OnButton(id); });
  }
  fields->addWidget(group, row, 0, 1, 3);
  PlaceBesideButtonColumn(fields, {{kIdOk, "OK"}, {kIdCancel, "Cancel"}, {kIdHelp, "Help"}});
}

void vMaterialDialog::DoDataExchange(vDataExchange& dx) {
  dx.Text(kNameEdit, settings_.name);
  dx.Text(kTextureText, textureText_);
}

void vMaterialDialog::OnInitDialog() {
  const vColor* colors[] = {&settings_.ambient, &settings_.diffuse, &settings_.specular};
  for (std::size_t i = 0; i < std::size(kColorRows); ++i) {
    FindControl<vColorSwatch>(this, kColorRows[i].swatchId)->Show(*colors[i]);
  }
  // g_textures may be null, and with no texture maps there is nothing to select.
  FindControl(this, kSelectButton)->setEnabled(g_textures && !g_textures->IsEmpty());
  // Nothing has been typed yet, so the controls are only written, not read first.
  ShowTexture(false);
}

void vMaterialDialog::ShowTexture(bool readControls) {
  // Saves the name typed so far; the UpdateData(false) below would otherwise write the older one
  // over it.
  if (readControls) UpdateData(true);
  preview_->SetImage(settings_.texture);
  auto* text = FindControl<QLabel>(this, kTextureText);
  // Long paths lose their middle, which keeps the folder's start and the file name visible. At
  // least 200 pixels are allowed, so a label 120 wide still gets text cut for 200.
  textureText_ = settings_.texture
                     ? text->fontMetrics()
                           .elidedText(QString::fromStdString(settings_.texture->Path()), Qt::ElideMiddle,
                                       std::max(text->width(), 200))
                           .toStdString()
                     : std::string();
  FindControl(this, kTouchUpButton)->setEnabled(settings_.texture != nullptr);
  UpdateData(false);
  // Comes after UpdateData(false), which has just put the empty textureText_ into the label.
  if (!settings_.texture) text->setText("(none)");
}

void vMaterialDialog::OnOK() {
  // A refused commit, such as one with an empty name, leaves the dialog open with its contents.
  if (!UpdateData(true) || !settings_.Commit(host_)) return;
  EndDialog(kIdOk);
}

void vMaterialDialog::OnButton(int id) {
  switch (id) {
    case kNewButton:
      // Commits first, so that a material exists for the texture tool to wait on; newTexture_
      // stays false if this fails.
      if (!UpdateData(true) || !settings_.Commit(host_)) return;
      newTexture_ = true;
      EndDialog(kIdOk);
      return;
    case kSelectButton:
      // A null image means none was chosen, and the present texture stays.
      if (vProjectImage* image = DocumentDialogs().ChooseImage(kTextureImages)) {
        settings_.texture = image;
        ShowTexture(true);
      }
      return;
    case kTouchUpButton:
      settings_.TouchUp();
      return;
    default:
      vDialog::OnButton(id);
  }
}

bool RunMaterialDialog(vLibraryMaterial* material, vObjectEditHost& host, QWidget* parent) {
  vMaterialDialog dialog(material, host, parent);
  if (dialog.RunModal() != kIdOk) return false;
  // Asks the settings for the material and not the parameter, which is null when the dialog made a
  // new one.
  if (dialog.NewTextureAsked()) vMaterialSettings::WaitForTexture(*dialog.Settings().Material());
  return true;
}

void RegisterMaterialDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host) {
  registry.Register<vLibraryMaterial>([&host](vLibraryMaterial& material) { RunMaterialDialog(&material, host); });
  registry.Register<vTexture>([&host](vTexture& texture) { RunTextureMapDialog(texture, host); });
}
