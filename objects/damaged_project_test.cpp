// Damaged projects holding curves, circles, their traces and midpoint marks,
// or ids from which no next id can be counted, found by fuzzing the project
// reader with every record kind registered: each ends in the archive error,
// the open project stays as it was, and the half-read project is torn down
// freeing each object once (the sanitizer build checks that).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "model/point.h"
#include "model/station.h"
#include "objects/coplanar_constraint.h"
#include "objects/free_form_curve.h"
#include "objects/line_constraint.h"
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
                                           "uaf-circle-trace-centremark", "uaf-midpoint-end-handle",
                                           "ubsan-id-overflow-line", "ubsan-id-overflow-face",
                                           "ubsan-id-overflow-station",
                                           "ubsan-id-overflow-constraint"));

// Projects that store an id of the largest int, from which no next id can be
// counted: each is refused, naming the record and its id.
using DamagedIdProjectTest = DamagedProjectTest;

TEST_P(DamagedIdProjectTest, TheErrorNamesTheIdThatCannotBeCountedOn) {
  const std::string name = GetParam();
  const std::string kind = name.substr(name.rfind('-') + 1);
  const std::string content = tt::ReadFile(Fixture(".content"));
  try {
    project_.LoadReplacing([&content](vProject& fresh) {
      vArchive ar = vArchive::FromString(content);
      ReadProjectArchive(fresh, ar);
    });
    ADD_FAILURE() << "no error";
  } catch (const vArchiveError& error) {
    EXPECT_EQ(std::string(error.what()),
              kind + " record: the id 2147483647 is larger than any project holds");
  }
}

INSTANTIATE_TEST_SUITE_P(Reproducers, DamagedIdProjectTest,
                         ::testing::Values("ubsan-id-overflow-line", "ubsan-id-overflow-face",
                                           "ubsan-id-overflow-station",
                                           "ubsan-id-overflow-constraint"));

// A counter that has handed out the largest int (no file can set it there
// any more, but a session could count it there) refuses the next item of its
// kind without counting past it, and makes nothing.
struct NewItemCase {
  const char* kind;
  int32_t* counter;
  int32_t (*make)(vProject& project);
};

int32_t ItemCount() {
  return g_points->Count() + g_stations->Count() + g_lines->Count() + g_faces->Count() +
         g_curves->Count() + g_constraints->Count() + g_coplanarConstraints->Count() +
         g_objects->Count();
}

TEST(ExhaustedIdCounter, EachKindTakesTheLargestIdAndThenRefusesTheNext) {
  const NewItemCase cases[] = {
      {"line", &g_lineIdCounter, [](vProject&) { return (new vEdge())->Id(); }},
      {"face", &g_faceIdCounter, [](vProject&) { return (new vFace())->Id(); }},
      {"station", &g_stationIdCounter, [](vProject& p) { return p.NewStationPoint()->Id(); }},
      {"station point", &g_pointIdCounter,
       [](vProject& p) { return p.NewStationPoint()->point->Id(); }},
      {"curve", &g_curveIdCounter, [](vProject&) { return (new vFreeFormCurve())->Id(); }},
      {"constraint", &g_constraintIdCounter,
       [](vProject&) { return (new vParallelConstraint())->Id(); }},
      {"coplanar constraint", &g_planeObjectIdCounter,
       [](vProject&) { return (new vCoplanarConstraint())->Id(); }},
      {"object", &g_objectIdCounter, [](vProject&) { return (new vObject())->Id(); }},
  };
  constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
  for (const NewItemCase& c : cases) {
    SCOPED_TRACE(c.kind);
    vProject project;
    *c.counter = kLargest - 1;
    EXPECT_EQ(c.make(project), kLargest);
    const int32_t items = ItemCount();
    EXPECT_THROW(c.make(project), std::overflow_error);
    EXPECT_EQ(*c.counter, kLargest);
    EXPECT_EQ(ItemCount(), items);
  }
}

TEST(ExhaustedIdCounter, APointRefusedAStationStaysAsItWas) {
  vProject project;
  vPoint* point = new vPoint(1);
  g_stationIdCounter = std::numeric_limits<int32_t>::max();
  EXPECT_THROW(point->NewStation(), std::overflow_error);
  ASSERT_EQ(g_points->Count(), 1);
  EXPECT_EQ(point->positions.Count(), 0);
  EXPECT_EQ(point->type, kPointOrdinary);
}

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
