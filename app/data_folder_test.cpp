#include "app/data_folder.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace data_folder_test {

namespace {

using tsy::testing::ReadFile;
using tsy::testing::ScratchDir;
using tsy::testing::WriteFile;

TEST(DataFolder, AWritableProgramFolderHoldsEverything) {
  ScratchDir program;
  const vDataPaths paths = ResolveDataPaths(program.Path().string(), "/nonexistent/user", true);
  const std::string folder = program.Path().string() + "/";
  EXPECT_EQ(paths.shippedFolder, folder);
  EXPECT_EQ(paths.writableFolder, folder);
  EXPECT_EQ(paths.lensFile, folder + "lens.dat");
  EXPECT_EQ(paths.materialFile, folder + "material.dat");
  EXPECT_EQ(paths.LogFile(), folder + "logfile.txt");
  EXPECT_EQ(paths.FactFile(), folder + "fact.dat");
  EXPECT_EQ(paths.RuleFile(), folder + "tessary.dat");
  // The rule base is the help file's name with "dat" for its extension.
  EXPECT_EQ(paths.HelpFile().substr(0, paths.HelpFile().size() - 3) + "dat", paths.RuleFile());
  EXPECT_TRUE(FolderIsWritable(program.Path().string()));
  EXPECT_FALSE(FolderIsWritable((program / "missing").string()));
}

TEST(DataFolder, AnInstalledProgramWritesIntoCopiesThatAreNeverOverwritten) {
  ScratchDir program;
  ScratchDir home;
  WriteFile(program / "lens.dat", "shipped lenses\n");
  WriteFile(program / "material.dat", "shipped materials\n");
  const std::string user = (home / "data/Tessary").string();

  const vDataPaths first = ResolveDataPaths(program.Path().string(), user, false);
  EXPECT_EQ(first.writableFolder, user + "/");
  EXPECT_EQ(first.lensFile, user + "/lens.dat");
  EXPECT_EQ(first.materialFile, user + "/material.dat");
  EXPECT_EQ(first.LogFile(), user + "/logfile.txt");
  EXPECT_EQ(first.CameraFile(), program.Path().string() + "/camera.dat");
  EXPECT_EQ(ReadFile(first.lensFile), "shipped lenses\n");

  // What the user saved survives the next start, and the shipped file stays.
  WriteFile(first.lensFile, "my lenses\n");
  const vDataPaths second = ResolveDataPaths(program.Path().string(), user, false);
  EXPECT_EQ(ReadFile(second.lensFile), "my lenses\n");
  EXPECT_EQ(ReadFile(program / "lens.dat"), "shipped lenses\n");
}

TEST(DataFolder, ACopyThatCannotBeMadeLeavesTheShippedLibrary) {
  ScratchDir program;
  ScratchDir home;
  WriteFile(program / "lens.dat", "shipped lenses\n");
  // A file where the user folder should be: nothing can be made in it.
  WriteFile(home / "blocked", "");
  std::vector<std::string> problems;
  const vDataPaths paths =
      ResolveDataPaths(program.Path().string(), (home / "blocked").string(), false, &problems);
  EXPECT_EQ(paths.lensFile, program.Path().string() + "/lens.dat");
  EXPECT_FALSE(problems.empty());
}

}  // namespace

}  // namespace data_folder_test
