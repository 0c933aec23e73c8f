#pragma once
// The photo-level camera routines of the station rules: a photo's camera
// orientation from the rays it shares with an oriented photo of its station,
// from the directions to located points, from its axis vanishing directions,
// or from two axes of which the second is completed from the first. Each
// fills an absolute-orientation fit with pairs of directions (camera frame,
// model) and turns the photo as the fit says.

#include <cstdint>

class vPhoto;

// 1 when the rays shared with oriented partner photos set the orientation.
// The second photo is not used.
int16_t OrientFromSharedRays(vPhoto& photo, vPhoto* unused);
// 2 when the located points, the axis directions and the shared rays set
// the orientation, else 0. The directions to located points count only once
// the photo's station is located: from anywhere else they point nowhere in
// particular.
int32_t OrientFromKnownPoints(vPhoto& photo);
// Turns the photo by its usable axis directions (at least two).
void OrientFromAxisDirections(vPhoto& photo);
// Turns the photo by a first axis and a second one completed from it, the
// second counting as firmly drawn. Only for a photo with a lens and a
// station.
void OrientFromAxesXY(vPhoto& photo);
void OrientFromAxesXZ(vPhoto& photo);
void OrientFromAxesYZ(vPhoto& photo);
void OrientFromAxesYX(vPhoto& photo);
void OrientFromAxesZX(vPhoto& photo);
void OrientFromAxesZY(vPhoto& photo);
