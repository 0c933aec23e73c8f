#pragma once
// The grid page: the Grid dialog's counts, measured spacings and square
// cells as a property page, always editing the project's first grid. Each
// activation loads that grid's lattice; leaving the page writes it back (a
// spacing that is not a number keeps the page active). The picture shows
// the lattice without its axis captions.

#include "dialogs/grid_page_settings.h"
#include "dialogs/property_page.h"

class vGridPicture;
class vObjectEditHost;

class vGridPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 347;

  explicit vGridPage(vObjectEditHost& host, QWidget* parent = nullptr);
  const vGridSettings& Settings() const { return settings_.Values(); }
  vGridPicture& Picture() const { return *picture_; }

  bool OnKillActive() override;

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  bool OnSetActive() override;

 private:
  void OnCountButton(int id);

  vGridPageSettings settings_;
  vObjectEditHost& host_;
  vGridPicture* picture_;
};
