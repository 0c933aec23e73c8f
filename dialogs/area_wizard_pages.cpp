/*
 * Builds the wizard's pages and moves the person's choices from their controls to the globals that
 * the controller and later steps read. The lens page sets the lens for inserted photos, the type
 * page sets the shape and length of the reference, and the point page steps the shared point index
 * that decides where a click is stored. On activation a page sets its buttons, and the pages that
 * work in the photos also set the tool mode, so that clicks there mean what the page asks. In the
 * Next and Back handlers here, -1 keeps the page open and 0 lets the sheet move on.
 */
#include "dialogs/area_wizard_pages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/app.h"
#include "app/document.h"
#include "app/document_host.h"
#include "app/settings.h"
#include "dialogs/area_wizard.h"
#include "dialogs/calc_problem_messages.h"
#include "dialogs/control_id.h"
#include "dialogs/document_edit_host.h"
#include "dialogs/image_list_box.h"
#include "dialogs/lens_dialog.h"
#include "dialogs/name_combo_box.h"
#include "dialogs/wizard_sheet.h"
#include "model/entity_lists.h"
#include "model/lens.h"
#include "model/object.h"
#include "resources/text_format.h"

namespace {

constexpr int kIdText = 1000;
constexpr int kIdNewHint = 1001;
constexpr int kIdNewLens = 1546;
constexpr int kIdLensList = 1581;
constexpr int kIdAddImage = 1585;
constexpr int kIdRemoveImage = 1586;
constexpr int kIdImageList = 1151;
constexpr int kIdRectangle = 1582;
constexpr int kIdRectangleArm = 1583;
constexpr int kIdLength = 1584;
constexpr int kIdArea = 1596;
constexpr int kIdAccuracy = 1597;
constexpr int kTextCalculatedArea = 60414;
constexpr int kPhotosKind = 1;


// The last library lens of that name: a later lens of the same name was
// added after the earlier one and is the one the person last made.
vLens* LastLensNamed(const std::string& name) {
  vLens* found = nullptr;
  for (vLens* lens : g_lenses)
    if (lens->name == name) found = lens;
  return found;
}

// A list that does not exist counts as empty, so the button and window arithmetic below needs no
// null checks.
int PhotoCount() { return g_photos ? g_photos->Count() : 0; }
int ImageCount() { return g_images ? g_images->Count() : 0; }

QLabel* Text(QWidget* body, const QString& text, int id = 0) {
  auto* label = new QLabel(text, body);
  label->setWordWrap(true);
  // Id 0 means a plain label that no id is attached to.
  return id ? WithId(label, id) : label;
}

void SetPointMode(int32_t mode) {
  // Passes no mark, so the tool starts without an earlier one. For reference points the mode set
  // here holds for the press and the cursor; the controller chooses mode and mark again at each
  // release.
  if (vAreaWizardTools* tools = AreaWizardTools()) tools->SetPointMode(mode, nullptr);
}

}  // namespace

// ---- 387: introduction ----

vAreaWizardMsgPage::vAreaWizardMsgPage(int captionId, int bitmapId, QWidget* parent)
    : CHWizardPage(kAreaPageIntro, captionId, bitmapId, parent) {
  auto* layout = new QVBoxLayout(Body());
  layout->addWidget(Text(Body(),
                         tr("This area wizard may be used to model simple flat objects and calculate and display "
                            "their area.  The wizard requires that a rectangular reference target be in the scene."),
                         kIdText));
  layout->addWidget(Text(Body(), tr("The wizard will step you through locating reference points and modeling the "
                                    "object as a single polygon.")));
  layout->addWidget(Text(Body(), tr("This wizard is not intended or suitable for general object modeling.")));
  layout->addStretch(1);
}

bool vAreaWizardMsgPage::OnSetActive() {
  GetSheet()->ShowFinishButton(false);
  // The first page offers no Back.
  GetSheet()->SetWizardButtons(kWizardNext);
  return CHWizardPage::OnSetActive();
}

// ---- 125: camera lens ----

