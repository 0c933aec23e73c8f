#pragma once
// The Object dialog: name, parent, default material, export, DXF layer and
// show-in-3D of a plain object, or of a new one it makes on OK.

#include <string>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/object_settings.h"

class QComboBox;
class vObjectEditHost;

// Fills a name list with a blank entry and the names, sorted, and selects
// the entry of that name (the blank one when none has it).
void FillNameList(QComboBox& list, std::vector<std::string> names, const std::string& selected);
// The name a list entry stands for: none for the blank entry.
std::string ListedName(const std::string& entry);
// Sets the text of a label of the dialog by its id.
void SetStaticText(QWidget& root, int id, const std::string& text);

class vObjectDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 139;

  // A null object: the dialog makes a new one on OK.
  vObjectDialog(vObject* object, vObjectEditHost& host, QWidget* parent = nullptr);
  const vObjectSettings& Settings() const { return settings_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  vObjectSettings settings_;
  vObjectEditHost& host_;
};
