#pragma once
// Reads the rule file for the rule engine one character at a time: takes the
// mode character, then hands out the text block by block (unscrambled when the
// mode asks for it), with one character of push-back for the engine's parser.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "solver/rule_file_format.h"

class vRuleFileReader {
 public:
  // Opens the file, takes its mode character and forgets any pushed-back
  // character. False when the file cannot be opened or read; an empty file
  // opens (it simply delivers no text).
  bool Open(const std::string& path);
  // Closes the file; every later read returns -1.
  void Close();

  // The next character of the rule text as a signed byte, -1 at the end.
  int Getc();
  // Pushes one character back (its low byte, sign-extended) and returns it; a
  // second push before a read replaces the first.
  int Ungetc(int character);

  // True when a read failed for another reason than the end of the file.
  bool ReadFailed() const { return readFailed_; }
  char Mode() const { return mode_; }

 private:
  // Fills the block from the file; 8 for a whole block, 0 when the file ended
  // (or failed) before the block was complete, which discards the part-block.
  int ReadRuleChars();

  std::unique_ptr<std::ifstream> stream_;
  char mode_ = 0;
  char block_[kRuleBlockSize] = {};
  std::int32_t remaining_ = 0;  // goes below 0 after the end; refilled below 1
  std::int32_t pushedBack_ = 0;
  std::int32_t pushedChar_ = 0;
  bool readFailed_ = false;
};
