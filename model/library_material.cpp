#include "model/library_material.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "model/entity_lists.h"
#include "model/face.h"
#include "model/library_line.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/problem.h"
#include "model/project_image.h"
#include "model/texture.h"
#include "platform/archive.h"
#include "platform/log_stream.h"
#include "platform/number_text.h"

vLinkedList<vLibraryMaterial> g_materials;
int16_t g_materialLibraryChanged = 0;
vLibraryMaterial* g_currentMaterial = nullptr;

namespace {

vMaterialListHost* g_materialListHost = nullptr;

// The lines of material.dat that the last load could not read: damaged
// records and records of another kind. Saving writes them back after the
// library, so a save never drops what the file held.
std::vector<std::string> g_keptMaterialLines;

// What material.dat held for each library material at the last load or save.
vLibraryFileSync g_materialFileSync;

// The index of the vMaterialRegisterIndex that lives, if one does.
std::unordered_map<std::string, vLibraryMaterial*>* g_loadingIndex = nullptr;

constexpr int32_t kTextVersion = 1;
constexpr uint16_t kRecordVersion = 1;

// Materials whose colours differ by less than this count as the same.
constexpr double kSameColourTolerance = 0.01;

// 3D Studio keeps material names of 16 characters and texture file names
// of 12 (8.3).
constexpr std::size_t kStudioNameLength = 16;
constexpr std::size_t kStudioFileNameLength = 12;

// Export format codes that name texture files in their output.
constexpr int32_t kFormatStudio = 0;
constexpr int32_t kFormatInventor = 4;
constexpr int32_t kFormatVrml1 = 9;
constexpr int32_t kFormatVrml2 = 10;

// Problem kinds of the material checks.
constexpr int32_t kProblemLongName = 38;
constexpr int32_t kProblemLongTextureName = 40;
constexpr int32_t kProblemUnlocatedTexture = 41;
constexpr int32_t kProblemMissingTextureFile = 43;

std::string LastCharacters(const std::string& text, std::size_t count) {
  return text.size() > count ? text.substr(text.size() - count) : text;
}

void ReadColour(vLibraryLine& line, vColor& colour, const char* red, const char* green,
                const char* blue) {
  colour.r = line.ReadReal(red);
  colour.g = line.ReadReal(green);
  colour.b = line.ReadReal(blue);
}

void WriteColour(std::ostream& out, const vColor& colour) {
  out << FormatNumber(colour.r) << ' ' << FormatNumber(colour.g) << ' ' << FormatNumber(colour.b)
      << ' ';
}

void SerializeColour(vArchive& ar, vColor& colour) {
  if (ar.IsStoring()) {
    ar << colour.r << colour.g << colour.b;
  } else {
    ar >> colour.r >> colour.g >> colour.b;
  }
}

bool IsFiniteColour(const vColor& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
}

// Whether deleting `old` would take `image` with it: a texture goes with
// the picture it was cut from.
bool IsCutFrom(const vProjectImage* image, const vProjectImage* old) {
  // The walk back through the sources ends within the image count unless
  // the sources loop.
  int32_t limit = (g_images ? g_images->Count() : 0) + 1;
  for (auto* texture = dynamic_cast<const vTexture*>(image); texture && limit-- > 0;
       texture = dynamic_cast<const vTexture*>(texture->source)) {
    if (texture->source == old) return true;
  }
  return false;
}

}  // namespace

void InstallMaterialListHost(vMaterialListHost* host) { g_materialListHost = host; }

vMaterialListHost* GetMaterialListHost() { return g_materialListHost; }

vLibraryMaterial::vLibraryMaterial() = default;

vLibraryMaterial::vLibraryMaterial(const std::string& materialName) { name = materialName; }

vLibraryMaterial::vLibraryMaterial(vLibraryLine& line) {
  ReadText(line);
  Register();
}

void vLibraryMaterial::ReadText(vLibraryLine& line) {
  const int32_t version = line.ReadInt("version");
  name = line.ReadName(line.ReadInt("name length"), "name");
  ReadColour(line, ambient, "ambient red", "ambient green", "ambient blue");
  ReadColour(line, diffuse, "diffuse red", "diffuse green", "diffuse blue");
  ReadColour(line, specular, "specular red", "specular green", "specular blue");
  transparency = line.ReadReal("transparency");
  shininess = line.ReadReal("shininess");
  if (version > 0) {
    textureName = line.ReadName(line.ReadInt("texture name length"), "texture name");
  }
  // A later version may carry more fields; ours ends here.
  if (version <= kTextVersion) line.ExpectEnd();
}

