// Writes the rule file that ships with the program from the rule base's text:
//   scramble_rules <rule text> <rule file>
// The rule file holds the text scrambled block by block, so that it reads as
// the program's own data rather than as an editable rule base.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "solver/rule_file_format.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios_base::binary);
  if (!in.is_open()) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: scramble_rules <rule text> <rule file>\n";
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];
  std::string text;
  if (!ReadWholeFile(input, text)) {
    std::cerr << "scramble_rules: cannot read " << input << "\n";
    return 1;
  }
  if (!IsPlainRuleText(text)) {
    std::cerr << "scramble_rules: " << input
              << " holds characters beyond 7-bit text, which the rule file cannot carry\n";
    return 1;
  }
  std::ofstream out(output, std::ios_base::binary | std::ios_base::trunc);
  const std::string file = EncodeRuleFile(text, true);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    std::cerr << "scramble_rules: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
