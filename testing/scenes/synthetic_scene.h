#pragma once
// Synthetic scenes for the tests and the benchmark: known 3D points, boxes,
// planar grids and the calibration grid, seen by known cameras, with the
// marks where those cameras see the points, axis lines along box edges and
// reference distances. Everything here is worked out with plain maths, so
// the scene is the truth against which the program's results are measured.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_math.h"

namespace tsy::testing {

// Line and plane kinds as the program numbers them.
enum SceneKind : int {
  kSkew = 0,
  kAxisX = 1,
  kAxisY = 2,
  kAxisZ = 3,
  kPlaneXY = 4,
  kPlaneYZ = 5,
  kPlaneZX = 6,
};

struct ScenePoint {
  std::string name;
  Vec3 position;
};

// A straight line between two scene points (indices into the points).
// axisKind is the kind to enter in the project (0 for a plain line); sense
// is +1 when the line runs from first to second along its axis' positive
// direction, -1 when against it, 0 for a plain line.
struct SceneLine {
  int first = 0;
  int second = 0;
  int axisKind = kSkew;
  int sense = 0;
};

// A known distance between two scene points: the reference dimension.
struct SceneDistance {
  int first = 0;
  int second = 0;
  double length = 0.0;
};

// One face of a box: its four corners (point indices) counter-clockwise
// seen from outside, so the outward normal is (c1 - c0) x (c3 - c0).
// Texture coordinates: corner 0 is (0, 0), 1 is (1, 0), 2 is (1, 1), 3 is
// (0, 1). side: 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z of the box's own axes.
struct SceneFace {
  std::array<int, 4> corners{};
  int box = 0;
  int side = 0;
};

// A box: corner k sits at centre + axes * (+-size/2), with bit 0 of k
// choosing +x, bit 1 +y and bit 2 +z of the box's own axes (the columns
// of axes, a rotation).
struct SceneBox {
  Vec3 centre;
  Vec3 size;
  Mat3 axes;
  std::array<int, 8> corners{};  // point indices
  std::array<int, 6> faces{};    // indices into the scene's faces
  std::vector<int> lines;        // indices into the scene's lines (may be empty)
};

// How a box's twelve edges enter the scene.
enum class BoxEdges {
  kNone,        // no lines
  kPlainLines,  // twelve lines of kind 0
  kAxisLines,   // twelve lines, each with the axis kind it truly has (0 when
                // the box is turned so that the edge follows no axis)
};

// A lattice point of a grid: indices along the first and second axis.
struct SceneGridPoint {
  int i = 0;
  int j = 0;
  int point = 0;  // point index
};

// One of the four square targets of the calibration grid: its origin in the
// plane and its turn about the plane's normal (radians).
struct SceneTarget {
  double originX = 0.0;
  double originY = 0.0;
  double angle = 0.0;
};

// A planar grid in a coordinate plane, or the calibration grid.
// Lattice point (i, j) lies at origin + i * firstSpacing along the first
// axis + j * secondSpacing along the second axis, for 0 <= i <= firstCount
// and 0 <= j <= secondCount; the axes follow the plane kind as the program
// has them (XY: X then Y; YZ: Y then Z; ZX: Z then X).
// The calibration grid lies in the XY plane at z = 0 and has 12 x 8 lattice
// points in four targets of 6 x 4: target k = i / 6 + 2 * (j / 4), and point
// (i, j) lies at the target's origin + the turned offset
// (i mod 6 * firstSpacing, j mod 4 * secondSpacing).
struct SceneGrid {
  bool calibration = false;
  Vec3 origin;
  int planeKind = kPlaneXY;
  int firstCount = 0;
  int secondCount = 0;
  double firstSpacing = 0.0;
  double secondSpacing = 0.0;
  std::array<SceneTarget, 4> targets{};  // calibration grid only
  std::vector<SceneGridPoint> points;
};

// A mark: where a camera sees a point, in picture fractions.
struct SceneMark {
  int camera = 0;
  int point = 0;
  double x = 0.0;
  double y = 0.0;
};

struct MarkOptions {
  // Standard deviation of the Gaussian noise added to each coordinate, in
  // pixels of the camera's picture; 0 gives the exact projections.
  double noisePixels = 0.0;
  uint64_t seed = 1;
  // Leave out points that a box stands in front of.
  bool hideOccluded = true;
};

// The first and second axis (1 X, 2 Y, 3 Z) of a grid's plane kind, and the
// unit vector of an axis.
int FirstAxisOf(int planeKind);
int SecondAxisOf(int planeKind);
Vec3 AxisVector(int axis);
// The axis kind (1-3) of the line from a to b when it follows an axis within
// the tolerance (sine of the angle), else 0; sense gets +1 or -1 (0 when skew).
int AxisKindOf(const Vec3& a, const Vec3& b, int* sense = nullptr, double tolerance = 1e-9);

class SyntheticScene {
 public:
  // Index of the new point; an empty name becomes "p<index>".
  int AddPoint(const Vec3& position, const std::string& name = "");
  // `count` points drawn uniformly from the block between low and high (x,
  // y, z in turn from a SceneNoise of the seed), skipping any that falls
  // within `margin` of a box's corners' axis-aligned bounds.
  void ScatterPoints(int count, uint64_t seed, const Vec3& low, const Vec3& high, double margin);
  // A line of the given kind; its sense follows from the true positions.
  int AddLine(int first, int second, int axisKind = kSkew);
  // A line whose kind is the axis it truly follows (0 when none).
  int AddAxisLine(int first, int second);
  // A reference distance of the true length.
  int AddDistance(int first, int second);
  int AddBox(const Vec3& centre, const Vec3& size, const Mat3& axes = Mat3::Identity(),
             BoxEdges edges = BoxEdges::kAxisLines);
  int AddGrid(const Vec3& origin, int planeKind, int firstCount, int secondCount,
              double firstSpacing, double secondSpacing);
  // The calibration grid with the program's default spacing of 71.2 and its
  // targets at their nominal places unless given.
  int AddCalibrationGrid(double firstSpacing = 71.2, double secondSpacing = 71.2);
  int AddCalibrationGrid(double firstSpacing, double secondSpacing,
                         const std::array<SceneTarget, 4>& targets);
  int AddCamera(const SceneCamera& camera);
  void AddCameras(const std::vector<SceneCamera>& cameras);

