/*
 * Replays four nested loops one point per call: Next counts up j, which carries into i, then sign,
 * then axis a, and rewrites only the coordinates whose counter moved.
 */
#include "geometry/lattice_walk.h"

#include "geometry/vector3d.h"

v3DLatticeWalk::v3DLatticeWalk(int halfSize) { Reset(halfSize); }

void v3DLatticeWalk::Reset(int halfSize) {
  n = halfSize;
  a = 0;
  b = 1;
  c = 2;
  sign = -1;
  i = 0;
  // One before the first point, because Next raises j before using it.
  j = -1;
  point[0] = point[1] = point[2] = -n;
}

v3DVector* v3DLatticeWalk::Next(v3DVector& out) {
  // An exhausted walk stays exhausted instead of indexing past the axes.
  if (a > 2) return nullptr;
  if (++j > 2 * n) {
    j = 0;
    if (++i > 2 * n) {
      i = 0;
      sign += 2;
      if (sign > 1) {
        sign = -1;
        if (++a > 2) return nullptr;
        b = (a + 1) % 3;
        c = (b + 1) % 3;
      }
      point[a] = sign * n;
    }
    point[b] = i - n;
  }
  point[c] = j - n;
  out.SetXYZ(point[0], point[1], point[2]);
  return &out;
}
