/*
 * Plays the main frame and the user for document code, and makes small project files for it to
 * open. Each fake installs itself when constructed and is uninstalled when destroyed, so it has to
 * outlive the document calls that rely on it. Tests set the public answer fields beforehand and
 * read the counters and lists afterwards. The functions at the end turn a synthetic scene into a
 * saved project.
 */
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

// The destructor installs null, not whichever host was there before, so a second host made while
// this one lives would leave none installed when it goes.
class FakeDocumentHost final : public vDocumentHost {
 public:
  FakeDocumentHost() { InstallDocumentHost(this); }
  ~FakeDocumentHost() override { InstallDocumentHost(nullptr); }

  std::string DataFolder() const override { return dataFolder; }
  // The name is joined on without a separator, so dataFolder has to end in one: "/d/" gives
  // "/d/tessary.hlp", while "/d" would give "/dtessary.hlp".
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
  void ShowLineKindCaption(const std::string& text) override { lineKindCaption = text; }
  // All three outputs are written even when the answer is false; only targetGrid decides the
  // answer. AdvanceGridPoint just counts, so the column and row stay put until the test changes
  // them.
  bool GridPointTarget(vGrid*& grid, int& column, int& row) const override {
    grid = targetGrid;
    column = gridColumn;
    row = gridRow;
    return targetGrid != nullptr;
  }
  void AdvanceGridPoint() override { ++gridAdvances; }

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
  std::string lineKindCaption;
  vGrid* targetGrid = nullptr;
  int gridColumn = 0;
  int gridRow = 0;
  int gridAdvances = 0;
};

class FakeDocumentDialogs final : public vDocumentDialogs {
 public:
  FakeDocumentDialogs() { InstallDocumentDialogs(this); }
  ~FakeDocumentDialogs() override { InstallDocumentDialogs(nullptr); }

  // The dialog counts as open for as long as sink is set, and nothing here clears it: a test
  // closes the dialog by resetting sink. Opening again replaces the progress object and destroys
  // the earlier one, so pointers to that one end here.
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
  bool RunLineSheet(vPhotoEdge&) override {
    opened.push_back("line");
    return true;
  }
  bool RunFaceDialog(vPhotoFaceTriangle&) override {
    opened.push_back("face");
    return true;
  }
  bool RunAttachedFaceDialog(vAttachedTriangle&) override {
    opened.push_back("attached face");
    return true;
  }

  // The rectangle is kept as a copy, the material only as a pointer that this fake does not own.
  bool RunTextureMapDialog(vLibraryMaterial* material, vProjectImage&, const v2DRect& source) override {
    textureMaps.push_back({material, source});
    return textureMapAnswer;
  }
  void ApplyPickedColor(const vColor& color) override { pickedColors.push_back(color); }
  void RunCannotMergeDialog() override { opened.push_back("cannot merge"); }

  struct TextureMapRequest {
    vLibraryMaterial* material;
    v2DRect source;
  };
  bool textureMapAnswer = true;
  std::vector<TextureMapRequest> textureMaps;
  std::vector<vColor> pickedColors;
  int calculateDialogs = 0;
  int exportSheets = 0;
  // Holds these dialogs in the order they were opened; the calculate, export and texture map
  // dialogs are recorded in their own fields.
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

// The picture is one flat colour, and its file format follows from the path's extension, since
// save is given no format.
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
  // Photos alone leave the size of a scene open; a known distance between two corners gives it a
  // scale.
  scene.AddDistance(corners[0], corners[1]);
  SceneCamera model;
  // The cameras are placed from the scene's centre and radius, so the box has to be in the scene
  // before this.
  scene.AddCameras(
      CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  SceneProjectOptions options;
  options.pictureFolder = pictures;
  SceneProject built(scene, options);
  SaveProjectFile(built.Project(), file);
}

// The box project saved under the name in the folder, its photos beside
// it; answers the project file.
inline std::string SaveBoxProject(const std::filesystem::path& folder, const std::string& name = "box.tsy") {
  WriteBoxProject(folder / name, folder);
  return (folder / name).string();
}

}  // namespace tsy::testing
