// libFuzzer target of the whole project file: every input is the file as it
// lies on disk (the compound file and the content stream inside it), opened
// through OpenProjectFile beside an open project, with every record kind
// registered. An input may open or give the open error; anything else (a
// crash, another exception, a sanitizer report, a leak, an open project that
// changed) is a finding.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/project.h"
#include "model/project_document_file.h"
#include "fuzz/project_read_fuzzing.h"
#include "objects/record_classes.h"

namespace {

// The input lies in a file in memory, opened by its path as any project.
int g_file = -1;

std::string InputPath() { return "/proc/self/fd/" + std::to_string(g_file); }

void PutInput(const uint8_t* data, std::size_t size) {
  if (::ftruncate(g_file, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::pwrite(g_file, data + done, size - done, static_cast<off_t>(done));
    if (written <= 0) std::abort();
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterObjectRecordClasses();
  g_file = ::memfd_create("project.tsy", MFD_CLOEXEC);
  if (g_file < 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  PutInput(data, size);
  CheckProjectRead([](vProject& project) { OpenProjectFile(project, InputPath()); });
  return 0;
}
