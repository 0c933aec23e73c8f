// libFuzzer target of the project body reader: every input is a content
// stream, read into a fresh project beside an open one, with every record
// kind the program reads registered (the curve, circle, constraint and
// coplanar records of the layer above included). An input may load or give
// an archive error; anything else (a crash, another exception, a sanitizer
// report, an open project that changed) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/project.h"
#include "model/project_document_file.h"
#include "fuzz/project_read_fuzzing.h"
#include "objects/record_classes.h"
#include "platform/archive.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterObjectRecordClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckProjectRead([&input](vProject& project) {
    project.LoadReplacing([&input](vProject& fresh) {
      vArchive ar = vArchive::FromString(input);
      ReadProjectArchive(fresh, ar);
    });
  });
  return 0;
}
