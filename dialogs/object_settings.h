#pragma once
// The Object dialog's values without its window, and the rules the object,
// grid and calibration grid dialogs share: which objects may be a parent,
// which names may be given, and the plane list's entries.
//
// Names are unique among the project's objects: look-ups by name (the
// parent, the file's parent field) pick the last object of a name, so a
// second object of the same name would quietly take the first one's place.
// A parent is never the object itself nor one of its descendants, which
// would close a loop that every walk of the object tree follows for ever.

#include <string>
#include <vector>

#include "platform/linked_list.h"

class vObject;
class vObjectEditHost;

// The open project's objects; none while no project is open.
const vLinkedList<vObject>& ProjectObjects();
// Whether candidate is the object or lies below it in the object tree.
bool IsSelfOrDescendant(const vObject* candidate, const vObject* object);
// The names of the objects that may become the object's parent (all of them
// for a new object), in list order.
std::vector<std::string> ParentCandidateNames(const vLinkedList<vObject>& objects, const vObject* object);
// The last object of that name that may become the object's parent, or null.
vObject* ParentNamed(const vLinkedList<vObject>& objects, const std::string& name, const vObject* object);
// 0 when the object (null: a new one) may take the name, else the id of the
// text that refuses it: 60155 for no name, 60154 for another object's name.
int NameRefusal(const vLinkedList<vObject>& objects, const std::string& name, const vObject* object);
// The names of the material library, in list order.
std::vector<std::string> LibraryMaterialNames();

// The plane list's entries "Skew", "XY", "YZ", "ZX" stand for the plane
// kinds 0, 4, 5, 6; any other kind has no entry (-1).
int PlaneEntryOfKind(int planeKind);
// The kind of an entry, or fallback for no entry.
int PlaneKindOfEntry(int entry, int fallback);

inline constexpr int kTextNameAlreadyUsed = 60154;
inline constexpr int kTextMustGiveName = 60155;
// A lens or material name that the library file could not keep.
inline constexpr int kTextNameNotForLibrary = 60670;

class vObjectSettings {
 public:
  // Copies the object's values; null prepares a new object.
  explicit vObjectSettings(vObject* object);

  // Shows the refusal and returns its text id, changing nothing; or marks
  // the document modified, makes the new object (with its key-0 frame) or
  // writes the edited one, sends hint 902 and has the lists refilled, and
  // returns 0.
  int Commit(vObjectEditHost& host);
  vObject* Object() const { return object_; }

  // Members in the order the dialog has always kept them.
  std::string materialName;
  std::string parentName;
  std::string name;
  int sameAsParentX = 0;
  int sameAsParentY = 0;
  int sameAsParentZ = 0;
  int exportFlag = 1;
  int dxfLayer = 0;
  std::string areaText;
  int showIn3D = 0;

 private:
  vObject* object_;
};
