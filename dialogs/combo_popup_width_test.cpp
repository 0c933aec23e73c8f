// The camera and lens lists of Image Properties and Camera Lens Properties
// open wide enough to show every name whole, however narrow the closed box.

#include "dialogs/combo_popup_width.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogs/image_properties_dialog.h"
#include "dialogs/lens_dialog.h"
#include "model/photo.h"
#include "testing/lens_library_stand_in.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace combo_popup_width_test {

namespace {

namespace tt = tsy::testing;

constexpr int kImageCameraList = 1227;
constexpr int kImageLensList = 1011;
constexpr int kLensCameraList = 1227;

// The application's style for a test's span, and the one before put back.
// Styles that open a combo box as a scrolling list (the Windows style, many
// desktops' own) cut long names where Fusion's menu-like popup may not.
class AppStyle {
 public:
  explicit AppStyle(const char* name) : was_(QApplication::style()->name()) {
    QApplication::setStyle(QStyleFactory::create(name));
  }
  ~AppStyle() { QApplication::setStyle(QStyleFactory::create(was_)); }
  AppStyle(const AppStyle&) = delete;
  AppStyle& operator=(const AppStyle&) = delete;

 private:
  QString was_;
};

const char* const kStyles[] = {"windows", "fusion"};

class ComboPopupWidthTest : public ::testing::Test,
                            public tt::WithQtApplication,
                            public tt::LensLibraryStandIn,
                            public tt::PhotoProjectStandIn {
 protected:
  ComboPopupWidthTest() {
    EXPECT_EQ(ReadCameraFile((tt::SourceDir() / "data" / "camera.dat").string()), 1);
    for (const char* name : {"Webcam 1/4-inch, 640 x 480/3mm", "Micro Four Thirds 17.3 x 13 mm, 5184 x 3888/12mm",
                             "Phone main camera 1/1.3-inch, 4000 x 3000/6mm"}) {
      AddLens(name, "Webcam 1/4-inch, 640 x 480", 3.0);
    }
  }

  // Opens the list and says what its text area lacks for the longest
  // entry, in pixels; 0 when every entry shows whole.
  static int ShortfallOfOpenList(QComboBox& box) {
    box.showPopup();
    QAbstractItemView* view = box.view();
    const QFontMetrics metrics = view->fontMetrics();
    int longest = 0;
    for (int entry = 0; entry < box.count(); ++entry) {
      longest = std::max(longest, metrics.horizontalAdvance(box.itemText(entry)));
    }
    const int needed = std::max(longest, view->sizeHintForColumn(0));
    const int shown = view->viewport()->width();
    box.hidePopup();
    return std::max(0, needed - shown);
  }

  tt::ScriptedPerson person;
  tt::RecordingEditHost host;
};

TEST_F(ComboPopupWidthTest, ImagePropertiesListsShowEveryNameWhole) {
  vPhoto* photo = AddPhoto();
  for (const char* style : kStyles) {
    const AppStyle styled(style);
    vImagePropertiesDialog sheet(*photo, host);
    sheet.show();
    for (int id : {kImageCameraList, kImageLensList}) {
      auto* box = FindControl<QComboBox>(&sheet, id);
      ASSERT_NE(box, nullptr) << id;
      ASSERT_GT(box->count(), 2) << id;
      EXPECT_EQ(ShortfallOfOpenList(*box), 0) << style << " " << id;
    }
  }
}

TEST_F(ComboPopupWidthTest, CameraLensPropertiesCameraListShowsEveryNameWhole) {
  for (const char* style : kStyles) {
    const AppStyle styled(style);
    vLensDialog sheet(*g_lenses.Head()->item, host);
    sheet.show();
    auto* box = FindControl<QComboBox>(&sheet, kLensCameraList);
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), box->maxVisibleItems());
    EXPECT_EQ(ShortfallOfOpenList(*box), 0) << style;
  }
}

TEST_F(ComboPopupWidthTest, TheWidthHoldsTheLongestTextAndTheScrollBarOfALongList) {
  const QString longest = "a considerably longer name of a camera body and its sensor";
  QComboBox box;
  box.addItem("short");
  box.addItem(longest);
  const int fewEntries = PopupWidthForEntries(box);
  EXPECT_GE(fewEntries, box.view()->fontMetrics().horizontalAdvance(longest));
  while (box.count() <= box.maxVisibleItems()) box.addItem("x");
  EXPECT_GT(PopupWidthForEntries(box), fewEntries);
}

}  // namespace

}  // namespace combo_popup_width_test
