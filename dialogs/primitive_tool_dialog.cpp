/*
 * Builds the palette's fields in code and keeps track of the one palette on screen through a
 * file-wide pointer. The constructor sets that pointer, and closing or destruction clears it.
 * ShowPalette and DestroyPalette consult it, so both may be called in any state.
 */
#include "dialogs/primitive_tool_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/name_combo_box.h"
#include "dialogs/picture.h"

namespace {

// The palette now open, or null. It does not own the window.
vPrimitiveToolDialog* g_primitiveDialog = nullptr;

// The blank entry stands first and shifts the rest: "X" has index 0 without it and 1 with it.
QComboBox* AlignmentList(QWidget* parent, int id, bool withBlank) {
  auto* list = WithId(new QComboBox(parent), id);
  if (withBlank) list->addItem(QString());
  for (const char* text : {"X", "Y", "Z", "XY", "YZ", "ZX"}) list->addItem(QString::fromUtf8(text));
  return list;
}

}  // namespace

void vPrimitiveToolDialog::ShowPalette() {
  // A second call while the palette is open does nothing. The new window is not stored here
  // because its constructor registers it.
  if (g_primitiveDialog) return;
  (new vPrimitiveToolDialog)->ShowModeless();
}

void vPrimitiveToolDialog::DestroyPalette() {
  // Ends the dialog directly: OnCancel is overridden to do nothing, so a cancel would leave the
  // palette open.
  if (g_primitiveDialog) g_primitiveDialog->EndDialog(kIdCancel);
}

vPrimitiveToolDialog* vPrimitiveToolDialog::Palette() { return g_primitiveDialog; }

vPrimitiveToolDialog::vPrimitiveToolDialog() : vDialog(kTemplateId, "Primitive Tool") {
  // No close button either: leaving edit mode 10 is what closes it.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  g_primitiveDialog = this;
  connect(this, &QDialog::finished, this, [this] {
    // Cleared on closing, without waiting for the destructor, so a new palette can be opened while
    // the old object still exists. The comparison keeps an old palette from clearing the pointer
    // to a newer one.
    if (g_primitiveDialog == this) g_primitiveDialog = nullptr;
  });

  auto* kind = WithId(new QComboBox(this), 1302);
  kind->addItem(tr("Block"));
  auto* approximate = WithId(new QCheckBox(tr("Approximate point"), this), 1175);

  auto* alignment = new QGroupBox(tr("World alignment"), this);
  auto* alignmentLayout = new QFormLayout(alignment);
  alignmentLayout->addRow(tr("X axis"), AlignmentList(alignment, 1176, false));
  alignmentLayout->addRow(tr("Y axis"), AlignmentList(alignment, 1301, true));
  alignmentLayout->addRow(tr("Z axis"), AlignmentList(alignment, 1303, true));

  auto* size = new QGroupBox(tr("Size"), this);
  auto* sizeLayout = new QGridLayout(size);
  sizeLayout->addWidget(new QLabel(tr("Measured"), size), 0, 1);
  sizeLayout->addWidget(new QLabel(tr("Calculated"), size), 0, 2);
  // The arrays run in step, one entry per axis in the order X, Y, Z. The ids of the check boxes
  // are not consecutive, so they cannot be computed from the first.
  const int measured[] = {1306, 1307, 1308};
  const int calculated[] = {1309, 1310, 1311};
  const int same[] = {1305, 1312, 1313};
  const char* const axes[] = {"X", "Y", "Z"};
  // Each axis is paired with the one before it, going round: X with Z, Y with X, Z with Y.
  const char* const sameTexts[] = {"Same as Z", "Same as X", "Same as Y"};
  for (int i = 0; i < 3; ++i) {
    // Row 0 holds the headings, so axis i goes into row i + 1.
    sizeLayout->addWidget(new QLabel(QString::fromUtf8(axes[i]), size), i + 1, 0);
    sizeLayout->addWidget(WithId(new QLineEdit(size), measured[i]), i + 1, 1);
    sizeLayout->addWidget(WithId(new QLabel(size), calculated[i]), i + 1, 2);
    sizeLayout->addWidget(WithId(new QCheckBox(QString::fromUtf8(sameTexts[i]), size), same[i]), i + 1, 3);
  }

  auto* picture = WithId(new QLabel(this), 1316);
  // The number 1316 serves as both the label's control id and the picture's.
  picture->setPixmap(LoadPicture(1316));
  auto* names = new QFormLayout;
  names->addRow(tr("Name:"), WithId(new QLineEdit(this), 1163));
  names->addRow(tr("Parent:"), WithId(new vNameComboBox(this), 1000));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(WithId(new QPushButton(tr("OK"), this), 1314));
  buttons->addWidget(WithId(new QPushButton(tr("Cancel"), this), 1315));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(kind);
  layout->addWidget(approximate);
  layout->addWidget(alignment);
  layout->addWidget(size);
  layout->addWidget(picture);
  layout->addLayout(names);
  layout->addLayout(buttons);
}

vPrimitiveToolDialog::~vPrimitiveToolDialog() {
  // Covers a palette destroyed without having been finished; the comparison spares a newer one.
  if (g_primitiveDialog == this) g_primitiveDialog = nullptr;
}
