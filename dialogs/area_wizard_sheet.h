#pragma once
// The Area Wizard's sheet: its ten pages, shown modeless while the person
// clicks in the photo views. While it is open the wizard's controller is
// the photo views' tool; closing it hands the views back to the Select
// tool.

#include "dialogs/wizard_sheet.h"

class vAddImagesPage;
class vAreaWizard;
class vAreaWizardMsgPage;
class vCalcProblemsPage;
class vCalculatingPage;
class vLocatePointsPage;
class vLocateRefPointPage;
class vLocateSamePointsPage;
class vReferenceTypePage;
class vSelectCameraLensPage;
class vShowAreaPage;

class vAreaWizardSheet final : public CHWizardSheet {
  Q_OBJECT
 public:
  inline static constexpr int kCaptionId = 60420;

  explicit vAreaWizardSheet(QWidget* parent = nullptr);
  ~vAreaWizardSheet() override;

  vAreaWizardMsgPage& MsgPage() const { return *msgPage_; }
  vSelectCameraLensPage& SelectLensPage() const { return *selectLensPage_; }
  vAddImagesPage& AddImagesPage() const { return *addImagesPage_; }
  vReferenceTypePage& RefTypePage() const { return *refTypePage_; }
  vLocateRefPointPage& LocateRefPage() const { return *locateRefPage_; }
  vLocatePointsPage& LocatePointsPage() const { return *locatePointsPage_; }
  vLocateSamePointsPage& SamePointsPage() const { return *samePointsPage_; }
  vCalculatingPage& CalculatingPage() const { return *calculatingPage_; }
  vShowAreaPage& ShowAreaPage() const { return *showAreaPage_; }
  vCalcProblemsPage& ProblemsPage() const { return *problemsPage_; }

 private:
  vAreaWizardMsgPage* msgPage_;
  vSelectCameraLensPage* selectLensPage_;
  vAddImagesPage* addImagesPage_;
  vReferenceTypePage* refTypePage_;
  vLocateRefPointPage* locateRefPage_;
  vLocatePointsPage* locatePointsPage_;
  vLocateSamePointsPage* samePointsPage_;
  vCalculatingPage* calculatingPage_;
  vShowAreaPage* showAreaPage_;
  vCalcProblemsPage* problemsPage_;
};

// The open sheet, or null.
extern vAreaWizardSheet* g_areaWizardSheet;

// The controller, made on first use and kept until the program ends; it
// reads the active page of the open sheet.
vAreaWizard& AreaWizard();

// Starts the wizard: the controller forgets the last run's reference
// points, the wizard becomes the photo views' tool and the sheet opens
// modeless. Null when a sheet is open already.
vAreaWizardSheet* StartAreaWizard(QWidget* parent);
