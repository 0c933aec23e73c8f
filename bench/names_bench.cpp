// Cleaned names benchmark: how long a project of many changed materials
// takes to open when all their names clean to one name (each is numbered
// apart from the others) against one of as many plain names. The numbering
// should cost about what reading the names costs: the open of the alike
// names within twice that of the plain ones. Run by hand, never as a test.
//
//   names_bench [--materials N[,N...]] [--only plain|alike] [--keep FOLDER] [--table FILE]
//
// --only opens one kind of names (to profile it alone); --keep leaves the
// project files in FOLDER, to open in the program.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/count_list.h"
#include "model/library_material.h"
#include "model/project.h"
#include "model/project_document_file.h"

namespace {

struct Row {
  std::string names;
  int materials = 0;
  std::filesystem::path path;
  double megabytes = 0.0;
  double open = 0.0;
  std::size_t cleaned = 0;
  std::size_t numbered = 0;
};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The i-th of many names that all clean to "Brick a b c d e f g h i": each
// of the nine gaps between its words is a blank or a run of line breaks and
// carriage returns, and at least one gap is such a run.
std::string AlikeName(int i) {
  static constexpr const char* kGaps[] = {" ", "\n", "\r", "\r\n", "\n\r", "\n\n"};
  static constexpr const char* kWords[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  std::string name = "Brick";
  int rest = i + 1;  // 0 would be the blanks alone, a name that needs no cleaning
  for (const char* word : kWords) {
    name += kGaps[rest % 6];
    rest /= 6;
    name += word;
  }
  return name;
}

// As long as the alike names, each its own.
std::string PlainName(int i) { return "Brick a b c d e f g h " + std::to_string(i); }

// A project of `count` materials changed from the library's, which a save
// therefore writes, named by `name`.
std::filesystem::path MakeProject(const std::filesystem::path& dir, const std::string& file, int count,
                                  const std::function<std::string(int)>& name) {
  vProject project;
  project.NewProject("names", "Background");
  // The library is empty here, and the making is not what is measured.
  const vMaterialRegisterIndex indexed;
  for (int i = 0; i < count; ++i) {
    auto* material = new vLibraryMaterial(name(i));
    material->diffuse.Set((i % 100) / 100.0, 0.2, 0.3);
    material->changed = 1;
    material->Register();
  }
  const std::filesystem::path path = dir / file;
  SaveProjectFile(project, path);
  project.Reset();
  EmptyMaterialLibrary();
  return path;
}

Row MakeRow(const std::filesystem::path& dir, const std::string& names, int count,
            const std::function<std::string(int)>& name) {
  Row row;
  row.names = names;
  row.materials = count;
  row.path = MakeProject(dir, names + "-" + std::to_string(count) + ".tsy", count, name);
  row.megabytes = std::filesystem::file_size(row.path) / 1e6;
  return row;
}

// Opens the file into an empty library, as at the first open after a start,
// and keeps the best time.
void Open(Row& row, int run) {
  vProject project;
  const double open = Seconds([&] { OpenProjectFile(project, row.path); });
  row.open = run == 0 ? open : std::min(row.open, open);
  row.cleaned = project.namesCleaned.size();
  row.numbered = project.namesNumbered;
  project.Reset();
  EmptyMaterialLibrary();
}

std::string Table(const std::vector<Row>& rows) {
  std::ostringstream out;
  char line[256];
  out << "| names | materials | MB | open s | x plain | cleaned | numbered |\n"
      << "|---|---:|---:|---:|---:|---:|---:|\n";
  double plain = 0.0;
  for (const Row& r : rows) {
    if (r.names == "plain") plain = r.open;
    const double times = plain > 0.0 ? r.open / plain : 0.0;
    std::snprintf(line, sizeof line, "| %s | %d | %.1f | %.3f | %.1f | %zu | %zu |\n", r.names.c_str(), r.materials,
                  r.megabytes, r.open, times, r.cleaned, r.numbered);
    out << line;
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts = {2000, 5000, 20000};
  std::string only;
  std::string keep;
  std::string tablePath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--materials" && i + 1 < argc) {
      counts = ParseCounts(argv[++i]);
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (arg == "--table" && i + 1 < argc) {
      tablePath = argv[++i];
    } else {
      std::cerr << "usage: names_bench [--materials N[,N...]] [--only plain|alike] [--keep FOLDER] [--table FILE]\n";
      return 2;
    }
  }
  const std::filesystem::path dir =
      keep.empty() ? std::filesystem::temp_directory_path() / ("names_bench-" + std::to_string(::getpid()))
                   : std::filesystem::path(keep);
  std::filesystem::create_directories(dir);
  std::vector<Row> rows;
  bool withinTwice = true;
  for (int n : counts) {
    std::vector<Row> pair;
    if (only != "alike") pair.push_back(MakeRow(dir, "plain", n, PlainName));
    if (only != "plain") pair.push_back(MakeRow(dir, "alike", n, AlikeName));
    // The best of a few opens, the two kinds in turn, so that each finds the
    // memory as the other left it: a busy machine only ever slows one down.
    for (int run = 0; run < 5; ++run) {
      for (Row& row : pair) Open(row, run);
    }
    if (pair.size() == 2) withinTwice = withinTwice && pair[1].open <= 2.0 * pair[0].open;
    rows.insert(rows.end(), pair.begin(), pair.end());
  }
  if (keep.empty()) std::filesystem::remove_all(dir);

  const std::string table = Table(rows);
  std::cout << table;
  // Every alike name but the first is numbered; no plain name is touched.
  bool complete = true;
  for (const Row& r : rows) {
    const bool alike = r.names == "alike";
    complete = complete && r.cleaned == (alike ? static_cast<std::size_t>(r.materials) : 0u) &&
               r.numbered == (alike ? static_cast<std::size_t>(r.materials - 1) : 0u);
  }
  if (!complete) std::cerr << "the names were not cleaned and numbered as expected\n";
  if (!withinTwice) std::cerr << "the alike names took more than twice the time of the plain ones\n";
  if (!tablePath.empty()) {
    std::ofstream out(tablePath);
    out << "# Cleaned names benchmark\n\n"
        << "bench/names_bench: a project of changed materials opened (the model's read of the file, no "
           "window). plain: each name its own; alike: every name cleans to \"Brick a b c d e f g h i\", so "
           "all but the first are numbered. Seconds of wall time.\n\n"
        << "Machine: " << std::thread::hardware_concurrency() << " hardware threads.\n\n"
        << table;
  }
  return complete && withinTwice ? 0 : 1;
}
