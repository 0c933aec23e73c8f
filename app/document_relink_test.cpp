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

// The files a look at `folder` finds that are not among `before`.
std::vector<std::string> Added(const fs::path& folder, const std::vector<std::string>& before) {
  std::vector<std::string> added;
  for (const std::string& name : Entries(folder)) {
    if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
  }
  return added;
}

// The wall cut again at 128 x 64 (the roof's two files stand in for the new
// cut) by a program ended after each step of writing its two files in
// turn: the project opens with both files the old cut, until the write's
// journal is whole, and both the new one from then on, with nothing to say.
// What the write left beside the files before its journal was whole stays
// for the next write there: an open removes only the program's journals.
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
    const std::vector<std::string> left = Added(dir.Path(), sample);
    EXPECT_EQ(left.size(), stop >= kJournalWhole ? 0u : static_cast<std::size_t>(stop));
    for (const std::string& name : left) EXPECT_EQ(name.rfind(std::string(kWall) + ".", 0), 0u) << name;
    for (const std::string& name : left) EXPECT_NE(name.find(".new-"), std::string::npos) << name;
    EXPECT_TRUE(person.MessageTexts().empty());
    EXPECT_FALSE(doc.IsModified());
    for (const std::string& name : left) fs::remove(dir / name);
  }
}

// The question an open asks about texture files that are not their
// texture maps': each file, with the picture it would be written from.
constexpr const char* kDiffer =
    "These texture files are not what their texture maps show, as happens when the program is ended while it "
    "writes them or a file is changed or removed by hand.  The textures show their texture maps, and the files "
    "are left as they are.  Write them again from the texture maps now?";

std::string FromLine(const fs::path& file, const fs::path& picture) {
  return file.string() + "  (from " + picture.string() + ")";
}

// A JPEG file of another size than its texture map (as a program that
// wrote the two without a journal left them) is named in a question at the
// open and written again from the texture map only on its Yes; one a pixel
// narrower and lower is the "odd size" JPEG and is not asked about; one that
// may not be written stays, with the reason.
TEST_F(TextureFilesOnOpen, AJpegOfAnotherSizeIsWrittenAgainFromTheTextureMapOnlyWhenThePersonSaysSo) {
  enum vEnd { kRemade, kKept, kNotAsked, kRefused };
  const struct {
    int width;
    int height;
    bool readOnly;
    vEnd end;
  } cases[] = {{128, 64, false, kRemade},
               {64, 32, false, kKept},
               {63, 63, false, kNotAsked},
               {128, 64, true, kRefused}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.readOnly ? " read-only" : ""));
    fs::permissions(File(".jpg"), fs::perms::owner_read | fs::perms::owner_write);
    tt::WritePicture(File(".jpg"), c.width, c.height);
    const std::string written = SizeOf(File(".jpg"));
    if (c.readOnly) fs::permissions(File(".jpg"), fs::perms::owner_read);
    if (c.end != kNotAsked) person.QueueAnswer(c.end == kKept ? kAnswerNo : kAnswerYes);
    const std::size_t before = person.Messages().size();
    ASSERT_TRUE(doc.OnOpenDocument(project) && doc.RunPostOpenChecks());
    EXPECT_EQ(SizeOf(File(".jpg")), c.end == kRemade ? "64 x 64" : written);
    const std::vector<vMessageRequest> told(person.Messages().begin() + static_cast<std::ptrdiff_t>(before),
                                            person.Messages().end());
    ASSERT_EQ(told.size(), c.end == kNotAsked ? 0u : c.end == kRefused ? 2u : 1u);
    if (c.end != kNotAsked) {
      EXPECT_EQ(told[0].text, kDiffer);
      EXPECT_EQ(told[0].buttons, vButtons::kYesNo);
      EXPECT_EQ(told[0].defaultAnswer, kAnswerNo);
      EXPECT_EQ(told[0].detail, FromLine(File(".jpg"), File(".bmp")));
    }
    if (c.end == kRefused) {
      EXPECT_EQ(told[1].text, "Unable to write jpeg file");
      EXPECT_EQ(told[1].detail, File(".jpg").string() + ": permission denied");
    }
    EXPECT_EQ(SizeOf(File(".bmp")), "64 x 64");
    EXPECT_EQ(Entries(dir.Path()), sample);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(person.UnusedAnswers(), 0u);
  }
}

// The project bytes with each path that ends in `name` (a length byte
// before it) given to `replacement`, padded with slashes in front to the
// same length, as a project file from elsewhere may name any file.
void NameInProject(const std::string& project, const std::string& name, const std::string& replacement) {
  std::string bytes = tt::ReadFile(project);
  for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    std::size_t start = at;
    while (start > 1 && !(bytes[start] == '/' && static_cast<unsigned char>(bytes[start - 1]) == end - start)) {
      --start;
    }
    ASSERT_EQ(bytes[start], '/');
    ASSERT_LE(replacement.size(), end - start);
    bytes.replace(start, end - start, std::string(end - start - replacement.size(), '/') + replacement);
  }
  tt::WriteFile(project, bytes);
}

