/*
 * Builds and queries a scene held as flat vectors of points, lines, faces, boxes, grids and
 * cameras that refer to one another by index. The Add calls here append and return the new index,
 * so earlier indices stay valid; shapes put their corners or lattice points into the shared point
 * list through AddPoint. Lines, distances and scattered points read what is already there, so
 * points and boxes have to come first. The queries then work from the true positions: Marks asks
 * Sees, which combines the camera's projection with IsHidden's sight-line test against the boxes,
 * and BestCameraFor uses the same visibility to choose a camera for a face.
 */
#include "testing/scenes/synthetic_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tsy::testing {

namespace {

// Guards the public calls that take point indices, turning a negative or too large index into an
// exception before the point is read.
void CheckPoint(const SyntheticScene& scene, int point) {
  if (point < 0 || point >= static_cast<int>(scene.points.size())) {
    throw std::out_of_range("synthetic scene: no point " + std::to_string(point));
  }
}

// A matrix times its transpose is the identity when its axes are perpendicular unit vectors; 1e-9
// leaves room for rounding. Mirrored axes pass that test too, so the determinant must also be
// positive. A mirrored box would have its faces wound inwards.
bool IsRotation(const Mat3& m) {
  const Mat3 p = m * m.Transposed();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (std::abs(p(i, j) - (i == j ? 1.0 : 0.0)) > 1e-9) return false;
    }
  }
  return m.Determinant() > 0.0;
}

// Where the segment from a (t = 0) to b (t = 1) runs through the inside of a
// box: the entry and exit parameters, by clipping against the three slabs of
// the box's own axes. Returns false when it misses the box.
bool SegmentThroughBox(const SceneBox& box, const Vec3& a, const Vec3& b, double& tIn,
                       double& tOut) {
  // The interval starts unbounded and is not cut to 0..1, so a box behind a or beyond b also gives
  // true; the caller has to compare the parameters with the segment's ends.
  tIn = -std::numeric_limits<double>::infinity();
  tOut = std::numeric_limits<double>::infinity();
  const Vec3 d = b - a;
  for (int k = 0; k < 3; ++k) {
    const Vec3 axis = box.axes.Column(k);
    const double half = 0.5 * box.size[k];
    const double start = (a - box.centre).Dot(axis);
    const double step = d.Dot(axis);
    // A segment parallel to this slab cannot be divided by its step. It either lies outside the
    // slab and misses the box, or puts no limit on the interval.
    if (std::abs(step) < 1e-300) {
      if (std::abs(start) > half) return false;
      continue;
    }
    // With half = 50, start = -200 and step = 400 the slab is entered at t = 150 / 400 = 0.375 and
    // left at 250 / 400 = 0.625.
    double t0 = (-half - start) / step;
    double t1 = (half - start) / step;
    // A segment running against the box axis meets the far side first, so the two are put in order
    // before narrowing the interval.
    if (t0 > t1) std::swap(t0, t1);
    tIn = std::max(tIn, t0);
    tOut = std::min(tOut, t1);
  }
  // The strict comparison makes a line that merely touches an edge or corner, where entry equals
  // exit, count as a miss.
  return tIn < tOut;
}

}  // namespace

// The two axes of a plane follow the cycle X, Y, Z, so first cross second is the plane's positive
// normal; for kPlaneZX that means Z first and X second. The 0 for an unknown kind is what AddGrid
// tests to reject a bad plane.
int FirstAxisOf(int planeKind) {
  switch (planeKind) {
    case kPlaneXY: return kAxisX;
    case kPlaneYZ: return kAxisY;
    case kPlaneZX: return kAxisZ;
    default: return 0;
  }
}

int SecondAxisOf(int planeKind) {
  switch (planeKind) {
    case kPlaneXY: return kAxisY;
    case kPlaneYZ: return kAxisZ;
    case kPlaneZX: return kAxisX;
    default: return 0;
  }
}

Vec3 AxisVector(int axis) {
  switch (axis) {
    case kAxisX: return {1, 0, 0};
    case kAxisY: return {0, 1, 0};
    case kAxisZ: return {0, 0, 1};
    default: return {};
  }
}

