// The project file body (every entity record in a fixed order behind the
// settings, texts and counts, with the version gates of older files), the
// statistics report, and the load into a fresh project that the open one
// takes over only when the whole file was read.

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/shape3d.h"
#include "model/constraint.h"
#include "model/curve_object.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/grid.h"
#include "model/lens.h"
#include "model/library_line.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/project_image.h"
#include "model/record_registry.h"
#include "model/scene_node.h"
#include "model/station.h"
#include "model/texture.h"
#include "platform/archive.h"

namespace {

// Version gates of the body: the first version that carries each part.
constexpr uint16_t kFirstWithPerspective = 279;
constexpr uint16_t kFirstWithFigures = 1;
constexpr uint16_t kFirstWithTessellation = 317;  // older files carry a level that is not used
constexpr uint16_t kFirstWithReservedWord = 282;
constexpr uint16_t kFirstWithTexts = 4;
constexpr uint16_t kFirstWithText9 = 5;
constexpr uint16_t kFirstWithText10 = 281;
constexpr uint16_t kFirstWithCurves = 292;
constexpr uint16_t kFirstWithObjectTags = 6;
constexpr uint16_t kFirstWithFaceTags = 297;
constexpr uint16_t kFirstWithShownFaces = 254;

// The texts the file carries, in file order.
constexpr int kStoredTexts[] = {1, 3, 4, 5, 8, 9, 10};

// The fewest bytes a record of each list can take, for bounding the counts
// read before the records: a lens carries at least its version, name and five
// doubles, a material its version, name, eleven doubles, option word and
// texture name; every other record at least its version or tag word.
constexpr std::size_t kLensBytes = 2 + 1 + 5 * 8;
constexpr std::size_t kMaterialBytes = 2 + 1 + 11 * 8 + 2 + 1;
constexpr std::size_t kRecordBytes = 2;

// A photo being read binds its lens by name among the library lenses. The
// project's own lenses (a library lens has their name but another
// calibration) stand last in the library while the photos are read, so that
// the photos find them and not their namesakes; then they leave it again.
class LentLenses {
 public:
  explicit LentLenses(vLinkedList<vLens>& lenses) : lenses_(lenses) {
    for (vLens* lens : lenses_) g_lenses.AddTail(lens);
  }
  ~LentLenses() {
    for (vLens* lens : lenses_) g_lenses.Remove(lens);
  }
  LentLenses(const LentLenses&) = delete;
  LentLenses& operator=(const LentLenses&) = delete;

