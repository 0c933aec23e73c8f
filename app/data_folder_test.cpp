#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/regular_file.h"
#include "testing/child_process.h"
#include "testing/file_size_limit.h"
#include "testing/test_support.h"

namespace data_folder_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::ReadFile;
using tsy::testing::ScratchDir;
using tsy::testing::WriteFile;

TEST(DataFolder, TheWrittenFilesLiveInTheUsersCopiesAndTheShippedOnesStayAsShipped) {
  // The program's folder is writable, as a source checkout is: it is still
  // never written.
  ScratchDir program;
  ScratchDir home;
  WriteFile(program / "lens.dat", "shipped lenses\n");
  WriteFile(program / "material.dat", "shipped materials\n");
  const std::string user = (home / "data/Tessary").string();
  const std::string folder = program.Path().string() + "/";

  const vDataPaths first = ResolveDataPaths(program.Path().string(), user);
  EXPECT_EQ(first.shippedFolder, folder);
  EXPECT_EQ(first.writableFolder, user + "/");
  EXPECT_EQ(first.lensFile, user + "/lens.dat");
  EXPECT_EQ(first.materialFile, user + "/material.dat");
  EXPECT_EQ(first.LogFile(), user + "/logfile.txt");
  EXPECT_EQ(first.CameraFile(), folder + "camera.dat");
  EXPECT_EQ(first.FactFile(), folder + "fact.dat");
  EXPECT_EQ(first.RuleFile(), folder + "tessary.dat");
  // The rule base is the help file's name with "dat" for its extension.
  EXPECT_EQ(first.HelpFile().substr(0, first.HelpFile().size() - 3) + "dat", first.RuleFile());
  EXPECT_EQ(ReadFile(first.lensFile), "shipped lenses\n");
  EXPECT_EQ(ReadFile(first.materialFile), "shipped materials\n");

  // What the user saved survives the next start, and the shipped file stays.
  WriteFile(first.lensFile, "my lenses\n");
  const vDataPaths second = ResolveDataPaths(program.Path().string(), user);
  EXPECT_EQ(ReadFile(second.lensFile), "my lenses\n");
  EXPECT_EQ(ReadFile(program / "lens.dat"), "shipped lenses\n");
}

// Every name in a folder, so that a test sees what a failed step left.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Program {
  ScratchDir program;
  ScratchDir home;
  Program() {
    fs::copy_file(tsy::testing::SourceDir() / "data" / "lens.dat", program / "lens.dat");
    fs::copy_file(tsy::testing::SourceDir() / "data" / "material.dat", program / "material.dat");
  }
  std::string Shipped(const char* name) const { return (program / name).string(); }
  std::string User() const { return (home / "Tessary").string(); }
};

TEST(DataFolder, AFileInTheFoldersPlaceIsReportedAndTheShippedLibrariesAreOnlyRead) {
  Program install;
  WriteFile(install.home / "Tessary", "");
  std::vector<std::string> problems;
  const vDataPaths paths = ResolveDataPaths(install.program.Path().string(), install.User(), &problems);
  EXPECT_EQ(problems, std::vector<std::string>{"It cannot be made: a file is in its place"});
  // Read from the shipped files, written (if ever) only where the user's
  // copies belong.
  EXPECT_EQ(paths.LensReadFile(), install.Shipped("lens.dat"));
  EXPECT_EQ(paths.MaterialReadFile(), install.Shipped("material.dat"));
  EXPECT_EQ(paths.lensFile, install.User() + "/lens.dat");
  EXPECT_EQ(paths.materialFile, install.User() + "/material.dat");
  EXPECT_EQ(Entries(install.program.Path()), (std::vector<std::string>{"lens.dat", "material.dat"}));
}

TEST(DataFolder, AFirstCopyCutShortLeavesNoHalfFileAndIsMadeAgainAtTheNextStart) {
  Program install;
  const std::uintmax_t lensBytes = fs::file_size(install.Shipped("lens.dat"));
  const std::uintmax_t materialBytes = fs::file_size(install.Shipped("material.dat"));
  ASSERT_GT(lensBytes, 1024u);
  ASSERT_LT(materialBytes, 1024u);
  std::vector<std::string> problems;
  {
    // Room for material.dat, not for lens.dat: the write fails part way.
    tsy::testing::FileSizeLimit limit(1024);
    ResolveDataPaths(install.program.Path().string(), install.User(), &problems);
  }
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("lens.dat could not be copied into it: ", 0), 0u) << problems[0];
  EXPECT_EQ(Entries(install.User()), std::vector<std::string>{"material.dat"});
  EXPECT_EQ(ReadFile(install.User() + "/material.dat"), ReadFile(install.Shipped("material.dat")));

  problems.clear();
  const vDataPaths paths = ResolveDataPaths(install.program.Path().string(), install.User(), &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(paths.LensReadFile(), paths.lensFile);
  EXPECT_EQ(ReadFile(paths.lensFile), ReadFile(install.Shipped("lens.dat")));
  EXPECT_EQ(Entries(install.User()), (std::vector<std::string>{"lens.dat", "material.dat"}));
}

