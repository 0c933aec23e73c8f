// The document's repairs after a project was opened: pictures that are no
// longer where the project says, and the texture files of the materials.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/document.h"
#include "app/document_host.h"
#include "app/document_texts.h"
#include "app/person_interface.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/project_image.h"
#include "platform/list_snapshot.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

std::string g_lastRelinkPath;

namespace {

// Stored paths may come from another system: both separators count.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t LastSeparator(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string TitleOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A stored relative part ("sub\a.jpg") as a path of this system.
std::string LocalPart(std::string part) {
  std::replace(part.begin(), part.end(), '\\', '/');
  return part;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           if (IsSeparator(x) && IsSeparator(y)) return true;
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool BeginsWithPicFolder(const std::string& part) {
  return part.size() >= 4 && SameIgnoringCase(part.substr(0, 4), "pic\\");
}

// The path with its extension (whatever its length) replaced; a name
// without one gets it added.
std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::size_t slash = LastSeparator(path);
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= start) return path + extension;
  return path.substr(0, dot) + extension;
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && SameIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Sets the candidate and keeps it when its picture is readable; otherwise
// the stored path goes back.
bool TryCandidate(vProjectImage& image, const std::string& stored, const std::string& candidate) {
  image.SetPath(candidate);
  if (image.Status() == picture_status::kReadable) return true;
  image.SetPath(stored);
  return false;
}

bool StillInProject(const vProjectImage* image) { return g_images && g_images->Contains(image); }


}  // namespace

bool vDoc::TryRelinkImage(vProjectImage& image) {
  const std::string stored = image.Path();
  // Paths this short are no real picture paths: the person is asked.
  if (stored.size() < 10) return false;
  const std::string name = FileNameOf(stored);
  const std::string dataFolder = DocumentHost().DataFolder();

  if (!g_lastRelinkPath.empty() &&
      TryCandidate(image, stored, FolderOf(g_lastRelinkPath) + "/" + name)) {
    return true;
  }
  if (!PathName().empty() && TryCandidate(image, stored, FolderOf(PathName()) + "/" + name)) {
    return true;
  }
  // Pictures kept in a "pic" folder beside the program on a drive's root.
  if (SameIgnoringCase(stored.substr(2, 5), "\\pic\\")) {
    const std::string rest = LocalPart(stored.substr(7));
    const std::string pictures = DocumentHost().Settings().picsFolder;
    if (!pictures.empty() && TryCandidate(image, stored, pictures + rest)) return true;
    if (TryCandidate(image, stored, dataFolder + "pic/" + rest)) return true;
  }
  // The program's own "pic" folder under the two install folders it had.
  for (const std::size_t cut : {std::size_t{11}, std::size_t{32}}) {
    if (stored.size() <= cut) continue;
    const std::string rest = stored.substr(cut);
    if (BeginsWithPicFolder(rest)) return TryCandidate(image, stored, dataFolder + LocalPart(rest));
  }
  return false;
}

bool vDoc::AskRelinkLocation(vProjectImage& image, bool& explained) {
  if (!explained) {
    ShowMessageId(kTextImagesNotFound);
    explained = true;
  }
  const std::string stored = image.Path();
  const std::string preset = TitleOf(stored) + ".*";
  vFileRequest request;
  request.title = LoadText(kTextPleaseLocate) + FileNameOf(stored);
  request.folder = FolderOf(stored);
  request.fileName = preset;
  request.filterIndex = 0;
  const vFileAnswer answer = Person().ChooseOpenFiles(request);
  if (answer.accepted && !answer.paths.empty()) {
    image.SetPath(answer.paths.front());
    g_lastRelinkPath = answer.paths.front();
    // The new place is part of the project now: closing offers to save it.
    SetModifiedFlag();
    return true;
  }
  switch (ShowMessage(FormatTextId(kTextRemoveImage, {preset}), vButtons::kYesNoCancel)) {
    case kAnswerYes:
      delete &image;
      SetModifiedFlag();
      return true;
    case kAnswerNo:
      return true;
    default:
      return false;
  }
}

bool vDoc::CheckImageFiles() {
  bool explained = false;
  // Deleting a photo also deletes the textures cut from it: walk a copy and
  // pass over what went meanwhile.
  const std::vector<vProjectImage*> snapshot = Snapshot(images);
  for (vProjectImage* image : snapshot) {
    if (!StillInProject(image) || image->Status() != picture_status::kCannotOpen) continue;
    if (TryRelinkImage(*image)) continue;
    if (AskRelinkLocation(*image, explained)) continue;
    // The person gave up on the project: it closes without saving anything.
    while (vPhoto* photo = photos.First()) delete photo;
    SetModifiedFlag(false);
    DocumentHost().CloseProject();
    return false;
  }
  return true;
}

// What this finds by itself (a BMP written for a texture, a JPEG texture
// file beside its picture) is the next save's to write, as the pictures that
// TryRelinkImage found: the person changed nothing, so closing asks nothing,
// and the next open finds them again when the project was not saved.
bool vDoc::CheckTextureFiles() {
  bool allFound = true;
  const std::vector<vLibraryMaterial*> materials = Snapshot(g_materials);
  for (vLibraryMaterial* material : materials) {
    if (!g_materials.Contains(material)) continue;
    vPhotoImage* texture = material->ResolveTextureImage();
    if (!texture) continue;

    // Textures are kept as BMP files. A file of that name that is already
    // there may be another picture: it is left alone.
    const std::string picture = texture->Path();
    if (texture->IsReadable() && !EndsWithIgnoringCase(picture, ".bmp")) {
      const std::string bitmap = WithExtension(picture, ".bmp");
      if (!FileExists(bitmap)) {
        if (texture->SaveBitmap(bitmap) == picture_status::kReadable) {
          texture->SetPath(bitmap);
        } else {
          std::error_code ignored;
          std::filesystem::remove(bitmap, ignored);
        }
      }
    }

    if (FileExists(material->TextureFileName())) continue;
    const std::string jpeg = WithExtension(texture->Path(), ".jpg");
    if (FileExists(jpeg)) {
      material->SetTexturePath(jpeg);
      continue;
    }
    const std::string stored = material->TextureFileName();
    ShowMessageIdAbout(kTextJpegTextureMissing, stored.empty() ? jpeg : stored);
    if (auto* holder = dynamic_cast<vProjectImage*>(texture)) holder->ShowProperties();
    allFound = false;
  }
  return allFound;
}
