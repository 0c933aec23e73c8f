#include "dialogs/select_image_dialog.h"

#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/image_list_box.h"

vSelectImageDialog::vSelectImageDialog(vDoc* doc, int kind, QWidget* parent)
    : vDialog(kTemplateId, "Select Image", parent), kind_(kind), doc_(doc) {
  list_ = new vImageListBox(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  resize(kWidth, kHeight);
  setSizeGripEnabled(true);
  connect(list_, &QListWidget::itemSelectionChanged, this, &vSelectImageDialog::OnSelectionChanged);
}

void vSelectImageDialog::OnInitDialog() {
  list_->Fill(kind_);
  ready_ = true;
}

void vSelectImageDialog::OnSelectionChanged() {
  if (!ready_) return;
  chosen_ = list_->GetSelectedImage();
  if (chosen_) EndDialog(kIdOk);
}
