// An axis curve drawn in two photos of a synthetic scene whose cameras are
// placed at their truth: the photos' step through what is left to locate
// finds the line from the two drawn segments, and the points on it are
// placed on the line where the scene has them, with exact marks and with
// marks off by half a pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/axis_curve.h"
#include "objects/axis_curve_classes.h"
#include "objects/circle_classes.h"
#include "objects/photo_curve.h"
#include "model/problem.h"
#include "platform/log_stream.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_alignment.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/shipped_calculation.h"
#include "testing/test_support.h"

namespace axis_curve_scene_test {

namespace {

using namespace tsy::testing;

constexpr double kPi = 3.14159265358979323846;

const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

// The true axis, and where along it the photos' segments end and the
// points on it lie (model units from kOnAxis).
const Vec3 kOnAxis{-0.5, 1.0, 0.8};
const Vec3 kAlong = Vec3{2.0, -1.0, 0.6}.Normalized();
Vec3 AxisAt(double t) { return kOnAxis + kAlong * t; }

struct Drawn {
  int camera;
  double from;
  double to;
};
const Drawn kDrawn[] = {{0, -3.0, 3.5}, {1, -2.0, 4.0}};
const double kPointsAlong[] = {-1.5, 0.5, 2.5};

Vec3 ToVec(const v3DObject& p) {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  p.GetXYZ(x, y, z);
  return {x, y, z};
}

struct Case {
  std::string name;
  double noisePixels;
  double angleTolerance;     // radians between the found and the true direction
  double distanceTolerance;  // model units off the truth
};

class AxisCurveSceneTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    RegisterAxisCurveClasses();
    SceneCamera model;
    scene.AddCameras(CamerasAround(model, {0, 0, 0}, 3, model.DistanceToFrame(5.0), 20.0, 30.0));
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.placeTruth = true;
    built = std::make_unique<SceneProject>(scene, options);
  }

  // Where the camera sees the model point, off by the case's noise.
  v2DPoint Seen(int camera, const Vec3& at) {
    const SceneCamera& c = scene.cameras[static_cast<std::size_t>(camera)];
    const ScenePicturePoint p = c.Project(at);
    std::normal_distribution<double> noise(0.0, GetParam().noisePixels);
    const double dx = GetParam().noisePixels > 0.0 ? noise(random) : 0.0;
    const double dy = GetParam().noisePixels > 0.0 ? noise(random) : 0.0;
    return v2DPoint(p.x + dx / c.pictureWidth, p.y + dy / c.pictureHeight);
  }

  vPhoto* Photo(int camera) { return built->photos[static_cast<std::size_t>(camera)]; }

  ScratchDir dir;
  SyntheticScene scene;
  std::unique_ptr<SceneProject> built;
  std::mt19937_64 random{7};
};

TEST_P(AxisCurveSceneTest, LineFoundFromTwoPhotosAndItsPointsPlacedOnIt) {
  const Case& c = GetParam();
  auto* curve = new vCurve();
  std::vector<Vec3> truths;
  for (const Drawn& d : kDrawn) {
    vVertexChain chain;
    for (double t : {d.from, d.to}) {
      chain.AddTail(new vChainVertex(Seen(d.camera, AxisAt(t)), Photo(d.camera), nullptr, nullptr, 0));
      truths.push_back(AxisAt(t));
    }
    curve->AddPhotoCurve(Photo(d.camera), chain);
    chain.DeleteAll();
  }
  // Points seen in both photos, each mark lying on its photo's segment
  // where it was put.
  std::vector<vPointPosition*> positions;
  for (double t : kPointsAlong) {
    vPoint* point = nullptr;
    for (const Drawn& d : kDrawn) {
      const v2DPoint at = Seen(d.camera, AxisAt(t));
      vPointMark* mark = point ? new vPointMark(Photo(d.camera), point->GetPosition(0), kMarkExact, at.x, at.y)
                               : CreatePointWithMark(Photo(d.camera), 0, kMarkExact, at.x, at.y);
      point = mark->Point();
      vCurveTrace* trace = curve->FindTrace(Photo(d.camera));
      v2DPoint foot;
      mark->SetSnap(trace, trace->ProjectPoint(at, foot, 1e-4, 1), 0);
    }
    truths.push_back(AxisAt(t));
  }
  ASSERT_EQ(curve->points.Count(), 7);
  for (vPoint* point : curve->points) positions.push_back(point->GetPosition(0));

  // The first photo's step through what is left to locate locates the curve.
  EXPECT_EQ(curve->IsLocatedFor(0), 0);
  Photo(0)->ResetCursors();
  EXPECT_EQ(Photo(0)->StepPendingItems(0), 0);
  ASSERT_EQ(curve->IsLocatedFor(0), 1);

  const vCurveItem* item = curve->FindItem(0);
  const Vec3 direction{item->direction.x, item->direction.y, item->direction.z};
  const double angle = std::asin(std::min(1.0, direction.Cross(kAlong).Norm()));
  EXPECT_LT(angle, c.angleTolerance) << angle * 180.0 / kPi << " degrees";
  EXPECT_LT((ToVec(item->origin) - kOnAxis).Cross(kAlong).Norm(), c.distanceTolerance);

  ASSERT_EQ(positions.size(), truths.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(positions[i]->IsCoordinateKnown());
    EXPECT_LT(Distance(ToVec(positions[i]->coordinate), truths[i]), c.distanceTolerance);
  }
}

