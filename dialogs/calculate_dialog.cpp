#include "dialogs/calculate_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "dialogs/calc_problem_messages.h"
#include "dialogs/control_id.h"
#include "dialogs/photo_preview.h"
#include "dialogs/picture.h"

vCalculateDialog* g_calcDialog = nullptr;

namespace {

constexpr int kIdLocatedPoints = 1012;
constexpr int kIdUnlocatedPoints = 1015;
constexpr int kIdLocatedCameras = 1008;
constexpr int kIdUnlocatedCameras = 1010;
constexpr int kIdPhase = 1051;
constexpr int kIdAverage = 1345;
constexpr int kIdBusy = 1375;
constexpr int kIdProgress = 1346;
constexpr int kIdPercent = 1036;
constexpr int kIdReportUnlocated = 1379;
constexpr int kIdPicturePath = 1043;
constexpr int kIdPreview = 1045;
constexpr int kIdMessage = 1023;
constexpr int kIdPrior = 1030;
constexpr int kIdNext = 1029;
constexpr int kIconIds[] = {1349, 1042, 1041};

// The window in dialog units.
constexpr int kWidthUnits = 258;
constexpr int kHeightUnits = 190;
// Below the Stop button the compact window keeps this many pixels.
constexpr int kCompactMargin = 10;

QPixmap IconPicture(int32_t id) { return LoadIconPicture(id == 0 ? kIconBlank : id); }

}  // namespace

vCalculateDialog* vCalculateDialog::Open(QWidget* parent) {
  if (g_calcDialog) return nullptr;
  auto* dialog = new vCalculateDialog(parent);
  dialog->ShowModeless();
  return dialog;
}

bool vCalculateDialog::IsOpen() { return g_calcDialog != nullptr; }

void vCalculateDialog::CloseOpen() {
  if (g_calcDialog) g_calcDialog->Finish();
}

vCalculateDialog::vCalculateDialog(QWidget* parent) : vDialog(kTemplateId, "Calculate 3D", parent) {
  g_calcDialog = this;
  setSizeGripEnabled(true);

  // The heads reach into the next column: the counts there are right-aligned
  // and short, and the window's font may be wider than the layout's.
  AddLabel(1004, tr("Located"), {37, 4, 34, 8});
  AddLabel(1002, tr("Not Located"), {71, 4, 52, 8});
  AddLabel(1003, tr("Points"), {5, 15, 44, 8});
  AddLabel(1006, tr("Cameras"), {5, 26, 44, 8});
  locatedPoints_ = AddLabel(kIdLocatedPoints, "0", {37, 14, 20, 8}, Qt::AlignRight);
  unlocatedPoints_ = AddLabel(kIdUnlocatedPoints, "0", {81, 14, 20, 8}, Qt::AlignRight);
  locatedCameras_ = AddLabel(kIdLocatedCameras, "0", {37, 25, 20, 8}, Qt::AlignRight);
  unlocatedCameras_ = AddLabel(kIdUnlocatedCameras, "0", {81, 25, 20, 8}, Qt::AlignRight);
  phase_ = AddLabel(kIdPhase, QString(), {7, 38, 113, 21});
  phase_->setWordWrap(true);
  average_ = AddLabel(kIdAverage, "%", {149, 2, 101, 24}, Qt::AlignHCenter);
  average_->setWordWrap(true);
  busy_ = AddIcon(kIdBusy, {125, 31, 20, 20});

  bar_ = WithId(new QProgressBar(this), kIdProgress);
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  Place(bar_, {147, 31, 106, 19});
  // The percentage stands over the bar.
  percent_ = AddLabel(kIdPercent, QString(), {191, 37, 19, 8}, Qt::AlignHCenter);
  percent_->raise();

  stopText_ = tr("Stop");
  stop_ = AddButton(kIdCancel, stopText_);
  Place(stop_, {149, 55, 45, 15});
  Place(AddButton(kIdHelp, tr("Help")), {207, 55, 45, 15});

  reportUnlocated_ = WithId(new QCheckBox(tr("Report unlocated points"), this), kIdReportUnlocated);
  Place(reportUnlocated_, {6, 63, 120, 10});
  connect(reportUnlocated_, &QCheckBox::clicked, this, [this](bool on) { monitor_.SetReportUnlocated(on); });

  picturePath_ = AddLabel(kIdPicturePath, QString(), {6, 76, 247, 10});
  preview_ = WithId(new vPhotoPreview(this), kIdPreview);
  Place(preview_, {4, 89, 127, 100});
  constexpr int kIconX[] = {143, 176, 206};
  for (int i = 0; i < 3; ++i) icons_[static_cast<std::size_t>(i)] = AddIcon(kIconIds[i], {kIconX[i], 90, 20, 20});
  icons_[0]->setPixmap(LoadIconPicture(kIconWarning));
  message_ = AddLabel(kIdMessage, QString(), {135, 114, 117, 55});
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  prior_ = AddButton(kIdPrior, tr("Prior"));
  Place(prior_, {137, 175, 55, 15});
  next_ = AddButton(kIdNext, tr("Next"));
  Place(next_, {200, 175, 55, 15});

  const QRect whole = DialogUnitsToPixels(*this, {0, 0, kWidthUnits, kHeightUnits});
  resize(whole.width(), whole.height());
  monitor_.SetChangeHandler([this] { Refresh(); });
}

