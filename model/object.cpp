/*
 * Implements objects that own lines, faces, keyed frames and point coordinates, from reading their
 * records to building meshes and DXF output. Frames and coordinates enter their object's lists
 * when constructed and leave them when destroyed, and objects do the same with g_objects. Records
 * refer to parents and materials by name and to points by id, so a link is only made if its target
 * is already loaded. Loading runs SerializeBody, then reads the coordinates, then drops those
 * whose point wasn't found. Geometry calls take a position key, and only faces located at that key
 * enter a mesh.
 */
#include "model/object.h"

#include <algorithm>
#include <string>
#include <vector>

#include "geometry/shape3d.h"
#include "model/calibration_grid.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/grid.h"
#include "model/keyed_frame.h"
#include "model/library_line.h"
#include "model/library_material.h"
#include "model/model_hooks.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/project_image.h"
#include "model/scene_node.h"
#include "platform/archive.h"
#include "platform/text_stream.h"

namespace {

constexpr uint16_t kCoordinateVersion = 0;

// The smallest records after an object's counts: a frame (version,
// quaternion, key, flag) and a point coordinate (version, point id, x, y, z,
// three states, the second value and three fixed flags).
constexpr std::size_t kFrameBytes = 2 + 4 * 8 + 4 + 2;
// Comes to 66 bytes. Loading uses it to check a stored count before it creates that many
// coordinates.
constexpr std::size_t kCoordinateBytes = 2 + 4 + 3 * 8 + 3 * 2 + 3 * 8 + 3 * 2;

// Object names in export formats that limit them keep their last characters.
constexpr std::size_t kShortNameLength = 10;

// Both pointers stay null until something is installed, so each use below tests them first.
vObjectListHost* g_objectListHost = nullptr;
vObjectFactSink* g_objectFactSink = nullptr;

// The name a problem gives a texture picture: a texture's name is its file,
// a photo's picture has only its path.
std::string TextureNameOf(const vProjectImage& image) {
  return image.name.empty() ? image.Path() : image.name;
}

}  // namespace

void InstallObjectListHost(vObjectListHost* host) { g_objectListHost = host; }

vObjectListHost* GetObjectListHost() { return g_objectListHost; }

void InstallObjectFactSink(vObjectFactSink* sink) { g_objectFactSink = sink; }

vObjectFactSink* GetObjectFactSink() { return g_objectFactSink; }

// The walk doesn't stop at the first match: among objects of the same name the one added last
// wins. Returns null when none matches.
vObject* LastObjectNamed(const vLinkedList<vObject>& objects, const std::string& name) {
  vObject* found = nullptr;
  for (vObject* object : objects) {
    if (object->name == name) found = object;
  }
  return found;
}

vLibraryMaterial* LastMaterialNamed(const std::string& name) {
  // An object without a material stores an empty name, so an empty name has to come back as no
  // material, even if the library holds an unnamed one.
  if (name.empty()) return nullptr;
  vLibraryMaterial* found = nullptr;
  for (vLibraryMaterial* material : g_materials) {
    if (material->name == name) found = material;
  }
  return found;
}

// Cleans the name before the lookup, so the match is made against the cleaned spelling. A name
// that isn't in the library gives null.
vLibraryMaterial* MaterialOfRecord(std::string name) {
  return LastMaterialNamed(CleanedRecordName(vLibraryNameKind::kMaterial, std::move(name)));
}

// ---------------------------------------------------------------------------
// vObjectFrame

vObjectFrame::vObjectFrame(vObject* o, int32_t k) : key(k), object(o) {
  if (object) object->frames.AddTail(this);
}

vObjectFrame::~vObjectFrame() {
  if (object) object->frames.Remove(this);
}

void vObjectFrame::Serialize(vArchive& ar) { SerializeKeyedFrame(ar, *this, key, flag); }

// ---------------------------------------------------------------------------
// vObjectPointCoord

