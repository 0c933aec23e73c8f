// Calculate 3D end to end on the calibration grid: the shipped rule base
// places the printed targets, finds a missing focal length from the
// lattice's vanishing lines, orients and locates every photo from the
// targets, and the lens-calibration calculations run on top of it. An
// ordinary grid on the ground serves as the datum the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/point2d.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/station.h"
#include "platform/log_stream.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_alignment.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace calculate_calibration_test {

namespace {

using namespace tsy::testing;

const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

std::string RuleBasePath() { return (SourceDir() / "data" / "tessary.dat").string(); }

// The printed sheet at its nominal layout seen from `photos` cameras around
// it, looking down on it from the given elevation; the first camera stands
// at the given azimuth (degrees from the X axis). With `taped`, the panels
// of targets 1 to 3 lie a unit or so off their nominal places and turned by
// a few thousandths of a radian, as printed pages taped together do.
SyntheticScene CalibrationScene(int photos, double elevation, const SceneCamera& model = {},
                                double startAzimuth = 30.0, bool taped = false) {
  SyntheticScene scene;
  if (taped) {
    const double s = 71.2;
    scene.AddCalibrationGrid(s, s,
                             {SceneTarget{0.0, 0.0, 0.0}, SceneTarget{6 * s + 1.0, -0.5, 0.002},
                              SceneTarget{-0.5, 4 * s + 0.8, -0.0015},
                              SceneTarget{6 * s + 0.3, 4 * s + 0.9, 0.003}});
  } else {
    scene.AddCalibrationGrid();
  }
  scene.AddCameras(CamerasAround(model, scene.Centre(), photos,
                                 model.DistanceToFrame(scene.Radius()), elevation, startAzimuth));
  return scene;
}

Vec3 ToVec(const vAxisStateCoord& c) { return {c.x, c.y, c.z}; }

// What a calculation left: how many photos were located, and the largest
// distances of the stations and the points from the truth. The grid fixes
// the datum (target 0 at the origin along the axes, the printed spacing), so
// the comparison needs no alignment.
struct CalibrationResult {
  int32_t locatedPhotos = 0;
  int32_t unlocatedPhotos = 0;
  int32_t unlocatedPoints = 0;
  // Largest over the located photos, relative to the camera's distance from
  // the sheet.
  double stationError = 0.0;
  double pointError = 0.0;  // largest over the marked points (targets and all), model units
  std::string log;            // the solver's log, the rule engine's messages included
};

// Runs Calculate 3D of the given type on the built project and measures it.
CalibrationResult Calculate(const SyntheticScene& scene, SceneProject& built, int32_t type = 0,
                            vLens* lens = nullptr) {
  CalibrationResult result;
  vCalcProgress sink;
  std::stringstream log;
  RedirectLogStream(log.rdbuf());
  std::string error;
  EXPECT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;
  EXPECT_TRUE(SolveModel(type, lens, 0, 0, 1));
  RedirectLogStream(nullptr);
  result.log = log.str();

  int32_t locatedPoints = 0;
  built.Project().CountLocated(locatedPoints, result.locatedPhotos, result.unlocatedPoints,
                               result.unlocatedPhotos);
  for (std::size_t c = 0; c < built.photos.size(); ++c) {
    const vPhoto* photo = built.photos[c];
    if (!photo->IsSolved()) continue;
    const Vec3& truth = scene.cameras[c].position;
    const double distance = (truth - scene.Centre()).Norm();
    result.stationError = std::max(
        result.stationError, (ToVec(photo->GetStation()->coordinate) - truth).Norm() / distance);
  }
  for (std::size_t i = 0; i < built.points.size(); ++i) {
    const vPoint* point = built.points[i];
    if (!point) continue;
    const vPointPosition* position = point->positions.First();
    const double error = position->IsCoordinateKnown()
                             ? (ToVec(position->coordinate) - scene.Position(static_cast<int>(i))).Norm()
                             : 1e9;
    result.pointError = std::max(result.pointError, error);
  }
  DeleteProblems(g_ruleProblems);
  return result;
}

// The rule engine reports a rejected construct, fact or call with a bracketed
// tag such as "[EXPRNPSR3]" or the word "ERROR".
bool HasRuleEngineError(const std::string& log) {
  static const std::regex tag(R"(\[[A-Z]+[0-9]+\]|ERROR)");
  return std::regex_search(log, tag);
}

TEST(CalculateCalibration, TheSheetAloneLocatesEveryPhoto) {
  ASSERT_TRUE(g_functionsInstalled);
  struct Case {
    const char* what;
    int photos;
    double elevation;
    double startAzimuth;
    bool focalLengthKnown;
    int located;
  };
  // Every photo sees the whole sheet. Found from the lattice, a focal length
  // needs both lattice directions to converge in the picture: a photo taken
  // straight along one of them (azimuth 90 or 270) sees those lines
  // parallel, so it has no focal length of its own; taken with the same lens
  // as the others, it takes the focal length of one of them once that one is
  // solved, and is located as well.
  const Case cases[] = {
      {"four photos, the lens's focal length given", 4, 50.0, 30.0, true, 4},
      {"six steeper photos, the lens's focal length given", 6, 60.0, 30.0, true, 6},
      {"four photos, the focal length found from the lattice", 4, 50.0, 30.0, false, 4},
      {"six steeper photos, the focal length found from the lattice", 6, 60.0, 15.0, false, 6},
      {"two of six photos along a lattice direction, no focal length", 6, 60.0, 30.0, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SyntheticScene scene = CalibrationScene(c.photos, c.elevation, {}, c.startAzimuth);
    ScratchDir dir;
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.focalLengthKnown = c.focalLengthKnown;
    SceneProject built(scene, options);
    ASSERT_EQ(built.points.size(), 96u);
    // The targets' facts must reach the rules before the grid places them.
    for (const vPoint* point : built.points) ASSERT_TRUE(point && point->IsReferenced());

    const CalibrationResult result = Calculate(scene, built);
    EXPECT_EQ(result.locatedPhotos, c.located);
    EXPECT_EQ(result.unlocatedPhotos, c.photos - c.located);
    EXPECT_EQ(result.unlocatedPoints, 0);
    // The adjustment keeps single-precision parameters.
    EXPECT_LT(result.stationError, 1e-6);
    EXPECT_LT(result.pointError, 1e-4);
    EXPECT_FALSE(HasRuleEngineError(result.log)) << result.log;
    for (std::size_t k = 0; k < built.photos.size(); ++k) {
      const vPhoto* photo = built.photos[k];
      const Vec3 view = scene.Centre() - scene.cameras[k].position;
      const bool alongLattice =
          std::abs(view.x) < 1e-9 * view.Norm() || std::abs(view.y) < 1e-9 * view.Norm();
      EXPECT_TRUE(photo->IsSolved()) << "photo " << k + 1;
      if (!photo->IsSolved()) continue;
      EXPECT_NEAR(photo->focalLength, scene.cameras[0].focalLength, 1e-4);
      if (!c.focalLengthKnown) {
        // Found by the calculation, not taken from the lens: from the
        // photo's own lattice lines, or copied from another photo's.
        EXPECT_EQ(photo->focalState, alongLattice ? vPhoto::kFocalCopied : 2) << "photo " << k + 1;
        EXPECT_EQ(photo->GetLens()->focalLength, 0.0);
      }
    }
  }
}

// The sheet is the datum of whatever stands on it: the box's corners are
// triangulated from the photos that the targets locate.
TEST(CalculateCalibration, ABoxStandingOnTheSheetIsLocatedFromIt) {
  ASSERT_TRUE(g_functionsInstalled);
  SyntheticScene scene;
  scene.AddCalibrationGrid();
  const int box = scene.AddBox({391.6, 249.2, 75}, {300, 200, 150});
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()),
                                 45.0, 30.0));
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(scene, options);
  for (int corner : scene.boxes[static_cast<std::size_t>(box)].corners) {
    ASSERT_NE(built.points[static_cast<std::size_t>(corner)], nullptr);
  }

  const CalibrationResult result = Calculate(scene, built);
  EXPECT_EQ(result.locatedPhotos, 4);
  EXPECT_EQ(result.unlocatedPhotos, 0);
  EXPECT_EQ(result.unlocatedPoints, 0);
  EXPECT_LT(result.stationError, 1e-6);
  EXPECT_LT(result.pointError, 1e-4);
  EXPECT_FALSE(HasRuleEngineError(result.log)) << result.log;
}

