#pragma once
// Fills the inserts of a text: %1 to %9 take the arguments in order, also in
// the forms %1!s! and %1!d!; %% is one percent sign. A percent sign before
// anything else is kept as it stands ("Memory %1% used").

#include <cstdint>
#include <initializer_list>
#include <string>

// One insert: a text or a whole number (written in decimal).
class vTextArg {
 public:
  vTextArg(std::string text) : text_(std::move(text)) {}
  vTextArg(const char* text) : text_(text ? text : "") {}
  vTextArg(int value) : text_(std::to_string(value)) {}
  vTextArg(long value) : text_(std::to_string(value)) {}
  vTextArg(long long value) : text_(std::to_string(value)) {}
  vTextArg(unsigned value) : text_(std::to_string(value)) {}
  vTextArg(unsigned long value) : text_(std::to_string(value)) {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

std::string FormatText(const std::string& pattern, std::initializer_list<vTextArg> args);
// The text of an id with its inserts filled.
std::string FormatTextId(int id, std::initializer_list<vTextArg> args);
