/*
 * Keeps a working copy of one library material, so the library stays as it was until the dialog is
 * accepted. The constructor fills the public fields from the material, or from a default one when
 * there is none; Commit then checks the name before it creates or changes anything. The material
 * list, the current material and the library's changed mark are globals, so a successful Commit is
 * seen outside this object at once.
 */
#include "dialogs/material_settings.h"

#include "app/document_host.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "dialogs/object_edit_host.h"
#include "model/library_line.h"
#include "model/library_material.h"
#include "model/photo_image.h"
#include "model/project_image.h"
#include "resources/text_format.h"

namespace {

constexpr int kMustGiveNameText = 60155;
constexpr int kNameUsedText = 60154;
constexpr int kNameNotForLibraryText = 60670;
constexpr int kMaterialNameText = 60327;
constexpr int kTouchUpReminderText = 60185;
constexpr int kNoPaintProgramText = 60186;

constexpr double kColorTolerance = 0.05;
constexpr int kSelectMode = 0;
constexpr int kTextureMapMode = 17;

// A colour as a screen pixel holds it.
vColor OnScreen(const vColor& color) { return vColor(color.ToCOLORREF()); }

}  // namespace

vLibraryMaterial* FindMaterialNamed(const std::string& name) {
  vLibraryMaterial* found = nullptr;
  for (vLibraryMaterial* material : g_materials) {
    // The search runs on after a match, so the last of several equal names wins.
    if (material->name == name) found = material;
  }
  return found;
}

std::string FreeMaterialName() {
  // Ends because the library is finite: with matl-1 and matl-2 taken, number 3 is returned.
  for (int number = 1;; ++number) {
    std::string name = FormatTextId(kMaterialNameText, {std::to_string(number)});
    if (!FindMaterialNamed(name)) return name;
  }
}

vMaterialSettings::vMaterialSettings(vLibraryMaterial* material)
    : material_(material), isNew_(material == nullptr) {
  if (material) {
    name = material->name;
    ambient = OnScreen(material->ambient);
    diffuse = OnScreen(material->diffuse);
    specular = OnScreen(material->specular);
    texture = material->textureImage;
  } else {
    vLibraryMaterial defaults;
    name = FormatTextId(kMaterialNameText, {std::to_string(g_materials.Count() + 1)});
    ambient = OnScreen(defaults.ambient);
    diffuse = OnScreen(defaults.diffuse);
    specular = OnScreen(defaults.specular);
  }
}

bool vMaterialSettings::Commit(vObjectEditHost& host) {
  if (name.empty()) {
    ShowMessageId(kMustGiveNameText);
    return false;
  }
  if (!LibraryTextFault(name).empty()) {
    ShowMessageId(kNameNotForLibraryText);
    return false;
  }
  vLibraryMaterial* material = material_;
  if (isNew_) {
    if (FindMaterialNamed(name)) {
      ShowMessageId(kNameUsedText);
      return false;
    }
    material = new vLibraryMaterial(name);
    material->changed = 1;
    g_materialLibraryChanged = 1;
  } else if (name != material->name && FindMaterialNamed(name)) {
    // The library file keeps one material a name: a second of the same name
    // would replace the first when the file is read again.
    ShowMessageId(kNameUsedText);
    return false;
  }
  // A channel going from 100 to 105 of 255 moves by about 0.02 and stays within the tolerance;
  // going to 120 moves it by about 0.08 and counts.
  const bool moved = !material->ambient.NearlyEqual(ambient, kColorTolerance) ||
                     !material->diffuse.NearlyEqual(diffuse, kColorTolerance) ||
                     !material->specular.NearlyEqual(specular, kColorTolerance) || material->name != name;
  // One move writes all the values, so a colour within the tolerance is carried along with one
  // beyond it.
  if (moved) {
    material->changed = 1;
    material->name = name;
    material->ambient = ambient;
    material->diffuse = diffuse;
    material->specular = specular;
    g_materialLibraryChanged = 1;
  }
  material->textureImage = texture;
  g_currentMaterial = material;
  if (isNew_) {
    // Registered once its name, colours and texture are set. Keeping the pointer makes a second
    // Commit on this object an edit instead of another new material.
    material->Register();
    material_ = material;
    isNew_ = false;
  }
  material->RefreshMaterialCombo();
  host.SendHint(kHintMaterialsChanged);
  return true;
}

void vMaterialSettings::WaitForTexture(vLibraryMaterial& material) {
  material.pick = 1;
  // The host passes through select mode first and is left in the texture map tool.
  DocumentHost().SetEditMode(kSelectMode);
  DocumentHost().SetEditMode(kTextureMapMode);
}

void vMaterialSettings::TouchUp() const {
  if (!texture) return;
  ShowMessageId(kTouchUpReminderText);
  if (!Person().OpenInBrowser(texture->Path())) ShowMessageIdAbout(kNoPaintProgramText, texture->Path());
}