 private:
  vLinkedList<vLens>& lenses_;
};

struct BodyCounts {
  uint32_t lenses = 0;
  uint32_t materials = 0;
  uint32_t points = 0;
  uint32_t objects = 0;
  uint32_t lines = 0;
  uint32_t curves = 0;
  uint32_t faces = 0;
  uint32_t constraints = 0;
  uint32_t coplanar = 0;
  uint32_t photos = 0;
  uint32_t textures = 0;
};

uint32_t ReadCount(vArchive& ar, std::size_t minBytes, const char* what) {
  const uint32_t count = ar.ReadU32();
  ar.CheckCount(count, minBytes, what);
  return count;
}

BodyCounts ReadCounts(vArchive& ar, uint16_t version) {
  BodyCounts c;
  c.lenses = ReadCount(ar, kLensBytes, "lenses");
  c.materials = ReadCount(ar, kMaterialBytes, "materials");
  c.points = ReadCount(ar, kRecordBytes, "points");
  c.objects = ReadCount(ar, kRecordBytes, "objects");
  c.lines = ReadCount(ar, kRecordBytes, "lines");
  c.curves = version >= kFirstWithCurves ? ReadCount(ar, kRecordBytes, "curves") : 0;
  c.faces = ReadCount(ar, kRecordBytes, "faces");
  c.constraints = ReadCount(ar, kRecordBytes, "constraints");
  c.coplanar = ReadCount(ar, kRecordBytes, "coplanar constraints");
  c.photos = ReadCount(ar, kRecordBytes, "photos");
  c.textures = ReadCount(ar, kRecordBytes, "textures");
  // Each count alone fits; together they must fit too.
  const uint64_t least =
      uint64_t{c.lenses} * kLensBytes + uint64_t{c.materials} * kMaterialBytes +
      (uint64_t{c.points} + c.objects + c.lines + c.curves + c.faces + c.constraints + c.coplanar +
       c.photos + c.textures) * kRecordBytes;
  if (least > ar.Remaining()) {
    throw vArchiveError("project body: the record counts are larger than the file can hold");
  }
  return c;
}

[[noreturn]] void UnknownTag(const char* family, int32_t tag) {
  throw vArchiveError(std::string("project body: unknown ") + family + " record type " +
                      std::to_string(tag));
}

// The lenses the file carries: the library lenses that photos use, in
// library order, then the project's own lenses that photos use.
std::vector<vLens*> StoredLenses(const vProject& project) {
  std::vector<vLens*> lenses;
  for (vLens* lens : g_lenses) {
    if (project.CountLensUses(lens) > 0) lenses.push_back(lens);
  }
  for (vLens* lens : project.projectLenses) {
    if (project.CountLensUses(lens) > 0) lenses.push_back(lens);
  }
  return lenses;
}

// The materials the file carries: changed ones and used ones, in library order.
std::vector<vLibraryMaterial*> StoredMaterials(const vProject& project) {
  std::vector<vLibraryMaterial*> materials;
  for (vLibraryMaterial* material : g_materials) {
    if (material->changed || project.CountMaterialUsers(material) > 0) materials.push_back(material);
  }
  return materials;
}

// The reader gives every image its bit in the photo sets: a file with more
// images than they hold would open without some of them.
void CheckImagesFitPhotoSets(const vProject& project) {
  for (const vProjectImage* image : project.images) {
    if (image->Id() >= 0 && image->Id() <= vProjectImage::kLargestId) continue;
    const int32_t count = project.images.Count();
    const std::string room = "\"" + image->Path() + "\" has no room";
    if (count > vProjectImage::kLargestId) {
      throw vArchiveError("the project holds " + std::to_string(count) +
                          " photos and textures, more than the " +
                          std::to_string(vProjectImage::kLargestId) + " a project file can hold (" +
                          room + "); delete some and save again");
    }
    throw vArchiveError("the photo or texture \"" + image->Path() + "\" has the id " +
                        std::to_string(image->Id()) + ", which a project file cannot hold");
  }
}

void StoreBody(vProject& project, vArchive& ar) {
  CheckImagesFitPhotoSets(project);
  project.version = vProject::kVersion;
  ar.WriteU16(project.version);
  ar.WriteI32(project.PerspectiveCorrection());
  ar.WriteI32(project.CurveTessellation());
  ar.WriteI32(g_lastRuleSteps);
  ar.WriteI32(0);
  ar.WriteI32(0);
  ar.WriteI32(g_lastIterations);
  ar.WriteI16(project.reservedWord);
  for (int number : kStoredTexts) ar.WriteString(project.Text(number));

  const std::vector<vLens*> lenses = StoredLenses(project);
  const std::vector<vLibraryMaterial*> materials = StoredMaterials(project);
  ar.WriteU32(static_cast<uint32_t>(lenses.size()));
  ar.WriteU32(static_cast<uint32_t>(materials.size()));
  for (int32_t count : {project.points.Count(), project.objects.Count(), project.lines.Count(),
                        project.curves.Count(), project.faces.Count(),
                        project.constraints.Count(), project.coplanarConstraints.Count(),
                        project.photos.Count(), project.textures.Count()}) {
    ar.WriteU32(static_cast<uint32_t>(count));
  }

  for (vLens* lens : lenses) lens->Serialize(ar);
  for (vLibraryMaterial* material : materials) material->Serialize(ar);
  for (vPoint* point : project.points) point->Serialize(ar);
  for (vObject* object : project.objects) object->Serialize(ar);
  // Circles refer to the other curves, so they come after them.
  for (vCurveObject* curve : project.curves) {
    if (curve->TypeCode() != vCurveObject::kCodeCircle) curve->Serialize(ar);
  }
  for (vCurveObject* curve : project.curves) {
    if (curve->TypeCode() == vCurveObject::kCodeCircle) curve->Serialize(ar);
  }
  for (vEdge* line : project.lines) line->Serialize(ar, project.objects, project.points);
  for (vFace* face : project.faces) face->Serialize(ar, project.objects, project.points);
  for (vConstraint* constraint : project.constraints) {
    constraint->Serialize(ar, project.lines, project.version);
  }
  for (vPlaneObject* coplanar : project.coplanarConstraints) coplanar->Serialize(ar, project.version);
  for (vPhoto* photo : project.photos) photo->Serialize(ar, project.points, project.lines);
  for (vTexture* texture : project.textures) texture->Serialize(ar);
}

void ReadSettings(vProject& project, vArchive& ar, uint16_t version) {
  if (version >= kFirstWithPerspective) {
    // The setter, not the field alone: the threshold in force follows the mode.
    project.SetPerspectiveCorrection(static_cast<int16_t>(ar.ReadI32()));
  }
  if (version >= kFirstWithFigures) {
    int32_t level = ar.ReadI32();
    g_lastRuleSteps = ar.ReadI32();
    ar.ReadI32();
    ar.ReadI32();
    g_lastIterations = ar.ReadI32();
    if (version < kFirstWithTessellation) level = 0;
    // A level the setter refuses leaves the reset level in force.
    project.SetCurveTessellation(level);
  }
  if (version >= kFirstWithReservedWord) project.reservedWord = ar.ReadI16();
  if (version >= kFirstWithTexts) {
    for (int number : {1, 3, 4, 5, 8}) project.Text(number) = ar.ReadString();
  }
  if (version >= kFirstWithText9) project.Text(9) = ar.ReadString();
  if (version >= kFirstWithText10) project.Text(10) = ar.ReadString();
}

void ReadLenses(vProject& project, vArchive& ar, uint32_t count, vCleanedLibraryNames& cleaned) {
  // Every record is read before any name is cleaned: a cleaned name must
  // not meet that of a lens or camera further on in the file.
  std::vector<std::unique_ptr<vLens>> read;
  std::vector<std::string> names;
  std::vector<std::string> cameraNames;
  for (uint32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<vLens>());
    read.back()->ReadRecord(ar);
    names.push_back(read.back()->name);
    cameraNames.push_back(read.back()->cameraName);
  }
  cleaned.HoldFileNames(vLibraryNameKind::kLens, names);
  cleaned.HoldFileNames(vLibraryNameKind::kCamera, cameraNames);
  for (std::unique_ptr<vLens>& lens : read) {
    lens->MeetLibrary();
    switch (lens->libraryFlag) {
      case vLens::kLibraryEntry:
        lens.release();  // the library holds it now
        g_lensLibraryChanged = 1;
        break;
      case vLens::kOtherCalibration:
        // Kept as the file has it: the photos that name it were calibrated
        // with it, and the next save writes it again.
        project.projectLenses.AddTail(lens.release());
        break;
      default:
        break;  // the library's equal lens serves
    }
  }
}

