// The document's commands: what each does and when its menu item is enabled,
// checked or marked.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_dialogs.h"
#include "app/document_host.h"
#include "app/document_texts.h"
#include "app/document_view.h"
#include "export/export_drivers.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "model/camera.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/fiducial_mark.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/solver_constants.h"
#include "model/station.h"
#include "objects/axis_curve.h"
#include "objects/free_form_curve.h"
#include "platform/list_snapshot.h"
#include "platform/picture_file.h"
#include "platform/printable_path.h"
#include "resources/text_format.h"
#include "resources/text_table.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_engine.h"
#include "solver/rule_functions.h"

namespace {

// Edit mode of the curve tool and of the sweep tool: only they can hold a
// generated curve.
constexpr int kCurveEditMode = 6;
constexpr int kSweepEditMode = 11;

// The export file of each format, in the order the project keeps them
// (texts 1 to 9).
constexpr const char* kExportExtensions[] = {"3ds", "cob", "dxf", "igs", "iv",
                                             "raw", "stl", "wrl", "obj"};

// Where the project keeps its picture folder.
constexpr int kPictureFolderText = 10;

// The damage check reads a picture file whole. Up to this much it reads
// while the person waits for the insertion (a photo of today is a few
// megabytes; this takes a fraction of a second even from a slow disk); a
// larger file is checked on a worker.
constexpr int64_t kDamageCheckBudget = int64_t{16} << 20;

// Commands that only change what the views show may run while a calculation
// pumps messages; everything else waits until it has finished.
const std::set<int> kCommandsDuringCalculation = {
    kCmdAsInput,      kCmdAsCalculated,   kCmdNextImage,    kCmdPriorImage,
    kCmdFilter,       kCmd3DSolid,        kCmd3DWireframe,  kCmdShowPoints,
    kCmdShowLines,    kCmdShowFaces,      kCmdDisplayPoints, kCmdDisplayCurves,
    kCmdDisplayLines, kCmdDisplayFaces,
};

vCamera* DefaultCamera(const std::string& name) {
  vCamera* found = nullptr;
  for (vCamera* camera : g_cameras) {
    if (camera->name == name) found = camera;
  }
  return found;
}

std::string RuleFilePath(const std::string& helpPath) {
  if (helpPath.size() < 3) return helpPath + "dat";
  return helpPath.substr(0, helpPath.size() - 3) + "dat";
}

}  // namespace

bool vDoc::RunCommand(int id) {
  if (calculating_ && HasCommandHandler(id) && !kCommandsDuringCalculation.count(id)) {
    ShowMessageId(kTextCalculationRunning);
    return true;
  }
  return vCommandTarget::RunCommand(id);
}

bool vDoc::RunUpdate(int id, vCommandUI& ui) {
  if (calculating_ && HasCommandHandler(id) && !kCommandsDuringCalculation.count(id)) {
    ui.Enable(false);
    return true;
  }
  return vCommandTarget::RunUpdate(id, ui);
}

void vDoc::RegisterCommands() {
  RegisterFileCommands();
  RegisterEditCommands();
  RegisterViewCommands();
  RegisterInsertCommands();
  RegisterCurveCommands();
}

void vDoc::RegisterFileCommands() {
  OnCommand(kCmdFileSave, [this] { DoFileSave(); });
  OnCommand(kCmdFileSaveAs, [this] { DoSave(true); });
  OnCommand(kCmdAddImage, [this] { OnInsertPhoto(); });
  OnCommand(kCmdInsertPhoto, [this] { OnInsertPhoto(); });
  OnCommand(kCmdCalculate3D, [this] { OnCalculate3D(); });
  OnUpdate(kCmdCalculate3D, [this](vCommandUI& ui) {
    ui.Enable(images.Count() > 0 && points.Count() > stations.Count() &&
              !DocumentDialogs().IsCalculateDialogOpen());
  });
  OnCommand(kCmdExport, [this] { OnExport(); });
}

