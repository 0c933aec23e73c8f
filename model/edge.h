#pragma once
// A line of the model: a straight edge between two points, with one record
// per position key and, where both ends are marked in a photo, a segment
// drawn there. A line carries a kind (an axis direction or the plane it lies
// in), its sense, its constraint memberships and the boundary entries of the
// faces it bounds. Lines link themselves into their points' and owner's lists.

#include <cstdint>

#include "geometry/vector3d.h"
#include "model/model_entity.h"
#include "platform/linked_list.h"

class vArchive;
class vChainVertex;
class vConstraint;
class vEdge;
class vFaceBoundaryEntry;
class vObject;
class vPhotoEdge;
class vPoint;
class vPointMark;
class vPointPosition;
class vProblem;
class vProjectImage;
class vSegment3d;

// Line and plane kinds, shared by lines, faces, grids and curve objects.
enum vLineKind : int32_t {
  kKindNone = 0,  // skew
  kKindAxisX = 1,
  kKindAxisY = 2,
  kKindAxisZ = 3,
  kKindPlaneXY = 4,  // constant Z
  kKindPlaneYZ = 5,  // constant X
  kKindPlaneZX = 6,  // constant Y
  kKindMixed = 7,    // the properties of a selection disagree
};

inline bool IsAxisKind(int32_t kind) { return kind >= kKindAxisX && kind <= kKindAxisZ; }

// Narrows a kind by a plane the line lies in: two coordinate planes give
// their common axis. False only when an axis would lie in the plane
// perpendicular to it; the kind is then left as it was.
bool NarrowKindByPlane(int32_t plane, int32_t& kind);

// The line's data for one position key, with the segments drawn for it.
class vEdgePosition {
 public:
  // Length states.
  static constexpr int32_t kLengthNone = 0;
  static constexpr int32_t kLengthKnown = 2;
  static constexpr int32_t kLengthComputed = 3;

  // Joins the line's record list.
  vEdgePosition(vEdge* line, int32_t key);
  vEdgePosition(const vEdgePosition&) = delete;
  vEdgePosition& operator=(const vEdgePosition&) = delete;
  // Deletes the record's segments (which leave their photos) and leaves the
  // line's record list.
  virtual ~vEdgePosition();

  // Version 0, key, length, length state, entered length, length known.
  virtual void Serialize(vArchive& ar);

  // The length state and the length; with no state yet, the distance of the
  // located ends is stored as a computed length.
  int32_t GetLength(double& out);
  // The length is known, or is or can be computed.
  bool HasLength();
  // The unit vector of an axis kind; other kinds leave the direction alone.
  void SetAxisDirection(int32_t kind);

  int32_t key = 0;
  vEdge* line = nullptr;
  vLinkedList<vPhotoEdge> segments;  // owned
  double length = 0.0;
  double enteredLength = 0.0;
  v3DUnitVector direction;
  double lengthGradient = 0.0;
  v3DVector directionGradient;
  int32_t lengthState = kLengthNone;
  int16_t lengthKnown = 0;
  // Read by the solver steps that place one end from the other; nothing in
  // the program sets it and it is not stored.
  int32_t directionFactor = 0;
};

class vEdge : public vModelEntity {
 public:
  static constexpr uint16_t kVersion = 3;

  // A new line with the next line id; joins the points', the owner's and the
  // line list and gets its first record for the key.
  vEdge(int32_t axisKind, int32_t planeKind, vPoint* a, vPoint* b, vObject* owner,
        int32_t representation, int32_t key);
  // The loading form: next id, no ends, joins the line list.
  vEdge();
  vEdge(const vEdge&) = delete;
  vEdge& operator=(const vEdge&) = delete;
  // Deletes the records and their segments, leaves every list and its
  // constraints (deleting the ones it leaves incomplete) and deletes the face
  // boundary entries that use it. Its segments never delete it back.
  ~vEdge() override;

  void ShowProperties() override;
  void Select(int32_t selector) override;
  void Deselect(int32_t selector);
  // The line record. Loading resolves the ends by id in the point list and
  // the owner by name in the object list; the line joins their lists only
  // when all of them are found.
  virtual void Serialize(vArchive& ar, const vLinkedList<vObject>& objects,
                         const vLinkedList<vPoint>& points);

  int32_t Id() const { return id_; }
  bool IsSelected() const { return selected != 0; }
  int32_t GetAxisType() const { return axisKind; }
  int32_t GetPlaneType() const { return planeKind; }
  int32_t GetAxisHint() const { return axisHint; }
  int32_t GetRepresentation() const { return representation; }
  // Both ends are known: a line read from a file whose ends or owner were
  // missing has none, and the reader may drop it.
  bool IsBound() const { return pointA && pointB; }