// The sample's garage roof as a PNG texture map, as a project from
// elsewhere may have it: its BMP file is missing, or something else is at
// its name. The texture shows the PNG and the open writes no file by
// itself: a missing BMP file is named in the question and made only on its
// Yes; a link at its name, even to nothing, is left, and nothing is ever
// made where it leads.
TEST_F(TextureFilesOnOpen, ATextureMapOfAnotherTypeGetsItsBmpFileOnlyWhenThePersonSaysSo) {
  const fs::path png = dir / "garage-roof.png";
  const fs::path bmp = dir / "garage-roof.bmp";
  fs::create_directory(dir / "home");
  const fs::path keys = dir / "home" / "authorized_keys";
  tt::WritePicture(png, 128, 64);
  fs::remove(bmp);
  NameInProject(project, "garage-roof.bmp", png.string());
  enum vAt { kNothingNo, kNothingYes, kDanglingLink };
  for (const vAt at : {kNothingNo, kNothingYes, kDanglingLink}) {
    SCOPED_TRACE(at);
    fs::remove(bmp);
    if (at == kDanglingLink) fs::create_symlink(keys, bmp);
    if (at != kDanglingLink) person.QueueAnswer(at == kNothingYes ? kAnswerYes : kAnswerNo);
    const std::size_t before = person.Messages().size();
    ASSERT_TRUE(doc.OnOpenDocument(project) && doc.RunPostOpenChecks());
    const std::vector<vMessageRequest> told(person.Messages().begin() + static_cast<std::ptrdiff_t>(before),
                                            person.Messages().end());
    const vTexture* roof = nullptr;
    for (const vTexture* texture : doc.textures) {
      if (fs::path(texture->Path()).stem() == "garage-roof") roof = texture;
    }
    ASSERT_NE(roof, nullptr);
    EXPECT_FALSE(fs::exists(keys));
    EXPECT_FALSE(doc.IsModified());
    if (at == kDanglingLink) {
      EXPECT_TRUE(told.empty());
      EXPECT_TRUE(fs::is_symlink(bmp));
      EXPECT_EQ(fs::path(roof->Path()), png);
      continue;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, kDiffer);
    // As the project names them: with the slashes the test put in front.
    const std::string slashes(roof->Path().size() - png.string().size(), '/');
    EXPECT_EQ(told[0].detail, FromLine(slashes + bmp.string(), slashes + png.string()));
    EXPECT_EQ(fs::exists(bmp), at == kNothingYes);
    EXPECT_EQ(fs::path(roof->Path()), at == kNothingYes ? bmp : png);
    EXPECT_EQ(SizeOf(bmp), at == kNothingYes ? "128 x 64" : "no picture");
  }
  EXPECT_EQ(person.UnusedAnswers(), 0u);
}

// JPEG texture files that are links to the person's pictures, absolute or
// relative, and one the project names by a path outside its folder: the
// open names each (where the link is, or as the project names it) and
// writes none; Yes writes each in its own place, a link giving way to a
// regular file, and the pictures the links lead to are never written.
TEST_F(TextureFilesOnOpen, JpegFilesBehindLinksOrNamedElsewhereAreNeverWrittenThrough) {
  const fs::path pictures = dir / "home";
  fs::create_directory(pictures);
  for (const char* picture : {"holiday.jpg", "wedding.jpg", "party.jpg"}) {
    tt::WritePicture(pictures / picture, 72, 48);
  }
  const std::string original = tt::ReadFile(pictures / "holiday.jpg");
  fs::remove(dir / "house-roof.jpg");
  fs::create_symlink(pictures / "holiday.jpg", dir / "house-roof.jpg");
  fs::remove(dir / "garage-roof.jpg");
  fs::create_symlink("home/wedding.jpg", dir / "garage-roof.jpg");
  NameInProject(project, "house-west-wall.jpg", (pictures / "party.jpg").string());
  for (const vAnswer answer : {kAnswerNo, kAnswerYes}) {
    SCOPED_TRACE(answer);
    person.QueueAnswer(answer);
    const std::size_t before = person.Messages().size();
    ASSERT_TRUE(doc.OnOpenDocument(project) && doc.RunPostOpenChecks());
    ASSERT_EQ(person.Messages().size(), before + 1);
    const std::string detail = person.Messages().back().detail;
    for (const fs::path& named : {dir / "house-roof.jpg", dir / "garage-roof.jpg"}) {
      EXPECT_NE(detail.find(named.string() + "  (from "), std::string::npos) << detail;
    }
    EXPECT_NE(detail.find("/party.jpg  (from "), std::string::npos) << detail;
    for (const char* picture : {"holiday.jpg", "wedding.jpg"}) {
      EXPECT_EQ(tt::ReadFile(pictures / picture), original) << picture;
    }
    EXPECT_EQ(fs::is_symlink(dir / "house-roof.jpg"), answer == kAnswerNo);
    EXPECT_EQ(fs::is_symlink(dir / "garage-roof.jpg"), answer == kAnswerNo);
    EXPECT_EQ(SizeOf(dir / "house-roof.jpg"), answer == kAnswerNo ? "72 x 48" : "128 x 64");
    // The person chose to have it written: it was named.
    EXPECT_EQ(SizeOf(pictures / "party.jpg"), answer == kAnswerNo ? "72 x 48" : "64 x 128");
    EXPECT_FALSE(doc.IsModified());
  }
}

}  // namespace

}  // namespace document_relink_test
