#pragma once
// The Face dialog: rectangle, global plane, owner, material and the face's
// coplanar and parallel constraints.

#include "dialogs/dialog.h"
#include "dialogs/face_settings.h"

class vFace;
class vObjectEditHost;
class vPhotoFaceTriangle;

class vFaceDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 257;
  vFaceDialog(vFace& face, vObjectEditHost& host, QWidget* parent = nullptr);
  const vFaceSettings& Settings() const { return settings_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  vFaceSettings settings_;
  vObjectEditHost& host_;
};

// The Properties command's and a photo's way to the dialog: modal, true on
// OK. A triangle of no face opens nothing.
bool RunFaceDialog(vPhotoFaceTriangle& triangle, vObjectEditHost& host, QWidget* parent = nullptr);
