#pragma once
// One of the eight fiducial places of a lens's film frame: its film position
// in millimetres and the index of the place (0 to 3 the corners, 4 to 7 the
// middles of the edges).

#include <cstdint>
#include <ostream>

#include "geometry/point2d.h"

class vArchive;
class vLibraryLine;

class vLensFiducial : public v2DPoint {
 public:
  vLensFiducial() = default;
  ~vLensFiducial() override = default;

  // Version 0, index, x, y; reading skips the version word.
  void Serialize(vArchive& ar);
  // The lens.dat entry: a word that is read and ignored, the index, x, y.
  void ReadText(vLibraryLine& line);
  void WriteText(std::ostream& out) const;
  // Still at (0, 0) with index 0, as a lens makes it.
  bool IsUnset() const { return x == 0.0 && y == 0.0 && index == 0; }

  int16_t index = 0;
};
