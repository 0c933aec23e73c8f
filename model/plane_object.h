#pragma once
// The base of the plane objects: the coplanar constraints, which hold faces
// and points on one plane. The constraint class derives from it; points keep
// the plane objects they belong to and triangulate onto a known plane, faces
// keep the one they belong to, and photo triangles read from a file may name
// a plane object in place of a face.

#include <cstdint>
#include <memory>

#include "geometry/quaternion.h"
#include "geometry/surface.h"
#include "geometry/vector3d.h"
#include "model/axis_state_coord.h"
#include "model/model_entity.h"
#include "platform/linked_list.h"

class vArchive;
class vCurveObject;
class vFace;
class vImageTriangle;
class vPoint;

// A plane as the solver's steps and terms see it: a point with a state per
// axis (its second value triple holds the point's gradient), the plane's
// rotation, and the unit normal with its gradient accumulators.
struct vSolverPlane {
  vAxisStateCoord point;
  vQuatRotation rotation;
  v3DVector normal{0.0, 0.0, 1.0};
  v3DVector normalGradient;
};

class vPlaneObject : public vModelEntity {
 public:
  static constexpr int16_t kCodeCoplanar = 55;

  // A plane object leaves its list and lets go of its faces and points; the
  // photo triangles that refer to it are deleted with it.
  ~vPlaneObject() override;

  int32_t Id() const { return id; }
  virtual int16_t TypeCode() const { return kCodeCoplanar; }
  virtual void Serialize(vArchive& ar, int32_t projectVersion) = 0;

  // Whether the plane is known (the key is not used by coplanar constraints).
  virtual int16_t IsKnown(int32_t key) const = 0;
  // The plane for the key, or null when it is not known.
  virtual std::unique_ptr<vPlane> GetPlane(int32_t key) const = 0;
  // Estimates the plane for the key from its located points; a plane object
  // that cannot estimate itself leaves everything as it was.
  virtual void EstimatePlane(int32_t key) { (void)key; }
  virtual void AddPoint(vPoint* point) = 0;
  // Drops the point (and takes itself out of the point's list).
  virtual void RemovePoint(vPoint* point) = 0;
  // Drops the face and clears the face's link to the plane; a subclass that
  // keeps its faces drops it from its list and then calls this.
  virtual void RemoveFace(vFace* face);
  // Drops the curve object and clears its link to the plane.
  virtual void RemoveCurve(vCurveObject* curve) { (void)curve; }
  // Fewer than two members, faces and points together: the caller deletes it.
  virtual int16_t IsIncomplete() const = 0;

  // The plane the adjustment works on (coplanar constraints keep one); null
  // for a plane object without one.
  virtual vSolverPlane* SolverPlane() { return nullptr; }
  // Clears the adjustment's gradient accumulators before a gradient pass.
  virtual void ClearGradient() {}
  // Forgets what the last calculation computed, before the next one.
  virtual void ResetComputed() {}

  int32_t id = 0;
  // The photo triangles that name this plane (not owned: they belong to
  // their photos).
  vLinkedList<vImageTriangle> photoTriangles;

 protected:
  vPlaneObject() = default;
};
