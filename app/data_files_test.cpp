#include "app/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/library_saving.h"
#include "app/person_interface.h"
#include "model/camera.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/solver_constants.h"
#include "platform/log_stream.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace data_files_test {

namespace {

namespace fs = std::filesystem;
namespace tt = tsy::testing;

// A data folder's name may hold a line break. Every message that names a
// file in it shows its path on one line, the break as \n: split over two
// lines it would read as two paths, neither of them the folder's.
TEST(DataFiles, AFolderWithALineBreakIsNamedOnOneLineInEveryMessage) {
  const struct {
    const char* what;
    // Spoils the data folder, then does what brings the message up.
    std::function<void(const fs::path& folder, vDataPaths& paths)> act;
  } cases[] = {
      {"fact.dat is missing",
       [](const fs::path& folder, vDataPaths& paths) {
         fs::remove(folder / "fact.dat");
         LoadDataFiles(paths);
       }},
      {"lens.dat is a folder",
       [](const fs::path& folder, vDataPaths& paths) {
         fs::remove(folder / "lens.dat");
         fs::create_directory(folder / "lens.dat");
         LoadDataFiles(paths);
       }},
      {"material.dat has a damaged line",
       [](const fs::path& folder, vDataPaths& paths) {
         tt::WriteFile(folder / "material.dat", "5 1 5 Brick 1 1 1 1 1 1 0 0 0 0 0 0 \n5 1 200 Cut\n");
         LoadDataFiles(paths);
       }},
      {"lens.dat cannot be saved",
       [](const fs::path& folder, vDataPaths&) {
         SaveLensLibraryTelling((folder / "gone" / "lens.dat").string());
       }},
      {"the material library is asked about",
       [](const fs::path& folder, vDataPaths&) {
         g_materialLibraryChanged = 1;
         const std::string file = (folder / "material.dat").string();
         SettlePendingLibraries(vLibraryFiles{"", "", file, file}, false);
         g_materialLibraryChanged = 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tt::ScratchDir dir;
    const fs::path folder = dir / "My Data\nFolder";
    fs::create_directory(folder);
    for (const char* name : {"fact.dat", "camera.dat", "lens.dat", "material.dat"}) {
      fs::copy_file(tt::SourceDir() / "data" / name, folder / name);
    }
    vDataPaths paths;
    paths.shippedFolder = folder.string() + "/";
    paths.writableFolder = paths.shippedFolder;
    paths.lensFile = (folder / "lens.dat").string();
    paths.materialFile = (folder / "material.dat").string();

    tt::ScriptedPerson person;
    person.QueueAnswer(kAnswerCancel);  // to a question: the program stays open
    c.act(folder, paths);
    ASSERT_FALSE(person.Messages().empty());
    for (const vMessageRequest& message : person.Messages()) {
      const std::string shown = message.text + " | " + message.detail;
      EXPECT_NE(shown.find("My Data\\nFolder/"), std::string::npos) << shown;
      EXPECT_EQ(shown.find("My Data\nFolder"), std::string::npos) << shown;
    }

    CloseLogStream();
    g_solverConstants = vSolverConstants{};
    g_cameras.DeleteAll();
    EmptyLensLibrary();
    EmptyMaterialLibrary();
  }
}

}  // namespace

}  // namespace data_files_test
