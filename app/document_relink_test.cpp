// A texture map's BMP file and its JPEG copy as the shipped sample finds
// them when it opens after a program was ended while it wrote them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document.h"
#include "model/camera.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/texture.h"
#include "platform/picture_file.h"
#include "platform/regular_file.h"
#include "testing/child_process.h"
#include "testing/document_stand_ins.h"
#include "testing/scripted_person.h"
#include "testing/shipped_libraries.h"
#include "testing/test_support.h"

namespace document_relink_test {

namespace {

namespace fs = std::filesystem;
namespace tt = tsy::testing;

constexpr const char* kWall = "garage-east-wall";

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string SizeOf(const fs::path& picture) {
  vPictureInfo info;
  if (vPicture::Probe(picture.string(), info) < 0) return "no picture";
  return std::to_string(info.width) + " x " + std::to_string(info.height);
}

class TextureFilesOnOpen : public ::testing::Test {
 protected:
  // First, so that the libraries outlive the project the test opens.
  tt::ShippedLibraries libraries;

  TextureFilesOnOpen() {
    host.dataFolder = (dir.Path() / "data").string() + "/";
    g_lastRelinkPath.clear();
    project = tt::CopySampleProject(dir);
    sample = Entries(dir.Path());
  }

  fs::path File(const std::string& extension) const { return dir / (std::string(kWall) + extension); }

  // The wall's texture map in the project opened.
  const vTexture* Wall() const {
    for (const vTexture* texture : doc.textures) {
      if (fs::path(texture->Path()) == File(".bmp")) return texture;
    }
    return nullptr;
  }

  tt::ScratchDir dir;
  tt::ScriptedPerson person;
  tt::FakeDocumentHost host;
  tt::FakeDocumentDialogs dialogs;
  std::string project;
  std::vector<std::string> sample;
  vDoc doc;
};

// The wall cut again at 128 x 64 (the roof's two files stand in for the new
// cut) by a program ended after each step of writing its two files in
// turn: the project opens with both files the old cut, until the write's
// journal is whole, and both the new one from then on, with nothing beside
// them and nothing to say.
TEST_F(TextureFilesOnOpen, ACutAgainEndedAtAnyStepOpensAsOneCut) {
  const std::string newBitmap = tt::ReadFile(dir / "garage-roof.bmp");
  const std::string newJpeg = tt::ReadFile(dir / "garage-roof.jpg");
  // Both files, their journal, both renames, the journal removed.
  constexpr int kSteps = 6;
  constexpr int kJournalWhole = 3;
  for (int stop = 1; stop <= kSteps; ++stop) {
    SCOPED_TRACE("ended after step " + std::to_string(stop));
    for (const char* extension : {".bmp", ".jpg"}) {
      const fs::path shipped = tt::SourceDir() / "data" / "samples" / (std::string(kWall) + extension);
      tt::WriteFile(File(extension), tt::ReadFile(shipped));
    }
    const tt::ChildEnd end = tt::RunInChildProcess([&] {
      vFileReplacement files;
      files.afterStep = [stop](int step) {
        if (step == stop) ::_exit(0);
      };
      vFileFailure failure;
      const bool written = files.Write(File(".bmp"), newBitmap, failure) &&
                           files.Write(File(".jpg"), newJpeg, failure) && files.Commit(failure);
      // Not ended at the step: more steps than counted, or a failed write.
      return written ? 1 : 2;
    });
    ASSERT_EQ(end.code, 0);

    ASSERT_TRUE(doc.OnOpenDocument(project) && doc.RunPostOpenChecks());
    const std::string cut = stop >= kJournalWhole ? "128 x 64" : "64 x 64";
    EXPECT_EQ(SizeOf(File(".bmp")), cut);
    EXPECT_EQ(SizeOf(File(".jpg")), cut);
    ASSERT_NE(Wall(), nullptr);
    EXPECT_EQ(std::to_string(Wall()->Width()) + " x " + std::to_string(Wall()->Height()), cut);
    EXPECT_EQ(Entries(dir.Path()), sample);
    EXPECT_TRUE(person.MessageTexts().empty());
    EXPECT_FALSE(doc.IsModified());
  }
}

// A JPEG file of another size than its texture map (as a program that
// wrote the two without a journal left them) is written again from the
// texture map, and the person told; one a pixel narrower and lower is the
// "odd size" JPEG and stays; one that may not be written stays with the
// reason.
TEST_F(TextureFilesOnOpen, AJpegOfAnotherSizeIsWrittenAgainFromTheTextureMap) {
  enum vEnd { kRemade, kKept, kRefused };
  const struct {
    int width;
    int height;
    bool readOnly;
    vEnd end;
  } cases[] = {
      {128, 64, false, kRemade}, {64, 32, false, kRemade}, {63, 63, false, kKept}, {128, 64, true, kRefused}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.readOnly ? " read-only" : ""));
    fs::permissions(File(".jpg"), fs::perms::owner_read | fs::perms::owner_write);
    tt::WritePicture(File(".jpg"), c.width, c.height);
    const std::string written = SizeOf(File(".jpg"));
    if (c.readOnly) fs::permissions(File(".jpg"), fs::perms::owner_read);
    const std::size_t before = person.Messages().size();
    ASSERT_TRUE(doc.OnOpenDocument(project) && doc.RunPostOpenChecks());
    EXPECT_EQ(SizeOf(File(".jpg")), c.end == kRemade ? "64 x 64" : written);
    const std::vector<vMessageRequest> told(person.Messages().begin() + static_cast<std::ptrdiff_t>(before),
                                            person.Messages().end());
    if (c.end == kRemade) {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].text, "The JPEG texture file " + File(".jpg").string() +
                                  " was not a copy of its texture map " + File(".bmp").string() +
                                  ", as happens when the program is ended while it writes them: it was written "
                                  "again from the texture map.");
    } else if (c.end == kRefused) {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].text, "Unable to write jpeg file");
      EXPECT_EQ(told[0].detail, File(".jpg").string() + ": permission denied");
    } else {
      EXPECT_TRUE(told.empty());
    }
    EXPECT_EQ(SizeOf(File(".bmp")), "64 x 64");
    EXPECT_EQ(Entries(dir.Path()), sample);
    EXPECT_FALSE(doc.IsModified());
  }
}

}  // namespace

}  // namespace document_relink_test
