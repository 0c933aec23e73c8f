/*
 * Builds a fixed message: a picture, three wrapped paragraphs beside it and a row with OK and Help
 * below. The constructor does all the layout and nothing is read back; a click arrives in
 * OnButton, which answers Help itself and hands other ids to vDialog.
 */
#include "dialogs/cannot_merge_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/picture.h"

namespace {

// Serves both as the control id of the label and as the number given to LoadPicture.
constexpr int kPictureId = 384;

const char* const kTexts[] = {
    "Free-form curves and circular arcs can be merged only when they have the same start and end "
    "points.",
    "When you select a curve its start point is highlighted. If the start and end points really are "
    "the same, merge those points first and then merge the curves. If they are not, delete one of "
    "the curves, model it again on the correct points, merge the start points and then the curves.",
    "Tip: model both curves at the same time, with both images visible, and they are merged "
    "automatically.",
};

}  // namespace

vCannotMergeDialog::vCannotMergeDialog(QWidget* parent)
    : vDialog(kTemplateId, "Cannot Merge These Curves", parent) {
  auto* picture = WithId(new QLabel(this), kPictureId);
  picture->setPixmap(LoadPicture(kPictureId));
  auto* texts = new QVBoxLayout;
  for (const char* text : kTexts) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setWordWrap(true);
    texts->addWidget(label);
  }
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  // Stretch 1 against the picture's 0 gives spare width to the texts.
  top->addLayout(texts, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(AddButtonRow({{kIdOk, tr("OK")}, {kIdHelpTopic, tr("Help")}}));
  setMinimumWidth(480);
}

// Help does not end the dialog, so the message stays readable beside it.
void vCannotMergeDialog::OnButton(int id) {
  if (id == kIdHelpTopic) ShowDialogHelp(HelpContext());
  else vDialog::OnButton(id);
}