void vDoc::RegisterEditCommands() {
  OnCommand(kCmdProperties, [this] { OnProperties(); });
  OnUpdate(kCmdProperties, [this](vCommandUI& ui) {
    ui.Enable(lines.Count() > 0 || faces.Count() > 0 || images.Count() > 0);
  });
  OnCommand(kCmdObjectProperties, [this] { OnObjectProperties(); });
  OnUpdate(kCmdObjectProperties,
           [this](vCommandUI& ui) { ui.Enable(lines.Count() > 0 || faces.Count() > 0); });
  OnCommand(kCmdMaterialProperties, [this] { OnMaterialProperties(); });
  OnUpdate(kCmdMaterialProperties,
           [this](vCommandUI& ui) { ui.Enable(lines.Count() > 0 || faces.Count() > 0); });
  OnCommand(kCmdSelectAll, [this] {
    UpdateAllViews(nullptr, kHintSelectAll);
    RefreshSelectionStatus();
  });
  OnCommand(kCmdShow, [this] { OnShow(); });
  OnUpdate(kCmdShow, [](vCommandUI& ui) { ui.Enable(g_selectedLines > 0 || g_selectedFaces > 0); });
  OnCommand(kCmdHide, [this] { OnHide(); });
  OnUpdate(kCmdHide, [](vCommandUI& ui) { ui.Enable(true); });
  OnCommand(kCmdPutBehind, [this] {
    PutSelectedFacesBehind();
    UpdateAllViews(nullptr, kHintModelEdited);
  });
  OnUpdate(kCmdPutBehind, [](vCommandUI& ui) { ui.Enable(g_selectedFaces > 0); });
  OnCommand(kCmdVerifyPoints, [] { DocumentDialogs().RunVerifyPointsWizard(); });
  OnUpdate(kCmdVerifyPoints,
           [this](vCommandUI& ui) { ui.Enable(photos.Count() > 0 && points.Count() > 0); });
  OnCommand(kCmdSettings, [] { DocumentDialogs().RunSettingsSheet(0); });
  OnCommand(kCmdToolbarStyle, [] { DocumentDialogs().RunSettingsSheet(2); });
}

void vDoc::RegisterViewCommands() {
  OnCommand(kCmdAsInput, [this] { SetDisplayMode(kDisplayAsInput); });
  OnUpdate(kCmdAsInput, [](vCommandUI& ui) { ui.SetRadio(g_displayMode == kDisplayAsInput); });
  OnCommand(kCmdAsCalculated, [this] { SetDisplayMode(kDisplayAsCalculated); });
  OnUpdate(kCmdAsCalculated,
           [](vCommandUI& ui) { ui.SetRadio(g_displayMode == kDisplayAsCalculated); });
  OnCommand(kCmdNextImage, [this] { OnStepImages(true); });
  OnCommand(kCmdPriorImage, [this] { OnStepImages(false); });
  OnCommand(kCmdFilter, [] {
    if (!DocumentDialogs().IsFilterDialogOpen()) DocumentDialogs().OpenFilterDialog();
  });
  OnUpdate(kCmdFilter, [](vCommandUI& ui) { ui.Enable(!DocumentDialogs().IsFilterDialogOpen()); });

  auto checked = [](const int& value) {
    return [&value](vCommandUI& ui) { ui.SetCheck(value ? 1 : 0); };
  };
  OnCommand(kCmd3DSolid, [this] { ToggleSwitch(g_show3DSolid, kHint3DModeChanged); });
  OnUpdate(kCmd3DSolid, checked(g_show3DSolid));
  OnCommand(kCmd3DWireframe, [this] { ToggleSwitch(g_show3DWire, kHint3DModeChanged); });
  OnUpdate(kCmd3DWireframe, checked(g_show3DWire));
  OnCommand(kCmdShowPoints, [this] { ToggleSwitch(g_showPoints, kHintModelEdited); });
  OnUpdate(kCmdShowPoints, checked(g_showPoints));
  OnCommand(kCmdShowLines, [this] { ToggleSwitch(g_showLines, kHintModelEdited); });
  OnUpdate(kCmdShowLines, checked(g_showLines));
  OnCommand(kCmdShowFaces, [this] { ToggleSwitch(g_showFaces, kHintModelEdited); });
  OnUpdate(kCmdShowFaces, checked(g_showFaces));
  OnCommand(kCmdDisplayPoints,
            [this] { ToggleFilteredSwitch(g_showPoints, static_cast<int>(vFilterBox::kPoints)); });
  OnUpdate(kCmdDisplayPoints, checked(g_showPoints));
  OnCommand(kCmdDisplayCurves,
            [this] { ToggleFilteredSwitch(g_showCurves, static_cast<int>(vFilterBox::kCurves)); });
  OnUpdate(kCmdDisplayCurves, checked(g_showCurves));
  OnCommand(kCmdDisplayLines,
            [this] { ToggleFilteredSwitch(g_showLines, static_cast<int>(vFilterBox::kLines)); });
  OnUpdate(kCmdDisplayLines, checked(g_showLines));
  OnCommand(kCmdDisplayFaces,
            [this] { ToggleFilteredSwitch(g_showFaces, static_cast<int>(vFilterBox::kFaces)); });
  OnUpdate(kCmdDisplayFaces, checked(g_showFaces));
}

