#include "solver/rule_file_reader.h"

#include "platform/regular_file.h"

namespace {

// A rule base is a few ten thousand characters; anything near this is not one.
constexpr std::uintmax_t kLargestRuleFile = 8u << 20;

int SignedByte(char c) { return static_cast<signed char>(c); }

}  // namespace

bool vRuleFileReader::Open(const std::string& path) {
  pushedBack_ = 0;
  remaining_ = 0;
  failure_.clear();
  stream_.reset();
  mode_ = static_cast<char>(std::char_traits<char>::eof());
  std::string bytes;
  vFileFailure failure;
  if (!ReadRegularFile(path, kLargestRuleFile, bytes, failure)) {
    failure_ = failure.reason;
    return false;
  }
  if (!bytes.empty()) mode_ = bytes[0];
  stream_ = std::make_unique<std::istringstream>(bytes.empty() ? std::string() : bytes.substr(1));
  return true;
}

void vRuleFileReader::OpenText(const std::string& text) {
  pushedBack_ = 0;
  remaining_ = 0;
  failure_.clear();
  mode_ = kPlainRuleMode;
  stream_ = std::make_unique<std::istringstream>(text);
}

void vRuleFileReader::Close() { stream_.reset(); }

int vRuleFileReader::ReadRuleChars() {
  if (!stream_) return 0;
  int read = 0;
  for (char& c : block_) {
    if (!stream_->get(c)) break;
    ++read;
  }
  if (mode_ != kScrambledRuleMode) return read;
  // The scrambled form is written in whole blocks: a part-block means the
  // file was cut, and it is dropped.
  if (read < kRuleBlockSize) return 0;
  for (int i = 0; i < kRuleBlockSize; ++i) block_[i] = UnscrambleRuleChar(block_[i], i);
  return kRuleBlockSize;
}

int vRuleFileReader::Getc() {
  if (pushedBack_) {
    pushedBack_ = 0;
    return pushedChar_;
  }
  if (remaining_ < 1) filled_ = remaining_ = ReadRuleChars();
  const int result = remaining_ < 1 ? -1 : SignedByte(block_[filled_ - remaining_]);
  --remaining_;
  return result;
}

int vRuleFileReader::Ungetc(int character) {
  pushedChar_ = SignedByte(static_cast<char>(character & 0xFF));
  pushedBack_ = 1;
  return pushedChar_;
}
