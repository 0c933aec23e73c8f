#include "app/data_folder.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace data_folder_test {

namespace {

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

TEST(DataFolder, ACopyThatCannotBeMadeLeavesTheShippedLibrary) {
  ScratchDir program;
  ScratchDir home;
  WriteFile(program / "lens.dat", "shipped lenses\n");
  // A file where the user folder should be: nothing can be made in it.
  WriteFile(home / "blocked", "");
  std::vector<std::string> problems;
  const vDataPaths paths =
      ResolveDataPaths(program.Path().string(), (home / "blocked").string(), &problems);
  EXPECT_EQ(paths.lensFile, program.Path().string() + "/lens.dat");
  EXPECT_FALSE(problems.empty());
}

}  // namespace

}  // namespace data_folder_test