vObjectPointCoord::vObjectPointCoord(vObject* o, vPoint* p) : object(o) {
  if (object) object->pointCoords.AddTail(this);
  SetPoint(p);
}

vObjectPointCoord::vObjectPointCoord(vObject* o) : object(o) {
  if (object) object->pointCoords.AddTail(this);
}

// Leaves both lists that hold it. An owner that has already unlinked the coordinate sets object to
// null first, so that it isn't removed twice.
vObjectPointCoord::~vObjectPointCoord() {
  if (object) object->pointCoords.Remove(this);
  if (point) point->objectCoords.Remove(this);
}

void vObjectPointCoord::SetPoint(vPoint* newPoint) {
  // Setting the same point again returns early, which keeps the coordinate's place in the point's
  // list.
  if (point == newPoint) return;
  if (point) point->objectCoords.Remove(this);
  point = newPoint;
  if (point) point->objectCoords.AddTail(this);
}

bool vObjectPointCoord::IsKnown() const {
  return IsAxisStateKnown(stateX, fixedX) && IsAxisStateKnown(stateY, fixedY) &&
         IsAxisStateKnown(stateZ, fixedZ);
}

void vObjectPointCoord::AssertFacts() {
  if (vObjectFactSink* sink = GetObjectFactSink()) sink->AssertCoordinateFacts(*this);
}

// A fixed axis keeps its value, and a lower state can't replace a higher one. With stateX at 2, a
// call with state 1 is ignored, while one with state 2 overwrites the value. SetY and SetZ follow
// the same rule for their axes.
void vObjectPointCoord::SetX(double value, int32_t state) {
  if (fixedX || state < stateX) return;
  x = value;
  stateX = state;
}

void vObjectPointCoord::SetY(double value, int32_t state) {
  if (fixedY || state < stateY) return;
  y = value;
  stateY = state;
}

void vObjectPointCoord::SetZ(double value, int32_t state) {
  if (fixedZ || state < stateZ) return;
  z = value;
  stateZ = state;
}

// Copies values, states and fixed flags, but leaves the object and point links alone, so the copy
// stays in the lists it is in.
void vObjectPointCoord::CopyFrom(const vObjectPointCoord& other) {
  SetXYZ(other.x, other.y, other.z);
  secondValue = other.secondValue;
  stateX = other.stateX;
  stateY = other.stateY;
  stateZ = other.stateZ;
  fixedX = other.fixedX;
  fixedY = other.fixedY;
  fixedZ = other.fixedZ;
}

void vObjectPointCoord::Serialize(vArchive& ar) { SerializeRecord(ar); }

void vObjectPointCoord::SerializeRecord(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kCoordinateVersion);
    // An unbound coordinate writes back the id it was read with, so the reference isn't lost on
    // saving.
    ar.WriteI32(point ? point->Id() : storedPointId_);
    ar << x << y << z;
    // States pass through an unsigned 16-bit word, so only values from 0 to 65535 come back
    // unchanged.
    ar.WriteU16(static_cast<uint16_t>(stateX));
    ar.WriteU16(static_cast<uint16_t>(stateY));
    ar.WriteU16(static_cast<uint16_t>(stateZ));
    ar << secondValue.x << secondValue.y << secondValue.z;
    ar << fixedX << fixedY << fixedZ;
    return;
  }
  ar.ReadU16();  // the version says nothing yet
  storedPointId_ = ar.ReadI32();
  x = ar.ReadDouble();
  y = ar.ReadDouble();
  z = ar.ReadDouble();
  stateX = ar.ReadU16();
  stateY = ar.ReadU16();
  stateZ = ar.ReadU16();
  secondValue.x = ar.ReadDouble();
  secondValue.y = ar.ReadDouble();
  secondValue.z = ar.ReadDouble();
  fixedX = ar.ReadI16();
  fixedY = ar.ReadI16();
  fixedZ = ar.ReadI16();
  // Points must be loaded before this runs. Without a point list or a matching id the coordinate
  // stays unbound, and vObject::Serialize then deletes it.
  SetPoint(g_points ? FindPointById(*g_points, storedPointId_) : nullptr);
}

