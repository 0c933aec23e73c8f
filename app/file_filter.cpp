/*
 * Turns a bar-separated filter list into labels with their patterns and tests file names against
 * them. ParseFileFilter walks the text one entry at a time and hands each pattern part to
 * SplitPatterns. MatchesFileFilter then tries the patterns in turn through the recursive
 * WildcardMatch, and a filter without patterns matches nothing.
 */
#include "app/file_filter.h"

#include <cctype>
#include <sstream>

namespace {

// Spaces around a pattern are cut and empty pieces dropped: "*.bmp; *.jpg;" gives "*.bmp" and
// "*.jpg".
std::vector<std::string> SplitPatterns(const std::string& text) {
  std::vector<std::string> patterns;
  std::string pattern;
  std::istringstream in(text);
  while (std::getline(in, pattern, ';')) {
    while (!pattern.empty() && pattern.front() == ' ') pattern.erase(pattern.begin());
    while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
    if (!pattern.empty()) patterns.push_back(pattern);
  }
  return patterns;
}

// Pattern and name must end together. A '*' tries every rest of the name, the empty one included:
// for "*.bmp" and "a.bmp" the rest "a.bmp" fails and ".bmp" matches.
bool WildcardMatch(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') {
    for (const char* rest = name;; ++rest) {
      if (WildcardMatch(pattern + 1, rest)) return true;
      if (*rest == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  // std::tolower is undefined for negative values, hence the casts for bytes above 127.
  const bool same = *pattern == '?' ||
                    std::tolower(static_cast<unsigned char>(*pattern)) ==
                        std::tolower(static_cast<unsigned char>(*name));
  return same && WildcardMatch(pattern + 1, name + 1);
}

}  // namespace

std::vector<vFileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<vFileFilter> filters;
  std::size_t start = 0;
  while (start < filter.size()) {
    const std::size_t labelEnd = filter.find('|', start);
    if (labelEnd == std::string::npos || labelEnd == start) break;  // "||" ends the list
    const std::size_t patternEnd = filter.find('|', labelEnd + 1);
    // Without a closing bar the patterns run to the end of the text, and this entry is the last.
    const std::size_t stop = patternEnd == std::string::npos ? filter.size() : patternEnd;
    filters.push_back({filter.substr(start, labelEnd - start),
                       SplitPatterns(filter.substr(labelEnd + 1, stop - labelEnd - 1))});
    if (patternEnd == std::string::npos) break;
    start = patternEnd + 1;
  }
  return filters;
}

bool MatchesFileFilter(const vFileFilter& filter, const std::string& fileName) {
  for (const std::string& pattern : filter.patterns) {
    // "*.*" means every file, also those without a dot.
    if (pattern == "*.*" || WildcardMatch(pattern.c_str(), fileName.c_str())) return true;
  }
  return false;
}
