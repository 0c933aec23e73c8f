/*
 * Builds the wizard pages as Qt widgets and carries their values to and from the state held by the
 * sheet. A page copies state into its members and shows them with UpdateData(false);
 * UpdateData(true) reads and checks the controls through DoDataExchange. Back and Next run Commit
 * first and only then ask the sheet for the target, because the answer depends on choices Commit
 * may just have stored. Some pages store their values in OnKillActive instead. MakeLensWizardPage
 * picks the class for a template id, and the pages keep references into the sheet, which must
 * outlive them.
 */
#include "dialogs/lens_wizard_pages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "app/app.h"
#include "app/document.h"
#include "app/document_dialogs.h"
#include "dialogs/area_wizard_pages.h"
#include "dialogs/control_id.h"
#include "dialogs/data_exchange.h"
#include "dialogs/lens_wizard_sheet.h"
#include "model/camera.h"
#include "model/lens.h"
#include "app/person_interface.h"
#include "resources/text_table.h"

namespace {

// Seeds the remembered entry of each camera type, and is offered as a row of its own for film
// only.
constexpr int kTextOther = 60419;

// Side pictures of the pages.
constexpr int kPictureLens = 359;
constexpr int kPictureTargets = 373;
constexpr int kPictureDiagonal = 374;
constexpr int kPictureGoodBad = 375;
constexpr int kPictureSensor = 378;
constexpr int kPictureFilm = 377;
constexpr int kPictureFocal = 380;

// The entry last chosen per camera type (film, digital, video), for the
// whole run of the program.
std::string& RememberedEntry(int cameraType) {
  // The flag limits the loading to the first call; loading again would overwrite the entries
  // chosen since.
  static std::string entries[3];
  static bool filled = false;
  if (!filled) {
    for (std::string& entry : entries) entry = LoadText(kTextOther);
    filled = true;
  }
  // Returned by reference so that callers can assign the new choice. A type outside 0 to 2 shares
  // the digital slot.
  return entries[cameraType >= 0 && cameraType <= 2 ? cameraType : 1];
}

// Radio index of page 111 to camera type and back: Digital, Film, Video.
int TypeOfRadio(int index) { return index == 1 ? kCameraFilm : index == 2 ? kCameraVideo : kCameraDigital; }
// Radios and types are numbered differently: film is type 0 but radio 1, digital is type 1 but
// radio 0, and video is 2 in both. An unknown type shows as Digital, matching the fallback of
// TypeOfRadio.
int RadioOfType(int type) { return type == kCameraFilm ? 1 : type == kCameraVideo ? 2 : 0; }

// 111: camera type and format.
class vAskCameraTypePage : public vLensWizardPage {
 public:
  vAskCameraTypePage(vLensWizardSheet& sheet, int caption) : vLensWizardPage(kPageCameraType, sheet, caption, kPictureLens) {
    AddText("Select camera type and format.");
    AddRadios("Type", {{kIdDigital, "Digital"}, {kIdFilm, "Film"}, {kIdVideo, "Video"}});
    list_ = WithId(new QListWidget(Body()), kIdFormatList);
    // Rows are placed by their text, not in the order they are added, so a row has to be looked up
    // by its text after filling.
    list_->setSortingEnabled(true);
    Body()->layout()->addWidget(list_);
    for (int id : {kIdDigital, kIdFilm, kIdVideo}) {
      // clicked comes from the person and not from setting a button in code, so OnInitDialog has
      // to fill the list itself.
      connect(FindControl<QRadioButton>(this, id), &QRadioButton::clicked, this, [this] { FillFormatList(); });
    }
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { OnFormatSelChange(); });
    radio_ = RadioOfType(sheet.State().cameraType);
  }

