#pragma once
// The axis curve (type 39): a straight 3D line matched from straight segments
// drawn in the photos, the axis of revolutions and the path of sweeps. Per
// position key an item keeps the line's origin and direction, estimated from
// the located points on it or from the view planes of two photo segments;
// every point on the curve is placed on that line.

#include <cstdint>

#include "geometry/vector3d.h"
#include "model/curve_object.h"
#include "model/vertex_chain.h"

class vArchive;
class vCurve;
class vPhotoCurve;
class vProjectImage;

// One position key's line of an axis curve and the photo curves drawn for it.
class vCurveItem : public vCurveObjectItem {
 public:
  static constexpr uint16_t kRecordVersion = 1;

  // Joins the owner's items (the owner may be null) with nothing set.
  vCurveItem(vCurve* owner, int32_t key);
  // Deletes its photo curves, each told first that its item is gone.
  ~vCurveItem() override = default;

  // Version 1: key, origin set, origin, direction set, direction; a record
  // of version 0 holds nothing more. The hold word is not stored.
  virtual void Serialize(vArchive& ar);

  // The line from the located points on the curve (the first one as the
  // origin, the direction towards the farthest), else from the view planes
  // of the first two photo curves in located photos of different stations;
  // 1 when the origin was set here and the direction is known.
  int16_t EstimatePose();
  // Places the position on the line at the mean of the closest approaches
  // of its marks' viewing rays; 1 when placed.
  int16_t PlacePoint(vPointPosition& position) const;
  // The first photo curve in that photo, or null.
  vPhotoCurve* FindTrace(const vProjectImage* photo) const;
  vCurve* Curve() const;
  bool IsSet() const { return originSet && directionSet; }

  v3DPoint origin;
  int16_t originSet = 0;
  int16_t hold = 0;
  v3DUnitVector direction;
  int16_t directionSet = 0;
};

class vCurve : public vCurveObject {
 public:
  static constexpr uint16_t kRecordVersion = 0;

  // No plane, no items: the form the tools and the loader start from.
  vCurve();
  // Deletes its items with their photo curves, then the base's part.
  ~vCurve() override;

  int16_t PlacePoint(vPointPosition& position) override;
  // Estimates the key's line and places every point on it; 0 when the key
  // has no item or the line cannot be estimated.
  int16_t Fit(int32_t key) override;
  // The items keep no accumulators.
  void ClearAccumulators() override {}
  // A line through the key's origin along its direction, once both are set.
  void AddShapes(vLinkedList<vShape3d>& shapes, int32_t key) override;
  // A line lends no plane.
  vPlane* GetPlane(int32_t key, vPlane& out) override;
  int16_t IsHeld(int32_t key) override;
  int16_t IsFitted(int32_t key) override;
  // Takes over the other axis curve's photo curves (in photos this one has
  // none of for the key), its other items and its points.
  void Merge(vCurveObject* other, int32_t how) override;
  void ResetSolution() override;
  // Type code, version 0, id, the item count and the item records.
  void Serialize(vArchive& ar) override;
  // The key's direction when it is set (circles built around the axis take
  // it as their normal); null otherwise.
  v3DVector* TangentAt(int32_t key, const v3DPoint& point, v3DVector& out) override;
  // Fewer than two points, or no photo curve in any item.
  int16_t IsEmpty() override;

  // The photos' step through what is left to locate fits the line.
  int16_t IsLocatedFor(int32_t key) override { return IsFitted(key); }
  void LocateFor(int32_t key) override { Fit(key); }

  // The item whose key equals the key (the last of equal keys), or null.
  vCurveItem* FindItem(int32_t key) const { return vCurveObject::FindItem<vCurveItem>(key); }
  // The item of the photo's position key (made when missing) and a new
  // photo curve in the photo through the clicked vertices.
  vPhotoCurve* AddPhotoCurve(vProjectImage* photo, vVertexChain& vertices);
};

// The maker the project reader uses for records of type 39.
vCurveObject* MakeAxisCurveForLoading();
