#pragma once
// A face of the model: a flat polygon bounded by lines, owned by an object,
// with an optional material and plane kinds that constrain it. It keeps a
// triangulation of its boundary into triangles of points, one frame per
// position key for the solver, and, where all its corners are marked in a
// photo, per-photo triangles there. It turns itself into mesh triangles for
// the 3D preview and the exports.

#include <cstdint>
#include <string>

#include "geometry/quaternion.h"
#include "model/axis_state_coord.h"
#include "model/model_entity.h"
#include "platform/linked_list.h"

class v2DPoint;
class v2DRect;
class vArchive;
class vChainVertex;
class vEdge;
class vFace;
class vFaceBoundaryEntry;
class vImageTriangle;
class vLibraryMaterial;
class vMeshBuilder;
class vObject;
class vPhoto;
class vPlaneObject;
class vPoint;
class vPointMark;
class vProjectImage;
class vTextureMapper;

// One triangle of a face's triangulation: three corner points in order and,
// per side (first-second, second-third, third-first), whether it lies on a
// boundary line.
class vFaceTriangle {
 public:
  // Joins the face's triangle list.
  vFaceTriangle(vFace* face, vPoint* p1, vPoint* p2, vPoint* p3, int16_t e1, int16_t e2,
                int16_t e3);
  // The loading form: no points, edge flags 1, 1, 1.
  explicit vFaceTriangle(vFace* face);
  vFaceTriangle(const vFaceTriangle&) = delete;
  vFaceTriangle& operator=(const vFaceTriangle&) = delete;
  // Leaves the face's triangle list.
  virtual ~vFaceTriangle();

  // Version 1, the three point ids and the three edge flags. Loading finds
  // the points by id in the list (a missing one stays empty) and reads the
  // flags only from version 1 on.
  void Serialize(vArchive& ar, const vLinkedList<vPoint>& points);
  bool HasAllCorners() const { return corners[0] && corners[1] && corners[2]; }

  vPoint* corners[3] = {nullptr, nullptr, nullptr};
  vFace* face = nullptr;
  int16_t edges[3] = {1, 1, 1};

 private:
  int32_t storedIds_[3] = {0, 0, 0};  // written back for corners not found
};

// A face's frame for one position key: an origin with axis states and a
// rotation, which the solver's face-plane steps move. Only the rotation, the
// key and the flag are stored.
class vFaceFrame : public vAxisStateCoord, public vOrientation {
 public:
  // Joins the face's frame list.
  vFaceFrame(vFace* face, int32_t key);
  vFaceFrame(const vFaceFrame&) = delete;
  vFaceFrame& operator=(const vFaceFrame&) = delete;
  // Leaves the face's frame list.
  ~vFaceFrame() override;

  // Clears only the frame's flag: the origin keeps its states.
  void ClearStates() override { flag = 0; }
  // Version 0, the quaternion (w, x, y, z), the key and the flag; loading
  // normalises the quaternion.
  void Serialize(vArchive& ar) override;

  int32_t key = 0;
  vFace* face = nullptr;
  int16_t flag = 0;
};

class vFace : public vModelEntity {
 public:
  static constexpr uint16_t kCode = 21;
  static constexpr uint16_t kOldCode = 24;

  // The loading form: next face id, planar, orientation 1, no owner; joins
  // the face list.
  vFace();
  // A face drawn as a closed chain of vertices (its last vertex stands on
  // the point of its first): materialises and connects the chain in the
  // owner, joins the owner, gets its key-0 frame and builds its boundary and
  // triangles from the chain.
  vFace(int16_t planar, int16_t rectangular, int32_t globalPlaneKind, int32_t localPlaneKind,
        vLinkedList<vChainVertex>& chain, vObject* owner, vLibraryMaterial* material);
  // A four-corner face on the lines p1-p2, p2-p3, p3-p4, p4-p1 of the owner
  // (found or made), with the triangles (p1, p2, p3) and (p3, p4, p1).
  vFace(int16_t planar, int16_t rectangular, int16_t orientation, vPoint* p1, vPoint* p2,
        vPoint* p3, vPoint* p4, vObject* owner);
  vFace(const vFace&) = delete;
  vFace& operator=(const vFace&) = delete;
  // Leaves the face list, its owner and its coplanar constraint (deleting
  // the constraint when that leaves it incomplete), and deletes its boundary
  // entries, per-photo triangles, frames and triangles.
  ~vFace() override;

  void ShowProperties() override;
  void Select(int32_t selector) override;
  void Deselect(int32_t selector);
  // Repaints every per-photo triangle.
  void Redraw(int32_t selector);
  // Makes the per-photo triangles of the photo for the triangles whose three
  // corners are marked there.
  virtual void ShowInPhoto(vProjectImage* photo);
  // The face record with its tag. Loading (the tag already read) resolves
  // the owner by name in the objects, the lines of the boundary by id in the
  // line list and the triangle corners by id in the points.
  virtual void Serialize(vArchive& ar, const vLinkedList<vObject>& objects,
                         const vLinkedList<vPoint>& points);
  // Moves the face to another object; false for none or the same owner.
  virtual bool SetOwner(vObject* object);

