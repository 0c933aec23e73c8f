#pragma once
// Stand-ins for the application and the dialogs around a document under
// test: the host records what the main frame was asked to do, the dialogs
// record what was opened and answer as told.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "app/document.h"
#include "app/document_dialogs.h"
#include "app/document_host.h"
#include "app/document_view.h"
#include "model/project_document_file.h"
#include "solver/calc_progress.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"

namespace tsy::testing {

class FakeDocumentHost final : public vDocumentHost {
 public:
  FakeDocumentHost() { InstallDocumentHost(this); }
  ~FakeDocumentHost() override { InstallDocumentHost(nullptr); }

  std::string DataFolder() const override { return dataFolder; }
  std::string HelpFilePath() const override { return helpFile.empty() ? DataFolder() + "tessary.hlp" : helpFile; }
  bool TextReportSwitch() const override { return textReport; }
  vSettings& Settings() override { return settings; }
  int EditMode() const override { return editMode; }
  void SetEditMode(int mode) override { editMode = mode; }
  void StartPostOpenTimer() override { ++timersStarted; }
  void CloseProject() override { ++closeRequests; }
  void RefillMaterialCombo(int mode) override { materialRefills.push_back(mode); }
  void ShowSelectionMaterial(vLibraryMaterial*) override { ++selectionReadOuts; }
  void ShowApproximateButton(int state) override { approximateStates.push_back(state); }

  std::string dataFolder;
  std::string helpFile;
  bool textReport = false;
  vSettings settings;
  int editMode = 0;
  int timersStarted = 0;
  int closeRequests = 0;
  std::vector<int> materialRefills;
  int selectionReadOuts = 0;
  std::vector<int> approximateStates;
};

class FakeDocumentDialogs final : public vDocumentDialogs {
 public:
  FakeDocumentDialogs() { InstallDocumentDialogs(this); }
  ~FakeDocumentDialogs() override { InstallDocumentDialogs(nullptr); }

  bool OpenCalculateDialog() override {
    ++calculateDialogs;
    sink = std::make_unique<vCalcProgress>();
    return true;
  }
  bool IsCalculateDialogOpen() const override { return sink != nullptr; }
  void RunExportSheet(vDoc&) override { ++exportSheets; }
  bool RunPointSheet(vPointMark&) override {
    opened.push_back("point");
    return true;
  }
  bool RunFiducialDialog(vFiducialMark&) override {
    opened.push_back("fiducial");
    return true;
  }

  int calculateDialogs = 0;
  int exportSheets = 0;
  std::vector<std::string> opened;
  std::unique_ptr<vCalcProgress> sink;
};

// A view that records the hints it gets.
class RecordingView final : public vDocumentView {
 public:
  void OnUpdate(vDocumentView*, int hint, void* object) override {
    hints.push_back(hint);
    lastObject = object;
  }
  std::vector<int> hints;
  void* lastObject = nullptr;
};

inline void WritePicture(const std::filesystem::path& path, int width = 40, int height = 20) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(90, 140, 200));
  image.save(QString::fromStdString(path.string()));
}

// A measured box seen by four cameras, saved as a project file (made while
// no other project exists).
inline void WriteBoxProject(const std::filesystem::path& file, const std::filesystem::path& pictures) {
  SyntheticScene scene;
  const int box = scene.AddBox(Vec3{0, 0, 2.5}, Vec3{10, 6, 5});
  const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[1]);
  SceneCamera model;
  scene.AddCameras(
      CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  SceneProjectOptions options;
  options.pictureFolder = pictures;
  SceneProject built(scene, options);
  SaveProjectFile(built.Project(), file);
}

}  // namespace tsy::testing
