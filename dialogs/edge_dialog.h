#pragma once
// The "Line Properties" sheet of a line as seen through one of its segments:
// the General page (global axis or plane, sense, lengths, approximate, the
// constraints it may leave), the Object page (local axis or plane, local
// sense, owner) and, when the last calculation flagged the segment, the
// Problems page.

#include "dialogs/line_settings.h"
#include "dialogs/property_page.h"
#include "dialogs/property_sheet.h"

class QComboBox;
class vEdgeDialog;
class vObjectEditHost;
class vPhotoEdge;

class vLineGeneralPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 324;
  explicit vLineGeneralPage(vLineGeneralSettings& settings);

  bool OnKillActive() override;
  // Enables the direction buttons and "Approximate" and shows the arrows,
  // from the axis list's entry.
  void UpdateDirectionIcons();
  // The icons shown beside the forward and backward buttons.
  vDirectionIcons ShownIcons() const { return shown_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  vLineGeneralSettings& settings_;
  vDirectionIcons shown_;
};

class vLineObjectsPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 325;
  explicit vLineObjectsPage(vLineObjectSettings& settings);

  void UpdateDirectionIcons();
  vDirectionIcons ShownIcons() const { return shown_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  vLineObjectSettings& settings_;
  vDirectionIcons shown_;
};

class vLineProblemsPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 327;
  explicit vLineProblemsPage(const vPhotoEdge& segment);

 protected:
  bool OnSetActive() override;

 private:
  const vPhotoEdge& segment_;
};

class vEdgeDialog final : public vPropertySheet {
  Q_OBJECT
 public:
  // The segment must belong to a line record.
  vEdgeDialog(vPhotoEdge& segment, vObjectEditHost& host, QWidget* parent = nullptr, int firstPage = 0);

  // The General page's values, then the Object page's when it was shown,
  // into the line; the document is marked modified.
  void ApplyPages();

  vLineGeneralPage& GeneralPage() const { return *generalPage_; }
  vLineObjectsPage& ObjectPage() const { return *objectPage_; }
  const vLineGeneralSettings& General() const { return general_; }
  const vLineObjectSettings& Object() const { return object_; }

 protected:
  void OnOK() override;

 private:
  vLineGeneralSettings general_;
  vLineObjectSettings object_;
  vObjectEditHost& host_;
  vLineGeneralPage* generalPage_;
  vLineObjectsPage* objectPage_;
};

// The Properties command's and a photo's way to the sheet: modal, true on
// OK. A segment that belongs to no line opens nothing.
bool RunLineSheet(vPhotoEdge& segment, vObjectEditHost& host, QWidget* parent = nullptr);
