/*
 * The modeless Calculate 3D window. The constructor builds the widgets and makes Refresh the
 * change handler of `monitor_`, so the display state flows from the monitor into the widgets,
 * while the buttons and the check box pass their requests back to it. OnInitDialog notes the full
 * height, folds the problem area away and only then starts the monitor. `g_calcDialog` points to
 * the open window and keeps Open from making a second one; Finish closes the monitor, clears that
 * pointer and ends the dialog.
 */
#include "dialogs/calculate_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "dialogs/calc_problem_messages.h"
#include "dialogs/control_id.h"
#include "dialogs/photo_preview.h"
#include "dialogs/picture.h"

// Null when no dialog is open. The constructor sets it, and either Finish or the destructor clears
// it, whichever comes first.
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

// The full window in dialog units, where the font does not ask for more.
constexpr int kWidthUnits = 258;
constexpr int kHeightUnits = 190;

QPixmap IconPicture(int32_t id) { return LoadIconPicture(id == 0 ? kIconBlank : id); }

}  // namespace

// Gives null when a dialog is already open and leaves that one alone, so a caller has to check the
// result.
vCalculateDialog* vCalculateDialog::Open(QWidget* parent) {
  if (g_calcDialog) return nullptr;
  auto* dialog = new vCalculateDialog(parent);
  dialog->ShowModeless();
  return dialog;
}

bool vCalculateDialog::IsOpen() { return g_calcDialog != nullptr; }

// Goes straight to Finish, so unlike the Stop button it does not let the monitor's Cancel decide
// whether the window closes. Without an open dialog it does nothing.
void vCalculateDialog::CloseOpen() {
  if (g_calcDialog) g_calcDialog->Finish();
}

