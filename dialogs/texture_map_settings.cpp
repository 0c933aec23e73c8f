#include "dialogs/texture_map_settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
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
#include "platform/printable_path.h"
#include "platform/regular_file.h"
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
constexpr int kMaterialHoldsFileText = 60700;
constexpr int kTextureHoldsFileText = 60701;
constexpr int kReplaceMaterialTextureText = 60704;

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

// A picture that could not be made in memory: there is no system reason.
const vFileFailure kNotEncoded{"the picture could not be made (too little memory)"};

// The design's message for a file not written, with the file and the reason
// beneath it.
void ShowWriteFailure(int text, const std::string& path, const vFileFailure& failure) {
  const bool full = failure.error == ENOSPC || failure.error == EDQUOT;
  Person().ShowMessage(vMessageRequest{LoadText(full ? kDiskFullText : text), vButtons::kOk, vIcon::kWarning,
                                       path + ": " + failure.reason});
}

// Whether the image is the texture or was cut from it (at any remove).
bool IsOrIsCutFrom(const vProjectImage* image, const vTexture* texture) {
  // The walk back through the sources ends within the image count unless
  // the sources loop.
  int32_t limit = (g_images ? g_images->Count() : 0) + 1;
  for (; image && limit-- > 0;) {
    if (image == texture) return true;
    const auto* cut = dynamic_cast<const vTexture*>(image);
    image = cut ? cut->source : nullptr;
  }
  return false;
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

// A link the person chose in the save chooser is written through, as the
// chooser asked; a name the project gave (which may come from someone else)
// or the dialog proposed is written in its own place.
vLinkUse LinkUseFor(const std::string& path, const std::string& chosen) {
  return path == chosen ? vLinkUse::kWriteItsTarget : vLinkUse::kReplaceTheLink;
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

bool vTextureMapSettings::MayReplaceFiles(const vTexture* replaced) const {
  std::string existing;
  const auto note = [&](const std::string& path, const std::string& chosen, const std::string& own) {
    // The texture map's own files are its to replace, and a file the person
    // chose in the save chooser was asked about there.
    if (path == chosen || path == own || !Exists(path)) return;
    if (!existing.empty()) existing += '\n';
    existing += path;
  };
  note(bmpPath, chosenBmp_, replaced ? replaced->Path() : std::string());
  if (jpegPath != bmpPath) note(jpegPath, chosenJpeg_, replaced ? replaced->name : std::string());
  if (existing.empty()) return true;
  return Person().ShowMessage(vMessageRequest{LoadText(kFileExistsText), vButtons::kYesNo, vIcon::kQuestion,
                                              existing}) == kAnswerYes;
}

bool vTextureMapSettings::MayReplaceMaterialTexture(const vLibraryMaterial* material) const {
  // Every face of the material shows its texture: a frame cut for a material
  // that has one changes them all, and writes its files at once.
  if (!material || !material->textureImage) return true;
  const std::string question = FormatTextId(
      kReplaceMaterialTextureText, {material->name, material->CountFaces(), bmpPath, jpegPath});
  return Person().ShowMessage(vMessageRequest{question, vButtons::kYesNo, vIcon::kQuestion}) == kAnswerYes;
}

void vTextureMapSettings::TouchUp() const {
  if (!texture_) return;
  ShowMessageId(kTouchUpReminderText);
  if (!Person().OpenInBrowser(texture_->Path())) ShowMessageIdAbout(kNoPaintProgramText, texture_->Path());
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
    ShowMessageIdAbout(kPhotoNameText, jpegPath);
    return false;
  }
  if (!texture_) return true;
  texture_->RebuildThumbnail();
  std::string bytes;
  vFileFailure failure;
  if (texture_->EncodeJpeg(bytes) != picture_status::kReadable) {
    ShowWriteFailure(kJpegNotWrittenText, jpegPath, kNotEncoded);
    return false;
  }
  if (!ReplaceFileContents(jpegPath, bytes, failure, LinkUseFor(jpegPath, chosenJpeg_))) {
    ShowWriteFailure(kJpegNotWrittenText, jpegPath, failure);
    return false;
  }
  host.SendHint(kHintMaterialsChanged);
  return true;
}

vTexture* vTextureMapSettings::ReplacedTexture(const vLibraryMaterial* material) const {
  if (!IsNew()) return texture_;
  auto* old = material ? dynamic_cast<vTexture*>(material->textureImage) : nullptr;
  // A texture cut from the material's own texture leaves that one in place.
  return old && !IsOrIsCutFrom(photo_, old) ? old : nullptr;
}

bool vTextureMapSettings::Commit(vObjectEditHost& host) {
  if (bmpPath.empty() || (IsNew() && materialName.empty())) {
    ShowMessageId(kMustGiveNameText);
    return false;
  }
  ResolveTypedNames();
  for (const std::string* path : {&bmpPath, &jpegPath}) {
    if (!IsPhotoFile(*path)) continue;
    ShowMessageIdAbout(kPhotoNameText, *path);
    return false;
  }
  // Nothing of the project changes before the files are written: a refusal
  // or a failed write leaves the dialog open over the project as it was,
  // and Cancel then leaves it so.
  vLibraryMaterial* material = IsNew() ? FindMaterialNamed(materialName) : material_;
  if (!material && !IsNew()) material = MaterialShowing(texture_);
  vTexture* replaced = ReplacedTexture(material);
  const bool cut = IsNew() || bmpPath != texture_->Path() || Width() != texture_->Width() ||
                   Height() != texture_->Height();
  if (IsNew()) {
    // A texture cut again frees its old texture's id first; a new one needs
    // a free id.
    if (!replaced && !vProjectImage::HasFreeId()) {
      ShowMessage(FormatTextId(kNoRoomForTextureText, {vProjectImage::kLargestId}));
      return false;
    }
    const vProjectImage* holder = FindImageByPath(bmpPath);
    if (holder && holder != replaced) {
      // The picture files are the texture maps' names: the refusal says
      // whose the file is.
      const vLibraryMaterial* owner = MaterialShowing(holder);
      const std::string whose =
          owner ? FormatTextId(kMaterialHoldsFileText, {owner->name}) : LoadText(kTextureHoldsFileText);
      Person().ShowMessage(
          vMessageRequest{LoadText(kNameUsedText), vButtons::kOk, vIcon::kDefault, PrintablePath(bmpPath) + '\n' + whose});
      return false;
    }
    if (!MayReplaceMaterialTexture(material)) return false;
  }
  if (cut && (!MayReplaceFiles(replaced) || !WriteFiles())) return false;

  if (!material && IsNew()) {
    material = new vLibraryMaterial(materialName);
    material->Register();
    g_materialLibraryChanged = 1;
  }
  if (IsNew()) g_currentMaterial = material;
  material_ = material;
  if (cut) MakeTexture(replaced);
  if (material_) material_->SetTexturePath(jpegPath);
  if (g_project) g_project->textureFolder = fs::path(bmpPath).parent_path().string();
  host.SendHint(kHintEntityChanged);
  host.SetModified();
  return true;
}

bool vTextureMapSettings::WriteFiles() {
  if (!photo_) return false;
  DocumentHost().BeginWaitCursor();
  // The files are made from a picture of their own: the texture itself is
  // made only once both are in place, after the texture it replaces has
  // freed its id.
  photo_->EnsureBuffer();
  vPhotoImage picture(*photo_, region_, vPictureSize{Width(), Height()}, std::string());
  if (photo_->IsInverted()) picture.ToggleInvert();
  std::string bmp;
  std::string jpeg;
  const bool encoded = picture.EncodeBitmap(bmp) == picture_status::kReadable;
  const bool encodedJpeg = encoded && picture.EncodeJpeg(jpeg) == picture_status::kReadable;
  vFileReplacement files;
  vFileFailure failure;
  bool written = false;
  if (!encoded) {
    ShowWriteFailure(kBmpNotWrittenText, bmpPath, kNotEncoded);
  } else if (!encodedJpeg) {
    ShowWriteFailure(kJpegNotWrittenText, jpegPath, kNotEncoded);
  } else if (!files.Write(bmpPath, bmp, failure, LinkUseFor(bmpPath, chosenBmp_))) {
    ShowWriteFailure(kBmpNotWrittenText, bmpPath, failure);
  } else if (!files.Write(jpegPath, jpeg, failure, LinkUseFor(jpegPath, chosenJpeg_))) {
    ShowWriteFailure(kJpegNotWrittenText, jpegPath, failure);
  } else if (!files.Commit(failure)) {
    ShowWriteFailure(kBmpNotWrittenText, bmpPath, failure);
  } else {
    written = true;
  }
  DocumentHost().EndWaitCursor();
  return written;
}

void vTextureMapSettings::MakeTexture(vTexture* replaced) {
  if (replaced) {
    if (texture_ == replaced) texture_ = nullptr;
    delete replaced;
  }
  auto* texture = new vTexture(*photo_, region_, vPictureSize{Width(), Height()}, bmpPath);
  texture->SetPath(bmpPath);
  texture->name = jpegPath;
  if (material_) material_->SetTextureImage(texture);
  texture_ = texture;
}