// An ordinary grid with its spacings given is a datum as well: its first
// lattice point becomes the origin and its spacings give the scale, so a box
// standing on it is located up to a shift.
TEST(CalculateGrid, AGridOnTheGroundLocatesABoxStandingOnIt) {
  ASSERT_TRUE(g_functionsInstalled);
  SyntheticScene scene;
  scene.AddGrid({-200, -200, 0}, kPlaneXY, 6, 5, 100, 100);
  scene.AddBox({50, 50, 50}, {200, 120, 100}, Mat3::Identity(), BoxEdges::kNone);
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()),
                                 40.0, 30.0));
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(scene, options);

  const CalibrationResult result = Calculate(scene, built);
  EXPECT_EQ(result.locatedPhotos, 4);
  EXPECT_EQ(result.unlocatedPhotos, 0);
  EXPECT_EQ(result.unlocatedPoints, 0);
  EXPECT_FALSE(HasRuleEngineError(result.log)) << result.log;
  std::vector<Vec3> recovered, truth;
  for (std::size_t i = 0; i < built.points.size(); ++i) {
    const vPoint* point = built.points[i];
    if (!point || !point->positions.First()->IsCoordinateKnown()) continue;
    recovered.push_back(ToVec(point->positions.First()->coordinate));
    truth.push_back(scene.Position(static_cast<int>(i)));
  }
  // 42 lattice points, four of them under the box, and its 8 corners.
  ASSERT_EQ(recovered.size(), 42u - 4u + 8u);
  const AlignmentReport aligned = CompareUpToSimilarity(recovered, truth);
  EXPECT_NEAR(aligned.similarity.scale, 1.0, 1e-6);
  EXPECT_LT(aligned.max, 1e-3);
}

