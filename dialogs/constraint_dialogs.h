#pragma once
// The dialogs of the geometric constraints: the colinear, parallel and
// perpendicular ones only say what the constraint holds; the equal-length
// one takes a measured length, the coplanar one an axis-aligned plane and
// its coordinate, the proportional one the percentage of one length in the
// other.

#include "dialogs/constraint_settings.h"
#include "dialogs/dialog.h"

class vColinearConstraint;
class vCoplanarConstraint;
class vEqualLengthConstraint;
class vLineConstraint;
class vObjectEditHost;
class vParallelConstraint;
class vPerpendicularConstraint;
class vProportionalLengthConstraint;

// A constraint dialog that shows its description and changes nothing.
class vConstraintDescriptionDialog : public vDialog {
  Q_OBJECT
 public:
  vConstraintDescriptionDialog(int templateId, const std::string& caption, vLineConstraint& constraint,
                               QWidget* parent);

 protected:
  void OnInitDialog() override;

 private:
  std::string description_;
};

class vColinearConstraintDialog final : public vConstraintDescriptionDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 273;
  explicit vColinearConstraintDialog(vColinearConstraint& constraint, QWidget* parent = nullptr);
};

class vParallelConstraintDialog final : public vConstraintDescriptionDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 272;
  explicit vParallelConstraintDialog(vParallelConstraint& constraint, QWidget* parent = nullptr);
};

class vPerpendicularConstraintDialog final : public vConstraintDescriptionDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 353;
  explicit vPerpendicularConstraintDialog(vPerpendicularConstraint& constraint, QWidget* parent = nullptr);
};

class vEqualLengthConstraintDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 270;
  vEqualLengthConstraintDialog(vEqualLengthConstraint& constraint, vObjectEditHost& host,
                               QWidget* parent = nullptr);

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  vEqualLengthSettings settings_;
  vObjectEditHost& host_;
};

class vCoplanarConstraintDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 271;
  vCoplanarConstraintDialog(vCoplanarConstraint& constraint, vObjectEditHost& host, QWidget* parent = nullptr);

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  // The value field and the group title follow the plane list.
  void ShowPlane();

  vCoplanarSettings settings_;
  vObjectEditHost& host_;
};

class vProportionalLengthConstraintDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 352;
  vProportionalLengthConstraintDialog(vProportionalLengthConstraint& constraint, vObjectEditHost& host,
                                      QWidget* parent = nullptr);

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  vProportionalLengthSettings settings_;
  vObjectEditHost& host_;
};
