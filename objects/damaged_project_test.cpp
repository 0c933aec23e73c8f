// Damaged projects holding curves, circles, their traces and midpoint marks,
// found by fuzzing the project reader with every record kind registered:
// each ends in the archive error, the open project stays as it was, and the
// half-read project is torn down freeing each object once (the sanitizer
// build checks that).

#include <gtest/gtest.h>

#include <string>

#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "objects/record_classes.h"
#include "platform/archive.h"
#include "platform/compound_file.h"
#include "testing/project_archive.h"
#include "testing/test_support.h"

namespace damaged_project_test {

namespace {

namespace tt = tsy::testing;

class DamagedProjectTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    RegisterObjectRecordClasses();
    project_.NewProject("open", "Background");
    before_ = tt::ProjectArchiveBytes(project_);
  }
  void TearDown() override {
    EXPECT_EQ(g_project, &project_);
    EXPECT_EQ(tt::ProjectArchiveBytes(project_), before_);
    EXPECT_EQ(project_.objects.First()->name, "open");
    EmptyLensLibrary();
    EmptyMaterialLibrary();
  }

  static std::filesystem::path Fixture(const std::string& extension) {
    return tt::FixturePath(std::string("damaged/") + GetParam() + extension);
  }

  vProject project_;
  std::string before_;
};

TEST_P(DamagedProjectTest, TheContentStreamGivesTheArchiveError) {
  const std::string content = tt::ReadFile(Fixture(".content"));
  EXPECT_THROW(project_.LoadReplacing([&content](vProject& fresh) {
    vArchive ar = vArchive::FromString(content);
    ReadProjectArchive(fresh, ar);
  }),
               vArchiveError);
}

TEST_P(DamagedProjectTest, TheProjectFileGivesTheOpenError) {
  // A finding of the content-stream fuzzing is put in a project file here.
  std::filesystem::path path = Fixture(".tsy");
  tt::ScratchDir dir;
  if (!std::filesystem::exists(path)) {
    const std::string content = tt::ReadFile(Fixture(".content"));
    vCompoundFile file;
    file.SetStream(kProjectContentStream, vCompoundFile::Bytes(content.begin(), content.end()));
    const vCompoundFile::Bytes bytes = file.Build();
    path = dir / (std::string(GetParam()) + ".tsy");
    tt::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  }
  try {
    OpenProjectFile(project_, path);
    ADD_FAILURE() << "no error";
  } catch (const vArchiveError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("Unable to read the project file \"" + path.string() + "\": ", 0), 0u)
        << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Reproducers, DamagedProjectTest,
                         ::testing::Values("uaf-circle-failed-load", "uaf-freeform-failed-load",
                                           "uaf-circle-trace-centremark", "uaf-midpoint-end-handle"));

// A compound file whose directory is damaged: refused as a damaged file
// (the compound-file library once leaked on this failed open).
TEST(DamagedProjectFile, ADamagedDirectoryIsReportedAsDamaged) {
  vProject project;
  project.NewProject("open", "Background");
  const std::filesystem::path path = tt::FixturePath("damaged/tsy-leak-in-libgsf-msole-new.tsy");
  try {
    OpenProjectFile(project, path);
    ADD_FAILURE() << "no error";
  } catch (const vArchiveError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("the file is damaged or cut short"), std::string::npos) << message;
  }
  EXPECT_EQ(project.objects.First()->name, "open");
}

}  // namespace

}  // namespace damaged_project_test
