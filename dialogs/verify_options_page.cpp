/*
 * Collects the choices for a verification run and picks the page that follows. OnInitDialog fills
 * the list with the project's photos, and OnWizardNext gathers the ticks, the check box and the
 * radio choice and hands them to the run's Start. The result of Start selects the marks page, the
 * pairs page or no page at all.
 */
#include "dialogs/verify_options_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/point_general_page.h"
#include "dialogs/point_pair_page.h"
#include "dialogs/verify_points_run.h"
#include "dialogs/wizard_sheet.h"

namespace {

constexpr int kIdOnlyUnverified = 1520;
constexpr int kIdImages = 1521;
constexpr int kIdPairs = 1558;
constexpr int kIdFineTune = 1559;

}  // namespace

// The list is created in the initializer list but only placed in the layout at the end. The action
// comes from the run class's static value, so a new page opens with the previous choice.
vVerifyOptionsPage::vVerifyOptionsPage(vVerifyPointsRun& run, QWidget* parent)
    : CHWizardPage(kTemplateId, 0, 0, parent),
      run_(run),
      images_(WithId(new QListWidget(Body()), kIdImages)),
      action_(vVerifyPointsRun::LastAction()) {
  ShowSideArea(false);
  QWidget* body = Body();
  auto* intro = new QLabel(
      tr("This wizard will cycle through either all the points or just the unverified points and give you a "
         "chance to fine tune the position of each point or verify that each occurance of the point in an image "
         "really represents the same point."),
      body);
  intro->setWordWrap(true);
  auto* group = new QGroupBox(tr("Action"), body);
  auto* actions = new QVBoxLayout(group);
  actions->addWidget(
      WithId(new QRadioButton(tr("Verify occurances of the same point in pairs of images."), group), kIdPairs));
  actions->addWidget(WithId(new QRadioButton(tr("Verify (fine tune) point locations in images."), group), kIdFineTune));
  auto* layout = new QVBoxLayout(body);
  layout->addWidget(intro);
  layout->addWidget(group);
  layout->addWidget(WithId(new QCheckBox(tr("Only unverified points"), body), kIdOnlyUnverified));
  layout->addWidget(new QLabel(tr("Verify points in these images:"), body));
  layout->addWidget(images_, 1);
}

void vVerifyOptionsPage::DoDataExchange(vDataExchange& dx) {
  dx.Check(kIdOnlyUnverified, onlyUnverified_);
  // The order of the ids matters: position 0 is kVerifyPairs and position 1 is kVerifyFineTune,
  // and action_ goes to Start as that number.
  dx.Radio({kIdPairs, kIdFineTune}, action_);
}

void vVerifyOptionsPage::OnInitDialog() {
  CHWizardPage::OnInitDialog();
  GetSheet()->SetWizardButtons(kWizardNext);
  for (const vVerifyPointsRun::vImageEntry& entry : vVerifyPointsRun::ImageEntries()) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.path), images_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a box beside an item only once it has a check state, so this is set for unticked
    // photos too.
    item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
  }
}

int vVerifyOptionsPage::OnWizardNext() {
  std::vector<vVerifyPointsRun::vImageEntry> entries;
  for (int i = 0; i < images_->count(); ++i) {
    const QListWidgetItem* item = images_->item(i);
    // The item's text doubles as the key by which Start finds the image, so the list has to show
    // the path unaltered.
    entries.push_back({item->text().toStdString(), item->checkState() == Qt::Checked});
  }
  // This fills onlyUnverified_ and action_ from the controls, so it has to come before Start reads
  // them.
  if (!UpdateData(true)) return -1;
  GetSheet()->SetWizardButtons(kWizardBack | kWizardNext);
  switch (run_.Start(entries, onlyUnverified_ != 0, action_)) {
    case vVerifyPointsRun::vStart::kFineTune: return vPointGeneralPage::kTemplateId;
    case vVerifyPointsRun::vStart::kPairs: return vPointPairPage::kTemplateId;
    case vVerifyPointsRun::vStart::kNothing: break;
  }
  // With nothing to verify there is no page to go to, so the Back and Next buttons set above give
  // way to Finish.
  GetSheet()->SetWizardButtons(kWizardFinish);
  return -1;
}
