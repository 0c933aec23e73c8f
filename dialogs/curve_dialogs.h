#pragma once
// The Free Form Curve dialog (closed, planar and the curve's plane) and the
// Circle dialog (plane, full circle and measured radius), opened from a
// curve's trace in a photo.

#include "dialogs/curve_settings.h"
#include "dialogs/dialog.h"

class vCircleItem;
class vFreeFormCurve;
class vObjectEditHost;

class vCurveDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 359;
  vCurveDialog(vFreeFormCurve& curve, vObjectEditHost& host, QWidget* parent = nullptr);

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  // The plane list is there only for a planar curve.
  void ShowPlaneList();

  vFreeFormCurveSettings settings_;
  vObjectEditHost& host_;
};

class vCircleDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 216;
  vCircleDialog(vCircleItem& item, vObjectEditHost& host, QWidget* parent = nullptr);

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  vCircleSettings settings_;
  vObjectEditHost& host_;
};
