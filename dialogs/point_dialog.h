#pragma once
// "Point Properties": the modal sheet of one mark of a point, with the
// General and Object pages. OK writes both pages back; Cancel changes
// nothing the pages have not already committed (the Object page writes an
// object's coordinates back when another object is chosen or the page is
// left, as it always has).

#include "dialogs/property_sheet.h"

class vEntityDialogRegistry;
class vObjectEditHost;
class vPointGeneralPage;
class vPointMark;
class vPointObjectsConstraintsPage;
class vPointPosition;

class vPointPropertiesSheet final : public vPropertySheet {
  Q_OBJECT
 public:
  inline static constexpr int kCaptionId = 60129;

  // firstPage: 0 General, 1 Object.
  vPointPropertiesSheet(vPointMark& mark, vObjectEditHost& host, QWidget* parent = nullptr, int firstPage = 0);
  // Lets go of the pictures the magnifier loaded that no view shows.
  ~vPointPropertiesSheet() override;

  vPointGeneralPage& General() { return *general_; }
  vPointObjectsConstraintsPage& Objects() { return *objects_; }

 protected:
  void OnOK() override;

 private:
  void Apply();

  vObjectEditHost& host_;
  vPointGeneralPage* general_;
  vPointObjectsConstraintsPage* objects_;
};

// The sheet for the mark, modal; true when it ended with OK.
bool RunPointSheet(vPointMark& mark, vObjectEditHost& host, QWidget* parent = nullptr);
// The mark a point position's properties show: its last mark in a photo
// that a view shows, else its first mark; null without marks.
vPointMark* PropertiesMarkOf(const vPointPosition& position);
// ShowProperties on a point position opens the sheet for that mark. The
// host must outlive the registry's entries.
void RegisterPointDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host);