vCalculateDialog::vCalculateDialog(QWidget* parent) : vDialog(kTemplateId, "Calculate 3D", parent) {
  g_calcDialog = this;
  setSizeGripEnabled(true);

  // Laid out by the font rather than by fixed places, so that the heads,
  // counts and messages stay apart and whole at any font size. The counts
  // stand right-aligned under the right end of their heads.
  auto* counts = new QGridLayout;
  counts->setHorizontalSpacing(DialogUnitsToPixels(*this, {0, 0, 8, 0}).width());
  counts->addWidget(AddLabel(1004, tr("Located")), 0, 1, Qt::AlignRight);
  counts->addWidget(AddLabel(1002, tr("Not Located")), 0, 2, Qt::AlignRight);
  counts->addWidget(AddLabel(1003, tr("Points")), 1, 0);
  counts->addWidget(AddLabel(1006, tr("Cameras")), 2, 0);
  locatedPoints_ = AddLabel(kIdLocatedPoints, "0", Qt::AlignRight);
  unlocatedPoints_ = AddLabel(kIdUnlocatedPoints, "0", Qt::AlignRight);
  locatedCameras_ = AddLabel(kIdLocatedCameras, "0", Qt::AlignRight);
  unlocatedCameras_ = AddLabel(kIdUnlocatedCameras, "0", Qt::AlignRight);
  counts->addWidget(locatedPoints_, 1, 1);
  counts->addWidget(unlocatedPoints_, 1, 2);
  counts->addWidget(locatedCameras_, 2, 1);
  counts->addWidget(unlocatedCameras_, 2, 2);
  // The empty fourth column takes up the spare width, so the counts stay close to their heads when
  // the window grows.
  counts->setColumnStretch(3, 1);

  phase_ = AddLabel(kIdPhase, QString());
  phase_->setWordWrap(true);
  // Two lines of the phase text, which may wrap.
  phase_->setMinimumHeight(2 * fontMetrics().lineSpacing());

  reportUnlocated_ = WithId(new QCheckBox(tr("Report unlocated points"), this), kIdReportUnlocated);
  // `clicked` is sent for the user's clicks but not for setChecked, so the box set by Refresh does
  // not call back into the monitor.
  connect(reportUnlocated_, &QCheckBox::clicked, this, [this](bool on) { monitor_.SetReportUnlocated(on); });

  auto* left = new QVBoxLayout;
  left->addLayout(counts);
  left->addWidget(phase_);
  left->addStretch(1);
  left->addWidget(reportUnlocated_);

  average_ = AddLabel(kIdAverage, "%", Qt::AlignHCenter);
  average_->setWordWrap(true);
  // The final residual takes three lines at the narrowest.
  average_->setMinimumHeight(3 * fontMetrics().lineSpacing());
  busy_ = AddIcon(kIdBusy);
  bar_ = WithId(new QProgressBar(this), kIdProgress);
  bar_->setRange(0, 100);
  // The bar's own text is off because `percent_` is laid over it below.
  bar_->setTextVisible(false);
  bar_->setMinimumWidth(DialogUnitsToPixels(*this, {0, 0, 106, 0}).width());
  // The percentage stands over the bar.
  percent_ = WithId(new QLabel(bar_), kIdPercent);
  percent_->setAlignment(Qt::AlignCenter);
  auto* overBar = new QHBoxLayout(bar_);
  overBar->setContentsMargins(0, 0, 0, 0);
  overBar->addWidget(percent_);
  auto* progress = new QHBoxLayout;
  progress->addWidget(busy_);
  progress->addWidget(bar_, 1);

  // Kept so that Refresh can put it back whenever the monitor gives no caption of its own.
  stopText_ = tr("Stop");
  stop_ = AddButton(kIdCancel, stopText_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(stop_);
  buttons->addWidget(AddButton(kIdHelp, tr("Help")));

  auto* right = new QVBoxLayout;
  right->addWidget(average_);
  right->addLayout(progress);
  right->addLayout(buttons);
  right->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(right, 1);

  // The problems, below; the compact window leaves them out.
  problems_ = new QWidget(this);
  picturePath_ = WithId(new QLabel(problems_), kIdPicturePath);
  picturePath_->setTextFormat(Qt::PlainText);
  preview_ = WithId(new vPhotoPreview(problems_), kIdPreview);
  preview_->setMinimumSize(DialogUnitsToPixels(*this, {0, 0, 127, 100}).size());
  auto* icons = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    auto* icon = WithId(new QLabel(problems_), kIconIds[i]);
    icon->setAlignment(Qt::AlignCenter);
    // The size follows the font but never falls below 34 x 34 pixels.
    icon->setFixedSize(DialogUnitsToPixels(*this, {0, 0, 20, 20}).size().expandedTo(QSize(34, 34)));
    icons_[static_cast<std::size_t>(i)] = icon;
    icons->addWidget(icon);
  }
  icons->addStretch(1);
  icons_[0]->setPixmap(LoadIconPicture(kIconWarning));
  message_ = WithId(new QLabel(problems_), kIdMessage);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  prior_ = AddButton(kIdPrior, tr("Prior"));
  next_ = AddButton(kIdNext, tr("Next"));
  // AddButton is a method of the dialog, so both buttons are moved under the problem area to be
  // hidden and shown with it.
  prior_->setParent(problems_);
  next_->setParent(problems_);
  auto* walk = new QHBoxLayout;
  walk->addStretch(1);
  walk->addWidget(prior_);
  walk->addWidget(next_);
  auto* problemText = new QVBoxLayout;
  problemText->addLayout(icons);
  problemText->addWidget(message_, 1);
  problemText->addLayout(walk);
  auto* problemRow = new QHBoxLayout;
  problemRow->addWidget(preview_, 1);
  problemRow->addLayout(problemText, 1);
  auto* problemArea = new QVBoxLayout(problems_);
  problemArea->setContentsMargins(0, 0, 0, 0);
  problemArea->addWidget(picturePath_);
  problemArea->addLayout(problemRow, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(problems_, 1);

  const QRect whole = DialogUnitsToPixels(*this, {0, 0, kWidthUnits, kHeightUnits});
  // Takes the larger of the two sizes in each direction. The problem area is still part of the
  // layout here, so this is the height that OnInitDialog records as the full one.
  resize(whole.size().expandedTo(sizeHint()));
  // Set last, so no change can reach Refresh before the widgets it fills exist.
  monitor_.SetChangeHandler([this] { Refresh(); });
}

// The comparison matters when Finish has already let go of this dialog and another has been opened
// since: the pointer then belongs to the newer one and must stay.
vCalculateDialog::~vCalculateDialog() {
  if (g_calcDialog == this) g_calcDialog = nullptr;
}

QLabel* vCalculateDialog::AddLabel(int id, const QString& text, Qt::Alignment alignment) {
  auto* label = WithId(new QLabel(text, this), id);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

// Starts with the first busy frame, which stands until Refresh sets the monitor's status icon.
QLabel* vCalculateDialog::AddIcon(int id) {
  auto* icon = WithId(new QLabel(this), id);
  icon->setAlignment(Qt::AlignCenter);
  icon->setPixmap(LoadIconPicture(kBusyIcons[0]));
  return icon;
}

// Unfolds or folds the problem area by changing only the window's height; the width stays as the
// user left it.
void vCalculateDialog::ShowProblems(bool shown) {
  problems_->setVisible(shown);
  // Makes the layout take the change in at once. Otherwise the size hint used below could still
  // count the problem area.
  layout()->activate();
  if (shown) {
    // Grows to the full height but does not shrink a window that is already taller.
    resize(width(), std::max(height(), fullHeight_));
  } else {
    // Down to what the top part needs: nothing of the problem area shows.
    setMinimumHeight(0);
    resize(width(), minimumSizeHint().height());
  }
}

void vCalculateDialog::OnInitDialog() {
  // Must be read before ShowProblems folds the window, or the compact height would be taken for
  // the full one. A positive value also lets Refresh change the window's size.
  fullHeight_ = height();
  ShowProblems(false);
  monitor_.Start();
  // Fills the widgets once, whether or not Start has reported a change.
  Refresh();
}

// Copies the whole display each time instead of tracking what changed, so it can be called at any
// moment once the widgets exist.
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
  // An empty average leaves the earlier text standing, at first the "%" from the constructor; the
  // other texts are cleared when theirs is empty.
  if (!shown.average.empty()) average_->setText(QString::fromStdString(shown.average));
  stop_->setText(shown.stopCaption.empty() ? stopText_ : QString::fromStdString(shown.stopCaption));
  reportUnlocated_->setChecked(shown.reportUnlocated);

  message_->setText(QString::fromStdString(shown.message));
  for (std::size_t i = 0; i < icons_.size(); ++i) icons_[i]->setPixmap(IconPicture(shown.icons[i]));
  picturePath_->setText(QString::fromStdString(shown.picturePath));
  preview_->SetPhoto(shown.photo);
  prior_->setEnabled(shown.walkEnabled);
  next_->setEnabled(shown.walkEnabled);
  // The window is resized only when the state flips. Doing it at each refresh would undo a height
  // the user has dragged it to.
  if (shown.expanded != expanded_ && fullHeight_ > 0) {
    expanded_ = shown.expanded;
    ShowProblems(expanded_);
  }
}

// The monitor decides: the window closes only when Cancel returns true, and otherwise stays open.
void vCalculateDialog::OnCancel() {
  if (monitor_.Cancel()) Finish();
}

// Clears the global before ending the dialog, so IsOpen is already false by then and Open can make
// a new one.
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
    // Other ids, among them the kIdCancel that the Stop button carries, are left to the base
    // class.
    default: vDialog::OnButton(id); break;
  }
}
