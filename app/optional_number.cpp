#include "app/optional_number.h"

#include <charconv>
#include <cmath>

#include "app/person_interface.h"

namespace {

constexpr int kNotANumberText = 60138;
constexpr int kNotPositiveText = 60137;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The number at the start of the text as the classic scanf conversion reads
// it, without its dependence on the locale.
bool ReadLeadingNumber(const std::string& text, double& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  while (first != last && IsBlank(*first)) ++first;
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  // A sign followed by another sign is no number.
  if (first == last || *first == '+' || *first == '-') return false;
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (end == first) return false;
  // Out of range reads as infinite or zero, neither of which the user typed.
  if (error == std::errc::result_out_of_range) return false;
  out = negative ? -value : value;
  return true;
}

}  // namespace

std::string FormatOptionalNumber(double value, bool set) {
  if (!set) return std::string();
  // Large enough for any double in fixed notation with six decimals.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

int ReadOptionalNumber(const std::string& text, double& value, bool& set, bool positiveRequired) {
  value = 0.0;
  if (text.empty()) {
    set = false;
    return 0;
  }
  double read = 0.0;
  if (!ReadLeadingNumber(text, read) || !std::isfinite(read)) return kNotANumberText;
  if (positiveRequired && !(read > 0.0)) return kNotPositiveText;
  value = read;
  set = true;
  return 0;
}

bool ParseOptionalNumber(const std::string& text, double& value, bool& set, bool positiveRequired) {
  const int message = ReadOptionalNumber(text, value, set, positiveRequired);
  if (message != 0) ShowMessageId(message);
  return message == 0;
}