vCalculateDialog::~vCalculateDialog() {
  if (g_calcDialog == this) g_calcDialog = nullptr;
}

void vCalculateDialog::Place(QWidget* widget, const QRect& units) {
  widget->setGeometry(DialogUnitsToPixels(*this, units));
}

QLabel* vCalculateDialog::AddLabel(int id, const QString& text, const QRect& units, Qt::Alignment alignment) {
  auto* label = WithId(new QLabel(text, this), id);
  label->setAlignment(alignment | Qt::AlignVCenter);
  Place(label, units);
  return label;
}

QLabel* vCalculateDialog::AddIcon(int id, const QRect& units) {
  auto* icon = WithId(new QLabel(this), id);
  icon->setAlignment(Qt::AlignCenter);
  icon->setPixmap(LoadIconPicture(kBusyIcons[0]));
  Place(icon, units);
  return icon;
}

void vCalculateDialog::OnInitDialog() {
  fullHeight_ = height();
  compactHeight_ = stop_->geometry().bottom() + 1 + kCompactMargin;
  resize(width(), compactHeight_);
  monitor_.Start();
  Refresh();
}

void vCalculateDialog::Refresh() {
  const vCalculateDisplay& shown = monitor_.Display();
  phase_->setText(QString::fromStdString(shown.phase));
  locatedPoints_->setText(QString::fromStdString(shown.locatedPoints));
  locatedCameras_->setText(QString::fromStdString(shown.locatedCameras));
  unlocatedPoints_->setText(QString::fromStdString(shown.unlocatedPoints));
  unlocatedCameras_->setText(QString::fromStdString(shown.unlocatedCameras));
  percent_->setText(QString::fromStdString(shown.percent));
  bar_->setValue(shown.progress);
  busy_->setPixmap(LoadIconPicture(shown.statusIcon));
  if (!shown.average.empty()) average_->setText(QString::fromStdString(shown.average));
  stop_->setText(shown.stopCaption.empty() ? stopText_ : QString::fromStdString(shown.stopCaption));
  reportUnlocated_->setChecked(shown.reportUnlocated);

  message_->setText(QString::fromStdString(shown.message));
  for (std::size_t i = 0; i < icons_.size(); ++i) icons_[i]->setPixmap(IconPicture(shown.icons[i]));
  picturePath_->setText(QString::fromStdString(shown.picturePath));
  preview_->SetPhoto(shown.photo);
  prior_->setEnabled(shown.walkEnabled);
  next_->setEnabled(shown.walkEnabled);
  if (shown.expanded != expanded_ && fullHeight_ > 0) {
    expanded_ = shown.expanded;
    resize(width(), expanded_ ? fullHeight_ : compactHeight_);
  }
}

void vCalculateDialog::OnCancel() {
  if (monitor_.Cancel()) Finish();
}

void vCalculateDialog::Finish() {
  monitor_.Close();
  if (g_calcDialog == this) g_calcDialog = nullptr;
  EndDialog(kIdCancel);
}

void vCalculateDialog::OnButton(int id) {
  switch (id) {
    case kIdNext: monitor_.Next(); break;
    case kIdPrior: monitor_.Prior(); break;
    case kIdHelp: monitor_.Help(); break;
    default: vDialog::OnButton(id); break;
  }
}