// Compares the sine of the angle between the line and each axis with the tolerance. From (0, 5, 0)
// to (0, 0, 0) the direction has -1 along Y and a sine of 0, giving kAxisY with sense -1.
// Coincident points have no direction and come back as kSkew with sense 0. The sense pointer may
// be null.
int AxisKindOf(const Vec3& a, const Vec3& b, int* sense, double tolerance) {
  const Vec3 d = (b - a).Normalized();
  if (sense) *sense = 0;
  for (int axis = kAxisX; axis <= kAxisZ; ++axis) {
    const double along = d.Dot(AxisVector(axis));
    // Rounding can take along * along slightly above 1, which would make the root NaN and lose an
    // exact axis line; hence the clamp to 0.
    if (d.Norm() > 0.0 && std::sqrt(std::max(0.0, 1.0 - along * along)) <= tolerance) {
      if (sense) *sense = along > 0.0 ? 1 : -1;
      return axis;
    }
  }
  return kSkew;
}

// The returned index is the point's identity in the rest of the scene. Equal positions are not
// merged, so two shapes that touch keep separate points there.
int SyntheticScene::AddPoint(const Vec3& position, const std::string& name) {
  const int index = static_cast<int>(points.size());
  points.push_back({name.empty() ? "p" + std::to_string(index) : name, position});
  return index;
}

