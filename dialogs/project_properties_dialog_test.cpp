/*
 * Tests the Project Settings sheet from its selection colour rule up to what reaches the settings,
 * the document and the globals. The fixture fills the global camera list, gives the settings known
 * colours and attaches a recording view. The sheet tests then press controls by id while a
 * scripted person answers the colour and font choosers and collects the messages. Edits stay in
 * the pages' own values until ApplySettings, so closing the sheet and applying it are checked
 * apart.
 */
#include "dialogs/project_properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document.h"
#include "app/settings.h"
#include "app/update_hints.h"
#include "dialogs/color_swatch.h"
#include "dialogs/control_id.h"
#include "model/camera.h"
#include "model/image_buffer.h"
#include "solver/calculate.h"
#include "testing/document_stand_ins.h"
#include "testing/object_edit_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace project_properties_dialog_test {

namespace {

namespace tt = tsy::testing;
using Strings = std::vector<std::string>;

constexpr char kTooClose[] = "Selected color must be different from point, line, and face colors.";

using tt::Rgb;

TEST(ColorSettings, TheSelectionColourMustStandApartInSomeComponent) {
  tt::ScriptedPerson person;
  vSettings settings;
  settings.pointColor = Rgb(0, 0, 255);
  settings.faceColor = Rgb(0, 255, 0);
  struct Case {
    vColor line;
    bool accepted;
  };
  // The tolerance is 0.05 per component. Against the selection's 255, 0, 0 the first line colour
  // is at most 7/255 = 0.027 away in each component and fails; 230 is 25/255 = 0.098 away in red,
  // and one such component is enough to pass.
  for (const Case& c : {Case{Rgb(248, 5, 7), false}, Case{Rgb(230, 0, 0), true}, Case{Rgb(255, 0, 0), false}}) {
    settings.selectedColor = Rgb(255, 0, 0);
    settings.lineColor = c.line;
    EXPECT_EQ(vColorSettings(settings).Check(), c.accepted) << c.line.ToCOLORREF();
  }
  EXPECT_EQ(person.MessageTexts(), (Strings{kTooClose, kTooClose}));
}

// The camera list, the two-pass option and the odd-size JPEG switch are globals that outlive a
// test, so the destructor must put them back or a later test would start from this one's choices.
class ProjectSettingsSheetTest : public tt::WithQtApplication, public ::testing::Test {
 protected:
  ProjectSettingsSheetTest() {
    tt::QtApplication();
    // Added out of alphabetical order, so that the combo's sorting shows.
    for (const char* name : {"Zeta digital", "35mm film camera"}) {
      auto* camera = new vCamera();
      camera->name = name;
      g_cameras.AddTail(camera);
    }
    settings.selectedColor = Rgb(255, 0, 0);
    settings.pointColor = Rgb(0, 0, 255);
    settings.lineColor = Rgb(0, 255, 0);
    settings.faceColor = Rgb(255, 255, 0);
    settings.lineWeight = 1;
    settings.cameraType = "Zeta digital";
    doc.AddView(&view);
  }
  ~ProjectSettingsSheetTest() override {
    doc.RemoveView(&view);
    g_cameras.DeleteAll();
    g_twoPassOption = 1;
    g_oddSizeJpegTextures = false;
  }
  void Click(QWidget& sheet, int id) { FindControl<QAbstractButton>(&sheet, id)->click(); }

