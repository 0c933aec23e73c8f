#pragma once
// The "Camera Lens Properties" sheet: a General page and, for an existing
// lens, a Lens Distortion page; and the small "Estimate Camera Target Size"
// dialog of the General page.
//
// "Calibrate..." closes the sheet as OK does (checks, then writes the lens)
// and ends it with kIdCalibrate. The calibration wizard closes the project,
// so the caller starts it only once every dialog holding a photo or a lens
// has closed: the sheet never starts it itself.

#include <string>

#include "dialogs/dialog.h"
#include "dialogs/lens_settings.h"
#include "dialogs/property_page.h"
#include "dialogs/property_sheet.h"

class QComboBox;
class vCamera;
class vLens;
class vObjectEditHost;
class vLensDialog;

// The result of a sheet ended by "Calibrate...": the id of its button.
inline constexpr int kIdCalibrate = 1417;

// How a dialog on the way to the lens calibration ended.
enum class vLensDialogEnd { kCancel, kOk, kCalibrate };
vLensDialogEnd LensDialogEnd(int result);

class vTargetSizeDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 126;

  vTargetSizeDialog(double focalLength, QWidget* parent = nullptr);
  double FocalLength() const { return focalLength_; }

  // What the last OK took, kept for the next use while the program runs.
  inline static double visibleWidth = 0.0;
  inline static double visibleHeight = 0.0;
  inline static double distance = 0.0;

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnOK() override;

 private:
  double focalLength_;
  double visibleWidth_ = visibleWidth;
  double visibleHeight_ = visibleHeight;
  double distance_ = distance;
};

class vLensPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 275;

  vLensPage(vLensDialog& sheet, vLensSettings& settings);
  bool OnKillActive() override;

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void EnableDigitalFields(bool digital);
  void OnTypeChosen(int entry);
  void OnEstimate();

  vLensDialog& sheet_;
  vLensSettings& settings_;
  QComboBox* type_;
};

class vLensDistortionPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 289;

  vLensDistortionPage(vLensDialog& sheet, vLensSettings& settings);

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  bool OnSetActive() override;

 private:
  // Shows the settings and enables what they allow.
  void Show();
  void UpdateControls();
  void OnStep(int delta);

  vLensDialog& sheet_;
  vLensSettings& settings_;
};

class vLensDialog final : public vPropertySheet {
  Q_OBJECT
 public:
  // An existing lens, both pages; startPage 1 opens on the distortion table.
  vLensDialog(vLens& lens, vObjectEditHost& host, QWidget* parent = nullptr, int startPage = 0);
  // A new lens of the camera (empty: the default camera type); General only.
  vLensDialog(const std::string& cameraName, vObjectEditHost& host, QWidget* parent = nullptr);

  // The lens edited, or the new one once OK made it (null before).
  vLens* Lens() const { return settings_.Lens(); }
  // "Calibrate..." on either page: OK's checks and write-back, then the
  // sheet ends with kIdCalibrate.
  void Calibrate();

 protected:
  void OnOK() override;
  void OnCancel() override;

 private:
  bool Finish(int result);

  vLensSettings settings_;
  vObjectEditHost& host_;
};

// The lens's own properties (vLens::ShowProperties).
vLensDialogEnd RunLensDialog(vLens& lens, vObjectEditHost& host, QWidget* parent = nullptr);

// The name form for a new lens of a camera: the lens made (null when the
// sheet was cancelled) and how the sheet ended.
struct vNewLens {
  vLens* lens = nullptr;
  vLensDialogEnd end = vLensDialogEnd::kCancel;
};
vNewLens RunNewLensDialog(const std::string& cameraName, vObjectEditHost& host, QWidget* parent = nullptr);
