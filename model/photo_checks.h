#pragma once
// The two threshold rules that grade how the marks of a photo cover the
// picture: by the length of the path through them and by the area they
// enclose, both in picture fractions. A value equal to a threshold stays in
// the lower class.

#include <cstdint>

// 2 above the second spread-class threshold, 1 above the first, else 0.
int32_t ClassifyByThresholds(double x);
// The same rule with the two area-class thresholds.
int32_t ClassifyAreaByThresholds(double x);
