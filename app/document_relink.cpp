// The document's repairs after a project was opened: pictures that are no
// longer where the project says, and the texture files of the materials.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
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
#include "model/project.h"
#include "model/project_image.h"
#include "model/texture.h"
#include "platform/list_snapshot.h"
#include "platform/picture_file.h"
#include "platform/printable_path.h"
#include "platform/regular_file.h"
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

// A texture file as the look for unfinished writes names it: whole, and
// where the project names it. A write of the program puts a file in the
// place of a link there, so its journal lies beside the link, never where
// the link leads.
std::filesystem::path JournalPath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(path, error);
  return error ? std::filesystem::path(path) : whole;
}

// The texture map of a material, with its BMP picture and its JPEG copy.
struct vTextureFiles {
  vTexture* texture = nullptr;
  std::filesystem::path bitmap;
  std::filesystem::path jpeg;
};

// What the look for texture files whose writing was cut short found: the
// files put in place since the project was read, and those whose other
// file of the pair was lost.
struct vTextureWrites {
  std::vector<std::filesystem::path> changed;
  std::vector<std::filesystem::path> split;
  static bool Holds(const std::vector<std::filesystem::path>& list, const std::filesystem::path& path) {
    return !path.empty() && std::find(list.begin(), list.end(), path) != list.end();
  }
};

// A texture map's two files are written together: a program ended between
// them leaves a journal that says how to make them one cut again. Those in
// the folders of the project's texture files (and of texture maps cut since
// it was saved) are finished before the files are looked at. What else the
// writes left beside the files goes at the next write there: an open
// deletes nothing but the program's own journals.
vTextureWrites FinishTextureWrites(const std::vector<vTextureFiles>& pairs) {
  std::vector<std::filesystem::path> folders;
  const auto addFolder = [&folders](const std::filesystem::path& folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  };
  for (const vTextureFiles& pair : pairs) {
    if (!pair.bitmap.empty()) addFolder(pair.bitmap.parent_path());
    if (!pair.jpeg.empty()) addFolder(pair.jpeg.parent_path());
  }
  if (g_project && !g_project->textureFolder.empty()) addFolder(g_project->textureFolder);
  vTextureWrites writes;
  for (const std::filesystem::path& folder : folders) {
    for (const vInterruptedReplacement& found : FinishInterruptedReplacements(folder)) {
      if (found.outcome == vInterruptedReplacement::vOutcome::kUndone) continue;
      auto& list = found.outcome == vInterruptedReplacement::vOutcome::kSplit ? writes.split : writes.changed;
      list.insert(list.end(), found.targets.begin(), found.targets.end());
    }
  }
  return writes;
}

// The material's JPEG texture file: the one it names, or else the one beside
// its texture's picture.
std::string JpegFileOf(const vLibraryMaterial& material, const vPhotoImage& texture) {
  const std::string named = material.TextureFileName();
  return FileExists(named) ? named : WithExtension(texture.Path(), ".jpg");
}

std::vector<vTextureFiles> TextureMapFiles(const std::vector<vLibraryMaterial*>& materials) {
  std::vector<vTextureFiles> pairs;
  for (vLibraryMaterial* material : materials) {
    auto* texture = dynamic_cast<vTexture*>(material->ResolveTextureImage());
    if (!texture) continue;
    pairs.push_back({texture, JournalPath(texture->Path()), JournalPath(JpegFileOf(*material, *texture))});
  }
  return pairs;
}

// Whether the JPEG file is a copy of the texture map's BMP file: of its
// size, or a pixel narrower and lower as the "odd size" setting writes it.
// Files that cannot be read as pictures are not compared.
bool JpegMatchesBitmap(const std::string& bitmap, const std::string& jpeg) {
  vPictureInfo picture;
  vPictureInfo copy;
  if (vPicture::Probe(bitmap, picture) < 0 || vPicture::Probe(jpeg, copy) < 0) return true;
  return (copy.width == picture.width && copy.height == picture.height) ||
         (copy.width == picture.width - 1 && copy.height == picture.height - 1);
}

// Whether nothing at all, not even a link, stands at `path`.
bool NothingAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// A texture file that is not what its texture map shows: a BMP file not
// yet made for a texture map of another type, or a JPEG copy that is not
// the texture map's.
struct vTextureRewrite {
  vPhotoImage* texture = nullptr;
  std::string path;
  bool bitmap = false;
};