// The file's materials meet the library as the program always merged them
// (an equal one gives way to the library's, a different one replaces the
// library's namesake), but no library material is deleted before the whole
// body has been read: a body that breaks off leaves the library as it was,
// and so every material that an open project refers to.
class MaterialMerge {
 public:
  // The library steps aside while the records register among themselves.
  MaterialMerge() {
    for (vLibraryMaterial* material : g_materials) library_.push_back(material);
    for (vLibraryMaterial* material : library_) g_materials.Remove(material);
  }
  ~MaterialMerge() {
    if (!committed_) Undo();
  }
  MaterialMerge(const MaterialMerge&) = delete;
  MaterialMerge& operator=(const MaterialMerge&) = delete;

  // Whether the library holds another material than `read` under `name`.
  bool LibraryHoldsOther(const vLibraryMaterial& read, const std::string& name) const {
    vLibraryMaterial* namesake = nullptr;
    for (vLibraryMaterial* material : library_) {
      if (material->name == name) namesake = material;
    }
    return namesake && !IsSame(read, *namesake);
  }

  // After the material records: the library comes back before the file's
  // materials; a file material equal to its library namesake goes, a
  // different one hides the namesake from the rest of the body.
  void Resolve() {
    std::vector<vLibraryMaterial*> read;
    for (vLibraryMaterial* material : g_materials) read.push_back(material);
    for (vLibraryMaterial* material : read) g_materials.Remove(material);
    for (vLibraryMaterial* material : library_) g_materials.AddTail(material);
    // The last material of each name in the list: a walk of the list for
    // each of thousands of materials would take minutes.
    std::unordered_map<std::string, vLibraryMaterial*> lastNamed;
    for (vLibraryMaterial* material : library_) lastNamed[material->name] = material;
    for (vLibraryMaterial* material : read) {
      const auto found = lastNamed.find(material->name);
      vLibraryMaterial* namesake = found != lastNamed.end() ? found->second : nullptr;
      if (namesake && IsSame(*material, *namesake)) {
        material->registerState = vLibraryMaterial::kSame;
        delete material;
        continue;
      }
      if (namesake) {
        material->registerState = vLibraryMaterial::kReplaced;
        g_materials.Remove(namesake);
        replaced_.push_back(namesake);
      }
      g_materials.AddTail(material);
      lastNamed[material->name] = material;
    }
  }

