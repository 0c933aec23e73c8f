// The locating and solver services of photos: grid counts and spread
// points, the step-by-step locating, station placement from rays and on a
// plane, orientation fits, residual sums, candidate ratings, the point of a
// line nearest to a viewing ray, and the camera viewpoint for the exporters.
// Expected values come from the synthetic scenes' cameras or from cameras
// worked out by hand, never from the program's own results.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/certainty.h"
#include "geometry/quaternion.h"
#include "geometry/rect2d.h"
#include "geometry/shape3d.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/photo.h"
#include "model/photo_pair.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "model/texture.h"
#include "model/viewpoint_export.h"
#include "platform/picture_file.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"
#include "testing/curve_stand_ins.h"

namespace photo_locating_test {

namespace {

using tsy::testing::CamerasAround;
using tsy::testing::LookAtRotation;
using tsy::testing::Mat3;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;
using tsy::testing::Vec3;

// ---------------------------------------------------------------------------
// Cameras worked out by hand. A photo without a readable picture is square:
// 36 mm of film each way, focal length 50, principal point in the middle.

constexpr double kFilm = 36.0;
constexpr double kFocal = 50.0;

struct HandCamera {
  v3DPoint position;
  double rows[3][3];  // the camera's x, y (down the picture) and viewing axes
};

const HandCamera kAtOriginLookingUp = {v3DPoint(0, 0, 0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// The default viewpoint of a VRML file: at (0, 0, 10) looking down -z, +y up
// the picture.
const HandCamera kDefaultViewpoint = {v3DPoint(0, 0, 10), {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

v2DPoint HandProject(const HandCamera& camera, const v3DPoint& p) {
  const double d[3] = {p.x - camera.position.x, p.y - camera.position.y, p.z - camera.position.z};
  double c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = camera.rows[i][0] * d[0] + camera.rows[i][1] * d[1] + camera.rows[i][2] * d[2];
  }
  return v2DPoint(0.5 + kFocal * c[0] / c[2] / kFilm, 0.5 + kFocal * c[1] / c[2] / kFilm);
}

void TurnAs(vPhoto& photo, const HandCamera& camera) {
  double m[9];
  for (int i = 0; i < 9; ++i) m[i] = camera.rows[i / 3][i % 3];
  photo.SetMatrix(m);
  photo.orientationKnown = 1;
}

// A photo of the camera, oriented, with its station located there.
vPhoto* HandPhoto(vProject& project, const HandCamera& camera, const std::string& path = "scene.jpg") {
  vPhoto* photo = project.AddPhoto(path, nullptr, nullptr);
  TurnAs(*photo, camera);
  photo->GetStation()->SetCoordFromPoint(camera.position, kAxisComputed);
  return photo;
}

// A located point with an exact mark where each photo's camera sees it.
vPointPosition* SeenPoint(const v3DPoint& truth, const std::vector<std::pair<vPhoto*, HandCamera>>& seenBy) {
  vPointPosition* position = nullptr;
  for (const auto& [photo, camera] : seenBy) {
    const v2DPoint at = HandProject(camera, truth);
    if (!position) {
      position = CreatePointWithMark(photo, 0, kMarkExact, at.x, at.y)->position;
    } else {
      new vPointMark(photo, position, kMarkExact, at.x, at.y);
    }
  }
  position->SetCoordFromPoint(truth, kAxisComputed);
  return position;
}

void ExpectNear(const v3DPoint& actual, const v3DPoint& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

v3DPoint ToPoint(const Vec3& v) { return v3DPoint(v.x, v.y, v.z); }

// ---------------------------------------------------------------------------
// Grid counts and spread points

TEST(PhotoCells, OnlyMarksStrictlyInsideTheGridAreCounted) {
  vProject project;
  vPhoto* photo = project.AddPhoto("scene.jpg", nullptr, nullptr);
  struct Case {
    double x, y;
    int32_t cell;  // -1: not counted
  };
  const Case cases[] = {
      {0.1, 0.1, 0},     {0.6, 0.3, 6},    {0.99, 0.99, 15}, {0.25, 0.5, 9},  // on inner lines
      {0.0, 0.5, -1},    {1.0, 0.5, -1},   {0.5, 0.0, -1},   {0.5, 1.0, -1},  // the outer border
      {-0.2, 0.5, -1},   {0.5, 1.3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    int32_t before[17];
    std::copy(std::begin(photo->cellCounts), std::end(photo->cellCounts), before);
    const vPointMark* mark = CreatePointWithMark(photo, 0, kMarkExact, c.x, c.y);
    const int32_t result = photo->CountMarkInCell(*mark);
    for (int32_t i = 0; i < 17; ++i) {
      EXPECT_EQ(photo->cellCounts[i], before[i] + (i == c.cell ? 1 : 0)) << "cell " << i;
    }
    EXPECT_EQ(result, c.cell < 0 ? 0 : c.cell);
  }
}

class SpreadPointsTest : public ::testing::Test {
 protected:
  SpreadPointsTest() {
    photo = project.AddPhoto("a.jpg", nullptr, nullptr);
    other = project.AddPhoto("b.jpg", nullptr, nullptr);
    // In mark-list order: two exact marks in cell 0, one in cell 5, an
    // approximate one in cell 0, a point marked in this photo only, an
    // unlocated one, and one on the picture's edge.
    points = {
        Located(0.10, 0.10, kMarkExact, true), Located(0.15, 0.10, kMarkExact, true),
        Located(0.30, 0.30, kMarkExact, true), Located(0.12, 0.20, kMarkApproximate, true),
        Located(0.60, 0.60, kMarkExact, false), Unlocated(0.70, 0.70),
        Located(0.00, 0.30, kMarkExact, true),
    };
  }

  vPointPosition* Located(double x, double y, int32_t status, bool shared) {
    vPointPosition* position = CreatePointWithMark(photo, 0, status, x, y)->position;
    if (shared) new vPointMark(other, position, kMarkExact, 0.5, 0.5);
    position->SetCoord(1.0, 2.0, 3.0, kAxisComputed);
    return position;
  }

  vPointPosition* Unlocated(double x, double y) {
    vPointPosition* position = CreatePointWithMark(photo, 0, kMarkExact, x, y)->position;
    new vPointMark(other, position, kMarkExact, 0.5, 0.5);
    return position;
  }

  vProject project;
  vPhoto* photo = nullptr;
  vPhoto* other = nullptr;
  std::vector<vPointPosition*> points;
};

TEST_F(SpreadPointsTest, TheFirstPassSpreadsAndTheSecondTopsUp) {
  struct Case {
    int32_t cellLimit;
    int32_t wanted;
    std::vector<int16_t> chosen;
  };
  const Case cases[] = {
      // One per cell, nothing more wanted.
      {1, 0, {1, 0, 1, 0, 0, 0, 0}},
      // Two in cell 0: the first pass takes both exact marks there.
      {2, 0, {1, 1, 1, 0, 0, 0, 0}},
      // Two counted after the first pass; the second adds the next shared
      // located points in list order, whatever their status, until four.
      {1, 4, {1, 1, 1, 1, 0, 0, 0}},
      // More wanted than there is: the walk ends at the list's end, taking the
      // mark on the edge too.
      {1, 10, {1, 1, 1, 1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.cellLimit) + ", wanted " + std::to_string(c.wanted));
    for (vPointPosition* position : points) position->chosen = 0;
    std::fill(std::begin(photo->cellCounts), std::end(photo->cellCounts), 0);
    photo->SelectSpreadPoints(c.cellLimit, c.wanted);
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i]->chosen, c.chosen[i]) << "point " << i;
  }
}

TEST_F(SpreadPointsTest, AChosenPointCountsInEveryPhotoThatMarksIt) {
  photo->SelectSpreadPoints(1, 0);
  EXPECT_EQ(photo->cellCounts[0], 1);
  EXPECT_EQ(photo->cellCounts[5], 1);
  // The other photo marks both chosen points at its centre, cell 10.
  EXPECT_EQ(other->cellCounts[10], 2);
  // Counts gathered by other photos limit the first pass too.
  for (vPointPosition* position : points) position->chosen = 0;
  other->SelectSpreadPoints(1, 0);
  EXPECT_EQ(other->cellCounts[10], 2);  // already full: nothing more chosen
  for (const vPointPosition* position : points) EXPECT_EQ(position->chosen, 0);
}

// ---------------------------------------------------------------------------
// Synthetic box scene with solved photos

SyntheticScene BoxScene() {
  SyntheticScene scene;
  // A point above the box that no line uses, first in every photo's marks.
  scene.AddPoint({10, -20, 160}, "loose");
  scene.AddBox({0, 0, 50}, {200, 120, 100});
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 30.0));
  return scene;
}

class SolvedBoxTest : public ::testing::Test {
 protected:
  void Build(double noisePixels = 0.0, bool placeTruth = true) {
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.marks.noisePixels = noisePixels;
    options.marks.seed = 11;
    options.placeTruth = placeTruth;
    built.reset();  // one project at a time
    built = std::make_unique<SceneProject>(scene, options);
  }

  vPointPosition* PositionOf(int point) { return built->points[static_cast<std::size_t>(point)]->GetPosition(0); }
  v3DPoint Truth(int point) const { return ToPoint(scene.Position(point)); }
  vPhoto* Photo(int camera) { return built->photos[static_cast<std::size_t>(camera)]; }
  v3DPoint CameraPosition(int camera) const {
    return ToPoint(scene.cameras[static_cast<std::size_t>(camera)].position);
  }

  ScratchDir dir;
  SyntheticScene scene = BoxScene();
  std::unique_ptr<SceneProject> built;
  static constexpr int kLoose = 0;

  // The first box corner that the first photo shows.
  int SeenCorner() {
    for (int i = kLoose + 1; i < static_cast<int>(built->points.size()); ++i) {
      if (built->points[i] && built->points[i]->FindMarkInPhoto(Photo(0))) return i;
    }
    ADD_FAILURE() << "the first photo shows no corner";
    return kLoose;
  }
};

TEST_F(SolvedBoxTest, AStationLocatedFromRaysIsWhereTheCameraStood) {
  for (double noise : {0.0, 0.5}) {
    SCOPED_TRACE("noise " + std::to_string(noise));
    Build(noise);
    const double scale = scene.Radius();
    for (int c = 0; c < static_cast<int>(scene.cameras.size()); ++c) {
      SCOPED_TRACE("camera " + std::to_string(c + 1));
      vStation* station = Photo(c)->GetStation();
      station->Reset();
      ASSERT_FALSE(station->IsCoordinateKnown());
      EXPECT_EQ(Photo(c)->LocateStationFromRays(), 1);
      ASSERT_TRUE(station->IsCoordinateKnown());
      EXPECT_EQ(station->coordinate.stateX, kAxisComputed);
      // The minimiser refines in single precision; half a pixel of noise
      // moves a station some thousandths of the scene's size.
      ExpectNear(station->coordinate, CameraPosition(c), (noise == 0.0 ? 1e-5 : 1e-2) * scale);
    }
  }
}

TEST_F(SolvedBoxTest, AStationOnAKnownHeightFollowsOneRay) {
  Build();
  for (int c = 0; c < static_cast<int>(scene.cameras.size()); ++c) {
    SCOPED_TRACE("camera " + std::to_string(c + 1));
    vStation* station = Photo(c)->GetStation();
    station->Reset();
    // Only the height is known: the plane z = the camera's height.
    station->SetZ(CameraPosition(c).z, kAxisComputed);
    Photo(c)->LocateStationOnPlane();
    ASSERT_TRUE(station->IsCoordinateKnown());
    ExpectNear(station->coordinate, CameraPosition(c), 1e-6 * scene.Radius());
  }
}

TEST_F(SolvedBoxTest, StationLocatorsLeaveTheStationAloneWithoutWhatTheyNeed) {
  Build();
  vPhoto* photo = Photo(0);
  vStation* station = photo->GetStation();

  // No axis of the station known: no plane to place it on.
  station->Reset();
  photo->LocateStationOnPlane();
  EXPECT_EQ(station->CountSetAxes(), 0);

  // No located point: no ray.
  for (vPointMark* mark : photo->marks) mark->position->Reset();
  station->SetZ(5.0, kAxisComputed);
  photo->LocateStationOnPlane();
  EXPECT_FALSE(station->IsCoordinateKnown());
  EXPECT_EQ(photo->LocateStationFromRays(), 0);
  EXPECT_FALSE(station->IsCoordinateKnown());

  // An orthographic photo has no station to place.
  const int corner = SeenCorner();
  PositionOf(corner)->SetCoordFromPoint(Truth(corner), kAxisComputed);
  PositionOf(kLoose)->SetCoordFromPoint(Truth(kLoose), kAxisComputed);
  station->Reset();
  photo->projectionKind = kOrthoProjection;
  EXPECT_EQ(photo->LocateStationFromRays(), 0);
  EXPECT_EQ(station->CountSetAxes(), 0);
}

TEST(StationFromRays, TwoMarksOfOneLocatedPointGiveOneRay) {
  vProject project;
  vPhoto* photo = HandPhoto(project, kAtOriginLookingUp);
  vPointPosition* position = SeenPoint(v3DPoint(1, 2, 20), {{photo, kAtOriginLookingUp}});
  new vPointMark(photo, position, kMarkExact, 0.6, 0.4);
  photo->GetStation()->Reset();
  EXPECT_EQ(photo->LocateStationFromRays(), 0);
  EXPECT_EQ(photo->GetStation()->CountSetAxes(), 0);
}

TEST_F(SolvedBoxTest, StepsLocateUnreferencedPointsOnTheWayAndStopAfterAReferencedOne) {
  Build();
  vPhoto* photo = Photo(0);
  ASSERT_NE(built->points[kLoose], nullptr);
  ASSERT_EQ(photo->marks.First()->Point(), built->points[kLoose]);
  ASSERT_FALSE(built->points[kLoose]->IsReferenced());
  const int corner = SeenCorner();
  ASSERT_TRUE(built->points[corner]->IsReferenced());
  for (int point : {kLoose, corner}) {
    PositionOf(point)->Reset();
    for (vPointMark* mark : PositionOf(point)->marks) mark->computedValid = 0;
  }

  photo->ResetCursors();
  EXPECT_EQ(photo->StepPendingItems(0), 0);
  for (int point : {kLoose, corner}) {
    SCOPED_TRACE("point " + std::to_string(point));
    ASSERT_TRUE(PositionOf(point)->IsCoordinateKnown());
    ExpectNear(PositionOf(point)->coordinate, Truth(point), 1e-4 * scene.Radius());
    for (const vPointMark* mark : PositionOf(point)->marks) {
      EXPECT_EQ(mark->computedValid, 1);
      EXPECT_NEAR(mark->computedX, mark->measuredX, 1e-5);
      EXPECT_NEAR(mark->computedY, mark->measuredY, 1e-5);
    }
  }
  // The walk stopped just after the corner's mark.
  ASSERT_NE(photo->markCursor, nullptr);
  EXPECT_NE(photo->markCursor, photo->marks.Head());
  // Everything is located now.
  EXPECT_EQ(photo->StepPendingItems(0), 1);
  EXPECT_EQ(photo->StepPendingItems(0), 1);
}

TEST_F(SolvedBoxTest, RewindingSendsEveryCursorBackToItsHead) {
  Build();
  vPhoto* photo = Photo(0);
  PositionOf(SeenCorner())->Reset();
  photo->ResetCursors();
  EXPECT_EQ(photo->StepPendingItems(1), 0);
  EXPECT_EQ(photo->markCursor, photo->marks.Head());
  EXPECT_EQ(photo->StepPendingItems(1), 1);
  EXPECT_EQ(photo->markCursor, nullptr);
}

TEST_F(SolvedBoxTest, APhotoWithEverythingLocatedHasNoStepsLeft) {
  Build();
  for (vPhoto* photo : built->photos) {
    photo->ResetCursors();
    EXPECT_EQ(photo->StepPendingItems(0), 1);
  }
  // A photo whose cursors were never set has nothing to walk either.
  vPhoto* fresh = built->Project().AddPhoto("fresh.jpg", nullptr, nullptr);
  EXPECT_EQ(fresh->StepPendingItems(0), 1);
}

TEST_F(SolvedBoxTest, AMarkDeletedUnderAStoppedCursorSendsTheWalkBackToTheHead) {
  Build();
  vPhoto* photo = Photo(0);
  PositionOf(SeenCorner())->Reset();
  photo->ResetCursors();
  ASSERT_EQ(photo->StepPendingItems(0), 0);
  ASSERT_NE(photo->markCursor, nullptr);
  vPointMark* next = photo->markCursor->item;
  const int32_t count = photo->marks.Count();
  delete next;
  ASSERT_EQ(photo->marks.Count(), count - 1);
  PositionOf(kLoose)->Reset();
  // The walk starts again from the head and finds the loose point there.
  EXPECT_EQ(photo->StepPendingItems(0), 1);
  EXPECT_TRUE(PositionOf(kLoose)->IsCoordinateKnown());
}

TEST_F(SolvedBoxTest, SharedRaysOrientASecondPhotoFromTheSameStation) {
  // A fifth camera stands where the first does, looking at another spot.
  SceneCamera turned = scene.cameras[0];
  turned.rotation = LookAtRotation(turned.position, scene.Centre() + Vec3{20, 10, 0});
  scene.AddCamera(turned);
  Build();
  vPhoto* first = Photo(0);
  vPhoto* second = Photo(4);
  second->SetStation(first->GetStation());
  new vPhotoPair(first->GetStation(), first, second);
  second->orientationKnown = 0;
  second->SetQuaternion(1.0, 0.0, 0.0, 0.0);

  int32_t shared = 0;
  for (const vPointMark* mark : second->marks) {
    if (mark->position->FindMark(first)) ++shared;
  }
  ASSERT_GE(shared, 3);

  vOrientationFit fit;
  int32_t count = 5;  // added to what the caller passed
  second->AddSharedRays(fit, count);
  EXPECT_EQ(count, 5 + shared);
  vQuaternion rotation;
  ASSERT_EQ(fit.Solve(rotation), 1);
  double m[9];
  rotation.GetMatrix(m);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], turned.rotation.m[static_cast<std::size_t>(i)], 1e-6);