vSelectCameraLensPage::vSelectCameraLensPage(bool allowBack, bool showNew, int captionId, int bitmapId,
                                             QWidget* parent)
    : CHWizardPage(kTemplateId, captionId, bitmapId, parent),
      lenses_(WithId(new vNameComboBox(Body()), kIdLensList)),
      newButton_(WithId(new QPushButton(tr("New..."), Body()), kIdNewLens)),
      newHint_(Text(Body(), tr("If your camera is not on the list, click on the \"New\" button."), kIdNewHint)),
      showNew_(showNew),
      allowBack_(allowBack) {
  auto* layout = new QVBoxLayout(Body());
  layout->addWidget(Text(Body(), tr("Select camera/lens used."), kIdText));
  layout->addWidget(lenses_);
  layout->addWidget(newHint_);
  auto* row = new QHBoxLayout;
  row->addWidget(newButton_);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);
  // The activated signal comes only from a choice by the person, not from setCurrentIndex, so
  // refilling the list never changes the current lens through this handler.
  connect(lenses_, &QComboBox::activated, this,
          [this](int index) { ChooseLensName(index < 0 ? std::string() : lenses_->itemText(index).toStdString()); });
  connect(static_cast<QPushButton*>(newButton_), &QPushButton::clicked, this, [this] { OnNewLens(); });
}

void vSelectCameraLensPage::OnInitDialog() {
  CHWizardPage::OnInitDialog();
  newButton_->setVisible(showNew_);
  newHint_->setVisible(showNew_);
  const std::string name =
      TheApp() ? TheApp()->Profile().GetString(kSectionWorkspace, kKeyDefaultLens) : std::string();
  // A remembered name that no longer matches a lens gives null, just as no name does; the page
  // then opens with nothing selected and without Next.
  currentLens_ = name.empty() ? nullptr : LastLensNamed(name);
}

void vSelectCameraLensPage::FillLensList() {
  // Cleared first because the list is filled again at each activation and after a new lens, which
  // would otherwise repeat the names.
  lenses_->clear();
  QStringList names;
  for (vLens* lens : g_lenses) names.push_back(QString::fromStdString(lens->name));
  names.sort();
  lenses_->addItems(names);
  // The selection is found by name, so among equal names the first entry is highlighted. Index -1
  // leaves the box without a selection when there is no current lens.
  lenses_->setCurrentIndex(currentLens_ ? lenses_->findText(QString::fromStdString(currentLens_->name)) : -1);
}

void vSelectCameraLensPage::SetButtons() {
  // Next depends on a lens being chosen, so this must run again after a new choice. With Back not
  // allowed and no lens, the flags are 0 and neither button is offered.
  GetSheet()->SetWizardButtons((allowBack_ ? kWizardBack : 0) | (currentLens_ ? kWizardNext : 0));
}

bool vSelectCameraLensPage::OnSetActive() {
  GetSheet()->ShowFinishButton(false);
  FillLensList();
  SetButtons();
  return CHWizardPage::OnSetActive();
}

void vSelectCameraLensPage::ChooseLensName(const std::string& name) {
  if (name.empty()) {
    currentLens_ = nullptr;
    return;
  }
  // The list holds only names, so the lens is looked up again; picking either of two equal entries
  // gives the same, later lens.
  currentLens_ = LastLensNamed(name);
  SetButtons();
}

void vSelectCameraLensPage::OnNewLens() {
  vDocumentEditHost host;
  const vNewLens made = RunNewLensDialog(std::string(), host, this);
  // No lens came back from the dialog, so the earlier choice and the list stay as they are.
  if (!made.lens) return;
  currentLens_ = made.lens;
  SetButtons();
  // Comes after currentLens_ is set, because filling the list also selects the current lens.
  FillLensList();
}

int vSelectCameraLensPage::OnWizardNext() {
  // The lens is checked here as well as through the button, since its name is read just below.
  if (!UpdateData(true) || !currentLens_) return -1;
  if (TheApp()) TheApp()->Profile().WriteString(kSectionWorkspace, kKeyDefaultLens, currentLens_->name);
  // The photo page inserts its images with this lens, so it must be set before that page is used.
  g_wizardLens = currentLens_;
  return 0;
}

bool vSelectCameraLensPage::OnKillActive() {
  // Also when leaving with Back: the calculation uses the lens shown.
  g_wizardCalcLens = currentLens_;
  return CHWizardPage::OnKillActive();
}

// ---- 109: photos ----

vAddImagesPage::vAddImagesPage(int captionId, int bitmapId, QWidget* parent)
    : CHWizardPage(kTemplateId, captionId, bitmapId, parent),
      images_(WithId(new vImageListBox(Body()), kIdImageList)) {
  auto* layout = new QHBoxLayout(Body());
  layout->addWidget(images_, 1);
  auto* column = new QVBoxLayout;
  column->addWidget(Text(Body(), tr("Click on \"Add Image\" to select the images that are to be used."), kIdText));
  auto* add = WithId(new QPushButton(tr("Add Image..."), Body()), kIdAddImage);
  auto* remove = WithId(new QPushButton(tr("Remove Image..."), Body()), kIdRemoveImage);
  remove->setVisible(false);
  remove->setEnabled(false);
  column->addWidget(add);
  column->addWidget(remove);
  column->addStretch(1);
  layout->addLayout(column, 1);
  connect(add, &QPushButton::clicked, this, [this] { OnAddImage(); });
}

