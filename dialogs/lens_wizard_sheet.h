#pragma once
// The lens wizards' modeless sheet: the calibration form ("Calibration
// Wizard") or the new-lens form ("Camera Lens Wizard"). It owns the
// wizard's state and its pages; the pages ask the page-move table where to
// go. The select-lens, add-images and locate-targets pages that it shares
// with the Area Wizard are made by an installed maker
// (dialogs/lens_wizard_shared_pages.h); without one those steps are passed
// over.

#include <functional>
#include <memory>

#include "dialogs/lens_wizard_state.h"
#include "dialogs/wizard_sheet.h"

class vDoc;
class vLensWizard;

class vLensWizardSheet : public CHWizardSheet {
  Q_OBJECT
 public:
  // Makes one of the shared pages (125, 109, 104) for the sheet, or null.
  using SharedPageMaker = std::function<CHWizardPage*(int templateId, vLensWizardSheet& sheet)>;
  static void InstallSharedPageMaker(SharedPageMaker maker);

  // Builds the form's pages; `document` is the open project's, if any.
  vLensWizardSheet(bool calibration, vLensWizard* controller, vDoc* document, QWidget* parent = nullptr);
  // Ends edit mode 13 and forgets itself as the open lens wizard.
  ~vLensWizardSheet() override;

  vLensWizardState& State() { return *state_; }
  vLensWizard* Controller() const { return controller_; }
  vDoc* Document() const { return document_; }

  // Where a page's move leads on this sheet: a page the sheet lacks is
  // passed over in the same direction; kLensStay stays.
  int Resolve(int target, bool forward) const;
  // The form's move table from `page`, resolved.
  int MoveFrom(int page, bool forward) const;

  // Cancel on any page, the shared ones too: the new lens leaves the
  // library, then the sheet goes.
  void CancelWizard() override;
  void FinishWizard() { DestroySheet(); }

  // The target rectangle's sides, shared with the click tool.
  void SetTargetSize(double width, double height);

 private:
  void BuildPages();

  std::unique_ptr<vLensWizardState> state_;
  vLensWizard* controller_;
  vDoc* document_;
};

// The open lens wizard sheet (the last started), or null.
extern vLensWizardSheet* g_lensWizardSheet;