  // A partner of unknown orientation gives nothing.
  first->orientationKnown = 0;
  vOrientationFit none;
  int32_t noneCount = 0;
  second->AddSharedRays(none, noneCount);
  EXPECT_EQ(noneCount, 0);
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(SolvedBoxTest, TheAxisEstimatesOrientThePhoto) {
  Build(0.0, false);
  for (int c = 0; c < static_cast<int>(scene.cameras.size()); ++c) {
    SCOPED_TRACE("camera " + std::to_string(c + 1));
    vPhoto* photo = Photo(c);
    photo->UpdateAxisStatus();
    vOrientationFit fit;
    int32_t count = 0;
    photo->AddAxesToOrientation(fit, count);
    EXPECT_EQ(count, 3);
    vQuaternion rotation;
    ASSERT_EQ(fit.Solve(rotation), 1);
    double m[9];
    rotation.GetMatrix(m);
    const Mat3& truth = scene.cameras[static_cast<std::size_t>(c)].rotation;
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], truth.m[static_cast<std::size_t>(i)], 1e-4);
  }
}

// ---------------------------------------------------------------------------
// The step cursors over curves and coplanar planes

class FakeCurve : public tsy::testing::StandInCurveObject {
 public:
  FakeCurve(bool locatedNow, bool canLocate) : located(locatedNow), locatable(canLocate) {}
  int16_t IsLocatedFor(int32_t key) override {
    keys.push_back(key);
    return located ? 1 : 0;
  }
  void LocateFor(int32_t) override {
    ++attempts;
    if (locatable) located = true;
  }

