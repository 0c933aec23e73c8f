#pragma once
// The file choosers' filter lists in the resource form, label and patterns
// alternating between bars and the list ended by two bars:
// "All files (*.*)|*.*|Windows bitmap (*.bmp)|*.bmp||".

#include <string>
#include <vector>

struct vFileFilter {
  std::string label;                  // "Windows bitmap (*.bmp)"
  std::vector<std::string> patterns;  // "*.bmp" (a ';' in the list separates several)
};

std::vector<vFileFilter> ParseFileFilter(const std::string& filter);

// Whether a file name matches one of the filter's patterns ("*" and "?"
// wildcards; letters compared without regard to case, as the choosers do).
bool MatchesFileFilter(const vFileFilter& filter, const std::string& fileName);