void vDoc::RegisterInsertCommands() {
  auto afterNewEntity = [this](bool refreshObjects) {
    UpdateAllViews(nullptr, kHintEntityChanged);
    if (refreshObjects) DocumentHost().RefillObjectCombo();
  };
  OnCommand(kCmdInsertObject, [afterNewEntity] {
    if (DocumentDialogs().RunNewObjectDialog()) afterNewEntity(true);
  });
  OnUpdate(kCmdInsertObject, [this](vCommandUI& ui) { ui.Enable(reservedWord == 0); });
  OnCommand(kCmdInsertGrid, [afterNewEntity] {
    if (DocumentDialogs().RunNewGridDialog()) afterNewEntity(true);
  });
  OnUpdate(kCmdInsertGrid, [this](vCommandUI& ui) { ui.Enable(reservedWord == 0); });
  OnCommand(kCmdInsertMaterial, [afterNewEntity] {
    if (DocumentDialogs().RunNewMaterialDialog()) afterNewEntity(false);
  });
  OnCommand(kCmdInsertStation, [afterNewEntity] {
    if (DocumentDialogs().RunNewStationDialog()) afterNewEntity(true);
  });
  // Making constraints from the menu is not offered: constraints come with
  // project files.
  for (int id : {kCmdMakeParallel, kCmdMakeColinear, kCmdMakeCoplanar, kCmdMakeEqualLength,
                 kCmdMakePerpendicular}) {
    OnCommand(id, [this] {
      UpdateAllViews(nullptr, kHintEntityChanged);
      SetModifiedFlag();
    });
    OnUpdate(id, [](vCommandUI& ui) { ui.Enable(false); });
  }
}

void vDoc::RegisterCurveCommands() {
  OnCommand(kCmdSaveGeneratedCurve, [this] { OnSaveGeneratedCurve(); });
  OnUpdate(kCmdSaveGeneratedCurve, [this](vCommandUI& ui) { UpdateGeneratedCurve(ui); });
  OnCommand(kCmdGenerateSweptSurface, [this] { OnGenerateSweptSurface(); });
  OnUpdate(kCmdGenerateSweptSurface, [this](vCommandUI& ui) { UpdateGeneratedCurve(ui); });
}

// ---- Insert Photo ----

