#pragma once
// The Area Wizard's pages up to the calculation, and the area page at its
// end: introduction, camera lens, photos, reference type and length, the
// reference points, the outline, the same points in the second photo, and
// the area. The lens and photos pages serve the lens wizard too.

#include <string>

#include "dialogs/wizard_page.h"

class QComboBox;
class QLabel;
class vImageListBox;
class vLens;

class vAreaWizardMsgPage final : public CHWizardPage {
  Q_OBJECT
 public:
  vAreaWizardMsgPage(int captionId, int bitmapId, QWidget* parent = nullptr);

 protected:
  bool OnSetActive() override;
};

class vSelectCameraLensPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 125;

  vSelectCameraLensPage(bool allowBack, bool showNew, int captionId, int bitmapId, QWidget* parent = nullptr);

  vLens* CurrentLens() const { return currentLens_; }
  // What choosing a name in the list does.
  void ChooseLensName(const std::string& name);
  // New...: a new library lens from the lens sheet becomes the chosen one.
  void OnNewLens();

  int OnWizardNext() override;
  bool OnKillActive() override;

 protected:
  void OnInitDialog() override;
  bool OnSetActive() override;

 private:
  void FillLensList();
  void SetButtons();

  QComboBox* lenses_;
  QWidget* newButton_;
  QLabel* newHint_;
  vLens* currentLens_ = nullptr;
  bool showNew_;
  bool allowBack_;
};

class vAddImagesPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 109;

  vAddImagesPage(int captionId, int bitmapId, QWidget* parent = nullptr);

  // Add Image...: inserts photos with the wizard's lens and opens a photo
  // window for each further one.
  void OnAddImage();
  vImageListBox& ImageList() const { return *images_; }

 protected:
  void OnInitDialog() override;
  bool OnSetActive() override;

 private:
  vImageListBox* images_;
};

class vReferenceTypePage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 103;
  inline static constexpr double kMinLength = 0.001;
  inline static constexpr double kMaxLength = 9999999.0;

  vReferenceTypePage(int captionId, int bitmapId, QWidget* parent = nullptr);

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  bool OnSetActive() override;

 private:
  int refKind_;
  double refLength_;
};

class vLocateRefPointPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 104;

  vLocateRefPointPage(int captionId, int bitmapId, QWidget* parent = nullptr);

  int OnWizardNext() override;
  int OnWizardBack() override;

 protected:
  bool OnSetActive() override;
};

class vLocatePointsPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 106;
  vLocatePointsPage(int captionId, int bitmapId, QWidget* parent = nullptr);

 protected:
  bool OnSetActive() override;
};

class vLocateSamePointsPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 107;
  vLocateSamePointsPage(int captionId, int bitmapId, QWidget* parent = nullptr);

 protected:
  bool OnSetActive() override;
};

class vShowAreaPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 110;
  vShowAreaPage(int captionId, int bitmapId, QWidget* parent = nullptr);

  const std::string& AreaText() const { return areaText_; }
  const std::string& AccuracyText() const { return accuracyText_; }

  bool OnWizardFinish() override;

 protected:
  bool OnSetActive() override;

 private:
  QLabel* area_;
  QLabel* accuracy_;
  std::string areaText_;
  std::string accuracyText_;
};
