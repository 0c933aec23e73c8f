/*
 * Builds a face from drawn vertices, four points or a file record, keeps its links to object,
 * lines and photos, and turns it into mesh triangles. The boundary entries give the order and
 * direction of the outline, the triangles cut that outline up, and the corner iterator walks the
 * entries for the tests and for the normal. Parts join the face's lists in their constructors and
 * leave them in their destructors, so a bare new is enough to attach one. Loading comes in two
 * steps: NewFaceForTag makes the object for a tag already read, then Serialize fills it, and
 * IsComplete tells whether its references were found. Mesh building needs located corners, which
 * IsLocated tests for a position key.
 */
#include "model/face.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point_list.h"
#include "geometry/rect2d.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face_boundary_entry.h"
#include "model/face_triangle.h"
#include "model/keyed_frame.h"
#include "model/library_material.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project_image.h"
#include "model/scene_node.h"
#include "model/texture.h"
#include "model/texture_mapper.h"
#include "model/vertex_chain.h"
#include "platform/archive.h"

namespace {

// These two are the versions written. Loading ignores the face's version, but the triangle's
// decides whether edge flags follow the ids.
constexpr uint16_t kFaceVersion = 0;
constexpr uint16_t kTriangleVersion = 1;

// The smallest records that can follow a face's counts: a boundary entry
// (version, line id, sense), a frame (version, quaternion, key, flag) and a
// version-0 triangle (version, three point ids).
constexpr std::size_t kEntryBytes = 2 + 4 + 2;
// This comes to 40 bytes: the version, four doubles, the key and the flag.
constexpr std::size_t kFrameBytes = 2 + 4 * 8 + 4 + 2;
// Version 0 gives the lower bound of 14 bytes. A version-1 triangle adds three 2-byte flags and
// takes 20, so testing with that size would refuse valid older records.
constexpr std::size_t kTriangleBytes = 2 + 3 * 4;

// A textured triangle is halved at most this many levels deep, so one
// triangle gives at most 2^8 pieces.
constexpr int kMaxSubdivisionDepth = 8;

// Plane kinds beyond the coordinate planes cannot come from this program.
int32_t ReadGlobalPlaneKind(vArchive& ar) {
  // Kinds 0 to 6 are kept and anything larger becomes 0. The value 7 must not come in from a
  // record, because MergeSelectionProperties uses it to mean that the selected faces differ.
  const uint16_t kind = ar.ReadU16();
  return kind >= 7 ? 0 : kind;
}

// The accepted range is the same as for the global kind: 6 stays 6, and 7 becomes 0.
int32_t ReadLocalPlaneKind(vArchive& ar) {
  const uint16_t kind = ar.ReadU16();
  return kind > 6 ? 0 : kind;
}

double Dot(const v3DVector& a, const v3DVector& b) { return v3DVector::Dot(a, b); }

v3DVector TriangleNormal(const v3DPoint& a, const v3DPoint& b, const v3DPoint& c) {
  // The result is not normalised: its length is twice the triangle's area, and it is zero when the
  // corners lie on one line. Swapping two corners reverses it.
  return v3DVector::Cross(b.Minus(a), c.Minus(a));
}

// Twice the vector area of a closed outline (summed over a fan from its
// first corner): the right-hand normal of the corners' order.
v3DVector OutlineNormal(const std::vector<v3DPoint>& corners) {
  // Fan triangles that turn against the outline subtract from the sum, so a concave outline still
  // gets the right side. With fewer than three corners the loop does not run and the sum stays as
  // constructed.
  v3DVector sum;
  for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
    sum = v3DVector::Sum(sum, TriangleNormal(corners[0], corners[i], corners[i + 1]));
  }
  return sum;
}

// One corner of a textured triangle on its way into the mesh.
struct TexturedCorner {
  // The place in space, the place in the texture picture and the viewing direction travel
  // together, so that a halving can work out all three for the new corner.
  v3DPoint at;
  v2DPoint texture;
  v3DVector direction;
};

