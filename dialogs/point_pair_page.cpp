/*
 * Walks the links of a verification run and shows the two marks of one link at a time. Next, Back,
 * Finish and the page's activation all go through ShowLink, which stores the answer of the link
 * being left before it shows another. The index may stand one past the last link; no pair is
 * current there and the wizard offers Finish. The answers wait in the links until OnWizardFinish
 * hands over to the run.
 */
#include "dialogs/point_pair_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/update_hints.h"
#include "dialogs/control_id.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/point_dialog.h"
#include "dialogs/point_magnifier.h"
#include "dialogs/verify_points_run.h"
#include "dialogs/verify_options_page.h"
#include "dialogs/wizard_sheet.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/same_point_link.h"

namespace {

constexpr int kIdNo = 1528;
constexpr int kIdYes = 1527;
constexpr int kIdLeftName = 1616;
constexpr int kIdRightName = 1617;
constexpr int kIdLeftView = 1530;
constexpr int kIdRightView = 1531;
constexpr int kIdLeftZoomIn = 1532;
constexpr int kIdLeftZoomOut = 1533;
constexpr int kIdRightZoomIn = 1534;
constexpr int kIdRightZoomOut = 1535;
constexpr int kIdLeftEdit = 1538;
constexpr int kIdRightEdit = 1540;

// A null mark clears the photo and the name but leaves the view's position as it was. A mark
// without a photo still sets the position and gets an empty name.
void ShowIn(vPointMagnifier& view, QLabel& name, const vPointMark* mark) {
  view.SetPhoto(mark ? mark->photo : nullptr);
  if (mark) {
    const v2DPoint at = mark->GetPosition(1);
    view.SetPosition(at.x, at.y);
  }
  name.setText(mark && mark->photo ? QString::fromStdString(mark->photo->Path()) : QString());
}

}  // namespace

vPointPairPage::vPointPairPage(vVerifyPointsRun& run, vObjectEditHost& host, QWidget* parent)
    : CHWizardPage(kTemplateId, 0, 0, parent),
      run_(run),
      host_(host),
      left_(WithId(new vPointMagnifier(Body(), kStartHalfSize), kIdLeftView)),
      right_(WithId(new vPointMagnifier(Body(), kStartHalfSize), kIdRightView)) {
  ShowSideArea(false);
  QWidget* body = Body();
  auto* grid = new QGridLayout(body);
  auto button = [this, body](int id, const char* text, auto handler) {
    auto* b = WithId(new QPushButton(tr(text), body), id);
    // Qt makes push buttons in a dialog auto-default, so without this Enter could press a zoom or
    // Edit button.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  auto zoom = [](vPointMagnifier* view, bool in) {
    if (in ? view->State().ZoomIn() : view->State().ZoomOut()) view->update();
  };
  struct Side {
    vPointMagnifier* view;
    int name, zoomIn, zoomOut, edit, column;
    bool second;
  };
  for (const Side& side : {Side{left_, kIdLeftName, kIdLeftZoomIn, kIdLeftZoomOut, kIdLeftEdit, 0, false},
                           Side{right_, kIdRightName, kIdRightZoomIn, kIdRightZoomOut, kIdRightEdit, 1, true}}) {
    auto* name = WithId(new QLabel(body), side.name);
    name->setWordWrap(true);
    grid->addWidget(name, 0, side.column);
    grid->addWidget(side.view, 1, side.column);
    auto* buttons = new QHBoxLayout;
    // The click handlers run long after the loop, so they capture copies of the pointer and the
    // flag, not the loop's temporary Side.
    vPointMagnifier* view = side.view;
    buttons->addWidget(button(side.zoomIn, "Zoom In", [zoom, view] { zoom(view, true); }));
    buttons->addWidget(button(side.zoomOut, "Zoom Out", [zoom, view] { zoom(view, false); }));
    const bool second = side.second;
    buttons->addWidget(button(side.edit, "Edit", [this, second] { Edit(second); }));
    grid->addLayout(buttons, 2, side.column);
  }
  grid->setRowStretch(1, 1);
  auto* question = new QGroupBox(tr("Same Point?"), body);
  auto* answers = new QHBoxLayout(question);
  answers->addWidget(WithId(new QRadioButton(tr("Yes"), question), kIdYes));
  answers->addWidget(WithId(new QRadioButton(tr("No"), question), kIdNo));
  grid->addWidget(question, 3, 0, 1, 2);
}