  bool located;
  bool locatable;
  int attempts = 0;
  std::vector<int32_t> keys;
};

class FakeTrace : public tsy::testing::StandInCurveTrace {
 public:
  FakeTrace(vPhoto* owner, FakeCurve* of) : StandInCurveTrace(owner), curve(of) {}
  vCurveObject* GetOwner() const override { return curve; }

  FakeCurve* curve;
};

class FakePlane : public vPlaneObject {
 public:
  FakePlane(int16_t code, bool canEstimate) : estimable(canEstimate), code_(code) {
    g_coplanarConstraints->AddTail(this);
  }
  ~FakePlane() override {
    if (g_coplanarConstraints) g_coplanarConstraints->Remove(this);
  }
  void ShowProperties() override {}
  void Select(int32_t) override {}
  int16_t TypeCode() const override { return code_; }
  void Serialize(vArchive&, int32_t) override {}
  int16_t IsKnown(int32_t) const override { return known ? 1 : 0; }
  std::unique_ptr<vPlane> GetPlane(int32_t) const override { return nullptr; }
  void AddPoint(vPoint*) override {}
  void RemovePoint(vPoint*) override {}
  int16_t IsIncomplete() const override { return 0; }
  void EstimatePlane(int32_t key) override {
    estimates.push_back(key);
    if (estimable) known = true;
  }