// Emits the textured triangle (c1, c2, c3), halving it along c3-c1 while
// its corners are seen from too different directions for a flat texture.
void EmitTextured(vMeshBuilder& node, vTextureMapper& mapper, const vLibraryMaterial* appearance,
                  int16_t subdivide, const TexturedCorner& c1, const TexturedCorner& c2,
                  const TexturedCorner& c3, int depth) {
  // For directions of equal length the smallest dot product belongs to the pair furthest apart, so
  // one wide pair is enough to ask for a cut.
  const double spread = std::min({Dot(c1.direction, c2.direction), Dot(c2.direction, c3.direction),
                                  Dot(c3.direction, c1.direction)});
  if (subdivide && spread < g_perspectiveThreshold && depth < kMaxSubdivisionDepth &&
      mapper.IsOriented()) {
    // The new corner lies on the side c3-c1. As it becomes the second corner of both halves, the
    // next level cuts the sides c1-c2 and c2-c3 instead, and the pieces do not grow ever thinner.
    TexturedCorner middle;
    mapper.Halfway(c3.texture, c3.at, c1.texture, c1.at, middle.texture, middle.at,
                   middle.direction);
    // Both halves keep the turning sense of the whole: (c2, middle, c1) runs round like (c1, c2,
    // middle), and (c3, middle, c2) like (c2, c3, middle). Another order would turn some pieces'
    // normals over.
    EmitTextured(node, mapper, appearance, subdivide, c2, middle, c1, depth + 1);
    EmitTextured(node, mapper, appearance, subdivide, c3, middle, c2, depth + 1);
    return;
  }
  // The corners go in third to first, as in the untextured case of BuildMeshWith, which picks its
  // corner order with this reversal in mind.
  node.AddTexturedTriangle(c3.at, c2.at, c1.at, c3.texture, c2.texture, c1.texture, appearance);
}

}  // namespace

// ---------------------------------------------------------------------------
// vFaceTriangle

vFaceTriangle::vFaceTriangle(vFace* f, vPoint* p1, vPoint* p2, vPoint* p3, int16_t e1, int16_t e2,
                             int16_t e3)
    : face(f) {
  corners[0] = p1;
  corners[1] = p2;
  corners[2] = p3;
  edges[0] = e1;
  edges[1] = e2;
  edges[2] = e3;
  // The face owns the triangle from here on through its list. A triangle made without a face
  // belongs to whoever made it.
  if (face) face->triangles.AddTail(this);
}

vFaceTriangle::vFaceTriangle(vFace* f) : face(f) {
  if (face) face->triangles.AddTail(this);
}

vFaceTriangle::~vFaceTriangle() {
  // DeleteParts clears the face pointer before deleting, so this removal is for a triangle deleted
  // on its own.
  if (face) face->triangles.Remove(this);
}

void vFaceTriangle::Serialize(vArchive& ar, const vLinkedList<vPoint>& points) {
  if (ar.IsStoring()) {
    ar.WriteU16(kTriangleVersion);
    // A corner that was not found on loading is written with the id read for it, so the reference
    // survives loading and saving.
    for (int i = 0; i < 3; ++i) ar.WriteI32(corners[i] ? corners[i]->Id() : storedIds_[i]);
    for (int16_t edge : edges) ar.WriteI16(edge);
    return;
  }
  // The version must be known before the end of the record is read: a version-0 triangle stops
  // after the ids and keeps the flags 1, 1, 1 it was constructed with.
  const uint16_t version = ar.ReadU16();
  for (int i = 0; i < 3; ++i) {
    storedIds_[i] = ar.ReadI32();
    corners[i] = FindPointById(points, storedIds_[i]);
  }
  if (version != 0) {
    for (int16_t& edge : edges) edge = ar.ReadI16();
  }
}

// ---------------------------------------------------------------------------
// vFaceFrame

vFaceFrame::vFaceFrame(vFace* f, int32_t k) : key(k), face(f) {
  if (face) face->frames.AddTail(this);
}

vFaceFrame::~vFaceFrame() {
  if (face) face->frames.Remove(this);
}

