// Calculate 3D end to end on synthetic scenes whose marks carry measuring
// noise, as a user's clicks do: every photo and point is still located, and
// the model stays within what that noise allows, up to the datum.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/station.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_alignment.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace calculate_noise_test {

namespace {

using namespace tsy::testing;

const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

std::string RuleBasePath() { return (SourceDir() / "data" / "tessary.dat").string(); }

// Half a pixel, per picture coordinate: a careful user's clicks on sharp
// corners.
constexpr double kNoisePixels = 0.5;

// Points: the farthest point's ray error (below) times this. A point seen by
// several photos is placed better than one ray, but the photos' own turns
// and stations carry the same noise.
constexpr double kPointFactor = 5.0;

double Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// How far a mark's noise moves its ray at the scene: `pixels` over the focal
// length in pixels, at the depth of the farthest point a camera sees.
double RayErrorAtScene(const SyntheticScene& scene, double pixels) {
  double worst = 0.0;
  for (const SceneCamera& camera : scene.cameras) {
    const double focalPixels = camera.focalLength / camera.FilmAcross() * camera.pictureWidth;
    for (const ScenePoint& point : scene.points) {
      const ScenePicturePoint seen = camera.Project(point.position);
      if (seen.Visible()) worst = std::max(worst, pixels * seen.depth / focalPixels);
    }
  }
  return worst;
}

// A station is placed from rays of points that spread over the scene's
// radius only, so a ray error at the scene grows by the lever of the
// camera's distance over that radius at the station.
double StationLever(const SyntheticScene& scene) {
  double distance = 0.0;
  for (const SceneCamera& camera : scene.cameras) {
    distance = std::max(distance, Length(camera.position - scene.Centre()));
  }
  return distance / scene.Radius();
}

struct NoisySolve {
  bool finished = false;
  int32_t locatedPositions = 0, locatedPhotos = 0, unlocatedPositions = 0, unlocatedPhotos = 0;
  std::size_t comparedPoints = 0;
  std::size_t comparedStations = 0;
  AlignmentReport points;   // up to the datum
  double stationMax = 0.0;  // carried by the points' similarity
};

NoisySolve Solve(const SyntheticScene& scene, uint64_t seed) {
  NoisySolve solved;
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.marks.noisePixels = kNoisePixels;
  options.marks.seed = seed;
  SceneProject built(scene, options);

  vCalcProgress sink;
  std::string error;
  EXPECT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;
  solved.finished = SolveModel(0, nullptr, 0, 0, 1);
  built.Project().CountLocated(solved.locatedPositions, solved.locatedPhotos,
                               solved.unlocatedPositions, solved.unlocatedPhotos);
  DeleteProblems(g_ruleProblems);

  std::vector<Vec3> recovered, truth;
  for (std::size_t i = 0; i < built.points.size(); ++i) {
    const vPoint* point = built.points[i];
    if (!point || point->positions.IsEmpty()) continue;
    const vPointPosition* position = point->positions.First();
    if (!position->IsCoordinateKnown()) continue;
    recovered.push_back({position->coordinate.x, position->coordinate.y, position->coordinate.z});
    truth.push_back(scene.Position(static_cast<int>(i)));
  }
  solved.comparedPoints = recovered.size();
  if (recovered.size() < 3) return solved;
  solved.points = CompareUpToSimilarity(recovered, truth);
  for (std::size_t c = 0; c < built.photos.size(); ++c) {
    const vStation* station = built.photos[c]->GetStation();
    if (!station || !station->IsCoordinateKnown()) continue;
    const Vec3 at = solved.points.similarity.Apply(
        {station->coordinate.x, station->coordinate.y, station->coordinate.z});
    solved.stationMax = std::max(solved.stationMax, Length(at - scene.cameras[c].position));
    ++solved.comparedStations;
  }
  return solved;
}

std::vector<SceneCamera> Ring(const SyntheticScene& scene, int count) {
  SceneCamera model;
  return CamerasAround(model, scene.Centre(), count, model.DistanceToFrame(scene.Radius()), 30.0, 20.0);
}

// A box with axis-kind edges, the length of one edge given, and `extraBoxes`
// smaller boxes of unknown size beside it, seen by a ring of `photos`
// cameras.
constexpr double kGivenLength = 200.0;

SyntheticScene MeasuredBox(int extraBoxes, int photos) {
  SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {kGivenLength, 120, 100});
  if (extraBoxes > 0) scene.AddBox({300, 50, 40}, {80, 80, 80});
  if (extraBoxes > 1) scene.AddBox({-250, 100, 30}, {60, 100, 60});
  const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[1]);
  scene.AddCameras(Ring(scene, photos));
  return scene;
}

