/*
 * Lets the person choose which of the current material's colours a picked colour replaces, and
 * shows those colours in swatches. The window is modeless, and a global pointer leads Open,
 * Current and Close to the one that is open. A picked colour passes through ApplyPickedColor to
 * the settings, which write it into the material, and the swatches are then read again.
 */
#include "dialogs/pick_color_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/display_state.h"
#include "dialogs/color_swatch.h"
#include "dialogs/control_id.h"
#include "dialogs/material_dialog.h"
#include "dialogs/object_edit_host.h"
#include "model/entity_lists.h"
#include "model/library_material.h"
#include "model/project.h"

namespace {

// The order matches vPickColorSettings::Target, since the index of the checked radio button
// becomes settings_.target.
constexpr int kTargetRadios[] = {1287, 1281, 1282, 1283};
constexpr const char* kTargetLabels[] = {"All", "Ambient", "Difuse", "Specular"};
constexpr int kSwatches[] = {1284, 1285, 1286};

vPickMaterialColorDialog* g_openPickDialog = nullptr;

}  // namespace

vPickMaterialColorDialog::vPickMaterialColorDialog(vObjectEditHost& host)
    : vDialog(kTemplateId, "Pick Material Color"), host_(host) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Color", this);
  auto* grid = new QGridLayout(group);
  auto* radios = new QButtonGroup(this);
  for (int index = 0; index < 4; ++index) {
    auto* radio = WithId(new QRadioButton(kTargetLabels[index], group), kTargetRadios[index]);
    radios->addButton(radio, index);
    grid->addWidget(radio, index, 0);
    // "All" has no swatch of its own, so radio button 1 pairs with swatch 0.
    if (index > 0) grid->addWidget(WithId(new vColorSwatch(group), kSwatches[index - 1]), index, 1);
  }
  connect(radios, &QButtonGroup::idClicked, this, [this] { UpdateData(true); });
  layout->addWidget(group);
}

vPickMaterialColorDialog::~vPickMaterialColorDialog() {
  // Close has cleared the pointer before this, and a newer window may have taken it since; that
  // one must stay registered.
  if (g_openPickDialog == this) g_openPickDialog = nullptr;
}

vPickMaterialColorDialog* vPickMaterialColorDialog::Open(vObjectEditHost& host) {
  if (g_openPickDialog) return g_openPickDialog;
  // The conditions run in order: the Material dialog appears when faces are selected without a
  // current material, and the faces take the new material only after the dialog reports success.
  if (g_selectedFaces > 0 && !g_currentMaterial && RunMaterialDialog(nullptr, host) && g_project &&
      g_project->SetSelectedFacesMaterial(g_currentMaterial, g_displayMode)) {
    host.SetModified();
  }
  g_openPickDialog = new vPickMaterialColorDialog(host);
  g_openPickDialog->ShowModeless();
  return g_openPickDialog;
}

void vPickMaterialColorDialog::Close() {
  if (vPickMaterialColorDialog* open = g_openPickDialog) {
    // Cleared before the window ends, so that Open and Current no longer find a window that is
    // closing.
    g_openPickDialog = nullptr;
    open->EndDialog(kIdCancel);
  }
}

vPickMaterialColorDialog* vPickMaterialColorDialog::Current() { return g_openPickDialog; }

void vPickMaterialColorDialog::DoDataExchange(vDataExchange& dx) {
  dx.Radio({kTargetRadios[0], kTargetRadios[1], kTargetRadios[2], kTargetRadios[3]}, settings_.target);
}

void vPickMaterialColorDialog::OnInitDialog() {
  UpdateData(false);
  RefreshSwatches();
}

void vPickMaterialColorDialog::RefreshSwatches() {
  const vLibraryMaterial* material = g_currentMaterial;
  if (!material) return;
  const vColor* colors[] = {&material->ambient, &material->diffuse, &material->specular};
  for (std::size_t i = 0; i < std::size(kSwatches); ++i) {
    FindControl<vColorSwatch>(this, kSwatches[i])->Show(*colors[i]);
  }
}

void vPickMaterialColorDialog::ApplyPickedColor(const vColor& color) {
  UpdateData(true);
  settings_.ApplyPickedColor(color, host_);
  RefreshSwatches();
}
