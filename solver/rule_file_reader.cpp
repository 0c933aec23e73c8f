#include "solver/rule_file_reader.h"

namespace {

int SignedByte(char c) { return static_cast<signed char>(c); }

}  // namespace

bool vRuleFileReader::Open(const std::string& path) {
  pushedBack_ = 0;
  readFailed_ = false;
  stream_ = std::make_unique<std::ifstream>(path, std::ios_base::in);
  remaining_ = 0;
  mode_ = static_cast<char>(std::char_traits<char>::eof());
  if (!stream_->is_open()) return false;
  stream_->get(mode_);
  // A folder or an unreadable file opens but fails its first read.
  if (stream_->bad()) {
    readFailed_ = true;
    return false;
  }
  return true;
}

void vRuleFileReader::Close() { stream_.reset(); }

int vRuleFileReader::ReadRuleChars() {
  if (!stream_) return 0;
  for (char& c : block_) {
    if (!stream_->get(c)) break;
  }
  if (stream_->bad()) readFailed_ = true;
  if (stream_->fail()) return 0;
  if (mode_ == kScrambledRuleMode) {
    for (int i = 0; i < kRuleBlockSize; ++i) block_[i] = UnscrambleRuleChar(block_[i], i);
  }
  return kRuleBlockSize;
}

int vRuleFileReader::Getc() {
  if (pushedBack_) {
    pushedBack_ = 0;
    return pushedChar_;
  }
  if (remaining_ < 1) remaining_ = ReadRuleChars();
  const int result = remaining_ < 1 ? -1 : SignedByte(block_[kRuleBlockSize - remaining_]);
  --remaining_;
  return result;
}

int vRuleFileReader::Ungetc(int character) {
  pushedChar_ = SignedByte(static_cast<char>(character & 0xFF));
  pushedBack_ = 1;
  return pushedChar_;
}
