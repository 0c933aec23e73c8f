#include "app/document.h"

#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "app/display_state.h"
#include "app/document_host.h"
#include "app/document_texts.h"
#include "app/document_view.h"
#include "app/library_saving.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point_mark.h"
#include "model/project_document_file.h"
#include "model/project_image.h"
#include "platform/archive.h"
#include "platform/background_work.h"
#include "platform/picture_file.h"
#include "platform/printable_path.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

namespace {

vDoc* g_currentDoc = nullptr;

// A warning about the file just opened whose details list every item.
void TellOfItems(const std::string& text, const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : "\n") + item;
  Person().ShowMessage(vMessageRequest{text, vButtons::kOk, vIcon::kWarning, list});
}

// The kind shared by every selected mark of the photos open in a view: 6
// when none is selected, 5 when they differ.
int SelectedMarksKind() {
  int kind = 6;
  if (!g_images) return kind;
  for (const vProjectImage* image : *g_images) {
    if (image->CountViews() == 0) continue;
    for (const vPointMark* mark : image->marks) {
      if (mark->selection != kMarkSelected) continue;
      if (kind == 6) {
        kind = mark->status;
      } else if (kind != mark->status) {
        return 5;
      }
    }
  }
  return kind;
}

// The Approximate Point button: pressed unless every selected mark is exact,
// indeterminate when the kinds differ or nothing is selected.
int ApproximateButtonState(int kind) {
  if (kind == 5 || kind == 6) return 2;
  return kind == kMarkExact ? 0 : 1;
}

}  // namespace

vDoc::vDoc() {
  ResetDisplayState();
  DocumentHost().ShowStatusText(1, LoadText(kTextAsInput));
  g_currentDoc = this;
  if (TheApp()) TheApp()->SetOpenDocument(this);
  AddDefaultContent();
  RegisterCommands();
}

vDoc::~vDoc() {
  if (g_currentDoc == this) g_currentDoc = nullptr;
  if (TheApp() && TheApp()->OpenDocument() == this) TheApp()->SetOpenDocument(nullptr);
}

vDoc* vDoc::Current() { return g_currentDoc; }

// ---- Views ----

