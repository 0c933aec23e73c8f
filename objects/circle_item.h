#pragma once
// One position key's share of a circle: its plane (a normal through the
// centre), its radius and the state of their estimates, with the traces
// drawn for the key. It chooses the plane, estimates the radius, refines
// centre, normal and radius by the local circle fit, and lends its normal,
// radius and error terms to the whole-model adjustment.

#include <cstdint>

#include "geometry/point2d.h"
#include "geometry/surface.h"
#include "geometry/vector3d.h"
#include "model/curve_object.h"

class vArchive;
class vCircle;
class vCircleTrace;
class vPhoto;
class vPointPosition;

// One trace's view of the circle for the plane search: the ellipse's minor
// to major ratio q, the photo's viewing axis A and the major axis's model
// direction B across the line of sight. A tilt whose |n . A| is q and whose
// normal is across B explains the ellipse.
struct vPlaneCandidate {
  double ratio = 0.0;
  v3DVector axis;
  v3DVector major;
};

class vCircleItem : public vCurveObjectItem {
 public:
  // Radius states.
  static constexpr int32_t kRadiusNone = 0;
  static constexpr int32_t kRadiusEstimated = 2;
  // The plane search keeps this many candidates.
  static constexpr int kMaxCandidates = 8;

  // Everything zero or empty, normal (1, 0, 0); joins the circle's items.
  vCircleItem(vCircle* circle, int32_t key);
  ~vCircleItem() override = default;

  vCircle* Circle() const;
  // The centre point's position for the key (made when missing); null when
  // the circle has no centre.
  vPointPosition* GetCentrePosition() const;

  // The normal from the plane kind, the coplanar plane, the owner's tangent
  // or the plane search; 1 when chosen (then the plane-chosen flag is set).
  int16_t ChoosePlane();
  // The normal that best explains the traces' ellipses; 1 when found. A
  // search with no usable trace finds nothing and leaves the normal alone.
  int16_t SearchPlane();
  // The mean distance, on the plane, from the hit of each trace's centre
  // ray to the hits of its marks' rays, in photos that are located and
  // oriented; otherwise whether a measured radius stands in.
  int16_t EstimateRadius();
  // Locates the centre when needed, chooses the plane, estimates the radius
  // and refines them by the local fit; 1 on success. A failure keeps what
  // was found so far.
  int16_t Fit();
  // Centre located, plane set and chosen, radius estimated or measured.
  int16_t IsSolvable() const;
  // Takes part in the calculation: marks itself and frees the centre.
  void MarkForSolve();
  void ClearAccumulators();
  // Back to created, keeping the key, normal, radius and plane values.
  void ResetSolution();
  void SetClosedForTraces(int16_t closed, int32_t selector);

  // The whole-model error of the item: its chosen points against the circle
  // and four samples of each trace in a located photo through the camera
  // model. The fourth argument is not read.
  double SumErrors(double weight, int16_t gradient, int16_t lensMode, int16_t unused,
                   int16_t lensCalibration);
  double TraceSampleError(const v2DPoint& image, vPhoto& photo, vPointPosition& centre,
                          double weight, int16_t gradient, int16_t lensMode,
                          int16_t lensCalibration);
  double PointError(vPointPosition& point, vPointPosition& centre, double weight, int16_t gradient);

  // The radius the circle has: the measured one when it is set (it is then
  // held), else the calculated one.
  double WorkingRadius() const;
  // The plane through the centre's coordinate with the current normal; what
  // the stored plane is once the fit has run, and still is when the
  // calculation has moved the centre or turned the normal since.
  vPlane CurrentPlane() const;

  // Version 2: key, radius, its state, measured radius and flag, normal,
  // plane-chosen flag, plane record, plane-set flag. Older versions lack
  // the tail (version 0 also the head).
  virtual void Serialize(vArchive& ar);

  double radius = 0.0;
  double measuredRadius = 0.0;
  int32_t radiusState = kRadiusNone;
  int16_t measuredSet = 0;
  int16_t solveMark = 0;
  vPlane plane;
  v3DUnitVector normal;
  int16_t planeSet = 0;
  int16_t planeChosen = 0;
  // The adjustment's accumulators of the radius and the three normal
  // components.
  double radiusGradient = 0.0;
  v3DVector normalGradient;
};