void vAddImagesPage::OnInitDialog() {
  CHWizardPage::OnInitDialog();
  images_->Fill(kPhotosKind);
}

bool vAddImagesPage::OnSetActive() {
  GetSheet()->ShowFinishButton(false);
  GetSheet()->SetWizardButtons(kWizardBack | (PhotoCount() >= 1 ? kWizardNext : 0));
  return CHWizardPage::OnSetActive();
}

void vAddImagesPage::OnAddImage() {
  vDoc* doc = vDoc::Current();
  if (!doc) return;
  // Counted before the insertion, since the number of new images is known only as the difference.
  const int before = ImageCount();
  doc->OnInsertPhoto(g_wizardLens);
  // The project window shows the first photo of an empty project already.
  int further = ImageCount() - before;
  // Three images added to an empty project give 3 - 1 = 2 further windows; the same three added to
  // a project with two images give 3.
  if (before == 0 && further > 0) --further;
  images_->Fill(kPhotosKind);
  // When nothing was inserted, further is 0 and no window opens.
  for (int i = 0; i < further; ++i) DocumentHost().OpenPhotoWindowTiled();
  doc->OnIdle(0);
  GetSheet()->SetWizardButtons(kWizardBack | (PhotoCount() >= 2 ? kWizardNext : 0));
}

// ---- 103: reference type ----

vReferenceTypePage::vReferenceTypePage(int captionId, int bitmapId, QWidget* parent)
    : CHWizardPage(kTemplateId, captionId, bitmapId, parent), refKind_(g_refType), refLength_(g_refLength) {
  auto* layout = new QVBoxLayout(Body());
  layout->addWidget(Text(Body(), tr("Specify the type and size of the ground references.")));
  auto* group = new QGroupBox(tr("Type"), Body());
  auto* types = new QVBoxLayout(group);
  types->addWidget(WithId(new QRadioButton(tr("Rectangle"), group), kIdRectangle));
  types->addWidget(WithId(new QRadioButton(tr("Rectangle+arm"), group), kIdRectangleArm));
  layout->addWidget(group);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(tr("Length L:"), Body()));
  row->addWidget(WithId(new QLineEdit(Body()), kIdLength));
  layout->addLayout(row);
  layout->addStretch(1);
}

void vReferenceTypePage::DoDataExchange(vDataExchange& dx) {
  // The order of the ids gives the value: 0 for the rectangle and 1 for the arm. The controller
  // and the picture lookup rely on these same values, so the buttons must not be reordered alone.
  dx.Radio({kIdRectangle, kIdRectangleArm}, refKind_);
  dx.Double(kIdLength, refLength_);
  dx.DoubleRange(kIdLength, refLength_, kMinLength, kMaxLength);
  // A length that is not a number or is out of range stops here, so the globals keep the last
  // accepted type and length together.
  if (dx.Failed()) return;
  g_refType = refKind_;
  g_refLength = refLength_;
}

bool vReferenceTypePage::OnSetActive() { return ActivateMiddlePage(); }

// ---- 104: reference points ----

vLocateRefPointPage::vLocateRefPointPage(int captionId, int bitmapId, QWidget* parent)
    : CHWizardPage(kTemplateId, captionId, bitmapId, parent) {
  g_refPointIndex = 1;
  auto* layout = new QVBoxLayout(Body());
  layout->addWidget(Text(Body(),
                         tr("Locate this reference point in each image. Move this wizard to the bottom or side of "
                            "the screen if necessary."),
                         kIdText));
  layout->addStretch(1);
}

bool vLocateRefPointPage::OnSetActive() {
  // Each activation starts again at point 1, also when coming back from the outline page, where
  // the index was left one past the last point.
  g_refPointIndex = 1;
  SetBitmap(RefPointPicture(g_refType, 1));
  SetPointMode(kPointModeNewPoint);
  return ActivateMiddlePage();
}

