#pragma once
// The Pick Material Color window: the current material's three colours,
// and which of them a colour picked from a photo replaces. It is open while
// the pick-colour tool is (edit mode 18) and has no buttons.

#include "dialogs/dialog.h"
#include "dialogs/pick_color_settings.h"

class vObjectEditHost;

class vPickMaterialColorDialog final : public vDialog {
  Q_OBJECT

 public:
  inline static constexpr int kTemplateId = 261;

  // Opens the window, modeless, unless it is open: with faces selected and
  // no current material, the Material dialog first makes one for them.
  static vPickMaterialColorDialog* Open(vObjectEditHost& host);
  // Closes the open window, if any.
  static void Close();
  static vPickMaterialColorDialog* Current();

  // A colour the pick-colour tool took from a photo.
  void ApplyPickedColor(const vColor& color);
  // The swatches show the current material's colours (kept without one).
  void RefreshSwatches();
  const vPickColorSettings& Settings() const { return settings_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  explicit vPickMaterialColorDialog(vObjectEditHost& host);
  ~vPickMaterialColorDialog() override;

  vPickColorSettings settings_;
  vObjectEditHost& host_;
};
