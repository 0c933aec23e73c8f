// libFuzzer target of the project reader: every input is a content stream,
// read into a fresh project beside an open one. An input may load or give an
// archive error; anything else (a crash, another exception, a sanitizer
// report, an open project that changed) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/edge.h"
#include "model/face.h"
#include "model/grid.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "platform/archive.h"

namespace {

std::string ArchiveOf(vProject& project) {
  vArchive ar;
  WriteProjectArchive(project, ar);
  return ar.BytesAsString();
}

// A small project with a record of every kind the model reads by itself.
std::string SeedArchive() {
  auto* lens = new vLens();
  lens->name = "seed lens";
  lens->AddToList();
  auto* material = new vLibraryMaterial("seed material");
  material->Register();
  std::string archive;
  {
    vProject project;
    project.NewProject("unnamed-1", "Background");
    project.currentObject->material = material;
    vPhoto* photo = project.AddPhoto("seed.jpg", nullptr, lens);
    const double corners[4][2] = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}};
    vPoint* points[4];
    for (int i = 0; i < 4; ++i) {
      points[i] = CreatePointWithMark(photo, 0, 2, corners[i][0], corners[i][1])->Point();
    }
    new vFace(1, 1, 1, points[0], points[1], points[2], points[3], project.currentObject);
    (new vGrid())->name = "seed grid";
    archive = ArchiveOf(project);
  }
  EmptyLensLibrary();
  EmptyMaterialLibrary();
  return archive;
}

}  // namespace

// The run's corpus folder (the first argument that names a folder) gets the
// seed project as its first input, so that the mutations start from a whole
// file.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const std::string argument = (*argv)[i];
    if (argument.empty() || argument[0] == '-' || !std::filesystem::is_directory(argument)) continue;
    std::ofstream(std::filesystem::path(argument) / "seed.tsy-content", std::ios::binary) << SeedArchive();
    break;
  }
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