  bool known = false;
  bool estimable;
  std::vector<int32_t> estimates;

 private:
  int16_t code_;
};

TEST(PendingSteps, EachCallTakesOneSuccessfulStepAndTheCursorsGoOnFromThere) {
  vProject project;
  vPhoto* photo = project.AddPhoto("scene.jpg", nullptr, nullptr);
  photo->positionKey = 3;
  FakeCurve done(true, false);
  FakeCurve stuck(false, false);
  FakeCurve locatable(false, true);
  new FakeTrace(photo, &done);
  new FakeTrace(photo, &stuck);
  new FakeTrace(photo, &locatable);
  auto* otherKind = new FakePlane(54, true);
  auto* plane = new FakePlane(vPlaneObject::kCodeCoplanar, true);
  auto* stuckPlane = new FakePlane(vPlaneObject::kCodeCoplanar, false);
  photo->ResetCursors();

  // The first cursor tries the stuck curve and locates the next one.
  EXPECT_EQ(photo->StepPendingItems(0), 0);
  EXPECT_TRUE(locatable.located);
  EXPECT_EQ(stuck.attempts, 1);
  EXPECT_EQ(locatable.attempts, 1);
  // The second cursor walks the traces again: the stuck curve is tried once
  // more, then the planes of kind 55 are estimated.
  EXPECT_EQ(photo->StepPendingItems(0), 0);
  EXPECT_EQ(stuck.attempts, 2);
  EXPECT_EQ(locatable.attempts, 1);
  EXPECT_TRUE(plane->known);
  EXPECT_TRUE(otherKind->estimates.empty());
  // Then nothing is left but what cannot be done.
  EXPECT_EQ(photo->StepPendingItems(0), 1);
  EXPECT_EQ(stuckPlane->estimates, std::vector<int32_t>{3});
  EXPECT_EQ(done.attempts, 0);
  for (const FakeCurve* curve : {&done, &stuck, &locatable}) {
    for (int32_t key : curve->keys) EXPECT_EQ(key, 3);
  }
  EXPECT_EQ(plane->estimates, std::vector<int32_t>{3});
}

