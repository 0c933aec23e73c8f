#pragma once
// What both fuzz targets of the project reader check of every input: read
// beside an open project, it loads (and stores again) or gives the archive
// error with the open project as it was. Anything else - a crash, another
// exception, a sanitizer report, a half-loaded project - is a finding.

#include <cstdlib>
#include <functional>
#include <string>

#include "model/lens.h"
#include "model/library_material.h"
#include "model/project.h"
#include "platform/archive.h"
#include "testing/project_archive.h"

inline void CheckProjectRead(const std::function<void(vProject& open)>& read) {
  {
    vProject project;
    project.NewProject("open", "Background");
    const std::string before = tsy::testing::ProjectArchiveBytes(project);
    try {
      read(project);
      tsy::testing::ProjectArchiveBytes(project);
    } catch (const vArchiveError&) {
      if (tsy::testing::ProjectArchiveBytes(project) != before) std::abort();  // half-loaded
    }
  }
  EmptyLensLibrary();
  EmptyMaterialLibrary();
  g_lensLibraryChanged = 0;
}
