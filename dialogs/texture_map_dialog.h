#pragma once
// The Texture Map dialog: the material a texture map belongs to, its BMP
// and JPEG files and its size in powers of two, over a preview of the
// photo's rectangle it is cut from. OK cuts and writes it.

#include <memory>

#include "dialogs/dialog.h"
#include "dialogs/texture_map_settings.h"

class vObjectEditHost;
class vPreviewStatic;

class vTextureMapDialog final : public vDialog {
  Q_OBJECT

 public:
  inline static constexpr int kTemplateId = 274;
  vTextureMapDialog(std::unique_ptr<vTextureMapSettings> settings, vObjectEditHost& host,
                    QWidget* parent = nullptr);
  const vTextureMapSettings& Settings() const { return *settings_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnButton(int id) override;

 private:
  void ShowSizes();
  void MaterialChanged(const QString& name);

  std::unique_ptr<vTextureMapSettings> settings_;
  vObjectEditHost& host_;
  vPreviewStatic* preview_;
};

// The dialog for a rectangle (fractions of the picture) dragged over a
// photo, with the material waiting for a texture or none; a rectangle too
// small to cut from opens nothing. True when it ended with OK.
bool RunNewTextureMapDialog(vProjectImage& photo, const v2DRect& region, vLibraryMaterial* material,
                            vObjectEditHost& host, QWidget* parent = nullptr);
// The dialog for an existing texture map; true on OK.
bool RunTextureMapDialog(vTexture& texture, vObjectEditHost& host, QWidget* parent = nullptr);
