#pragma once
// The reprojection error of one point mark: the angle between the ray from
// the photo's station towards the point's current position and the ray
// through the mark's distortion-corrected image position, as
// w (1 - cos theta)^2, with its exact derivatives with respect to every
// model quantity it depends on.

#include <cstdint>

class vPhoto;
class vPointMark;

// The error of the mark in the photo, weighted by w. The flags choose which
// derivatives are added to the accumulators; the value does not depend on
// them:
// - gradient: the point position's and the station's coordinates and the
//   photo's rotation (as matrix gradient sums);
// - lens mode: the photo's interior values (film matrix, principal point,
//   focal length);
// - lens calibration: the lens's k1 and k2, when the photo has a lens.
// A photo of the orthographic kind has no such error and gives 0, and so
// does a mark without a position or a photo without a station. Where the
// angle is undefined (the point at the station, an image ray of no length)
// the rays count as perpendicular: w, with no derivatives.
double PointResidual(vPhoto& photo, const vPointMark& mark, double w, int16_t gradient,
                     int16_t lensMode, int16_t lensCalibration);
