#include "app/data_files.h"

#include <string>
#include <vector>

#include "app/person_interface.h"
#include "model/camera.h"
#include "model/lens.h"
#include "model/library_line.h"
#include "model/library_material.h"
#include "model/solver_constants.h"
#include "platform/log_stream.h"
#include "platform/printable_path.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

namespace {

// A box lists this many of a file's bad lines; the log has them all.
constexpr std::size_t kListedLines = 8;

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
    if (!text.empty()) text += '\n';
    text += lines[i];
  }
  if (lines.size() > kListedLines) {
    text += '\n' + FormatTextId(60582, {static_cast<int>(lines.size() - kListedLines)});
  }
  return text;
}

// The library's own message with why the file could not be read beneath it,
// and, when the file is there, that saving leaves it alone.
void ReportUnread(int textId, const std::string& path, const std::vector<std::string>& problems) {
  vMessageRequest request;
  request.text = LoadText(textId);
  request.detail = Lines(problems);
  if (!WhyLibraryFileIsKept(path).empty()) request.detail += '\n' + LoadText(60583);
  Person().ShowMessage(request);
}

// A library read with lines passed over says so: the log alone is not seen.
void ReportLinesNotRead(const std::string& path, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  vMessageRequest request;
  request.text = FormatTextId(60581, {PrintablePath(path)});
  request.detail = Lines(problems);
  Person().ShowMessage(request);
}

void Report(bool read, int textId, const std::string& path, const std::vector<std::string>& problems) {
  if (read) {
    ReportLinesNotRead(path, problems);
  } else {
    ReportUnread(textId, path, problems);
  }
}

}  // namespace

vDataFileResults LoadDataFiles(const vDataPaths& paths) {
  vDataFileResults results;
  results.constants = ReadSolverConstants(paths.FactFile());
  if (!results.constants) ShowMessageIdAbout(60422, paths.FactFile());
  // The constants decide whether the log keeps the previous run's traces, so
  // they are read first.
  results.log = OpenLogStream(paths.LogFile(), g_solverConstants.logAppend != 0);

  std::vector<std::string> problems;
  results.cameras = ReadCameraFile(paths.CameraFile(), &problems) != 0;
  Report(results.cameras, 60321, paths.CameraFile(), problems);

  problems.clear();
  const std::string lensFile = paths.LensReadFile();
  results.lenses = ReadLensFile(lensFile, &problems) != 0;
  Report(results.lenses, 60322, lensFile, problems);

  problems.clear();
  const std::string materialFile = paths.MaterialReadFile();
  results.materials = LoadMaterialLibrary(materialFile, &problems);
  Report(results.materials, 60323, materialFile, problems);
  return results;
}
