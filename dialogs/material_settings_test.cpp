// The logic of the Material, Texture Map and Pick Material Color dialogs.
#include "dialogs/material_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/object_edit_host.h"
#include "dialogs/pick_color_settings.h"
#include "dialogs/texture_map_settings.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/texture.h"
#include "platform/picture_file.h"
#include "testing/document_stand_ins.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_view_scene.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace material_settings_test {

namespace {

namespace fs = std::filesystem;
namespace tt = tsy::testing;
using Strings = std::vector<std::string>;

using tt::Rgb;

// Holds what the dialog logic talks to in place of windows: a scripted person who records
// messages, a host that logs hints, and a scene with a photo. Commit works on global library
// state, so the tests read their results from the globals as well as from the settings object.
class MaterialSettingsTest : public ::testing::Test, public tt::ObjectDialogProject {
 protected:
  // Both globals outlive a test. Without the reset, the next one would start with a stale current
  // material or with the library already marked as changed.
  ~MaterialSettingsTest() override { g_currentMaterial = nullptr; g_materialLibraryChanged = 0; }
  tt::ScriptedPerson person;
  tt::RecordingEditHost host;
  tt::PhotoViewScene scene;
};

TEST_F(MaterialSettingsTest, ANewMaterialIsNamedAfterTheLibraryAndJoinsIt) {
  // The proposed name comes from the library's count and not from the names in it: twelve
  // materials give 12 + 1 = 13, though none is called matl-anything.
  for (int i = 1; i <= 12; ++i) AddMaterial("stone-" + std::to_string(i));
  vMaterialSettings settings(nullptr);
  EXPECT_EQ(settings.name, "matl-13");

  settings.name = "";
  EXPECT_FALSE(settings.Commit(host));
  // One settings object goes through all the refusals. Each must leave it usable, since the person
  // corrects the name and presses OK again.
  settings.name = "stone-3";
  EXPECT_FALSE(settings.Commit(host));
  // material.dat keeps one record a line.
  for (const std::string& unfit : {std::string("Glass\nPane"), std::string("Glass\r"), std::string("Nul\0", 4)}) {
    // The last name is built with an explicit length of 4, because a plain literal would end at
    // the NUL and pass as an ordinary "Nul".
    settings.name = unfit;
    EXPECT_FALSE(settings.Commit(host));
  }
  const std::string unfit =
      "A name cannot hold a line break, a carriage return or a NUL character: lens.dat and material.dat keep one "
      "record a line.";
  // Five refused attempts give five messages in the order they were made, and none of them added a
  // material.
  EXPECT_EQ(person.MessageTexts(), (Strings{"Must give a name", "Name already used", unfit, unfit, unfit}));
  EXPECT_EQ(g_materials.Count(), 12);

  settings.name = "brick";
  settings.diffuse = Rgb(200, 60, 40);
  ASSERT_TRUE(settings.Commit(host));
  // A new material is appended, so the list's tail is the one just made.
  vLibraryMaterial* brick = g_materials.Tail()->item;
  EXPECT_EQ(g_materials.Count(), 13);
  EXPECT_EQ(brick->name, "brick");
  EXPECT_EQ(brick->diffuse.ToCOLORREF(), Rgb(200, 60, 40).ToCOLORREF());
  EXPECT_EQ(g_currentMaterial, brick);
  EXPECT_EQ(brick->changed, 1);
  EXPECT_EQ(g_materialLibraryChanged, 1);
  // A single hint for six attempts: a refused Commit returns before it reaches the host.
  EXPECT_EQ(host.log, Strings{"917"});
}

// Each case edits one value of the same material and checks the material's mark and the library's
// mark together, since Commit sets them in one step.
TEST_F(MaterialSettingsTest, OnlyAColourMovedPastTheToleranceOrANewNameMarksTheMaterialChanged) {
  vLibraryMaterial* wall = AddMaterial("wall");
  AddMaterial("roof");
  wall->ambient = Rgb(100, 100, 100);
  struct Case {
    vColor ambient;
    std::string name;
    bool changed;
  };
  // Red going from 100 to 105 is 5/255, about 0.02, below the tolerance of 0.05; going to 120 is
  // 20/255, about 0.08, above it. The third case keeps the colour and changes the name alone.
  for (const Case& c : {Case{Rgb(105, 100, 100), "wall", false}, Case{Rgb(120, 100, 100), "wall", true},
                        Case{Rgb(100, 100, 100), "facade", true}}) {
    // Restored before the settings are built, because their constructor copies the material; a
    // reset made later would leave the copy with the previous case's values.
    wall->ambient = Rgb(100, 100, 100);
    wall->name = "wall";
    wall->changed = 0;
    g_materialLibraryChanged = 0;
    vMaterialSettings settings(wall);
    settings.ambient = c.ambient;
    settings.name = c.name;
    // Commit succeeds even when nothing counts as changed; the marks tell the cases apart.
    ASSERT_TRUE(settings.Commit(host));
    EXPECT_EQ(wall->changed, c.changed ? 1 : 0) << c.name;
    EXPECT_EQ(g_materialLibraryChanged, c.changed ? 1 : 0) << c.name;
  }

  // A name another material has is refused: the library keeps one a name.
  vMaterialSettings renamed(wall);
  // The last case left the material named "facade", so "roof" is a real rename and meets the other
  // material. Keeping its own name would not be refused, as the first two cases show.
  renamed.name = "roof";
  EXPECT_FALSE(renamed.Commit(host));
  EXPECT_EQ(wall->name, "facade");
  EXPECT_EQ(person.MessageTexts(), Strings{"Name already used"});
}

TEST_F(MaterialSettingsTest, NewTextureWaitsForTheTextureMapTool) {
  // Must exist before WaitForTexture, which reaches the document through DocumentHost() and not
  // through the host given to Commit.
  tt::FakeDocumentHost document;
  vMaterialSettings settings(nullptr);
  ASSERT_TRUE(settings.Commit(host));
  // Material() is null until Commit has created the material, so the order of these two calls
  // matters.
  vMaterialSettings::WaitForTexture(*settings.Material());
  EXPECT_EQ(settings.Material()->pick, 1);
  EXPECT_EQ(document.editMode, 17);
  // Waiting for the tool sends no hint of its own; the one logged comes from Commit.
  EXPECT_EQ(host.log, Strings{"917"});
}

TEST_F(MaterialSettingsTest, APickedColourGoesWhereTheTargetSays) {
  vPickColorSettings pick;
  pick.target = vPickColorSettings::kSpecular;
  // No material is current yet, so there is nothing to colour and the pick is refused.
  EXPECT_FALSE(pick.ApplyPickedColor(Rgb(1, 2, 3), host));

  vLibraryMaterial* wall = AddMaterial("wall");
  g_currentMaterial = wall;
  // Kept as a screen colour before the pick, to show afterwards that a specular pick leaves the
  // ambient colour alone.
  const COLORREF ambient = wall->ambient.ToCOLORREF();
  ASSERT_TRUE(pick.ApplyPickedColor(Rgb(10, 20, 30), host));
  EXPECT_EQ(wall->specular.ToCOLORREF(), Rgb(10, 20, 30).ToCOLORREF());
  EXPECT_EQ(wall->ambient.ToCOLORREF(), ambient);
  EXPECT_EQ(wall->changed, 1);
  // The same object is aimed at all the colours now, so the ambient colour that was spared above
  // has to follow.
  pick.target = vPickColorSettings::kAll;
  ASSERT_TRUE(pick.ApplyPickedColor(Rgb(40, 50, 60), host));
  EXPECT_EQ(wall->ambient.ToCOLORREF(), Rgb(40, 50, 60).ToCOLORREF());
  // One hint for each pick that was applied, none for the refused one.
  EXPECT_EQ(host.log, (Strings{"917", "917"}));
}

// ---- Texture maps ----

TEST(TextureMapExponent, FollowsTheLogarithmOfTheRectangleWithinTheButtonsLimits) {
  struct Case {
    double pixels;
    int exponent;
  };
  // The exponent is 1.2 ln(pixels) cut to a whole number and held between 2 and 10. For 200 that
  // is 6.36, so 6; for 5000 it is 10.2, so 10; for 64 it is 4.99, which gives 4 and not 5. For 5
  // it is 1.9, raised to 2. Below one pixel the logarithm is negative, and at 0 it has no finite
  // value; both must still give 2.
  for (const Case& c : {Case{200, 6}, Case{5000, 10}, Case{64, 4}, Case{5, 2}, Case{0.5, 2}, Case{0, 2}}) {
    EXPECT_EQ(vTextureMapSettings::StartExponent(c.pixels), c.exponent) << c.pixels;
  }
}

// Adds a rectangle to cut and the folder where files are proposed when the project has no usable
// texture folder.
class TextureMapSettingsTest : public MaterialSettingsTest {
 protected:
  // A quarter of the 600 x 400 photo: 300 x 200 pixels.
  v2DRect Quarter() const { return v2DRect(0.25, 0.25, 0.75, 0.75); }
  fs::path PhotoFolder() const { return fs::path(scene.photo->Path()).parent_path(); }
};

TEST_F(TextureMapSettingsTest, ANewMapProposesAFreeMaterialAndFilesInTheTextureFolder) {
  AddMaterial("matl-1");
  AddMaterial("matl-2");
  // A null material asks for a new one, so the settings must find a name by themselves.
  vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
  // The first two numbers are taken, so the first free one is 3.
  EXPECT_EQ(settings.materialName, "matl-3");
  EXPECT_EQ(settings.bmpPath, (PhotoFolder() / "matl-3.bmp").string());
  EXPECT_EQ(settings.jpegPath, (PhotoFolder() / "matl-3.jpg").string());
  // 1.2 ln 300 = 6.8 and 1.2 ln 200 = 6.4: both sides 2 to the 6.
  EXPECT_EQ(settings.WidthText(), "Width 64 pixels");
  EXPECT_EQ(settings.HeightText(), "Height 64 pixels");
  // The proposed name heads the list although no such material exists yet; the library's names
  // follow in their own order.
  EXPECT_EQ(settings.MaterialEntries(), (Strings{"matl-3", "matl-1", "matl-2"}));

  // An existing texture folder wins; a vanished one falls back to the photo's.
  tt::ScratchDir textures;
  scene.project.textureFolder = textures.Path().string();
  // Choosing a material works out both file paths again, which is how the changed texture folder
  // comes into effect here.
  settings.ChooseMaterial("wall");
  EXPECT_EQ(settings.bmpPath, (textures / "wall.bmp").string());
  EXPECT_EQ(settings.jpegPath, (textures / "wall.jpg").string());
  scene.project.textureFolder = (textures / "gone").string();
  // The same name is chosen again only to have the paths worked out for the folder that does not
  // exist.
  settings.ChooseMaterial("wall");
  EXPECT_EQ(settings.bmpPath, (PhotoFolder() / "wall.bmp").string());

  // From 64, which is 2 to the 6, four steps reach 1024, which is 2 to the 10. The remaining
  // sixteen must change nothing.
  for (int i = 0; i < 20; ++i) settings.StepWidth(+1);
  EXPECT_EQ(settings.Width(), 1024);
  EXPECT_FALSE(settings.StepWidth(+1));
  // Four steps down from 64 reach 4, which is 2 to the 2, the lower limit.
  for (int i = 0; i < 20; ++i) settings.StepHeight(-1);
  EXPECT_EQ(settings.Height(), 4);
  EXPECT_FALSE(settings.StepHeight(-1));
  // Left and right are both 0.5, so the rectangle has no width and nothing can be cut.
  EXPECT_FALSE(vTextureMapSettings::CanCut(*scene.photo, v2DRect(0.5, 0.5, 0.5, 0.9)));
  // The corners are given in reverse, as when the tool is dragged up and to the left; that still
  // counts as a rectangle.
  EXPECT_TRUE(vTextureMapSettings::CanCut(*scene.photo, v2DRect(0.9, 0.9, 0.5, 0.5)));
}

TEST_F(TextureMapSettingsTest, OkCutsTheTextureAndWritesFilesAnIndependentReaderOpens) {
  // The sizes are read back by a separate program, so an error shared by the project's own writer
  // and reader cannot hide. Without that program the test is skipped, not failed.
  if (!tt::HasCommand("identify")) GTEST_SKIP() << "ImageMagick's identify is missing";
  vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
  settings.ChooseMaterial("wall");
  ASSERT_TRUE(settings.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  vLibraryMaterial* wall = g_materials.Tail()->item;
  EXPECT_EQ(wall->name, "wall");
  EXPECT_EQ(g_currentMaterial, wall);
  ASSERT_NE(settings.Texture(), nullptr);
  EXPECT_EQ(wall->textureImage, settings.Texture());
  // The texture's name is its JPEG file; its Path(), checked in a later test, is the BMP.
  EXPECT_EQ(settings.Texture()->name, (PhotoFolder() / "wall.jpg").string());
  // Commit also records the folder it wrote to as the project's texture folder, which later
  // proposals then use.
  EXPECT_EQ(scene.project.textureFolder, PhotoFolder().string());
  EXPECT_EQ(host.log, (Strings{"902", "modified"}));
  for (const char* file : {"wall.bmp", "wall.jpg"}) {
    const tt::CommandResult read =
        tt::RunCommand("identify -format '%wx%h' " + tt::ShellQuote((PhotoFolder() / file).string()));
    EXPECT_EQ(read.exitCode, 0) << file;
    // The comparison takes in more characters than "64x64" has, so a longer size such as 64x640
    // would fail too.
    EXPECT_EQ(read.output.substr(0, 7), "64x64") << file << ": " << read.output;
  }

  // Unchanged, OK writes nothing and keeps the texture map.
  vTexture* texture = settings.Texture();
  // Removed so that a write would show: if the unchanged Commit cut the texture again, the file
  // would be back.
  fs::remove(PhotoFolder() / "wall.bmp");
  // Built from the texture alone, the settings find the material that uses it and take the size
  // from the picture.
  vTextureMapSettings again(*texture);
  EXPECT_EQ(again.Material(), wall);
  EXPECT_EQ(again.WidthText(), "Width 64 pixels");
  ASSERT_TRUE(again.Commit(host));
  EXPECT_EQ(again.Texture(), texture);
  EXPECT_FALSE(fs::exists(PhotoFolder() / "wall.bmp"));

  // Another height cuts a new one for the same material.
  again.StepHeight(+1);
  ASSERT_TRUE(again.Commit(host));
  EXPECT_NE(again.Texture(), nullptr);
  // The material must be moved to the new texture, or it would go on pointing at the one that was
  // replaced.
  EXPECT_EQ(wall->textureImage, again.Texture());
  EXPECT_EQ(again.Texture()->Height(), 128);
  EXPECT_TRUE(fs::exists(PhotoFolder() / "wall.bmp"));
}

// A project file may carry any material name. The proposed files once
// followed the name out of the texture folder ("../..", an absolute name).
TEST_F(TextureMapSettingsTest, TheProposedFilesStayInTheFolderWhateverTheMaterialIsNamed) {
  tt::ScratchDir textures;
  // The texture folder lies one level inside the scratch folder, so a file that climbs out by one
  // step lands where the listing at the end finds it.
  fs::create_directory(textures / "folder");
  const fs::path folder = textures / "folder";
  scene.project.textureFolder = folder.string();
  const struct {
    std::string name;
    std::string file;
  } cases[] = {
      {"wall", "wall"},
      {"../escape", ".._escape"},
      {"../../../../../../../../tmp/escape", ".._.._.._.._.._.._.._.._tmp_escape"},
      {"/etc/passwd", "_etc_passwd"},
      {"a/b/c", "a_b_c"},
      {"..", ".."},
      {"..\\windows\\x", ".._windows_x"},
      {"/", "_"},
  };
  // Each slash or backslash becomes an underscore and dots stay, so "../escape" gives ".._escape".
  // A bare ".." needs no change: with its extension it is an ordinary file name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Chosen in the dialog, and given by a material of the library.
    vTextureMapSettings chosen(*scene.photo, Quarter(), nullptr);
    chosen.ChooseMaterial(c.name);
    // The second way in passes the name through the constructor, without ChooseMaterial, and must
    // give the same paths.
    vTextureMapSettings given(*scene.photo, Quarter(), AddMaterial(c.name));
    for (const vTextureMapSettings* settings : {&chosen, &given}) {
      EXPECT_EQ(settings->bmpPath, (folder / (c.file + ".bmp")).string());
      EXPECT_EQ(settings->jpegPath, (folder / (c.file + ".jpg")).string());
    }
  }

  // What OK writes lands in the folder, and nothing beside it.
  vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
  settings.ChooseMaterial("../escape");
  ASSERT_TRUE(settings.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  // Only the file names are altered; the material keeps the name it was given.
  EXPECT_EQ(settings.Material()->name, "../escape");
  EXPECT_TRUE(fs::exists(folder / ".._escape.bmp"));
  EXPECT_TRUE(fs::exists(folder / ".._escape.jpg"));
  Strings outside;
  // The listing does not go into subfolders, so the two files inside "folder" do not appear and
  // anything else would be a stray.
  for (const auto& entry : fs::directory_iterator(textures.Path())) outside.push_back(entry.path().filename());
  EXPECT_EQ(outside, Strings{"folder"});
}

// Names typed without a folder once went to the program's working folder.
TEST_F(TextureMapSettingsTest, TypedFileNamesLieInTheFolderTheirFieldsPropose) {
  // Locals are destroyed in reverse order, so the working folder is given up before the scratch
  // folder it points to is removed.
  const tt::ScratchDir elsewhere;
  const tt::WorkingFolder working(elsewhere.Path());
  tt::ScratchDir textures;
  // Both folders need the subfolder in advance, because Commit reports a failed write when a
  // folder is missing.
  fs::create_directory(textures / "sub");
  fs::create_directory(PhotoFolder() / "sub");
  const struct {
    const char* kind;
    std::string textureFolder;  // the project's; an empty one is none
    fs::path folder;            // where the fields propose their files
  } kinds[] = {
      {"the texture folder", textures.Path().string(), textures.Path()},
      {"the photo's folder", "", PhotoFolder()},
  };
  // A missing JPEG name follows the BMP: "front.bmp" gives "front.jpg". A JPEG name typed without
  // a folder belongs to the proposed folder, so "side.jpg" does not follow its BMP into "sub".
  const struct {
    const char* bmp;
    const char* jpeg;  // empty: beside the BMP
    const char* bmpFile;
    const char* jpegFile;
  } typed[] = {
      {"front.bmp", "", "front.bmp", "front.jpg"},
      {"sub/side.bmp", "side.jpg", "sub/side.bmp", "side.jpg"},
  };
  int made = 0;
  for (const auto& kind : kinds) {
    for (const auto& names : typed) {
      SCOPED_TRACE(std::string(kind.kind) + ", " + names.bmp);
      // Set anew in each round, since a successful Commit stores a texture folder in the project
      // and would decide where the next round writes.
      scene.project.textureFolder = kind.textureFolder;
      vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
      // The counter gives every round a material of its own, so no round touches the material of
      // an earlier one.
      settings.ChooseMaterial("matl-typed-" + std::to_string(++made));
      settings.bmpPath = names.bmp;
      settings.jpegPath = names.jpeg;
      ASSERT_TRUE(settings.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
      EXPECT_EQ(settings.Texture()->Path(), (kind.folder / names.bmpFile).string());
      EXPECT_EQ(settings.Texture()->name, (kind.folder / names.jpegFile).string());
      EXPECT_TRUE(fs::exists(kind.folder / names.bmpFile));
      EXPECT_TRUE(fs::exists(kind.folder / names.jpegFile));
      fs::remove(kind.folder / names.bmpFile);
      fs::remove(kind.folder / names.jpegFile);
    }
  }

  // A texture map's own fields propose its own folder, whatever the
  // project's texture folder is now; Browse opens there too.
  scene.project.textureFolder = textures.Path().string();
  vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
  settings.ChooseMaterial("stone");
  // An absolute path is taken as it stands, which puts this texture in a folder that the project's
  // setting does not name.
  settings.bmpPath = (PhotoFolder() / "sub" / "stone.bmp").string();
  settings.jpegPath.clear();
  ASSERT_TRUE(settings.Commit(host));
  vTextureMapSettings again(*settings.Texture());
  again.bmpPath = "stone2.bmp";
  again.jpegPath = "stone2.jpg";
  // One cancel for each Browse call below. The requests are recorded even so, and they show where
  // the chooser would have opened.
  person.QueueFileCancel();
  person.QueueFileCancel();
  EXPECT_FALSE(again.BrowseBmp());
  EXPECT_FALSE(again.BrowseJpeg());
  ASSERT_EQ(person.SaveRequests().size(), 2u);
  EXPECT_EQ(person.SaveRequests()[0].fileName, (PhotoFolder() / "sub" / "stone2.bmp").string());
  EXPECT_EQ(person.SaveRequests()[1].fileName, (PhotoFolder() / "sub" / "stone2.jpg").string());
  // Cancelling left the typed names in the fields, and Commit now completes them to the same
  // folder the chooser was offered.
  ASSERT_TRUE(again.Commit(host));
  EXPECT_TRUE(fs::exists(PhotoFolder() / "sub" / "stone2.bmp"));
  EXPECT_TRUE(fs::exists(PhotoFolder() / "sub" / "stone2.jpg"));
  // Covers the whole test: no bare name was ever resolved against the working folder.
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

// A file already under the proposed name is no texture of this project's: it
// is replaced only when the person says so, and then whole (written beside
// and renamed); No keeps it and the dialog open.
TEST_F(TextureMapSettingsTest, AnExistingFileIsReplacedOnlyWhenThePersonSaysSo) {
  tt::ScratchDir textures;
  scene.project.textureFolder = textures.Path().string();
  const fs::path bmp = textures / "wall.bmp";
  const fs::path jpg = textures / "wall.jpg";
  // Only the BMP is there at first, so the question must name that file alone.
  tt::WriteFile(bmp, "someone's bitmap");
  vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
  settings.ChooseMaterial("wall");

  person.QueueAnswer(kAnswerNo);
  EXPECT_FALSE(settings.Commit(host));
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text, "File already exists, overwrite?");
  EXPECT_EQ(person.Messages()[0].buttons, vButtons::kYesNo);
  EXPECT_EQ(person.Messages()[0].detail, bmp.string());
  // No leaves the old bytes, writes no JPEG, makes no texture and sends nothing to the host, so
  // the same settings can be committed again below.
  EXPECT_EQ(tt::ReadFile(bmp), "someone's bitmap");
  EXPECT_FALSE(fs::exists(jpg));
  EXPECT_EQ(settings.Texture(), nullptr);
  EXPECT_TRUE(scene.project.textures.IsEmpty());
  EXPECT_TRUE(host.log.empty());

  // Both files named when both are there; Yes replaces them.
  tt::WriteFile(jpg, "someone's photo");
  // A chosen set of permissions that a file created afresh would be unlikely to have, so losing
  // them in the replacement shows.
  fs::permissions(bmp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  person.QueueAnswer(kAnswerYes);
  ASSERT_TRUE(settings.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  ASSERT_EQ(person.Messages().size(), 2u);
  // Both paths come in one question, one a line with the BMP first, so a single Yes covers the
  // pair.
  EXPECT_EQ(person.Messages()[1].detail, bmp.string() + "\n" + jpg.string());
  vPictureInfo info;
  ASSERT_EQ(vPicture::Probe(bmp.string(), info), picture_code::kOk);
  EXPECT_EQ(info.width, 64);
  ASSERT_EQ(vPicture::Probe(jpg.string(), info), picture_code::kOk);
  // Replaced in place: the old file's permissions stay, nothing is left beside.
  EXPECT_EQ(fs::status(bmp).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Strings files;
  for (const auto& entry : fs::directory_iterator(textures.Path())) files.push_back(entry.path().filename());
  // A directory listing comes in no fixed order, so it is sorted before the comparison.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (Strings{"wall.bmp", "wall.jpg"}));

  // A name chosen in the save chooser was asked about there.
  vTextureMapSettings other(*scene.photo, Quarter(), nullptr);
  other.ChooseMaterial("stone");
  const fs::path chosen = textures / "chosen.bmp";
  tt::WriteFile(chosen, "an old picture");
  // The scripted chooser returns a file that already exists, as if the person had agreed to
  // replace it there.
  person.QueueFiles({chosen.string()});
  ASSERT_TRUE(other.BrowseBmp());
  // Browsing for the BMP leaves the JPEG field alone; it still holds the name proposed for the
  // material.
  EXPECT_EQ(other.jpegPath, (textures / "stone.jpg").string());
  ASSERT_TRUE(other.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  // Still the two messages from before, so Commit asked nothing about the chosen file.
  EXPECT_EQ(person.Messages().size(), 2u);
  ASSERT_EQ(vPicture::Probe(chosen.string(), info), picture_code::kOk);
}

// A project holds at most 511 photos and textures: a new texture in a full
// project is refused before anything is made, and a texture cut again takes
// the id its predecessor freed.
TEST_F(TextureMapSettingsTest, AFullProjectCutsAgainButRefusesANewTexture) {
  vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
  settings.ChooseMaterial("wall");
  ASSERT_TRUE(settings.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  vTexture* texture = settings.Texture();
  // Copied now, because cutting again does away with this texture.
  const int32_t id = texture->Id();
  while (vProjectImage::HasFreeId()) new vPhoto("held.jpg", nullptr, nullptr, 0);

  vTextureMapSettings again(*texture);
  // A changed height is needed to force a new cut; an unchanged Commit would keep the texture and
  // prove nothing about ids.
  again.StepHeight(+1);
  ASSERT_TRUE(again.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  EXPECT_EQ(again.Texture()->Id(), id);

  // Counted just before the refused attempt, to show that the new name adds no material.
  const int materials = g_materials.Count();
  vTextureMapSettings another(*scene.photo, Quarter(), nullptr);
  another.ChooseMaterial("roof");
  EXPECT_FALSE(another.Commit(host));
  // The only message of the whole test, so both cuts of the first texture went through without
  // one.
  EXPECT_EQ(person.MessageTexts(),
            Strings{"No texture was cut: a project holds at most 511 photos and textures together, and this one "
                    "is full.  Delete a texture or a photo first."});
  EXPECT_EQ(another.Texture(), nullptr);
  EXPECT_EQ(scene.project.textures.Count(), 1);
  EXPECT_EQ(g_materials.Count(), materials);
  // The check comes before any writing, so no picture is left for a texture that was never made.
  EXPECT_FALSE(fs::exists(PhotoFolder() / "roof.bmp"));
}

TEST_F(TextureMapSettingsTest, RefusalsKeepTheDialogOpenAndNoTextureBehind) {
  vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
  // Three faults are tried in turn on one object: no file name, the name of the project's own
  // photo, and a folder that does not exist.
  settings.bmpPath = "";
  EXPECT_FALSE(settings.Commit(host));
  settings.bmpPath = scene.photo->Path();
  EXPECT_FALSE(settings.Commit(host));
  settings.bmpPath = (PhotoFolder() / "missing" / "wall.bmp").string();
  // Left empty so that the JPEG follows the BMP and the missing folder is the one thing wrong.
  settings.jpegPath = "";
  EXPECT_FALSE(settings.Commit(host));
  EXPECT_EQ(person.MessageTexts(),
            (Strings{"Must give a name", "A project image with this name already exists, cannot give texture map the same name.",
                     "Unable to write bmp file"}));
  // The detail names the file and the reason, so the person can tell which path to correct.
  EXPECT_EQ(person.Messages().back().detail, settings.bmpPath + ": there is no such file");
  EXPECT_EQ(settings.Texture(), nullptr);
  EXPECT_TRUE(scene.project.textures.IsEmpty());
  // Nothing is made on the way: Cancel leaves the library as it was.
  EXPECT_TRUE(g_materials.IsEmpty());
  EXPECT_EQ(g_currentMaterial, nullptr);
}

}  // namespace

}  // namespace material_settings_test
