#pragma once
// The base of the curve objects of the project's curve list (axis curves,
// circles and free-form curves). The curve classes derive from it; the
// project model stores them through their type codes, asks them to place the
// points that lie on them and keeps the points' curve links.

#include <cstdint>
#include <memory>

#include "geometry/surface.h"
#include "platform/linked_list.h"

class vArchive;
class vPoint;
class vPointPosition;
class vProblem;
class vShape3d;

class vCurveObject {
 public:
  static constexpr int16_t kCodeCurve = 39;
  static constexpr int16_t kCodeCircle = 41;
  static constexpr int16_t kCodeFreeFormCurve = 43;

  vCurveObject(const vCurveObject&) = delete;
  vCurveObject& operator=(const vCurveObject&) = delete;
  // A curve object leaves the curve list and lets go of its points.
  virtual ~vCurveObject() = default;

  int32_t Id() const { return id; }
  virtual int16_t TypeCode() const = 0;
  // When storing, the type code word and then the body; when loading, the body.
  virtual void Serialize(vArchive& ar) = 0;

  virtual int16_t IsSelected() const = 0;
  // Clears the problem flags before the checks of a calculation.
  virtual void ClearFlags() = 0;
  virtual void CollectProblems(vLinkedList<vProblem>& list) = 0;
  virtual int32_t GetPlaneKind() const = 0;
  virtual void SetPlaneKind(int32_t kind) = 0;

  // Whether the object's item for the key is fitted and may be used.
  virtual int16_t IsSolvableFor(int32_t key) = 0;
  // Places the position on the curve for the position's key; 1 when placed.
  virtual int16_t PlacePointPosition(vPointPosition& position) = 0;
  // The plane the curve offers for the key (a planar curve's plane), or null.
  virtual std::unique_ptr<vPlane> PlaneFor(int32_t key) = 0;
  // Appends the 3D shapes that draw the curve for the key to the wire scene.
  virtual void CollectWireShapes(vLinkedList<vShape3d>& scene, int32_t key) = 0;

  // Whether the object's item for the key is located, and the attempt to
  // locate it from what is known; a photo's step through what is left to
  // locate drives both. An object that cannot locate itself counts as
  // located, so the step passes it by.
  virtual int16_t IsLocatedFor(int32_t key) {
    (void)key;
    return 1;
  }
  virtual void LocateFor(int32_t key) { (void)key; }

  // Clears the adjustment's gradient accumulators of the object's items
  // before a gradient pass.
  virtual void ClearGradient() {}
  // Resets every item of the object, before a calculation or a refit.
  virtual void ResetItems() {}

  // As an item attached to a point (a circle centred on it): the point that
  // holds it, changed when points are merged.
  virtual void SetAttachedPoint(vPoint* point) { (void)point; }

  int32_t id = 0;
  // The points that lie on the curve.
  vLinkedList<vPoint> points;

 protected:
  vCurveObject() = default;
};