// ---------------------------------------------------------------------------
// Residual sums and candidate ratings

TEST(PhotoResiduals, SumsAddTheDistancesOfMarksWithAComputedPosition) {
  vProject project;
  vPhoto* photo = project.AddPhoto("scene.jpg", nullptr, nullptr);
  double sum = 1.0;
  double maximum = 0.07;
  int32_t count = 2;
  photo->SumResiduals(sum, maximum, count);
  EXPECT_EQ(sum, 1.0);
  EXPECT_EQ(maximum, 0.07);
  EXPECT_EQ(count, 2);

  struct Mark {
    int32_t status;
    double mx, my, cx, cy;
    int16_t computedValid;
  };
  const Mark marks[] = {
      {kMarkExact, 0.50, 0.50, 0.53, 0.54, 1},        // 0.05
      {kMarkExtruded, 0.10, 0.10, 0.10, 0.20, 1},     // 0.1
      {kMarkExact, 0.30, 0.30, 0.90, 0.90, 0},        // no computed position
      {kMarkApproximate, 0.20, 0.20, 0.60, 0.60, 1},  // counted, no distance
  };
  for (const Mark& m : marks) {
    vPointMark* mark = CreatePointWithMark(photo, 0, m.status, m.mx, m.my);
    mark->computedX = m.cx;
    mark->computedY = m.cy;
    mark->computedValid = m.computedValid;
  }
  photo->SumResiduals(sum, maximum, count);
  EXPECT_NEAR(sum, 1.15, 1e-12);
  EXPECT_NEAR(maximum, 0.1, 1e-12);
  EXPECT_EQ(count, 5);
}