// ---------------------------------------------------------------------------
// vObject: creation and destruction

vObject::vObject(const std::string& objectName, int32_t id) : name(objectName) {
  // An id of -1 asks for a fresh one. A given id is kept and can only raise the counter: with the
  // counter at 7, id 12 moves it to 12, while id 3 leaves it at 7.
  if (id == -1) {
    id_ = TakeNextId(g_objectIdCounter);
  } else {
    id_ = id;
    g_objectIdCounter = std::max(g_objectIdCounter, id);
  }
  if (g_objects) g_objects->AddTail(this);
}

// Each loop unlinks the member and clears its back pointer before deleting it, so the member's
// destructor doesn't reach into this half-destroyed object. First() is asked again on every round
// because a deletion can take other members along.
vObject::~vObject() {
  while (vObjectPointCoord* coord = pointCoords.First()) {
    pointCoords.Remove(coord);
    coord->object = nullptr;
    delete coord;
  }
  while (vEdge* line = lines.First()) {
    lines.Remove(line);
    line->owner = nullptr;
    delete line;  // takes the faces bounded by it along
  }
  // The faces go with their object: nothing is left pointing at it.
  while (vFace* face = faces.First()) {
    faces.Remove(face);
    face->owner = nullptr;
    delete face;
  }
  while (vObjectFrame* frame = frames.First()) {
    frames.Remove(frame);
    frame->object = nullptr;
    delete frame;
  }
  if (g_objects) g_objects->Remove(this);
  // SetParent(nullptr) takes a child out of the children list, which is what ends the loop below.
  // The children survive as objects without a parent.
  SetParent(nullptr);
  while (vObject* child = children.First()) child->SetParent(nullptr);
  if (g_project && g_project->currentObject == this) g_project->currentObject = nullptr;
  // Comes after the removal from g_objects, so a combo filled from that list no longer shows this
  // object.
  if (vObjectListHost* host = GetObjectListHost()) host->FillObjectCombo();
}

// Turns the tag word at the start of a stored record into an empty object of the matching kind.
// The caller must read the tag itself, because vObject::Serialize writes it when storing but
// starts at the version when loading. An unknown tag gives null.
vObject* NewObjectForTag(uint16_t tag) {
  switch (tag) {
    case vObject::kCode: return new vObject();
    case vGrid::kCode: return new vGrid();
    case vCalibrationGrid::kCode: return new vCalibrationGrid();
    default: return nullptr;
  }
}

void vObject::SetParent(vObject* newParent) {
  if (parent) parent->children.Remove(this);
  // An object can't be its own parent; passing itself leaves it without one.
  parent = newParent == this ? nullptr : newParent;
  if (parent) parent->children.AddTail(this);
}

// ---------------------------------------------------------------------------
// vObject: the record