void vFaceFrame::Serialize(vArchive& ar) { SerializeKeyedFrame(ar, *this, key, flag); }

// ---------------------------------------------------------------------------
// vFace: creation and destruction

vFace::vFace() {
  // The id is taken before the face joins the list, so a counter that has run out throws with
  // nothing to undo. The other constructors delegate to this one, so an exception in their bodies
  // runs the destructor, which takes the face out of its lists again.
  id_ = TakeNextId(g_faceIdCounter);
  if (g_faces) g_faces->AddTail(this);
}

vFace::vFace(int16_t planarFlag, int16_t rectangularFlag, int32_t globalKind, int32_t localKind,
             vLinkedList<vChainVertex>& chain, vObject* object, vLibraryMaterial* mat)
    : vFace() {
  planar = planarFlag;
  rectangular = rectangularFlag;
  globalPlaneKind = globalKind;
  localPlaneKind = localKind;
  material = mat;
  // The owner must be set before the chain is built, because BuildFromChain connects the chain's
  // points with lines in that owner.
  SetOwner(object);
  new vFaceFrame(this, 0);
  BuildFromChain(chain);
}

vFace::vFace(int16_t planarFlag, int16_t rectangularFlag, int16_t orientationFlag, vPoint* p1,
             vPoint* p2, vPoint* p3, vPoint* p4, vObject* object)
    : vFace() {
  planar = planarFlag;
  rectangular = rectangularFlag;
  orientation = orientationFlag;
  SetOwner(object);
  vPoint* corner[4] = {p1, p2, p3, p4};
  // The index wraps round, so the fourth line runs from p4 back to p1. An existing line may run
  // either way, and the entry's sense records it: 1 when the line starts at this side's first
  // corner, 0 when it is walked backwards.
  for (int i = 0; i < 4; ++i) {
    vPoint* from = corner[i];
    vPoint* to = corner[(i + 1) % 4];
    vEdge* line = from->FindOrCreateLine(to, object);
    new vFaceBoundaryEntry(this, line, line->pointA == from ? 1 : 0);
  }
  new vFaceFrame(this, 0);
  // The third side of both triangles is the diagonal between p1 and p3. It is no boundary line,
  // hence the flags 1, 1, 0.
  new vFaceTriangle(this, p1, p2, p3, 1, 1, 0);
  new vFaceTriangle(this, p3, p4, p1, 1, 1, 0);
}

void vFace::BuildFromChain(vLinkedList<vChainVertex>& chain) {
  // The chain's points and lines have to exist before anything below runs, since the boundary is
  // made by looking up lines between the points of neighbouring vertices.
  MaterializeChain(chain);
  ConnectChain(chain, owner);

  std::vector<vChainVertex*> vertices;
  for (vChainVertex* vertex : chain) vertices.push_back(vertex);
  if (vertices.size() < 2) return;

  // The last vertex stands on the first one's point: the outline leaves it out.
  v2DPointList outline;
  // A drawn triangle arrives as four vertices, the last on the first. This loop then gives three
  // outline corners, and the boundary loop below gives three sides, the third ending at the
  // closing vertex.
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
    outline.Add(new v2DPoint(vertices[i]->x, vertices[i]->y));
  }
  // The sign of the drawn area is kept because the points in space no longer tell from which side
  // the face was drawn. SeenSideNormal relies on it.
  orientation = outline.Area() > 0.0 ? 1 : 0;

  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
    vPoint* from = vertices[i]->point;
    vPoint* to = vertices[i + 1]->point;
    vEdge* line = from ? from->FindLineTo(to) : nullptr;
    if (!line) continue;  // connecting the chain joins every neighbour
    new vFaceBoundaryEntry(this, line, line->pointA == from ? 1 : 0);
  }

  // A side lies on the boundary when a boundary line joins its corners.
  auto onBoundary = [this](const vPoint* a, const vPoint* b) -> int16_t {
    // Both directions are compared, since a triangle may run along a line against the line's own
    // direction.
    for (const vFaceBoundaryEntry* entry : boundary) {
      const vEdge* line = entry->line;
      if (!line) continue;
      if ((line->pointA == a && line->pointB == b) || (line->pointA == b && line->pointB == a)) {
        return 1;
      }
    }
    return 0;
  };
  std::unique_ptr<vLinkedList<v2DTriangle>> pieces = outline.Triangulate();
  // Triangulation works on flat coordinates alone, so each piece's corners are traced back to
  // model points by looking up their coordinates in the chain.
  for (v2DTriangle* piece : *pieces) {
    vPoint* corner[3] = {nullptr, nullptr, nullptr};
    int n = 0;
    for (const v2DPoint* p : piece->Points()) {
      if (n < 3) corner[n++] = FindChainPoint(chain, *p);
    }
    new vFaceTriangle(this, corner[0], corner[1], corner[2], onBoundary(corner[0], corner[1]),
                      onBoundary(corner[1], corner[2]), onBoundary(corner[2], corner[0]));
  }
  // The list does not delete its items by itself: the pieces go here, and the list goes with its
  // unique_ptr.
  pieces->DeleteAll();
}

