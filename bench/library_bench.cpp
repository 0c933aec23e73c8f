// Library loading benchmark: how long material.dat and lens.dat of many
// distinct records take to read (at start-up), to read again over a full
// library (File New, and a close that does not save) and to write, and
// whether every record arrived. Run by hand, never as a test.
//
//   library_bench [--records N[,N...]] [--table FILE]

#include <unistd.h>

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
#include "model/lens.h"
#include "model/library_material.h"

namespace {

// MeasureMaterials and MeasureLenses fill the first four fields by position and the rest by name,
// so the order of file, records, read and megabytes must stay as it is. A megabyte here is 10^6
// bytes.
struct Row {
  std::string file;
  int records = 0;
  int read = 0;  // library entries after the first read
  double megabytes = 0.0;
  double firstRead = 0.0;
  double readAgain = 0.0;
  double write = 0.0;
};

// The steady clock never steps back, so setting the system time during a run cannot bend a result.
double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Numbered names, so that no two records share one.
std::string Name(const char* stem, int i) { return std::string(stem) + " " + std::to_string(i); }

// Each name is preceded by its length in bytes, which must count the blank inside it: record 12
// starts "5 1 11 Material 12 0.12". The grey value repeats every hundred records (record 250 gets
// 0.5), so only the name tells all records apart.
std::string MaterialFile(int records) {
  std::ostringstream out;
  for (int i = 0; i < records; ++i) {
    const std::string name = Name("Material", i);
    const double grey = (i % 100) / 100.0;
    out << "5 1 " << name.size() << ' ' << name << ' ' << grey << " 0.2 0.3 " << grey
        << " 0.5 0.6 0 0 0 0 0.1 0 \n";
  }
  return out.str();
}

std::string LensFile(int records) {
  std::ostringstream out;
  for (int i = 0; i < records; ++i) {
    const std::string name = Name("Lens", i);
    // The sum is formed before it is streamed and runs from 10 to 99: record 95 writes 15.
    out << "4 7 " << name.size() << ' ' << name << " 23.7 15.6 11.85 7.8 " << 10 + i % 90
        << " 1 3008 2000 1 9 Nikon D70 0 0 0 0 0 0\n";
  }
  return out.str();
}

// The temporary stream is closed at the end of the statement, so the text has left its buffer
// before a timed read starts. Binary mode keeps the file as long as the string, on which the
// megabytes are based.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The order matters: the first read expects an empty library, the count is taken before the second
// read can change it, and the save needs the library still full.
Row MeasureMaterials(const std::filesystem::path& dir, int records) {
  const std::filesystem::path path = dir / "material.dat";
  const std::string text = MaterialFile(records);
  WriteText(path, text);
  Row row{"material.dat", records, 0, text.size() / 1e6};
  row.firstRead = Seconds([&] { LoadMaterialLibrary(path.string()); });
  row.read = g_materials.Count();
  // Nothing empties the library first, unlike with the lenses, so whatever the load does about the
  // entries already there is part of this time.
  row.readAgain = Seconds([&] { LoadMaterialLibrary(path.string()); });
  row.write = Seconds([&] { SaveMaterialLibrary((dir / "saved-material.dat").string()); });
  // Outside the timings; it leaves an empty library for the next record count.
  EmptyMaterialLibrary();
  return row;
}

Row MeasureLenses(const std::filesystem::path& dir, int records) {
  const std::filesystem::path path = dir / "lens.dat";
  const std::string text = LensFile(records);
  WriteText(path, text);
  Row row{"lens.dat", records, 0, text.size() / 1e6};
  row.firstRead = Seconds([&] { ReadLensFile(path.string()); });
  row.read = g_lenses.Count();
  // What a close that does not save the library does.
  row.readAgain = Seconds([&] {
    // Inside the timed work on purpose: emptying is part of the cost being measured.
    EmptyLensLibrary();
    ReadLensFile(path.string());
  });
  // A name of its own keeps the save from overwriting the file that was read.
  row.write = Seconds([&] { WriteLensFile((dir / "saved-lens.dat").string()); });
  EmptyLensLibrary();
  return row;
}

std::string Table(const std::vector<Row>& rows) {
  std::ostringstream out;
  char line[256];
  out << "| file | records | MB | read | first read s | read again s | write s |\n"
      << "|---|---:|---:|---:|---:|---:|---:|\n";
  for (const Row& r : rows) {
    // A line longer than the buffer would be cut short, not overrun it; the file names used here
    // are far below that.
    std::snprintf(line, sizeof line, "| %s | %d | %.1f | %d | %.3f | %.3f | %.3f |\n", r.file.c_str(),
                  r.records, r.megabytes, r.read, r.firstRead, r.readAgain, r.write);
    out << line;
  }
  return out.str();
}

}  // namespace

// Exits with 0 when every count matches, 1 when one does not and 2 for a wrong command line.
int main(int argc, char** argv) {
  std::vector<int> counts = {10000, 100000};
  std::string tablePath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, fails the second test and ends in the usage
    // message.
    if (arg == "--records" && i + 1 < argc) {
      counts = ParseCounts(argv[++i]);
    } else if (arg == "--table" && i + 1 < argc) {
      tablePath = argv[++i];
    } else {
      std::cerr << "usage: library_bench [--records N[,N...]] [--table FILE]\n";
      return 2;
    }
  }
  // The process id keeps two runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("library_bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<Row> rows;
  for (int n : counts) {
    rows.push_back(MeasureMaterials(dir, n));
    rows.push_back(MeasureLenses(dir, n));
  }
  std::filesystem::remove_all(dir);

  const std::string table = Table(rows);
  std::cout << table;
  bool complete = true;
  // Equality, so a library with too many entries fails just like one with too few.
  for (const Row& r : rows) complete = complete && r.read == r.records;
  if (!complete) std::cerr << "some records were not read\n";
  // Written even when records are missing; the exit code still tells.
  if (!tablePath.empty()) {
    std::ofstream out(tablePath);
    out << "# Library loading benchmark\n\n"
        << "bench/library_bench: material.dat and lens.dat of distinct records (one name each). "
           "first read: into an empty library, as at start-up; read again: over the full library "
           "(material.dat as File New reads it, lens.dat emptied and read as a close that does not "
           "save it); write: the whole library. Seconds of wall time; read: library entries after "
           "the first read.\n\n"
        << "Machine: " << std::thread::hardware_concurrency() << " hardware threads.\n\n"
        << table;
  }
  return complete ? 0 : 1;
}
