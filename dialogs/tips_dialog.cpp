/*
 * Builds a tips page from the tables for its template id and carries one flag from the settings to
 * the check box and back. The constructor copies the flag into showFlag_, DoDataExchange ties that
 * copy to the box, and OnCancel stores it in the settings when the page closes.
 */
#include "dialogs/tips_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/picture.h"
#include "dialogs/tips.h"

namespace {
constexpr int kIdShowTip = 1475;
}  // namespace

vTipsDialog::vTipsDialog(int templateId, vSettings& settings, QWidget* parent)
    : vDialog(templateId, TipsCaption(templateId), parent), settings_(settings) {
  // A template without a flag leaves showFlag_ at 0 from its declaration.
  if (const int* flag = ShowTipFlag(settings_, templateId)) showFlag_ = *flag;

  auto* steps = new QGridLayout;
  int row = 0;
  // Each step takes one grid row, with the picture in column 0 and the wrapped text in column 1.
  for (const vTipStep& step : TipsSteps(templateId)) {
    auto* picture = new QLabel(this);
    picture->setPixmap(LoadPicture(step.pictureId));
    auto* text = new QLabel(QString::fromUtf8(step.text), this);
    text->setWordWrap(true);
    steps->addWidget(picture, row, 0, Qt::AlignTop | Qt::AlignHCenter);
    steps->addWidget(text, row, 1, Qt::AlignVCenter);
    ++row;
  }
  // Only the text column stretches, so extra width goes to the wrapped text and not to the
  // pictures.
  steps->setColumnStretch(1, 1);

  auto* show = WithId(
      new QCheckBox(tr("Show this tip each time.  You can turn it back on from Help > Show Tips For."), this),
      kIdShowTip);
  auto* close = AddButton(kIdCancel, tr("Close"));
  close->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(show, 1);
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(steps);
  layout->addLayout(bottom);
  setMinimumWidth(520);
}

void vTipsDialog::DoDataExchange(vDataExchange& dx) { dx.Check(kIdShowTip, showFlag_); }

void vTipsDialog::OnCancel() {
  // The box must be read into showFlag_ first; otherwise the line below would write back the value
  // the page opened with.
  UpdateData(true);
  if (int* flag = ShowTipFlag(settings_, TemplateId())) *flag = showFlag_;
  EndDialog(kIdCancel);
}