// Writes one texture file again from its texture map, in its own place (a
// link there gives way to it); false after saying why it could not.
bool WriteAgain(const vTextureRewrite& rewrite) {
  std::string bytes;
  vFileFailure failure{"the picture could not be made (too little memory)"};
  if (!rewrite.bitmap) rewrite.texture->RebuildThumbnail();
  const int32_t made = rewrite.bitmap ? rewrite.texture->EncodeBitmap(bytes) : rewrite.texture->EncodeJpeg(bytes);
  if (made != picture_status::kReadable || !ReplaceFileContents(rewrite.path, bytes, failure)) {
    Person().ShowMessage(vMessageRequest{LoadText(rewrite.bitmap ? kTextBmpNotWritten : kTextJpegNotWritten),
                                         vButtons::kOk, vIcon::kWarning, PrintablePath(rewrite.path) + ": " + failure.reason});
    return false;
  }
  if (rewrite.bitmap) rewrite.texture->SetPath(rewrite.path);
  return true;
}

// An open writes nothing by itself: the texture files that are not their
// texture maps' are named, each with the picture it would be written from,
// and written again only when the person says so.
void OfferToWriteAgain(const std::vector<vTextureRewrite>& rewrites) {
  if (rewrites.empty()) return;
  std::string files;
  for (const vTextureRewrite& rewrite : rewrites) {
    if (!files.empty()) files += '\n';
    files += PrintablePath(rewrite.path) + "  (from " + PrintablePath(rewrite.texture->Path()) + ")";
  }
  // Return keeps the files: a key typed ahead of the question must not
  // write them.
  const vAnswer answer = Person().ShowMessage(
      vMessageRequest{LoadText(kTextTextureFilesDiffer), vButtons::kYesNo, vIcon::kQuestion, files, kAnswerNo});
  if (answer != kAnswerYes) return;
  for (const vTextureRewrite& rewrite : rewrites) WriteAgain(rewrite);
}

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

// What this finds by itself (a JPEG texture file beside its picture) is the
// next save's to keep, as the pictures that TryRelinkImage found: the person
// changed nothing, so closing asks nothing, and the next open finds them
// again when the project was not saved.
//
// An open writes no file by itself: a project folder may come from someone
// else. A texture map of another type than BMP whose BMP file is missing,
// and a JPEG copy that is not its texture map's (a program ended while it
// wrote the two, or a file changed by hand), are shown as their texture maps
// are and named in one question; they are written again only on its Yes, or
// later by Refresh After Touchup or a new cut.
bool vDoc::CheckTextureFiles() {
  bool allFound = true;
  const std::vector<vLibraryMaterial*> materials = Snapshot(g_materials);
  const std::vector<vTextureFiles> pairs = TextureMapFiles(materials);
  const vTextureWrites writes = FinishTextureWrites(pairs);
  for (const vTextureFiles& pair : pairs) {
    // Its picture was read before the write was finished.
    if (vTextureWrites::Holds(writes.changed, pair.bitmap) || vTextureWrites::Holds(writes.split, pair.bitmap)) {
      pair.texture->SetPath(pair.texture->Path());
    }
  }
  std::vector<vTextureRewrite> rewrites;
  for (vLibraryMaterial* material : materials) {
    if (!g_materials.Contains(material)) continue;
    vPhotoImage* texture = material->ResolveTextureImage();
    if (!texture) continue;

    // Textures are kept as BMP files. Anything already at that name, a
    // link to nothing included, may be another picture: it is left alone.
    const std::string picture = texture->Path();
    if (texture->IsReadable() && !EndsWithIgnoringCase(picture, ".bmp")) {
      const std::string bitmap = WithExtension(picture, ".bmp");
      if (NothingAt(bitmap)) rewrites.push_back({texture, bitmap, true});
    }


    const std::string jpeg = JpegFileOf(*material, *texture);
    if (FileExists(jpeg)) {
      if (jpeg != material->TextureFileName()) material->SetTexturePath(jpeg);
      auto* cut = dynamic_cast<vTexture*>(texture);
      const bool split = vTextureWrites::Holds(writes.split, JournalPath(jpeg)) ||
                         vTextureWrites::Holds(writes.split, JournalPath(texture->Path()));
      if (cut && jpeg != texture->Path() && (split || !JpegMatchesBitmap(texture->Path(), jpeg))) {
        rewrites.push_back({cut, jpeg, false});
      }
      continue;
    }
    const std::string stored = material->TextureFileName();
    ShowMessageIdAbout(kTextJpegTextureMissing, stored.empty() ? jpeg : stored);
    if (auto* holder = dynamic_cast<vProjectImage*>(texture)) holder->ShowProperties();
    allFound = false;
  }
  OfferToWriteAgain(rewrites);
  return allFound;
}
