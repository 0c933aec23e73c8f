// libFuzzer target of the project body reader: every input is a content
// stream, read into a fresh project beside an open one, with every record
// kind the program reads registered (the curve, circle, constraint and
// coplanar records of the layer above included). An input may load or give
// an archive error; anything else (a crash, another exception, a sanitizer
// report, an open project that changed) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/lens.h"
#include "model/library_material.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "objects/record_classes.h"
#include "platform/archive.h"

namespace {

std::string ArchiveOf(vProject& project) {
  vArchive ar;
  WriteProjectArchive(project, ar);
  return ar.BytesAsString();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterObjectRecordClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    vProject project;
    project.NewProject("open", "Background");
    const std::string before = ArchiveOf(project);
    try {
      project.LoadReplacing([&input](vProject& fresh) {
        vArchive ar = vArchive::FromString(input);
        ReadProjectArchive(fresh, ar);
      });
      // What was read must store again.
      ArchiveOf(project);
    } catch (const vArchiveError&) {
      if (ArchiveOf(project) != before) std::abort();  // half-loaded
    }
  }
  EmptyLensLibrary();
  EmptyMaterialLibrary();
  g_lensLibraryChanged = 0;
  return 0;
}
