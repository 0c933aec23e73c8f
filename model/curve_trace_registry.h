#pragma once
// The makers of the curve traces that a photo record holds, by record tag
// (40 axis curve, 42 circle, 44 free-form). The curve classes live in the
// layer above the model; that layer registers a maker for each of its trace
// kinds at start-up, so that the photo record can read them without linking
// it.

#include <cstdint>

class vCurveTrace;
class vProjectImage;

// Makes an empty trace of one kind for the photo, already in the photo's
// trace list, ready to read its record.
using vCurveTraceMaker = vCurveTrace* (*)(vProjectImage* photo);

// A null maker withdraws the tag.
void RegisterCurveTraceMaker(int16_t tag, vCurveTraceMaker maker);
// The maker of the tag, or null when no trace kind has that tag.
vCurveTraceMaker FindCurveTraceMaker(int16_t tag);
