// The wizards' side pictures: every page of the Area Wizard and of both lens
// wizard forms, and every reference point's step, names a picture that loads
// at the side area's size; icons are kept apart from the pictures that share
// their numbers.

#include "dialogs/picture.h"

#include <gtest/gtest.h>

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

// The side area of a wizard page at the standard font: 80 x 140 dialog units.
constexpr int kSideWidth = 120;
constexpr int kSideHeight = 210;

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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wizard);
    // The calibration form's shared pages (359) come from an installed maker
    // that these dialogs alone do not have.
    for (int id : c.expected) EXPECT_TRUE(c.pictures.count(id)) << id;
    for (int id : c.pictures) {
      const QPixmap picture = LoadPicture(id);
      ASSERT_FALSE(picture.isNull()) << id;
      EXPECT_EQ(picture.size(), QSize(kSideWidth, kSideHeight)) << id;
    }
  }
}

TEST(PictureKinds, AnIconAndAPictureMayShareANumber) {
  tsy::testing::QtApplication();
  // 360 to 363: the problem messages' faces and the reference pictures.
  for (int id : {360, 361, 362, 363}) {
    EXPECT_EQ(LoadIconPicture(id).size(), QSize(32, 32)) << id;
    EXPECT_EQ(LoadPicture(id).size(), QSize(kSideWidth, kSideHeight)) << id;
  }
  EXPECT_FALSE(HasPicture(0));
  EXPECT_FALSE(HasIconPicture(0));
  EXPECT_FALSE(HasIconPicture(373));
  EXPECT_TRUE(LoadPicture(99999).isNull());
}

}  // namespace picture_test
