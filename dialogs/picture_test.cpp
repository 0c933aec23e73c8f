// The wizards' side pictures: every page of the Area Wizard and of both lens
// wizard forms, and every reference point's step, names a picture that loads
// at the side area's size; icons are kept apart from the pictures that share
// their numbers.

#include "dialogs/picture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include <set>

#include "dialogs/area_wizard.h"
#include "dialogs/area_wizard_sheet.h"
#include "dialogs/lens_wizard_sheet.h"
#include "dialogs/wizard_page.h"
#include "testing/document_stand_ins.h"
#include "testing/lens_library_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace picture_test {

// The sizes of the side pictures and of the icons as drawn.
constexpr QSize kSidePicture(118, 243);
constexpr QSize kIcon(32, 32);

// The room inside the sunken edge of a page's side area at the font in use.
QSize SideRoom() {
  CHWizardPage page(1, 0, 359);
  const QLabel* side = page.findChild<QLabel*>(QStringLiteral("sidePicture"));
  return side->contentsRect().size();
}

std::set<int> SidePicturesOf(const CHWizardSheet& sheet) {
  std::set<int> ids;
  for (int i = 0; i < sheet.PageCount(); ++i) ids.insert(sheet.Page(i)->BitmapId());
  return ids;
}

class WizardSidePictures : public ::testing::Test, public tsy::testing::WithQtApplication {
 protected:
  ~WizardSidePictures() override { tsy::testing::DeleteClosedWindows(); }

  std::set<int> AreaWizardPictures() {
    QPointer<vAreaWizardSheet> sheet = StartAreaWizard(nullptr);
    std::set<int> ids = SidePicturesOf(*sheet);
    delete sheet.data();
    for (int32_t type : {0, 1})
      for (int32_t index = 1; index <= RefPointCount(type); ++index) ids.insert(RefPointPicture(type, index));
    return ids;
  }

  std::set<int> LensWizardPictures(bool calibration) {
    QPointer<vLensWizardSheet> sheet = new vLensWizardSheet(calibration, nullptr, nullptr);
    std::set<int> ids = SidePicturesOf(*sheet);
    delete sheet.data();
    return ids;
  }

  tsy::testing::ScriptedPerson person;
  tsy::testing::FakeDocumentHost host;
  tsy::testing::FakeDocumentDialogs dialogs;
  tsy::testing::LensLibraryStandIn lenses;
};

TEST_F(WizardSidePictures, EveryPageAndStepShowsAPictureThatFitsTheSideArea) {
  const struct {
    const char* wizard;
    std::set<int> pictures;
    std::set<int> expected;
  } cases[] = {
      {"area", AreaWizardPictures(), {359, 360, 361, 362, 363, 364, 365, 366, 368, 369, 370, 371, 372}},
      {"new lens", LensWizardPictures(false), {359, 373, 374, 375, 377, 378, 380}},
      {"calibration", LensWizardPictures(true), {373, 374, 375, 380}},
  };
  // The pictures fill the side area at the standard font, so a page shows
  // them as drawn.
  const QSize room = SideRoom();
  EXPECT_EQ(room, kSidePicture);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wizard);
    // The calibration form's shared pages (359) come from an installed maker
    // that these dialogs alone do not have.
    for (int id : c.expected) EXPECT_TRUE(c.pictures.count(id)) << id;
    for (int id : c.pictures) {
      const QPixmap picture = LoadPicture(id);
      ASSERT_FALSE(picture.isNull()) << id;
      EXPECT_EQ(picture.size(), kSidePicture) << id;
    }
  }
}

TEST(PictureKinds, AnIconAndAPictureMayShareANumber) {
  tsy::testing::QtApplication();
  // 360 to 363: the problem messages' faces and the reference pictures.
  for (int id : {360, 361, 362, 363}) {
    EXPECT_EQ(LoadIconPicture(id).size(), kIcon) << id;
    EXPECT_EQ(LoadPicture(id).size(), kSidePicture) << id;
  }
  EXPECT_FALSE(HasPicture(0));
  EXPECT_FALSE(HasIconPicture(0));
  EXPECT_FALSE(HasIconPicture(373));
  EXPECT_TRUE(LoadPicture(99999).isNull());
}

}  // namespace picture_test