void vDoc::OnInsertPhoto(vLens* lens) {
  UpdateAllViews(nullptr, kHintBeforeFileDialog);
  vSettings& settings = DocumentHost().Settings();
  vFileRequest request;
  request.title = LoadText(kTextInsertPhoto);
  request.filter = LoadText(kTextPhotoFilter);
  request.filterIndex = settings.imageType;
  request.folder = settings.imageDirectory;
  request.multiple = true;
  request.mustExist = true;
  const vFileAnswer answer = Person().ChooseOpenFiles(request);
  if (answer.accepted) {
    vCamera* camera = DefaultCamera(settings.cameraType);
    // A choice of which no picture stayed leaves the project as it was.
    int added = 0;
    DocumentHost().BeginWaitCursor();
    int emptyViews = 0;
    for (const vDocumentView* view : views_) emptyViews += view->IsEmptyPhotoView() ? 1 : 0;
    // Pictures too large to check here are checked on a worker.
    std::vector<std::string> checkLater;
    for (std::size_t index = 0; index < answer.paths.size(); ++index) {
      const std::string& path = answer.paths[index];
      if (FindImageByPath(path)) {
        ShowMessageIdAbout(kTextAlreadyInProject, path);
        continue;
      }
      // Past the photo sets' room the project could be saved but never
      // opened again: the photos that fit stay, the rest are named.
      if (!vProjectImage::HasFreeId()) {
        ShowMessage(FormatTextId(kTextPhotosNotInserted,
                                 {static_cast<unsigned long>(answer.paths.size() - index), path,
                                  vProjectImage::kLargestId}),
                    vButtons::kOk, vIcon::kWarning);
        break;
      }
      vPhoto* photo = AddPhoto(path, camera, lens);
      if (!photo) {
        ShowMessageIdAbout(kTextUnableToRead, path);
        continue;
      }
      // A picture past the size limit is no fault of the files after it.
      const bool tooLarge = photo->Status() == picture_status::kTooLarge;
      const vDamageCheck damage = photo->IsReadable() ? vPicture::CheckDamage(path, kDamageCheckBudget)
                                                      : vDamageCheck{};
      if (damage.refused) {
        // Its decoder would refuse it after decoding every row the header
        // claims: told now, as any file that is no picture.
        Person().ShowMessage(vMessageRequest{LoadText(kTextFileNotImage), vButtons::kOk, vIcon::kDefault, path});
      }
      if (damage.refused || !CheckPictureStatus(*photo)) {
        // The station made for the photo goes with it when it serves no
        // other photo.
        vStation* station = photo->station;
        delete photo;
        if (station && station->photos.IsEmpty()) delete station;
        if (tooLarge) continue;
        break;
      }
      if (emptyViews > 0) {
        // Decoded in the background where the windows allow it.
        photo->RequestFullBuffer();
        --emptyViews;
      }
      // Its decoder would show the missing part grey without a word.
      if (damage.damaged) {
        ShowMessage(FormatTextId(kTextDamagedPicture, {PrintablePath(path)}), vButtons::kOk, vIcon::kWarning);
      } else if (!damage.finished) {
        checkLater.push_back(path);
      }
      if (photos.Count() == 1) Text(kPictureFolderText) = std::filesystem::path(path).parent_path().string();
      ++added;
    }
    CheckPicturesInBackground(std::move(checkLater));
    if (added > 0) SetModifiedFlag();
    settings.imageDirectory = answer.folder;
    settings.imageType = answer.filterIndex;
    UpdateAllViews(nullptr, kHintPhotosChanged);
    DocumentHost().EndWaitCursor();
  }
  UpdateAllViews(nullptr, kHintAfterFileDialog);
}

// ---- Calculate 3D ----

bool vDoc::LoadCalculationRules() {
  // The rule functions must be known before the engine first starts.
  InstallRuleFunctions();
  // Without its rules the calculation would do nothing and look finished.
  const std::string rules = RuleFilePath(DocumentHost().HelpFilePath());
  std::string error;
  if (LoadRuleBase(rules, &error)) return true;
  ShowMessage(FormatTextId(kTextRuleBaseMissing, {rules, error}), vButtons::kOk, vIcon::kError);
  return false;
}

bool vDoc::SolveAndUpdateViews(int32_t calcType, vLens* lens) {
  calculating_ = true;
  const vSolverConstants& constants = g_solverConstants;
  std::string stopped;
  const bool solved = SolveModel(calcType, lens, static_cast<int16_t>(constants.reservedSwitch),
                                 static_cast<int16_t>(constants.minimiserTrace),
                                 static_cast<int16_t>(constants.optimise), &stopped);
  calculating_ = false;
  double average = 0.0;
  double maximum = 0.0;
  ErrorSummary(average, maximum);
  ReportErrorSummary(average, maximum);
  // A calculation abandoned on a numerical failure left the model as it was.
  if (solved) SetModifiedFlag();
  sceneOutOfDate = 1;
  UpdateAllViews(nullptr, kHintCalculated);
  UpdateAllViews(nullptr, kHintModelEdited);
  // A rule file that ran away is the person's to mend: the calculation
  // window alone would only show it as finished.
  if (!stopped.empty()) {
    const std::string rules = RuleFilePath(DocumentHost().HelpFilePath());
    ShowMessage(FormatTextId(kTextRulesStopped, {rules, stopped}), vButtons::kOk, vIcon::kError);
  }
  return solved;
}

