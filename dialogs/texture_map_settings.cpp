#include "dialogs/texture_map_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "app/document_host.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/material_settings.h"
#include "model/entity_lists.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/photo_image.h"
#include "model/project.h"
#include "model/texture.h"
#include "platform/typed_path.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMustGiveNameText = 60155;
constexpr int kNameUsedText = 60154;
constexpr int kPhotoNameText = 60232;
constexpr int kDiskFullText = 60333;
constexpr int kBmpNotWrittenText = 60334;
constexpr int kJpegNotWrittenText = 60335;
constexpr int kWidthText = 60336;
constexpr int kHeightText = 60337;
constexpr int kBmpFilterText = 60328;
constexpr int kJpegFilterText = 60329;
constexpr int kBmpExtensionText = 60330;
constexpr int kJpegExtensionText = 60331;
constexpr int kTouchUpReminderText = 60193;
constexpr int kNoPaintProgramText = 60186;
constexpr int kFileExistsText = 60316;
constexpr int kNoRoomForTextureText = 60612;

// A texture needs a couple of picture pixels each way to cut anything.
constexpr double kSmallestCut = 2.0;

// The library material whose texture is this picture.
vLibraryMaterial* MaterialShowing(const vPhotoImage* picture) {
  for (vLibraryMaterial* material : g_materials) {
    if (material->textureImage == picture) return material;
  }
  return nullptr;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

// A material's name as a file name in the texture folder. A project file
// may carry any name: separators in it ("../..", "/etc/x", or a backslash
// from another system) would lead the proposed file out of the folder.
std::string FileNameOf(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; }, '_');
  return name;
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

int WriteFailureText(int32_t status, int otherwise) {
  return status == picture_status::kDiskFull ? kDiskFullText : otherwise;
}

// The save chooser for one of the two files; true when a path was chosen.
bool ChooseFile(std::string& path, int extensionText, int filterText) {
  vFileRequest request;
  request.defaultExtension = LoadText(extensionText);
  request.filter = LoadText(filterText);
  request.fileName = path;
  request.overwritePrompt = true;
  const vFileAnswer answer = Person().ChooseSaveFile(request);
  if (!answer.accepted || answer.paths.empty()) return false;
  path = answer.paths.front();
  return true;
}

}  // namespace

vTextureMapSettings::vTextureMapSettings(vProjectImage& photo, const v2DRect& region, vLibraryMaterial* material)
    : photo_(&photo), region_(region), material_(material) {
  if (material) {
    materialName = material->name;
    if (auto* texture = dynamic_cast<vTexture*>(material->textureImage)) {
      bmpPath = texture->Path();
      jpegPath = texture->name;
    }
  } else {
    materialName = FreeMaterialName();
  }
  if (bmpPath.empty()) FillDefaultBmpPath();
  FillDefaultJpegPath();
  bmpFolder_ = ProposedFolderOf(bmpPath, DefaultFolder());
  jpegFolder_ = ProposedFolderOf(jpegPath, bmpFolder_);
  widthExponent = StartExponent(std::fabs(region.Width()) * photo.Width());
  heightExponent = StartExponent(std::fabs(region.Height()) * photo.Height());
}

vTextureMapSettings::vTextureMapSettings(vTexture& texture)
    : photo_(texture.source), region_(texture.region), material_(MaterialShowing(&texture)), texture_(&texture) {
  bmpPath = texture.Path();
  jpegPath = texture.name;
  bmpFolder_ = ProposedFolderOf(bmpPath, DefaultFolder());
  jpegFolder_ = ProposedFolderOf(jpegPath, bmpFolder_);
  if (material_) materialName = material_->name;
  // The largest power of two not above the texture's side, within the
  // exponents the buttons reach.
  const auto exponentOf = [](int32_t pixels) {
    int exponent = kMinExponent;
    while (exponent < kMaxExponent && (1 << exponent) < pixels) ++exponent;
    return exponent;
  };
  widthExponent = exponentOf(texture.Width());
  heightExponent = exponentOf(texture.Height());
}

bool vTextureMapSettings::CanCut(const vProjectImage& photo, const v2DRect& region) {
  return std::fabs(region.Width()) * photo.Width() >= kSmallestCut &&
         std::fabs(region.Height()) * photo.Height() >= kSmallestCut;
}