// Half a pixel at these cameras turns a ray by about 2.4e-4 radians, some
// 0.005 model units at the axis; the line and the points on it, found where
// the rays of two photos meet, stay within ten times that.
INSTANTIATE_TEST_SUITE_P(Marks, AxisCurveSceneTest,
                         ::testing::Values(Case{"exact", 0.0, 1e-9, 1e-8},
                                           Case{"half a pixel off", 0.5, 0.5 * kPi / 180.0, 0.05}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.noisePixels > 0.0 ? std::string("Noisy") : std::string("Exact");
                         });

TEST(AxisCurveCalculationTest, Calculate3DLocatesTheAxisAndPlacesItsPointsOnIt) {
  ASSERT_TRUE(g_functionsInstalled);
  RegisterAxisCurveClasses();
  // The circles' share of the calculation refits the curves afterwards.
  RegisterCircleClasses();
  SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 2.5}, {10, 6, 5});
  const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[1]);
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(scene, options);

  // The axis runs slanting in front of the box's -y side; cameras 0 and 3
  // look at that side.
  const Vec3 from{-4.0, -4.5, 1.0};
  const Vec3 to{4.0, -4.0, 4.0};
  const Vec3 along = (to - from).Normalized();
  auto at = [&](double f) { return from + (to - from) * f; };
  const int cameras[] = {0, 3};
  for (int camera : cameras) {
    for (double f : {0.0, 0.3, 0.5, 0.8, 1.0}) {
      ASSERT_TRUE(scene.cameras[static_cast<std::size_t>(camera)].Project(at(f)).Visible()) << camera;
    }
  }
  auto seen = [&](int camera, const Vec3& p) {
    const ScenePicturePoint q = scene.cameras[static_cast<std::size_t>(camera)].Project(p);
    return v2DPoint(q.x, q.y);
  };
  auto* curve = new vCurve();
  for (int camera : cameras) {
    vPhoto* photo = built.photos[static_cast<std::size_t>(camera)];
    vVertexChain chain;
    const double ends[2] = {camera == 0 ? 0.0 : 0.1, camera == 0 ? 0.9 : 1.0};
    for (double f : ends) chain.AddTail(new vChainVertex(seen(camera, at(f)), photo, nullptr, nullptr, 0));
    curve->AddPhotoCurve(photo, chain);
    chain.DeleteAll();
  }
  std::vector<std::pair<vPoint*, Vec3>> onAxis;
  for (double f : {0.3, 0.5, 0.8}) {
    vPoint* point = nullptr;
    for (int camera : cameras) {
      vPhoto* photo = built.photos[static_cast<std::size_t>(camera)];
      const v2DPoint p = seen(camera, at(f));
      vPointMark* mark = point ? new vPointMark(photo, point->GetPosition(0), kMarkExact, p.x, p.y)
                               : CreatePointWithMark(photo, 0, kMarkExact, p.x, p.y);
      point = mark->Point();
      vCurveTrace* trace = curve->FindTrace(photo);
      v2DPoint foot;
      mark->SetSnap(trace, trace->ProjectPoint(p, foot, 1e-4, 1), 0);
    }
    onAxis.emplace_back(point, at(f));
  }

  EXPECT_TRUE(CalculateWithShippedRules());

  // The datum from the box's corners.
  std::vector<Vec3> found;
  std::vector<Vec3> truth;
  for (std::size_t i = 0; i < built.points.size(); ++i) {
    vPoint* point = built.points[i];
    if (!point || !point->GetPosition(0)->IsCoordinateKnown()) continue;
    found.push_back(ToVec(point->GetPosition(0)->coordinate));
    truth.push_back(scene.Position(static_cast<int>(i)));
  }
  ASSERT_GE(found.size(), 3u) << "the box was not located";
  const Similarity datum = AlignSimilarity(found, truth);

  // Exact marks: the calculation settles to about a millionth of a unit.
  constexpr double kDistance = 1e-4;
  ASSERT_EQ(curve->IsFitted(0), 1);
  const vCurveItem* item = curve->FindItem(0);
  const Vec3 direction = (datum.rotation * Vec3{item->direction.x, item->direction.y, item->direction.z}).Normalized();
  const double angle = std::asin(std::min(1.0, direction.Cross(along).Norm()));
  EXPECT_LT(angle, 0.001 * kPi / 180.0) << angle * 180.0 / kPi << " degrees";
  EXPECT_LT((datum.Apply(ToVec(item->origin)) - from).Cross(along).Norm(), kDistance);
  for (const auto& [point, where] : onAxis) {
    const vPointPosition* position = point->GetPosition(0);
    ASSERT_TRUE(position->IsCoordinateKnown());
    EXPECT_LT(Distance(datum.Apply(ToVec(position->coordinate)), where), kDistance);
  }
}

}  // namespace

}  // namespace axis_curve_scene_test
