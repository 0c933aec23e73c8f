#pragma once
// Compares recovered 3D points and cameras with the truth "up to the datum":
// the similarity (rotation, translation, scale) that carries the recovered
// points best onto the true ones in least squares, and the errors left.

#include <vector>

#include "testing/scenes/scene_math.h"

namespace tsy::testing {

// x -> scale * rotation * x + translation.
struct Similarity {
  Mat3 rotation;
  Vec3 translation;
  double scale = 1.0;

  Vec3 Apply(const Vec3& point) const { return rotation * point * scale + translation; }
  // A camera rotation found in the recovered frame, expressed in the true
  // frame (camera rotations carry model directions into the camera frame).
  Mat3 ApplyToCameraRotation(const Mat3& cameraRotation) const {
    return cameraRotation * rotation.Transposed();
  }
};

// The least-squares similarity carrying each point of `from` onto the point
// of `to` with the same index. Needs as many points in both lists, at least
// three, not all on one line; throws std::invalid_argument otherwise.
Similarity AlignSimilarity(const std::vector<Vec3>& from, const std::vector<Vec3>& to);

// Root mean square and largest distance between points of the same index.
double RmsDistance(const std::vector<Vec3>& a, const std::vector<Vec3>& b);
double MaxDistance(const std::vector<Vec3>& a, const std::vector<Vec3>& b);

// The aligned comparison in one go: the similarity, and the RMS and largest
// distance between the carried points and the truth.
struct AlignmentReport {
  Similarity similarity;
  double rms = 0.0;
  double max = 0.0;
};
AlignmentReport CompareUpToSimilarity(const std::vector<Vec3>& recovered,
                                      const std::vector<Vec3>& truth);

}  // namespace tsy::testing