  // The body is whole: the replaced namesakes go for good.
  void Commit() {
    committed_ = true;
    for (vLibraryMaterial* material : replaced_) delete material;
  }

 private:
  // Compared as the library stands once an open project has let go of its
  // pictures: a library material's picture from that project does not count.
  static bool IsSame(const vLibraryMaterial& read, vLibraryMaterial& library) {
    vPhotoImage* picture = library.textureImage;
    library.textureImage = nullptr;
    const bool same = read.SameAs(library);
    library.textureImage = picture;
    return same;
  }

  void Undo() {
    std::vector<vLibraryMaterial*> read;
    for (vLibraryMaterial* material : g_materials) {
      if (std::find(library_.begin(), library_.end(), material) == library_.end()) {
        read.push_back(material);
      }
    }
    for (vLibraryMaterial* material : read) delete material;  // each leaves the list
    while (vLibraryMaterial* material = g_materials.First()) g_materials.Remove(material);
    for (vLibraryMaterial* material : library_) g_materials.AddTail(material);
  }

  std::vector<vLibraryMaterial*> library_;
  std::vector<vLibraryMaterial*> replaced_;
  bool committed_ = false;
};

void ReadMaterials(vArchive& ar, uint32_t count, const MaterialMerge& merge, vCleanedLibraryNames& cleaned) {
  // As the lenses: every name is known before the first is cleaned.
  std::vector<std::unique_ptr<vLibraryMaterial>> read;
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<vLibraryMaterial>());
    read.back()->ReadRecord(ar);
    names.push_back(read.back()->name);
  }
  cleaned.HoldFileNames(vLibraryNameKind::kMaterial, names);
  // The library stepped aside, so the file's materials register into an
  // empty one.
  const vMaterialRegisterIndex indexed;
  for (std::unique_ptr<vLibraryMaterial>& material : read) {
    const vLibraryMaterial& record = *material;
    // Registers among the file's materials; the library meets them later.
    material->MeetLibrary(
        [&merge, &record](const std::string& name) { return merge.LibraryHoldsOther(record, name); });
    if (material->registerState != vLibraryMaterial::kSame) material.release();
  }
}

void ReadObjects(vArchive& ar, uint16_t version, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    vObject* object = nullptr;
    if (version < kFirstWithObjectTags) {
      object = new vObject();
    } else {
      const uint16_t tag = ar.ReadU16();
      object = NewObjectForTag(tag);
      if (!object) UnknownTag("object", tag);
    }
    object->Serialize(ar);
  }
}

void ReadCurves(vArchive& ar, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const int16_t tag = ar.ReadI16();
    const vCurveObjectMaker make = FindCurveObjectMaker(tag);
    if (!make) UnknownTag("curve", tag);
    make()->Serialize(ar);
  }
}

