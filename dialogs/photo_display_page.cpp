/*
 * Builds the page's controls and joins them to the settings, which work on a copy of the photo's
 * picture. A click or scroll changes that copy and then repaints the preview or the orientation
 * button. OnInitDialog has to load the settings before the controls can show them or the preview
 * has a picture. The photo itself is written only through Apply.
 */
#include "dialogs/photo_display_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTransform>

#include "app/painter_canvas.h"
#include "dialogs/control_id.h"
#include "dialogs/preview_static.h"
#include "model/photo_image.h"

namespace {

constexpr int kIdResolution = 1344;
constexpr int kIdInvert = 1055;
constexpr int kIdRotate = 1056;
constexpr int kIdDefault = 1170;
constexpr int kIdPicture = 1174;
constexpr int kIdContrast = 1171;
constexpr int kIdBrightness = 1172;
constexpr int kIdFilterEdges = 1025;
constexpr int kIdOrientation = 1416;

constexpr int kPageStep = 16;
constexpr int kPreviewSide = 200;
constexpr int kIconSide = 32;

}  // namespace

QPixmap OrientationPicture(int orientation) {
  QPixmap picture(kIconSide, kIconSide);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The origin moves to the centre before the turn, so the camera turns about the middle of the
  // icon. No shape reaches further than 12 from there, which leaves room for the pen within the 16
  // on each side at every quarter turn.
  painter.translate(kIconSide / 2.0, kIconSide / 2.0);
  painter.rotate(90.0 * orientation);
  painter.setPen(QPen(Qt::black, 1.5));
  painter.setBrush(QColor(200, 200, 200));
  painter.drawRect(QRectF(-12, -7, 24, 16));                    // the body
  painter.drawRect(QRectF(-5, -11, 8, 4));                      // the finder on top
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(0, 1), 5, 5);                     // the lens
  return picture;
}