// Draws uniformly between low and high and throws away points inside the boxes present at the time
// of the call, until count have been kept. The range must leave room outside those boxes, because
// a rejected draw does not count.
void SyntheticScene::ScatterPoints(int count, uint64_t seed, const Vec3& low, const Vec3& high,
                                   double margin) {
  // Each box is stood in for by its axis-parallel bounds, grown by the margin. For a turned box
  // these reach beyond its real sides, so some points near it are rejected although they lie
  // outside it.
  std::vector<std::array<Vec3, 2>> bounds;
  for (const SceneBox& box : boxes) {
    Vec3 lo = Position(box.corners[0]);
    Vec3 hi = lo;
    for (int corner : box.corners) {
      const Vec3 c = Position(corner);
      lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
      hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    bounds.push_back({Vec3{lo.x - margin, lo.y - margin, lo.z - margin},
                      Vec3{hi.x + margin, hi.y + margin, hi.z + margin}});
  }
  SceneNoise random(seed);
  for (int added = 0; added < count;) {
    const double x = low.x + (high.x - low.x) * random.Uniform();
    const double y = low.y + (high.y - low.y) * random.Uniform();
    const double z = low.z + (high.z - low.z) * random.Uniform();
    const bool inside = std::any_of(bounds.begin(), bounds.end(), [&](const std::array<Vec3, 2>& b) {
      return x > b[0].x && x < b[1].x && y > b[0].y && y < b[1].y && z > b[0].z && z < b[1].z;
    });
    if (inside) continue;
    AddPoint({x, y, z});
    ++added;
  }
}

// The kind is taken as given: the ends are not tested for lying along that axis. The sense is the
// sign of the line's run along it, with 1 for no run at all, and stays 0 for a plain line.
int SyntheticScene::AddLine(int first, int second, int axisKind) {
  CheckPoint(*this, first);
  CheckPoint(*this, second);
  if (axisKind < kSkew || axisKind > kAxisZ) {
    throw std::invalid_argument("synthetic scene: a line's kind must be 0 to 3");
  }
  SceneLine line{first, second, axisKind, 0};
  if (axisKind != kSkew) {
    const double along = (Position(second) - Position(first)).Dot(AxisVector(axisKind));
    line.sense = along >= 0.0 ? 1 : -1;
  }
  lines.push_back(line);
  return static_cast<int>(lines.size()) - 1;
}

int SyntheticScene::AddAxisLine(int first, int second) {
  // Checked here as well as in AddLine, because the positions are read to find the kind before
  // AddLine is entered.
  CheckPoint(*this, first);
  CheckPoint(*this, second);
  return AddLine(first, second, AxisKindOf(Position(first), Position(second)));
}

// Stores the true length between the two points as the reference value. No line is added for it.
int SyntheticScene::AddDistance(int first, int second) {
  CheckPoint(*this, first);
  CheckPoint(*this, second);
  distances.push_back({first, second, Distance(Position(first), Position(second))});
  return static_cast<int>(distances.size()) - 1;
}

int SyntheticScene::AddBox(const Vec3& centre, const Vec3& size, const Mat3& axes, BoxEdges edges) {
  // All arguments are tested before anything is appended, so a refused box leaves no stray points
  // or faces in the scene.
  if (!IsRotation(axes)) throw std::invalid_argument("synthetic scene: box axes must be a rotation");
  if (size.x <= 0.0 || size.y <= 0.0 || size.z <= 0.0) {
    throw std::invalid_argument("synthetic scene: box sizes must be positive");
  }
  const int index = static_cast<int>(boxes.size());
  SceneBox box;
  box.centre = centre;
  box.size = size;
  box.axes = axes;
  // The bits of a corner number choose the side along the box's x, y and z axes. For size (200,
  // 120, 100), corner 5 is binary 101 and lies at (100, -60, 50) before turning. The face and edge
  // loops below depend on this numbering.
  for (int k = 0; k < 8; ++k) {
    const Vec3 local{(k & 1 ? 0.5 : -0.5) * size.x, (k & 2 ? 0.5 : -0.5) * size.y,
                     (k & 4 ? 0.5 : -0.5) * size.z};
    box.corners[static_cast<std::size_t>(k)] =
        AddPoint(centre + axes * local, "box" + std::to_string(index + 1) + "-" + std::to_string(k));
  }
  // Faces: for the box axis a and its two followers b, c in turn, walking the
  // corners (b, c) = (0,0), (1,0), (1,1), (0,1) turns about +a; the -a face
  // walks the other way round so that both face outwards.
  for (int side = 0; side < 6; ++side) {
    // Sides come in minus, plus pairs per axis: side 3 gives a = 1 and plus, the +y face, with b =
    // 2 and c = 0.
    const int a = side / 2;
    const bool plus = side % 2 == 1;
    const int b = (a + 1) % 3;
    const int c = (a + 2) % 3;
    static constexpr int kWalk[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SceneFace face;
    face.box = index;
    face.side = side;
    for (int n = 0; n < 4; ++n) {
      const int bb = plus ? kWalk[n][0] : kWalk[n][1];
      const int cc = plus ? kWalk[n][1] : kWalk[n][0];
      // Side 1 (+x) yields corners 1, 3, 7, 5 and side 0 (-x) yields 0, 4, 6, 2. BestCameraFor
      // takes the outward normal from this order, so changing the walk would turn faces away from
      // their cameras.
      const int k = (plus ? 1 << a : 0) | (bb << b) | (cc << c);
      face.corners[static_cast<std::size_t>(n)] = box.corners[static_cast<std::size_t>(k)];
    }
    box.faces[static_cast<std::size_t>(side)] = static_cast<int>(faces.size());
    faces.push_back(face);
  }
  if (edges != BoxEdges::kNone) {
    for (int k = 0; k < 8; ++k) {
      for (int bit = 0; bit < 3; ++bit) {
        // Starting just from corners whose bit is clear gives each of the twelve edges once,
        // directed from the low to the high end of its box axis.
        if (k & (1 << bit)) continue;
        const int from = box.corners[static_cast<std::size_t>(k)];
        const int to = box.corners[static_cast<std::size_t>(k | (1 << bit))];
        // AddAxisLine judges the edge against the scene's axes, not the box's own, so edges of a
        // turned box that follow no scene axis become plain lines.
        box.lines.push_back(edges == BoxEdges::kAxisLines ? AddAxisLine(from, to)
                                                          : AddLine(from, to, kSkew));
      }
    }
  }
  boxes.push_back(box);
  return index;
}

// The counts are cells, not points: a 4 by 4 grid gets 5 by 5 = 25 lattice points. They are stored
// with i running fastest, so lattice point (i, j) is at j * (firstCount + 1) + i in the grid's
// list.
int SyntheticScene::AddGrid(const Vec3& origin, int planeKind, int firstCount, int secondCount,
                            double firstSpacing, double secondSpacing) {
  if (FirstAxisOf(planeKind) == 0) throw std::invalid_argument("synthetic scene: grid plane must be 4 to 6");
  if (firstCount < 1 || secondCount < 1 || firstSpacing <= 0.0 || secondSpacing <= 0.0) {
    throw std::invalid_argument("synthetic scene: grid counts and spacings must be positive");
  }
  const int index = static_cast<int>(grids.size());
  SceneGrid grid;
  grid.origin = origin;
  grid.planeKind = planeKind;
  grid.firstCount = firstCount;
  grid.secondCount = secondCount;
  grid.firstSpacing = firstSpacing;
  grid.secondSpacing = secondSpacing;
  const Vec3 u = AxisVector(FirstAxisOf(planeKind));
  const Vec3 v = AxisVector(SecondAxisOf(planeKind));
  for (int j = 0; j <= secondCount; ++j) {
    for (int i = 0; i <= firstCount; ++i) {
      const Vec3 p = origin + u * (i * firstSpacing) + v * (j * secondSpacing);
      grid.points.push_back({i, j,
                             AddPoint(p, "grid" + std::to_string(index + 1) + "-" +
                                             std::to_string(i) + "-" + std::to_string(j))});
    }
  }
  grids.push_back(grid);
  return index;
}

int SyntheticScene::AddCalibrationGrid(double firstSpacing, double secondSpacing) {
  // The nominal layout: the four targets side by side, so that the lattice
  // runs on evenly across them.
  std::array<SceneTarget, 4> targets{};
  // A target spans six columns and four rows. Column 5 of the left target lies at 5 spacings, so
  // the right one starts at 6 to keep the step even; the rows continue at 4 in the same way.
  targets[1].originX = 6 * firstSpacing;
  targets[2].originY = 4 * secondSpacing;
  targets[3].originX = 6 * firstSpacing;
  targets[3].originY = 4 * secondSpacing;
  return AddCalibrationGrid(firstSpacing, secondSpacing, targets);
}

int SyntheticScene::AddCalibrationGrid(double firstSpacing, double secondSpacing,
                                       const std::array<SceneTarget, 4>& targets) {
  if (firstSpacing <= 0.0 || secondSpacing <= 0.0) {
    throw std::invalid_argument("synthetic scene: grid spacings must be positive");
  }
  const int index = static_cast<int>(grids.size());
  SceneGrid grid;
  grid.calibration = true;
  grid.planeKind = kPlaneXY;
  // Eleven by seven cells make 12 by 8 lattice points, which are the four targets of 6 by 4 points
  // each.
  grid.firstCount = 11;
  grid.secondCount = 7;
  grid.firstSpacing = firstSpacing;
  grid.secondSpacing = secondSpacing;
  grid.targets = targets;
  for (int j = 0; j <= grid.secondCount; ++j) {
    for (int i = 0; i <= grid.firstCount; ++i) {
      // Integer division picks the target and the remainders below give the place within it:
      // lattice point (7, 5) belongs to target 1 + 2 * 1 = 3, at column 1 and row 1 there.
      const SceneTarget& t = targets[static_cast<std::size_t>(i / 6 + 2 * (j / 4))];
      const double u = (i % 6) * firstSpacing;
      const double w = (j % 4) * secondSpacing;
      // Turns the place within the target about that target's first point, then shifts it to the
      // target's origin. The targets can move and turn separately but stay in the plane z = 0.
      const Vec3 p{t.originX + std::cos(t.angle) * u - std::sin(t.angle) * w,
                   t.originY + std::sin(t.angle) * u + std::cos(t.angle) * w, 0.0};
      grid.points.push_back({i, j,
                             AddPoint(p, "target-" + std::to_string(i) + "-" + std::to_string(j))});
    }
  }
  grids.push_back(grid);
  return index;
}

int SyntheticScene::AddCamera(const SceneCamera& camera) {
  cameras.push_back(camera);
  // The size is read after the camera is appended, so default names count from 1 while the
  // returned index counts from 0.
  if (cameras.back().name.empty()) cameras.back().name = "camera-" + std::to_string(cameras.size());
  return static_cast<int>(cameras.size()) - 1;
}

void SyntheticScene::AddCameras(const std::vector<SceneCamera>& list) {
  for (const SceneCamera& c : list) AddCamera(c);
}

// The middle of the points' axis-parallel bounds, not their average, so a dense cluster does not
// pull it aside. A single far point does move it, whether or not a camera sees it.
Vec3 SyntheticScene::Centre() const {
  if (points.empty()) return {};
  Vec3 lo = points.front().position;
  Vec3 hi = lo;
  for (const ScenePoint& p : points) {
    lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), std::min(lo.z, p.position.z)};
    hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), std::max(hi.z, p.position.z)};
  }
  return (lo + hi) * 0.5;
}

