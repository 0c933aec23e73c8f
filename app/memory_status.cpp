/*
 * Reads the meminfo text and turns its total and available figures into a whole percentage, with
 * -1 passed up from whichever step fails.
 */
#include "app/memory_status.h"

#include <fstream>
#include <sstream>

namespace {

long long FieldOf(const std::string& meminfo, const std::string& name) {
  std::istringstream in(meminfo);
  std::string line;
  while (std::getline(in, line)) {
    // The colon is part of the match, so a longer name with the same start does not count.
    if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
    std::istringstream value(line.substr(name.size() + 1));
    long long kilobytes = -1;
    value >> kilobytes;
    return value ? kilobytes : -1;
  }
  return -1;
}

}  // namespace

int MemoryLoadFromMeminfo(const std::string& meminfo) {
  const long long total = FieldOf(meminfo, "MemTotal");
  const long long available = FieldOf(meminfo, "MemAvailable");
  if (total <= 0 || available < 0 || available > total) return -1;
  // The fraction is dropped: 16000 total with 5000 available gives 68.
  return static_cast<int>((total - available) * 100 / total);
}

int MemoryLoadPercent() {
  std::ifstream in("/proc/meminfo");
  if (!in) return -1;
  std::ostringstream text;
  text << in.rdbuf();
  return MemoryLoadFromMeminfo(text.str());
}
