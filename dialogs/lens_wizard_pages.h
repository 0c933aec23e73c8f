#pragma once
// The lens wizards' own pages: camera type, film and sensor size, camera
// name, fixed or zoom lens, zoom setting, the equivalent focal length note,
// the focal length source, the focal length and the lens name of the
// new-lens form, and the targets, target size, photographing and calculated
// focal length pages that both forms run. Each shows a part of the sheet's
// state and asks the page-move table where Back and Next lead.

#include <string>

#include "dialogs/wizard_page.h"

class QLabel;
class vLensWizardSheet;

// The page of that template id, or null for a page that is not the lens
// wizard's own.
CHWizardPage* MakeLensWizardPage(int templateId, vLensWizardSheet& sheet, int captionId);

// Control ids the tests and the pages share.
enum vLensWizardControl : int {
  kIdCameraName = 1163,
  kIdSizeHeight = 1339,
  kIdSizeWidth = 1340,
  kIdPrintTargets = 1371,
  kIdFilm = 1410,
  kIdVideo = 1412,
  kIdDigital = 1589,
  kIdFormatList = 1592,
  kIdLensName = 1595,
  kIdFocalLength = 1603,
  kIdFixedLens = 1604,
  kIdZoomLens = 1605,
  kIdWideAngle = 1606,
  kIdTelephoto = 1607,
  kIdTestImages = 1608,
  kIdMakersEquivalent = 1609,
  kIdMakersOptical = 1610,
  kIdFocalLengthLabel = 1611,
  kIdLensGets = 1612,
  kIdDiagonal = 1614,
  kIdResult = 1615,
  kIdWarning = 1620,
};

// The standard page: Back and Next read the controls and ask the table.
class vLensWizardPage : public CHWizardPage {
  Q_OBJECT
 public:
  vLensWizardPage(int templateId, vLensWizardSheet& sheet, int captionId, int bitmapId);

  int OnWizardBack() override;
  int OnWizardNext() override;
  bool OnWizardFinish() override;
  void OnCancel() override;

 protected:
  bool OnSetActive() override { return ActivateMiddlePage(); }
  // Where the page goes, after its controls were read and its own checks
  // passed (kLensStay keeps it).
  virtual int Move(bool forward);
  // The page's own check before a move; false stays.
  virtual bool Commit() { return UpdateData(true); }

  vLensWizardSheet& Sheet() const { return sheet_; }
  // A paragraph of text on the page.
  void AddText(const std::string& text);
  // A group of radio buttons with their ids.
  void AddRadios(const std::string& title, std::initializer_list<std::pair<int, const char*>> radios);
  // A labelled one-line field with an optional unit after it; returns the
  // label.
  QLabel* AddField(int id, const std::string& label, const std::string& unit = "", int maxLength = 0);

 private:
  vLensWizardSheet& sheet_;
};