  // The middle of the points' bounding box and the largest distance of a
  // point from it.
  Vec3 Centre() const;
  double Radius() const;

  // Whether a box hides the point (or any model position) from the camera.
  bool IsHidden(int camera, int point) const;
  bool IsHidden(int camera, const Vec3& position) const;
  // Whether the camera sees the point: in front, in the picture and, when
  // asked, not hidden.
  bool Sees(int camera, int point, bool hideOccluded = true) const;
  // The marks of every camera (in camera order, then point order) on the
  // points it sees. The noise is drawn for every camera and point pair in
  // that order, seen or not, so a mark's noise does not depend on which
  // other points are seen.
  std::vector<SceneMark> Marks(const MarkOptions& options = {}) const;
  // The camera that sees all four corners of the face (unhidden) most
  // squarely, or -1 when none sees them all from more than about 78 degrees
  // off the face's plane: the photo a person would cut its texture from.
  int BestCameraFor(int face) const;

  const Vec3& Position(int point) const { return points.at(static_cast<std::size_t>(point)).position; }
  std::vector<Vec3> Positions() const;

  std::vector<ScenePoint> points;
  std::vector<SceneLine> lines;
  std::vector<SceneDistance> distances;
  std::vector<SceneFace> faces;
  std::vector<SceneBox> boxes;
  std::vector<SceneGrid> grids;
  std::vector<SceneCamera> cameras;
};

}  // namespace tsy::testing
