/*
 * Resolves names by text alone: nothing here checks that a file or folder exists. HOME is read
 * afresh on each call that needs it, so a change to it takes effect at once.
 */
#include "platform/typed_path.h"

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? fs::path(home) : fs::path();
}

}  // namespace

std::string ResolveTypedPath(const std::string& typed, const std::string& folder) {
  if (typed.empty()) return typed;
  const fs::path name(typed);
  if (name.is_absolute()) return typed;
  const fs::path home = HomeFolder();
  if (!home.empty() && typed == "~") return home.string();
  // Dropping the slash with the tilde matters: joining "/crate.wrl", an absolute path, would
  // replace the home folder instead of extending it.
  if (!home.empty() && typed.starts_with("~/")) return (home / typed.substr(2)).lexically_normal().string();
  const fs::path base = folder.empty() ? home : fs::path(folder);
  // Without a home either there is no folder the person could have meant.
  if (base.empty()) return typed;
  return (base / name).lexically_normal().string();
}

std::string ProposedFolderOf(const std::string& path, const std::string& fallback) {
  const fs::path proposed(path);
  return proposed.is_absolute() ? proposed.parent_path().string() : fallback;
}