int vLocateRefPointPage::OnWizardNext() {
  // One page serves all the reference points. For the rectangle, Next goes from 1 to 2, 3 and 4
  // and stays here; the fourth press makes the index 5, above the count of 4, and leaves the page.
  // The page is not activated again in between, so the mode and the picture are renewed here.
  if (!UpdateData(true)) return -1;
  SetPointMode(kPointModeNewPoint);
  ++g_refPointIndex;
  if (g_refPointIndex > RefPointCount(g_refType)) return 0;
  SetBitmap(RefPointPicture(g_refType, g_refPointIndex));
  return -1;
}

int vLocateRefPointPage::OnWizardBack() {
  if (!UpdateData(true)) return -1;
  SetPointMode(kPointModeNewPoint);
  --g_refPointIndex;
  // From point 3 Back shows point 2; from point 1 it leaves the page. The index is put back to 1
  // first, so that it never stays at 0, which is not a valid point.
  if (g_refPointIndex < 1) {
    g_refPointIndex = 1;
    return 0;
  }
  SetBitmap(RefPointPicture(g_refType, g_refPointIndex));
  return -1;
}

// ---- 106: outline ----

vLocatePointsPage::vLocatePointsPage(int captionId, int bitmapId, QWidget* parent)
    : CHWizardPage(kTemplateId, captionId, bitmapId, parent) {
  auto* layout = new QVBoxLayout(Body());
  layout->addWidget(Text(Body(),
                         tr("Locate points around the object being modeled in the first image. Move this wizard to "
                            "the bottom or side of the screen if necessary."),
                         kIdText));
  layout->addWidget(Text(Body(), tr("Close the figure by clicking on the start point again.")));
  layout->addStretch(1);
}

bool vLocatePointsPage::OnSetActive() {
  // Set at each activation, before the first click, because the controller passes outline clicks
  // on without setting a face mode itself.
  if (vAreaWizardTools* tools = AreaWizardTools()) tools->SetFaceMode(kFaceModeManyPointFlat);
  return ActivateMiddlePage();
}

// ---- 107: same points ----

vLocateSamePointsPage::vLocateSamePointsPage(int captionId, int bitmapId, QWidget* parent)
    : CHWizardPage(kTemplateId, captionId, bitmapId, parent) {
  auto* layout = new QVBoxLayout(Body());
  layout->addWidget(Text(Body(),
                         tr("Select a point in the first image,then locate that same point in the sceond image. "
                            "Repeat for all points. Move this wizard to the bottom or side of the screen if "
                            "necessary."),
                         kIdText));
  layout->addStretch(1);
}

bool vLocateSamePointsPage::OnSetActive() {
  // Replaces the new-point mode left by the reference page; the controller passes clicks on this
  // page straight to the point tool without choosing a mode.
  SetPointMode(kPointModeSamePoint);
  return ActivateMiddlePage();
}

// ---- 110: area ----

vShowAreaPage::vShowAreaPage(int captionId, int bitmapId, QWidget* parent)
    : CHWizardPage(kTemplateId, captionId, bitmapId, parent),
      area_(Text(Body(), tr("Calculated area:"), kIdArea)),
      accuracy_(Text(Body(), tr("Estimated accuracy:"), kIdAccuracy)) {
  auto* layout = new QVBoxLayout(Body());
  layout->addWidget(area_);
  layout->addWidget(accuracy_);
  layout->addStretch(1);
}

bool vShowAreaPage::OnSetActive() {
  GetSheet()->ShowFinishButton(false);
  GetSheet()->SetWizardButtons(kWizardBack | kWizardFinish);
  // Only the first object in the list is measured; without an object the area shown is 0.00.
  vObject* object = g_objects ? g_objects->First() : nullptr;
  const double area = object ? object->MeshMeasure(0) : 0.0;
  areaText_ = FormatTextId(kTextCalculatedArea, {FormatNumber("%3.2f", area)});
  double average = 0.0;
  double maximum = 0.0;
  // Both values come from one call, but only the average is shown. Without a document it stays
  // 0.0.
  if (vDoc* doc = vDoc::Current()) doc->ErrorSummary(average, maximum);
  accuracyText_ = AverageDifferenceText(average);
  // The texts are built anew at each activation, so going back and returning shows the current
  // area and accuracy.
  area_->setText(QString::fromStdString(areaText_));
  accuracy_->setText(QString::fromStdString(accuracyText_));
  return CHWizardPage::OnSetActive();
}

bool vShowAreaPage::OnWizardFinish() {
  UpdateData(true);
  // The page holds only labels, so the result of the exchange does not keep the sheet open.
  return true;
}
