// The Material, Texture Map and Pick Material Color dialogs on screen.
#include "dialogs/material_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/color_swatch.h"
#include "dialogs/control_id.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/pick_color_dialog.h"
#include "dialogs/preview_static.h"
#include "dialogs/texture_map_dialog.h"
#include "model/library_material.h"
#include "model/texture.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_view_scene.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace material_dialog_test {

namespace {

namespace fs = std::filesystem;
namespace tt = tsy::testing;
using Strings = std::vector<std::string>;

using tt::Rgb;

// Bases are built from left to right and destroyed in reverse, so WithQtApplication is set up
// before the project and the members and outlasts them.
class MaterialDialogTest : public tt::WithQtApplication, public ::testing::Test, public tt::ObjectDialogProject {
 protected:
  MaterialDialogTest() { tt::QtApplication(); }
  // The pick colour window and these globals are shared by all tests in the process. Resetting
  // them keeps one test's material or open window from reaching the next, and a current material
  // must not be left pointing into a project that is gone.
  ~MaterialDialogTest() override {
    vPickMaterialColorDialog::Close();
    tt::DeleteClosedWindows();
    g_currentMaterial = nullptr;
    g_materialLibraryChanged = 0;
  }
  void Click(QWidget& dialog, int id) { FindControl<QAbstractButton>(&dialog, id)->click(); }
  // Tries a line edit first and falls back to a label, so one helper reads both kinds of control;
  // an id that is neither is not handled.
  QString Text(QWidget& dialog, int id) {
    if (auto* edit = FindControl<QLineEdit>(&dialog, id)) return edit->text();
    return FindControl<QLabel>(&dialog, id)->text();
  }

