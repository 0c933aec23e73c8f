/*
 * Holds the lens library and moves its records between memory, lens.dat and project archives.
 * Lenses enter g_lenses through AddToList, which goes by name, and leave it in the destructor,
 * which also unbinds photos. ReadLensFile fills the kept lines and the sync record that
 * WriteLensFile hands on when it merges with the file. The text and archive readers choose fields
 * by the record's version and must follow their writers' order. The focal length functions walk
 * g_photos and store the mean in the lens.
 */
#include "model/lens.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "model/entity_lists.h"
#include "model/library_line.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/project.h"
#include "platform/log_stream.h"
#include "platform/number_text.h"

vLinkedList<vLens> g_lenses;
int32_t g_lensIndexCounter = 0;
int16_t g_lensLibraryChanged = 0;

namespace {

vCameraDataSink* g_cameraDataSink = nullptr;

// The lines of lens.dat that the last read did not take: rejected records,
// names already in the library, and everything from a line that ended the
// reading. Writing the library keeps them, so a save never drops what the
// user put into the file.
std::vector<std::string> g_keptLensLines;

// What lens.dat held for each library lens at the last read or write.
vLibraryFileSync g_lensFileSync;

// While lens.dat is read: the last library lens of each name, so that adding
// a record need not walk the library (a library of 10^5 lenses would take
// minutes). Reading only appends lenses of new names, so the map stays the
// library's.
std::unordered_map<std::string, vLens*>* g_readingIndex = nullptr;

// Publishes its map for the length of one read and withdraws it on any exit, an exception
// included, so that no later AddToList follows a pointer to a dead map. Scopes must not nest,
// since the end of the inner one would switch the index off for the outer.
class ReadingIndexScope {
 public:
  ReadingIndexScope() {
    // Of two library lenses with one name the later wins, as in AddToList's own walk.
    for (vLens* lens : g_lenses) index_[lens->name] = lens;
    g_readingIndex = &index_;
  }
  ~ReadingIndexScope() { g_readingIndex = nullptr; }
  ReadingIndexScope(const ReadingIndexScope&) = delete;
  ReadingIndexScope& operator=(const ReadingIndexScope&) = delete;

 private:
  std::unordered_map<std::string, vLens*> index_;
};

// Tolerances of IsSameCalibration: a thousandth of a millimetre for lengths,
// well below what a calibration can tell apart for the coefficients.
constexpr double kLengthTolerance = 0.001;
constexpr double kCoefficientTolerance = 1e-7;

// The distortion table that BuildDistortionTable fills spans six radii.
constexpr int32_t kBuiltTableCount = 6;

}  // namespace

void InstallCameraDataSink(vCameraDataSink* sink) { g_cameraDataSink = sink; }
vCameraDataSink* GetCameraDataSink() { return g_cameraDataSink; }

vLens::vLens() = default;

vLens::vLens(const vLens& other) : vCamera() {
  name = other.name;
  vCamera::Assign(other);
  CopyCalibration(other);
  libraryFlag = kSameAsLibrary;
}

vLens::~vLens() {
  if (g_photos) {
    for (vPhoto* photo : *g_photos) {
      if (photo->lens == this) photo->SetCameraAndLens(photo->camera, nullptr);
    }
  }
  // A project must not hand a deleted lens to its next photo.
  if (g_project && g_project->defaultLens == this) g_project->defaultLens = nullptr;
  // Asked before Remove, after which the answer would be no. The flag alone does not prove
  // membership: a new lens starts with kLibraryEntry, so one thrown away half read must not count
  // as a change.
  const bool wasLibraryEntry = g_lenses.Contains(this);
  g_lenses.Remove(this);
  // In a destructor this virtual call reaches the version of vLens, whatever a derived class
  // overrides. The photos are already unbound, so the views find them without this lens.
  NotifyCamerasChanged();
  if (libraryFlag == kLibraryEntry && wasLibraryEntry) g_lensLibraryChanged = 1;
}

void vLens::CopyCalibration(const vLens& other) {
  index = other.index;
  focalLength = other.focalLength;
  k1 = other.k1;
  k2 = other.k2;
  k3 = other.k3;
  tableCount = other.tableCount;
  tableRadii = other.tableRadii;
  tableValues = other.tableValues;
  calibrationDate = other.calibrationDate;
  kind = other.kind;
  cameraName = other.cameraName;
}

void vLens::Assign(const vLens& other) {
  name = other.name;
  vCamera::Assign(other);
  CopyCalibration(other);
  ClearAccumulators();
  assigned = 1;
  libraryFlag = kSameAsLibrary;
}

void vLens::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vLens::NotifyCamerasChanged() {
  if (g_cameraDataSink) g_cameraDataSink->CamerasChanged();
}