  int32_t Id() const { return id_; }
  bool IsSelected() const { return selected != 0; }
  // The last frame with the key, made when there is none.
  vFaceFrame* GetFrameForPhoto(int32_t key);
  // Every boundary entry's end corner is marked in the photo.
  bool AllCornersMarkedIn(const vProjectImage* photo) const;
  // Every corner's position for the key is located.
  bool IsLocated(int32_t key) const;
  // The face carries geometric information of its own or through its lines.
  bool HasConstraints() const;
  // Rectangular, planar in a global plane, or in a coplanar constraint.
  bool HasOwnConstraints() const;
  // The texture picture of the face's material (or the default one) when a
  // corner's key-0 position is not marked in the picture that gives the
  // texture its coordinates; null otherwise.
  vProjectImage* TextureProblem(const vLibraryMaterial* defaultMaterial) const;
  // Every boundary corner that is marked in the photo lies strictly inside
  // the rectangle.
  bool IsInRect(const vProjectImage* photo, const v2DRect& rect, int32_t selector) const;
  // Merges the face into the common properties of a selection.
  void MergeSelectionProperties(int32_t& planeKind, vLibraryMaterial*& material,
                                vObject*& object) const;
  // A face read from a file whose owner, boundary lines or corner points
  // were not found: nothing sound can be made of it.
  bool IsComplete() const;
  void ClearProblemFlags() { problemFlags = 0; }

  // Adds or drops the per-photo triangles as the corners are marked or not.
  void ShowInPhotos(vLinkedList<vPhoto>& photos);
  void ShowInPhotos(vLinkedList<vProjectImage>& images);
  void ShowLinesInAllPhotos(int32_t selector);
  // A corner mark is going away: the per-photo triangles on it go too.
  void ForgetMark(const vPointMark* mark, int32_t selector);
  // Every triangle corner that is the old point becomes the new one.
  void ReplacePoint(vPoint* newPoint, vPoint* oldPoint);

  // Adds the face's triangles for the key to the mesh: textured (and, with
  // subdivide, cut for perspective) when the material (the face's own, else
  // the default) has a texture picture that gives texture coordinates. Each
  // triangle turns so that its normal points to the side of the face that
  // the photo it was drawn in saw.
  void BuildMesh(vMeshBuilder& node, int32_t key, const vLibraryMaterial* defaultMaterial,
                 int16_t subdivide);
  // The same with the material and its texture mapper given (null for a
  // face without texture).
  void BuildMeshWith(vMeshBuilder& node, int32_t key, const vLibraryMaterial* appearance,
                     int16_t subdivide, vTextureMapper* mapper);
  // A normal of the face for the key on the side the drawing photo saw
  // (not of unit length); zero when its boundary gives none.
  v3DVector SeenSideNormal(int32_t key) const;

  vLinkedList<vImageTriangle> photoTriangles;
  vLibraryMaterial* material = nullptr;
  int16_t planar = 1;
  int16_t rectangular = 0;
  int16_t orientation = 1;
  int32_t globalPlaneKind = 0;
  int32_t localPlaneKind = 0;
  vObject* owner = nullptr;
  vPlaneObject* coplanar = nullptr;
  vLinkedList<vFaceFrame> frames;            // owned
  vLinkedList<vFaceTriangle> triangles;      // owned
  vLinkedList<vFaceBoundaryEntry> boundary;  // owned, in boundary order
  int16_t selected = 0;
  int32_t problemFlags = 0;

 private:
  void BuildFromChain(vLinkedList<vChainVertex>& chain);
  void DeleteParts();

  int32_t id_ = 0;
  // The owner name read, written back when no object had it.
  std::string storedOwnerName_;
};

// The face class of older files' tag 24: a face in every respect, written
// back with tag 21.
class vFace24 : public vFace {
 public:
  vFace24() = default;
};

// A new face for a record tag: 21 or 24; null for any other tag.
vFace* NewFaceForTag(uint16_t tag);

// The lines of a face's boundary in order, with their sense.
class vFaceBoundaryIterator {
 public:
  explicit vFaceBoundaryIterator(const vFace& face) : cursor_(face.boundary.Head()) {}
  // The next line (null at the end, or for an entry without its line).
  vEdge* Next(int16_t& sense);

 private:
  vLinkedList<vFaceBoundaryEntry>::Cursor cursor_;
};

// The corners of a face: the first entry's start corner, then each entry's
// end corner, stopping before the first corner comes back unless the
// closing corner is asked for.
class vFaceCornerIterator {
 public:
  vFaceCornerIterator(const vFace& face, bool includeClosing);
  // The next corner, or null at the end.
  vPoint* Next();

 private:
  vLinkedList<vFaceBoundaryEntry>::Cursor cursor_;
  vPoint* first_ = nullptr;
  bool started_ = false;
  bool done_ = false;
  bool includeClosing_ = false;
};
