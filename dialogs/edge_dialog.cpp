/*
 * Edits the line behind one photo segment in a sheet of pages. The sheet holds two settings
 * objects made from the segment, and the General and Object pages exchange their controls with
 * them by reference. OK first asks the active page to accept its input, then applies the settings,
 * marks the document modified and sends a hint to the views. A page of problem texts is added only
 * when the segment has flags set, and RunLineSheet turns away segments that have no line.
 */
#include "dialogs/edge_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/display_state.h"
#include "app/update_hints.h"
#include "dialogs/control_id.h"
#include "dialogs/name_combo_box.h"
#include "dialogs/object_dialog.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/picture.h"
#include "model/edge.h"
#include "model/object.h"
#include "model/photo_edge.h"
#include "resources/text_table.h"

namespace {

constexpr int kTextLineProperties = 60110;

constexpr int kIdForward = 1149;
constexpr int kIdBackward = 1150;
constexpr int kIdNoSense = 1389;
constexpr int kIdForwardIcon = 1153;
constexpr int kIdBackwardIcon = 1154;
constexpr int kIdAxisLabel = 1390;
constexpr int kIdGlobalAxis = 1295;
constexpr int kIdSameLength = 1242;
constexpr int kIdApproximate = 1204;
constexpr int kIdColinear = 1241;
constexpr int kIdParallel = 1240;
constexpr int kIdPerpendicular = 1574;
constexpr int kIdCalculatedLength = 1215;
constexpr int kIdMeasuredLength = 1040;
constexpr int kIdLocalAxis = 1244;
constexpr int kIdObject = 1037;

// The position in this list is the axis entry the settings and the icon choice work with: 0 is
// Skew, 1 to 3 are the axes and 4 to 6 the planes. Reordering the texts would change what a chosen
// entry means.
const char* const kAxisEntries[] = {"Skew", "X", "Y", "Z", "XY", "YZ", "ZX"};

QComboBox* AxisList(QWidget* parent, int id) {
  auto* list = WithId(new QComboBox(parent), id);
  for (const char* entry : kAxisEntries) list->addItem(entry);
  return list;
}

// The three direction buttons with an arrow beside each of the first two.
QGridLayout* DirectionButtons(QWidget* parent) {
  auto* grid = new QGridLayout;
  // The three buttons share one parent, which is what makes Qt treat them as one group. Both pages
  // use the same ids; that works because lookups start at the page and not at the sheet.
  grid->addWidget(WithId(new QRadioButton(parent), kIdForward), 0, 0);
  grid->addWidget(WithId(new QLabel(parent), kIdForwardIcon), 0, 1);
  grid->addWidget(WithId(new QRadioButton(parent), kIdBackward), 1, 0);
  grid->addWidget(WithId(new QLabel(parent), kIdBackwardIcon), 1, 1);
  grid->addWidget(WithId(new QRadioButton(QObject::tr("???"), parent), kIdNoSense), 2, 0, 1, 2);
  // The arrows stand right beside their buttons.
  grid->setColumnStretch(2, 1);
  return grid;
}

// Enables the direction buttons for an axis entry and shows the arrows.
vDirectionIcons ShowDirection(QWidget& page, const vPhotoEdge& segment, int entry) {
  const bool axis = IsAxisEntry(entry);
  // The lookups are used without a null check, so a page must have added DirectionButtons before
  // this runs. The third button is left alone and stays available for entries that are not an
  // axis.
  FindControl<QWidget>(&page, kIdForward)->setEnabled(axis);
  FindControl<QWidget>(&page, kIdBackward)->setEnabled(axis);
  // The pictures depend on the segment, the entry and the current display mode, so they are chosen
  // again on each call.
  const vDirectionIcons icons = DirectionIconsFor(segment, entry, g_displayMode);
  FindControl<QLabel>(&page, kIdForwardIcon)->setPixmap(LoadIconPicture(icons.forward));
  FindControl<QLabel>(&page, kIdBackwardIcon)->setPixmap(LoadIconPicture(icons.backward));
  return icons;
}

// Reads what the list shows now. On the Object page this can be newer than the settings, which
// take the entry only when the page is saved.
int ComboEntry(QWidget& page, int id) { return FindControl<QComboBox>(&page, id)->currentIndex(); }

}  // namespace

// ---------------------------------------------------------------------------
// General page

