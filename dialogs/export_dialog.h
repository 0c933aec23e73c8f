#pragma once
// The Export sheet ("Export 3D Objects"): the format, the target file, the
// objects to export and the perspective correction on its Options page, the
// photos whose viewpoints the scene formats write on Camera Viewpoints, and
// the first problems the chosen format meets on Problems. OK exports.

#include "dialogs/export_settings.h"
#include "dialogs/property_page.h"
#include "dialogs/property_sheet.h"

class QListWidget;
class vDoc;
class vExportDialog;

// A sorted list of names with a tick each; the entries keep their records.
void FillCheckList(QListWidget& list, const std::vector<vExportSettings::Entry>& entries);
void ReadCheckList(const QListWidget& list, std::vector<vExportSettings::Entry>& entries);

class vExportOptionsPage final : public vPropertyPage {
  Q_OBJECT

 public:
  inline static constexpr int kTemplateId = 285;
  explicit vExportOptionsPage(vExportDialog& sheet);
  bool OnKillActive() override;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(vDataExchange& dx) override;

 private:
  void FormatClicked(int radioIndex);
  void PerspectiveClicked(int index);
  void BrowseClicked();

  vExportDialog& sheet_;
};

class vExportCameraViewsPage final : public vPropertyPage {
  Q_OBJECT

 public:
  inline static constexpr int kTemplateId = 349;
  explicit vExportCameraViewsPage(vExportDialog& sheet);
  bool OnKillActive() override;

 protected:
  void OnInitDialog() override {}
  bool OnSetActive() override;

 private:
  vExportDialog& sheet_;
};

class vExportProblemsPage final : public vPropertyPage {
  Q_OBJECT

 public:
  inline static constexpr int kTemplateId = 293;
  explicit vExportProblemsPage(vExportDialog& sheet);
  // The first problems into the five lines, the others emptied.
  void ShowProblems();

 protected:
  void OnInitDialog() override { ShowProblems(); }
  bool OnSetActive() override;

 private:
  vExportDialog& sheet_;
};

class vExportDialog final : public vPropertySheet {
  Q_OBJECT

 public:
  explicit vExportDialog(vDoc& doc, QWidget* parent = nullptr);
  vExportSettings& Settings() { return settings_; }
  // Collects the problems again; with any, the Problems page comes to the
  // front (or opens first while the sheet is being made).
  void RefreshProblems();

 protected:
  void OnOK() override;

 private:
  vExportSettings settings_;
  vExportOptionsPage* options_;
  vExportCameraViewsPage* cameraViews_;
  vExportProblemsPage* problems_;
  bool built_ = false;
};

// The Export command's sheet, modal; returns the button that ended it.
int RunExportDialog(vDoc& doc, QWidget* parent = nullptr);
