#pragma once
// The base of the curve objects of the project's curve list (axis curves 39,
// circles 41 and free-form curves 43): their id, kind, plane, problem flags,
// the points that lie on them, their per-position-key items with the traces
// drawn in the photos, selection, problem records and the matching of a
// curve point along a trace in another photo. The curve classes derive from
// it; the project model stores them through their type codes and asks them
// to place the points that lie on them.

#include <cstdint>
#include <memory>

#include "geometry/surface.h"
#include "geometry/vector3d.h"
#include "model/plane_object.h"
#include "platform/linked_list.h"

class vArchive;
class vCurveObject;
class vCurveTrace;
class vPhoto;
class vPoint;
class vPointMark;
class vPointPosition;
class vProblem;
class vShape3d;

// Problem flag bits of a curve object, each reported as its problem kind.
enum vCurveProblemBits : int32_t {
  kCurveAmbiguousMatch = 1,    // kind 23: more than one match and nothing settles it
  kCurveEndsDiffer = 2,        // kind 24: the traces do not start and end at the same points
  kCurvePlaneUnusable = 4,     // kind 25: a planar curve without a plane to lie in
};

// A circle built around or along a curve object (the revolve and sweep
// tools make them); its owner lists it and tells it when the owner goes.
class vOwnedCircle {
 public:
  virtual ~vOwnedCircle() = default;
  // The owner is being destroyed: the circle forgets it.
  virtual void ReleaseOwner() = 0;
};

// One position key's share of a curve object: the traces drawn for it, to
// which each curve kind adds its 3D geometry for the key.
class vCurveObjectItem {
 public:
  // Joins the owner's item list (the owner may be null while loading).
  vCurveObjectItem(vCurveObject* owner, int32_t key);
  vCurveObjectItem(const vCurveObjectItem&) = delete;
  vCurveObjectItem& operator=(const vCurveObjectItem&) = delete;
  // Deletes its traces, each told first that its item is gone so that it
  // does not look at the owner again, and leaves the owner's item list.
  virtual ~vCurveObjectItem();

  // Appends the trace to the traces and makes this its item.
  void AddTrace(vCurveTrace* trace);
  // Takes the trace out of the traces and clears its item link.
  void RemoveTrace(vCurveTrace* trace);
  // The first trace in that photo, or null.
  vCurveTrace* FindTrace(const vPhoto* photo) const;

  int32_t key = 0;
  vCurveObject* owner = nullptr;
  vLinkedList<vCurveTrace> traces;  // owned
};

// Walks the traces of one item from its head; null after the last.
class vTraceIterator {
 public:
  explicit vTraceIterator(const vLinkedList<vCurveTrace>& traces) : cursor_(traces.Head()) {}
  virtual ~vTraceIterator() = default;
  virtual vCurveTrace* Next() { return vLinkedList<vCurveTrace>::Next(cursor_); }

 private:
  vLinkedList<vCurveTrace>::Cursor cursor_;
};

class vCurveObject {
 public:
  static constexpr int16_t kCodeCurve = 39;
  static constexpr int16_t kCodeCircle = 41;
  static constexpr int16_t kCodeFreeFormCurve = 43;

  vCurveObject(const vCurveObject&) = delete;
  vCurveObject& operator=(const vCurveObject&) = delete;
  // Owned circles forget their owner; the object is deselected, leaves its
  // coplanar constraint (deleting it when that leaves it incomplete),
  // detaches and deletes its points, leaves the curve list and deletes its
  // items with their traces.
  virtual ~vCurveObject();

  int32_t Id() const { return id; }
  int16_t TypeCode() const { return static_cast<int16_t>(typeCode); }

  // ---- The virtual operations every curve kind answers ----

  // Whether a point of the object has its key-0 position (made when
  // missing) chosen as a free parameter of the adjustment.
  virtual int16_t InSolve();
  // Places the position on the curve for the position's key; 1 when placed.
  virtual int16_t PlacePoint(vPointPosition& position) = 0;
  // Fits the object's geometry for the key; 1 on success.
  virtual int16_t Fit(int32_t key) = 0;
  // Finds the 3D position of the point of a mark snapped to a trace of this
  // object by matching the mark along the curve in another photo: through a
  // matched mark of the same point, else along the ray surface of the other
  // trace (given, or chosen). 1 when the position's coordinate is known
  // afterwards, 0 when nothing was located.
  virtual int16_t LocateInOtherPhoto(vPointMark& mark, int16_t requireMatch, vCurveTrace* other);
  // Zeroes the adjustment's accumulators of every item before a gradient pass.
  virtual void ClearAccumulators() = 0;
  // The first trace in the photo, items in list order; null when none.
  virtual vCurveTrace* FindTrace(const vPhoto* photo) const;
  // A walk over the traces of the key's item; null when there is no item.
  virtual std::unique_ptr<vTraceIterator> NewTraceIterator(int32_t key) const;
  // Appends new 3D shapes that draw the object for the key (owned by the list).
  virtual void AddShapes(vLinkedList<vShape3d>& shapes, int32_t key) = 0;
  virtual int32_t GetPlaneKind() const { return planeKind; }
  // The object's plane for the key copied into out, or null when it has none.
  virtual vPlane* GetPlane(int32_t key, vPlane& out) = 0;
  // Repaints every trace of every item.
  virtual void Redraw(int32_t how);
  // Whether the key's geometry is held (not refitted after a calculation).
  virtual int16_t IsHeld(int32_t key) = 0;
  // Whether the key's geometry is complete and may be used.
  virtual int16_t IsFitted(int32_t key) = 0;
  // Takes over the other object's traces, items and points (same kind only).
  virtual void Merge(vCurveObject* other, int32_t how) = 0;
  // Every item forgets its computed geometry.
  virtual void ResetSolution() = 0;
  // When storing, the 16-bit type code and then the body; when loading, the
  // body (the project body has read the code).
  virtual void Serialize(vArchive& ar) = 0;
  virtual void SetPlaneKind(int32_t kind) { planeKind = kind; }
  // Fills out with the curve's direction near the point for the key and
  // returns it; null when the object gives none.
  virtual v3DVector* TangentAt(int32_t key, const v3DPoint& point, v3DVector& out) = 0;
  // Too few points or no trace left: the object is of no more use.
  virtual int16_t IsEmpty() = 0;