// tableCount is a public field, so the writers use it clamped to the arrays' room: 9 gives 7, -1
// gives 0.
int32_t vLens::TableCountInRange() const { return std::clamp(tableCount, 0, kTableSize); }

// Counts back from the last place to the last one set. With places 0, 1 and 3 set the result is 4:
// the unset place 2 is written too, so that place 3 keeps its position.
int32_t vLens::UsedFiducialCount() const {
  int32_t used = kFiducialCount;
  while (used > 0 && fiducials[static_cast<std::size_t>(used - 1)].IsUnset()) --used;
  return used;
}

void vLens::WriteText(std::ostream& out) const {
  out << kTextTag << ' ' << kTextVersion << ' ';
  WriteNameAndFilm(out);
  out << ' ' << FormatNumber(focalLength) << ' ';
  WriteBodyFields(out);
  // The length comes first because the name may hold blanks. An empty name adds nothing after its
  // 0, and the next field brings its own blank.
  out << ' ' << cameraName.size();
  if (!cameraName.empty()) out << ' ' << cameraName;
  // Fiducials at their defaults past the last one set carry nothing, so the
  // line stops there.
  const int32_t fiducialCount = UsedFiducialCount();
  out << ' ' << fiducialCount << ' ' << kind << ' ' << FormatNumber(k1) << ' ' << FormatNumber(k2)
      << ' ' << FormatNumber(k3) << ' ' << TableCountInRange();
  for (int32_t i = 0; i < TableCountInRange(); ++i) {
    out << ' ' << FormatNumber(tableRadii[static_cast<std::size_t>(i)]) << ' '
        << FormatNumber(tableValues[static_cast<std::size_t>(i)]);
  }
  for (int32_t i = 0; i < fiducialCount; ++i) {
    out << ' ';
    fiducials[static_cast<std::size_t>(i)].WriteText(out);
  }
  out << '\n';
}

void vLens::ReadText(vLibraryLine& line) {
  const int32_t version = line.ReadInt("version");
  // A version 0 line names no camera, so the default name of a new lens must go.
  cameraName.clear();
  ReadNameAndFilm(line);
  focalLength = line.ReadReal("focal length");
  if (version > 0) {
    ReadDigital(line, version > 6);
    imageWidth = line.ReadInt("image width");
    imageHeight = line.ReadInt("image height");
    magnification = line.ReadReal("magnification");
    const int32_t cameraNameLength = line.ReadInt("camera name length");
    if (cameraNameLength > 0) cameraName = line.ReadName(cameraNameLength, "camera name");
  }
  // The fiducial count stands before the kind and the table, its entries after them, so the count
  // waits here; it stays 0 for versions 0 and 1.
  int32_t fiducialCount = 0;
  if (version > 1) fiducialCount = line.ReadCount(kFiducialCount, "fiducial count");
  if (version > 2) kind = line.ReadShort("kind");
  if (version > 4) {
    k1 = line.ReadReal("k1");
    k2 = line.ReadReal("k2");
    k3 = line.ReadReal("k3");
  }
  if (version > 2) {
    tableCount = line.ReadCount(kTableSize, "distortion table count");
    for (std::size_t i = 0; i < static_cast<std::size_t>(tableCount); ++i) {
      tableRadii[i] = line.ReadReal("distortion table radius");
      tableValues[i] = line.ReadReal("distortion table value");
    }
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(fiducialCount); ++i) {
    fiducials[i].ReadText(line);
  }
  line.ExpectEnd();
}

void vLens::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kVersion);
    ar.WriteString(name);
    for (double v : {filmWidth, filmHeight, filmCentreX, filmCentreY, focalLength}) ar.WriteDouble(v);
    ar.WriteI32(digital);
    ar.WriteI32(imageWidth);
    ar.WriteI32(imageHeight);
    ar.WriteDouble(magnification);
    ar.WriteString(cameraName);
    ar.WriteI32(kFiducialCount);
    ar.WriteDateTime(calibrationDate);
    ar.WriteI16(kind);
    for (double v : {k1, k2, k3}) ar.WriteDouble(v);
    const int32_t count = TableCountInRange();
    ar.WriteI32(count);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
      ar.WriteDouble(tableRadii[i]);
      ar.WriteDouble(tableValues[i]);
    }
    for (vLensFiducial& fiducial : fiducials) fiducial.Serialize(ar);
    return;
  }
  ReadRecord(ar);
  MeetLibrary();
}