// The rules orient the photos from target 0's lattice alone and place the
// other targets at their nominal places, which the adjustment then fits.
TEST(CalculateCalibration, PanelsTapedSlightlyOffStillLocateEveryPhoto) {
  ASSERT_TRUE(g_functionsInstalled);
  for (bool focalLengthKnown : {true, false}) {
    SCOPED_TRACE(focalLengthKnown ? "focal length given" : "focal length from the lattice");
    const SyntheticScene scene = CalibrationScene(4, 50.0, {}, 30.0, true);
    ScratchDir dir;
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.focalLengthKnown = focalLengthKnown;
    SceneProject built(scene, options);

    const CalibrationResult result = Calculate(scene, built);
    EXPECT_EQ(result.locatedPhotos, 4);
    EXPECT_EQ(result.unlocatedPhotos, 0);
    // The nominal places are up to a unit off, about a thousandth of the
    // sheet, and the stations found through them are off by about that
    // share of their distance.
    EXPECT_LT(result.stationError, 5e-3);
    EXPECT_LT(result.pointError, 2.0);
    EXPECT_FALSE(HasRuleEngineError(result.log)) << result.log;
  }
}

TEST(CalculateCalibration, NoisyMarksStillLocateEveryPhoto) {
  ASSERT_TRUE(g_functionsInstalled);
  const SyntheticScene scene = CalibrationScene(4, 50.0);
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.marks.noisePixels = 0.2;
  options.marks.seed = 7;
  SceneProject built(scene, options);

  const CalibrationResult result = Calculate(scene, built);
  EXPECT_EQ(result.locatedPhotos, 4);
  EXPECT_EQ(result.unlocatedPhotos, 0);
  // The rules orient each photo from the vanishing points of target 0's
  // rows and columns, a few hundred pixels long and converging only mildly,
  // so a fifth of a pixel of noise moves the vanishing points far and turns
  // a photo by a few hundredths of a radian; the station moves by that share
  // of its distance. The adjustment keeps the stations about where the
  // rules put them, so this bounds the result (the seeds tried gave 2 to
  // 4 percent); a wrong placement would be off by the sheet's size or more.
  EXPECT_LT(result.stationError, 0.08);
  EXPECT_LT(result.pointError, 5.0);
  EXPECT_FALSE(HasRuleEngineError(result.log)) << result.log;
}