vLibraryMaterial::~vLibraryMaterial() {
  g_materials.Remove(this);
  if (g_objects) {
    for (vObject* object : *g_objects) {
      if (object->material == this) object->material = nullptr;
    }
  }
  if (g_faces) {
    for (vFace* face : *g_faces) {
      if (face->material == this) face->material = nullptr;
    }
  }
  if (g_currentMaterial == this) g_currentMaterial = nullptr;
  RefreshMaterialCombo();
}

void vLibraryMaterial::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vLibraryMaterial::RefreshMaterialCombo() const {
  if (vMaterialListHost* host = GetMaterialListHost()) host->RefreshMaterialCombo();
}

vMaterialRegisterIndex::vMaterialRegisterIndex() { g_loadingIndex = &index_; }

vMaterialRegisterIndex::~vMaterialRegisterIndex() { g_loadingIndex = nullptr; }

int32_t vLibraryMaterial::Register() {
  vLibraryMaterial* namesake = nullptr;
  if (g_loadingIndex) {
    if (auto found = g_loadingIndex->find(name); found != g_loadingIndex->end()) namesake = found->second;
  } else {
    for (vLibraryMaterial* material : g_materials) {
      if (material != this && material->name == name) namesake = material;
    }
  }
  if (namesake && SameAs(*namesake)) {
    registerState = kSame;
    return 1;
  }
  registerState = kAdded;
  if (namesake) {
    registerState = kReplaced;
    delete namesake;
  }
  if (g_loadingIndex) (*g_loadingIndex)[name] = this;
  return g_materials.AddTail(this);
}

bool vLibraryMaterial::SameAs(const vLibraryMaterial& other) const {
  if (!SameColours(other, kSameColourTolerance)) return false;
  if (textureImage != other.textureImage) return false;
  return textureImage || textureName == other.textureName;
}

vPhotoImage* vLibraryMaterial::ResolveTextureImage() {
  if (textureImage || textureName.empty() || !g_images) return textureImage;
  for (vProjectImage* image : *g_images) {
    if (image->Path() == textureName) {
      textureImage = image;
      break;
    }
  }
  return textureImage;
}

void vLibraryMaterial::SetTexturePath(const std::string& path) {
  if (auto* holder = dynamic_cast<vProjectImage*>(textureImage)) holder->name = path;
}

void vLibraryMaterial::SetTextureImage(vProjectImage* image) {
  vPhotoImage* picture = image;
  if (textureImage && textureImage != picture) {
    // A texture is cut for its material and goes when the material takes
    // another picture; a photo used as a texture stays in the project.
    auto* old = dynamic_cast<vTexture*>(textureImage);
    if (old && !IsCutFrom(image, old)) delete old;
  }
  textureImage = picture;
}

bool vLibraryMaterial::IsShownBy(const vFace& face) const {
  return face.material ? face.material == this : face.owner && face.owner->material == this;
}

void vLibraryMaterial::SelectFaces(int32_t flag) {
  if (!g_faces) return;
  for (vFace* face : *g_faces) {
    if (IsShownBy(*face)) face->Select(flag);
  }
}

int32_t vLibraryMaterial::CountFaces() const {
  if (!g_faces) return 0;
  int32_t count = 0;
  for (const vFace* face : *g_faces) count += IsShownBy(*face) ? 1 : 0;
  return count;
}

std::string vLibraryMaterial::TextureFileName() const {
  if (auto* holder = dynamic_cast<const vProjectImage*>(textureImage)) return holder->name;
  return std::string();
}

