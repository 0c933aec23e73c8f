/*
 * Builds the project tree's contents as plain items of text, image number, entity pointer and
 * children, and carries out selecting and deleting from the tree. FillsOn decides from a hint and
 * a change count whether the tree is out of date, and Fill then rebuilds it whole and sorts it.
 * The items point to the model's own entities, so after a deletion they are stale until the next
 * Fill; DeleteTreeEntity therefore sends a hint on which the tree rebuilds. Lenses and materials
 * come from global lists, the rest from the project.
 */
#include "app/project_tree.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/display_state.h"
#include "app/document.h"
#include "app/document_host.h"
#include "app/document_texts.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "model/constraint.h"
#include "model/edge.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "model/texture.h"
#include "resources/text_table.h"

namespace {

// Texts of the categories and of the line kinds.
constexpr int kTextObjects = 60347;
constexpr int kTextStations = 60348;
constexpr int kTextImages = 60349;
constexpr int kTextMaterials = 60350;
constexpr int kTextLenses = 60351;
constexpr int kTextTextureMaps = 60352;
constexpr int kTextConstraints = 60353;
constexpr int kTextPoints = 60360;
constexpr int kTextLines = 60374;
constexpr int kTextSkew = 60409;
constexpr int kTextKinds[] = {60400, 60401, 60402, 60406, 60407, 60408};  // kinds 1 to 6

constexpr int kTextPerpendicularName = 60383;
constexpr int kTextParallelName = 60187;
constexpr int kTextColinearName = 60188;
constexpr int kTextEqualLengthName = 60252;
constexpr int kTextProportionalName = 60380;
constexpr int kTextCoplanarName = 60189;

// Child objects are listed this deep below the top ones.
constexpr int kObjectDepth = 16;
// Every open photo view counts: the tree shows every point the filter lets
// through, whatever the views show.
constexpr int32_t kAllViews = 9999;

// A whole number right-aligned in three places, as "%3.ld" writes it (a
// zero has no digits at that precision).
std::string IdField(int id) {
  // 5 becomes two blanks and a 5, 1234 stays as it is, and 0 gives three blanks. The padding also
  // makes the text sort by number up to 999, since a blank comes before a digit: 9 goes before 10.
  std::string digits = id == 0 ? std::string() : std::to_string(id);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
  return digits;
}

// A number with three decimals right-aligned in twelve places, as "%12.3lf"
// writes it in the "C" format; wider numbers take the room they need.
std::string CoordinateField(double value) {
  // The largest double has 309 digits before the point, so sign, point and three decimals bring
  // the longest finite text to 314 characters, which fits. to_chars ignores the locale, so the
  // decimal mark is a point: 1.5 gives seven blanks and 1.500.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  std::string text(buffer, result.ptr);
  if (text.size() < 12) text.insert(0, 12 - text.size(), ' ');
  return text;
}

std::string KindText(int kind) {
  // Kinds count from 1 and the table from 0. A kind outside 1 to 6 gets the skew text.
  if (kind >= 1 && kind <= 6) return LoadText(kTextKinds[kind - 1]);
  return LoadText(kTextSkew);
}

// Sorts each level on its own, children staying with their parent. Being stable, it keeps items
// with equal text, such as several parallel constraints, in the order in which they were added.
void SortTree(std::vector<vTreeItem>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const vTreeItem& a, const vTreeItem& b) { return TreeTextLess(a.text, b.text); });
  for (vTreeItem& item : items) SortTree(item.children);
}

// A category stands for no entity, so its pointer is null; code that acts on a tree item must
// allow for that.
vTreeItem Category(int textId, int image) { return vTreeItem{LoadText(textId), image, nullptr, {}}; }

vTreeItem ObjectItem(vObject& object, int depth) {
  vTreeItem item{object.name + (object.showFlag == 0 ? " (HIDE)" : ""), tree_image::kObject, &object, {}};
  // Top objects have depth 0, so objects down to depth 16 are listed and those at 16 show no
  // children. The limit also bounds the recursion.
  if (depth < kObjectDepth) {
    for (vObject* child : object.children) item.children.push_back(ObjectItem(*child, depth + 1));
  }
  return item;
}

