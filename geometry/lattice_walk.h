#pragma once
// Enumerates the integer points on the surface of the cube [-n, n]³ face by
// face, as directions for searches that score each one and keep the best.

class v3DVector;

class v3DLatticeWalk {
 public:
  explicit v3DLatticeWalk(int n);

  // Starts again with half size n.
  void Reset(int n);
  // Delivers the next lattice point through out's SetXYZ (so a unit vector
  // receives it as a direction) and returns &out; null once every face is
  // done, and on every call after that.
  v3DVector* Next(v3DVector& out);

  // The faces run x = -n, x = +n, y = -n, y = +n, z = -n, z = +n; on the face
  // of axis a, axis (a + 1) mod 3 is the outer loop and (a + 2) mod 3 the inner.
  int a = 0;
  int b = 1;
  int c = 2;
  int sign = -1;
  int i = 0;
  int j = -1;
  int n = 0;
  double point[3] = {0.0, 0.0, 0.0};
};