class CandidateTest : public ::testing::Test {
 protected:
  CandidateTest() {
    photo = HandPhoto(project, kAtOriginLookingUp);
    a = SeenPoint(v3DPoint(-1, 0, 10), {{photo, kAtOriginLookingUp}});
    b = SeenPoint(v3DPoint(1, 0, 10), {{photo, kAtOriginLookingUp}});
    c = SeenPoint(kTrueC, {{photo, kAtOriginLookingUp}});
  }

  const v3DPoint kTrueC{0.3, 1, 10};
  // The mirror image of C across the line through A and B.
  const v3DPoint kMirrorC{0.3, -1, 10};
  vProject project;
  vPhoto* photo = nullptr;
  vPointPosition* a = nullptr;
  vPointPosition* b = nullptr;
  vPointPosition* c = nullptr;
};

TEST_F(CandidateTest, TheCandidateThatKeepsTheMarkedWindingWins) {
  for (bool stationKnown : {true, false}) {
    SCOPED_TRACE(stationKnown ? "station located" : "orientation only");
    if (!stationKnown) photo->GetStation()->Reset();
    vCertainty r1(0.3);
    vCertainty r2(0.3);
    EXPECT_EQ(photo->RateCandidates(*a, *b, *c, kTrueC, r1, kMirrorC, r2), 1);
    EXPECT_EQ(r1.value, 1.0);
    EXPECT_EQ(r2.value, 0.0);
    EXPECT_EQ(photo->RateCandidates(*a, *b, *c, kMirrorC, r1, kTrueC, r2), 1);
    EXPECT_EQ(r1.value, 0.0);
    EXPECT_EQ(r2.value, 1.0);
  }
}

TEST_F(CandidateTest, APhotoThatCannotJudgeLeavesTheRatingsAlone) {
  vPhoto* other = HandPhoto(project, kAtOriginLookingUp, "other.jpg");
  // Marks of A and B only.
  new vPointMark(other, a, kMarkExact, 0.4, 0.5);
  new vPointMark(other, b, kMarkExact, 0.6, 0.5);
  vCertainty r1(0.3);
  vCertainty r2(0.7);
  EXPECT_EQ(other->RateCandidates(*a, *b, *c, kTrueC, r1, kMirrorC, r2), 0);
  photo->orientationKnown = 0;
  EXPECT_EQ(photo->RateCandidates(*a, *b, *c, kTrueC, r1, kMirrorC, r2), 0);
  EXPECT_EQ(r1.value, 0.3);
  EXPECT_EQ(r2.value, 0.7);
}

// ---------------------------------------------------------------------------
// The point of a line nearest to a viewing ray

