// A closed list of names shows its current name whole where its dialog has
// room, and where it has not (a tool bar's box), the part that tells it
// from the names beside it, with the whole name as its tip.

#include "dialogs/name_combo_box.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <gtest/gtest.h>

#include <string>

#include "dialogs/control_id.h"
#include "dialogs/image_properties_dialog.h"
#include "dialogs/lens_settings.h"
#include "model/camera.h"
#include "model/lens.h"
#include "model/photo.h"
#include "testing/lens_library_stand_in.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_stand_in.h"
#include "testing/qt_application.h"
#include "testing/test_support.h"

namespace name_combo_box_test {

namespace {

namespace tt = tsy::testing;

constexpr int kCameraList = 1227;
constexpr int kLensList = 1011;

const char* const kCamera = "Phone main camera 1/1.3-inch, 4000 x 3000";
const char* const kLens = "Phone main camera 1/1.3-inch, 4000 x 3000, 6.8mm lens";
const char* const kAlikeLens = "Phone main camera 1/1.56-inch, 4000 x 3000, 6.8mm lens";

// The application's style, noting the text a combo box's label is drawn
// with and whether the label's place holds it.
class LabelRecorder : public QProxyStyle {
 public:
  LabelRecorder() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ComboBoxLabel) {
      const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      drawn = box->currentText;
      // The label draws a pixel inside each side of the edit field.
      const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
      fits = widget->fontMetrics().horizontalAdvance(drawn) <= field.width() - 2;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  // What the box draws now.
  void Draw(QWidget& box) {
    drawn.clear();
    fits = false;
    (void)box.grab();
  }

  mutable QString drawn;
  mutable bool fits = false;
};

QString TipOf(QWidget& box) {
  QToolTip::hideText();
  QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&box, &ask);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

class NameComboBoxTest : public ::testing::Test,
                         public tt::WithQtApplication,
                         public tt::LensLibraryStandIn,
                         public tt::PhotoProjectStandIn {
 protected:
  NameComboBoxTest() {
    EXPECT_EQ(ReadCameraFile((tt::SourceDir() / "data" / "camera.dat").string()), 1);
    AddLens(kAlikeLens, "Phone main camera 1/1.56-inch, 4000 x 3000", 5.7);
    lens = AddLens(kLens, kCamera, 6.8);
    AddLens("Webcam 640 x 480, 3.7mm lens", "Webcam 1/4-inch, 640 x 480", 3.7);
  }

  vLens* lens = nullptr;
  tt::RecordingEditHost host;
};

TEST_F(NameComboBoxTest, ADialogShowsTheCameraAndLensNamesWhole) {
  vPhoto* photo = AddPhoto();
  photo->SetCameraAndLens(LastCameraNamed(kCamera), lens);
  LabelRecorder recorder;
  vImagePropertiesDialog sheet(*photo, host);
  sheet.show();
  QApplication::processEvents();
  for (auto [id, name] : {std::pair{kCameraList, kCamera}, std::pair{kLensList, kLens}}) {
    auto* box = FindControl<vNameComboBox>(&sheet, id);
    ASSERT_NE(box, nullptr) << id;
    box->setStyle(&recorder);
    QApplication::processEvents();
    recorder.Draw(*box);
    EXPECT_EQ(recorder.drawn.toStdString(), name);
    EXPECT_TRUE(recorder.fits) << name;
    EXPECT_EQ(TipOf(*box), QString()) << name;
    box->setStyle(nullptr);
  }
}

TEST_F(NameComboBoxTest, ANarrowBoxKeepsWhatTellsItsNameFromTheOthersWithTheWholeNameAsItsTip) {
  LabelRecorder recorder;
  vNameComboBox box;
  box.setStyle(&recorder);
  for (const vLens* listed : g_lenses) box.addItem(QString::fromStdString(listed->name));
  // As a tool bar sets its boxes: a width of its own, whatever the names.
  box.setFixedWidth(box.minimumSizeHint().width() * 3 / 4);
  box.show();
  QString shown[2];
  for (int i = 0; i < 2; ++i) {
    const char* name = i == 0 ? kLens : kAlikeLens;
    box.setCurrentText(name);
    recorder.Draw(box);
    shown[i] = recorder.drawn;
    EXPECT_NE(shown[i].toStdString(), name);
    EXPECT_TRUE(recorder.fits) << shown[i].toStdString();
    EXPECT_EQ(TipOf(box).toStdString(), name);
  }
  EXPECT_TRUE(shown[0].contains("1/1.3-inch")) << shown[0].toStdString();
  EXPECT_TRUE(shown[1].contains("1/1.56-inch")) << shown[1].toStdString();
  QToolTip::hideText();
  box.setStyle(nullptr);
}

}  // namespace

}  // namespace name_combo_box_test
