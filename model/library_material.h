#pragma once
// A record of the material library: a named appearance for faces and
// objects, with an optional texture picture taken from a project image. The
// library list belongs to the application and outlives projects; it is read
// from and written to the text file material.dat.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/material.h"
#include "model/model_entity.h"
#include "platform/linked_list.h"

class vArchive;
class vFace;
class vLibraryLine;
class vProblem;
class vProjectImage;

class vLibraryMaterial : public vModelEntity, public vMaterial {
 public:
  // The tag before each record of material.dat.
  static constexpr int32_t kTextTag = 5;

  // How Register found the library.
  static constexpr int32_t kAdded = 0;     // a new name: appended
  static constexpr int32_t kSame = 1;      // an equal material had the name: not added
  static constexpr int32_t kReplaced = 2;  // a different one had it: replaced

  // A nameless material with the default colours; in no list.
  vLibraryMaterial();
  explicit vLibraryMaterial(const std::string& name);
  // Reads one material.dat record after its tag, then registers; a bad
  // field raises vLibraryLineError and registers nothing.
  explicit vLibraryMaterial(vLibraryLine& line);
  // Reads one material.dat record after its tag, without registering.
  void ReadText(vLibraryLine& line);
  vLibraryMaterial(const vLibraryMaterial&) = delete;
  vLibraryMaterial& operator=(const vLibraryMaterial&) = delete;
  // Leaves the library; the faces and objects that use it lose their
  // material, and the current material is cleared when it is this one.
  ~vLibraryMaterial() override;

  void ShowProperties() override;
  // Selects the faces that show this material.
  void Select(int32_t selector) override { SelectFaces(selector); }
  using vMaterial::Select;

  // Joins the library under this name, replacing a different material of
  // the same name; an equal one keeps its place and this one stays out
  // (register state kSame, result 1). Otherwise the library's new count.
  int32_t Register();
  // Same colours within 0.01 and the same texture (by picture, or by name
  // when neither has a picture).
  bool SameAs(const vLibraryMaterial& other) const;

  // The texture picture, found again by its file path among the project
  // images when none is bound.
  vPhotoImage* ResolveTextureImage();
  // Names the project image that holds the texture picture.
  void SetTexturePath(const std::string& path);
  // Takes the picture of the image (or none) as the texture; a texture cut
  // for the old picture is deleted.
  void SetTextureImage(vProjectImage* image);
  // Selects (with the flag) the faces of the material, and the faces
  // without a material of objects that have it.
  void SelectFaces(int32_t flag);
  // The faces that show the material: its own, and those without one of
  // objects that have it.
  int32_t CountFaces() const;
  bool IsShownBy(const vFace& face) const;
  // Asks the main frame to refill its material list.
  void RefreshMaterialCombo() const;
  // Appends the problems the material gives in an export format (0 3D
  // Studio, 2 DXF, 4 Inventor, 9 VRML 1.0, 10 VRML 2.0).
  void CheckExportNames(vLinkedList<vProblem>& problems, int32_t formatCode);

  // The material.dat record, on one line.
  void WriteText(std::ostream& out) const;
  // The project file record; loading ends with MeetLibrary, where a
  // different material of the library under a name is another material.
  void Serialize(vArchive& ar);
  // Reads a material record of a project file and nothing more.
  void ReadRecord(vArchive& ar);
  // Makes the name read from a project file fit material.dat, kept apart
  // from the other materials (CleanLibraryName, where `meetsOther` tells
  // the library's names of other materials), then Register.
  void MeetLibrary(const std::function<bool(const std::string&)>& meetsOther);

  // The name of the project image that holds the texture picture (for a
  // texture, its file's path); empty without one.
  std::string TextureFileName() const override;

  int32_t registerState = kAdded;
  int16_t pick = 0;
  // Set by the material dialogs on a change; the project file carries the
  // changed materials. Cleared when material.dat is written.
  int16_t changed = 0;
  // The file path of the texture picture as last stored or read.
  std::string textureName;
};

// The main frame's material list, which a material going away asks to be
// refilled. The user interface installs it; while none is installed nothing
// is refilled.
class vMaterialListHost {
 public:
  virtual ~vMaterialListHost() = default;
  virtual void RefreshMaterialCombo() = 0;
};

void InstallMaterialListHost(vMaterialListHost* host);
vMaterialListHost* GetMaterialListHost();

// The material library.
extern vLinkedList<vLibraryMaterial> g_materials;
// While it lives, Register finds a material's namesake by name in an index
// instead of walking the library: reading material.dat, or the thousands of
// materials of a project file, would otherwise take minutes. Only for a run
// of registrations into a library that was empty when it began and from
// which nothing but Register takes a material meanwhile, as the index is
// then the library.
class vMaterialRegisterIndex {
 public:
  vMaterialRegisterIndex();
  ~vMaterialRegisterIndex();
  vMaterialRegisterIndex(const vMaterialRegisterIndex&) = delete;
  vMaterialRegisterIndex& operator=(const vMaterialRegisterIndex&) = delete;

 private:
  std::unordered_map<std::string, vLibraryMaterial*> index_;
};

// Set by the material dialogs; the project close offers to save the library
// while it is set.
extern int16_t g_materialLibraryChanged;
// The main frame's selected material, or null.
extern vLibraryMaterial* g_currentMaterial;

// Empties the library and reads the file into it; false when it cannot be
// read (missing, a folder, unreadable, too large), and the library is then as
// it was. A bad record or a record of another kind is reported (to the log
// and to `problems`), passed over and kept for SaveMaterialLibrary; so is a
// record whose name came earlier in the file (the first keeps the name),
// reported when its values differ.
bool LoadMaterialLibrary(const std::string& path, std::vector<std::string>* problems = nullptr);
// Reads the file again under the changes a save has not yet written (a save
// refused, say, while another program held the file): the file's materials
// replace the library's others, while the materials changed or added here
// stay as they are and those deleted here stay deleted, still to be saved
// (g_materialLibraryChanged is set while any are left). False when the file
// cannot be read, and the library is then as it was.
bool LoadMaterialLibraryUnderChanges(const std::string& path, std::vector<std::string>* problems = nullptr);
// Writes the library, then the lines the last load did not take, to a new
// file that replaces `path` (its target, when it is a symbolic link) only
// once it is complete, with the old file's permissions, then clears the
// changed words. The materials are merged by name with what the file holds
// then (WriteLibraryRecords): what another running program saved there
// since the load stays. False when it could not be written, or when `path` is a
// file that could not be read whole (the reason in `error`): the old file,
// the changed words and g_materialLibraryChanged stay as they were.
bool SaveMaterialLibrary(const std::string& path, std::string* error = nullptr);
// Deletes every library material and forgets the lines the last load kept.
void EmptyMaterialLibrary();
