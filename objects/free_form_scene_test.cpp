// Free-form curves fitted from their drawings in synthetic photos of known
// cameras: a space curve drawn in two and in three photos, planar curves on
// a coordinate plane and on a tilted plane, and a closed curve come out
// where the scene has them, and the points on them are placed on the curve.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model/point.h"
#include "model/point_position.h"
#include "objects/circle_classes.h"
#include "objects/free_form_classes.h"
#include "objects/free_form_test_rig.h"
#include "platform/log_stream.h"
#include "testing/test_support.h"

namespace free_form_scene_test {

namespace {

using namespace tsy::testing;

// The cameras stand around the curves on a level ring, so a curve is
// matched between photos best where it runs up and down: the curves here
// rise some five units, the height of the ring's centre in the middle.

// A space curve of two segments turning out of any one plane, smooth where
// its segments meet.
SceneBezierCurve SpaceCurve() {
  SceneBezierCurve curve;
  curve.controlPoints = {{0.0, 0.0, -2.0}, {1.5, 1.0, -1.0}, {-1.0, 1.5, 0.5}, {0.0, 0.5, 1.0},
                         {1.0, -0.5, 1.5}, {-1.0, 0.0, 2.5}, {0.5, 1.0, 3.0}};
  return curve;
}

// The same shape laid into the plane through origin spanned by u (the
// rising direction) and v.
SceneBezierCurve PlanarCurve(const Vec3& origin, const Vec3& u, const Vec3& v) {
  SceneBezierCurve curve;
  const double shape[][2] = {{-2.5, 0.0}, {-1.5, 2.0}, {0.0, -1.5}, {0.5, 0.0},
                             {1.0, 1.5},  {2.0, -1.5}, {2.5, 0.5}};
  for (const auto& p : shape) curve.controlPoints.push_back(origin + u * p[0] + v * p[1]);
  return curve;
}

// Points along the curve a twentieth of a segment apart, as a user clicks
// along a drawn curve: every one shared by all photos, or the ones on whole
// and half segments shared and the others taken by the photos in turn.
FreeFormCurveMarks Dense(int segments, int photos, bool allShared) {
  FreeFormCurveMarks marks;
  marks.own.resize(static_cast<std::size_t>(photos));
  for (int k = 0; k <= 20 * segments; ++k) {
    const double t = k * 0.05;
    if (allShared || k % 10 == 0) {
      marks.shared.push_back(t);
    } else {
      marks.own[static_cast<std::size_t>(k % photos)].push_back(t);
    }
  }
  return marks;
}

struct FitCase {
  std::string name;
  SceneBezierCurve truth;
  std::vector<int> cameras;
  FreeFormCurveMarks marks;
  int16_t planar = 0;
  int32_t planeKind = 0;
  // A point entered at its true place (index into the shared marks), or -1.
  int enteredShared = -1;
};

class FreeFormSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFreeFormCurveClasses();
    SceneCamera model;
    scene.AddCameras(CamerasAround(model, {0, 0, 0.5}, 4, model.DistanceToFrame(3.5), 30.0, 45.0));
    RedirectLogStream(log.rdbuf());
    options.pictureFolder = dir.Path();
    options.placeTruth = true;
  }
  void TearDown() override { RedirectLogStream(nullptr); }

  // Enters and fits the curve; the worst separation from the truth and the
  // worst distance of a placed point from its true place, over the radius.
  void FitAndMeasure(const FitCase& c, double curveTolerance, double pointTolerance) {
    SCOPED_TRACE(c.name);
    SceneProject built(scene, options);
    EnteredFreeFormCurve entered = EnterFreeFormCurve(built, scene, c.truth, c.cameras, c.marks, c.planar,
                                                      c.planeKind);
    if (c.enteredShared >= 0) {
      vPointPosition* known = entered.points[static_cast<std::size_t>(c.enteredShared)]->GetPosition(0);
      known->entered = ToModel(c.truth.PointAt(c.marks.shared[static_cast<std::size_t>(c.enteredShared)]));
      known->enteredX = known->enteredY = known->enteredZ = 1;
      known->Reset();
    }
    ASSERT_EQ(entered.curve->Fit(0), 1);
    EXPECT_EQ(entered.curve->problemFlags, 0);
    ASSERT_EQ(entered.curve->IsFitted(0), 1);
    const int32_t segments = entered.curve->segmentCount;
    EXPECT_EQ(entered.item->controlPointCount, 3 * segments + (c.truth.closed ? 0 : 1));

    // A point keeps the parameter it has on the best trace's image curve,
    // which runs along its segment at its own pace: points are placed on
    // the curve, not exactly where they were marked.
    const double radius = c.truth.Radius();
    const double separation = CurveSeparation(*entered.item, c.truth) / radius;
    EXPECT_LT(separation, curveTolerance);
    double worstPoint = 0.0;
    for (std::size_t i = 0; i < entered.points.size(); ++i) {
      const vPointPosition* position = entered.points[i]->GetPosition(0);
      EXPECT_EQ(position->placed, 1) << "point at " << entered.parameters[i];
      ASSERT_TRUE(position->IsCoordinateKnown());
      worstPoint = std::max(worstPoint, c.truth.DistanceTo(ToVec(position->coordinate)) / radius);
    }
    EXPECT_LT(worstPoint, pointTolerance);
  }