// Radius of a sphere about Centre that holds all the points; 0 for an empty scene or a single
// point.
double SyntheticScene::Radius() const {
  const Vec3 c = Centre();
  double r = 0.0;
  for (const ScenePoint& p : points) r = std::max(r, Distance(c, p.position));
  return r;
}

bool SyntheticScene::IsHidden(int camera, int point) const {
  CheckPoint(*this, point);
  return IsHidden(camera, Position(point));
}

// Tests a free position, which need not be a scene point. Boxes are the sole obstacles; grids hide
// nothing. A camera index out of range throws.
bool SyntheticScene::IsHidden(int camera, const Vec3& target) const {
  const Vec3& eye = cameras.at(static_cast<std::size_t>(camera)).position;
  // A box hides the point when the sight line passes through its inside
  // before reaching the point. A corner facing the camera is only touched at
  // t = 1, so the margin keeps rounding from hiding it.
  constexpr double kMargin = 1e-9;
  for (const SceneBox& box : boxes) {
    double tIn = 0.0;
    double tOut = 0.0;
    if (!SegmentThroughBox(box, eye, target, tIn, tOut)) continue;
    // The box must be entered before the target and left in front of the camera, with a real
    // length inside. A span of 0.375 to 0.625 hides the target, and so does 0.7 to 1, a corner on
    // the far side. A negative exit means the box is behind the camera. From inside a box the
    // entry is negative and counts as 0.
    if (tIn < 1.0 - kMargin && tOut > std::max(tIn, 0.0) + kMargin && tOut > kMargin) return true;
  }
  return false;
}