void vDoc::OnCalculate3D() {
  if (!LoadCalculationRules()) return;
  if (!DocumentDialogs().OpenCalculateDialog()) {
    ClearRuleEngine();
    return;
  }
  SolveAndUpdateViews(0, nullptr);
}

// ---- Export ----

void vDoc::OnExport() {
  switch (CheckExportable(*this)) {
    case vExportReadiness::kNothing:
      ShowMessage(kNoGeometryToExportMessage);
      return;
    case vExportReadiness::kMostlyUnlocated:
      if (ShowMessage(kLittleGeometryToExportMessage, vButtons::kOkCancel) != kAnswerOk) return;
      break;
    case vExportReadiness::kReady:
      break;
  }
  const std::string base = ExportBaseName();
  int number = 1;
  for (const char* extension : kExportExtensions) {
    std::string& path = Text(number++);
    // A bare name without a folder was proposed by an older version and
    // would be written wherever the program happens to run: it is proposed
    // anew like a missing one.
    if (path.empty() || !std::filesystem::path(path).has_parent_path()) path = base + extension;
  }
  DocumentDialogs().RunExportSheet(*this);
}

std::string vDoc::ExportBaseName() const {
  if (!PathName().empty()) return PathName().substr(0, PathName().size() >= 3 ? PathName().size() - 3 : 0);
  const std::string unnamed = LoadText(kTextUnnamedFile);
  const std::string stem = unnamed.substr(0, unnamed.size() >= 3 ? unnamed.size() - 3 : 0);
  const std::string folder = UnsavedFolder();
  return folder.empty() ? stem : (std::filesystem::path(folder) / stem).string();
}

