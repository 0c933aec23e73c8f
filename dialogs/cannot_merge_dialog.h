#pragma once
// The Cannot Merge dialog: the merge tool shows it, modally, when the two
// curves it should merge do not share their start and end points.

#include "dialogs/dialog.h"

class vCannotMergeDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 383;
  inline static constexpr int kIdHelpTopic = 57670;

  explicit vCannotMergeDialog(QWidget* parent = nullptr);

 protected:
  void OnButton(int id) override;
};