void ReadFaces(vProject& project, vArchive& ar, uint16_t version, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t tag = version >= kFirstWithFaceTags ? ar.ReadU16() : vFace::kCode;
    if (tag != vFace::kCode && tag != vFace::kOldCode) UnknownTag("face", tag);
    (new vFace())->Serialize(ar, project.objects, project.points);
  }
}

// A constraint left without its members is of no use and goes at once; the
// proportional-length constraint is kept as read.
bool IsLeftIncomplete(const vConstraint& constraint, int16_t tag) {
  switch (tag) {
    case vConstraint::kCodePerpendicular:
    case vConstraint::kCodeEqualLength:
      return constraint.IsIncomplete() != 0;
    case vConstraint::kCodeProportionalLength:
      return false;
    default:
      return constraint.Check() != 0;
  }
}

void ReadConstraints(vProject& project, vArchive& ar, uint16_t version, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const int16_t tag = ar.ReadI16();
    const vConstraintMaker make = FindConstraintMaker(tag);
    if (!make) UnknownTag("constraint", tag);
    vConstraint* constraint = make();
    constraint->Serialize(ar, project.lines, version);
    if (IsLeftIncomplete(*constraint, tag)) delete constraint;
  }
}

void ReadCoplanarConstraints(vArchive& ar, uint16_t version, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const int16_t tag = ar.ReadI16();
    const vPlaneObjectMaker make = FindPlaneObjectMaker(tag);
    if (!make) UnknownTag("coplanar constraint", tag);
    make()->Serialize(ar, version);
  }
}

void LoadBody(vProject& project, vArchive& ar) {
  project.Reset();
  vCleanedLibraryNames cleaned;
  const uint16_t version = ar.ReadU16();
  project.version = version;
  ReadSettings(project, ar, version);
  const BodyCounts counts = ReadCounts(ar, version);

  ReadLenses(project, ar, counts.lenses, cleaned);
  MaterialMerge merge;
  ReadMaterials(ar, counts.materials, merge, cleaned);
  merge.Resolve();
  for (uint32_t i = 0; i < counts.points; ++i) (new vPoint())->Serialize(ar);
  ReadObjects(ar, version, counts.objects);
  ReadCurves(ar, counts.curves);
  for (uint32_t i = 0; i < counts.lines; ++i) {
    (new vEdge())->Serialize(ar, project.objects, project.points);
  }
  ReadFaces(project, ar, version, counts.faces);
  ReadConstraints(project, ar, version, counts.constraints);
  ReadCoplanarConstraints(ar, version, counts.coplanar);
  {
    LentLenses lent(project.projectLenses);
    for (uint32_t i = 0; i < counts.photos; ++i) {
      (new vPhoto())->Serialize(ar, project.points, project.lines);
    }
  }
  for (uint32_t i = 0; i < counts.textures; ++i) (new vTexture())->Serialize(ar);
  vImageIdFitting fitting = FitImageIdsIntoPhotoSets();
  project.imagesLeftOut = std::move(fitting.leftOut);
  project.imagesRenumbered = std::move(fitting.renumbered);
  project.namesNumbered = cleaned.NumberedCount();
  project.namesCleaned = cleaned.Take();

  project.BindMaterialTextures();
  if (version < kFirstWithShownFaces) {
    for (vFace* face : project.faces) face->ShowInPhotos(project.images);
  }
  merge.Commit();
}

// ---------------------------------------------------------------------------
// Loading into a fresh project

// The module-wide state beside a project: what a project's reset and its
// file body change.
struct ModuleState {
  int32_t idCounters[9];
  int32_t selected[4];
  int16_t selectionChanged[4];
  int32_t lastRuleSteps;
  int32_t lastIterations;
  double calcTime;
  double startAverageError;
  double startMaximumError;

  static ModuleState Capture() {
    return {{g_pointIdCounter, g_stationIdCounter, g_lineIdCounter, g_faceIdCounter,
             g_curveIdCounter, g_imageIdCounter, g_objectIdCounter, g_constraintIdCounter,
             g_planeObjectIdCounter},
            {g_selectedLines, g_selectedCurves, g_selectedFaces, g_selectedMarks},
            {g_lineSelectionChanged, g_curveSelectionChanged, g_faceSelectionChanged,
             g_selectionChanged},
            g_lastRuleSteps,
            g_lastIterations,
            g_calcTime,
            g_startAverageError,
            g_startMaximumError};
  }

