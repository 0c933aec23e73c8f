#pragma once
// The Primitive Tool palette of edit mode 10: a modeless window with the
// block primitive's fields, none of which does anything yet (only the
// "Parent:" drop-down is bound). The edit-mode switch shows it when the
// mode becomes 10 and destroys it when the mode changes again.

#include "dialogs/dialog.h"

class vPrimitiveToolDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 253;

  // Shows the palette when it is not shown; destroys it.
  static void ShowPalette();
  static void DestroyPalette();
  static vPrimitiveToolDialog* Palette();

  vPrimitiveToolDialog();
  ~vPrimitiveToolDialog() override;

 protected:
  // The palette goes with the edit mode only: Escape leaves it open.
  void OnCancel() override {}
};
