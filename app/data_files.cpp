#include "app/data_files.h"

#include "app/person_interface.h"
#include "model/camera.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/solver_constants.h"
#include "platform/log_stream.h"

vDataFileResults LoadDataFiles(const vDataPaths& paths) {
  vDataFileResults results;
  results.constants = ReadSolverConstants(paths.FactFile());
  if (!results.constants) ShowMessageId(60422);
  // The constants decide whether the log keeps the previous run's traces, so
  // they are read first.
  results.log = OpenLogStream(paths.LogFile(), g_solverConstants.logAppend != 0);
  results.cameras = ReadCameraFile(paths.CameraFile()) != 0;
  if (!results.cameras) ShowMessageId(60321);
  results.lenses = ReadLensFile(paths.lensFile) != 0;
  if (!results.lenses) ShowMessageId(60322);
  results.materials = LoadMaterialLibrary(paths.materialFile);
  if (!results.materials) ShowMessageId(60323);
  return results;
}
