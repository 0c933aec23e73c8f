#pragma once
// The position of a point under one position key: its coordinate with a
// state per axis, the coordinate the user entered with a known flag per
// axis, and its marks in the photos. The solver and the rule functions read
// and set coordinates through it; a camera station is a position too.

#include <cstdint>
#include <memory>

#include "geometry/vector3d.h"
#include "model/axis_state_coord.h"
#include "model/model_entity.h"
#include "platform/linked_list.h"

class vArchive;
class vLine3d;
class vPlane;
class vPoint;
class vPointMark;
class vPointPosition;
class vPositionBlockSink;
class vProjectImage;

// The coordinate embedded in a position: its known test counts the entered
// axes, clearing its states restores the entered values, and its record is
// the position's record.
class vPositionCoord final : public vAxisStateCoord {
 public:
  explicit vPositionCoord(vPointPosition* owner) : owner_(owner) {}
  vPositionCoord(const vPositionCoord&) = delete;
  vPositionCoord& operator=(const vPositionCoord&) = delete;

  bool IsKnown() const override;
  void ClearStates() override;
  void Serialize(vArchive& ar) override;
  // The coordinate record alone: version 0, x, y, z and the three states.
  void SerializeValues(vArchive& ar) { SerializeCoordinate(ar); }

 private:
  vPointPosition* owner_;
};

// Bits of the mark classes that take part in ray collection.
enum vMarkClassBits : int32_t {
  kRaysFromPlainMarks = 1,
  kRaysFromCircleCentres = 2,
  kRaysFromMirrorMarks = 4,
  kRaysFromEndHandles = 8,
  kRaysFromMidpoints = 16,
};

class vPointPosition : public vModelEntity {
 public:
  // Joins the point's position list (the point may be null while loading).
  vPointPosition(vPoint* point, int32_t key);
  vPointPosition(const vPointPosition&) = delete;
  vPointPosition& operator=(const vPointPosition&) = delete;
  // Deletes the marks, leaves the point, and deletes the point when it has no
  // marks left.
  ~vPointPosition() override;

  void ShowProperties() override;
  // Selects the position's first mark (highlighting the point's others).
  void Select(int32_t selector) override;
  // Asks the adjustment for the blocks of the axes it may move.
  virtual void CreateAxisTerms(vPositionBlockSink& sink);
  virtual bool IsInAdjustment() const;
  virtual void Redraw(int32_t selector);
  virtual void AssertFacts();
  // The coordinate record, then version 1, key, entered values and flags and
  // the curve parameter; a position placed on its curve is written as
  // version 2 with the placed word after them. Every version is read.
  virtual void Serialize(vArchive& ar);

  vPoint* Point() const { return point; }
  int32_t Key() const { return key; }

  // Coordinate setting: an axis takes a value only when it is not entered and
  // the new state is not below its stored one.
  void SetCoord(double x, double y, double z, int32_t state);
  void SetCoordFromPoint(const v3DPoint& p, int32_t state);
  void SetX(double value, int32_t state);
  void SetY(double value, int32_t state);
  void SetZ(double value, int32_t state);
  void SetAxis(int axis, double value, int32_t state);
  // Copies a known axis of one position to another where it is not known.
  static void CopyX(const vPointPosition& from, vPointPosition& to);
  static void CopyY(const vPointPosition& from, vPointPosition& to);
  static void CopyZ(const vPointPosition& from, vPointPosition& to);
  static void CopyAxis(int axis, const vPointPosition& from, vPointPosition& to);

  int16_t Entered(int axis) const { return axis == 0 ? enteredX : axis == 1 ? enteredY : enteredZ; }
  bool IsAxisKnown(int axis) const;
  // Each axis known by its state or its entered flag.
  bool IsCoordinateKnown() const;
  // All three axes entered.
  bool IsKnown() const;
  int32_t CountKnownAxes() const;
  int32_t CountSetAxes() const;
  // Restores the entered values and forgets what a calculation found.
  void Reset();

  // Locates the position from the rays of its marks (and an extra ray): on a
  // constraint plane when it has one, else where the rays meet.
  void Triangulate(int32_t markClasses, int16_t useCurve, const vLine3d* extraRay);
  // The rays of the exact marks of the chosen classes in solved photos.
  void CollectRays(vLinkedList<vLine3d>& rays, int32_t markClasses) const;
  // The ray through this position's mark in another photo taken from another
  // station; 1 when found.
  int32_t GetRayFromOtherStation(vProjectImage* photo, vLine3d& ray) const;

  void ChooseForSpread();
  void UpdateComputedMarks();
  int32_t CountStations() const;
  // The position's mark in the photo, or null.
  vPointMark* FindMark(const vProjectImage* photo) const;

  // Merge support.
  double SeparationFrom(vPointPosition& other);
  void MergeFrom(vPointPosition* other);
  // Lets go of snapped marks when the point leaves its curve.
  void UnsnapMarks();
  // Tells every mark's photo that this position moved.
  void NotifyMarksMoved();

  vPositionCoord coordinate{this};
  int32_t key = 0;
  vPoint* point = nullptr;
  vLinkedList<vPointMark> marks;  // owned
  v3DPoint entered;
  int16_t enteredX = 0;
  int16_t enteredY = 0;
  int16_t enteredZ = 0;
  // Where on its free-form curve the point lies (segment index plus the
  // parameter within the segment), valid while placed is set.
  double curveParameter = 0.0;
  int16_t placed = 0;
  int16_t chosen = 0;

 protected:
  friend class vPositionCoord;
  // The slots of the embedded coordinate; a station keeps the plain rules.
  virtual bool CoordinateKnownSlot() const { return IsCoordinateKnown(); }
  virtual void ClearStatesSlot() { Reset(); }
  // The position record proper, which a station record wraps.
  void SerializePosition(vArchive& ar);

 private:
  void DeleteMarks();
};

// The plane through the position perpendicular to its last known axis (z
// before y before x), where a single ray can place it; an axis counts when
// it was entered or has a state. Null when no axis is known.
std::unique_ptr<vPlane> ConstraintPlane(const vPointPosition& position);