void vLibraryMaterial::CheckExportNames(vLinkedList<vProblem>& problems, int32_t formatCode) {
  if (formatCode == kFormatStudio) {
    if (name.size() > kStudioNameLength) {
      problems.AddTail(
          new vProblem(kProblemLongName, name, LastCharacters(name, kStudioNameLength)));
    }
    if (textureImage) {
      const std::string file = TextureFileNamePart(textureImage->Path());
      if (file.size() > kStudioFileNameLength) {
        problems.AddTail(new vProblem(kProblemLongTextureName, file,
                                      LastCharacters(file, kStudioFileNameLength)));
      }
    }
  }
  // Without a located camera the texture cannot be corrected for perspective.
  if (auto* texture = dynamic_cast<vTexture*>(textureImage); texture && texture->flagA == 0) {
    auto* photo = dynamic_cast<vPhoto*>(texture->source);
    if (!photo || !photo->IsSolved()) {
      problems.AddTail(new vProblem(kProblemUnlocatedTexture, photo, textureImage->Path()));
    }
  }
  const bool namesTextureFiles =
      formatCode == kFormatInventor || formatCode == kFormatVrml1 || formatCode == kFormatVrml2;
  if (namesTextureFiles && textureImage && TextureFileName().empty()) {
    problems.AddTail(new vProblem(kProblemMissingTextureFile, int32_t{0}, textureImage->Path()));
  }
}

void vLibraryMaterial::WriteText(std::ostream& out) const {
  std::string texture = textureImage ? textureImage->Path() : textureName;
  // A picture's path may hold a line break; the file keeps it with a blank
  // there, as a hint that no longer finds the picture but leaves the record
  // whole.
  CleanLibraryText(texture);
  out << std::to_string(kTextTag) << ' ' << std::to_string(kTextVersion) << ' '
      << std::to_string(name.size()) << ' ' << name
      << ' ';
  WriteColour(out, ambient);
  WriteColour(out, diffuse);
  WriteColour(out, specular);
  out << FormatNumber(transparency) << ' ' << FormatNumber(shininess) << ' '
      << std::to_string(texture.size()) << ' ' << texture << '\n';
}

void vLibraryMaterial::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << name;
    SerializeColour(ar, ambient);
    SerializeColour(ar, diffuse);
    SerializeColour(ar, specular);
    if (textureImage) textureName = textureImage->Path();
    ar << transparency << shininess << option << textureName;
    return;
  }
  ReadRecord(ar);
  MeetLibrary([this](const std::string& candidate) {
    vLibraryMaterial* namesake = nullptr;
    for (vLibraryMaterial* material : g_materials) {
      if (material != this && material->name == candidate) namesake = material;
    }
    return namesake && !SameAs(*namesake);
  });
}

void vLibraryMaterial::ReadRecord(vArchive& ar) {
  uint16_t version = 0;
  ar >> version >> name;
  SerializeColour(ar, ambient);
  SerializeColour(ar, diffuse);
  SerializeColour(ar, specular);
  ar >> transparency >> shininess >> option;
  if (version > 0) {
    ar >> textureName;
  } else {
    ar.ReadU16();  // a word older files carry in the texture's place
  }
  if (!IsFiniteColour(ambient) || !IsFiniteColour(diffuse) || !IsFiniteColour(specular) ||
      !std::isfinite(transparency) || !std::isfinite(shininess)) {
    throw vArchiveError("material " + name + ": a colour value is not a number");
  }
}

void vLibraryMaterial::MeetLibrary(const std::function<bool(const std::string&)>& meetsOther) {
  // A project file may carry any name; material.dat holds one record a line.
  CleanLibraryName(name, vLibraryNameKind::kMaterial, "the material", meetsOther);
  Register();
}

void EmptyMaterialLibrary() {
  // The main frame refills its list once, not once a material: with a large
  // library that alone took minutes.
  vMaterialListHost* host = g_materialListHost;
  g_materialListHost = nullptr;
  const bool hadMaterials = !g_materials.IsEmpty();
  // Each material leaves the list's head as it goes, without a walk.
  while (vLibraryMaterial* material = g_materials.First()) delete material;
  g_keptMaterialLines.clear();
  g_materialFileSync.Clear();
  g_materialListHost = host;
  if (host && hadMaterials) host->RefreshMaterialCombo();
}