  void FillFormatList() {
    // Brings radio_ up to date first, since the type and everything listed below derive from it.
    UpdateData(true);
    vLensWizardState& state = Sheet().State();
    state.cameraType = TypeOfRadio(radio_);
    // clear() and setCurrentRow() can both emit itemSelectionChanged. Without this flag the
    // emptied list would be taken for a choice and would blank the remembered entry of the type
    // just selected.
    filling_ = true;
    list_->clear();
    if (state.cameraType == kCameraFilm) list_->addItem(QString::fromStdString(LoadText(kTextOther)));
    for (vCamera* camera : g_cameras) {
      // Despite its name, digital is compared with the full type number, 0, 1 or 2, and not used
      // as a yes or no.
      if (camera->digital == state.cameraType) list_->addItem(QString::fromStdString(camera->name));
    }
    const std::string remembered = RememberedEntry(state.cameraType);
    // The name and the library flag are set together from the remembered entry, because the move
    // table reads the flag to decide on the film size page.
    state.cameraName = remembered;
    // A camera chosen under another type is no longer the choice.
    state.libraryCamera = vLensWizardState::FindLibraryCamera(remembered);
    for (int row = 0; row < list_->count(); ++row) {
      // A row matches when it begins with the remembered text, and the first match in sorted order
      // wins.
      if (list_->item(row)->text().startsWith(QString::fromStdString(remembered))) {
        list_->setCurrentRow(row);
        break;
      }
    }
    filling_ = false;
  }

  bool OnKillActive() override { return Commit(); }

 protected:
  // Taken before the move is decided: the film size page depends on it.
  bool Commit() override {
    // A failed read keeps the page and leaves the camera choice in the state as it was.
    if (!UpdateData(true)) return false;
    Sheet().State().TakeCameraChoice(Selected());
    return true;
  }
  void OnInitDialog() override {
    // The radios must be set before the list is filled, because FillFormatList starts by reading
    // them back into radio_. The other way round it would replace the type from the state with
    // whatever the unset buttons give.
    UpdateData(false);
    FillFormatList();
  }
  void DoDataExchange(vDataExchange& dx) override { dx.Radio({kIdDigital, kIdFilm, kIdVideo}, radio_); }

 private:
  std::string Selected() const {
    // In Qt the current item need not be selected, so both are tested; with no selected row the
    // result is an empty string.
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? item->text().toStdString() : std::string();
  }
  void OnFormatSelChange() {
    if (filling_) return;
    vLensWizardState& state = Sheet().State();
    state.cameraName = Selected();
    state.libraryCamera = vLensWizardState::FindLibraryCamera(state.cameraName);
    // Kept per type, so going from film to video and back selects the earlier film entry again.
    RememberedEntry(state.cameraType) = state.cameraName;
  }

  QListWidget* list_;
  int radio_ = 0;
  bool filling_ = false;
};

// 112 film size and 123 sensor size: the sheet's size, into the lens too.
class vSizePage : public vLensWizardPage {
 public:
  // Serves two template ids, both of which edit filmHeight and filmWidth. minHeight bounds the
  // height alone; the width starts at 0.1 on both pages, and maxSide is the upper limit of both
  // sides.
  vSizePage(int id, vLensWizardSheet& sheet, int caption, int picture, const char* group, double minHeight,
            double maxSide)
      : vLensWizardPage(id, sheet, caption, picture), minHeight_(minHeight), maxSide_(maxSide) {
    AddText(group);
    AddField(kIdSizeHeight, "Height:", "mm");
    AddField(kIdSizeWidth, "Width:", "mm");
  }
  bool OnKillActive() override {
    if (!UpdateData(true)) return false;
    // Stored on leaving the page; the inherited Commit only reads the fields into the members.
    Sheet().State().SetFilmSize(height_, width_);
    return true;
  }

 protected:
  bool OnSetActive() override {
    // Fetched on every activation, because other pages may have changed the size in the state
    // since the last visit.
    height_ = Sheet().State().filmHeight;
    width_ = Sheet().State().filmWidth;
    UpdateData(false);
    return vLensWizardPage::OnSetActive();
  }
  void DoDataExchange(vDataExchange& dx) override {
    dx.Double(kIdSizeHeight, height_);
    // The range check follows the conversion of the same field, as it tests the number just read.
    dx.DoubleRange(kIdSizeHeight, height_, minHeight_, maxSide_);
    dx.Double(kIdSizeWidth, width_);
    dx.DoubleRange(kIdSizeWidth, width_, 0.1, maxSide_);
  }