vFace::~vFace() {
  // The list pointer is null while no project exists, so a face can also be destroyed then.
  if (g_faces) g_faces->Remove(this);
  if (owner) owner->faces.Remove(this);
  owner = nullptr;
  // A selected face that goes away must leave the selection count too, or the count would stay one
  // too high.
  if (selected) {
    --g_selectedFaces;
    g_faceSelectionChanged = 1;
  }
  // The face and the constraint let go of each other before the constraint may be deleted, so its
  // deletion no longer meets a half-destroyed face.
  if (vPlaneObject* plane = coplanar) {
    plane->RemoveFace(this);
    coplanar = nullptr;
    if (plane->IsIncomplete()) delete plane;
  }
  DeleteParts();
}

void vFace::DeleteParts() {
  // Each part is unlinked and its face pointer cleared before the delete, so the part's destructor
  // does not try to leave the list a second time. Taking the first item until none is left avoids
  // walking a list that is changing.
  while (vFaceBoundaryEntry* entry = boundary.First()) {
    boundary.Remove(entry);
    entry->face = nullptr;
    delete entry;
  }
  while (vImageTriangle* triangle = photoTriangles.First()) {
    photoTriangles.Remove(triangle);
    triangle->face = nullptr;
    delete triangle;
  }
  while (vFaceFrame* frame = frames.First()) {
    frames.Remove(frame);
    frame->face = nullptr;
    delete frame;
  }
  while (vFaceTriangle* triangle = triangles.First()) {
    triangles.Remove(triangle);
    triangle->face = nullptr;
    delete triangle;
  }
}

vFace* NewFaceForTag(uint16_t tag) {
  if (tag == vFace::kCode) return new vFace();
  if (tag == vFace::kOldCode) return new vFace24();
  return nullptr;
}

// ---------------------------------------------------------------------------
// vFace: the record