  tt::ScriptedPerson person;
  tt::FakeDocumentHost host;
  vSettings settings;
  vDoc doc;
  tt::RecordingView view;
};

TEST_F(ProjectSettingsSheetTest, OkAppliesColoursWidthFontDefaultsAndCurves) {
  vFontDescription font;
  font.SetFaceName("Serif");
  font.height = -14;
  // Queued answers wait for the clicks that open the choosers: the points' button takes the
  // colour, button 1236 the font.
  person.QueueColor(Rgb(10, 20, 30));
  person.QueueFont(font);

  vProjectPropertiesDialog sheet(settings, doc, 0);
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), "Project Settings");
  Click(sheet, 1233);  // the points' colour
  EXPECT_EQ(FindControl<vColorSwatch>(&sheet, 1232)->Color().ToCOLORREF(), Rgb(10, 20, 30).ToCOLORREF());
  Click(sheet, 1236);
  // Index 2 is the third width, which must come out as line weight 3.
  FindControl<QComboBox>(&sheet, 1276)->setCurrentIndex(2);

  ASSERT_TRUE(sheet.SetActivePage(1));
  auto* cameras = FindControl<QComboBox>(&sheet, 1227);
  EXPECT_EQ(tt::ComboEntries(*cameras), (Strings{"", "35mm film camera", "Zeta digital"}));
  EXPECT_EQ(cameras->currentText(), "Zeta digital");
  cameras->setCurrentIndex(0);
  Click(sheet, 1228);  // new station for each image: on by default, now off
  Click(sheet, 1544);
  EXPECT_FALSE(FindControl<QCheckBox>(&sheet, 1229)->isVisibleTo(&sheet));

  ASSERT_TRUE(sheet.SetActivePage(2));
  Click(sheet, 1650);  // Coarse
  Click(sheet, 1647);  // curves after stations: on by default, now off
  Click(sheet, kIdOk);
  ASSERT_EQ(sheet.result(), kIdOk);
  // OK only ends the sheet; a view hears of the change once ApplySettings runs.
  EXPECT_TRUE(view.hints.empty());
  sheet.ApplySettings(settings, doc);

  EXPECT_EQ(settings.pointColor.ToCOLORREF(), Rgb(10, 20, 30).ToCOLORREF());
  EXPECT_EQ(settings.lineWeight, 3);
  EXPECT_EQ(settings.viewFont.faceName, "Serif");
  EXPECT_EQ(settings.viewFont.height, -14);
  EXPECT_EQ(settings.cameraType, "");
  EXPECT_EQ(doc.newStationPerImage, 0);
  EXPECT_TRUE(g_oddSizeJpegTextures);
  EXPECT_EQ(doc.CurveTessellation(), 2);
  EXPECT_EQ(g_twoPassOption, 0);
  // One hint for the whole sheet: it comes from the Colors page's Apply, and the other two pages
  // must add none.
  EXPECT_EQ(view.hints, std::vector<int>{kHintModelEdited});
}

// The queued 250, 3, 3 is at most 5/255 = 0.02 from the selection's red. Changing the page and
// pressing OK both run the page's check, hence two messages.
TEST_F(ProjectSettingsSheetTest, ASelectionColourTooCloseKeepsTheColorsPage) {
  person.QueueColor(Rgb(250, 3, 3));
  vProjectPropertiesDialog sheet(settings, doc, 0);
  sheet.show();
  Click(sheet, 1235);  // the lines take nearly the selection's red
  EXPECT_FALSE(sheet.SetActivePage(1));
  Click(sheet, kIdOk);
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{kTooClose, kTooClose}));
}

TEST_F(ProjectSettingsSheetTest, CancelAppliesNothingAndTheCurvesCommandOpensOnCurves) {
  // A copy to compare with, since the sheet is given the live settings.
  const vSettings before = settings;
  person.QueueColor(Rgb(1, 2, 3));
  vProjectPropertiesDialog sheet(settings, doc, 2);
  sheet.show();
  EXPECT_EQ(sheet.ActiveIndex(), 2);
  EXPECT_TRUE(FindControl<QRadioButton>(&sheet, 1651)->isChecked());
  // This choice and the new selection colour below are pending on two different pages when Cancel
  // drops them.
  Click(sheet, 1650);
  ASSERT_TRUE(sheet.SetActivePage(0));
  Click(sheet, 1216);
  Click(sheet, kIdCancel);
  EXPECT_EQ(sheet.result(), kIdCancel);
  EXPECT_EQ(settings.selectedColor.ToCOLORREF(), before.selectedColor.ToCOLORREF());
  EXPECT_EQ(doc.CurveTessellation(), 0);
  EXPECT_TRUE(view.hints.empty());
}

}  // namespace

}  // namespace project_properties_dialog_test
