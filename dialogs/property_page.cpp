/*
 * Sets a page up once, at its first activation, then asks OnSetActive each time, which may refuse.
 */
#include "dialogs/property_page.h"

#include "dialogs/control_id.h"

vPropertyPage::vPropertyPage(int templateId, const std::string& caption, QWidget* parent)
    : QWidget(parent), templateId_(templateId), caption_(caption) {
  setObjectName(ControlName(templateId));
}

bool vPropertyPage::Activate() {
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  // Set before OnSetActive, so a page that refuses still counts as shown.
  shown_ = true;
  return OnSetActive();
}