void vFace::Serialize(vArchive& ar, const vLinkedList<vObject>& objects,
                      const vLinkedList<vPoint>& points) {
  if (ar.IsStoring()) {
    ar.WriteU16(kCode);  // older files' code 24 is not written again
    ar.WriteU16(kFaceVersion);
    ar.WriteI32(id_);
    ar.WriteU16(static_cast<uint16_t>(globalPlaneKind));
    ar.WriteU16(static_cast<uint16_t>(localPlaneKind));
    ar.WriteI16(planar);
    ar.WriteI16(rectangular);
    ar.WriteI16(orientation);
    // When no owner was found the name read from the file is written back, so saving does not lose
    // the reference.
    ar.WriteString(owner ? owner->name : storedOwnerName_);
    ar.WriteString(material ? material->name : std::string());
    ar.WriteU32(static_cast<uint32_t>(boundary.Count()));
    ar.WriteU32(static_cast<uint32_t>(frames.Count()));
    ar.WriteU32(static_cast<uint32_t>(triangles.Count()));
    // Without a project there is no line list, and an empty one stands in for it. Loading does the
    // same.
    const vLinkedList<vEdge> noLines;
    for (vFaceBoundaryEntry* entry : boundary) entry->Serialize(ar, g_lines ? *g_lines : noLines);
    for (vFaceFrame* frame : frames) frame->Serialize(ar);
    for (vFaceTriangle* triangle : triangles) triangle->Serialize(ar, points);
    ar.WriteU16(0);
    return;
  }
  ar.ReadU16();  // the version says nothing yet
  // The constructor has already drawn an id from the counter, and the record's id replaces it.
  // Loading can therefore leave gaps in the numbering, but the counter never falls below an id
  // read.
  id_ = ar.ReadI32();
  RaiseIdCounter(g_faceIdCounter, id_, "face record");
  globalPlaneKind = ReadGlobalPlaneKind(ar);
  localPlaneKind = ReadLocalPlaneKind(ar);
  planar = ar.ReadI16();
  rectangular = ar.ReadI16();
  orientation = ar.ReadI16();
  storedOwnerName_ = ar.ReadString();
  material = MaterialOfRecord(ar.ReadString());

  const uint32_t entryCount = ar.ReadU32();
  const uint32_t frameCount = ar.ReadU32();
  // The count is written unsigned but read signed, so a value of 2^31 or more shows up as negative
  // and is refused before it is converted to 64 bits.
  const int32_t triangleCount = ar.ReadI32();
  if (triangleCount < 0) throw vArchiveError("face record: a negative triangle count");
  // The counts are tested before any part is allocated, so a damaged count fails at once instead
  // of creating parts until the data runs out.
  ar.CheckCount(entryCount, kEntryBytes, "face boundary entries");
  ar.CheckCount(frameCount, kFrameBytes, "face frames");
  ar.CheckCount(static_cast<uint64_t>(triangleCount), kTriangleBytes, "face triangles");
  // Counts that fit one by one may not fit together: with 300 bytes left, 20 entries (160 bytes)
  // and 4 frames (160 bytes) each pass, but need 320. The sum is taken in 64 bits because a 32-bit
  // count times 40 would overflow.
  const uint64_t needed = entryCount * uint64_t{kEntryBytes} + frameCount * uint64_t{kFrameBytes} +
                          static_cast<uint64_t>(triangleCount) * kTriangleBytes;
  ar.CheckCount(needed, 1, "face boundary entries, frames and triangles");

  const vLinkedList<vEdge> noLines;
  const vLinkedList<vEdge>& lines = g_lines ? *g_lines : noLines;
  // Each new part joins the face's list before its record is read. The order of the file is kept,
  // and if a read throws, the part already belongs to the face and goes with it.
  for (uint32_t i = 0; i < entryCount; ++i) (new vFaceBoundaryEntry(this))->Serialize(ar, lines);
  for (uint32_t i = 0; i < frameCount; ++i) (new vFaceFrame(this, 0))->Serialize(ar);
  for (int32_t i = 0; i < triangleCount; ++i) (new vFaceTriangle(this))->Serialize(ar, points);
  ar.ReadU16();  // the trailer
  // A null result leaves the face without an owner, which IsComplete then reports.
  SetOwner(LastObjectNamed(objects, storedOwnerName_));
}

// ---------------------------------------------------------------------------
// vFace: selection and ownership

void vFace::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vFace::Select(int32_t selector) {
  // The count and the changed word move only on a real change, so selecting a face twice counts it
  // once. The repaint happens either way.
  if (!selected) {
    selected = 1;
    ++g_selectedFaces;
    g_faceSelectionChanged = 1;
  }
  Redraw(selector);
}

void vFace::Deselect(int32_t selector) {
  if (selected) {
    selected = 0;
    --g_selectedFaces;
    g_faceSelectionChanged = 1;
  }
  Redraw(selector);
}

void vFace::Redraw(int32_t selector) {
  for (vImageTriangle* triangle : photoTriangles) triangle->Invalidate(selector);
}

bool vFace::SetOwner(vObject* object) {
  // Null is refused rather than taken as "no owner", so this call cannot detach a face from its
  // object.
  if (!object || object == owner) return false;
  if (owner) owner->faces.Remove(this);
  owner = object;
  owner->faces.AddTail(this);
  return true;
}

