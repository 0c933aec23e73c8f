#pragma once
// The axis-line errors of a photo: a line that runs along a world axis must
// show in the photo along the image of that axis at its first end, in the
// direction its sense gives. The error is w (1 - cos phi)^3, phi being the
// angle between the segment's signed film direction and the image direction
// of the axis at its first end; its derivatives go to the photo's rotation.

#include <cstdint>

class vPhoto;
class vPhotoEdge;

// One per world axis. With the gradient flag the exact derivatives with
// respect to the nine entries of the photo's rotation matrix are added to its
// matrix gradient sums; nothing else receives a derivative. A segment of no
// length contributes w; so does one whose axis image is undefined (the axis
// through its first end seen end-on, or a point at infinity), with no
// derivatives. A segment that has lost its first end mark gives 0.
double LineErrorAxisX(vPhoto& photo, const vPhotoEdge& segment, double w, int16_t gradient);
double LineErrorAxisY(vPhoto& photo, const vPhotoEdge& segment, double w, int16_t gradient);
double LineErrorAxisZ(vPhoto& photo, const vPhotoEdge& segment, double w, int16_t gradient);
