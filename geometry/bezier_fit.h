#pragma once
// Least-squares fitting of a chain of cubic Bezier segments to digitised
// points: chord-length parameters, the two inner control points solved along
// fixed end tangents, Newton refinement of the parameters, and splitting at
// the worst-fitting point until every span fits.

#include <span>
#include <vector>

#include "geometry/point2d.h"

// Fits the points and adds the segments to controlPoints (3k + 1 points for k
// segments sharing their ends). error is compared with squared distances, so
// it acts as a squared distance tolerance in the points' own units. For a
// closed curve the caller repeats the first point at the end; the curve is
// then made smooth where it closes. Fewer than two points add nothing.
void FitBezierCurve(std::span<const v2DVector> points, double error, bool closed,
                    std::vector<v2DVector>& controlPoints);