  vEdgePosition* FindPosition(int32_t key) const;
  vPhotoEdge* FindSegmentInPhoto(const vProjectImage* photo) const;
  int32_t CountSegments() const;
  // The 3D segment from A to B when both ends are located for the key.
  bool GetEnds3D(int32_t key, vSegment3d& out) const;
  // Owned by the object, directly or through a face that uses it.
  bool BelongsTo(const vObject* object) const;
  // Whether the line carries geometric information of its own.
  bool HasConstraints() const;

  void SetAxisType(int32_t kind);
  void SetPlaneType(int32_t kind) { planeKind = kind; }
  void SetRepresentation(int32_t value) { representation = value; }
  // Steps the sense 0 -> 1 -> -1 -> 0.
  void CycleState();
  void ReverseSense() { sense = -sense; }
  bool SetOwner(vObject* object);
  // Moves an end of the line to another point, relinking the point lists.
  void SetFirstEnd(vPoint* point);
  void SetSecondEnd(vPoint* point);

  // Repaints every segment and both end points.
  void Redraw(int32_t selector);
  // Repaints the key-0 segments in one photo.
  void InvalidateInPhoto(const vProjectImage* photo, int32_t selector);
  void OrSegmentFlags(int32_t bits);
  void ClearSegmentFlags();
  void ClearAccumulators();
  // Makes the results of a calculation the line's entered state.
  void CommitSolution();

  // Constraint memberships; each leave operation deletes a constraint that it
  // leaves incomplete.
  void LeaveParallel();
  void LeaveColinear();
  void LeaveEqualLength();
  void LeavePerpendiculars();
  // Takes over the constraints and face entries of another line between the
  // same points (points being merged); the caller deletes the other line.
  void AbsorbLine(vEdge* other, int32_t selector);
  // The faces that use the line replace one corner point by another.
  void ReplacePointInFaces(vPoint* newPoint, vPoint* oldPoint);
  // A mark is going away: the faces drop their triangles on it and the
  // segments that end at it are deleted. True when the line had segments and
  // has none left; the caller then deletes the line.
  bool ForgetMark(const vPointMark* mark, int32_t selector);
  // Draws the line in every photo where both ends are marked.
  void ShowInAllPhotos(int32_t selector);
  // Draws the line in one oriented photo, projecting an unmarked located end
  // (which gets a projected mark); false when it cannot be shown there.
  bool ShowInPhoto(vProjectImage* photo);

  // The kinds narrowed by the planes of the faces that use the line; the
  // axis kind also becomes the axis hint.
  void DeriveAxisFromFaces(int32_t& axis, int32_t& plane);
  // Measures the sense of the line against the photos' axis directions.
  void UpdateAxisSense(int32_t kind);
  // A line shared by more than two faces is a problem.
  void CheckFaceCount(vLinkedList<vProblem>& problems);
  // Merges the line into the common properties of a selection.
  void MergeSelectionProperties(int32_t& axis, int32_t& representationFilter,
                                vObject*& object) const;

  vPoint* pointA = nullptr;
  vPoint* pointB = nullptr;
  vLinkedList<vEdgePosition> records;        // owned
  vLinkedList<vFaceBoundaryEntry> faceEntries;
  vConstraint* parallel = nullptr;
  vConstraint* colinear = nullptr;
  vConstraint* equalLength = nullptr;
  vConstraint* proportional = nullptr;
  vLinkedList<vConstraint> perpendiculars;
  int32_t sense = 0;        // 0 free, 1 or -1
  int32_t imageSense = 0;   // as the photos' axis directions say
  int32_t objectSense = 0;  // chosen on the object page
  vObject* owner = nullptr;
  int16_t selected = 0;
  int32_t axisKind = kKindNone;
  int32_t planeKind = kKindNone;
  int32_t axisHint = kKindNone;
  // 0 drawn as a plain line (not an axis constraint), 1 or 2 an axis line
  // of stronger or weaker weight.
  int32_t representation = 2;
  int32_t representation2 = 0;

 private:
  void LeaveLink(vConstraint*& link);
  void DeleteConstraintLinks();

  int32_t id_ = 0;
};

// Materialises a vertex chain and returns the line joining its first and
// last vertex, made (with key 0) and shown in every photo when there is none.
vEdge* CreateEdgeFromChain(int32_t axisKind, int32_t planeKind, vLinkedList<vChainVertex>& chain,
                           vObject* owner, int32_t representation, int32_t selector);

// Links the coordinates that the two ends of a line of the kind share (an X
// axis line: Y and Z; an XY plane line: Z; ...) both ways: a known value on
// one side is copied to the other where that is not known.
void LinkSharedCoordinates(vPointPosition& a, vPointPosition& b, int32_t kind);