vLineGeneralPage::vLineGeneralPage(vLineGeneralSettings& settings)
    : vPropertyPage(kTemplateId, "General"), settings_(settings) {
  auto* axis = AxisList(this, kIdGlobalAxis);
  auto* form = new QGridLayout;
  form->addWidget(WithId(new QLabel(this), kIdAxisLabel), 0, 0);
  form->addWidget(axis, 0, 1);
  form->addLayout(DirectionButtons(this), 1, 1);
  form->addWidget(WithId(new QCheckBox(tr("Approximate"), this), kIdApproximate), 2, 1);
  form->addWidget(new QLabel(tr("Measured length:"), this), 3, 0);
  form->addWidget(WithId(new QLineEdit(this), kIdMeasuredLength), 3, 1);
  form->addWidget(new QLabel(tr("Calculated length:"), this), 4, 0);
  form->addWidget(WithId(new QLabel(this), kIdCalculatedLength), 4, 1);
  form->addWidget(WithId(new QCheckBox(tr("Parallel to other lines"), this), kIdParallel), 5, 0, 1, 2);
  form->addWidget(WithId(new QCheckBox(tr("Perpendicular to other lines"), this), kIdPerpendicular), 6, 0, 1, 2);
  form->addWidget(WithId(new QCheckBox(tr("Colinear with other lines"), this), kIdColinear), 7, 0, 1, 2);
  form->addWidget(WithId(new QCheckBox(tr("Same length as other lines"), this), kIdSameLength), 8, 0, 1, 2);
  form->setRowStretch(9, 1);
  setLayout(form);

  // activated comes only from a choice made by the person, not from setCurrentIndex, so loading
  // the page does not count as choosing an axis.
  connect(axis, &QComboBox::activated, this, [this](int entry) {
    settings_.ChooseAxis(entry);
    UpdateDirectionIcons();
  });
}

void vLineGeneralPage::DoDataExchange(vDataExchange& dx) {
  dx.Check(kIdColinear, settings_.colinear);
  dx.Check(kIdParallel, settings_.parallel);
  dx.Check(kIdApproximate, settings_.approximate);
  dx.Check(kIdSameLength, settings_.sameLength);
  dx.Check(kIdPerpendicular, settings_.perpendicular);
  dx.ComboIndex(kIdGlobalAxis, settings_.axisEntry);
  // Exchanged as plain text, so UpdateData does not check that it is a number; OnKillActive does
  // that through ReadMeasuredLength.
  dx.Text(kIdMeasuredLength, settings_.measuredText);
  dx.Radio({kIdForward, kIdBackward, kIdNoSense}, settings_.senseButton);
}

void vLineGeneralPage::OnInitDialog() {
  vPropertyPage::OnInitDialog();
  SetStaticText(*this, kIdCalculatedLength, settings_.calculatedText);
  SetStaticText(*this, kIdAxisLabel, settings_.AxisLabel());
  // A constraint box can only be cleared: the line leaves, it never joins.
  FindControl<QWidget>(this, kIdColinear)->setEnabled(settings_.inColinear);
  FindControl<QWidget>(this, kIdParallel)->setEnabled(settings_.inParallel);
  FindControl<QWidget>(this, kIdSameLength)->setEnabled(settings_.inSameLength);
  FindControl<QWidget>(this, kIdPerpendicular)->setEnabled(settings_.inPerpendicular);
  // Comes last because it reads the axis list, which must show its loaded entry by then.
  UpdateDirectionIcons();
}

void vLineGeneralPage::UpdateDirectionIcons() {
  const int entry = ComboEntry(*this, kIdGlobalAxis);
  shown_ = ShowDirection(*this, settings_.Segment(), entry);
  // Any entry but Skew allows the box: X (1) and XY (4) enable it, while Skew (0) and no entry
  // (-1) disable it.
  FindControl<QWidget>(this, kIdApproximate)->setEnabled(entry > 0);
}