 private:
  double minHeight_;
  double maxSide_;
  double height_ = 0.0;
  double width_ = 0.0;
};

// 384: camera name.
class vLensAskCamNamePage : public vLensWizardPage {
 public:
  vLensAskCamNamePage(vLensWizardSheet& sheet, int caption) : vLensWizardPage(kPageCameraName, sheet, caption, kPictureLens) {
    AddText("What name do you want to use to identify this camera?");
    // The 99 here limits typing and the one in DoDataExchange limits the exchange; keep the two
    // equal.
    AddField(kIdCameraName, "Camera name:", "", 99);
  }

 protected:
  bool OnSetActive() override {
    name_ = Sheet().State().cameraName;
    UpdateData(false);
    return vLensWizardPage::OnSetActive();
  }
  bool Commit() override {
    if (!UpdateData(true)) return false;
    // Any result but kAccepted keeps the page. Back runs Commit as well, so a refused name holds
    // the person here in both directions.
    return Sheet().State().CommitCameraName(name_) == vLensWizardState::NameCheck::kAccepted;
  }
  void DoDataExchange(vDataExchange& dx) override { dx.Text(kIdCameraName, name_, 99); }

 private:
  std::string name_;
};

// A page of texts and one radio group, bound to a sheet field (or keeping
// its choice to itself when there is none).
class vRadioPage : public vLensWizardPage {
 public:
  using Radios = std::vector<std::pair<int, const char*>>;
  // field points at an int in the sheet's state that takes the index of the chosen button, counted
  // from 0 in the order of radios. With null the choice stays in radio_.
  vRadioPage(int id, vLensWizardSheet& sheet, int caption, int picture, int* field,
             std::initializer_list<const char*> texts, const char* title, Radios radios)
      : vLensWizardPage(id, sheet, caption, picture), field_(field) {
    for (const char* text : texts) AddText(text);
    auto* group = new QGroupBox(tr(title), Body());
    auto* layout = new QVBoxLayout(group);
    for (const auto& [radioId, text] : radios) {
      layout->addWidget(WithId(new QRadioButton(tr(text), group), radioId));
      ids_.push_back(radioId);
    }
    Body()->layout()->addWidget(group);
  }
  bool OnKillActive() override { return Store(); }

 protected:
  bool OnSetActive() override {
    // Without a field, radio_ still holds the choice of the previous visit, or 0 at first.
    if (field_) radio_ = *field_;
    UpdateData(false);
    return vLensWizardPage::OnSetActive();
  }
  bool Commit() override { return Store(); }
  void DoDataExchange(vDataExchange& dx) override {
    // Only groups of two or three buttons are exchanged. With another number radio_ would never
    // change, so a larger group needs a line here.
    if (ids_.size() == 2) dx.Radio({ids_[0], ids_[1]}, radio_);
    if (ids_.size() == 3) dx.Radio({ids_[0], ids_[1], ids_[2]}, radio_);
  }

 private:
  bool Store() {
    if (!UpdateData(true)) return false;
    // Written during Commit, before the move is looked up: picking Zoom and pressing Next must
    // already lead to the zoom setting page.
    if (field_) *field_ = radio_;
    return true;
  }
  int* field_;
  std::vector<int> ids_;
  int radio_ = 0;
};

// A page of texts only.
class vTextPage : public vLensWizardPage {
 public:
  vTextPage(int id, vLensWizardSheet& sheet, int caption, int picture, std::initializer_list<const char*> texts)
      : vLensWizardPage(id, sheet, caption, picture) {
    for (const char* text : texts) AddText(text);
  }
};