int vTextureMapSettings::StartExponent(double extentPixels) {
  if (!(extentPixels > 1.0)) return kMinExponent;
  const int exponent = static_cast<int>(1.2 * std::log(extentPixels));
  return std::clamp(exponent, kMinExponent, kMaxExponent);
}

bool vTextureMapSettings::StepWidth(int delta) {
  const int next = widthExponent + delta;
  if (next < kMinExponent || next > kMaxExponent) return false;
  widthExponent = next;
  return true;
}

bool vTextureMapSettings::StepHeight(int delta) {
  const int next = heightExponent + delta;
  if (next < kMinExponent || next > kMaxExponent) return false;
  heightExponent = next;
  return true;
}

std::string vTextureMapSettings::WidthText() const { return FormatTextId(kWidthText, {std::to_string(Width())}); }

std::string vTextureMapSettings::HeightText() const {
  return FormatTextId(kHeightText, {std::to_string(Height())});
}

std::vector<std::string> vTextureMapSettings::MaterialEntries() const {
  std::vector<std::string> entries = {IsNew() ? materialName : std::string()};
  for (const vLibraryMaterial* material : g_materials) {
    if (material->name != entries.front()) entries.push_back(material->name);
  }
  return entries;
}

void vTextureMapSettings::ChooseMaterial(const std::string& name) {
  materialName = name;
  FillDefaultBmpPath();
  jpegPath.clear();
  FillDefaultJpegPath();
}

std::string vTextureMapSettings::DefaultFolder() const {
  std::string folder = g_project ? g_project->textureFolder : std::string();
  if (!IsFolder(folder) && photo_) folder = fs::path(photo_->Path()).parent_path().string();
  return folder;
}

void vTextureMapSettings::FillDefaultBmpPath() {
  bmpPath = (fs::path(DefaultFolder()) / FileNameOf(materialName + ".bmp")).string();
  bmpFolder_ = ProposedFolderOf(bmpPath, DefaultFolder());
}

void vTextureMapSettings::FillDefaultJpegPath() {
  if (!jpegPath.empty() || bmpPath.empty()) return;
  jpegPath = bmpPath.size() > 4 ? bmpPath.substr(0, bmpPath.size() - 4) + ".jpg" : bmpPath + ".jpg";
  // Beside the BMP, which the BMP's field resolves.
  jpegFolder_ = bmpFolder_;
}

std::string vTextureMapSettings::BmpTarget() const { return ResolveTypedPath(bmpPath, bmpFolder_); }

std::string vTextureMapSettings::JpegTarget() const { return ResolveTypedPath(jpegPath, jpegFolder_); }

void vTextureMapSettings::ResolveTypedNames() {
  bmpPath = BmpTarget();
  FillDefaultJpegPath();
  jpegPath = JpegTarget();
}

bool vTextureMapSettings::BrowseBmp() {
  std::string chosen = BmpTarget();
  if (!ChooseFile(chosen, kBmpExtensionText, kBmpFilterText)) return false;
  bmpPath = chosen;
  // The chooser asked about an existing file already.
  chosenBmp_ = bmpPath;
  bmpFolder_ = ProposedFolderOf(bmpPath, bmpFolder_);
  FillDefaultJpegPath();
  return true;
}

bool vTextureMapSettings::BrowseJpeg() {
  std::string chosen = JpegTarget();
  if (!ChooseFile(chosen, kJpegExtensionText, kJpegFilterText)) return false;
  jpegPath = chosen;
  chosenJpeg_ = jpegPath;
  jpegFolder_ = ProposedFolderOf(jpegPath, jpegFolder_);
  return true;
}

bool vTextureMapSettings::MayReplaceFiles() const {
  std::string existing;
  const auto note = [&](const std::string& path, const std::string& chosen, const std::string& own) {
    // The texture map's own files are its to replace, and a file the person
    // chose in the save chooser was asked about there.
    if (path == chosen || path == own || !Exists(path)) return;
    if (!existing.empty()) existing += '\n';
    existing += path;
  };
  note(bmpPath, chosenBmp_, texture_ ? texture_->Path() : std::string());
  if (jpegPath != bmpPath) note(jpegPath, chosenJpeg_, texture_ ? texture_->name : std::string());
  if (existing.empty()) return true;
  return Person().ShowMessage(vMessageRequest{LoadText(kFileExistsText), vButtons::kYesNo, vIcon::kQuestion,
                                              existing}) == kAnswerYes;
}