// The order of the ids sets the values: No is 0 and Yes is 1, the same numbers that go into a
// link's confirmed field.
void vPointPairPage::DoDataExchange(vDataExchange& dx) { dx.Radio({kIdNo, kIdYes}, answer_); }

bool vPointPairPage::OnSetActive() {
  index_ = 0;
  ShowLink(run_.LinkAt(index_));
  return CHWizardPage::OnSetActive();
}

void vPointPairPage::ShowLink(vSamePointLink* link) {
  // The buttons still show the answer for the old link, so they are read before shown_ changes. On
  // the first call shown_ is null and the answer read is dropped.
  UpdateData(true);
  if (shown_) shown_->confirmed = static_cast<int16_t>(answer_ == 0 ? 0 : 1);
  // Needs both the link being left and the new one, so it must come before shown_ is replaced.
  if (link) vVerifyPointsRun::SwitchPictures(shown_, link);
  shown_ = link;
  if (!link) return;
  ShowMarks();
  answer_ = link->confirmed ? 1 : 0;
  UpdateData(false);
}

void vPointPairPage::ShowMarks() {
  ShowIn(*left_, *FindControl<QLabel>(this, kIdLeftName), shown_ ? shown_->first : nullptr);
  ShowIn(*right_, *FindControl<QLabel>(this, kIdRightName), shown_ ? shown_->second : nullptr);
}

// With three links, Next on the last moves the index from 2 to 3, where LinkAt has to answer null;
// the minimum keeps further calls at 3. The result -1 keeps the wizard on this page, as the page
// steps through the links itself.
int vPointPairPage::OnWizardNext() {
  index_ = std::min(index_ + 1, run_.LinkCount());
  vSamePointLink* link = run_.LinkAt(index_);
  ShowLink(link);
  if (!link) GetSheet()->SetWizardButtons(kWizardBack | kWizardFinish);
  return -1;
}

int vPointPairPage::OnWizardBack() {
  GetSheet()->SetWizardButtons(kWizardBack | kWizardNext);
  // With three links, Back from the index 3 past the end returns to 2, and from the first link it
  // gives -1. That finds no link, so the index is reset and the wizard goes to the options page.
  index_ = index_ >= run_.LinkCount() ? run_.LinkCount() - 1 : index_ - 1;
  vSamePointLink* link = run_.LinkAt(index_);
  ShowLink(link);
  if (!link) {
    index_ = 0;
    return vVerifyOptionsPage::kTemplateId;
  }
  return -1;
}

bool vPointPairPage::OnWizardFinish() {
  // Stores the answer of the pair still on screen; without it the last answer would miss the check
  // below.
  ShowLink(nullptr);
  bool rejected = false;
  // Collected before Finish acts on the answers, so the result does not depend on what Finish
  // leaves of the links.
  for (const vSamePointLink* link : run_.Links()) rejected = rejected || !link->confirmed;
  run_.Finish();
  if (rejected) {
    // Splitting made new points: the project must be saved again, and the
    // views show the new points.
    host_.SetModified();
    host_.SendHint(kHintModelEdited);
  }
  return true;
}

void vPointPairPage::Edit(bool second) {
  if (!shown_) return;
  vPointMark* mark = second ? shown_->second : shown_->first;
  if (!mark) return;
  RunPointSheet(*mark, host_, this);
  // The sheet may have changed the mark, so position and photo name are read again.
  ShowMarks();
}