  SyntheticScene scene;
  ScratchDir dir;
  SceneProjectOptions options;
  std::stringstream log;
};

TEST_F(FreeFormSceneTest, ASpaceCurveIsRecoveredFromTwoAndFromThreePhotos) {
  const std::vector<FitCase> cases = {
      {"two photos, every point marked in both", SpaceCurve(), {0, 1},
       Dense(2, 2, true)},
      {"three photos, a point every half segment shared, the others in one photo each", SpaceCurve(),
       {0, 1, 2}, Dense(2, 3, false)},
  };
  for (const FitCase& c : cases) FitAndMeasure(c, 0.05, 0.05);
}

TEST_F(FreeFormSceneTest, PlanarCurvesAreRecoveredOnTheirPlane) {
  const std::vector<FitCase> cases = {
      {"XY plane, one photo and one entered point", PlanarCurve({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}), {1},
       Dense(2, 1, true), 1, 4, 0},
      {"YZ plane, two photos, points in one photo each", PlanarCurve({0.3, 0, 0.5}, {0, 0, 1}, {0, 1, 0}),
       {0, 1}, Dense(2, 2, false), 1, 5, 0},
      {"tilted plane found from located points",
       PlanarCurve({0, 0, 0.5}, Vec3{0.3, 0, 1}.Normalized(), Vec3{0.5, 1, 0}.Normalized()), {0, 1},
       Dense(2, 2, false), 1, 0, 0},
  };
  for (const FitCase& c : cases) FitAndMeasure(c, 0.05, 0.05);
}

TEST_F(FreeFormSceneTest, AClosedCurveEndsWhereItStarts) {
  SceneBezierCurve loop;
  loop.closed = true;
  // A loop standing up, bent out of its plane.
  loop.controlPoints = {{2, 0, 0.5},   {2, 0.5, 2},  {1, 1, 2.5},     {0, 1, 2.5},
                        {-1.5, 1, 2.5}, {-2, 0.5, 1.5},  {-2, 0, 0.5},    {-2, -0.5, -1},
                        {-1, 0, -1.5},  {0, 0.2, -1.5},  {1.2, 0.3, -1.5}, {2, -0.2, -0.7}};
  FitAndMeasure({"closed, three photos", loop, {0, 1, 2}, Dense(4, 3, true)}, 0.05, 0.05);
}

TEST_F(FreeFormSceneTest, APointThatCannotBeLocatedIsNotPlaced) {
  SceneProject built(scene, options);
  const SceneBezierCurve truth = SpaceCurve();
  EnteredFreeFormCurve entered =
      EnterFreeFormCurve(built, scene, truth, {0, 1, 3}, {{0.0, 0.5, 1.0, 1.5, 2.0}, {{}, {}, {1.25}}});
  // The third photo is not located, so its own point has nothing to be
  // located from.
  built.photos[3]->orientationKnown = 0;
  vPointPosition* lost = entered.points.back()->GetPosition(0);
  lost->curveParameter = 0.7;
  lost->placed = 1;

  ASSERT_EQ(entered.curve->Fit(0), 1);
  EXPECT_EQ(lost->placed, 0);
  EXPECT_FALSE(lost->IsCoordinateKnown());
  EXPECT_EQ(entered.curve->PlacePoint(*lost), 0);
  for (std::size_t i = 0; i + 1 < entered.points.size(); ++i) {
    EXPECT_EQ(entered.points[i]->GetPosition(0)->placed, 1);
  }
}

TEST_F(FreeFormSceneTest, ACalculationFitsAgainTheCurvesItFoundFitted) {
  SceneProject built(scene, options);
  EnteredFreeFormCurve entered = EnterFreeFormCurve(built, scene, SpaceCurve(), {0, 1, 2}, Dense(2, 3, true));
  ASSERT_EQ(entered.curve->Fit(0), 1);
  // A calculation forgets every curve's solution first, and fits again at
  // its end.
  entered.curve->ResetSolution();
  EXPECT_FALSE(entered.curve->IsFitted(0));
  vProjectCircles().RefitUnadjusted();
  EXPECT_TRUE(entered.curve->IsFitted(0));
  // One never fitted stays as it is.
  EnteredFreeFormCurve unfitted = EnterFreeFormCurve(built, scene, SpaceCurve(), {0, 1}, Dense(2, 2, true));
  vProjectCircles().RefitUnadjusted();
  EXPECT_FALSE(unfitted.curve->IsFitted(0));
}

}  // namespace

}  // namespace free_form_scene_test