  void Restore() const {
    int32_t* counters[9] = {&g_pointIdCounter, &g_stationIdCounter, &g_lineIdCounter,
                            &g_faceIdCounter, &g_curveIdCounter, &g_imageIdCounter,
                            &g_objectIdCounter, &g_constraintIdCounter, &g_planeObjectIdCounter};
    for (int i = 0; i < 9; ++i) *counters[i] = idCounters[i];
    g_selectedLines = selected[0];
    g_selectedCurves = selected[1];
    g_selectedFaces = selected[2];
    g_selectedMarks = selected[3];
    g_lineSelectionChanged = selectionChanged[0];
    g_curveSelectionChanged = selectionChanged[1];
    g_faceSelectionChanged = selectionChanged[2];
    g_selectionChanged = selectionChanged[3];
    g_lastRuleSteps = lastRuleSteps;
    g_lastIterations = lastIterations;
    g_calcTime = calcTime;
    g_startAverageError = startAverageError;
    g_startMaximumError = startMaximumError;
  }
};

// The lens library before a load, so that a failed load can be taken back,
// and the open project's references into the material library by name: a
// material of a file that was read whole may have replaced (deleted) the
// library's namesake while the open project was not the published one, whose
// faces and objects the namesake's destructor would otherwise have let go.
class LibrarySnapshot {
 public:
  explicit LibrarySnapshot(const vProject& project)
      : lensChanged_(g_lensLibraryChanged), lensIndex_(g_lensIndexCounter) {
    for (vLens* lens : g_lenses) lenses_.push_back(lens);
    for (vObject* object : project.objects) {
      if (object->material) objectMaterials_.push_back({object, object->material->name});
    }
    for (vFace* face : project.faces) {
      if (face->material) faceMaterials_.push_back({face, face->material->name});
    }
  }

  // Points the open project's faces and objects whose material has left the
  // library at the library material of the same name, if any.
  void RepairReferences() const {
    for (const auto& [object, name] : objectMaterials_) Repair(object->material, name);
    for (const auto& [face, name] : faceMaterials_) Repair(face->material, name);
  }

  // Takes back the lenses a failed load added to the library (with the
  // open project published again); the body itself takes back its materials.
  void RollBack() const {
    std::vector<vLens*> added;
    for (vLens* lens : g_lenses) {
      if (std::find(lenses_.begin(), lenses_.end(), lens) == lenses_.end()) added.push_back(lens);
    }
    for (vLens* lens : added) delete lens;
    g_lensLibraryChanged = lensChanged_;
    g_lensIndexCounter = lensIndex_;
  }

 private:
  static void Repair(vLibraryMaterial*& material, const std::string& name) {
    for (vLibraryMaterial* candidate : g_materials) {
      if (candidate == material) return;  // still in the library
    }
    material = LastMaterialNamed(name);
  }

  int16_t lensChanged_;
  int32_t lensIndex_;
  std::vector<vLens*> lenses_;
  std::vector<std::pair<vObject*, std::string>> objectMaterials_;
  std::vector<std::pair<vFace*, std::string>> faceMaterials_;
};

template <class T>
void MoveItems(vLinkedList<T>& from, vLinkedList<T>& to) {
  while (T* item = from.First()) {
    from.Remove(item);
    to.AddTail(item);
  }
}

}  // namespace

void vProject::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    StoreBody(*this, ar);
  } else {
    LoadBody(*this, ar);
  }
}