void vFace::MergeSelectionProperties(int32_t& planeKind, vLibraryMaterial*& mat,
                                     vObject*& object) const {
  // For faces of kinds 2, 2 and 3 the value starts at 2, stays 2 and then turns to 7. It stays 7
  // from then on, as long as no face has that kind itself.
  if (planeKind != globalPlaneKind) planeKind = 7;
  if (mat != material) mat = nullptr;
  if (object != owner) object = nullptr;
}

// ---------------------------------------------------------------------------
// vFace: queries

vFaceFrame* vFace::GetFrameForPhoto(int32_t key) {
  vFaceFrame* found = nullptr;
  for (vFaceFrame* frame : frames) {
    if (frame->key == key) found = frame;
  }
  // A missing frame is added to the face's list, so this lookup can change the face. The caller
  // gets a pointer to something the face owns.
  return found ? found : new vFaceFrame(this, key);
}

bool vFace::AllCornersMarkedIn(const vProjectImage* photo) const {
  // In a closed boundary each corner is the end of one entry, so the end corners cover the
  // outline. A face without entries passes.
  for (const vFaceBoundaryEntry* entry : boundary) {
    const vPoint* corner = entry->EndCorner();
    if (!corner || !corner->FindMarkInPhoto(photo)) return false;
  }
  return true;
}

bool vFace::IsLocated(int32_t key) const {
  // Missing lines are ruled out first because the corner iterator stops at a corner it cannot get.
  // An unfinished walk would otherwise look like a face with all its corners located.
  if (boundary.IsEmpty()) return false;
  for (const vFaceBoundaryEntry* entry : boundary) {
    if (!entry->line) return false;
  }
  vFaceCornerIterator corners(*this, false);
  while (const vPoint* corner = corners.Next()) {
    const vPointPosition* position = corner->FindPosition(key);
    if (!position || !position->IsCoordinateKnown()) return false;
  }
  return true;
}

bool vFace::HasOwnConstraints() const {
  // Being planar does not count by itself: the face must also have a global plane kind other than
  // 0.
  return rectangular || (planar && globalPlaneKind != 0) || coplanar;
}

bool vFace::HasConstraints() const {
  if (HasOwnConstraints()) return true;
  for (const vFaceBoundaryEntry* entry : boundary) {
    if (entry->line && entry->line->HasConstraints()) return true;
  }
  return false;
}

vProjectImage* vFace::TextureProblem(const vLibraryMaterial* defaultMaterial) const {
  vProjectImage* image = TextureImageOf(material ? material : defaultMaterial);
  if (!image) return nullptr;
  // A texture cut from a photo takes its coordinates from the marks there.
  const vTexture* cut = dynamic_cast<const vTexture*>(image);
  // A texture without a source picture is looked up in itself, like an ordinary picture.
  const vProjectImage* marked = cut && cut->source ? cut->source : image;
  vFaceCornerIterator corners(*this, false);
  while (const vPoint* corner = corners.Next()) {
    const vPointPosition* position = corner->FindPosition(0);
    if (!position || !position->FindMark(marked)) return image;
  }
  return nullptr;
}

bool vFace::IsInRect(const vProjectImage* photo, const v2DRect& rect, int32_t selector) const {
  // The corner each entry ends at, whichever way its line runs: a line's own
  // B end would leave out a corner that two lines both start at, and a face
  // reaching far outside the rectangle would count as inside it.
  for (const vFaceBoundaryEntry* entry : boundary) {
    const vPoint* end = entry->EndCorner();
    const vPointMark* mark = end ? end->FindMarkInPhoto(photo) : nullptr;
    // Corners without a mark in the photo are passed over, so a face with no marked corner there
    // counts as inside.
    if (mark && !rect.Contains(mark->GetPosition(selector))) return false;
  }
  return true;
}

