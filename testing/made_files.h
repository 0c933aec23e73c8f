#pragma once
// Checks shared by the tests of the tools that make files shipped with the
// program (tools/make_*): the maker run on a fresh folder, its files
// against the shipped ones.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace tsy::testing {

// The share of pixels that differ by more than a few levels in a channel,
// or 1 when the pictures cannot be read or differ in size.
double DifferingShare(const std::filesystem::path& a, const std::filesystem::path& b);

// The names of the temporary folder's entries that start with the prefix.
std::set<std::string> TemporaryEntries(const std::string& prefix);

// What a maker wrote into its folder.
struct MadeFiles {
  std::set<std::string> names;
  std::uintmax_t bytes = 0;
};

// Runs the maker on `into` and checks that it succeeds (a fatal failure
// when not), leaves no working folder named `workPrefix`... in the
// temporary folder, makes the files `shipped` holds, and that each picture
// (what `isPicture` takes) is the shipped one but for a few pixels: the last
// bits of the maths library's results may differ between processors.
void CheckMakesShippedFiles(const std::string& maker, const std::filesystem::path& into,
                            const std::string& workPrefix, const std::filesystem::path& shipped,
                            const std::function<bool(const std::filesystem::path&)>& isPicture, MadeFiles& made);

}  // namespace tsy::testing
