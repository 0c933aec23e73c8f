#pragma once
// The Material dialog: a library material's name, its ambient, diffuse and
// specular colours and the texture map it shows, with buttons to cut a new
// texture map, choose one of the project's or retouch it. A null material
// makes a new one on OK.

#include "dialogs/dialog.h"
#include "dialogs/material_settings.h"

class vColorSwatch;
class vLibraryMaterial;
class vObjectEditHost;
class vPreviewStatic;

class vMaterialDialog final : public vDialog {
  Q_OBJECT

 public:
  inline static constexpr int kTemplateId = 250;
  vMaterialDialog(vLibraryMaterial* material, vObjectEditHost& host, QWidget* parent = nullptr);
  const vMaterialSettings& Settings() const { return settings_; }
  // Whether "New..." closed the dialog: the caller then starts the texture
  // map tool (WaitForTexture) once every dialog has gone.
  bool NewTextureAsked() const { return newTexture_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnButton(int id) override;

 private:
  // The preview, the texture's path and Touch Up follow the texture.
  void ShowTexture(bool readControls);

  vMaterialSettings settings_;
  vObjectEditHost& host_;
  vPreviewStatic* preview_;
  std::string textureText_;
  bool newTexture_ = false;
};

class vEntityDialogRegistry;

// ShowProperties on a library material opens the Material dialog, on a
// texture map the Texture Map dialog. The host must outlive the registry's
// entries.
void RegisterMaterialDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host);

// The Material dialog, modal; true when it ended with OK. After "New..."
// the texture map tool waits for the material's texture.
bool RunMaterialDialog(vLibraryMaterial* material, vObjectEditHost& host, QWidget* parent = nullptr);