// A photo can appear twice in the tree: under the images, where markInactive is true, and under
// its station, where it is false and the note about calculation is left out.
vTreeItem PhotoItem(vPhoto& photo, bool markInactive) {
  std::string text = photo.Path();
  if (markInactive && photo.useInCalculation == 0) text += " (NOT ACTIVE)";
  return vTreeItem{text, photo.IsSolved() ? tree_image::kImage : tree_image::kNotLocated, &photo, {}};
}

void AddConstraints(const vProject& project, std::vector<vTreeItem>& roots) {
  // Without constraints of either sort the category is left out, unlike points or lines, which
  // keep an empty one.
  if (project.constraints.IsEmpty() && project.coplanarConstraints.IsEmpty()) return;
  vTreeItem category = Category(kTextConstraints, tree_image::kConstraints);
  for (vConstraint* constraint : project.constraints) {
    int text = 0;
    int image = 0;
    switch (constraint->TypeCode()) {
      case vConstraint::kCodePerpendicular:
        text = kTextPerpendicularName;
        image = tree_image::kPerpendicular;
        break;
      case vConstraint::kCodeParallel:
        text = kTextParallelName;
        image = tree_image::kParallel;
        break;
      case vConstraint::kCodeColinear:
        text = kTextColinearName;
        image = tree_image::kColinear;
        break;
      case vConstraint::kCodeEqualLength:
        text = kTextEqualLengthName;
        image = tree_image::kLength;
        break;
      case vConstraint::kCodeProportionalLength:
        text = kTextProportionalName;
        image = tree_image::kLength;
        break;
      default:
        // Goes on to the next constraint, so a type without a name here adds no item. If there are
        // only such constraints, the category still appears, but empty.
        continue;
    }
    category.children.push_back(vTreeItem{LoadText(text), image, constraint, {}});
  }
  for (vPlaneObject* coplanar : project.coplanarConstraints) {
    category.children.push_back(vTreeItem{LoadText(kTextCoplanarName), tree_image::kCoplanar, coplanar, {}});
  }
  roots.push_back(std::move(category));
}

}  // namespace

std::string StationItemText(int id, bool located, double x, double y, double z) {
  std::string text = "Station " + IdField(id);
  if (located) {
    text += " (" + CoordinateField(x) + "  " + CoordinateField(y) + "  " + CoordinateField(z) + ")";
  }
  return text;
}

std::string PointItemText(int id, bool located, double x, double y, double z) {
  std::string text = "Point " + IdField(id);
  if (located) {
    text += " (" + CoordinateField(x) + "  " + CoordinateField(y) + "  " + CoordinateField(z) + ")";
  }
  return text;
}

std::string LineItemText(int id, bool hasLength, double length, const std::string& kind) {
  // The id comes before length and kind, so the sort puts lines in order of id, whether or not
  // they have a length.
  if (hasLength) return "Line " + IdField(id) + " (" + CoordinateField(length) + ") " + kind;
  return "Line " + IdField(id) + "                   " + kind;
}

// Compares byte by byte without regard to case, and a text that is the start of another comes
// first. The casts matter: tolower is undefined for a negative char, which bytes above 127 can be.
bool TreeTextLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

bool vProjectTreeContents::RebuildsOnHint(int hint) {
  switch (hint) {
    case kHintPhotosChanged:
    case kHintCameraChanged:
    case kHintEntityChanged:
    case kHintSelectionDropped:
    case kHintProjectReset:
    case kHintCalculated:
      return true;
    default:
      return false;
  }
}

bool vProjectTreeContents::FillsOn(int hint, uint64_t changes) const {
  if (RebuildsOnHint(hint) || hint == kHintModelEdited) return true;
  // Idle hints refill the tree only if the count differs from the one the last Fill stored. That
  // catches changes that came without a rebuilding hint and spares a rebuild on every idle call.
  return hint == kHintIdle && changes != shownChanges_;
}

