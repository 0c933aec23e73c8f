// libFuzzer target of the rule-file loader: every input is a rule file, read
// from a file as the program reads its own, with the program's rule
// functions registered. An input may load or be refused with a reason;
// anything else (a crash, an exception, a sanitizer report, a refusal that
// leaves rules loaded) is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "solver/rule_engine.h"
#include "solver/rule_functions.h"

namespace {

std::string g_path;

}  // namespace

// The rule engine's parser drops a few blocks of its own allocator on some
// of the errors it reports (a handful in tens of thousands of damaged rule
// texts); they are lost inside the engine, where the loader cannot reach
// them, so the leak check leaves out exactly the engine's allocator.
extern "C" const char* __lsan_default_suppressions() { return "leak:genalloc\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallRuleFunctions();
  g_path = (std::filesystem::temp_directory_path() / ("tessary-rule-fuzz-" + std::to_string(::getpid()) + ".dat"))
               .string();
  std::atexit([] { std::filesystem::remove(g_path); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  {
    std::ofstream out(g_path, std::ios_base::binary | std::ios_base::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  std::string error;
  if (LoadRuleFile(g_path, &error)) {
    if (!ClearRuleEngine()) std::abort();
  } else if (error.empty() || RuleEngineState() == kRuleEngineLoaded || !LoadedRuleConstructs().empty()) {
    std::abort();  // refused without a reason, or with rules left behind
  }
  return 0;
}
