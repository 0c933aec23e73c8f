#pragma once
// The coplanar constraint: faces, points and curve objects that lie in one
// plane. It carries the plane as the calculation works on it (a point with
// axis states, a rotation and a normal), estimates a free plane from its
// located points, and tells the rule base which points and lines lie in it.

#include <cstdint>
#include <memory>

#include "model/plane_object.h"
#include "platform/linked_list.h"

class vCurveObject;

class vCoplanarConstraint : public vPlaneObject {
 public:
  // Takes the next plane-object id and joins the project's coplanar list;
  // free, with the normal (1, 0, 0) not yet known.
  vCoplanarConstraint();
  vCoplanarConstraint(const vCoplanarConstraint&) = delete;
  vCoplanarConstraint& operator=(const vCoplanarConstraint&) = delete;
  // Lets go of every face, point and curve member and leaves the list.
  ~vCoplanarConstraint() override;

  void ShowProperties() override;
  // The member faces, then a mark of every member point.
  void Select(int32_t selector) override;
  // Storing writes the code word and the current record; loading reads the
  // record of the project version (the code word already read).
  void Serialize(vArchive& ar, int32_t projectVersion) override;
  // The record of project files of version 2 and below: id and face ids.
  void SerializeOld(vArchive& ar);

  // The plane point is known on all three axes, and the plane is axis-aligned
  // or its normal has been estimated. The key is not used.
  int16_t IsKnown(int32_t key) const override;
  std::unique_ptr<vPlane> GetPlane(int32_t key) const override;
  // The axis normal of an aligned kind, else the estimated normal; false
  // while neither is there.
  bool GetNormal(int32_t key, v3DUnitVector& normal) const;
  void EstimatePlane(int32_t key) override;

  int32_t AddFace(vFace* face);
  // Also puts the constraint in the point's list of plane objects.
  void AddPoint(vPoint* point) override;
  int32_t AddCurve(vCurveObject* curve);
  void RemoveFace(vFace* face) override;
  void RemovePoint(vPoint* point) override;
  void RemoveCurve(vCurveObject* curve) override;
  int32_t GetFaceCount() const { return faces.Count(); }
  int32_t GetPointCount() const { return points.Count(); }
  // Faces and points together fewer than two.
  int16_t IsIncomplete() const override;

  vSolverPlane* SolverPlane() override { return &plane; }
  void ClearGradient() override;
  // Forgets the plane the last calculation found; an entered offset of an
  // aligned plane puts the plane point back on it.
  void ResetComputed() override { ResetOrigin(); }
  void ResetOrigin();

  // The rule base's facts of the plane, its points and its lines.
  void AssertFacts();
  // The fact that a free plane has been estimated, once it is known.
  void AssertPlaneFact();

  // 0 free, 4 XY, 5 YZ, 6 ZX.
  int32_t planeKind = 0;
  // The plane's coordinate along its normal axis for an aligned kind.
  double offset = 0.0;
  int16_t offsetGiven = 0;
  int16_t normalKnown = 0;
  // The plane point (origin), rotation, normal and the normal's gradient.
  vSolverPlane plane;
  int32_t clearedWord = 0;
  vLinkedList<vFace> faces;
  vLinkedList<vPoint> points;
  vLinkedList<vCurveObject> curves;

 private:
  // Faces linked to another constraint and curves linked to another plane
  // object leave this one; the others get the link, and every point lists
  // the constraint.
  void FixUpLinks();
  void ReadFaceIds(vArchive& ar, uint32_t count);
};
