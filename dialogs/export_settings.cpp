/*
 * Turns the Export sheet's choices into a written file, built around one program-wide format code
 * and a table of formats. LoadOptions fills the fields from the document; ChooseFormat and Browse
 * then change the file name together with the folder that relative names resolve against, and
 * TargetPath joins the two. Export stores the object ticks, refuses a format without a writer,
 * checks the target on disk and only then calls the writer. The format code outlives each settings
 * object, whereas the kept file names and the flags live in the document.
 */
#include "dialogs/export_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/document.h"
#include "app/document_host.h"
#include "export/export_drivers.h"
#include "app/person_interface.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/problem.h"
#include "platform/printable_path.h"
#include "platform/regular_file.h"
#include "platform/typed_path.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

// Shared by all vExportSettings objects. ChooseFormat changes it at once and nothing in the class
// sets it back.
int32_t g_exportFormat = kExportVrml1;

namespace {

// Project texts that keep the last file name of each format.
constexpr int kSlot3ds = 1;
constexpr int kSlotCob = 2;
constexpr int kSlotDxf = 3;
constexpr int kSlotIges = 4;
constexpr int kSlotInventor = 5;
constexpr int kSlotRaw = 6;
constexpr int kSlotStl = 7;
// Both VRML rows use this slot, so browsing to a file for one version also replaces the name kept
// for the other.
constexpr int kSlotVrml = 8;
constexpr int kSlotWavefront = 9;

constexpr int kExportDxf = 2;
constexpr int kExportInventor = 4;
constexpr int kExportVrml2 = 10;

// The scene formats cut textured triangles as the perspective correction
// asks.
constexpr int16_t kSubdivide = 1;

constexpr int kOverwriteText = 60316;
constexpr int kReadOnlyText = 60317;
constexpr int kNoFolderText = 60318;
constexpr int kUnableToWriteText = 60502;
constexpr int kNoWriterText = 60520;

// What stands at the target path, as far as Export must decide: it asks before replacing on
// kWritable, needs an existing folder on kMissing, and refuses the other two.
enum class vTarget { kMissing, kWritable, kReadOnly, kNotAFile };

// lstat reports on a link itself, so a link whose target is gone still counts as an existing
// entry. Every lstat failure ends as kMissing, also one caused by an absent folder, which is why
// Export checks the folder in that case. One write bit of the three is enough: mode 0464 is
// writable through its group bit, 0444 is read-only.
vTarget Inspect(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return vTarget::kMissing;
  // A link gives way to the new file, as any file there would.
  if (S_ISLNK(status.st_mode)) return vTarget::kWritable;
  if (!S_ISREG(status.st_mode)) return vTarget::kNotAFile;
  // Read-only as the file's own permission bits say, whoever runs the
  // program: the export never replaces a file its owner protected.
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) ? vTarget::kWritable : vTarget::kReadOnly;
}

// stat follows links, unlike the lstat in Inspect, so a link that leads to a folder is accepted as
// a folder.
bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Needs one case for each table row marked writable. A code without a case returns false and
// leaves the error text untouched, so the person would get a failure message without a reason.
bool Write(vDoc& doc, int32_t code, const std::string& path, std::string& error) {
  switch (code) {
    case kExportDxf:
      return ExportDxf(doc, path, &error);
    case kExportInventor:
      return ExportInventor(doc, path, kSubdivide, &error);
    case kExportVrml1:
      return ExportVrml1(doc, path, kSubdivide, &error);
    case kExportVrml2:
      return ExportVrml2(doc, path, kSubdivide, &error);
    default:
      return false;
  }
}

// Entries of equal text keep the document's order, since the sort is stable. The comparison goes
// by bytes, not by language: "Zebra" comes before "apple".
void SortEntries(std::vector<vExportSettings::Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.text < b.text; });
}

}  // namespace

const std::vector<vExportFormat>& ExportFormats() {
  // The codes have gaps (there is no 5 or 7) and differ from the radio indexes (code 9 is radio
  // 6), so rows are found by search and not by position. The vector is built once and never
  // changed, which keeps the row pointers handed out by the two find functions valid.
  static const std::vector<vExportFormat> formats = {
      {0, 0, 1447, "3D Studio (.3ds)", false, 60301, 60302, kSlot3ds, false},
      {1, -1, 0, "", false, 60340, 60341, kSlotCob, false},
      {kExportDxf, 1, 1448, "DXF (.dxf)", true, 60303, 60304, kSlotDxf, true},
      {3, 2, 1449, "IGES (.igs)", false, 60305, 60306, kSlotIges, false},
      {kExportInventor, 3, 1450, "Inventor (.iv)", true, 60307, 60308, kSlotInventor, true},
      {6, 4, 1618, "Raw triangles (.raw)", true, 60342, 60343, kSlotRaw, false},
      {8, 5, 1453, "STL (.stl)", false, 60361, 60362, kSlotStl, false},
      {kExportVrml1, 6, 1451, "VRML 1.0 (.wrl)", true, 60309, 60310, kSlotVrml, true},
      {kExportVrml2, 7, 1454, "VRML 2.0 (.wrl)", true, 60309, 60310, kSlotVrml, true},
      {11, 8, 1452, "Wavefront (.obj, .mtl)", false, 60311, 60312, kSlotWavefront, false},
  };
  return formats;
}