// 114: focal length, which must be typed; an equivalent one shows what the
// lens will get from it before Next.
class vLensAskFocalLenPage : public vLensWizardPage {
 public:
  vLensAskFocalLenPage(vLensWizardSheet& sheet, int caption) : vLensWizardPage(kPageFocalLength, sheet, caption, kPictureLens) {
    // AddField returns the label, not the edit field, which is found by its id. The label is kept
    // because its wording is set anew on each activation.
    label_ = WithId(AddField(kIdFocalLength, "Lens equivalent focal length:", "mm"), kIdFocalLengthLabel);
    gets_ = WithId(new QLabel(Body()), kIdLensGets);
    Body()->layout()->addWidget(gets_);
    // textChanged also fires when code sets the text, so the outcome follows typed and exchanged
    // values alike.
    connect(FindControl<QLineEdit>(this, kIdFocalLength), &QLineEdit::textChanged, this, [this] { ShowOutcome(); });
  }
  bool OnKillActive() override {
    if (!UpdateData(true)) return false;
    Sheet().State().SetFocalLength(focal_);
    return true;
  }

 protected:
  // The camera type and the focal length source may have changed since the
  // page was last shown.
  bool OnSetActive() override {
    label_->setText(QString::fromStdString(Sheet().State().FocalLengthLabel()));
    ShowOutcome();
    return vLensWizardPage::OnSetActive();
  }
  void DoDataExchange(vDataExchange& dx) override {
    dx.Double(kIdFocalLength, focal_);
    // The initial 0.0 lies below the minimum of 0.1, so a number has to be entered to satisfy the
    // range.
    dx.DoubleRange(kIdFocalLength, focal_, 0.1, 999999.0);
  }

 private:
  void ShowOutcome() {
    const QString typed = FindControl<QLineEdit>(this, kIdFocalLength)->text();
    // Works on the raw text and not through UpdateData, so a half-typed number does not set off
    // the range check at each key.
    const std::string outcome = Sheet().State().FocalLengthOutcome(typed.toStdString());
    gets_->setText(QString::fromStdString(outcome));
    // An empty outcome hides the label instead of leaving a blank line on the page.
    gets_->setVisible(!outcome.empty());
  }

  QLabel* label_;
  QLabel* gets_;
  double focal_ = 0.0;
};

// 115: the lens name, and Finish.
class vLensAskNamePage : public vLensWizardPage {
 public:
  vLensAskNamePage(vLensWizardSheet& sheet, int caption) : vLensWizardPage(kPageLensName, sheet, caption, kPictureLens) {
    AddText("What name do you want to use to identify this camera/lens combination?");
    AddField(kIdLensName, "Camera lens name:", "", 99);
  }
  bool OnKillActive() override { return CommitName(); }
  bool OnWizardFinish() override {
    // Finishing waits for an accepted name; otherwise the page stays open for another try.
    if (CommitName()) Sheet().FinishWizard();
    return false;  // the sheet ends itself
  }

 protected:
  bool OnSetActive() override {
    // Reads the field first, so a name typed on an earlier visit survives and the proposal fills
    // in only when it is empty.
    UpdateData(true);
    if (name_.empty()) name_ = Sheet().State().ProposedLensName();
    UpdateData(false);
    Sheet().ShowFinishButton(false);
    Sheet().SetWizardButtons(kWizardBack | kWizardFinish);
    // Goes past vLensWizardPage::OnSetActive, so ActivateMiddlePage does not run after the buttons
    // have been set for Finish.
    return CHWizardPage::OnSetActive();
  }
  void DoDataExchange(vDataExchange& dx) override { dx.Text(kIdLensName, name_, 99); }

 private:
  bool CommitName() {
    if (!UpdateData(true)) return false;
    return Sheet().State().CommitLensName(name_, Sheet().Document()) == vLensWizardState::NameCheck::kAccepted;
  }
  std::string name_;
};