// The controls have the page as parent, so Qt deletes them and the raw pointers own nothing. Those
// that other methods need are kept as members or found again by id.
vPhotoDisplayPage::vPhotoDisplayPage(vPhoto& photo)
    : vPropertyPage(kTemplateId, "Image"), settings_(photo), preview_(WithId(new vRubberBandStatic(this), kIdPicture)),
      orientation_(WithId(new QPushButton(this), kIdOrientation)) {
  auto* resolution = WithId(new QComboBox(this), kIdResolution);
  // The order is fixed by kLevelOfEntry in the settings, which turns the entry's index into a
  // level: the first entry is level 1, the second level 0.
  for (const char* entry : {"384 x 256", "768 x 512", "1536 x 1024", "3072 x 2048"}) resolution->addItem(entry);
  auto* invert = WithId(new QPushButton(tr("Invert"), this), kIdInvert);
  auto* rotate = WithId(new QPushButton(tr("Rotate 90"), this), kIdRotate);
  auto* defaults = WithId(new QPushButton(tr("Default"), this), kIdDefault);
  auto* contrast = WithId(new QScrollBar(Qt::Horizontal, this), kIdContrast);
  auto* brightness = WithId(new QScrollBar(Qt::Horizontal, this), kIdBrightness);
  auto* filter = WithId(new QCheckBox(tr("Filter edges"), this), kIdFilterEdges);
  orientation_->setIconSize(QSize(kIconSide, kIconSide));
  // In a dialog push buttons are auto-default unless told otherwise, and Enter could then press
  // one of these instead of OK.
  for (QPushButton* button : {invert, rotate, defaults, orientation_}) button->setAutoDefault(false);
  for (QScrollBar* bar : {contrast, brightness}) {
    // The same limits that SetContrast and SetBrightness clamp to, so a bar cannot stand at a
    // value the settings would change.
    bar->setRange(vPhotoDisplaySettings::kMinLevel, vPhotoDisplaySettings::kMaxLevel);
    bar->setSingleStep(1);
    bar->setPageStep(kPageStep);
  }

  auto* form = new QGridLayout(this);
  form->addWidget(resolution, 0, 0, 1, 2);
  preview_->setMinimumSize(kPreviewSide, kPreviewSide);
  form->addWidget(preview_, 1, 0, 4, 1);
  form->addWidget(invert, 1, 1);
  form->addWidget(rotate, 2, 1);
  form->addWidget(defaults, 3, 1);
  form->addWidget(new QLabel(tr("Contrast "), this), 5, 0);
  form->addWidget(contrast, 6, 0, 1, 2);
  form->addWidget(new QLabel(tr(" Brightness"), this), 7, 0);
  form->addWidget(brightness, 8, 0, 1, 2);
  form->addWidget(filter, 9, 0);
  form->addWidget(new QLabel(tr("Camera Orientation:"), this), 10, 0);
  form->addWidget(orientation_, 10, 1);

  connect(rotate, &QPushButton::clicked, this, [this] {
    settings_.RotateQuarter();
    preview_->update();
    // The quarter turn moves the camera orientation one step as well, so the button's picture has
    // to follow.
    ShowOrientation();
  });
  connect(invert, &QPushButton::clicked, this, [this] {
    settings_.ToggleInvert();
    preview_->update();
  });
  connect(defaults, &QPushButton::clicked, this, [this, contrast, brightness] {
    settings_.RestoreDefaults();
    // Moving a bar runs its valueChanged handler, which sets the 0 that RestoreDefaults has
    // already stored. UpdateData then clears the edge check box, which has no such link.
    contrast->setValue(0);
    brightness->setValue(0);
    UpdateData(false);
    preview_->update();
    ShowOrientation();
  });
  connect(contrast, &QScrollBar::valueChanged, this, [this](int value) {
    // SetContrast works on the preview picture, which does not exist before Load; a change of
    // value that comes earlier is dropped.
    if (!settings_.Preview()) return;
    settings_.SetContrast(value);
    preview_->update();
  });
  connect(brightness, &QScrollBar::valueChanged, this, [this](int value) {
    if (!settings_.Preview()) return;
    settings_.SetBrightness(value);
    preview_->update();
  });
  // Uses clicked, which a change made from code does not emit, so filling in the box through
  // UpdateData does not run the filter again.
  connect(filter, &QCheckBox::clicked, this, [this](bool on) {
    settings_.SetEdgeFilter(on);
    preview_->update();
  });
  // The preview is not repainted: this changes how the camera was held, not the picture.
  connect(orientation_, &QPushButton::clicked, this, [this] {
    settings_.CycleOrientation();
    ShowOrientation();
  });
}

// Contrast, brightness and orientation are missing here because their handlers store each change
// at once and OnInitDialog shows them itself.
void vPhotoDisplayPage::DoDataExchange(vDataExchange& dx) {
  dx.ComboIndex(kIdResolution, settings_.resolutionEntry);
  dx.Check(kIdFilterEdges, settings_.edgeFilter);
}

void vPhotoDisplayPage::OnInitDialog() {
  // Has to come first: it fills the members that UpdateData shows and makes the picture handed to
  // the preview below.
  settings_.Load();
  UpdateData(false);
  FindControl<QWidget>(this, kIdResolution)->setEnabled(settings_.ResolutionEnabled());
  preview_->SetImage(settings_.Preview());
  // A drag over the picture only draws a band: the crop is shown, never set.
  if (v2DRect crop; settings_.Preview() && settings_.Preview()->GetCropRect(crop)) preview_->SetBand(crop);
  // Setting a bar to a new value runs its handler, which hands the loaded value to the preview
  // once more. A value beyond the bar's range is cut by the bar, and the cut value is stored.
  FindControl<QScrollBar>(this, kIdContrast)->setValue(settings_.contrast);
  FindControl<QScrollBar>(this, kIdBrightness)->setValue(settings_.brightness);
  ShowOrientation();
}

void vPhotoDisplayPage::ShowOrientation() { orientation_->setIcon(QIcon(OrientationPicture(settings_.orientation))); }