struct NoisyCase {
  const char* name;
  int extraBoxes;
  int photos;
  std::size_t points;
  // Stations: the ray error at the scene times the lever times this.
  double stationFactor;
};

// Each box's edges tie its corners to three free sizes at most, so in the
// single box the noise has little to work on. The extra boxes of unknown
// size let their relief trade against the turns of the far cameras, and on
// that weak mode the adjustment's quartic mark error is flat enough that the
// single-precision minimiser stops above the truth's own value: over twelve
// seeds those stations spread up to about 13 lever-scaled ray errors (the
// single box's up to about 3.3), while the points stay within 3.7 ray errors.
const NoisyCase kCases[] = {
    {"one box, four photos", 0, 4, 8, 5.0},
    {"three boxes, six photos", 2, 6, 24, 20.0},
};

TEST(CalculateNoise, HalfPixelNoiseStaysWithinWhatTheRaysAllow) {
  ASSERT_TRUE(g_functionsInstalled);
  for (const NoisyCase& c : kCases) {
    const SyntheticScene scene = MeasuredBox(c.extraBoxes, c.photos);
    const double ray = RayErrorAtScene(scene, kNoisePixels);
    const double pointTolerance = kPointFactor * ray;
    const double stationTolerance = c.stationFactor * ray * StationLever(scene);
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      const NoisySolve solved = Solve(scene, seed);
      EXPECT_TRUE(solved.finished);
      EXPECT_EQ(solved.unlocatedPhotos, 0);
      EXPECT_EQ(solved.unlocatedPositions, 0);
      ASSERT_EQ(solved.comparedPoints, c.points);
      EXPECT_EQ(solved.comparedStations, static_cast<std::size_t>(c.photos));
      EXPECT_LT(solved.points.max, pointTolerance)
          << "rms " << solved.points.rms << ", ray error " << ray;
      EXPECT_LT(solved.stationMax, stationTolerance) << "ray error " << ray;
      // The given length fixes the scale: the similarity onto the truth may
      // stretch the model only by what the noise can do over that edge.
      EXPECT_NEAR(solved.points.similarity.scale, 1.0, pointTolerance / kGivenLength);
      // The noise shows: a tolerance this wide must not hide exact results
      // that were never perturbed.
      EXPECT_GT(solved.points.rms, 0.01 * ray);
    }
  }
}

// With no focal length entered, each photo's comes from its own vanishing
// points, which half a pixel of noise puts millimetres off. The pass that
// frees the interior values (its film scale, with the focal length held)
// moves every photo's effective focal length, the focal length over the
// film scale, towards the true one.
TEST(CalculateNoise, TheInteriorPassMovesUnknownFocalLengthsTowardsTheTruth) {
  ASSERT_TRUE(g_functionsInstalled);
  SyntheticScene scene = MeasuredBox(0, 6);
  scene.ScatterPoints(40, 1050, {-300, -220, 0}, {300, 220, 200}, 10.0);
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScratchDir dir;
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.focalLengthKnown = false;
    options.marks.noisePixels = kNoisePixels;
    options.marks.seed = seed;
    SceneProject built(scene, options);
    vCalcProgress sink;
    std::string error;
    ASSERT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;
    EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
    DeleteProblems(g_ruleProblems);

    // A plain calculation leaves each photo's focal length as the rules
    // found it; the film scale carries the adjustment's correction.
    double rulesError = 0.0, adjustedError = 0.0;
    for (std::size_t c = 0; c < built.photos.size(); ++c) {
      const vPhoto* photo = built.photos[c];
      ASSERT_TRUE(photo->IsSolved());
      const SceneCamera& camera = scene.cameras[c];
      const double effective = photo->focalLength *
                               std::sqrt(camera.filmWidth * camera.filmHeight / (photo->m00 * photo->m11));
      rulesError += std::pow(photo->focalLength - camera.focalLength, 2);
      adjustedError += std::pow(effective - camera.focalLength, 2);
    }
    rulesError = std::sqrt(rulesError / static_cast<double>(built.photos.size()));
    adjustedError = std::sqrt(adjustedError / static_cast<double>(built.photos.size()));
    EXPECT_GT(rulesError, 0.3);  // there is something to correct
    EXPECT_LT(adjustedError, 0.75 * rulesError) << "rules' RMS error " << rulesError << " mm";
  }
}

}  // namespace

}  // namespace calculate_noise_test