void vProject::LoadReplacing(const std::function<void(vProject& fresh)>& read) {
  const ModuleState before = ModuleState::Capture();
  const LibrarySnapshot libraries(*this);
  auto fresh = std::make_unique<vProject>();  // now the published project
  try {
    read(*fresh);
  } catch (...) {
    fresh.reset();
    PublishLists();
    before.Restore();
    SetCurveTessellation(curveTessellation_);
    SetPerspectiveCorrection(perspectiveCorrection_);
    libraries.RollBack();
    throw;
  }

  const ModuleState loaded = ModuleState::Capture();
  PublishLists();
  libraries.RepairReferences();
  Reset();

  // Every setting, then every list, moves over in its order.
  version = fresh->version;
  reserved = fresh->reserved;
  reservedWord = fresh->reservedWord;
  imagesCropped = fresh->imagesCropped;
  newStationPerImage = fresh->newStationPerImage;
  turntable = fresh->turntable;
  measurementsExact = fresh->measurementsExact;
  approximationTolerance = fresh->approximationTolerance;
  snapLines = fresh->snapLines;
  snapAngle = fresh->snapAngle;
  perspectiveCorrection_ = fresh->perspectiveCorrection_;
  curveTessellation_ = fresh->curveTessellation_;
  defaultLens = fresh->defaultLens;
  texts_ = fresh->texts_;
  imagesLeftOut = std::move(fresh->imagesLeftOut);
  imagesRenumbered = std::move(fresh->imagesRenumbered);
  namesCleaned = std::move(fresh->namesCleaned);
  namesNumbered = fresh->namesNumbered;
  MoveItems(fresh->constraints, constraints);
  MoveItems(fresh->coplanarConstraints, coplanarConstraints);
  MoveItems(fresh->curves, curves);
  MoveItems(fresh->lines, lines);
  MoveItems(fresh->faces, faces);
  MoveItems(fresh->images, images);
  MoveItems(fresh->photos, photos);
  MoveItems(fresh->textures, textures);
  MoveItems(fresh->objects, objects);
  MoveItems(fresh->grids, grids);
  MoveItems(fresh->planeObjects, planeObjects);
  MoveItems(fresh->points, points);
  MoveItems(fresh->stations, stations);
  MoveItems(fresh->projectLenses, projectLenses);
  sceneOutOfDate = 1;

  // The empty project's destructor resets the module-wide state and
  // withdraws the registry: both are this project's again afterwards.
  fresh.reset();
  PublishLists();
  loaded.Restore();
  SetCurveTessellation(curveTessellation_);
  SetPerspectiveCorrection(perspectiveCorrection_);
  // Materials bound to the old content's images lost them with it.
  BindMaterialTextures();
}

void vProject::WriteStatistics(std::ostream& out) {
  int32_t locatedPoints = 0;
  int32_t locatedPhotos = 0;
  int32_t unlocatedPoints = 0;
  int32_t unlocatedPhotos = 0;
  CountLocated(locatedPoints, locatedPhotos, unlocatedPoints, unlocatedPhotos);
  double average = 0.0;
  double maximum = 0.0;
  ErrorSummary(average, maximum);

  // Residuals are fractions of the picture; the report gives percentages.
  out << "LocatedPoints\n" << locatedPoints << '\n';
  out << "UnlocatedPoints\n" << unlocatedPoints << '\n';
  out << "LocatedImages\n" << locatedPhotos << '\n';
  out << "UnlocatedImages\n" << unlocatedPhotos << '\n';
  out << "AverageError\n" << average * 100.0 << '\n';
  out << "MaximumError\n" << maximum * 100.0 << '\n';
  out << "AnalysisAverageError\n" << g_startAverageError * 100.0 << '\n';
  out << "AnalysisMaximumError\n" << g_startMaximumError * 100.0 << '\n';
  out << "Calc3DTime\n" << g_calcTime << '\n';
  out << "Lines\n" << lines.Count() << '\n';
  out << "Faces\n" << faces.Count() << '\n';
  out << "Stations\n" << stations.Count() << '\n';
  out << "Images\n" << photos.Count() << '\n';
  out << "Textures\n" << textures.Count() << '\n';
  out << "BoundBoxDiagonal\n" << BoundingBox(1, 0).Extent() << '\n';

  CheckAxisLineDirections();
  vLinkedList<vProblem> problems;
  CollectProblems(problems, 1);
  out << "Problems\n" << problems.Count() << '\n';
  for (const vProblem* problem : problems) problem->Write(out);
  DeleteProblems(problems);
}