uint32_t vObject::SerializeBody(vArchive& ar, uint16_t& version) {
  if (ar.IsStoring()) {
    version = kVersion;
    ar.WriteU16(kVersion);
    ar.WriteString(name);
    ar.WriteString(parent ? parent->name : std::string());
    ar << moving << secondWord;
    ar.WriteU16(static_cast<uint16_t>(storedWord));
    ar.WriteI32(dxfLayer);
    ar << sameAsParentX << sameAsParentY << sameAsParentZ;
    ar << exportFlag << showFlag;
    ar.WriteString(material ? material->name : std::string());
    ar.WriteU32(static_cast<uint32_t>(frames.Count()));
    ar.WriteU32(static_cast<uint32_t>(pointCoords.Count()));
    for (vObjectFrame* frame : frames) frame->Serialize(ar);
    return static_cast<uint32_t>(pointCoords.Count());
  }
  version = ar.ReadU16();
  name = ar.ReadString();
  const std::string parentName = ar.ReadString();
  // The parent is looked up among the objects loaded so far, so it has to precede its children in
  // the file.
  SetParent(parentName.empty() || !g_objects ? nullptr : LastObjectNamed(*g_objects, parentName));
  moving = ar.ReadI16();
  secondWord = ar.ReadI16();
  // Fields that came with later versions get a default when an older record lacks them. A version
  // 4 record holds dxfLayer and exportFlag, but storedWord becomes 0 and showFlag 1.
  storedWord = version >= 5 ? ar.ReadU16() : 0;
  dxfLayer = version >= 2 ? ar.ReadI32() : 0;
  sameAsParentX = ar.ReadI16();
  sameAsParentY = ar.ReadI16();
  sameAsParentZ = ar.ReadI16();
  exportFlag = version >= 1 ? ar.ReadI16() : 1;
  showFlag = version >= 6 ? ar.ReadI16() : 1;
  material = MaterialOfRecord(ar.ReadString());
  const uint32_t frameCount = ar.ReadU32();
  const int32_t coordinateCount = ar.ReadI32();
  if (coordinateCount < 0) throw vArchiveError("object record: a negative coordinate count");
  ar.CheckCount(frameCount, kFrameBytes, "object frames");
  // The constructor already adds the frame to frames, so the pointer needn't be kept.
  for (uint32_t i = 0; i < frameCount; ++i) (new vObjectFrame(this, 0))->Serialize(ar);
  return static_cast<uint32_t>(coordinateCount);
}

void vObject::Serialize(vArchive& ar) {
  uint16_t version = 0;
  if (ar.IsStoring()) {
    ar.WriteU16(static_cast<uint16_t>(kCode));
    SerializeBody(ar, version);
    for (vObjectPointCoord* coord : pointCoords) coord->Serialize(ar);
    return;
  }
  const uint32_t count = SerializeBody(ar, version);
  // Records of version 3 put a word before each coordinate.
  const bool skipWord = version == 3;
  // A version 3 coordinate takes at least 68 bytes, the extra word included.
  ar.CheckCount(count, kCoordinateBytes + (skipWord ? 2 : 0), "object point coordinates");
  for (uint32_t i = 0; i < count; ++i) {
    if (skipWord) ar.ReadU16();
    (new vObjectPointCoord(this))->Serialize(ar);
  }
  DropUnboundCoordinates();
}

void vObject::DropUnboundCoordinates() {
  // Collected first and deleted afterwards, because each destructor removes its coordinate from
  // the list being walked.
  std::vector<vObjectPointCoord*> unbound;
  for (vObjectPointCoord* coord : pointCoords) {
    if (!coord->point) unbound.push_back(coord);
  }
  for (vObjectPointCoord* coord : unbound) delete coord;
}

// ---------------------------------------------------------------------------
// vObject: operations

void vObject::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vObject::Select(int32_t selector) {
  for (vEdge* line : lines) line->Select(selector);
  for (vFace* face : faces) face->Select(selector);
}

void vObject::ClearGradients() {
  for (vObjectPointCoord* coord : pointCoords) coord->ClearGradients();
}

void vObject::AssertFacts() {
  if (vObjectFactSink* sink = GetObjectFactSink()) sink->AssertObjectFacts(*this);
}

void vObject::RefreshLists() {
  if (vObjectListHost* host = GetObjectListHost()) host->FillObjectCombo();
}

void vObject::ClearCoordinateStates() {
  // The qualified name calls the base class's ClearStates directly, without virtual dispatch.
  for (vObjectPointCoord* coord : pointCoords) coord->vAxisStateCoord::ClearStates();
}

// Only a moving object has positions that differ by photo; otherwise, or without a photo, the key
// is 0.
int32_t vObject::PositionKey(const vProjectImage* photo) const {
  return moving && photo ? photo->positionKey : 0;
}

