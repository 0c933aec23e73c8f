// The Texture Map dialog's OK when its files cannot be written, and its
// refusals and Cancel: the project, its materials, the libraries and the
// files stay as they were, and the person is told why. A new texture map for
// a material that has a texture asks first.
#include "dialogs/texture_map_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document.h"
#include "dialogs/material_settings.h"
#include "model/camera.h"
#include "model/face.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/texture.h"
#include "testing/document_stand_ins.h"
#include "testing/file_size_limit.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_view_scene.h"
#include "testing/scripted_person.h"
#include "testing/shipped_libraries.h"
#include "testing/test_support.h"

namespace texture_map_settings_test {

namespace {

namespace fs = std::filesystem;
namespace tt = tsy::testing;
using Strings = std::vector<std::string>;

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

Strings FilesIn(const fs::path& folder) {
  Strings files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  return files;
}

class TextureMapFailureTest : public ::testing::Test, public tt::ObjectDialogProject {
 protected:
  TextureMapFailureTest() { scene.project.textureFolder = textures.Path().string(); }
  ~TextureMapFailureTest() override {
    g_currentMaterial = nullptr;
    g_materialLibraryChanged = 0;
  }
  // A quarter of the 600 x 400 photo: 64 x 64 texture pixels to start.
  static v2DRect Quarter() { return v2DRect(0.25, 0.25, 0.75, 0.75); }
  fs::path Bmp() const { return textures / "wall.bmp"; }
  fs::path Jpeg() const { return textures / "wall.jpg"; }

