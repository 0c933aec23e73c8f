#pragma once
// What the project tree lists: the categories of the open project (objects,
// images, stations, points, lines, lenses, materials, and texture maps and
// constraints when there are any) with an item per entity, each with its
// text, its picture number in the tree's image strip and the entity it
// stands for. Items are sorted by their texts as the tree control sorts
// them: byte by byte, ignoring case. The tree widget shows these items and
// fills them again on the hints that FillsOn names.

#include <cstdint>
#include <string>
#include <vector>

class vDoc;
class vModelEntity;
class vProject;

struct vTreeItem {
  std::string text;
  int image = 0;
  vModelEntity* entity = nullptr;  // null for the category items
  std::vector<vTreeItem> children;
};

// Picture numbers in the tree's image strip.
namespace tree_image {
inline constexpr int kObject = 0;
inline constexpr int kLens = 2;
inline constexpr int kImage = 4;
inline constexpr int kNotLocated = 5;
inline constexpr int kTextureMaps = 6;
inline constexpr int kMaterial = 7;
inline constexpr int kStation = 8;
inline constexpr int kConstraints = 10;
inline constexpr int kParallel = 11;
inline constexpr int kColinear = 12;
inline constexpr int kLength = 13;
inline constexpr int kCoplanar = 14;
inline constexpr int kPerpendicular = 16;
inline constexpr int kTexture = 17;
inline constexpr int kPoint = 26;
inline constexpr int kLine = 27;
inline constexpr int kCount = 28;
}  // namespace tree_image

class vProjectTreeContents {
 public:
  // Rebuilds every item from the project; points and lines pass the
  // document's display filter. `changes` is the document's change count
  // that the items now show.
  void Fill(const vProject& project, uint64_t changes = 0);
  const std::vector<vTreeItem>& Roots() const { return roots_; }

  // Whether the tree is rebuilt on a hint (photos, camera data, entities,
  // selection dropped, project reset, calculation finished).
  static bool RebuildsOnHint(int hint);
  // Whether the tree is filled again on a hint, the document's change count
  // being `changes`: on the hints above, on a model edit (908), and on the
  // idle pass when the document changed since the last fill (a point, line
  // or face just marked), once for each run of changes.
  bool FillsOn(int hint, uint64_t changes) const;

 private:
  std::vector<vTreeItem> roots_;
  uint64_t shownChanges_ = 0;
};

// The texts of the tree's items.
std::string StationItemText(int id, bool located, double x, double y, double z);
std::string PointItemText(int id, bool located, double x, double y, double z);
std::string LineItemText(int id, bool hasLength, double length, const std::string& kind);

// Orders two item texts as the tree does.
bool TreeTextLess(const std::string& a, const std::string& b);

// A new selection in the tree: the project drops its selection, then the
// item's entity (a point, a line, an object, a material, a constraint)
// selects what it stands for in the photos; a category selects nothing.
void SelectTreeEntity(vDoc& doc, vModelEntity* entity);

// Delete in the project tree: deletes the item's entity and sends hint 900.
// Nothing for a category item; refused with a message while a calculation
// runs. True when something was deleted.
bool DeleteTreeEntity(vDoc& doc, vModelEntity* entity);