void vProjectTreeContents::Fill(const vProject& project, uint64_t changes) {
  // Stored here and not in FillsOn, so asking twice without filling gives the same answer.
  shownChanges_ = changes;
  roots_.clear();
  vTreeItem objects = Category(kTextObjects, tree_image::kObject);
  vTreeItem images = Category(kTextImages, tree_image::kImage);
  vTreeItem stations = Category(kTextStations, tree_image::kStation);
  vTreeItem points = Category(kTextPoints, tree_image::kPoint);
  vTreeItem lines = Category(kTextLines, tree_image::kLine);
  vTreeItem lenses = Category(kTextLenses, tree_image::kLens);
  vTreeItem materials = Category(kTextMaterials, tree_image::kMaterial);

  if (!project.textures.IsEmpty()) {
    vTreeItem textures = Category(kTextTextureMaps, tree_image::kTextureMaps);
    for (vTexture* texture : project.textures) {
      textures.children.push_back(vTreeItem{texture->Path(), tree_image::kTexture, texture, {}});
    }
    roots_.push_back(std::move(textures));
  }
  AddConstraints(project, roots_);

  for (vObject* object : project.objects) {
    // Objects with a parent are skipped because ObjectItem reaches them through that parent;
    // otherwise they would be listed twice.
    if (!object->parent) objects.children.push_back(ObjectItem(*object, 0));
  }
  for (vPhoto* photo : project.photos) images.children.push_back(PhotoItem(*photo, true));

  for (vStation* station : project.stations) {
    const bool located = station->IsCoordinateKnown();
    vTreeItem item{StationItemText(station->Id(), located, station->coordinate.x, station->coordinate.y,
                                   station->coordinate.z),
                   located ? tree_image::kStation : tree_image::kNotLocated, station, {}};
    for (vPhoto* photo : station->photos) item.children.push_back(PhotoItem(*photo, false));
    stations.children.push_back(std::move(item));
  }

  for (vPoint* point : project.points) {
    vPointPosition* position = point->GetPosition(0);
    // Points hidden by the display filter are left out altogether, while shown ones without
    // coordinates stay, with the not-located image and no numbers.
    if (!IsPositionShown(position, kAllViews)) continue;
    const bool located = position->IsCoordinateKnown();
    points.children.push_back(vTreeItem{
        PointItemText(point->Id(), located, position->coordinate.x, position->coordinate.y,
                      position->coordinate.z),
        located ? tree_image::kPoint : tree_image::kNotLocated, position, {}});
  }

  for (vEdge* line : project.lines) {
    vEdgePosition* record = line->FindPosition(0);
    if (!record || !IsLineRecordShown(record)) continue;
    const bool hasLength = record->HasLength();
    lines.children.push_back(vTreeItem{LineItemText(line->Id(), hasLength, record->length,
                                                    KindText(line->GetAxisType())),
                                       hasLength ? tree_image::kLine : tree_image::kNotLocated, line, {}});
  }

  for (vLens* lens : g_lenses) lenses.children.push_back(vTreeItem{lens->name, tree_image::kLens, lens, {}});
  for (vLibraryMaterial* material : g_materials) {
    materials.children.push_back(vTreeItem{material->name, tree_image::kMaterial, material, {}});
  }

  for (vTreeItem* category : {&objects, &images, &stations, &points, &lines, &lenses, &materials}) {
    // Moves each category out of its local variable, so children must be added before this loop.
    roots_.push_back(std::move(*category));
  }
  // Sorts the categories too, so their order in the tree follows their loaded texts and not the
  // order in which they were added.
  SortTree(roots_);
}

void SelectTreeEntity(vDoc& doc, vModelEntity* entity) {
  // Clears first, so a null entity, as a category has, simply leaves nothing newly selected. The
  // views are not told from here.
  doc.ClearSelectionCounts(g_displayMode);
  if (entity) entity->Select(g_displayMode);
}

bool DeleteTreeEntity(vDoc& doc, vModelEntity* entity) {
  if (!entity) return false;
  // The calculation walks the project's lists while it pumps messages.
  if (doc.IsCalculating()) {
    ShowMessageId(kTextCalculationRunning);
    return false;
  }
  DocumentHost().BeginWaitCursor();
  // The entity goes before the views are updated, so the trees they rebuild no longer find it.
  // After a return of true the caller's pointer is dead; after false nothing was deleted.
  delete entity;
  doc.SetModifiedFlag();
  doc.UpdateAllViews(nullptr, kHintPhotosChanged);
  DocumentHost().EndWaitCursor();
  return true;
}
