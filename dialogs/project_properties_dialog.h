#pragma once
// The Project Settings sheet: the Colors, Defaults and Curves pages over
// their values (dialogs/project_settings.h). OK closes it; the caller then
// applies the pages in the order Defaults, Colors, Curves.

#include "dialogs/project_settings.h"
#include "dialogs/property_page.h"
#include "dialogs/property_sheet.h"

class vColorSwatch;
class vDoc;

class vColorSettingsPage final : public vPropertyPage {
  Q_OBJECT

 public:
  inline static constexpr int kTemplateId = 161;
  explicit vColorSettingsPage(const vSettings& settings);
  bool OnKillActive() override;
  const vColorSettings& Values() const { return values_; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(vDataExchange& dx) override;

 private:
  void ChooseFont();

  vColorSettings values_;
};

class vDefaultsPage final : public vPropertyPage {
  Q_OBJECT

 public:
  inline static constexpr int kTemplateId = 160;
  vDefaultsPage(const vSettings& settings, const vDoc& doc);
  const vDefaultSettings& Values() const { return values_; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(vDataExchange& dx) override;

 private:
  vDefaultSettings values_;
};

class vCurveSettingsPage final : public vPropertyPage {
  Q_OBJECT

 public:
  inline static constexpr int kTemplateId = 394;
  explicit vCurveSettingsPage(const vDoc& doc);
  const vCurveSettings& Values() const { return values_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;

 private:
  vCurveSettings values_;
};

class vProjectPropertiesDialog final : public vPropertySheet {
  Q_OBJECT

 public:
  // The sheet opens on the page of that index (0 Colors, 1 Defaults,
  // 2 Curves).
  vProjectPropertiesDialog(const vSettings& settings, const vDoc& doc, int firstPage,
                           QWidget* parent = nullptr);
  // Defaults, then Colors, then Curves.
  void ApplySettings(vSettings& settings, vDoc& doc) const;

 private:
  vColorSettingsPage* colors_;
  vDefaultsPage* defaults_;
  vCurveSettingsPage* curves_;
};

// The Settings command's sheet, modal, on a page; applies it after OK.
// Returns the button that ended it.
int RunProjectSettingsSheet(vSettings& settings, vDoc& doc, int firstPage, QWidget* parent = nullptr);
