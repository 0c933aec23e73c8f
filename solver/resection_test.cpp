// Single-photo resection on synthetic photos of a box with two reference
// points beside it: the gradient of the whole objective against finite
// differences, the camera recovered exactly when the station is equally far
// from both references and within the turn's known bias otherwise, and the
// cases in which no resection can be prepared or accepted.

#include "solver/resection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace resection_test {

namespace {

using tsy::testing::LookAtRotation;
using tsy::testing::Mat3;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;
using tsy::testing::Vec3;

constexpr double kPi = 3.14159265358979323846;

// The angle in degrees of the rotation between the photo's matrix and the
// camera's.
double TurnErrorDegrees(const vPhoto& photo, const Mat3& truth) {
  double m[9];
  photo.GetMatrix(m);
  // trace(M R^T) = 1 + 2 cos(angle).
  double trace = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) trace += m[i * 3 + j] * truth(i, j);
  }
  return std::acos(std::fmin(1.0, std::fmax(-1.0, (trace - 1.0) / 2.0))) * 180.0 / kPi;
}

double Distance(const v3DPoint& p, const Vec3& q) {
  return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
}

// A box seen by a resected camera and a second, solved one; two reference
// points left and right of the box in the first picture, the first entered,
// and the second pushed along the first camera's viewing axis by `shift`
// (0: the station is equally far from both).
class ResectionScene : public ::testing::Test {
 protected:
  void Build(double shift, bool leaveAPointUnlocated = false) {
    scene = SyntheticScene();
    scene.AddBox({0, 0, 50}, {200, 120, 100});
    SceneCamera a;
    a.position = Vec3{600, -500, 350};
    a.LookAt(scene.Centre());
    const Vec3 right = a.rotation.Row(0);
    const Vec3 view = a.rotation.Row(2);
    referenceA = scene.AddPoint(scene.Centre() + right * 250.0 + Vec3{0, 0, 20});
    referenceB = scene.AddPoint(scene.Centre() - right * 250.0 + Vec3{0, 0, 20} + view * shift);
    SceneCamera b = a;
    b.position = Vec3{-450, -650, 300};
    b.LookAt(scene.Centre());
    scene.AddCamera(a);
    scene.AddCamera(b);
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.placeTruth = true;
    options.marks.hideOccluded = false;
    built.reset();
    built = std::make_unique<SceneProject>(scene, options);
    photo = built->photos[0];
    ASSERT_TRUE(built->points[referenceA] && built->points[referenceB]);
    // The first reference is the first entered point in the photo's marks.
    vPointPosition* entered = built->points[referenceA]->GetPosition(0);
    entered->entered = v3DPoint(entered->coordinate);
    entered->enteredX = entered->enteredY = entered->enteredZ = 1;
    if (leaveAPointUnlocated) built->points[0]->GetPosition(0)->Reset();
    // The resected photo knows nothing of its camera.
    vAxisStateCoord& station = photo->GetStation()->coordinate;
    station.x = station.y = station.z = 0.0;
    station.stateX = station.stateY = station.stateZ = kAxisNotSet;
    photo->SetQuaternion(1.0, 0.0, 0.0, 0.0);
    photo->orientationKnown = 0;
  }

  const SceneCamera& Truth() const { return scene.cameras[0]; }

  ScratchDir dir;
  SyntheticScene scene;
  std::unique_ptr<SceneProject> built;
  vPhoto* photo = nullptr;
  int referenceA = 0;
  int referenceB = 0;
};

TEST_F(ResectionScene, TheReferencesAreTheEnteredPointAndTheFarthestFromIt) {
  Build(0.0);
  vResection resection(*photo, 10.0, 0);
  ASSERT_TRUE(resection.IsPrepared());
  EXPECT_EQ(resection.reference1, built->points[referenceA]->GetPosition(0));
  EXPECT_EQ(resection.reference2, built->points[referenceB]->GetPosition(0));
}

TEST_F(ResectionScene, TheGradientMatchesFiniteDifferences) {
  // Mark terms, axis-line terms and a ray term to the solved photo.
  Build(120.0, true);
  // A small scale gives the ray term (weight 1 / scale^2) as much say as the
  // marks.
  vResection resection(*photo, 0.001, 0);
  ASSERT_TRUE(resection.IsPrepared());
  for (const std::vector<double>& start : {std::vector<double>{0.8, -0.5, 0.4}, {-0.3, 0.9, 0.2}}) {
    double g[3];
    resection.Gradient(start.data(), g);
    for (int k = 0; k < 3; ++k) {
      std::vector<double> x = start;
      const double h = 1e-6;
      x[k] = start[k] + h;
      const double up = resection.Evaluate(x.data());
      x[k] = start[k] - h;
      const double down = resection.Evaluate(x.data());
      const double numeric = (up - down) / (2.0 * h);
      EXPECT_NEAR(g[k], numeric, 1e-5 * (std::fabs(numeric) + 1.0)) << "parameter " << k;
    }
  }
}

