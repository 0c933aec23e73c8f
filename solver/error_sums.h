#pragma once
// The two per-entity error sums of the adjustment's prior term: the
// axis-line errors of a photo's segments, and the reprojection errors of a
// point position's marks.

#include <cstdint>

class vPhoto;
class vPointPosition;

// The axis-line errors of the photo's segments. Nothing for a photo without
// usable camera geometry, nor for a segment whose two end positions are both
// known and chosen for the adjustment (their points already fix the line).
// A firmly entered axis line weighs with the first weight, a line drawn
// plainly with the second, a line of the middle representation with their
// mean.
double SumLineErrors(vPhoto& photo, double firstWeight, double secondWeight, int16_t gradient);

// The reprojection errors of the position's plain and midpoint marks in
// solved photos. Only measured marks count: an exact mark with the full
// weight, an extruded one with a tenth of it; approximate marks and the
// projections of the last solution are no measurements.
double SumMarkErrors(vPointPosition& position, double weight, int16_t gradient, int16_t lensMode,
                     int16_t lensCalibration);