TEST(DataFolder, AFolderThatRefusesWritesIsReportedWithTheReason) {
  // Root writes into read-only folders, and a full disk cannot be had at
  // will: the writes fail through the writer the folder is given.
  for (const char* reason : {"permission denied", "the disk is full"}) {
    SCOPED_TRACE(reason);
    int writes = 0;
    const vFileWriter refusing = [&](const std::string&, std::string_view, vFileFailure& failure) {
      ++writes;
      failure.reason = reason;
      return false;
    };
    Program install;
    std::vector<std::string> problems;
    const vDataPaths first =
        ResolveDataPaths(install.program.Path().string(), install.User(), &problems, refusing);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            std::string("lens.dat could not be copied into it: ") + reason,
                            std::string("material.dat could not be copied into it: ") + reason}));
    EXPECT_EQ(first.LensReadFile(), install.Shipped("lens.dat"));
    EXPECT_EQ(first.MaterialReadFile(), install.Shipped("material.dat"));
    EXPECT_TRUE(Entries(install.User()).empty());

    // Copies made before the folder turned read-only (or the disk filled):
    // the check at start-up finds it all the same.
    ResolveDataPaths(install.program.Path().string(), install.User());
    problems.clear();
    writes = 0;
    const vDataPaths second =
        ResolveDataPaths(install.program.Path().string(), install.User(), &problems, refusing);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(problems, std::vector<std::string>{std::string("Nothing can be written into it: ") + reason});
    EXPECT_EQ(second.LensReadFile(), second.lensFile);
    EXPECT_EQ(Entries(install.User()), (std::vector<std::string>{"lens.dat", "material.dat"}));
  }
  // A folder that takes writes is left as it was found.
  Program install;
  ResolveDataPaths(install.program.Path().string(), install.User());
  std::vector<std::string> problems;
  ResolveDataPaths(install.program.Path().string(), install.User(), &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Entries(install.User()), (std::vector<std::string>{"lens.dat", "material.dat"}));
}

TEST(DataFolder, ADeletedCopyIsReadFromTheShippedFileUntilTheNextSaveOrStart) {
  Program install;
  const vDataPaths paths = ResolveDataPaths(install.program.Path().string(), install.User());
  fs::remove(paths.lensFile);
  EXPECT_EQ(paths.LensReadFile(), install.Shipped("lens.dat"));
  EXPECT_EQ(paths.MaterialReadFile(), paths.materialFile);
}

// A link to nothing is a missing file: its copy is made at the link's
// target, which keeps what the person set up; where none can be made there,
// the shipped library is read.
TEST(DataFolder, ALinkToNothingIsAMissingCopy) {
  Program install;
  fs::create_directories(install.User());
  fs::create_directory(install.home / "elsewhere");
  fs::create_symlink("../elsewhere/lens.dat", install.User() + "/lens.dat");
  fs::create_symlink("../gone/material.dat", install.User() + "/material.dat");
  std::vector<std::string> problems;
  const vDataPaths paths = ResolveDataPaths(install.program.Path().string(), install.User(), &problems);
  EXPECT_EQ(problems,
            std::vector<std::string>{"material.dat could not be copied into it: there is no such file"});
  EXPECT_TRUE(fs::is_symlink(paths.lensFile));
  EXPECT_EQ(ReadFile(install.home / "elsewhere" / "lens.dat"), ReadFile(install.Shipped("lens.dat")));
  EXPECT_EQ(paths.LensReadFile(), paths.lensFile);
  EXPECT_EQ(paths.MaterialReadFile(), install.Shipped("material.dat"));
}

// What a save killed part way left beside the copies goes at the next start,
// unless the process that writes it still runs.
TEST(DataFolder, NewFilesThatEndedWritersLeftGoAtStartUp) {
  Program install;
  ResolveDataPaths(install.program.Path().string(), install.User());
  const std::string ended = std::to_string(tsy::testing::EndedProcessId());
  const std::string running = "lens.dat.new-" + std::to_string(::getpid()) + "-1";
  for (const std::string& name :
       {"lens.dat.new-" + ended + "-1", "material.dat.new-" + ended + "-2", running}) {
    WriteFile(install.User() + "/" + name, "part");
  }
  std::vector<std::string> problems;
  ResolveDataPaths(install.program.Path().string(), install.User(), &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Entries(install.User()), (std::vector<std::string>{"lens.dat", running, "material.dat"}));
}

}  // namespace

}  // namespace data_folder_test
