/*
 * Converts numbers with to_chars and from_chars, which ignore the locale, and gives streams
 * matching settings. Both parsers trim the field, then demand that the conversion uses up what is
 * left.
 */
#include "platform/number_text.h"

#include <cctype>
#include <charconv>
#include <locale>

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string FormatNumber(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  // from_chars takes a leading minus but no plus, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0.0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

std::optional<long long> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Stopping early is a failure: "4.2" leaves ptr at the point. A value too large for long long
  // sets ec and also gives nullopt.
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

bool ReadTextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // getline has already taken the line feed; one carriage return at most is dropped.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void UseClassicNumbers(std::ios_base& stream) {
  stream.imbue(std::locale::classic());
  // Replaces the flags outright, so an earlier hex or fixed setting does not survive.
  stream.flags(std::ios_base::dec | std::ios_base::skipws);
  stream.precision(6);
}
