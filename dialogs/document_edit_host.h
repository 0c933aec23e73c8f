#pragma once
// The open document as the object, grid and Filter dialogs see it: the
// modified flag, the update hints to every view, and the display filter
// (the show switches and filter words of the display state).

#include "dialogs/filter_settings.h"
#include "dialogs/object_edit_host.h"

class vDocumentEditHost final : public vObjectEditHost, public vFilterHost {
 public:
  // vObjectEditHost
  void SetModified() override;
  void SendHint(int hint) override;
  // vFilterHost
  vDisplayFilter GetDisplayFilter() const override;
  void SetDisplayFilter(const vDisplayFilter& filter) override;
  void RefreshProblemMarks() override;
};
