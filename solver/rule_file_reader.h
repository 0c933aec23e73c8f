#pragma once
// Reads the rule file for the rule engine one character at a time: takes the
// mode character, then hands out the text block by block (unscrambled when the
// mode asks for it), with one character of push-back for the engine's parser.
// A plain file is delivered to its last character, whatever its length; a
// scrambled one only in whole blocks. The file is read whole when it is
// opened.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "solver/rule_file_format.h"

class vRuleFileReader {
 public:
  // Reads the whole file, takes its mode character and forgets any
  // pushed-back character. Only a regular file is read: a pipe or a device
  // could keep the read waiting for ever. False (with the reason in
  // Failure()) when the file cannot be read; an empty file opens (it simply
  // delivers no text).
  bool Open(const std::string& path);
  // Delivers `text` as a plain rule file holding it would, for text that was
  // read (and checked) before.
  void OpenText(const std::string& text);
  // Closes the file; every later read returns -1.
  void Close();

  // The next character of the rule text as a signed byte, -1 at the end.
  int Getc();
  // Pushes one character back (its low byte, sign-extended) and returns it; a
  // second push before a read replaces the first.
  int Ungetc(int character);

  // Why the last Open failed, in words for the user ("it is a folder", ...).
  const std::string& Failure() const { return failure_; }
  char Mode() const { return mode_; }

 private:
  // Fills the block from the text and returns how many characters it holds:
  // 8 for a whole block; at the end of a plain text the characters left, at
  // the end of a scrambled one 0, which discards the part-block.
  int ReadRuleChars();

  std::unique_ptr<std::istringstream> stream_;
  char mode_ = 0;
  char block_[kRuleBlockSize] = {};
  std::int32_t filled_ = 0;     // characters in the block
  std::int32_t remaining_ = 0;  // goes below 0 after the end; refilled below 1
  std::int32_t pushedBack_ = 0;
  std::int32_t pushedChar_ = 0;
  std::string failure_;
};
