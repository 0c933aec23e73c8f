#include "testing/scenes/synthetic_scene.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>
#include <QImage>

#include "testing/scenes/scene_alignment.h"
#include "testing/scenes/scene_painter.h"
#include "testing/test_support.h"

namespace synthetic_scene_test {

using namespace tsy::testing;

namespace {

constexpr double kPi = std::numbers::pi;

SceneCamera DefaultCamera() {
  SceneCamera c;  // 36 x 24 mm film, 50 mm, 1500 x 1000 pixels
  return c;
}

void ExpectNear(const Vec3& a, const Vec3& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// --- projection against hand-worked answers ---

struct ProjectionCase {
  const char* what;
  int pictureWidth;
  int pictureHeight;
  double principalX;
  double principalY;
  Vec3 position;
  Vec3 target;  // the camera looks at it with Z up; position == target: identity rotation
  Vec3 point;
  double x;
  double y;
};

TEST(SceneCameraTest, ProjectsAsWorkedOutByHand) {
  const ProjectionCase cases[] = {
      // Identity rotation at the origin: film = 50 * (cx, cy) / cz, then
      // x = 0.5 + film x / 36, y = 0.5 + film y / 24.
      {"axis point", 1500, 1000, 0.5, 0.5, {}, {}, {0, 0, 10}, 0.5, 0.5},
      {"right edge", 1500, 1000, 0.5, 0.5, {}, {}, {3.6, 0, 10}, 1.0, 0.5},
      {"film (10, -6)", 1500, 1000, 0.5, 0.5, {}, {}, {1, -0.6, 5}, 0.5 + 10.0 / 36, 0.25},
      // Portrait picture: 36 mm down, 24 mm across.
      {"portrait", 1000, 1500, 0.5, 0.5, {}, {}, {1.2, 1.8, 5}, 1.0, 1.0},
      // A picture wider than the film: the film across follows the picture,
      // 24 * 1.6 = 38.4 mm.
      {"wide picture", 1600, 1000, 0.5, 0.5, {}, {}, {3.84, 0, 10}, 1.0, 0.5},
      {"principal point", 1500, 1000, 0.6, 0.4, {}, {}, {0, 0, 10}, 0.6, 0.4},
      // From (10, 0, 0) looking at the origin, Z up: the camera's x is model
      // +Y, its y model -Z, its z model -X. (0, 2, 1) is at (2, -1, 10) in
      // the camera frame: film (10, -5).
      {"turned camera", 1500, 1000, 0.5, 0.5, {10, 0, 0}, {0, 0, 0}, {0, 2, 1}, 0.5 + 10.0 / 36,
       0.5 - 5.0 / 24},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    SceneCamera camera = DefaultCamera();
    camera.pictureWidth = c.pictureWidth;
    camera.pictureHeight = c.pictureHeight;
    camera.principalX = c.principalX;
    camera.principalY = c.principalY;
    camera.position = c.position;
    if (Distance(c.position, c.target) > 0) camera.LookAt(c.target);
    const ScenePicturePoint p = camera.Project(c.point);
    EXPECT_NEAR(p.x, c.x, 1e-12);
    EXPECT_NEAR(p.y, c.y, 1e-12);
    EXPECT_TRUE(p.inFront);
  }
}

TEST(SceneCameraTest, LookAtGivesAProperRotationWithUpShownUp) {
  SceneCamera camera = DefaultCamera();
  camera.position = {300, -400, 250};
  const Vec3 target{10, 20, 30};
  camera.LookAt(target);
  const Mat3 m = camera.rotation;
  ExpectNear((m * m.Transposed()).Row(0), {1, 0, 0}, 1e-12);
  ExpectNear((m * m.Transposed()).Row(1), {0, 1, 0}, 1e-12);
  EXPECT_NEAR(m.Determinant(), 1.0, 1e-12);
  const ScenePicturePoint centre = camera.Project(target);
  EXPECT_NEAR(centre.x, 0.5, 1e-12);
  EXPECT_NEAR(centre.y, 0.5, 1e-12);
  // A point straight above the target shows higher in the picture, and the
  // camera's x axis is level.
  EXPECT_LT(camera.Project(target + Vec3{0, 0, 50}).y, 0.5);
  EXPECT_NEAR(m.Row(0).z, 0.0, 1e-12);
  EXPECT_THROW(LookAtRotation({0, 0, 10}, {0, 0, 0}), std::invalid_argument);
}

TEST(SceneCameraTest, VisibilityAndViewingRays) {
  SceneCamera camera = DefaultCamera();
  camera.position = {0, -10, 0};
  camera.LookAt({0, 0, 0});
  EXPECT_TRUE(camera.Project({0, 0, 0}).Visible());
  EXPECT_FALSE(camera.Project({0, -20, 0}).inFront);  // behind
  EXPECT_FALSE(camera.Project({0, -10, 0}).inFront);  // at the camera
  const ScenePicturePoint outside = camera.Project({10, 0, 0});
  EXPECT_TRUE(outside.inFront);
  EXPECT_FALSE(outside.inside);
  EXPECT_GT(outside.x, 1.0);
  // The ray through a projection runs back to the point.
  const Vec3 point{1.3, 2.0, -0.7};
  const ScenePicturePoint p = camera.Project(point);
  ExpectNear(camera.ViewingRay(p.x, p.y), (point - camera.position).Normalized(), 1e-12);
  EXPECT_NEAR(p.depth, 12.0, 1e-12);
}

TEST(SceneCameraTest, CamerasAroundLookAtTheCentreFromTheRing) {
  const Vec3 centre{100, 50, 20};
  const auto cameras = CamerasAround(DefaultCamera(), centre, 6, 500.0, 30.0, 15.0);
  ASSERT_EQ(cameras.size(), 6u);
  for (std::size_t k = 0; k < cameras.size(); ++k) {
    const SceneCamera& c = cameras[k];
    EXPECT_EQ(c.name, "camera-" + std::to_string(k + 1));
    EXPECT_NEAR(Distance(c.position, centre), 500.0, 1e-9);
    EXPECT_NEAR(c.position.z - centre.z, 500.0 * std::sin(kPi / 6), 1e-9);
    const double azimuth = std::atan2(c.position.y - centre.y, c.position.x - centre.x);
    EXPECT_NEAR(std::remainder(azimuth - (15.0 + 60.0 * k) * kPi / 180, 2 * kPi), 0.0, 1e-12);
    const ScenePicturePoint p = c.Project(centre);
    EXPECT_NEAR(p.x, 0.5, 1e-12);
    EXPECT_NEAR(p.y, 0.5, 1e-12);
  }
  // A sphere of radius 100 at the framing distance fills 80% of the
  // narrower half angle: its edge projects 0.8 * 12 mm from the centre.
  SceneCamera c = DefaultCamera();
  const double d = c.DistanceToFrame(100.0);
  c.position = {0, -d, 0};
  c.LookAt({0, 0, 0});
  const double tangent = std::tan(std::asin(100.0 / d));
  EXPECT_NEAR(50.0 * tangent, 0.8 * 12.0, 1e-9);
}

TEST(SceneMathTest, QuaternionOfRotationTakesEveryBranch) {
  // Small turns go through the trace; half turns about each axis through
  // the largest diagonal entry. q = (cos a/2, sin a/2 * axis).
  struct Case {
    Vec3 axis;
    double angle;
  };
  const Case cases[] = {{{1, 2, 3}, 0.3}, {{1, 0.1, 0}, kPi - 0.01}, {{0.1, 1, 0}, kPi - 0.01},
                        {{0, 0.1, 1}, kPi - 0.01}, {{0, 0, 1}, 0.0}};
  for (const Case& c : cases) {
    const Vec3 u = c.axis.Normalized();
    const auto q = QuaternionOfRotation(RotationAboutAxis(u, c.angle));
    EXPECT_NEAR(q[0], std::cos(c.angle / 2), 1e-12);
    EXPECT_NEAR(q[1], std::sin(c.angle / 2) * u.x, 1e-12);
    EXPECT_NEAR(q[2], std::sin(c.angle / 2) * u.y, 1e-12);
    EXPECT_NEAR(q[3], std::sin(c.angle / 2) * u.z, 1e-12);
  }
  EXPECT_NEAR(RotationAngleBetween(RotationAboutAxis({1, 1, 0}, 0.25), Mat3::Identity()), 0.25, 1e-15);
}

// --- scene contents ---

TEST(SyntheticSceneTest, BoxHasCornersOutwardFacesAndAxisEdges) {
  SyntheticScene scene;
  const int b = scene.AddBox({1, 2, 3}, {4, 6, 8});
  const SceneBox& box = scene.boxes[static_cast<std::size_t>(b)];
  ASSERT_EQ(scene.points.size(), 8u);
  ExpectNear(scene.Position(box.corners[0]), {-1, -1, -1}, 0);
  ExpectNear(scene.Position(box.corners[7]), {3, 5, 7}, 0);
  ExpectNear(scene.Position(box.corners[5]), {3, -1, 7}, 0);
  ASSERT_EQ(scene.faces.size(), 6u);
  for (const SceneFace& face : scene.faces) {
    const Vec3 c0 = scene.Position(face.corners[0]);
    const Vec3 normal = (scene.Position(face.corners[1]) - c0).Cross(scene.Position(face.corners[3]) - c0);
    Vec3 centre;
    for (int k : face.corners) centre += scene.Position(k) / 4.0;
    EXPECT_GT(normal.Dot(centre - box.centre), 0.0) << "side " << face.side;
    // A rectangle: the fourth corner closes the parallelogram.
    ExpectNear(scene.Position(face.corners[2]),
               scene.Position(face.corners[1]) + scene.Position(face.corners[3]) - c0, 1e-12);
  }
  ASSERT_EQ(scene.lines.size(), 12u);
  int perKind[4] = {0, 0, 0, 0};
  for (const SceneLine& line : scene.lines) {
    ++perKind[line.axisKind];
    EXPECT_EQ(line.sense, 1);  // from the minus to the plus corner
  }
  EXPECT_EQ(perKind[kAxisX], 4);
  EXPECT_EQ(perKind[kAxisY], 4);
  EXPECT_EQ(perKind[kAxisZ], 4);
}

TEST(SyntheticSceneTest, TurnedBoxKeepsOnlyTheAxesItTrulyFollows) {
  SyntheticScene scene;
  // Turned 30 degrees about Z: the upright edges stay Z, the others are skew.
  scene.AddBox({}, {2, 2, 2}, RotationAboutAxis({0, 0, 1}, kPi / 6));
  int perKind[4] = {0, 0, 0, 0};
  for (const SceneLine& line : scene.lines) ++perKind[line.axisKind];
  EXPECT_EQ(perKind[kAxisZ], 4);
  EXPECT_EQ(perKind[kSkew], 8);
  // Turned a quarter about Z: the box's x edges run along +Y, its y edges
  // along -X.
  SyntheticScene quarter;
  quarter.AddBox({}, {2, 2, 2}, RotationAboutAxis({0, 0, 1}, kPi / 2));
  int senses[4][3] = {};
  for (const SceneLine& line : quarter.lines) ++senses[line.axisKind][line.sense + 1];
  EXPECT_EQ(senses[kAxisY][2], 4);
  EXPECT_EQ(senses[kAxisX][0], 4);
  EXPECT_EQ(senses[kAxisZ][2], 4);
  // Plain edges carry no kind; distances carry the true length.
  SyntheticScene plain;
  plain.AddBox({}, {3, 4, 12}, Mat3::Identity(), BoxEdges::kPlainLines);
  for (const SceneLine& line : plain.lines) EXPECT_EQ(line.axisKind, kSkew);
  const int d = plain.AddDistance(plain.boxes[0].corners[0], plain.boxes[0].corners[7]);
  EXPECT_DOUBLE_EQ(plain.distances[static_cast<std::size_t>(d)].length, 13.0);
  EXPECT_THROW(plain.AddBox({}, {1, 1, 1}, Mat3{{1, 0, 0, 0, 1, 0, 0, 0, -1}}), std::invalid_argument);
}

TEST(SyntheticSceneTest, GridsFollowTheirPlaneAxes) {
  SyntheticScene scene;
  // A ZX grid: first axis Z, second X.
  const int g = scene.AddGrid({10, 20, 30}, kPlaneZX, 3, 2, 5.0, 7.0);
  const SceneGrid& grid = scene.grids[static_cast<std::size_t>(g)];
  ASSERT_EQ(grid.points.size(), 12u);
  for (const SceneGridPoint& gp : grid.points) {
    ExpectNear(scene.Position(gp.point), {10 + 7.0 * gp.j, 20, 30 + 5.0 * gp.i}, 1e-12);
  }
}

TEST(SyntheticSceneTest, CalibrationGridPlacesItsFourTargets) {
  SyntheticScene scene;
  const int g = scene.AddCalibrationGrid();
  const SceneGrid& grid = scene.grids[static_cast<std::size_t>(g)];
  ASSERT_EQ(grid.points.size(), 96u);
  // Nominal targets continue the lattice: (7, 5) lies in target 3 at
  // column 1, row 1, that is (7 * 71.2, 5 * 71.2).
  for (const SceneGridPoint& gp : grid.points) {
    if (gp.i == 7 && gp.j == 5) ExpectNear(scene.Position(gp.point), {498.4, 356.0, 0}, 1e-9);
  }
  // A turned target: target 1 at (500, 10) turned a quarter; its column 2,
  // row 3 point (i = 8, j = 3) is at (500 - 3 * 50, 10 + 2 * 40).
  SyntheticScene turned;
  std::array<SceneTarget, 4> targets{};
  targets[1] = {500, 10, kPi / 2};
  turned.AddCalibrationGrid(40, 50, targets);
  for (const SceneGridPoint& gp : turned.grids[0].points) {
    if (gp.i == 8 && gp.j == 3) ExpectNear(turned.Position(gp.point), {350, 90, 0}, 1e-9);
  }
}

// --- marks ---

TEST(SceneMarksTest, ExactMarksAreTheProjectionsOfWhatIsSeen) {
  SyntheticScene scene;
  scene.AddBox({0, 0, 0}, {1, 1, 1});
  SceneCamera c = DefaultCamera();
  c.position = {0, -20, 0};
  c.LookAt({0, 0, 0});
  scene.AddCamera(c);
  // Straight on, the back corners hide behind the front face.
  const auto marks = scene.Marks();
  ASSERT_EQ(marks.size(), 4u);
  for (const SceneMark& m : marks) {
    EXPECT_LT(scene.Position(m.point).y, 0.0);
    const ScenePicturePoint p = c.Project(scene.Position(m.point));
    EXPECT_EQ(m.x, p.x);
    EXPECT_EQ(m.y, p.y);
  }
  EXPECT_EQ(scene.Marks({0.0, 1, false}).size(), 8u);
  // A point behind the box is hidden, one beside it is not, and points
  // behind the camera or outside the picture give no mark at all.
  const int behind = scene.AddPoint({0, 5, 0});
  const int beside = scene.AddPoint({2, 5, 0});
  const int back = scene.AddPoint({0, -30, 0});
  const int wide = scene.AddPoint({50, 0, 0});
  EXPECT_TRUE(scene.IsHidden(0, behind));
  EXPECT_FALSE(scene.Sees(0, behind));
  EXPECT_TRUE(scene.Sees(0, beside));
  EXPECT_FALSE(scene.Sees(0, back, false));
  EXPECT_FALSE(scene.Sees(0, wide, false));
}

TEST(SceneMarksTest, NoiseHasTheAskedSpreadInPixelsAndFollowsTheSeed) {
  SyntheticScene scene;
  scene.AddGrid({-500, -500, 0}, kPlaneXY, 20, 20, 50.0, 50.0);
  SceneCamera c = DefaultCamera();
  c.position = {0, -900, 1500};
  c.LookAt({0, 0, 0});
  scene.AddCamera(c);
  const auto exact = scene.Marks();
  const auto noisy = scene.Marks({2.0, 42, true});
  ASSERT_EQ(exact.size(), noisy.size());
  ASSERT_GT(exact.size(), 300u);
  double sum = 0.0;
  double squares = 0.0;
  for (std::size_t k = 0; k < exact.size(); ++k) {
    const double dx = (noisy[k].x - exact[k].x) * c.pictureWidth;
    const double dy = (noisy[k].y - exact[k].y) * c.pictureHeight;
    sum += dx + dy;
    squares += dx * dx + dy * dy;
  }
  const double n = 2.0 * static_cast<double>(exact.size());
  EXPECT_NEAR(sum / n, 0.0, 0.2);
  EXPECT_NEAR(std::sqrt(squares / n), 2.0, 0.2);
  // The same seed gives the same marks; another seed others.
  const auto again = scene.Marks({2.0, 42, true});
  const auto other = scene.Marks({2.0, 43, true});
  EXPECT_EQ(again[10].x, noisy[10].x);
  EXPECT_NE(other[10].x, noisy[10].x);
}

TEST(SceneNoiseTest, UniformStaysInsideTheOpenInterval) {
  SceneNoise noise(7);
  double lo = 1.0;
  double hi = 0.0;
  for (int k = 0; k < 10000; ++k) {
    const double u = noise.Uniform();
    lo = std::min(lo, u);
    hi = std::max(hi, u);
  }
  EXPECT_GT(lo, 0.0);
  EXPECT_LT(hi, 1.0);
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
}

// --- alignment ---

std::vector<Vec3> SomePoints(int count, uint64_t seed) {
  SceneNoise noise(seed);
  std::vector<Vec3> points;
  for (int k = 0; k < count; ++k) points.push_back({noise.Gaussian() * 10, noise.Gaussian() * 5, noise.Gaussian() * 3});
  return points;
}

struct SimilarityCase {
  const char* what;
  Vec3 axis;
  double angle;
  double scale;
  Vec3 translation;
};

TEST(SceneAlignmentTest, RecoversAKnownSimilarity) {
  const SimilarityCase cases[] = {
      {"identity", {0, 0, 1}, 0.0, 1.0, {}},
      {"quarter about Z", {0, 0, 1}, kPi / 2, 1.0, {5, 0, 0}},
      {"half turn", {1, 1, 0}, kPi, 2.5, {-3, 7, 1}},
      {"general", {0.2, -0.5, 0.8}, 3.0, 0.01, {100, 200, -300}},
      {"large scale", {1, 0, 0}, -0.3, 1000.0, {0, 0, 1e4}},
  };
  const auto from = SomePoints(12, 3);
  for (const SimilarityCase& c : cases) {
    SCOPED_TRACE(c.what);
    Similarity truth;
    truth.rotation = RotationAboutAxis(c.axis, c.angle);
    truth.scale = c.scale;
    truth.translation = c.translation;
    std::vector<Vec3> to;
    for (const Vec3& p : from) to.push_back(truth.Apply(p));
    const AlignmentReport report = CompareUpToSimilarity(from, to);
    EXPECT_LT(RotationAngleBetween(report.similarity.rotation, truth.rotation), 1e-9);
    EXPECT_NEAR(report.similarity.scale, c.scale, 1e-9 * c.scale);
    ExpectNear(report.similarity.translation, c.translation, 1e-9 * (1 + c.translation.Norm()));
    EXPECT_LT(report.rms, 1e-9 * c.scale * 10);
    // A camera turned along with the points comes back to its true turn.
    const Mat3 trueCamera = RotationAboutAxis({0.3, 0.1, 1}, 0.7);
    const Mat3 recoveredCamera = trueCamera * truth.rotation;
    EXPECT_LT(RotationAngleBetween(report.similarity.ApplyToCameraRotation(recoveredCamera), trueCamera),
              1e-9);
  }
}

TEST(SceneAlignmentTest, ReportsTheErrorLeftAndRefusesTooFewPoints) {
  const auto truth = SomePoints(20, 5);
  // A point moved by 1 after a similarity: the fit spreads it, the
  // leftover stays near 1 / sqrt(20) in RMS and the largest error below 1.
  std::vector<Vec3> recovered;
  for (const Vec3& p : truth) recovered.push_back(p * 0.5 + Vec3{1, 2, 3});
  recovered[4] += Vec3{0.5, 0, 0};  // 1 in true units
  const AlignmentReport report = CompareUpToSimilarity(recovered, truth);
  EXPECT_GT(report.max, 0.5);
  EXPECT_LT(report.max, 1.0);
  EXPECT_GT(report.rms, 0.1);
  EXPECT_LT(report.rms, 1.0 / std::sqrt(20.0) + 1e-9);
  EXPECT_NEAR(RmsDistance({{0, 0, 0}, {0, 0, 0}}, {{3, 4, 0}, {0, 0, 0}}), std::sqrt(12.5), 1e-12);
  EXPECT_THROW(AlignSimilarity({{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}), std::invalid_argument);
  EXPECT_THROW(AlignSimilarity({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
               std::invalid_argument);
  const std::vector<Vec3> none;
  EXPECT_THROW(AlignSimilarity(truth, none), std::invalid_argument);
}

// --- drawn photos ---

// A box standing on the calibration sheet, seen from four sides.
SyntheticScene BoxOnSheet() {
  SyntheticScene scene;
  scene.AddCalibrationGrid();
  scene.AddBox({391.6, 249.2, 75}, {300, 200, 150});
  SceneCamera model = DefaultCamera();
  model.pictureWidth = 900;
  model.pictureHeight = 600;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 35.0, 20.0));
  return scene;
}

bool CloseColor(QRgb got, const QColor& want, int tolerance) {
  return std::abs(qRed(got) - want.red()) <= tolerance && std::abs(qGreen(got) - want.green()) <= tolerance &&
         std::abs(qBlue(got) - want.blue()) <= tolerance;
}

// Samples every checker cell of the faces that turn well towards the camera,
// at the projection of the cell's centre, and counts the samples that show
// the texture's colour there.
void CheckFaces(const SyntheticScene& scene, int camera, const QImage& picture, int tolerance,
                int& samples, int& matches) {
  const SceneCamera& c = scene.cameras[static_cast<std::size_t>(camera)];
  for (const SceneFace& face : scene.faces) {
    const Vec3 c0 = scene.Position(face.corners[0]);
    const Vec3 eu = scene.Position(face.corners[1]) - c0;
    const Vec3 ev = scene.Position(face.corners[3]) - c0;
    const Vec3 centre = c0 + eu * 0.5 + ev * 0.5;
    const Vec3 normal = eu.Cross(ev).Normalized();
    if (normal.Dot((c.position - centre).Normalized()) < 0.35) continue;
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 5; ++j) {
        const double u = (i + 0.5) / 5;
        const double v = (j + 0.5) / 5;
        const ScenePicturePoint p = c.Project(c0 + eu * u + ev * v);
        if (!p.Visible()) continue;
        ++samples;
        const QRgb got = picture.pixel(static_cast<int>(c.PixelX(p.x)), static_cast<int>(c.PixelY(p.y)));
        if (CloseColor(got, FaceTextureColor(face.box, face.side, u, v), tolerance)) ++matches;
      }
    }
  }
}

TEST(ScenePainterTest, FacesShowTheirTextureWhereTheProjectionsSay) {
  const SyntheticScene scene = BoxOnSheet();
  for (int camera = 0; camera < 4; ++camera) {
    SCOPED_TRACE(camera);
    const QImage picture = DrawPhoto(scene, camera);
    ASSERT_EQ(picture.width(), 900);
    ASSERT_EQ(picture.height(), 600);
    int samples = 0;
    int matches = 0;
    CheckFaces(scene, camera, picture, 6, samples, matches);
    // At least the top and one side, every cell where it belongs (so the
    // texture is neither mirrored nor turned on its face).
    EXPECT_GE(samples, 50);
    EXPECT_EQ(matches, samples);
  }
}

TEST(ScenePainterTest, SheetShowsDarkTargetsAndLightPaperAroundThem) {
  const SyntheticScene scene = BoxOnSheet();
  const SceneGrid& grid = scene.grids[0];
  for (int camera = 0; camera < 4; ++camera) {
    SCOPED_TRACE(camera);
    const QImage picture = DrawPhoto(scene, camera);
    const SceneCamera& c = scene.cameras[static_cast<std::size_t>(camera)];
    int targets = 0;
    int hidden = 0;
    for (const SceneGridPoint& gp : grid.points) {
      const Vec3 p = scene.Position(gp.point);
      // The target's centre and the paper half a spacing beside it.
      const Vec3 paper = p + Vec3{0.5 * grid.firstSpacing, 0.5 * grid.secondSpacing, 0};
      for (const auto& [where, dark] : {std::pair{p, true}, std::pair{paper, false}}) {
        const ScenePicturePoint at = c.Project(where);
        if (!at.Visible()) continue;
        if (scene.IsHidden(camera, where)) {
          ++hidden;
          continue;
        }
        const QRgb got = picture.pixel(static_cast<int>(c.PixelX(at.x)), static_cast<int>(c.PixelY(at.y)));
        if (dark) {
          ++targets;
          EXPECT_LT(qGray(got), 60) << gp.i << "," << gp.j;
        } else {
          EXPECT_GT(qGray(got), 200) << gp.i << "," << gp.j;
        }
      }
    }
    EXPECT_GT(targets, 40);
    EXPECT_GT(hidden, 0);  // the box stands in front of some of the sheet
  }
}

TEST(ScenePainterTest, SavedPhotosReadBack) {
  const SyntheticScene scene = BoxOnSheet();
  const QImage picture = DrawPhoto(scene, 1);
  ScratchDir dir;
  ASSERT_TRUE(SavePhoto(picture, dir / "photo.bmp"));
  ASSERT_TRUE(SavePhoto(picture, dir / "photo.JPG"));
  EXPECT_FALSE(SavePhoto(picture, dir / "photo.xyz"));
  const QImage bmp(QString::fromStdString((dir / "photo.bmp").string()));
  const QImage jpeg(QString::fromStdString((dir / "photo.JPG").string()));
  ASSERT_FALSE(bmp.isNull());
  ASSERT_FALSE(jpeg.isNull());
  EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), picture);
  EXPECT_EQ(jpeg.size(), picture.size());
  // JPEG loses a little, but the cells still show their colours.
  int samples = 0;
  int matches = 0;
  CheckFaces(scene, 1, jpeg, 40, samples, matches);
  EXPECT_GE(samples, 50);
  EXPECT_GE(matches, samples * 9 / 10);
}

}  // namespace

}  // namespace synthetic_scene_test