const vExportFormat* FindExportFormat(int32_t code) {
  for (const vExportFormat& format : ExportFormats()) {
    if (format.code == code) return &format;
  }
  return nullptr;
}

const vExportFormat* ExportFormatAtRadio(int radioIndex) {
  for (const vExportFormat& format : ExportFormats()) {
    // The test for 0 or more keeps a caller's -1, meaning no radio, from matching the row that has
    // no radio itself.
    if (format.radioIndex >= 0 && format.radioIndex == radioIndex) return &format;
  }
  return nullptr;
}

std::string FormatExportProblem(const vProblem& problem) {
  switch (problem.kind) {
    case 38:
      return FormatTextId(60257, {problem.name1, problem.name2});
    case 39:
      return FormatTextId(60258, {problem.name1, problem.name2});
    case 40:
      return FormatTextId(60430, {problem.name1});
    // A problem of this kind may come without a photo; the path then becomes an empty text instead
    // of a null access.
    case 41:
      return FormatTextId(60259, {problem.name1, problem.photo ? PrintablePath(problem.photo->Path()) : ""});
    case 42:
      return FormatTextId(60260, {problem.name1, problem.name2});
    case 43:
      return FormatTextId(60384, {problem.name1});
    case 44:
      return FormatTextId(60261, {std::to_string(problem.number), problem.name1});
    default:
      return {};
  }
}

vExportSettings::vExportSettings(vDoc& doc) : doc_(doc) {}

vExportSettings::~vExportSettings() { DeleteProblems(problems_); }

bool vExportSettings::RefreshProblems() {
  // Emptied first, or each change of format would add its problems to those of the format before.
  DeleteProblems(problems_);
  doc_.CheckExportNames(problems_, g_exportFormat);
  return !problems_.IsEmpty();
}

std::vector<std::string> vExportSettings::ProblemTexts() const {
  std::vector<std::string> texts;
  for (const vProblem* problem : problems_) {
    // With seven problems this returns five texts while ProblemCount still gives 7. A problem of
    // an unknown kind yields an empty text and uses up one of the five places.
    if (static_cast<int>(texts.size()) == kShownExportProblems) break;
    texts.push_back(FormatExportProblem(*problem));
  }
  return texts;
}

int vExportSettings::ProblemCount() const { return problems_.Count(); }

// Returns a reference to the project's own text, so assigning to it changes the document. The
// format must have a slot above 0; callers test that first.
std::string& vExportSettings::Slot(const vExportFormat& format) { return doc_.Text(format.slot); }

void vExportSettings::LoadOptions() {
  if (const vExportFormat* format = FindExportFormat(g_exportFormat)) {
    if (format->radioIndex >= 0) formatIndex = format->radioIndex;
    if (format->slot > 0) fileName = Slot(*format);
  }
  // Must follow the loading of the file name, because the proposed folder is worked out from it.
  ProposeFolderOf(fileName);
  perspectiveIndex = doc_.PerspectiveCorrection();
}

void vExportSettings::ProposeFolderOf(const std::string& path) {
  proposedFolder_ =
      ProposedFolderOf(path, std::filesystem::path(doc_.ExportBaseName()).parent_path().string());
}

std::string vExportSettings::TargetPath() const {
  if (proposedFolder_.empty()) {
    // Settings never loaded still keep off the working folder.
    return ResolveTypedPath(fileName,
                            std::filesystem::path(doc_.ExportBaseName()).parent_path().string());
  }
  return ResolveTypedPath(fileName, proposedFolder_);
}

// Returns false both for an unknown radio and for the format already in force; in the second case
// the file name stays as typed and the problems are not collected again.
bool vExportSettings::ChooseFormat(int radioIndex) {
  const vExportFormat* format = ExportFormatAtRadio(radioIndex);
  if (!format) return false;
  formatIndex = radioIndex;
  if (format->code == g_exportFormat) return false;
  if (format->slot > 0) {
    fileName = NameForFormat(*format);
    // A relative name brings no full folder of its own, so the folder proposed earlier stays and
    // TargetPath goes on resolving against it.
    if (std::filesystem::path(fileName).is_absolute()) ProposeFolderOf(fileName);
  }
  // Set before the refresh, since RefreshProblems checks the names against this global.
  g_exportFormat = format->code;
  RefreshProblems();
  return true;
}