bool vLineGeneralPage::OnKillActive() {
  // The exchange has to come first, since ReadMeasuredLength works on the text it has just stored.
  // A result other than 0 means the length was not accepted: the field is selected for retyping
  // and false reports that the page cannot be left.
  if (!UpdateData(true)) return false;
  if (settings_.ReadMeasuredLength() != 0) {
    auto* field = FindControl<QLineEdit>(this, kIdMeasuredLength);
    field->setFocus();
    field->selectAll();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Object page

vLineObjectsPage::vLineObjectsPage(vLineObjectSettings& settings)
    : vPropertyPage(kTemplateId, "Object"), settings_(settings) {
  auto* axis = AxisList(this, kIdLocalAxis);
  auto* objects = WithId(new vNameComboBox(this), kIdObject);
  auto* form = new QGridLayout;
  form->addWidget(new QLabel(tr("Object:"), this), 0, 0);
  form->addWidget(objects, 0, 1);
  form->addWidget(new QLabel(tr("Local axis/plane"), this), 1, 0);
  form->addWidget(axis, 1, 1);
  form->addLayout(DirectionButtons(this), 2, 1);
  form->setRowStretch(3, 1);
  setLayout(form);

  // Only the arrows follow the choice here. The entry itself reaches localAxisEntry through the
  // exchange, whereas the General page tells its settings at once.
  connect(axis, &QComboBox::activated, this, [this] { UpdateDirectionIcons(); });
  // The entry's data is the object itself: names need not be unique.
  connect(objects, &QComboBox::activated, this, [this, objects](int entry) {
    // The number is the object's index in settings_.Objects(), attached to the entry by
    // OnInitDialog.
    settings_.ChooseObject(objects->itemData(entry).toInt());
  });
}

void vLineObjectsPage::DoDataExchange(vDataExchange& dx) {
  // The chosen object is missing from this exchange because the list's handler passes it to the
  // settings the moment it is picked.
  dx.ComboIndex(kIdLocalAxis, settings_.localAxisEntry);
  dx.Radio({kIdForward, kIdBackward, kIdNoSense}, settings_.senseButton);
}

void vLineObjectsPage::OnInitDialog() {
  vPropertyPage::OnInitDialog();
  auto* objects = FindControl<QComboBox>(this, kIdObject);
  // Emptied first, so that filling the list again does not double its entries.
  objects->clear();
  const auto& list = settings_.Objects();
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    objects->addItem(QString::fromStdString(list[i]->name), i);
  }
  // Setting the index in code does not emit activated, so showing the present owner is not taken
  // as choosing an object.
  objects->setCurrentIndex(settings_.OwnerEntry());
  UpdateDirectionIcons();
}

void vLineObjectsPage::UpdateDirectionIcons() {
  shown_ = ShowDirection(*this, settings_.Segment(), ComboEntry(*this, kIdLocalAxis));
}

// ---------------------------------------------------------------------------
// Problems page

vLineProblemsPage::vLineProblemsPage(const vPhotoEdge& segment)
    : vPropertyPage(kTemplateId, "Problems"), segment_(segment) {
  auto* layout = new QVBoxLayout(this);
  // Each number is both the label's control id and the id ShownProblemTexts uses for it, so the
  // two have to agree or a text would stay hidden.
  const std::pair<int, const char*> texts[] = {
      {1517, "Z axis line cannot be an edge of an xy face"},
      {1516, "Y axis line cannot be an edge of a zx face"},
      {1515, "X axis line cannot be an edge of a yz face"},
      {1518, "Line belongs to more than two faces"},
      {1519, "Line is opposite direction of other axis lines"},
      {1520, "Line does not intersect close to other axis lines"},
  };
  for (const auto& [id, text] : texts) layout->addWidget(WithId(new QLabel(tr(text), this), id));
  layout->addStretch(1);
}

bool vLineProblemsPage::OnSetActive() {
  const vEdge* line = segment_.Line();
  // Worked out again each time the page is activated. A segment without a line is treated as axis
  // type 0.
  const std::vector<int> shown = ShownProblemTexts(segment_.flags, line ? line->GetAxisType() : 0);
  // This goes over every label on the page, so a label added without an id from the list, such as
  // a heading, would be hidden too.
  for (QLabel* label : findChildren<QLabel*>()) {
    const int id = ControlId(label);
    label->setVisible(std::find(shown.begin(), shown.end(), id) != shown.end());
  }
  return true;
}

// ---------------------------------------------------------------------------
// The sheet

vEdgeDialog::vEdgeDialog(vPhotoEdge& segment, vObjectEditHost& host, QWidget* parent, int firstPage)
    : vPropertySheet(LoadText(kTextLineProperties), parent),
      general_(segment),
      object_(segment),
      host_(host),
      generalPage_(new vLineGeneralPage(general_)),
      objectPage_(new vLineObjectsPage(object_)) {
  setObjectName("vEdgeDialog");
  // The pages refer to general_ and object_, which are members of this sheet, so a page must not
  // be used once the sheet is gone.
  AddPage(generalPage_);
  AddPage(objectPage_);
  // The flags are looked at once, while the sheet is built; flags that change later neither add
  // nor remove the page.
  if (segment.flags != 0) AddPage(new vLineProblemsPage(segment));
  SetStartPage(firstPage);
}

void vEdgeDialog::ApplyPages() {
  general_.Apply(host_);
  // The Object page reads the line only once it is shown.
  if (objectPage_->WasShown()) object_.Apply();
  // Follows the writing of both settings, so views that redraw on the hint find the new values.
  // The document is marked on every OK, even when nothing was changed.
  host_.SetModified();
  // The line's kind and length show in the project tree too.
  host_.SendHint(kHintModelEdited);
}

void vEdgeDialog::OnOK() {
  // On the General page this call also copies the controls into the settings, so it has to run
  // before ApplyPages. If the page refuses, the sheet stays open and nothing is applied.
  if (vPropertyPage* page = ActivePage(); page && !page->OnKillActive()) return;
  ApplyPages();
  done(kIdOk);
}

bool RunLineSheet(vPhotoEdge& segment, vObjectEditHost& host, QWidget* parent) {
  // Tested before the sheet is built, because its settings are made from the segment. The caller
  // gets the same false as for a cancelled sheet.
  if (!segment.record || !segment.Line()) return false;
  // The sheet lives on the stack for one modal run, and the segment and host must last as long.
  vEdgeDialog sheet(segment, host, parent);
  return sheet.RunModal() == kIdOk;
}