std::string vDoc::UnsavedFolder() const {
  // Never the program's working folder, which the person did not choose:
  // the folder of the photos, or the home folder of a project without any.
  for (const vPhoto* photo : photos) {
    if (photo->IsReadable()) return std::filesystem::path(photo->Path()).parent_path().string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return {};
}

// ---- Properties ----

void vDoc::OnProperties() {
  vDocumentDialogs& dialogs = DocumentDialogs();
  for (vProjectImage* image : images) {
    bool opened = false;
    if (vPointMark* mark = image->FirstSelectedMark()) {
      opened = true;
      if (dialogs.RunPointSheet(*mark)) mark->Invalidate(g_displayMode);
    }
    if (vFiducialMark* fiducial = image->FirstSelectedFiducial()) {
      opened = true;
      if (dialogs.RunFiducialDialog(*fiducial)) fiducial->Invalidate();
    }
    if (!opened) {
      if (vPhotoEdge* segment = image->FirstSelectedEdge()) {
        opened = true;
        if (dialogs.RunLineSheet(*segment) && segment->Line()) segment->Line()->Redraw(g_displayMode);
      }
    }
    if (!opened) {
      if (vPhotoFaceTriangle* triangle = image->FirstSelectedTriangle()) {
        opened = true;
        if (dialogs.RunFaceDialog(*triangle) && triangle->face) triangle->face->Redraw(g_displayMode);
      }
    }
    if (opened) return;
  }
}

void vDoc::OnObjectProperties() {
  for (vProjectImage* image : images) {
    vObject* owner = nullptr;
    if (vPhotoEdge* segment = image->FirstSelectedEdge()) {
      if (segment->Line()) owner = segment->Line()->owner;
    } else if (vPhotoFaceTriangle* triangle = image->FirstSelectedTriangle()) {
      if (triangle->face) owner = triangle->face->owner;
    }
    if (owner) {
      owner->ShowProperties();
      return;
    }
  }
}

void vDoc::OnMaterialProperties() {
  for (vProjectImage* image : images) {
    vPhotoFaceTriangle* triangle = image->FirstSelectedTriangle();
    if (!triangle) continue;
    if (triangle->face && triangle->face->material) triangle->face->material->ShowProperties();
    return;
  }
}

// ---- Show and Hide ----

void vDoc::OnShow() {
  vProjectImage* image = DocumentDialogs().ChooseImage(1);
  if (!image) return;
  for (vEdge* line : lines) {
    if (line->IsSelected() && !line->FindSegmentInPhoto(image)) line->ShowInPhoto(image);
  }
  SetModifiedFlag();
  UpdateAllViews(nullptr, kHintModelEdited);
}

void vDoc::OnHide() {
  for (vProjectImage* image : images) {
    for (vPointMark* mark : image->marks) {
      if (mark->selection == kMarkSelected) mark->hidden = 1;
    }
  }
}

// ---- Display ----

void vDoc::SetDisplayMode(int mode) {
  g_displayMode = mode;
  DocumentHost().ShowStatusText(1, LoadText(mode == kDisplayAsInput ? kTextAsInput : kTextAsCalculated));
  UpdateAllViews(nullptr, kHintModelEdited);
}

void vDoc::ToggleSwitch(int& value, int hint) {
  value = value ? 0 : 1;
  if (hint == kHint3DModeChanged) sceneOutOfDate = 1;
  UpdateAllViews(nullptr, hint);
}

void vDoc::ToggleFilteredSwitch(int& value, int box) {
  value = value ? 0 : 1;
  DocumentDialogs().SyncFilterDialog(static_cast<vFilterBox>(box), value);
  UpdateAllViews(nullptr, kHintModelEdited);
}

// ---- Next and Prior Image ----

int32_t vDoc::CountShownPhotos() const {
  int32_t count = 0;
  for (const vPhoto* photo : photos) count += photo->CountViews() > 0 ? 1 : 0;
  return count;
}

void vDoc::OnStepImages(bool next) {
  vPhotoStepList& list = next ? nextSteps_ : priorSteps_;
  list.Clear();
  const int32_t wanted = CountShownPhotos();
  std::vector<vPhoto*> order = Snapshot(photos);
  if (!next) std::reverse(order.begin(), order.end());
  bool anchored = false;
  for (vPhoto* photo : order) {
    if (list.Count() >= wanted) break;
    if (anchored) {
      list.Add(photo);
    } else if (photo->CountViews() > 0) {
      anchored = true;
    }
  }
  // Past the end of the list the walk starts again from its other end.
  for (vPhoto* photo : order) {
    if (list.Count() >= wanted) break;
    list.Add(photo);
  }
  UpdateAllViews(nullptr, kHintStepPhotos, &list);
}

// ---- Generated curves ----

void vDoc::OnSaveGeneratedCurve() {
  int planar = 0;
  int kind = 0;
  int closed = 0;
  DocumentHost().CurveToolSettings(planar, kind, closed);
  pendingCurve = new vFreeFormCurve(static_cast<int16_t>(planar), kind, static_cast<int16_t>(closed));
  UpdateAllViews(nullptr, kHintPendingCurve);
  vFreeFormCurve* curve = pendingCurve;
  pendingCurve = nullptr;
  // When every view refused its trace the curve holds nothing: it must not
  // stay in the project to be saved as an empty record.
  if (curve->points.IsEmpty() && curve->IsEmpty()) {
    delete curve;
    return;
  }
  SetModifiedFlag();
  curve->Redraw(1);
}

void vDoc::OnGenerateSweptSurface() {
  if (DocumentHost().SweepPathSwitch()) {
    pendingCurve = new vFreeFormCurve(0, 0, 0);
    UpdateAllViews(nullptr, kHintPendingCurve);
    pendingCurve->Redraw(1);
    pendingCurve = nullptr;
  } else {
    pendingSweepCurve = new vCurve();
    UpdateAllViews(nullptr, kHintPendingCurve);
    pendingSweepCurve->Redraw(1);
    pendingSweepCurve = nullptr;
  }
  SetModifiedFlag();
}

void vDoc::UpdateGeneratedCurve(vCommandUI& ui) {
  const int mode = DocumentHost().EditMode();
  if (mode != kCurveEditMode && mode != kSweepEditMode) {
    ui.Enable(false);
    return;
  }
  curveReady = 0;
  UpdateAllViews(nullptr, kHintCurveReady);
  ui.Enable(curveReady == 1);
}
