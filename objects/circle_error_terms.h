#pragma once
// The closed-form error terms that tie a circle to its measurements: a ray
// against the circle (the local circle fit's sample error and, through the
// photo's camera model, the whole-model trace-sample error) and a 3D point
// against the circle. Each gives its value and, when asked, adds its exact
// derivatives to the accumulators of the quantities it read.
//
// A ray o + t d meets the circle's plane (through c, normal n) at X; the
// ray's error is (|X - c| - r)^2. Neither the length of n nor that of d
// changes any value. A ray that runs along the plane has no hit: it adds
// nothing, neither value nor derivative. An error beyond 1e30 (a trial step
// far out) stands at 1e30 with no derivative, so that the single-precision
// minimisers always see a finite value.

#include <cstdint>

#include "geometry/point2d.h"
#include "geometry/vector3d.h"

class vPhoto;
class vPointPosition;

// The derivatives of a ray's error with respect to everything it reads.
struct vRayCircleDerivatives {
  v3DVector centre;
  v3DVector normal;
  double radius = 0.0;
  v3DVector origin;
  v3DVector direction;
};

// (dist - r)^2 of the ray (origin, direction) against the circle; with
// derivatives non-null they are stored there (not added).
double RayCircleError(const v3DPoint& origin, const v3DVector& direction, const v3DPoint& centre,
                      const v3DVector& normal, double radius, vRayCircleDerivatives* derivatives);

// The circle's normal and radius as a circle item lends them to the
// whole-model terms, with the accumulators their derivatives go to.
struct vCircleTermValues {
  const v3DVector& normal;
  double radius;
  v3DVector& normalGradient;
  double& radiusGradient;
};

// w (dist - r)^2 of the viewing ray through the picture position in the
// photo, the ray built by the photo's camera model (lens correction, film
// map, rotation) from its station. With the gradient flag the derivatives
// go to the centre position's and the station's coordinate accumulators, the
// circle's normal and radius accumulators, the photo's rotation and, as the
// two flags allow, its interior values and the lens's distortion. Nothing
// for a photo without a station.
double CircleTraceSampleError(const v2DPoint& image, vPhoto& photo, vPointPosition& centre,
                              vCircleTermValues circle, double weight, int16_t gradient,
                              int16_t lensMode, int16_t lensCalibration);

// w ((rho - r)^2 + h^2) of a point q on the circle: h its height above the
// plane, rho its distance from the axis (both times |n|, so exact for a unit
// normal). With the gradient flag the derivatives go to both positions'
// coordinate accumulators and the circle's accumulators.
double CirclePointError(vPointPosition& point, vPointPosition& centre, vCircleTermValues circle,
                        double weight, int16_t gradient);