  // The material "wall" with its texture cut and written.
  vTexture& CutWall() {
    vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
    settings.ChooseMaterial("wall");
    EXPECT_TRUE(settings.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
    host.log.clear();
    g_materialLibraryChanged = 0;
    return *settings.Texture();
  }

  tt::ScriptedPerson person;
  tt::RecordingEditHost host;
  tt::PhotoViewScene scene;
  tt::ScratchDir textures;
};

// The ways a write fails: a file made read-only (refused even for root, whom
// permissions do not stop), a folder moved away, and a file that may not
// grow (the test's stand-in for a full disk).
struct vFailure {
  const char* what;
  // Sets the failure up for a cut into the settings' files; what it returns
  // undoes it.
  std::function<std::shared_ptr<void>(vTextureMapSettings&, const fs::path& folder)> arrange;
  const char* text;
  // The file the message names, in the folder, and the reason given.
  const char* file;
  const char* reason;
};

std::shared_ptr<void> MakeReadOnly(const fs::path& file) {
  fs::permissions(file, kReadOnly);
  return std::shared_ptr<void>(nullptr, [file](void*) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  });
}

const vFailure kFailures[] = {
    {"a read-only BMP file",
     [](vTextureMapSettings& s, const fs::path&) { return MakeReadOnly(s.bmpPath); },
     "Unable to write bmp file", "wall.bmp", "permission denied"},
    // The BMP could be written: it must not be, when its JPEG cannot.
    {"a read-only JPEG file",
     [](vTextureMapSettings& s, const fs::path&) { return MakeReadOnly(s.jpegPath); },
     "Unable to write jpeg file", "wall.jpg", "permission denied"},
    {"a folder moved away",
     [](vTextureMapSettings& s, const fs::path& folder) {
       s.bmpPath = (folder / "moved" / "wall.bmp").string();
       s.jpegPath.clear();
       return std::shared_ptr<void>();
     },
     "Unable to write bmp file", "moved/wall.bmp", "there is no such file"},
    {"a file that may not grow",
     [](vTextureMapSettings&, const fs::path&) { return std::make_shared<tt::FileSizeLimit>(1000); },
     "Unable to write bmp file", "wall.bmp", "file too large"},
};

TEST_F(TextureMapFailureTest, ACutAgainWhoseFilesCannotBeWrittenChangesNothingAndSaysWhy) {
  vTexture& texture = CutWall();
  vLibraryMaterial* wall = g_currentMaterial;
  const int32_t id = texture.Id();
  const std::string bmp = tt::ReadFile(Bmp());
  const std::string jpeg = tt::ReadFile(Jpeg());
  for (const vFailure& failure : kFailures) {
    SCOPED_TRACE(failure.what);
    const std::size_t told = person.Messages().size();
    vTextureMapSettings again(texture);
    again.StepWidth(+1);
    {
      const std::shared_ptr<void> undo = failure.arrange(again, textures.Path());
      EXPECT_FALSE(again.Commit(host));
    }
    ASSERT_EQ(person.Messages().size(), told + 1);
    EXPECT_EQ(person.Messages().back().text, failure.text);
    EXPECT_EQ(person.Messages().back().detail, (textures / failure.file).string() + ": " + failure.reason);
    // The texture map, its material and its files as they were; nothing
    // told to the views, the project not changed.
    EXPECT_EQ(again.Texture(), &texture);
    ASSERT_EQ(scene.project.textures.Count(), 1);
    EXPECT_EQ(scene.project.textures.Head()->item, &texture);
    EXPECT_EQ(texture.Id(), id);
    EXPECT_EQ(texture.Width(), 64);
    EXPECT_EQ(wall->textureImage, static_cast<vPhotoImage*>(&texture));
    EXPECT_EQ(tt::ReadFile(Bmp()), bmp);
    EXPECT_EQ(tt::ReadFile(Jpeg()), jpeg);
    EXPECT_EQ(FilesIn(textures.Path()), (Strings{"wall.bmp", "wall.jpg"}));
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(g_materialLibraryChanged, 0);
  }
  // With the obstacle gone the same settings cut it again.
  vTextureMapSettings again(texture);
  again.StepWidth(+1);
  ASSERT_TRUE(again.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  EXPECT_EQ(wall->textureImage, static_cast<vPhotoImage*>(again.Texture()));
  EXPECT_EQ(again.Texture()->Width(), 128);
  EXPECT_EQ(again.Texture()->Id(), id);
  EXPECT_NE(tt::ReadFile(Bmp()), bmp);
}

// A texture map's files that are links (a project folder from someone else
// may hold them, to the person's own files): Refresh After Touchup and a
// new cut put regular files in the links' places and never write what the
// links lead to; a file the person chose in the save chooser is written
// where the chooser's choice leads, as the chooser asked.
TEST_F(TextureMapFailureTest, TheTextureFilesAreNeverWrittenThroughALinkThePersonDidNotChoose) {
  vTexture& texture = CutWall();
  tt::ScratchDir home;
  tt::WriteFile(home / ".bashrc", "the person's own");
  fs::remove(Jpeg());
  fs::create_symlink(home / ".bashrc", Jpeg());
  {
    vTextureMapSettings refresh(texture);
    ASSERT_TRUE(refresh.Refresh(host)) << ::testing::PrintToString(person.MessageTexts());
  }
  EXPECT_FALSE(fs::is_symlink(Jpeg()));
  EXPECT_EQ(tt::ReadFile(home / ".bashrc"), "the person's own");

  fs::remove(Bmp());
  fs::remove(Jpeg());
  fs::create_symlink(home / ".bashrc", Bmp());
  fs::create_symlink(home / "none.jpg", Jpeg());
  vTextureMapSettings again(texture);
  again.StepWidth(+1);
  ASSERT_TRUE(again.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  EXPECT_FALSE(fs::is_symlink(Bmp()));
  EXPECT_FALSE(fs::is_symlink(Jpeg()));
  EXPECT_EQ(tt::ReadFile(home / ".bashrc"), "the person's own");
  EXPECT_EQ(FilesIn(home.Path()), Strings{".bashrc"});

  // Chosen in the chooser: the link stays and its file is written.
  tt::WriteFile(home / "mine.jpg", "to be replaced");
  fs::create_symlink(home / "mine.jpg", textures / "chosen.jpg");
  vTextureMapSettings chosen(*again.Texture());
  person.QueueFiles({(textures / "chosen.jpg").string()});
  ASSERT_TRUE(chosen.BrowseJpeg());
  ASSERT_TRUE(chosen.Refresh(host)) << ::testing::PrintToString(person.MessageTexts());
  EXPECT_TRUE(fs::is_symlink(textures / "chosen.jpg"));
  EXPECT_NE(tt::ReadFile(home / "mine.jpg"), "to be replaced");
}

TEST_F(TextureMapFailureTest, ANewCutWhoseFilesCannotBeWrittenMakesNoMaterialAndNoTexture) {
  tt::WriteFile(Bmp(), "someone's bitmap");
  tt::WriteFile(Jpeg(), "someone's photo");
  for (const vFailure& failure : kFailures) {
    SCOPED_TRACE(failure.what);
    vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
    settings.ChooseMaterial("wall");
    {
      const std::shared_ptr<void> undo = failure.arrange(settings, textures.Path());
      // Yes to "File already exists, overwrite?" where there is one.
      if (fs::exists(settings.bmpPath)) person.QueueAnswer(kAnswerYes);
      EXPECT_FALSE(settings.Commit(host));
    }
    EXPECT_EQ(person.UnusedAnswers(), 0u);
    EXPECT_EQ(person.Messages().back().text, failure.text);
    EXPECT_EQ(person.Messages().back().detail, (textures / failure.file).string() + ": " + failure.reason);
    EXPECT_EQ(settings.Texture(), nullptr);
    EXPECT_TRUE(scene.project.textures.IsEmpty());
    EXPECT_TRUE(g_materials.IsEmpty());
    EXPECT_EQ(g_currentMaterial, nullptr);
    EXPECT_EQ(g_materialLibraryChanged, 0);
    EXPECT_EQ(tt::ReadFile(Bmp()), "someone's bitmap");
    EXPECT_EQ(tt::ReadFile(Jpeg()), "someone's photo");
    EXPECT_EQ(FilesIn(textures.Path()), (Strings{"wall.bmp", "wall.jpg"}));
    EXPECT_TRUE(host.log.empty());
  }
}

// The dialog's Cancel keeps nothing of what its OK tried: answered No to the
// question about a file already there, or refused for a name in use, the
// library has no new material and the current one is the same.
TEST_F(TextureMapFailureTest, ARefusedOkLeavesTheMaterialsAsTheDialogFoundThem) {
  vTexture& texture = CutWall();
  vLibraryMaterial* wall = g_currentMaterial;
  g_currentMaterial = nullptr;
  tt::WriteFile(textures / "matl-2.bmp", "someone's bitmap");
  {
    vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
    EXPECT_EQ(settings.materialName, "matl-1");
    settings.bmpPath = (textures / "matl-2.bmp").string();
    settings.jpegPath.clear();
    person.QueueAnswer(kAnswerNo);
    EXPECT_FALSE(settings.Commit(host));
    settings.bmpPath = texture.Path();
    EXPECT_FALSE(settings.Commit(host));
    settings.bmpPath = scene.photo->Path();
    EXPECT_FALSE(settings.Commit(host));
  }
  EXPECT_EQ(person.MessageTexts(), (Strings{"File already exists, overwrite?", "Name already used",
                                            "A project image with this name already exists, cannot give texture "
                                            "map the same name."}));
  // Each names its file beneath the text, and the refusal of a name in use
  // whose it is.
  EXPECT_EQ(person.Messages()[0].detail, (textures / "matl-2.bmp").string());
  EXPECT_EQ(person.Messages()[1].detail, texture.Path() + "\nThe material \"wall\" uses it for its texture.");
  EXPECT_EQ(person.Messages()[2].detail, scene.photo->Path());
  EXPECT_EQ(g_materials.Count(), 1);
  EXPECT_EQ(g_materials.Head()->item, wall);
  EXPECT_EQ(g_currentMaterial, nullptr);
  EXPECT_EQ(g_materialLibraryChanged, 0);
  EXPECT_EQ(FindMaterialNamed("matl-1"), nullptr);
  EXPECT_EQ(scene.project.textures.Count(), 1);
  EXPECT_TRUE(host.log.empty());
}

// Touch Up with no program for the picture says so, naming the picture.
TEST_F(TextureMapFailureTest, TouchUpWithoutAPaintProgramNamesThePicture) {
  vTextureMapSettings settings(*scene.photo, Quarter(), nullptr);
  settings.ChooseMaterial("wall");
  ASSERT_TRUE(settings.Commit(host));
  person.SetBrowserWorks(false);
  settings.TouchUp();
  ASSERT_FALSE(person.Messages().empty());
  EXPECT_EQ(person.Messages().back().text,
            "No application associated with .bmp files, or other error finding paint tool");
  EXPECT_EQ(person.Messages().back().detail, settings.Texture()->Path());
}

// The texture map tool for a material that has a texture cuts it again once
// the person agrees: the old texture map goes and frees its id, so a full
// project allows it, and its own files are its to replace.
TEST_F(TextureMapFailureTest, TheToolCutsAMaterialsTextureAgainInAFullProject) {
  vTexture& texture = CutWall();
  vLibraryMaterial* wall = g_currentMaterial;
  const int32_t id = texture.Id();
  while (vProjectImage::HasFreeId()) new vPhoto("held.jpg", nullptr, nullptr, 0);

  vTextureMapSettings settings(*scene.photo, v2DRect(0.1, 0.1, 0.9, 0.9), wall);
  EXPECT_EQ(settings.bmpPath, Bmp().string());
  person.QueueAnswer(kAnswerYes);
  ASSERT_TRUE(settings.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  // The question about the wall's texture, and no other.
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text.rfind("The material \"wall\" already has a texture.", 0), 0u);
  ASSERT_EQ(scene.project.textures.Count(), 1);
  vTexture* made = scene.project.textures.Head()->item;
  EXPECT_EQ(made->Id(), id);
  EXPECT_EQ(wall->textureImage, static_cast<vPhotoImage*>(made));
  EXPECT_EQ(made->region.left, 0.1);
  EXPECT_EQ(FilesIn(textures.Path()), (Strings{"wall.bmp", "wall.jpg"}));

  // Another material, without a texture to give up, still finds no room.
  vTextureMapSettings another(*scene.photo, Quarter(), tt::ObjectDialogProject::AddMaterial("roof"));
  EXPECT_FALSE(another.Commit(host));
  EXPECT_EQ(person.MessageTexts().size(), 2u);
  EXPECT_EQ(scene.project.textures.Count(), 1);
}

// A new texture map for a material that has a texture: every face of the
// material shows the new one, and its files are written over at once.
class MaterialTextureQuestionTest : public TextureMapFailureTest {
 protected:
  // A face of the object showing the material (null: the object's own).
  static vFace* FaceOf(vObject* object, vLibraryMaterial* material) {
    auto* face = new vFace();
    face->SetOwner(object);
    face->material = material;
    return face;
  }
  static std::string Question(const std::string& material, int faces, const fs::path& bmp, const fs::path& jpeg) {
    return "The material \"" + material + "\" already has a texture.  Replace it with this new texture map?  " +
           "Faces that use the material: " + std::to_string(faces) + ".  These files will be written anew:\n" +
           bmp.string() + "\n" + jpeg.string();
  }
};

TEST_F(MaterialTextureQuestionTest, ANewTextureMapReplacesAMaterialsTextureOnlyWhenThePersonSaysSo) {
  CutWall();
  vLibraryMaterial* wall = g_currentMaterial;
  vLibraryMaterial* roof = AddMaterial("roof");
  // Four faces show the wall: two of their own, two of an object that has
  // it and leaves them without one. A face of such an object with a material
  // of its own, and a face without any, do not.
  vObject* box = scene.Owner();
  auto* shed = new vObject("shed");
  shed->material = wall;
  FaceOf(box, wall);
  FaceOf(box, wall);
  FaceOf(shed, nullptr);
  FaceOf(shed, nullptr);
  FaceOf(shed, roof);
  FaceOf(box, nullptr);
  FaceOf(box, roof);
  g_currentMaterial = roof;
  const fs::path detailBmp = textures / "detail.bmp";
  const fs::path detailJpeg = textures / "detail.jpg";

  const v2DRect wider(0.1, 0.1, 0.9, 0.9);
  const struct {
    const char* what;
    std::function<std::unique_ptr<vTextureMapSettings>()> open;
    fs::path bmp;
    fs::path jpeg;
  } cases[] = {
      // The Material dialog's "New..." texture hands its material over.
      {"the material given", [&] { return std::make_unique<vTextureMapSettings>(*scene.photo, wider, wall); },
       Bmp(), Jpeg()},
      {"the material chosen in the list",
       [&] {
         auto settings = std::make_unique<vTextureMapSettings>(*scene.photo, wider, nullptr);
         settings->ChooseMaterial("wall");
         return settings;
       },
       Bmp(), Jpeg()},
      // Cut from the material's own texture, into files of their own: the
      // old texture map stays as its source, but the faces change all the
      // same.
      {"a frame of the material's own texture",
       [&] {
         auto settings = std::make_unique<vTextureMapSettings>(
             *dynamic_cast<vTexture*>(wall->textureImage), Quarter(), wall);
         settings->bmpPath = detailBmp.string();
         settings->jpegPath.clear();
         return settings;
       },
       detailBmp, detailJpeg},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const vPhotoImage* before = wall->textureImage;
    const int32_t textureCount = scene.project.textures.Count();
    const Strings files = FilesIn(textures.Path());
    const std::string bmp = tt::ReadFile(Bmp());
    const std::string jpeg = tt::ReadFile(Jpeg());
    const std::size_t told = person.Messages().size();
    const std::unique_ptr<vTextureMapSettings> settings = c.open();

    person.QueueAnswer(kAnswerNo);
    EXPECT_FALSE(settings->Commit(host));
    ASSERT_EQ(person.Messages().size(), told + 1);
    EXPECT_EQ(person.Messages().back().text, Question("wall", 4, c.bmp, c.jpeg));
    EXPECT_EQ(person.Messages().back().buttons, vButtons::kYesNo);
    // Nothing written, nothing made: the dialog stays open over the project
    // as it was.
    EXPECT_EQ(FilesIn(textures.Path()), files);
    EXPECT_EQ(tt::ReadFile(Bmp()), bmp);
    EXPECT_EQ(tt::ReadFile(Jpeg()), jpeg);
    EXPECT_EQ(settings->Texture(), nullptr);
    EXPECT_EQ(wall->textureImage, before);
    EXPECT_EQ(scene.project.textures.Count(), textureCount);
    EXPECT_EQ(g_currentMaterial, roof);
    EXPECT_TRUE(host.log.empty());

    // A second OK asks again; Yes cuts it.
    person.QueueAnswer(kAnswerYes);
    ASSERT_TRUE(settings->Commit(host)) << ::testing::PrintToString(person.MessageTexts());
    ASSERT_EQ(person.Messages().size(), told + 2);
    EXPECT_EQ(person.Messages().back().text, Question("wall", 4, c.bmp, c.jpeg));
    ASSERT_NE(settings->Texture(), nullptr);
    EXPECT_EQ(wall->textureImage, static_cast<vPhotoImage*>(settings->Texture()));
    EXPECT_EQ(settings->Texture()->Path(), c.bmp.string());
    EXPECT_TRUE(fs::exists(c.jpeg));
    EXPECT_EQ(g_currentMaterial, wall);
    EXPECT_EQ(host.log, (Strings{"902", "modified"}));
    host.log.clear();
    g_currentMaterial = roof;
  }
  EXPECT_NE(tt::ReadFile(Bmp()), std::string());
  EXPECT_EQ(person.UnusedAnswers(), 0u);
}

// Nothing to replace, or the texture map's own dialog: no question.
TEST_F(MaterialTextureQuestionTest, NoQuestionWithoutAMaterialsTextureToReplace) {
  vTexture& texture = CutWall();
  vLibraryMaterial* wall = g_currentMaterial;
  FaceOf(scene.Owner(), wall);
  vLibraryMaterial* roof = AddMaterial("roof");
  // The roof without a texture, given or chosen, and a new material.
  {
    vTextureMapSettings given(*scene.photo, Quarter(), roof);
    ASSERT_TRUE(given.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
    vTextureMapSettings chosen(*scene.photo, Quarter(), nullptr);
    chosen.ChooseMaterial("stone");
    ASSERT_TRUE(chosen.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  }
  // The wall's own texture map cut again at another size: the person opened
  // that texture map and changed it, the fields show its files, and its faces
  // keep the same rectangle of the same photo.
  vTextureMapSettings again(texture);
  again.StepWidth(+1);
  ASSERT_TRUE(again.Commit(host)) << ::testing::PrintToString(person.MessageTexts());
  EXPECT_EQ(wall->textureImage, static_cast<vPhotoImage*>(again.Texture()));
  EXPECT_EQ(again.Texture()->Width(), 128);
  EXPECT_TRUE(person.Messages().empty());
}

// The shipped sample, its east wall's picture made read-only: a cut again
// fails with its reason, and the project saved then opens with all eight
// textures, the wall's material still showing its own.
class SampleTextureTest : public ::testing::Test {
 protected:
  // First, so that the libraries outlive the project the test opens.
  tt::ShippedLibraries libraries;

  SampleTextureTest() {
    host.dataFolder = (dir.Path() / "data").string() + "/";
    g_lastRelinkPath.clear();
    project = tt::CopySampleProject(dir);
  }
  ~SampleTextureTest() override { g_currentMaterial = nullptr; }
  vTexture* TextureNamed(const std::string& file) const {
    for (vTexture* texture : doc.textures) {
      if (fs::path(texture->Path()).filename() == file) return texture;
    }
    return nullptr;
  }
  vTexture* EastWall() const { return TextureNamed("garage-east-wall.bmp"); }
  static vLibraryMaterial* MaterialOf(const vTexture* texture) {
    for (vLibraryMaterial* material : g_materials) {
      if (material->textureImage == static_cast<const vPhotoImage*>(texture)) return material;
    }
    return nullptr;
  }

  tt::ScratchDir dir;
  tt::ScriptedPerson person;
  tt::FakeDocumentHost host;
  tt::FakeDocumentDialogs dialogs;
  tt::RecordingEditHost editHost;
  std::string project;
  vDoc doc;
};

TEST_F(SampleTextureTest, ACutAgainThatCannotBeWrittenKeepsTheTextureThroughASave) {
  ASSERT_TRUE(doc.OnOpenDocument(project) && doc.RunPostOpenChecks());
  ASSERT_EQ(doc.textures.Count(), 8);
  vTexture* wall = EastWall();
  ASSERT_NE(wall, nullptr);
  vLibraryMaterial* material = MaterialOf(wall);
  ASSERT_NE(material, nullptr);
  const std::string path = wall->Path();
  const std::string bmp = tt::ReadFile(path);
  fs::permissions(path, kReadOnly);

  vTextureMapSettings again(*wall);
  again.StepWidth(+1);
  EXPECT_FALSE(again.Commit(editHost));
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text, "Unable to write bmp file");
  EXPECT_EQ(person.Messages()[0].detail, path + ": permission denied");
  ASSERT_EQ(EastWall(), wall);
  EXPECT_EQ(MaterialOf(wall), material);
  EXPECT_EQ(tt::ReadFile(path), bmp);
  EXPECT_FALSE(doc.IsModified());

  const std::string materialName = material->name;
  ASSERT_TRUE(doc.OnSaveDocument(project));
  ASSERT_TRUE(doc.OnOpenDocument(project) && doc.RunPostOpenChecks());
  EXPECT_EQ(doc.textures.Count(), 8);
  ASSERT_NE(EastWall(), nullptr);
  ASSERT_NE(MaterialOf(EastWall()), nullptr);
  EXPECT_EQ(MaterialOf(EastWall())->name, materialName);
}

// A new frame cut for the material of the house's north wall: the question
// names it, its faces and its two files, and No leaves them as they were.
TEST_F(SampleTextureTest, ANewFrameForAMaterialWithATextureAsksBeforeItsFilesAreWritten) {
  ASSERT_TRUE(doc.OnOpenDocument(project) && doc.RunPostOpenChecks());
  vTexture* wall = TextureNamed("house-north-wall.bmp");
  ASSERT_NE(wall, nullptr);
  vLibraryMaterial* material = MaterialOf(wall);
  ASSERT_NE(material, nullptr);
  const std::string bmp = tt::ReadFile(wall->Path());
  const std::string jpeg = tt::ReadFile(wall->name);
  editHost.log.clear();

  vTextureMapSettings settings(*wall->source, v2DRect(0.2, 0.2, 0.4, 0.4), nullptr);
  settings.ChooseMaterial(material->name);
  EXPECT_EQ(settings.BmpTarget(), wall->Path());
  person.QueueAnswer(kAnswerNo);
  EXPECT_FALSE(settings.Commit(editHost));
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text,
            "The material \"house-north-wall\" already has a texture.  Replace it with this new texture map?  "
            "Faces that use the material: 1.  These files will be written anew:\n" +
                wall->Path() + "\n" + wall->name);
  EXPECT_EQ(TextureNamed("house-north-wall.bmp"), wall);
  EXPECT_EQ(MaterialOf(wall), material);
  EXPECT_EQ(tt::ReadFile(wall->Path()), bmp);
  EXPECT_EQ(tt::ReadFile(wall->name), jpeg);
  EXPECT_EQ(doc.textures.Count(), 8);
  EXPECT_TRUE(editHost.log.empty());
}

}  // namespace

}  // namespace texture_map_settings_test