std::unique_ptr<vMeshBuilder> vObject::BuildMesh(int32_t key, int16_t subdivide) {
  int32_t located = 0;
  for (const vFace* face : faces) located += face->IsLocated(key) ? 1 : 0;
  vMeshNodeFactory* factory = GetMeshNodeFactory();
  // Returns null when no face is located at the key, no factory is installed or the factory makes
  // no node, so callers must test the result.
  if (located == 0 || !factory) return nullptr;
  std::unique_ptr<vMeshBuilder> node = factory->CreateMesh(name, material);
  if (!node) return nullptr;
  for (vFace* face : faces) {
    if (face->IsLocated(key)) face->BuildMesh(*node, key, material, subdivide);
  }
  return node;
}

double vObject::MeshMeasure(int32_t key) {
  std::unique_ptr<vMeshBuilder> node = BuildMesh(key, 0);
  // The mesh is built only for this measurement and freed on return; no mesh counts as area 0.
  return node ? node->Area() : 0.0;
}

void vObject::CollectLineSegments(vLinkedList<vShape3d>& scene, int32_t key) {
  for (const vEdge* line : lines) {
    vSegment3d segment;
    if (line->GetEnds3D(key, segment)) scene.AddTail(new vSegment3d(segment));
  }
}

void vObject::CollectTriangleEdges(vLinkedList<vShape3d>& scene, int32_t key) {
  for (const vFace* face : faces) {
    if (!face->IsLocated(key)) continue;
    for (const vFaceTriangle* triangle : face->triangles) {
      // Must precede the loop below, which dereferences all three corners.
      if (!triangle->HasAllCorners()) continue;
      v3DPoint at[3];
      for (int i = 0; i < 3; ++i) at[i] = triangle->corners[i]->GetPosition(key)->coordinate;
      // The modulo closes the outline: corners 0-1, 1-2 and 2-0. An edge shared by two triangles
      // is added twice.
      for (int i = 0; i < 3; ++i) scene.AddTail(new vSegment3d(at[i], at[(i + 1) % 3]));
    }
  }
}

int32_t vObject::CountFacesWithMaterial(const vLibraryMaterial* mat) const {
  int32_t count = 0;
  for (const vFace* face : faces) {
    // A face without its own material takes the object's. With object material A and faces holding
    // B, none and none, A counts 2 and B counts 1.
    if (face->material == mat || (!face->material && mat == material)) ++count;
  }
  return count;
}

bool vObject::UsesMaterial(const vLibraryMaterial* mat) const {
  // The object's own material counts as used even when no face shows it; null is never used.
  return mat && (material == mat || CountFacesWithMaterial(mat) > 0);
}

void vObject::ExportDxf(vDxfStream& out) {
  if (!exportFlag) return;
  out.SetLayer(std::to_string(dxfLayer));
  for (const vEdge* line : lines) {
    vSegment3d segment;
    if (line->GetEnds3D(0, segment)) segment.ExportDxf(out);
  }
  // Lines and mesh are both taken at key 0 and share the layer set above.
  if (std::unique_ptr<vMeshBuilder> node = BuildMesh(0, 0)) node->WriteDxf(out);
}

void vObject::CheckExportNames(vLinkedList<vProblem>& problems, int16_t longNamesAllowed) {
  if (!longNamesAllowed && name.size() > kShortNameLength) {
    // Reports the full name with its last ten characters: "LivingRoomWall" is paired with
    // "ngRoomWall".
    problems.AddTail(new vProblem(39, name, name.substr(name.size() - kShortNameLength)));
  }
  int32_t unlocated = 0;
  for (const vFace* face : faces) unlocated += face->IsLocated(0) ? 0 : 1;
  if (unlocated > 0) problems.AddTail(new vProblem(44, unlocated, name));
  for (const vFace* face : faces) {
    // Stops at the first face with a texture problem, so an object adds at most one such entry.
    if (const vProjectImage* texture = face->TextureProblem(material)) {
      problems.AddTail(new vProblem(42, TextureNameOf(*texture), name));
      break;
    }
  }
}