// The scene's radial distortion is its own plain maths; the program's lens
// correction must undo it exactly, or the lens tests below would measure a
// disagreement of conventions instead of the calculation.
TEST(CalculateCalibration, TheProgramsLensCorrectionUndoesTheScenesDistortion) {
  SceneCamera model;
  model.k1 = 8e-4;
  model.k2 = 6e-7;
  const SyntheticScene scene = CalibrationScene(2, 45.0, model);
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(scene, options);
  ASSERT_GT(built.marks.size(), 100u);
  std::size_t farOut = 0;
  for (const SceneMark& m : built.marks) {
    const SceneCamera& camera = scene.cameras[static_cast<std::size_t>(m.camera)];
    const Vec3 c = camera.ToCameraFrame(scene.Position(m.point));
    const double pinholeX = camera.focalLength * c.x / c.z;
    const double pinholeY = camera.focalLength * c.y / c.z;
    const vPhoto* photo = built.photos[static_cast<std::size_t>(m.camera)];
    const v2DPoint film = photo->ImageToFilm(v2DPoint(m.x, m.y));
    const v2DPoint corrected = photo->CorrectFilm(film);
    EXPECT_NEAR(corrected.x, pinholeX, 1e-9);
    EXPECT_NEAR(corrected.y, pinholeY, 1e-9);
    // The distortion is there to undo: far from the axis it moves a mark
    // by more than a pixel (0.024 mm of film).
    if (std::hypot(film.x - pinholeX, film.y - pinholeY) > 0.024) ++farOut;
  }
  EXPECT_GT(farOut, 10u);
}

// The lens calibration wizard's road: a lens with no focal length, its focal
// length taken from the photos' axis vanishing directions, then the
// lens-calibration calculation fitting it with the radial terms after the
// rules. Each photo's focal length follows the lens's.
TEST(CalculateCalibration, LensCalibrationKeepsTheFocalLengthTheSheetGives) {
  ASSERT_TRUE(g_functionsInstalled);
  for (int32_t type : {1, 2}) {
    SCOPED_TRACE(type == 1 ? "type 1: the lens's focal length given to every photo"
                           : "type 2: focal length and radial terms fitted");
    const SyntheticScene scene = CalibrationScene(4, 50.0);
    ScratchDir dir;
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.focalLengthKnown = false;
    SceneProject built(scene, options);
    vLens* lens = built.photos[0]->GetLens();
    for (const vPhoto* photo : built.photos) ASSERT_EQ(photo->GetLens(), lens);
    ASSERT_EQ(lens->focalLength, 0.0);

    EXPECT_NEAR(lens->FocalLengthFromAxes(), scene.cameras[0].focalLength, 1e-4);
    const CalibrationResult result = Calculate(scene, built, type, lens);
    EXPECT_EQ(result.locatedPhotos, 4);
    EXPECT_LT(result.stationError, 1e-5);
    EXPECT_LT(result.pointError, 1e-3);
    EXPECT_NEAR(lens->focalLength, scene.cameras[0].focalLength, 1e-4);
    EXPECT_NEAR(lens->k1, 0.0, 1e-9);
    EXPECT_NEAR(lens->k2, 0.0, 1e-9);
    for (const vPhoto* photo : built.photos) EXPECT_EQ(photo->focalLength, lens->focalLength);
    EXPECT_FALSE(HasRuleEngineError(result.log)) << result.log;
  }
}

}  // namespace

}  // namespace calculate_calibration_test