void vTextureMapSettings::TouchUp() const {
  if (!texture_) return;
  ShowMessageId(kTouchUpReminderText);
  if (!Person().OpenInBrowser(texture_->Path())) ShowMessageId(kNoPaintProgramText);
}

bool vTextureMapSettings::IsPhotoFile(const std::string& path) {
  if (!g_photos) return false;
  for (const vPhoto* photo : *g_photos) {
    if (SameIgnoringCase(photo->Path(), path)) return true;
  }
  return false;
}

bool vTextureMapSettings::Refresh(vObjectEditHost& host) {
  ResolveTypedNames();
  if (IsPhotoFile(jpegPath)) {
    ShowMessageId(kPhotoNameText);
    return false;
  }
  if (!texture_) return true;
  texture_->RebuildThumbnail();
  const int32_t written = texture_->SaveJpeg(jpegPath);
  if (written != picture_status::kReadable) {
    ShowMessageId(WriteFailureText(written, kJpegNotWrittenText));
    return false;
  }
  host.SendHint(kHintMaterialsChanged);
  return true;
}

bool vTextureMapSettings::Commit(vObjectEditHost& host) {
  if (bmpPath.empty() || (IsNew() && materialName.empty())) {
    ShowMessageId(kMustGiveNameText);
    return false;
  }
  ResolveTypedNames();
  if (IsPhotoFile(bmpPath) || IsPhotoFile(jpegPath)) {
    ShowMessageId(kPhotoNameText);
    return false;
  }
  bool cut = true;
  if (IsNew()) {
    // A cut again frees its old texture's id first; a new one needs a free id.
    if (!vProjectImage::HasFreeId()) {
      ShowMessage(FormatTextId(kNoRoomForTextureText, {vProjectImage::kLargestId}));
      return false;
    }
    material_ = FindMaterialNamed(materialName);
    if (!material_) {
      material_ = new vLibraryMaterial(materialName);
      material_->Register();
      g_materialLibraryChanged = 1;
    }
    g_currentMaterial = material_;
    if (FindImageByPath(bmpPath)) {
      ShowMessageId(kNameUsedText);
      return false;
    }
    if (!MayReplaceFiles()) return false;
  } else if (bmpPath != texture_->Path() || Width() != texture_->Width() || Height() != texture_->Height()) {
    if (!MayReplaceFiles()) return false;
    if (!material_) material_ = MaterialShowing(texture_);
    vTexture* old = texture_;
    texture_ = nullptr;
    if (material_ && material_->textureImage == old) material_->textureImage = nullptr;
    delete old;
  } else {
    cut = false;
  }
  if (cut && !WriteFiles()) return false;
  if (material_) material_->SetTexturePath(jpegPath);
  if (g_project) g_project->textureFolder = fs::path(bmpPath).parent_path().string();
  host.SendHint(kHintEntityChanged);
  host.SetModified();
  return true;
}

bool vTextureMapSettings::WriteFiles() {
  if (!photo_) return false;
  DocumentHost().BeginWaitCursor();
  photo_->EnsureBuffer();
  auto* texture = new vTexture(*photo_, region_, vPictureSize{Width(), Height()}, bmpPath);
  int32_t written = texture->SaveBitmap(bmpPath);
  int failure = written == picture_status::kReadable ? 0 : WriteFailureText(written, kBmpNotWrittenText);
  if (!failure) {
    texture->SetPath(bmpPath);
    written = texture->SaveJpeg(jpegPath);
    if (written != picture_status::kReadable) failure = WriteFailureText(written, kJpegNotWrittenText);
  }
  DocumentHost().EndWaitCursor();
  if (failure) {
    delete texture;
    ShowMessageId(failure);
    return false;
  }
  texture->name = jpegPath;
  if (material_) material_->SetTextureImage(texture);
  texture_ = texture;
  return true;
}