void vDoc::AddView(vDocumentView* view) {
  if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void vDoc::RemoveView(vDocumentView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void vDoc::UpdateAllViews(vDocumentView* sender, int hint, void* object) {
  // A handler may send a hint of its own or close a view: walk a copy and
  // pass over the views that went meanwhile.
  const std::vector<vDocumentView*> views = views_;
  for (vDocumentView* view : views) {
    if (std::find(views_.begin(), views_.end(), view) == views_.end()) continue;
    view->OnUpdate(sender, hint, object);
  }
}

// ---- Files ----

void vDoc::AddDefaultContent() {
  NewProject(FormatTextId(kTextUnnamedObject, {"1"}), LoadText(kTextBackgroundObject));
}

void vDoc::AfterNewOrOpen() {
  // What the background still checks belongs to the project before.
  lifetime_ = std::make_shared<const char>();
  vDocumentHost& host = DocumentHost();
  host.RefillObjectCombo();
  host.RefillGridCombo();
  host.RefillMaterialCombo(2);
}

bool vDoc::OnNewDocument() {
  AddDefaultContent();
  pathName_.clear();
  modified_ = false;
  g_displayMode = kDisplayAsInput;
  g_showPoints = 1;
  g_showLines = 1;
  g_showFaces = 1;
  UpdateAllViews(nullptr, kHintProjectReset);
  AfterNewOrOpen();
  return true;
}

bool vDoc::OnOpenDocument(const std::string& path) {
  if (!ReadDocument(path)) return false;
  EndOpen();
  return true;
}

bool vDoc::ReadDocument(const std::string& path) {
  try {
    OpenProjectFile(*this, path);
  } catch (const vArchiveError& error) {
    ShowMessage(error.what(), vButtons::kOk, vIcon::kError);
    return false;
  }
  pathName_ = path;
  modified_ = false;
  StartDecodingFirstShownPhoto();
  DocumentHost().RefillObjectCombo();
  AfterNewOrOpen();
  return true;
}

void vDoc::EndOpen() {
  // Input that reached the window before a warning came up may have closed
  // the project meanwhile.
  const std::weak_ptr<const char> alive = lifetime_;
  const std::string path = PrintablePath(pathName_);
  for (void (vDoc::*tell)(const std::string&) :
       {&vDoc::TellImagesRenumbered, &vDoc::TellImagesLeftOut, &vDoc::TellNamesCleaned}) {
    (this->*tell)(path);
    if (alive.expired()) return;
  }
  // The looking for missing pictures comes once the warnings are answered.
  DocumentHost().StartPostOpenTimer();
}

void vDoc::TellImagesRenumbered(const std::string& path) {
  if (imagesRenumbered.empty()) return;
  // Named by the files the person will find them in, as their properties
  // show them: a picture that is not where the file says is looked for in
  // the usual places first, as the post-open check would. Pictures of one
  // stored path are found in one place, so which of them is taken does not
  // matter.
  std::vector<std::string> found;
  for (const std::string& stored : imagesRenumbered) {
    vProjectImage* image = nullptr;
    for (vProjectImage* each : images) {
      if (each->Path() == stored) {
        image = each;
        break;
      }
    }
    if (image && image->Status() == picture_status::kCannotOpen) TryRelinkImage(*image);
    found.push_back(PrintablePath(image ? image->Path() : stored));
  }
  TellOfItems(FormatTextId(kTextImagesRenumbered, {path, static_cast<unsigned long>(found.size()), found.front()}),
              found);
}

void vDoc::StartDecodingFirstShownPhoto() {
  // Only where a worker decodes it: at once it would hold the window.
  if (!background_work::Enabled()) return;
  // The window's first choice: the photo saved as shown, else the last.
  vPhoto* saved = nullptr;
  vPhoto* last = nullptr;
  for (vPhoto* photo : photos) {
    if (!photo->IsReadable()) continue;
    if (photo->shown) saved = photo;
    last = photo;
  }
  if (vPhoto* first = saved ? saved : last) first->RequestFullBuffer();
}

void vDoc::TellImagesLeftOut(const std::string& path) {
  if (imagesLeftOut.empty()) return;
  std::vector<std::string> shown;
  for (const std::string& image : imagesLeftOut) shown.push_back(PrintablePath(image));
  TellOfItems(FormatTextId(kTextImagesLeftOut, {path, vProjectImage::kLargestId,
                                                static_cast<unsigned long>(shown.size()), shown.front()}),
              shown);
}

void vDoc::TellNamesCleaned(const std::string& path) {
  if (namesCleaned.empty()) return;
  const auto count = static_cast<unsigned long>(namesCleaned.size());
  // The numbered names come first: each names the name it would have met.
  const std::string text =
      namesNumbered == 0
          ? FormatTextId(kTextNamesCleaned, {path, count, namesCleaned.front()})
          : FormatTextId(kTextNamesNumbered,
                         {path, count, static_cast<unsigned long>(namesNumbered), namesCleaned.front()});
  TellOfItems(text, namesCleaned);
}

bool vDoc::OnSaveDocument(const std::string& path) {
  try {
    SaveProjectFile(*this, path);
  } catch (const vArchiveError& error) {
    ShowMessage(error.what(), vButtons::kOk, vIcon::kError);
    return false;
  }
  const bool renamed = pathName_ != path;
  pathName_ = path;
  modified_ = false;
  if (renamed) DocumentHost().UpdateFrameTitles();
  DocumentHost().AddRecentFile(path);
  return true;
}

bool vDoc::DoFileSave() { return DoSave(pathName_.empty()); }

bool vDoc::DoSave(bool askForName) {
  std::string path = pathName_;
  if (askForName || path.empty()) {
    vFileRequest request;
    request.filter = kProjectFileFilter;
    request.fileName = pathName_;
    if (pathName_.empty()) {
      const std::string folder = UnsavedFolder();
      request.fileName = folder.empty() ? Title() : (std::filesystem::path(folder) / Title()).string();
    }
    request.defaultExtension = "tsy";
    request.overwritePrompt = true;
    const vFileAnswer answer = Person().ChooseSaveFile(request);
    if (!answer.accepted || answer.paths.empty()) return false;
    path = answer.paths.front();
  }
  return OnSaveDocument(path);
}

std::string vDoc::Title() const {
  return pathName_.empty() ? LoadText(kTextUnnamedFile) : std::filesystem::path(pathName_).filename().string();
}

bool vDoc::SaveModified() {
  if (!modified_) return true;
  switch (ShowMessage(FormatTextId(kTextSaveChanges, {Title()}), vButtons::kYesNoCancel,
                      vIcon::kWarning)) {
    case kAnswerYes:
      return DoFileSave();
    case kAnswerNo:
      return true;
    default:
      return false;
  }
}

bool vDoc::CloseDocument() {
  // The calculation walks the project's lists while it pumps messages: the
  // project must outlive it.
  if (calculating_) {
    ShowMessageId(kTextCalculationRunning);
    return false;
  }
  if (!SaveModified()) return false;
  OnCloseDocument();
  return true;
}

void vDoc::OnCloseDocument() {
  vDocumentHost& host = DocumentHost();
  UpdateAllViews(nullptr, kHintProjectReset);

  if (g_lensLibraryChanged && !host.TextReportSwitch()) {
    if (ShowMessageIdAbout(kTextSaveLensLibrary, host.LensFilePath(), vButtons::kYesNo, vIcon::kQuestion) ==
        kAnswerYes) {
      // A library that could not be written keeps its changes for a later
      // try: the program asks again before it ends.
      SaveLensLibraryTelling(host.LensFilePath());
    } else {
      EmptyLensLibrary();
      ReadLensFile(host.LensReadPath());
    }
  }

  bool reloadMaterials = true;
  if (g_materialLibraryChanged &&
      ShowMessageIdAbout(kTextSaveMaterialLibrary, host.MaterialFilePath(), vButtons::kYesNo, vIcon::kQuestion) ==
          kAnswerYes) {
    SaveMaterialLibraryTelling(host.MaterialFilePath());
    reloadMaterials = false;
  }
  if (reloadMaterials) LoadMaterialLibrary(host.MaterialReadPath());
  host.RefillMaterialCombo(1);
}

// ---- Idle ----

int vDoc::OnIdle(int count) {
  (void)count;
  UpdateAllViews(nullptr, kHintIdle);
  RefreshSelectionStatus();
  return 1;
}

void vDoc::RefreshSelectionStatus() {
  vDocumentHost& host = DocumentHost();
  if (host.EditMode() != 0) return;
  if (g_lineSelectionChanged || g_curveSelectionChanged || g_faceSelectionChanged) {
    int32_t axisKind = 7;
    int32_t representation = 0;
    vObject* object = nullptr;
    vLibraryMaterial* material = nullptr;
    GetSelectionProperties(axisKind, representation, object, material);
    host.ShowSelectionMaterial(material);
    host.ShowSelectionObject(object);
    g_lineSelectionChanged = 0;
    g_curveSelectionChanged = 0;
    g_faceSelectionChanged = 0;
  }
  if (g_selectionChanged) {
    host.ShowApproximateButton(ApproximateButtonState(SelectedMarksKind()));
    g_selectionChanged = 0;
  }
}

bool vDoc::RunPostOpenChecks() {
  if (!CheckImageFiles()) return false;
  CheckTextureFiles();
  UpdateAllViews(nullptr, kHintPhotosChanged);
  // A photo may have been cut short or spoilt since it was inserted (the
  // missing ones were looked for above).
  std::vector<std::string> pictures;
  for (const vPhoto* photo : photos) {
    if (photo->Status() != picture_status::kCannotOpen) pictures.push_back(photo->Path());
  }
  CheckPicturesInBackground(std::move(pictures));
  return true;
}

int CheckPictureStatus(vPhotoImage& picture) {
  // Of several pictures chosen at once, the message names the one it is about.
  auto tell = [&picture](int textId) {
    Person().ShowMessage(vMessageRequest{LoadText(textId), vButtons::kOk, vIcon::kDefault, picture.Path()});
  };
  switch (picture.Status()) {
    case picture_status::kReadable:
      return 1;
    case picture_status::kNotPicture:
      tell(kTextFileNotImage);
      return 0;
    case picture_status::kCannotOpen:
      tell(kTextFileNotFound);
      return 0;
    case picture_status::kNoMemory:
      tell(kTextNoMemory);
      return 0;
    case picture_status::kTooLarge: {
      // Named with its size and the limit, since it is a picture after all.
      vPictureInfo info;
      vPicture::Probe(picture.Path(), info);
      const std::string text =
          FormatTextId(kTextPictureTooLarge, {PrintablePath(picture.Path()), info.width, info.height,
                                              static_cast<long long>(vPicture::kLargestPixels / 1'000'000)});
      Person().ShowMessage(vMessageRequest{text, vButtons::kOk, vIcon::kDefault});
      return 0;
    }
    default:
      return 0;
  }
}