// 118: the targets, with Print Targets.
class vSquareTargetsPage : public vLensWizardPage {
 public:
  vSquareTargetsPage(vLensWizardSheet& sheet, int caption) : vLensWizardPage(kPageTargets, sheet, caption, kPictureTargets) {
    AddText("Attach four targets to the floor or wall so that they form a precise rectangle.");
    AddText("The height and width of the rectangle do not have to be the same, but we recommend that they differ by no more than 50%.");
    AddText("The rectangle should be large enough that the image is in sharp focus.  We suggest at least 1 meter on a side, preferably larger.");
    AddText("Take two pictures of the target square from skew positions.");
    auto* print = WithId(new QPushButton(tr("Print Targets"), Body()), kIdPrintTargets);
    Body()->layout()->addWidget(print);
    connect(print, &QPushButton::clicked, this, [] {
      // Without an application object, PrintTargets is given an empty folder.
      const std::string folder = TheApp() ? TheApp()->DataPaths().shippedFolder : std::string();
      vLensWizardState::PrintTargets(folder);
    });
  }
};

// 120: the target rectangle's size and its diagonal.
class vSquareDiagonalPage : public vLensWizardPage {
 public:
  vSquareDiagonalPage(vLensWizardSheet& sheet, int caption) : vLensWizardPage(kPageTargetSize, sheet, caption, kPictureDiagonal) {
    AddText("The accuracy of the 3D models you make with Tessary will be dependent on how accurately your four targets form a true rectangle.");
    AddText("An easy way to do this with a single tape measure is to position the targets so that both the side and diagonal measurements are correct.");
    AddText("Enter the height and width you will be using below and the required diagonal will be calculated for you.");
    AddField(kIdSizeHeight, "H:");
    AddField(kIdSizeWidth, "W:");
    diagonal_ = WithId(new QLabel(tr("D:"), Body()), kIdDiagonal);
    Body()->layout()->addWidget(diagonal_);
    // Taken once at construction, not on each activation; from then on the page's own members hold
    // the size and pass edits to the sheet.
    height_ = sheet.State().targetHeight;
    width_ = sheet.State().targetWidth;
    for (int id : {kIdSizeHeight, kIdSizeWidth}) {
      // textEdited ignores text set by code. With textChanged, showing the height in OnInitDialog
      // would already read the form back while the width was still unfilled.
      connect(FindControl<QLineEdit>(this, id), &QLineEdit::textEdited, this, [this] { UpdateDiagonal(); });
    }
  }

  void UpdateDiagonal() {
    // Input that does not pass leaves the last stored size and the last diagonal in place.
    if (!UpdateData(true)) return;
    // Width goes first here, although the page lists the height first.
    Sheet().SetTargetSize(width_, height_);
    diagonal_->setText(QString::fromStdString(vLensWizardState::DiagonalText(width_, height_)));
  }

 protected:
  void OnInitDialog() override {
    // The values must be in the fields before UpdateDiagonal reads them back.
    UpdateData(false);
    UpdateDiagonal();
  }
  void DoDataExchange(vDataExchange& dx) override {
    dx.Double(kIdSizeHeight, height_);
    dx.DoubleRange(kIdSizeHeight, height_, 0.1, 999999.0);
    dx.Double(kIdSizeWidth, width_);
    dx.DoubleRange(kIdSizeWidth, width_, 0.1, 999999.0);
  }

 private:
  QLabel* diagonal_;
  double height_ = 0.0;
  double width_ = 0.0;
};

// 122: the calculated focal length and its warnings.
class vLensConfirmFLPage : public vLensWizardPage {
 public:
  vLensConfirmFLPage(vLensWizardSheet& sheet, int caption)
      : vLensWizardPage(kPageCalculatedFocalLength, sheet, caption, kPictureFocal) {
    result_ = WithId(new QLabel(tr("Calculated focal length 000.00 mm."), Body()), kIdResult);
    warning_ = WithId(new QLabel(tr("Warning message..."), Body()), kIdWarning);
    warning_->setWordWrap(true);
    Body()->layout()->addWidget(result_);
    Body()->layout()->addWidget(warning_);
  }
  bool OnWizardFinish() override {
    // Nothing is entered on this page, so Finish has no Commit to wait for.
    Sheet().FinishWizard();
    return false;
  }

