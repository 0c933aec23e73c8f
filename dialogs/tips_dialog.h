#pragma once
// A Helpful Tips page (templates 351, 354, 355, 356), run modally by the
// project window's tip timers. Its box "Show this tip each time." shows
// the tip's ShowTips setting; Close (and Escape) write the box back into it.

#include "dialogs/dialog.h"

struct vSettings;

class vTipsDialog final : public vDialog {
  Q_OBJECT
 public:
  vTipsDialog(int templateId, vSettings& settings, QWidget* parent = nullptr);

  int ShowFlag() const { return showFlag_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnOK() override { OnCancel(); }
  void OnCancel() override;

 private:
  vSettings& settings_;
  int showFlag_ = 0;
};
