#pragma once
// Numbers in text files always use the classic "C" format, whatever the
// user's locale: the library, constants, export and log files are shared
// between machines.

#include <istream>
#include <optional>
#include <string>
#include <string_view>

// Six significant digits in the shortest of fixed and exponent notation, as
// printf's %g writes them ("0.123457", "1e+07", "-3").
std::string FormatNumber(double value);

// Parses a whole field as a number; leading and trailing blanks are allowed,
// anything else is a failure. Accepts exponents of any digit count ("1e+007").
std::optional<double> ParseNumber(std::string_view text);
std::optional<long long> ParseInteger(std::string_view text);

// Reads one line and drops a trailing carriage return, so LF and CR LF files
// read alike. Returns false at the end of the input.
bool ReadTextLine(std::istream& in, std::string& line);

// Sets a stream to the classic locale and the default six-digit format.
void UseClassicNumbers(std::ios_base& stream);