 protected:
  bool OnSetActive() override {
    const bool calibration = Sheet().State().IsCalibration();
    Sheet().ShowFinishButton(false);
    // The page ends the calibration form but is followed by the lens name in the new-lens form, so
    // the last button differs. This has to agree with LensWizardNext, which gives kLensStay here
    // for calibration only.
    Sheet().SetWizardButtons(calibration ? kWizardBack | kWizardFinish : kWizardBack | kWizardNext);
    if (calibration) TakeChosenLens();
    // Runs before the calculation on each activation, so coming back from the lens name page
    // repeats both. The chosen lens has to be in the state by then.
    DocumentDialogs().RunVerifyPointsWizard();
    const auto result = Sheet().State().CalculateFocalLength(Sheet().Document());
    result_->setText(QString::fromStdString(result.resultText));
    warning_->setText(QString::fromStdString(result.warningText));
    return CHWizardPage::OnSetActive();
  }

 private:
  // The calibration works on the library lens chosen on the select-lens
  // page.
  void TakeChosenLens() {
    // A negative index or a page of another class leaves the state's lens as it was.
    const int index = Sheet().PageIndex(kPageSelectLens);
    if (auto* select = index >= 0 ? dynamic_cast<vSelectCameraLensPage*>(Sheet().Page(index)) : nullptr) {
      Sheet().State().SetLens(select->CurrentLens());
    }
  }

  QLabel* result_;
  QLabel* warning_;
};

}  // namespace

vLensWizardPage::vLensWizardPage(int templateId, vLensWizardSheet& sheet, int captionId, int bitmapId)
    : CHWizardPage(templateId, captionId, bitmapId), sheet_(sheet) {
  // Installed before any derived constructor runs, since AddText, AddRadios and AddField all add
  // to Body()->layout().
  auto* layout = new QVBoxLayout(Body());
  layout->setContentsMargins(0, 0, 0, 0);
}

int vLensWizardPage::Move(bool forward) { return sheet_.MoveFrom(TemplateId(), forward); }

// Commit comes first in both directions: it may store the very choice the move depends on, and a
// refusal gives kLensStay.
int vLensWizardPage::OnWizardBack() { return Commit() ? Move(false) : kLensStay; }

int vLensWizardPage::OnWizardNext() { return Commit() ? Move(true) : kLensStay; }

bool vLensWizardPage::OnWizardFinish() {
  if (!Commit()) return false;
  sheet_.FinishWizard();
  // False in either case: a failed Commit keeps the page, and after FinishWizard the closing is
  // left to the sheet.
  return false;
}

void vLensWizardPage::OnCancel() { sheet_.CancelWizard(); }

void vLensWizardPage::AddText(const std::string& text) {
  auto* label = new QLabel(QString::fromStdString(text), Body());
  label->setWordWrap(true);
  Body()->layout()->addWidget(label);
}

void vLensWizardPage::AddRadios(const std::string& title, std::initializer_list<std::pair<int, const char*>> radios) {
  auto* group = new QGroupBox(QString::fromStdString(title), Body());
  auto* layout = new QVBoxLayout(group);
  // Qt makes radio buttons with a common parent exclusive, so the group box as parent is what
  // allows only one to be checked.
  for (const auto& [id, text] : radios) layout->addWidget(WithId(new QRadioButton(tr(text), group), id));
  Body()->layout()->addWidget(group);
}

