#pragma once
// The benchmark's peer: a standard bundle adjustment of the same marks from
// the same starting values, run by Ceres Solver. It knows nothing of the
// program's classes: the benchmark hands it plain cameras, points and marks
// and reads the adjusted ones back. Only this file and the double-precision
// yardstick (double_minimum) see Ceres' headers.

#include <array>
#include <cstdint>
#include <vector>

namespace bench {

// One photo's camera in the program's own model: the rotation carries model
// directions into the camera frame (rows of a 3 x 3 matrix), the station is
// the projection centre, and a picture position u (fractions of the picture)
// is seen along the camera-frame ray (kappa(|p|) p, focal) where
// p = film * (u - principal) in millimetres and kappa(r) = 1 + k1 r + k2 r^3.
struct PeerCamera {
  std::array<double, 9> rotation{};
  std::array<double, 3> station{};
  double focalLength = 0.0;
  std::array<double, 2> principal{};
  std::array<double, 4> film{};  // m00, m01, m10, m11
  double k1 = 0.0;
  double k2 = 0.0;
};

struct PeerMark {
  int camera = 0;
  int point = 0;
  double x = 0.0;  // picture fractions, as measured
  double y = 0.0;
};

struct PeerProblem {
  std::vector<PeerCamera> cameras;
  std::vector<std::array<double, 3>> points;
  std::vector<PeerMark> marks;
  // Each camera's focal length is adjusted as well (focal length unknown).
  bool freeFocalLength = false;
};

struct PeerResult {
  bool usable = false;  // Ceres accepted the problem and ended without failure
  double seconds = 0.0;
  int iterations = 0;
  int residualEvaluations = 0;
  int jacobianEvaluations = 0;
  double initialCost = 0.0;
  double finalCost = 0.0;
  std::vector<PeerCamera> cameras;  // adjusted
  std::vector<std::array<double, 3>> points;
};

// Picture position of a model point through the camera, distortion put back
// with the same approximate inverse the program uses (the corrected radius's
// factor). False when the point is on or behind the camera plane.
bool ProjectToPicture(const PeerCamera& camera, const std::array<double, 3>& point, double& x,
                      double& y);

// Levenberg-Marquardt with the Schur complement over the points, double
// precision, squared loss, one thread.
PeerResult RunPeerAdjustment(const PeerProblem& problem);

}  // namespace bench