bool SyntheticScene::Sees(int camera, int point, bool hideOccluded) const {
  const SceneCamera& c = cameras.at(static_cast<std::size_t>(camera));
  // The projection is tested first, so the walk over the boxes is spared for points the picture
  // does not show.
  if (!c.Project(Position(point)).Visible()) return false;
  return !hideOccluded || !IsHidden(camera, point);
}

int SyntheticScene::BestCameraFor(int face) const {
  const SceneFace& f = faces.at(static_cast<std::size_t>(face));
  const Vec3& c0 = Position(f.corners[0]);
  // The edges from corner 0 to its two neighbours give a normal pointing out of the box, thanks to
  // the corner order set in AddBox. Its length does not matter, as the cosine below divides by it.
  const Vec3 normal = (Position(f.corners[1]) - c0).Cross(Position(f.corners[3]) - c0);
  Vec3 centre;
  for (int corner : f.corners) centre += Position(corner);
  centre = centre / 4.0;
  // Seen more obliquely than this, a texture cut from the photo is smeared.
  double bestCosine = 0.2;
  int best = -1;
  for (int c = 0; c < static_cast<int>(cameras.size()); ++c) {
    bool all = true;
    for (int corner : f.corners) all = all && Sees(c, corner);
    const Vec3 toCamera = cameras[static_cast<std::size_t>(c)].position - centre;
    const double cosine = normal.Dot(toCamera) / (normal.Norm() * toCamera.Norm());
    // The starting cosine doubles as the limit: 0.2 is about 78 degrees off the normal, and
    // cameras behind the face have negative values. Equal cosines keep the earlier camera, and -1
    // is returned when none qualifies.
    if (all && cosine > bestCosine) {
      best = c;
      bestCosine = cosine;
    }
  }
  return best;
}

std::vector<SceneMark> SyntheticScene::Marks(const MarkOptions& options) const {
  SceneNoise noise(options.seed);
  std::vector<SceneMark> marks;
  for (int c = 0; c < static_cast<int>(cameras.size()); ++c) {
    const SceneCamera& camera = cameras[static_cast<std::size_t>(c)];
    for (int p = 0; p < static_cast<int>(points.size()); ++p) {
      // Noise is drawn before the visibility test, so a camera and point pair gets the same noise
      // whether or not other points are hidden. Moving this below the test would shift the marks
      // that follow. Dividing by the picture size turns pixels into picture fractions: a draw of 1
      // at 0.5 pixels and 600 across moves the mark by about 0.00083.
      const double nx = noise.Gaussian() * options.noisePixels / camera.pictureWidth;
      const double ny = noise.Gaussian() * options.noisePixels / camera.pictureHeight;
      if (!Sees(c, p, options.hideOccluded)) continue;
      const ScenePicturePoint at = camera.Project(Position(p));
      marks.push_back({c, p, at.x + nx, at.y + ny});
    }
  }
  return marks;
}

// A copy in point index order, so an entry can be matched with the scene point of the same index.
std::vector<Vec3> SyntheticScene::Positions() const {
  std::vector<Vec3> result;
  result.reserve(points.size());
  for (const ScenePoint& p : points) result.push_back(p.position);
  return result;
}

}  // namespace tsy::testing