  tt::ScriptedPerson person;
  tt::RecordingEditHost host;
  tt::PhotoViewScene scene;
};

TEST_F(MaterialDialogTest, ANewMaterialTakesItsColoursAndNewAsksForATexture) {
  // Queued ahead, because the colour is asked for inside the click on "Set..." below and must have
  // its answer ready.
  person.QueueColor(Rgb(200, 100, 50));
  vMaterialDialog dialog(nullptr, host);
  // Shown without a modal loop, so the test can go on to click controls and inspect the result
  // itself.
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Material");
  EXPECT_EQ(Text(dialog, 1163), "matl-1");
  EXPECT_EQ(Text(dialog, 1368), "(none)");
  EXPECT_FALSE(FindControl(&dialog, 1370)->isEnabled());
  EXPECT_FALSE(FindControl(&dialog, 1367)->isEnabled());  // no texture maps yet
  // The second row's button, so the answer must arrive in the second swatch, 1285, and later in
  // the material's diffuse colour.
  Click(dialog, 1288);
  EXPECT_EQ(FindControl<vColorSwatch>(&dialog, 1285)->Color().ToCOLORREF(), Rgb(200, 100, 50).ToCOLORREF());
  FindControl<QLineEdit>(&dialog, 1163)->setText("brick");
  // "New..." commits like OK. Only the request is checked here, since starting the texture tool is
  // left to RunMaterialDialog.
  Click(dialog, 1369);
  EXPECT_EQ(dialog.result(), kIdOk);
  ASSERT_TRUE(dialog.NewTextureAsked());
  // A new material is added at the end of the list.
  vLibraryMaterial* brick = g_materials.Tail()->item;
  EXPECT_EQ(brick->name, "brick");
  EXPECT_EQ(brick->diffuse.ToCOLORREF(), Rgb(200, 100, 50).ToCOLORREF());
  EXPECT_EQ(g_currentMaterial, brick);
}

TEST_F(MaterialDialogTest, AnEmptyNameKeepsTheDialogOpen) {
  vMaterialDialog dialog(nullptr, host);
  dialog.show();
  FindControl<QLineEdit>(&dialog, 1163)->setText("");
  Click(dialog, kIdOk);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(person.MessageTexts(), Strings{"Must give a name"});
  // The refusal comes before anything is made, so no unnamed material stays behind.
  EXPECT_TRUE(g_materials.IsEmpty());
}

TEST_F(MaterialDialogTest, TheTextureMapDialogCutsTheDraggedRectangleForTheWaitingMaterial) {
  vLibraryMaterial* roof = AddMaterial("roof");
  AddMaterial("wall");
  roof->pick = 1;
  // The rectangle spans 0.4 of the width and 0.3 of the height, which is 240 x 120 on a 600 x 400
  // picture.
  vTextureMapDialog dialog(std::make_unique<vTextureMapSettings>(*scene.photo, v2DRect(0.1, 0.1, 0.5, 0.4), roof),
                           host);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Texture Map");
  auto* materials = FindControl<QComboBox>(&dialog, 1543);
  EXPECT_TRUE(materials->isEnabled());
  EXPECT_EQ(tt::ComboEntries(*materials), (Strings{"roof", "wall"}));
  // The proposed files lie beside the photo and take the material's name.
  const fs::path folder = fs::path(scene.photo->Path()).parent_path();
  EXPECT_EQ(Text(dialog, 1393).toStdString(), (folder / "roof.bmp").string());
  EXPECT_EQ(Text(dialog, 1395).toStdString(), (folder / "roof.jpg").string());
  // The fields show a typical path whole, and any path in their tooltips.
  for (int id : {1393, 1395}) {
    auto* field = FindControl<QLineEdit>(&dialog, id);
    EXPECT_GE(field->width(),
              field->fontMetrics().horizontalAdvance("/home/someone/Pictures/Garden shed 2024/shed-roof.jpg"));
    EXPECT_EQ(field->toolTip(), field->text());
  }
  EXPECT_FALSE(FindControl(&dialog, 1478)->isEnabled());
  EXPECT_EQ(FindControl<vPreviewStatic>(&dialog, 1045)->Image(), scene.photo);

  // 240 x 120 picture pixels: 2 to the 6 and to the 5; "-" stops at 4.
  EXPECT_EQ(Text(dialog, 1396), "Width 64 pixels");
  EXPECT_EQ(Text(dialog, 1399), "Height 32 pixels");
  // Three clicks go from 32 through 16 and 8 to 4; the other two must change nothing.
  for (int i = 0; i < 5; ++i) Click(dialog, 1401);
  EXPECT_EQ(Text(dialog, 1399), "Height 4 pixels");

  // Choosing another material names the files after it.
  materials->setCurrentIndex(1);
  EXPECT_EQ(Text(dialog, 1393).toStdString(), (folder / "wall.bmp").string());
  // Back to the first material, so that OK cuts for roof and not for wall.
  materials->setCurrentIndex(0);
  Click(dialog, kIdOk);
  EXPECT_EQ(dialog.result(), kIdOk);
  ASSERT_NE(roof->textureImage, nullptr);
  EXPECT_EQ(roof->textureImage->Width(), 64);
  // The height reached with the button is the one cut, not the 32 proposed at first.
  EXPECT_EQ(roof->textureImage->Height(), 4);
  EXPECT_TRUE(fs::exists(folder / "roof.jpg"));
}

TEST_F(MaterialDialogTest, ARectangleTooSmallToCutOpensNoDialog) {
  // A rectangle with no width or height is turned down quietly: the result is false, with no
  // message and no new material.
  EXPECT_FALSE(RunNewTextureMapDialog(*scene.photo, v2DRect(0.5, 0.5, 0.5, 0.5), nullptr, host));
  EXPECT_TRUE(g_materials.IsEmpty());
  EXPECT_TRUE(person.MessageTexts().empty());
}

TEST_F(MaterialDialogTest, ThePickColourWindowShowsTheCurrentMaterialAndTakesPickedColours) {
  vLibraryMaterial* wall = AddMaterial("wall");
  g_currentMaterial = wall;
  vPickMaterialColorDialog* window = vPickMaterialColorDialog::Open(host);
  ASSERT_NE(window, nullptr);
  // There is one window at a time, so opening it again returns the one already there.
  EXPECT_EQ(vPickMaterialColorDialog::Open(host), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(FindControl<QRadioButton>(window, 1287)->isChecked());
  Click(*window, 1283);  // Specular
  // The picked colour goes to the component whose radio button is checked, and reaches both the
  // material and its swatch at once.
  window->ApplyPickedColor(Rgb(9, 8, 7));
  EXPECT_EQ(wall->specular.ToCOLORREF(), Rgb(9, 8, 7).ToCOLORREF());
  EXPECT_EQ(FindControl<vColorSwatch>(window, 1286)->Color().ToCOLORREF(), Rgb(9, 8, 7).ToCOLORREF());
  // The ambient swatch, checked at opening, must not follow a pick made for specular.
  EXPECT_NE(FindControl<vColorSwatch>(window, 1284)->Color().ToCOLORREF(), Rgb(9, 8, 7).ToCOLORREF());
  vPickMaterialColorDialog::Close();
  // Closing also clears the shared pointer, so Current cannot return a closed window.
  EXPECT_EQ(vPickMaterialColorDialog::Current(), nullptr);
}

}  // namespace

}  // namespace material_dialog_test