  // ---- What the project model asks beyond those ----

  // Whether the key's item may place points and lend its plane; the fitted
  // test unless a kind has a stricter one.
  virtual int16_t IsSolvableFor(int32_t key) { return IsFitted(key); }
  // Whether the object's item for the key is located, and the attempt to
  // locate it from what is known; a photo's step through what is left to
  // locate drives both. An object that cannot locate itself counts as
  // located, so the step passes it by.
  virtual int16_t IsLocatedFor(int32_t key) {
    (void)key;
    return 1;
  }
  virtual void LocateFor(int32_t key) { (void)key; }
  // As an item attached to a point (a circle centred on it): the point that
  // holds it, changed when points are merged.
  virtual void SetAttachedPoint(vPoint* point) { (void)point; }

  // ---- Shared behaviour ----

  void ClearFlags() { problemFlags = 0; }
  int16_t SameType(const vCurveObject& other) const { return typeCode == other.typeCode ? 1 : 0; }
  int16_t IsSelected() const { return selected; }
  void Select(int32_t how);
  void Deselect(int32_t how);
  // The item whose key equals the key (the last of equal keys), or null.
  vCurveObjectItem* FindKeyRecord(int32_t key) const;
  template <class Item>
  Item* FindItem(int32_t key) const {
    return static_cast<Item*>(FindKeyRecord(key));
  }
  // Over the object's points, the position for the key (made when missing)
  // whose coordinate is known and which has the most entered axes; the
  // first of equal counts. Null when no position is known.
  vPointPosition* BestKnownPosition(int32_t key) const;
  // The trace of another located photo of another station whose viewing
  // axis is nearest to perpendicular to the given trace's photo's, taken
  // from the given trace's photo's key; null when none or when the given
  // trace's photo is not located.
  vCurveTrace* ChooseOtherTrace(const vCurveTrace& given) const;
  // Appends a problem record (kinds 23, 24, 25) for each flag set, naming
  // the first photo of the project in which the object has a trace.
  void CollectProblems(vLinkedList<vProblem>& problems) const;
  void LeaveCoplanarConstraint();
  // A trace that leaves the object deletes it when that left it of no more
  // use (IsEmpty), unless the object is being destroyed already: then its
  // own destructor frees it, once.
  static void DeleteIfEmpty(vCurveObject* curve);
  bool IsBeingDestroyed() const { return beingDestroyed_; }
  void AddOwnedCircle(vOwnedCircle* circle) { ownedCircles.AddTail(circle); }
  void RemoveOwnedCircle(vOwnedCircle* circle) { ownedCircles.Remove(circle); }

  int32_t id = 0;
  int32_t typeCode = 0;
  int16_t planar = 0;
  // 0 none, 4 XY, 5 YZ, 6 ZX.
  int32_t planeKind = 0;
  int32_t problemFlags = 0;
  // The points that lie on the object; owned. A point joins and leaves
  // through vPoint::SetCurve.
  vLinkedList<vPoint> points;
  // The circles whose owner this object is (not owned).
  vLinkedList<vOwnedCircle> ownedCircles;
  // The coplanar constraint the object lies in, or null.
  vPlaneObject* planeObject = nullptr;
  int16_t selected = 0;
  // The per-position-key items; owned. Each kind keeps its own item class.
  vLinkedList<vCurveObjectItem> items;

 protected:
  // Takes the next curve id and joins the project's curve list when there
  // is one.
  explicit vCurveObject(int32_t code);
  // As above; a planar object takes the plane kind.
  vCurveObject(int32_t code, int16_t planarFlag, int32_t kind);

  // Reads the id of a record and raises the curve id counter to it.
  void TakeLoadedId(int32_t loadedId);
  // Detaches and deletes the points, then deletes the items with their
  // traces; a subclass destructor that must empty the object before its own
  // members go calls this instead of deleting its items itself, so that the
  // points still go with the object. Safe to call twice. From the first
  // call on the object counts as being destroyed.
  void DeleteContents();

 private:
  bool beingDestroyed_ = false;
};