namespace {

// Empties the library and takes the records of the text material.dat held.
void LoadMaterialText(const std::string& path, const std::string& text, std::vector<std::string>* problems) {
  EmptyMaterialLibrary();
  std::istringstream in(text);
  g_materialFileSync.StartRead(path);
  const vMaterialRegisterIndex indexed;
  vRecordLineWriter<vLibraryMaterial> lineOf;
  ReadLibraryRecords(
      in, vLibraryMaterial::kTextTag, std::filesystem::path(path).filename().string(),
      [&lineOf](vLibraryLine& line) {
        auto material = std::make_unique<vLibraryMaterial>();
        material->ReadText(line);
        // A name already read keeps its first material, as lens.dat keeps
        // its first lens; the later record stays in the file for the person
        // to settle (replacing the first would lose it for good at the next
        // save). Only one that differs is worth a word.
        if (auto found = g_loadingIndex->find(material->name); found != g_loadingIndex->end()) {
          if (material->SameAs(*found->second)) return false;
          throw vLibraryLineError("a material named \"" + material->name +
                                  "\" came earlier in the file with other values; this one is "
                                  "not used but stays in the file");
        }
        material->Register();
        g_materialFileSync.NoteRead(material->name, line.Text(), lineOf(*material));
        material.release();  // the library holds it now
        return true;
      },
      problems, &g_keptMaterialLines);
  g_materialLibraryChanged = 0;
}

std::unordered_map<std::string, vLibraryMaterial*> MaterialsByName() {
  std::unordered_map<std::string, vLibraryMaterial*> byName;
  for (vLibraryMaterial* material : g_materials) byName.emplace(material->name, material);
  return byName;
}

}  // namespace

bool LoadMaterialLibrary(const std::string& path, std::vector<std::string>* problems) {
  std::string text;
  if (!ReadLibraryFile(path, text, problems)) return false;
  LoadMaterialText(path, text, problems);
  return true;
}

bool LoadMaterialLibraryUnderChanges(const std::string& path, std::vector<std::string>* problems) {
  std::string text;
  if (!ReadLibraryFile(path, text, problems)) return false;
  std::vector<vLibraryRecordText> records;
  records.reserve(static_cast<std::size_t>(g_materials.Count()));
  vRecordLineWriter<vLibraryMaterial> lineOf;
  for (const vLibraryMaterial* material : g_materials) records.push_back({material->name, lineOf(*material)});
  const vLibraryFileSync::Pending pending = g_materialFileSync.PendingChanges(records);

  // The changed materials themselves step aside while the file is read, so
  // that whatever points at them (the current material, a face's material)
  // keeps pointing at the same values.
  std::vector<vLibraryMaterial*> changed;
  {
    const auto byName = MaterialsByName();
    for (const std::string& name : pending.changed) {
      vLibraryMaterial* material = byName.at(name);
      g_materials.Remove(material);
      changed.push_back(material);
    }
  }
  LoadMaterialText(path, text, problems);
  auto byName = MaterialsByName();
  for (vLibraryMaterial* material : changed) {
    if (auto found = byName.find(material->name); found != byName.end()) delete found->second;
    g_materials.AddTail(material);
  }
  for (const std::string& name : pending.deleted) {
    if (auto found = byName.find(name); found != byName.end()) delete found->second;
  }
  // Still to be saved: the read noted the file, which they differ from.
  if (!pending.changed.empty() || !pending.deleted.empty()) g_materialLibraryChanged = 1;
  return true;
}

bool SaveMaterialLibrary(const std::string& path, std::string* error) {
  std::vector<vLibraryRecordText> records;
  records.reserve(static_cast<std::size_t>(g_materials.Count()));
  vRecordLineWriter<vLibraryMaterial> lineOf;
  for (const vLibraryMaterial* material : g_materials) {
    records.push_back({material->name, lineOf(*material)});
    const std::string texture = material->textureImage ? material->textureImage->Path() : material->textureName;
    if (const std::string fault = LibraryTextFault(texture); !fault.empty()) {
      GetLogStream() << "The texture path of the material \"" << material->name << "\" holds " << fault
                     << ", which material.dat cannot keep: it is written there with a blank in its place\n"
                     << std::flush;
    }
  }
  vLibraryMaterial reader;
  const auto nameOf = [&reader](vLibraryLine& line) {
    reader.ReadText(line);
    return reader.name;
  };
  std::string reason;
  if (!WriteLibraryRecords(path, vLibraryMaterial::kTextTag, nameOf, records, g_keptMaterialLines,
                           g_materialFileSync, reason, LibraryLockWait())) {
    GetLogStream() << "The material library cannot be written to " << path << ": " << reason << '\n'
                   << std::flush;
    if (error) *error = reason;
    return false;
  }
  for (vLibraryMaterial* material : g_materials) material->changed = 0;
  g_materialLibraryChanged = 0;
  return true;
}
