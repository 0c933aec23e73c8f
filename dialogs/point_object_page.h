#pragma once
// The Object page of a point's sheet: the project's objects with the
// point's memberships ticked, and the point's coordinates in the chosen one
// (local coordinates for a plain object, the lattice point for a grid).
// The ticks only show the memberships; changing them changes nothing.

#include "dialogs/point_object_settings.h"
#include "dialogs/property_page.h"

class QListWidget;
class vGridPicture;

class vPointObjectsConstraintsPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 296;

  explicit vPointObjectsConstraintsPage(vPoint* point, QWidget* parent = nullptr);

  vPointObjectSettings& Settings() { return settings_; }
  vGridPicture& Picture() { return *picture_; }
  // Picks an object of the list as a click does.
  void SelectObject(vObject* object);

  bool OnKillActive() override;

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnObjectSelChange();

  vPointObjectSettings settings_;
  QListWidget* list_;
  vGridPicture* picture_;
  QWidget* coordinates_;
};
