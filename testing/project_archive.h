#pragma once
// The content stream of a project as bytes, as a project file holds it: for
// tests and fuzz targets that compare a project before and after a read.

#include <string>

#include "model/project.h"
#include "model/project_document_file.h"
#include "platform/archive.h"

namespace tsy::testing {

inline std::string ProjectArchiveBytes(vProject& project) {
  vArchive ar;
  WriteProjectArchive(project, ar);
  return ar.BytesAsString();
}

}  // namespace tsy::testing