std::string vExportSettings::NameForFormat(const vExportFormat& format) {
  const std::string& kept = Slot(format);
  const std::string extension = LoadText(format.extensionId);
  const std::filesystem::path current(fileName);
  // Without a current name there is nothing to rename, so the kept name is taken even if it is
  // empty too.
  if (fileName.empty()) return kept;
  // The two VRML versions share their extension: the name stays as it is.
  if (current.extension() == "." + extension) return fileName;
  // A full path the person chose for this format before is its own; a
  // proposal (or a bare name an older version proposed) gives way to the
  // folder and name the person has now, with this format's extension.
  const bool chosen =
      std::filesystem::path(kept).has_parent_path() && kept != doc_.ExportBaseName() + extension;
  // If the base name and extension join to /p/house.dxf, a kept /q/plan.dxf counts as chosen,
  // while /p/house.dxf and a bare plan.dxf do not.
  if (chosen) return kept;
  std::filesystem::path renamed = current;
  // Only the last extension is exchanged: /p/house.v2.wrl becomes /p/house.v2.dxf when the
  // extension is dxf.
  renamed.replace_extension(extension);
  return renamed.string();
}

void vExportSettings::ChoosePerspective(int index) {
  perspectiveIndex = index;
  doc_.SetPerspectiveCorrection(static_cast<int16_t>(index));
}

bool vExportSettings::Browse() {
  const vExportFormat* format = FindExportFormat(g_exportFormat);
  if (!format) return false;
  vFileRequest request;
  request.defaultExtension = LoadText(format->extensionId);
  request.filter = LoadText(format->filterId);
  request.fileName = TargetPath();
  request.overwritePrompt = true;
  const vFileAnswer answer = Person().ChooseSaveFile(request);
  if (!answer.accepted || answer.paths.empty()) return false;
  fileName = answer.paths.front();
  // Remembered so that Export can tell a name picked here from one typed afterwards; editing the
  // field to another path ends the match.
  chosenFile_ = fileName;
  ProposeFolderOf(fileName);
  if (format->slot > 0) Slot(*format) = fileName;
  return true;
}

void vExportSettings::LoadObjects() {
  objects.clear();
  for (vObject* object : doc_.objects) objects.push_back({object->name, object->exportFlag != 0, object});
  SortEntries(objects);
}

void vExportSettings::LoadCameraViews() {
  cameraViews.clear();
  for (vPhoto* photo : doc_.photos) cameraViews.push_back({photo->Path(), photo->exportViewpoint != 0, photo});
  SortEntries(cameraViews);
}

void vExportSettings::StoreCameraViews() const {
  for (const Entry& entry : cameraViews) {
    auto* photo = static_cast<vPhoto*>(entry.record);
    // The entry's pointer is looked up in the document before it is used, so a photo removed since
    // LoadCameraViews is passed over.
    if (doc_.photos.Contains(photo)) photo->exportViewpoint = entry.checked ? 1 : 0;
  }
}

bool vExportSettings::Export() {
  // The ticks are stored before any check, so they stay in the document even if the export is then
  // refused or declined. Photo ticks are left to StoreCameraViews.
  for (const Entry& entry : objects) {
    auto* object = static_cast<vObject*>(entry.record);
    if (doc_.objects.Contains(object)) object->exportFlag = entry.checked ? 1 : 0;
  }
  // A format without a writer is refused before any file is looked at, so
  // that nothing is lost and the person can choose another.
  const vExportFormat* format = FindExportFormat(g_exportFormat);
  if (!format || !format->writable) {
    ShowMessage(FormatTextId(kNoWriterText, {format ? format->label : ""}));
    return false;
  }
  // From here on the field holds the full path, which the comparison with the chosen file, the
  // checks and the messages all use.
  fileName = TargetPath();
  // A link the person chose in the chooser is written through, as the
  // chooser asked; any other name (typed, or kept by the project) is
  // written in its own place.
  if (fileName == chosenFile_) {
    std::filesystem::path target;
    vFileFailure unfollowed;
    // Done before Inspect, so that the file behind the link is judged by its own type and
    // permissions. If the links cannot be followed, the name stays that of the link.
    if (FollowFileLinks(fileName, target, unfollowed)) fileName = target.string();
  }
  switch (Inspect(fileName)) {
    case vTarget::kReadOnly:
    case vTarget::kNotAFile:
      ShowMessageIdAbout(kReadOnlyText, fileName);
      return true;
    case vTarget::kWritable:
      // The file is replaced only once the new one is written whole.
      if (ShowMessageIdAbout(kOverwriteText, fileName, vButtons::kYesNo) != kAnswerYes) return true;
      break;
    case vTarget::kMissing: {
      // For /p/out/house.wrl without a folder /p/out, the message names /p/out and nothing is
      // written. A path without a folder part skips the test.
      const std::string folder = std::filesystem::path(fileName).parent_path().string();
      if (!folder.empty() && !IsFolder(folder)) {
        ShowMessageIdAbout(kNoFolderText, folder);
        return true;
      }
      break;
    }
  }
  DocumentHost().BeginWaitCursor();
  std::string error;
  const bool written = Write(doc_, format->code, fileName, error);
  DocumentHost().EndWaitCursor();
  if (!written) ShowMessage(FormatTextId(kUnableToWriteText, {PrintablePath(fileName), error}));
  return true;
}
