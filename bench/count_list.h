#pragma once
// The sizes a benchmark is asked to run, as a command line gives them.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// "1000,50000": each number of the comma-separated list, in order.
inline std::vector<int> ParseCounts(const std::string& text) {
  std::vector<int> counts;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) counts.push_back(std::atoi(item.c_str()));
  return counts;
}
