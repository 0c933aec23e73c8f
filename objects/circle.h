#pragma once
// A circle or arc of the model (type 41): a centre point, and per position
// key a plane and a radius (its items), drawn as an ellipse in the photos
// (its traces). The points snapped to its traces lie on it; a circle made by
// the revolve or sweep tool belongs to the curve that generated it.

#include <cstdint>
#include <memory>

#include "model/curve_object.h"
#include "model/vertex_chain.h"

class vArchive;
class vCircleItem;
class vEllipse2d;
class vProjectImage;
class vPoint;
class vPointPosition;

class vCircle : public vCurveObject, public vOwnedCircle {
 public:
  // For loading: closed, no centre, no owner, no items.
  vCircle();
  // Around the centre (which lists it among its attached objects), owned by
  // the curve object when one is given; items and traces are the caller's.
  vCircle(vPoint* centrePoint, vCurveObject* ownerObject);
  // The circle tool's circle: drawn in the photo as the ellipse through the
  // three picks, which become points of the circle snapped to its trace; a
  // new centre point is marked at the ellipse's centre.
  vCircle(vProjectImage* photo, const vEllipse2d& ellipse, int16_t isClosed, vVertexChain& picks,
          int32_t kind);
  // Leaves the centre's and the owner's lists and deletes its items with
  // their traces.
  ~vCircle() override;

  // A circle is in the calculation when one of its points is, or its centre.
  int16_t InSolve() override;
  // Places the position where its marks' rays meet the key's plane, at the
  // radius from the centre in their mean direction; 1 when any ray hit.
  int16_t PlacePoint(vPointPosition& position) override;
  // Fits the key's item and, on success, places the circle's points.
  int16_t Fit(int32_t key) override;
  void ClearAccumulators() override;
  // A vCircle3d of the key's item when it is solvable.
  void AddShapes(vLinkedList<vShape3d>& shapes, int32_t key) override;
  // The plane through the centre with the item's normal once solvable; else,
  // when the plane can be chosen, through the best known point of the circle.
  vPlane* GetPlane(int32_t key, vPlane& out) override;
  // Marked for the calculation.
  int16_t IsHeld(int32_t key) override;
  int16_t IsFitted(int32_t key) override;
  void Merge(vCurveObject* other, int32_t how) override;
  void ResetSolution() override;
  // Version 3: id, centre id, closed, plane kind, owner id, the items.
  void Serialize(vArchive& ar) override;
  // A circle has no tangent to give.
  v3DVector* TangentAt(int32_t key, const v3DPoint& point, v3DVector& out) override;
  // Fewer than three points, or no trace in any item.
  int16_t IsEmpty() override;

  // The photos' step through what is left to locate fits the circle.
  int16_t IsLocatedFor(int32_t key) override { return IsFitted(key); }
  void LocateFor(int32_t key) override { Fit(key); }
  void SetAttachedPoint(vPoint* point) override { centre = point; }
  void ReleaseOwner() override { owner = nullptr; }

  int16_t IsClosed() const { return closed; }
  // A change of the closed flag reaches every trace, which is fitted again
  // with the selector and redrawn.
  void SetClosed(int16_t value, int32_t selector);
  // The item whose key equals the key (the last of equal keys), or null.
  vCircleItem* FindItem(int32_t key) const;
  // For every point of the circle, its position for the item's key placed
  // on the circle in the mean direction of its snapped marks' rays.
  void PlaceCirclePoints(vCircleItem& item);

  int16_t closed = 1;
  vPoint* centre = nullptr;         // not owned
  vCurveObject* owner = nullptr;    // not owned
};

// The maker the project reader uses for records of type 41.
vCurveObject* MakeCircleForLoading();