// Fields a version lacks keep the values the lens had. Nothing here touches g_lenses, so when a
// count out of range or a short archive raises an error, the half-read lens is still outside the
// library.
void vLens::ReadRecord(vArchive& ar) {
  const uint16_t version = ar.ReadU16();
  name = ar.ReadString();
  filmWidth = ar.ReadDouble();
  filmHeight = ar.ReadDouble();
  filmCentreX = ar.ReadDouble();
  filmCentreY = ar.ReadDouble();
  focalLength = ar.ReadDouble();
  if (version != 0) {
    if (version > 6) {
      digital = ar.ReadI32();
    } else {
      // Before version 7 the word is 16 bits wide and is only a yes or no: 4 becomes 1.
      digital = ar.ReadI16() != 0 ? 1 : 0;
    }
    imageWidth = ar.ReadI32();
    imageHeight = ar.ReadI32();
    magnification = ar.ReadDouble();
    cameraName = ar.ReadString();
  }
  int32_t fiducialCount = 0;
  if (version > 1) {
    fiducialCount = ar.ReadI32();
    if (fiducialCount < 0 || fiducialCount > kFiducialCount) {
      throw vArchiveError("lens \"" + name + "\": fiducial count " +
                          std::to_string(fiducialCount) + " is outside 0 to 8");
    }
  }
  if (version > 2) {
    if (version > 5) calibrationDate = ar.ReadDateTime();
    kind = ar.ReadI16();
    if (version > 4) {
      k1 = ar.ReadDouble();
      k2 = ar.ReadDouble();
      k3 = ar.ReadDouble();
    }
    const int32_t count = ar.ReadI32();
    if (count < 0 || count > kTableSize) {
      throw vArchiveError("lens \"" + name + "\": distortion table count " +
                          std::to_string(count) + " is outside 0 to 7");
    }
    tableCount = count;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
      tableRadii[i] = ar.ReadDouble();
      tableValues[i] = ar.ReadDouble();
    }
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(fiducialCount); ++i) {
    fiducials[i].Serialize(ar);
  }
}

// The lens's name is cleaned first, since the note about its camera quotes it and AddToList looks
// it up.
void vLens::MeetLibrary() {
  // A project file may carry any name; lens.dat holds one record a line.
  CleanLibraryName(name, vLibraryNameKind::kLens, "the lens", [this](const std::string& candidate) {
    // Tells whether a candidate name is taken: only a library lens of that name with another
    // calibration blocks it. One with the same calibration does not, and AddToList will flag this
    // lens as equal to it.
    vLens* namesake = nullptr;
    for (vLens* lens : g_lenses) {
      if (lens->name == candidate) namesake = lens;
    }
    return namesake && !IsSameCalibration(*namesake);
  });
  // A camera has no record in the file: any of camera.dat's is another.
  CleanLibraryName(cameraName, vLibraryNameKind::kCamera, "the camera of the lens \"" + name + "\"",
                   [](const std::string& candidate) {
                     for (const vCamera* camera : g_cameras) {
                       if (camera->name == candidate) return true;
                     }
                     return false;
                   });
  AddToList();
}

// An entry still in the list when EmptyLensLibrary runs is deleted there, so it must come from
// new; a lens that is only flagged stays the caller's. g_lensLibraryChanged is left to the caller.
void vLens::AddToList() {
  vLens* namesake = nullptr;
  if (g_readingIndex) {
    if (auto found = g_readingIndex->find(name); found != g_readingIndex->end()) namesake = found->second;
  } else {
    for (vLens* lens : g_lenses) {
      if (lens->name == name) namesake = lens;
    }
  }
  if (namesake) {
    libraryFlag = IsSameCalibration(*namesake) ? kSameAsLibrary : kOtherCalibration;
    index = -1;
    return;
  }
  libraryFlag = kLibraryEntry;
  g_lenses.AddTail(this);
  // Later lines of the same read must find this lens as their namesake.
  if (g_readingIndex) (*g_readingIndex)[name] = this;
  // A negative index, which ReadLensFile sets, stays and uses up no number: after A and B with 0
  // and 1, a lens from the file keeps -1 and the counter stays 2.
  if (index >= 0) index = g_lensIndexCounter++;
}

int16_t vLens::IsSameCalibration(const vLens& other) const {
  const bool same = std::fabs(focalLength - other.focalLength) < kLengthTolerance &&
                    std::fabs(filmWidth - other.filmWidth) < kLengthTolerance &&
                    std::fabs(filmHeight - other.filmHeight) < kLengthTolerance &&
                    std::fabs(k1 - other.k1) < kCoefficientTolerance &&
                    std::fabs(k2 - other.k2) < kCoefficientTolerance &&
                    std::fabs(k3 - other.k3) < kCoefficientTolerance && kind == other.kind;
  return same ? 1 : 0;
}

void vLens::ClearCalibration() {
  k1 = k2 = k3 = 0.0;
  calibrationDate = kNoCalibrationDate;
  // Only the values that BuildDistortionTable can fill are zeroed; the radii, the count and a
  // seventh value stay.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kBuiltTableCount); ++i) tableValues[i] = 0.0;
}