TEST(MidRay, ThePointOfTheLineOnTheRayThroughTheMiddle) {
  vProject project;
  vPhoto* photo = HandPhoto(project, kAtOriginLookingUp);
  const v3DPoint p1(-4, 1, 20);
  const v3DPoint p2(6, 3, 30);
  // The ray through the middle of a and b meets the line 0.3 of the way
  // from p1 to p2.
  const v3DPoint onLine(-1, 1.6, 23);
  const v2DPoint m = HandProject(kAtOriginLookingUp, onLine);
  const v2DPoint a(m.x - 0.05, m.y - 0.02);
  const v2DPoint b(m.x + 0.05, m.y + 0.02);
  const double norm = std::sqrt(1.0 + 1.6 * 1.6 + 23.0 * 23.0);

  struct Case {
    const char* name;
    v3DPoint from, to, expected;
  };
  const v3DPoint tiny(p1.x + 1e-4, p1.y, p1.z);
  const Case cases[] = {
      {"a line across the ray", p1, p2, onLine},
      {"the same line reversed", p2, p1, onLine},
      {"both ends at one place", p1, p1, p1},
      {"a line too short to have a direction", p1, tiny, v3DPoint(p1.x + 5e-5, p1.y, p1.z)},
      // Along the ray every point is as near: the middle stands.
      {"a line along the ray", v3DPoint(0, 0, 10), v3DPoint(0, 0, 30), v3DPoint(0, 0, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool alongAxis = c.from.x == 0.0 && c.to.x == 0.0;
    const v2DPoint ta = alongAxis ? v2DPoint(0.45, 0.48) : a;
    const v2DPoint tb = alongAxis ? v2DPoint(0.55, 0.52) : b;
    v2DPoint midpoint;
    v3DPoint point;
    v3DUnitVector direction;
    photo->NearestPointToMidRay(ta, c.from, tb, c.to, midpoint, point, direction);
    EXPECT_NEAR(midpoint.x, (ta.x + tb.x) / 2.0, 1e-12);
    EXPECT_NEAR(midpoint.y, (ta.y + tb.y) / 2.0, 1e-12);
    ExpectNear(point, c.expected, 1e-9);
    if (!alongAxis) {
      EXPECT_NEAR(direction.x, -1.0 / norm, 1e-9);
      EXPECT_NEAR(direction.y, 1.6 / norm, 1e-9);
      EXPECT_NEAR(direction.z, 23.0 / norm, 1e-9);
    }
  }
}

TEST(MidRay, ATextureAsksItsSourceInTheSourcesPositions) {
  ScratchDir dir;
  // A square picture, so the photo has the square film of the hand cameras.
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(0xFF808080);
  const std::string path = (dir / "square.bmp").string();
  ASSERT_EQ(vPicture(image).SaveBmp(path), picture_code::kOk);
  vProject project;
  vPhoto* photo = HandPhoto(project, kAtOriginLookingUp, path);
  auto* texture = new vTexture(*photo, v2DRect(0.25, 0.5, 0.75, 1.0), {16, 16}, "cut.bmp");

  const v3DPoint p1(-4, 1, 20);
  const v3DPoint p2(6, 3, 30);
  const v3DPoint onLine(-1, 1.6, 23);
  const v2DPoint m = HandProject(kAtOriginLookingUp, onLine);
  // The same two source positions, given in the texture's own fractions.
  const v2DPoint a((m.x - 0.05 - 0.25) / 0.5, (m.y - 0.02 - 0.5) / 0.5);
  const v2DPoint b((m.x + 0.05 - 0.25) / 0.5, (m.y + 0.02 - 0.5) / 0.5);
  v2DPoint midpoint;
  v3DPoint point;
  v3DUnitVector direction;
  texture->NearestPointToMidRay(a, p1, b, p2, midpoint, point, direction);
  ExpectNear(point, onLine, 1e-9);
  EXPECT_NEAR(midpoint.x, (m.x - 0.25) / 0.5, 1e-12);
  EXPECT_NEAR(midpoint.y, (m.y - 0.5) / 0.5, 1e-12);

  // Without a source nothing is answered.
  texture->source = nullptr;
  v2DPoint untouched(7, 7);
  v3DPoint untouchedPoint(7, 7, 7);
  texture->NearestPointToMidRay(a, p1, b, p2, untouched, untouchedPoint, direction);
  EXPECT_EQ(untouched.x, 7.0);
  EXPECT_EQ(untouchedPoint.z, 7.0);
}

// ---------------------------------------------------------------------------
// View target and camera viewpoint

// The rotation of an axis and angle (Rodrigues), to read an orientation the
// way a VRML browser does.
Mat3 AxisAngleRotation(const v3DVector& axis, double angle) {
  return tsy::testing::RotationAboutAxis({axis.x, axis.y, axis.z}, angle);
}

TEST(ViewTarget, TheAxisPointNearestToTheMarkedPoints) {
  vProject project;
  vPhoto* photo = HandPhoto(project, kDefaultViewpoint);
  SeenPoint(v3DPoint(1, 2, 0), {{photo, kDefaultViewpoint}});
  vPointPosition* twice = SeenPoint(v3DPoint(3, -2, 4), {{photo, kDefaultViewpoint}});
  // An unlocated point does not count; a second mark of a point counts again.
  CreatePointWithMark(photo, 0, kMarkExact, 0.2, 0.2);
  new vPointMark(photo, twice, kMarkExact, 0.7, 0.7);
  // The centroid is (7/3, -2/3, 8/3); the axis runs down z through the station.
  ExpectNear(photo->ComputeViewTarget(), v3DPoint(0, 0, 8.0 / 3.0), 1e-12);
}

TEST(ViewTarget, AnUnsolvedPhotoHasNoTargetAndNoViewpoint) {
  vProject project;
  vPhoto* photo = HandPhoto(project, kDefaultViewpoint);
  SeenPoint(v3DPoint(1, 2, 0), {{photo, kDefaultViewpoint}});
  struct Case {
    const char* name;
    bool oriented;
    bool located;
  };
  const Case cases[] = {{"not oriented", false, true}, {"station not located", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    photo->orientationKnown = c.oriented ? 1 : 0;
    photo->GetStation()->Reset();
    if (c.located) photo->GetStation()->SetCoordFromPoint(kDefaultViewpoint.position, kAxisComputed);
    ExpectNear(photo->ComputeViewTarget(), v3DPoint(0, 0, 0), 0.0);
    EXPECT_EQ(photo->MakeViewpoint(), nullptr);
  }
}

TEST(Viewpoint, APhotoFromAboveLookingDownIsTheDefaultVrmlViewpoint) {
  vProject project;
  vPhoto* photo = HandPhoto(project, kDefaultViewpoint, "C:\\photos\\above.jpg");
  SeenPoint(v3DPoint(1, 2, 0), {{photo, kDefaultViewpoint}});
  std::unique_ptr<vViewpointExport> viewpoint = photo->MakeViewpoint();
  ASSERT_NE(viewpoint, nullptr);
  EXPECT_EQ(viewpoint->name, "above.jpg");
  ExpectNear(viewpoint->position, v3DPoint(0, 0, 10), 0.0);
  ExpectNear(viewpoint->target, v3DPoint(0, 0, 0), 1e-12);
  for (double value : viewpoint->values) EXPECT_EQ(value, 9999.0);
  v3DUnitVector axis;
  const double angle = viewpoint->Orientation(axis);
  // No turn at all: the angle is a whole number of turns, whatever the axis.
  const Mat3 turn = AxisAngleRotation(axis, angle);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(turn.m[static_cast<std::size_t>(i)], Mat3::Identity().m[static_cast<std::size_t>(i)], 1e-6);
  }
}

TEST(Viewpoint, TheAngleOfViewSpansThePicturesShorterSide) {
  struct Case {
    const char* what;
    double across, down;  // film millimetres
    double principalY;
    int16_t projection;
    double angle;
  };
  const Case cases[] = {
      {"landscape: top to bottom", 36, 24, 0.5, kPerspectiveProjection, 2 * std::atan(12.0 / 50)},
      {"portrait: side to side", 24, 36, 0.5, kPerspectiveProjection, 2 * std::atan(12.0 / 50)},
      {"principal point above the middle", 36, 24, 0.25, kPerspectiveProjection,
       std::atan(6.0 / 50) + std::atan(18.0 / 50)},
      {"orthographic: none", 36, 24, 0.5, kOrthoProjection, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vProject project;
    vPhoto* photo = HandPhoto(project, kDefaultViewpoint);
    SeenPoint(v3DPoint(1, 2, 0), {{photo, kDefaultViewpoint}});
    photo->focalLength = 50.0;
    photo->m00 = c.across;
    photo->m11 = c.down;
    photo->principal = v2DPoint(0.5, c.principalY);
    photo->projectionKind = c.projection;
    std::unique_ptr<vViewpointExport> viewpoint = photo->MakeViewpoint();
    ASSERT_NE(viewpoint, nullptr);
    EXPECT_NEAR(viewpoint->angleOfView, c.angle, 1e-12);
  }
}

TEST(Viewpoint, TheOrientationTurnsTheVrmlCameraOntoThePhotosView) {
  ScratchDir dir;
  vProject project;
  const Vec3 from{30, -40, 20};
  const Vec3 at{0, 0, 5};
  const Mat3 rotation = LookAtRotation(from, at);
  HandCamera camera{ToPoint(from), {}};
  for (int i = 0; i < 9; ++i) camera.rows[i / 3][i % 3] = rotation.m[static_cast<std::size_t>(i)];
  vPhoto* photo = HandPhoto(project, camera, (dir / "side.jpg").string());
  photo->viewpointValue = 2.5;
  SeenPoint(ToPoint(at), {{photo, camera}});
  std::unique_ptr<vViewpointExport> viewpoint = photo->MakeViewpoint();
  ASSERT_NE(viewpoint, nullptr);
  EXPECT_EQ(viewpoint->name, "side.jpg");
  ExpectNear(viewpoint->target, ToPoint(at), 1e-9);
  for (double value : viewpoint->values) EXPECT_EQ(value, 2.5);

  v3DUnitVector axis;
  const double angle = viewpoint->Orientation(axis);
  const Mat3 turn = AxisAngleRotation(axis, angle);
  // A VRML camera looks along its -z with +y up the picture.
  const Vec3 looking = turn * Vec3{0, 0, -1};
  const Vec3 up = turn * Vec3{0, 1, 0};
  const Vec3 expectedLooking = (at - from).Normalized();
  const Vec3 expectedUp = -rotation.Row(1);  // the camera's y runs down the picture
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(looking[k], expectedLooking[k], 1e-6);
    EXPECT_NEAR(up[k], expectedUp[k], 1e-6);
  }
}

}  // namespace

}  // namespace photo_locating_test
