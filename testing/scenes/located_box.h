#pragma once
// Located geometry entered straight into the current project, as a
// calculation leaves it: points at their places and the faces of boxes,
// for the tests of what draws and writes the calculated model.

#include <array>

#include "geometry/vector3d.h"

class vFace;
class vLibraryMaterial;
class vObject;
class vPoint;

namespace tsy::testing {

// A new point of the current project, located at the position.
vPoint* LocatedPoint(const v3DPoint& at);

// The sides of a box in the order AddBoxFaces makes them.
enum BoxSide : int { kSideLowZ, kSideHighZ, kSideLowY, kSideHighY, kSideLowX, kSideHighX };

// The six faces of the axis-aligned box from low to high on the object,
// with their lines, each wound counter-clockwise seen from outside. A side
// takes the material given for it; null leaves it the object's.
std::array<vFace*, 6> AddBoxFaces(vObject* owner, const v3DPoint& low, const v3DPoint& high,
                                  const std::array<vLibraryMaterial*, 6>& materials = {});

}  // namespace tsy::testing