void vLens::ClearAccumulators() {
  focalGradient = k1Gradient = k2Gradient = spareGradient = 0.0;
}

double vLens::BuildDistortionTable() {
  tableCount = kBuiltTableCount;
  const double halfDiagonal = 0.5 * std::sqrt(filmWidth * filmWidth + filmHeight * filmHeight);
  for (int32_t i = 0; i < kBuiltTableCount; ++i) {
    // For a 36 x 24 frame halfDiagonal is 21.633, so i = 1 gives r = 3.606: the table shows 3, and
    // the value uses r2 = 13.
    const double r = halfDiagonal * i / kBuiltTableCount;
    const double r2 = r * r;
    tableRadii[static_cast<std::size_t>(i)] = std::trunc(r);
    // The displacement belongs to the exact radius, not the rounded one the
    // table shows.
    tableValues[static_cast<std::size_t>(i)] = k1 * r2 + k2 * r2 * r2;
  }
  return halfDiagonal * (kBuiltTableCount - 1) / kBuiltTableCount;
}

double vLens::AverageFocalLength() {
  if (!g_photos) return -1.0;
  double sum = 0.0;
  int32_t count = 0;
  for (vPhoto* photo : *g_photos) {
    if (photo->lens != this || photo->focalState == 0) continue;
    sum += photo->focalLength;
    ++count;
  }
  if (count == 0) return -1.0;
  focalLength = sum / count;
  return focalLength;
}

double vLens::FocalLengthFromAxes() {
  if (!g_photos) return -1.0;
  // No limit on how far out the vanishing points may lie.
  constexpr double kAnyDistance = 999999.0;
  double sum = 0.0;
  int32_t count = 0;
  for (vPhoto* photo : *g_photos) {
    if (photo->lens != this) continue;
    photo->UpdateAxisStatus();
    const double focal = photo->FocalLengthFromVanishingPoints(kAnyDistance);
    if (focal <= 0.0) continue;
    sum += focal;
    ++count;
  }
  if (count == 0) return -1.0;
  focalLength = sum / count;
  return focalLength;
}

int16_t ReadLensFile(const std::string& path, std::vector<std::string>* problems) {
  std::string text;
  if (!ReadLibraryFile(path, text, problems)) return 0;
  std::istringstream in(text);
  // Cleared only now that the file is in memory: a read that failed above leaves the kept lines
  // and the library as they were.
  g_keptLensLines.clear();
  g_lensFileSync.StartRead(path);
  const ReadingIndexScope indexed;
  vRecordLineWriter<vLens> lineOf;
  ReadLibraryRecords(
      in, vLens::kTextTag, std::filesystem::path(path).filename().string(),
      [&lineOf](vLibraryLine& line) {
        auto lens = std::make_unique<vLens>();
        lens->ReadText(line);
        lens->index = -1;
        lens->AddToList();
        // A namesake is in the library: the unique_ptr deletes this lens, and false marks the line
        // as not taken. The same pointer frees a lens whose ReadText raised.
        if (lens->libraryFlag != vLens::kLibraryEntry) return false;
        g_lensFileSync.NoteRead(lens->name, line.Text(), lineOf(*lens));
        lens.release();  // the library holds it now
        return true;
      },
      problems, &g_keptLensLines);
  g_lensLibraryChanged = 0;
  return 1;
}

void EmptyLensLibrary() {
  // Each lens leaves the list's head as it goes, without a walk; emptying is
  // no change the person made to the library.
  const int16_t changed = g_lensLibraryChanged;
  while (vLens* lens = g_lenses.First()) delete lens;
  g_lensLibraryChanged = changed;
  g_keptLensLines.clear();
  g_lensFileSync.Clear();
}

int16_t WriteLensFile(const std::string& path, std::string* error) {
  std::vector<vLibraryRecordText> records;
  records.reserve(static_cast<std::size_t>(g_lenses.Count()));
  vRecordLineWriter<vLens> lineOf;
  for (vLens* lens : g_lenses) records.push_back({lens->name, lineOf(*lens)});
  // One lens serves for all lines: the name is read anew from each, and what else is left over
  // from the line before is not looked at.
  vLens reader;
  const auto nameOf = [&reader](vLibraryLine& line) {
    reader.ReadText(line);
    return reader.name;
  };
  std::string reason;
  if (WriteLibraryRecords(path, vLens::kTextTag, nameOf, records, g_keptLensLines, g_lensFileSync,
                          reason, LibraryLockWait())) {
    // The file now holds every change: closing need not ask again.
    g_lensLibraryChanged = 0;
    return 1;
  }
  GetLogStream() << "The lens library cannot be written to " << path << ": " << reason << '\n'
                 << std::flush;
  if (error) *error = reason;
  return 0;
}
