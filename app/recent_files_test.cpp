/*
 * Checks the list's order, length limit and bounds in memory, then its way through a profile on
 * disk. The first test runs one list through adds, a repeat and removals, so its later counts
 * depend on the earlier steps. The second saves with one profile object and loads with another.
 */
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include "app/profile.h"
#include "testing/test_support.h"

namespace recent_files_test {

namespace {

TEST(RecentFiles, KeepsTheEightNewestWithoutRepeats) {
  vRecentFiles files;
  for (int i = 1; i <= 10; ++i) files.Add("/p/" + std::to_string(i) + ".tsy");
  ASSERT_EQ(files.Entries().size(), 8u);
  EXPECT_EQ(files.Entry(0), "/p/10.tsy");
  EXPECT_EQ(files.Entry(7), "/p/3.tsy");
  // Already in the list, so it moves up from index 5 and the count stays 8.
  files.Add("/p/5.tsy");
  EXPECT_EQ(files.Entry(0), "/p/5.tsy");
  EXPECT_EQ(files.Entries().size(), 8u);
  EXPECT_EQ(files.Entry(1), "/p/10.tsy");
  files.Remove(0);
  EXPECT_EQ(files.Entry(0), "/p/10.tsy");
  files.Remove(42);
  EXPECT_EQ(files.Entries().size(), 7u);
  EXPECT_EQ(files.Entry(7), "");
}

TEST(RecentFiles, RoundTripThroughTheProfile) {
  tsy::testing::ScratchDir dir;
  const std::string path = (dir / "p.ini").string();
  vRecentFiles written;
  written.Add("/p/a b.tsy");
  written.Add("/p/c,d.tsy");
  {
    // The inner scope ends this profile before the file is opened again, so Load sees what Flush
    // wrote.
    vProfile profile(path);
    // An older, longer list must not leave its tail behind.
    for (int i = 1; i <= 8; ++i) profile.WriteString("Recent File List", "File" + std::to_string(i), "/old");
    written.Save(profile);
    ASSERT_TRUE(profile.Flush());
  }
  vProfile profile(path);
  vRecentFiles read;
  read.Load(profile);
  EXPECT_EQ(read.Entries(), written.Entries());
}

}  // namespace

}  // namespace recent_files_test