QLabel* vLensWizardPage::AddField(int id, const std::string& label, const std::string& unit, int maxLength) {
  auto* row = new QHBoxLayout;
  auto* text = new QLabel(QString::fromStdString(label), Body());
  row->addWidget(text);
  auto* edit = WithId(new QLineEdit(Body()), id);
  // 0 means no limit of its own and leaves Qt's default length.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  row->addWidget(edit);
  if (!unit.empty()) row->addWidget(new QLabel(QString::fromStdString(unit), Body()));
  // The cast relies on the constructor having installed a QVBoxLayout; plain QLayout offers no
  // addLayout.
  static_cast<QVBoxLayout*>(Body()->layout())->addLayout(row);
  return text;
}

// The caller receives a new page. Ids without a case, namely select lens, add images and locate
// targets, give null, which the caller has to handle.
CHWizardPage* MakeLensWizardPage(int id, vLensWizardSheet& sheet, int caption) {
  vLensWizardState& state = sheet.State();
  switch (id) {
    case kPageCameraType: return new vAskCameraTypePage(sheet, caption);
    case kPageFilmSize: return new vSizePage(id, sheet, caption, kPictureFilm, "Film Target Size", 0.01, 9999.0);
    case kPageSensorSize: return new vSizePage(id, sheet, caption, kPictureSensor, "Sensor Size", 0.1, 99999.0);
    case kPageCameraName: return new vLensAskCamNamePage(sheet, caption);
    case kPageZoomOrFixed:
      // The button order carries the meaning: Fixed is index 0 and Zoom is index 1, which goes
      // straight into zoomLens.
      return new vRadioPage(id, sheet, caption, kPictureLens, &state.zoomLens, {}, "Lens Type",
                            {{kIdFixedLens, "Fixed focal length"}, {kIdZoomLens, "Zoom"}});
    case kPageZoomSetting:
      // No field is bound, because no move depends on wide angle or telephoto; the choice stays on
      // the page.
      return new vRadioPage(
          id, sheet, caption, kPictureLens, nullptr,
          {"Zoom lenses may be used with Tessary, but you will need to zoom the lens either all the way in (telephoto) or all the way out (wide angle). ",
           "You should create separate \"camera lens\" for each setting.  Which setting do you want to use now?"},
          "Setting", {{kIdWideAngle, "Wide angle"}, {kIdTelephoto, "Telephoto"}});
    case kPageEquivalentNote:
      return new vTextPage(
          id, sheet, caption, kPictureFocal,
          {"The optics of digital and video cameras are much smaller than those of film cameras because of the minature sensors used.",
           "Most digital camera manufacturers give an \"equivalent\" focal length for the lens rather than the true optical focal length.",
           "Professional video cameras will give actual optical focal lengths for lenses.  Consumer video cameras vary in what information the manufacturer provides."});
    case kPageFocalLengthSource:
      // The order of the three buttons gives focalLengthSource its values 0, 1 and 2, on which the
      // move table switches. Moving a button would send Next to the wrong page.
      return new vRadioPage(
          id, sheet, caption, kPictureFocal, &state.focalLengthSource,
          {"We recommend that you take two simple test pictures and have Tessary calculate the focal length rather than use the numbers provided by the manufacturer.",
           "If you select this option your current project will be saved and a new calibration project will be started."},
          "Focal Length Source",
          {{kIdTestImages, "Test images (recommended)"},
           {kIdMakersEquivalent, "Manufacturers \"equivalent\" focal length"},
           {kIdMakersOptical, "Manufacturers actual optical focal length"}});
    case kPageFocalLength: return new vLensAskFocalLenPage(sheet, caption);
    case kPageLensName: return new vLensAskNamePage(sheet, caption);
    case kPageTargets: return new vSquareTargetsPage(sheet, caption);
    case kPageTargetSize: return new vSquareDiagonalPage(sheet, caption);
    case kPagePhotographing:
      return new vTextPage(
          id, sheet, caption, kPictureGoodBad,
          {"Take your pictures from skew angles so that there is perspective foreshortening in both directions. ",
           "Imagine that there are lines connecting the four points.  These lines should converge to two vanishing points off screen."});
    case kPageCalculatedFocalLength: return new vLensConfirmFLPage(sheet, caption);
    default: return nullptr;
  }
}
