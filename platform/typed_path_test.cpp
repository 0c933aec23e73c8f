// Typed file names resolve against the folder their field proposes, never
// the working folder the program was started in.

#include "platform/typed_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace typed_path_test {

namespace {

// HOME set for a test's span, and put back as it was.
class HomeFolder {
 public:
  // A null home unsets HOME. The old value is copied first, since setenv and unsetenv may
  // invalidate the pointer getenv gave.
  explicit HomeFolder(const char* home) {
    if (const char* was = std::getenv("HOME")) was_ = was;
    if (home) {
      setenv("HOME", home, 1);
    } else {
      unsetenv("HOME");
    }
  }
  ~HomeFolder() {
    if (was_) {
      setenv("HOME", was_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  // A copy would put HOME back a second time, possibly in the middle of another test's span.
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  // Empty when HOME was unset, which differs from set but empty; the destructor restores either
  // state exactly.
  std::optional<std::string> was_;
};

TEST(TypedPath, ANameWithoutAFolderOrWithARelativeOneLiesInTheProposedFolder) {
  // The object needs its name: an unnamed temporary would put HOME back at the end of this
  // statement, before any case runs.
  const HomeFolder home("/home/ann");
  const struct {
    const char* typed;
    const char* folder;
    const char* resolved;
  } cases[] = {
      {"crate.wrl", "/data/photos", "/data/photos/crate.wrl"},
      {"sub/crate.wrl", "/data/photos", "/data/photos/sub/crate.wrl"},
      {"./crate.wrl", "/data/photos", "/data/photos/crate.wrl"},
      {"../out/crate.wrl", "/data/photos", "/data/out/crate.wrl"},
      {"crate.wrl", "/data/photos/", "/data/photos/crate.wrl"},
      {"/tmp/crate.wrl", "/data/photos", "/tmp/crate.wrl"},
      {"~/crate.wrl", "/data/photos", "/home/ann/crate.wrl"},
      {"~", "/data/photos", "/home/ann"},
      {"~ann.wrl", "/data/photos", "/data/photos/~ann.wrl"},  // no home folder shorthand
      {"crate.wrl", "", "/home/ann/crate.wrl"},
      {"", "/data/photos", ""},
      {"front matl.bmp", "/data/my photos", "/data/my photos/front matl.bmp"},
  };
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the message tells
    // which row failed.
    EXPECT_EQ(ResolveTypedPath(c.typed, c.folder), c.resolved) << c.typed << " in " << c.folder;
  }
}

TEST(TypedPath, WithoutAnyFolderTheNameStaysAsTyped) {
  const HomeFolder home(nullptr);
  EXPECT_EQ(ResolveTypedPath("crate.wrl", ""), "crate.wrl");
  // With HOME unset, both tilde branches are skipped, so "~" is joined to "/data" as an ordinary
  // folder name.
  EXPECT_EQ(ResolveTypedPath("~/crate.wrl", "/data"), "/data/~/crate.wrl");
}

TEST(TypedPath, TheProposedFolderIsThatOfAnAbsolutePath) {
  EXPECT_EQ(ProposedFolderOf("/data/photos/unnamed.wrl", "/home/ann"), "/data/photos");
  EXPECT_EQ(ProposedFolderOf("unnamed.wrl", "/home/ann"), "/home/ann");
  // A relative path's own folder is dropped, not joined: the result is "/home/ann", not
  // "/home/ann/sub".
  EXPECT_EQ(ProposedFolderOf("sub/unnamed.wrl", "/home/ann"), "/home/ann");
  EXPECT_EQ(ProposedFolderOf("", "/home/ann"), "/home/ann");
}

}  // namespace

}  // namespace typed_path_test