TEST_F(ResectionScene, AnEquidistantStationIsFoundExactly) {
  Build(0.0);
  ASSERT_EQ(LocateAndOrientStation(*photo, 10.0), 1);
  EXPECT_EQ(photo->orientationKnown, 1);
  EXPECT_EQ(photo->IsSolved(), 1);
  const vAxisStateCoord& station = photo->GetStation()->coordinate;
  EXPECT_EQ(station.stateX, kAxisComputed);
  // A tenth of a unit at a range of about 860.
  EXPECT_LT(Distance(station, Truth().position), 0.1);
  EXPECT_LT(TurnErrorDegrees(*photo, Truth().rotation), 0.01);
}

TEST_F(ResectionScene, AStationNearerOneReferenceLandsWithinTheTurnsBias) {
  // The camera is about 150 units nearer one reference than the other (at a
  // range of about 860): the turn that the two reference rays imply is off,
  // and the rays of both references come out about a degree (1.03) wide.
  Build(150.0);
  ASSERT_EQ(LocateAndOrientStation(*photo, 10.0), 1);
  const vAxisStateCoord& station = photo->GetStation()->coordinate;
  for (int reference : {referenceA, referenceB}) {
    const vPointPosition* position = built->points[reference]->GetPosition(0);
    const vPointMark* mark = position->FindMark(photo);
    ASSERT_NE(mark, nullptr);
    const v3DUnitVector seen = photo->MarkWorldRay(*mark);
    const v3DUnitVector toPoint(position->coordinate.Minus(station));
    const double degrees = std::acos(std::fmin(1.0, v3DVector::Dot(seen, toPoint))) * 180.0 / kPi;
    EXPECT_LT(degrees, 1.25) << "reference ray";
  }
  EXPECT_LT(TurnErrorDegrees(*photo, Truth().rotation), 1.0);
  // The station seen from the box's centre is off by less than a degree.
  const Vec3 centre = scene.Centre();
  const double range = std::sqrt((Truth().position - centre).Dot(Truth().position - centre));
  EXPECT_LT(Distance(station, Truth().position), range * std::sin(kPi / 180.0));
}

TEST_F(ResectionScene, ADirectionAlongTheChordGivesTheInvalidValuePerTerm) {
  Build(0.0);
  vResection resection(*photo, 10.0, 0);
  ASSERT_TRUE(resection.IsPrepared());
  const v3DVector& a = resection.frameStep->chord;
  const double x[3] = {a.x, a.y, a.z};
  EXPECT_DOUBLE_EQ(resection.Evaluate(x), 9e20 * static_cast<double>(resection.Terms().size()));
  EXPECT_EQ(g_resectionValid, 0);
  const double y[3] = {-a.x, -a.y, -a.z};
  EXPECT_DOUBLE_EQ(resection.Evaluate(y), 9e20 * static_cast<double>(resection.Terms().size()));
}

TEST_F(ResectionScene, AStartAboveTheThresholdLeavesTheStationUnlocated) {
  Build(0.0);
  vResection resection(*photo, 10.0, 0);
  ASSERT_TRUE(resection.IsPrepared());
  EXPECT_EQ(resection.Run(4, -1.0), 0);
  EXPECT_EQ(photo->orientationKnown, 0);
  const vAxisStateCoord& station = photo->GetStation()->coordinate;
  EXPECT_EQ(station.stateX, kAxisNotSet);
  EXPECT_EQ(station.stateY, kAxisNotSet);
  EXPECT_EQ(station.stateZ, kAxisNotSet);
}

TEST_F(ResectionScene, WithoutTwoLocatedPointsNothingIsPrepared) {
  Build(0.0);
  // Forget every point but the entered reference: no second reference.
  for (vPointMark* mark : photo->marks) {
    if (mark->position != built->points[referenceA]->GetPosition(0)) mark->position->Reset();
  }
  {
    vResection resection(*photo, 10.0, 0);
    EXPECT_FALSE(resection.IsPrepared());
    EXPECT_EQ(resection.Run(20, 999.0), 0);
  }
  // Nothing located at all: no first reference either.
  vPointPosition* entered = built->points[referenceA]->GetPosition(0);
  entered->enteredX = entered->enteredY = entered->enteredZ = 0;
  entered->Reset();
  {
    vResection resection(*photo, 10.0, 0);
    EXPECT_FALSE(resection.IsPrepared());
  }
  EXPECT_EQ(LocateAndOrientStation(*photo, 10.0), 0);
  EXPECT_EQ(photo->orientationKnown, 0);
  EXPECT_EQ(photo->GetStation()->coordinate.stateX, kAxisNotSet);
}

}  // namespace

}  // namespace resection_test