bool vFace::IsComplete() const {
  if (!owner) return false;
  for (const vFaceBoundaryEntry* entry : boundary) {
    if (!entry->line) return false;
  }
  for (const vFaceTriangle* triangle : triangles) {
    if (!triangle->HasAllCorners()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// vFace: photos

void vFace::ShowInPhoto(vProjectImage* photo) {
  for (const vFaceTriangle* triangle : triangles) {
    vPointMark* marks[3] = {nullptr, nullptr, nullptr};
    bool all = true;
    // The search stops at the first corner without a mark, and that triangle is left out while the
    // others may still be shown.
    for (int i = 0; i < 3 && all; ++i) {
      marks[i] = triangle->corners[i] ? triangle->corners[i]->FindMarkInPhoto(photo) : nullptr;
      all = marks[i] != nullptr;
    }
    if (!all) continue;
    vPhotoFaceTriangle* shown = new vPhotoFaceTriangle(this, photo, marks[0], marks[1], marks[2]);
    shown->Invalidate(1);
  }
}

namespace {

// Shows or hides one face in one picture as its corners are marked there.
void ShowOrHide(vFace& face, vProjectImage* photo) {
  // Only a change leads to action: a face that is shown and still marked is left alone, so
  // repeated calls do not pile up triangles.
  vPhotoFaceTriangle* shown = photo->FindTriangleOfFace(&face);
  const bool marked = face.AllCornersMarkedIn(photo);
  if (shown && !marked) {
    delete shown;
  } else if (!shown && marked) {
    face.ShowInPhoto(photo);
  }
}

}  // namespace

void vFace::ShowInPhotos(vLinkedList<vPhoto>& photos) {
  for (vPhoto* photo : photos) ShowOrHide(*this, photo);
}

void vFace::ShowInPhotos(vLinkedList<vProjectImage>& images) {
  for (vProjectImage* image : images) ShowOrHide(*this, image);
}

void vFace::ShowLinesInAllPhotos(int32_t selector) {
  // The lines are gathered first, so that showing them does not run while the boundary list is
  // being walked.
  std::vector<vEdge*> lines;
  for (vFaceBoundaryEntry* entry : boundary) {
    if (entry->line) lines.push_back(entry->line);
  }
  for (vEdge* line : lines) line->ShowInAllPhotos(selector);
}

void vFace::ForgetMark(const vPointMark* mark, int32_t selector) {
  // Deleting a triangle changes the list under the loop, so the search starts afresh after each
  // deletion and ends with a pass that finds none.
  for (bool found = true; found;) {
    found = false;
    for (vImageTriangle* triangle : photoTriangles) {
      if (!triangle->UsesMark(mark)) continue;
      // The repaint is requested while the triangle still exists, since afterwards nothing here
      // knows the area it covered.
      triangle->Invalidate(selector);
      delete triangle;  // leaves this list
      found = true;
      break;
    }
  }
}

void vFace::ReplacePoint(vPoint* newPoint, vPoint* oldPoint) {
  // Only the triangulation is changed. The boundary entries take their corners from their lines,
  // which this method does not touch.
  for (vFaceTriangle* triangle : triangles) {
    for (vPoint*& corner : triangle->corners) {
      if (corner == oldPoint) corner = newPoint;
    }
  }
}

// ---------------------------------------------------------------------------
// vFace: mesh

void vFace::BuildMesh(vMeshBuilder& node, int32_t key, const vLibraryMaterial* defaultMaterial,
                      int16_t subdivide) {
  const vLibraryMaterial* appearance = material ? material : defaultMaterial;
  // The mapper is made once for the whole face and lives until the mesh is built. Without one,
  // BuildMeshWith makes plain triangles.
  std::unique_ptr<vTextureMapper> mapper = MakeTextureMapper(appearance);
  BuildMeshWith(node, key, appearance, subdivide, mapper.get());
}

v3DVector vFace::SeenSideNormal(int32_t key) const {
  std::vector<v3DPoint> corners;
  vFaceCornerIterator walk(*this, false);
  while (vPoint* corner = walk.Next()) corners.push_back(corner->GetPosition(key)->coordinate);
  // The whole outline is used rather than one triangle, so a narrow or collinear first triangle
  // does not decide the side.
  const v3DVector normal = OutlineNormal(corners);
  // A photo sees an outline whose corners run round with a positive area in
  // its picture (x across, y down) turning away from it: the picture's axes
  // and the viewing axis make a right-handed frame.
  return orientation != 0 ? v3DVector::Scaled(-1.0, normal) : normal;
}

void vFace::BuildMeshWith(vMeshBuilder& node, int32_t key, const vLibraryMaterial* appearance,
                          int16_t subdivide, vTextureMapper* mapper) {
  // Suppose this is (0, 0, 1). A triangle whose own normal is (0, 0, 2) gives a dot product of 2
  // and is swapped, so the reversed hand-over restores its first order. One with (0, 0, -2) is
  // left alone, and the reversal turns it to the seen side.
  const v3DVector seen = SeenSideNormal(key);
  for (vFaceTriangle* triangle : triangles) {
    if (!triangle->HasAllCorners()) continue;
    vPoint* points[3] = {triangle->corners[0], triangle->corners[1], triangle->corners[2]};
    TexturedCorner corner[3];
    for (int i = 0; i < 3; ++i) corner[i].at = points[i]->GetPosition(key)->coordinate;
    // The mesh takes the corners third to first; a triangle that would then
    // face away from the seen side is taken the other way round. A face
    // whose boundary keeps fewer than three corners (its lines deleted)
    // gives no side, and its triangles go in as they are.
    if (Dot(TriangleNormal(corner[0].at, corner[1].at, corner[2].at), seen) > 0.0) {
      // Points and corner data are swapped together, because the texture lookup below pairs them
      // by index.
      std::swap(points[0], points[2]);
      std::swap(corner[0], corner[2]);
    }
    // One corner without texture coordinates makes the whole triangle plain, while the face's
    // other triangles can still be textured.
    bool textured = mapper != nullptr;
    for (int i = 0; i < 3 && textured; ++i) {
      textured = mapper->CornerTexture(*points[i], corner[i].texture, corner[i].direction);
    }
    if (textured) {
      EmitTextured(node, *mapper, appearance, subdivide, corner[0], corner[1], corner[2], 0);
    } else {
      node.AddTriangle(corner[2].at, corner[1].at, corner[0].at, appearance);
    }
  }
}

// ---------------------------------------------------------------------------
// Iterators

vEdge* vFaceBoundaryIterator::Next(int16_t& sense) {
  // At the end the caller's sense is left unchanged. An entry without its line does set it,
  // although the result is null as well.
  const vFaceBoundaryEntry* entry = vLinkedList<vFaceBoundaryEntry>::Next(cursor_);
  if (!entry) return nullptr;
  sense = entry->sense;
  return entry->line;
}

vFaceCornerIterator::vFaceCornerIterator(const vFace& face, bool includeClosing)
    : cursor_(face.boundary.Head()), includeClosing_(includeClosing) {}

vPoint* vFaceCornerIterator::Next() {
  if (done_) return nullptr;
  if (!started_) {
    started_ = true;
    // The first call looks at the head entry without moving on, so the second call can still take
    // that entry's end corner. Entries A-B, B-C and C-A give A, B, C and then null, or A, B, C, A
    // and then null with the closing corner.
    const vFaceBoundaryEntry* entry = cursor_ ? cursor_->item : nullptr;
    first_ = entry ? entry->StartCorner() : nullptr;
    done_ = first_ == nullptr;
    return first_;
  }
  const vFaceBoundaryEntry* entry = vLinkedList<vFaceBoundaryEntry>::Next(cursor_);
  vPoint* corner = entry ? entry->EndCorner() : nullptr;
  // The end of the list and an entry without an end corner both finish the walk, so callers that
  // need every corner have to test the lines beforehand.
  if (!corner) {
    done_ = true;
    return nullptr;
  }
  if (corner == first_) {
    // The walk is marked as finished even when the closing corner is returned, so that corner
    // comes once and the next call gives null.
    done_ = true;
    return includeClosing_ ? corner : nullptr;
  }
  return corner;
}
