// Locating points from the rays of their marks, on a synthetic scene whose
// cameras are worked out by hand: the expected coordinates are the scene's
// own points, not values the program computed.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/shape3d.h"
#include "model/edge.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"

namespace point_locating_test {

namespace {

// A camera of the scene: where it stands and the rows of its rotation (its
// x, y and viewing axes in model directions).
struct Camera {
  v3DPoint position;
  double rows[3][3];
};

// The cameras: one at the origin looking along +z; one at (10, 0, 8) looking
// along -x; one at (0, 12, 8) looking along -y. Each is right-handed.
const Camera kCameras[] = {
    {v3DPoint(0, 0, 0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {v3DPoint(10, 0, 8), {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
    {v3DPoint(0, 12, 8), {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
};

// The photos have no camera or lens records and pictures of unknown shape:
// a square film of 36 mm, focal length 50, principal point in the middle.
constexpr double kFilm = 36.0;
constexpr double kFocal = 50.0;

v2DPoint Project(const Camera& camera, const v3DPoint& p) {
  const double d[3] = {p.x - camera.position.x, p.y - camera.position.y, p.z - camera.position.z};
  double c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = camera.rows[i][0] * d[0] + camera.rows[i][1] * d[1] + camera.rows[i][2] * d[2];
  }
  return v2DPoint(0.5 + kFocal * c[0] / c[2] / kFilm, 0.5 + kFocal * c[1] / c[2] / kFilm);
}

class PointLocatingTest : public ::testing::Test {
 protected:
  PointLocatingTest() {
    for (const Camera& camera : kCameras) {
      vPhoto* photo = project.AddPhoto("scene.jpg", nullptr, nullptr);
      double m[9];
      for (int i = 0; i < 9; ++i) m[i] = camera.rows[i / 3][i % 3];
      photo->SetMatrix(m);
      photo->orientationKnown = 1;
      vStation* station = photo->GetStation();
      station->entered = camera.position;
      station->enteredX = station->enteredY = station->enteredZ = 1;
      station->Reset();
      photos.push_back(photo);
    }
  }

  // A new point marked (exactly) where the chosen cameras see the true point.
  vPointPosition* MarkedPoint(const v3DPoint& truth, std::initializer_list<int> cameras) {
    vPointPosition* position = nullptr;
    for (int i : cameras) {
      const v2DPoint at = Project(kCameras[i], truth);
      if (!position) {
        position = CreatePointWithMark(photos[i], 0, kMarkExact, at.x, at.y)->position;
      } else {
        new vPointMark(photos[i], position, kMarkExact, at.x, at.y);
      }
    }
    return position;
  }

  vProject project;
  std::vector<vPhoto*> photos;
};

TEST_F(PointLocatingTest, TheCamerasAgreeWithTheHandMadeProjection) {
  const v3DPoint truth(1.0, 2.0, 8.5);
  for (int i = 0; i < 3; ++i) {
    const v2DPoint expected = Project(kCameras[i], truth);
    const v2DPoint seen = photos[i]->WorldToImage(truth);
    EXPECT_NEAR(seen.x, expected.x, 1e-12) << i;
    EXPECT_NEAR(seen.y, expected.y, 1e-12) << i;
  }
}

TEST_F(PointLocatingTest, TwoRaysMeetAtThePoint) {
  const v3DPoint truth(1.0, 2.0, 8.5);
  vPointPosition* position = MarkedPoint(truth, {0, 1});
  position->Triangulate(kRaysFromPlainMarks, 0, nullptr);
  EXPECT_NEAR(position->coordinate.x, truth.x, 1e-9);
  EXPECT_NEAR(position->coordinate.y, truth.y, 1e-9);
  EXPECT_NEAR(position->coordinate.z, truth.z, 1e-9);
  EXPECT_EQ(position->coordinate.stateX, kAxisComputed);
  EXPECT_TRUE(position->IsCoordinateKnown());
}

TEST_F(PointLocatingTest, ThreeRaysAreRefinedTogether) {
  const v3DPoint truth(-0.5, 1.5, 7.0);
  vPointPosition* position = MarkedPoint(truth, {0, 1, 2});
  position->Triangulate(kRaysFromPlainMarks, 0, nullptr);
  // The refinement runs in single precision.
  EXPECT_NEAR(position->coordinate.x, truth.x, 1e-3);
  EXPECT_NEAR(position->coordinate.y, truth.y, 1e-3);
  EXPECT_NEAR(position->coordinate.z, truth.z, 1e-3);
}

TEST_F(PointLocatingTest, NothingHappensWithoutAUsableRayPair) {
  const v3DPoint truth(1.0, 2.0, 8.5);
  vPointPosition* one = MarkedPoint(truth, {0});
  one->Triangulate(kRaysFromPlainMarks, 0, nullptr);
  EXPECT_FALSE(one->IsCoordinateKnown());
  EXPECT_EQ(one->coordinate.stateX, kAxisNotSet);

  // Approximate marks and marks of classes not asked for give no rays.
  vPointPosition* rough = MarkedPoint(truth, {0, 1});
  rough->marks.First()->status = kMarkApproximate;
  rough->Triangulate(kRaysFromPlainMarks, 0, nullptr);
  EXPECT_FALSE(rough->IsCoordinateKnown());
  rough->marks.First()->status = kMarkExact;
  rough->Triangulate(kRaysFromMidpoints, 0, nullptr);
  EXPECT_FALSE(rough->IsCoordinateKnown());

  // A photo that is not oriented gives no ray either.
  photos[1]->orientationKnown = 0;
  rough->Triangulate(kRaysFromPlainMarks, 0, nullptr);
  EXPECT_FALSE(rough->IsCoordinateKnown());
}

TEST_F(PointLocatingTest, OneKnownAxisPutsTheRayOnItsPlane) {
  const v3DPoint truth(1.0, 2.0, 8.5);
  vPointPosition* position = MarkedPoint(truth, {0});
  position->entered.z = 8.5;
  position->enteredZ = 1;
  position->Reset();
  position->Triangulate(kRaysFromPlainMarks, 0, nullptr);
  EXPECT_NEAR(position->coordinate.x, truth.x, 1e-9);
  EXPECT_NEAR(position->coordinate.y, truth.y, 1e-9);
  EXPECT_EQ(position->coordinate.z, 8.5);
}

TEST_F(PointLocatingTest, TwoKnownAxesMeetTheRayOnTheirLine) {
  const v3DPoint truth(1.0, 2.0, 8.5);
  vPointPosition* position = MarkedPoint(truth, {1});
  position->entered = v3DPoint(1.0, 2.0, 0.0);
  position->enteredX = position->enteredY = 1;
  position->Reset();
  position->Triangulate(kRaysFromPlainMarks, 0, nullptr);
  EXPECT_NEAR(position->coordinate.z, truth.z, 1e-9);
  EXPECT_EQ(position->coordinate.stateZ, kAxisComputed);
}

TEST_F(PointLocatingTest, ExtraRayCountsAsOne) {
  const v3DPoint truth(1.0, 2.0, 8.5);
  vPointPosition* position = MarkedPoint(truth, {0});
  // A ray from the side, along +x through the point.
  const vLine3d extra(v3DPoint(-20.0, 2.0, 8.5), v3DVector(1.0, 0.0, 0.0));
  position->Triangulate(kRaysFromPlainMarks, 0, &extra);
  EXPECT_NEAR(position->coordinate.x, truth.x, 1e-9);
  EXPECT_NEAR(position->coordinate.z, truth.z, 1e-9);
}

TEST_F(PointLocatingTest, RayFromAnotherStationAndComputedMarks) {
  const v3DPoint truth(1.0, 2.0, 8.5);
  vPointPosition* position = MarkedPoint(truth, {0, 1});
  vLine3d ray;
  ASSERT_EQ(position->GetRayFromOtherStation(photos[0], ray), 1);
  EXPECT_EQ(ray.origin.x, 10.0);
  EXPECT_NEAR(ray.DistanceTo(truth), 0.0, 1e-9);
  photos[1]->orientationKnown = 0;
  EXPECT_EQ(position->GetRayFromOtherStation(photos[0], ray), 0);
  photos[1]->orientationKnown = 1;

  position->Triangulate(kRaysFromPlainMarks, 0, nullptr);
  position->UpdateComputedMarks();
  for (vPointMark* mark : position->marks) {
    EXPECT_EQ(mark->computedValid, 1);
    EXPECT_NEAR(mark->Residual2(), 0.0, 1e-18);
  }
}

TEST_F(PointLocatingTest, TwoLineLengthsAndThePhotosChooseTheSide) {
  const v3DPoint a(-1.0, 0.0, 10.0);
  const v3DPoint b(1.0, 0.0, 10.0);
  const v3DPoint truth(0.0, 1.0, 10.0);
  vPointPosition* endA = MarkedPoint(a, {0});
  vPointPosition* endB = MarkedPoint(b, {0});
  for (vPointPosition* end : {endA, endB}) {
    end->entered = end == endA ? a : b;
    end->enteredX = end->enteredY = end->enteredZ = 1;
    end->Reset();
  }
  vPointPosition* position = MarkedPoint(truth, {0});
  position->entered.z = 10.0;
  position->enteredZ = 1;
  position->Reset();
  vPoint* point = position->point;
  vEdge* toA = new vEdge(0, 0, point, endA->point, nullptr, 2, 0);
  vEdge* toB = new vEdge(0, 0, endB->point, point, nullptr, 2, 0);
  EXPECT_EQ(point->LocateFromTwoLineLengths(0, toA, toB), 0);  // no lengths yet
  for (vEdge* line : {toA, toB}) {
    line->FindPosition(0)->length = std::sqrt(2.0);
    line->FindPosition(0)->lengthState = 2;
  }
  EXPECT_EQ(point->LocateFromTwoLineLengths(0, toA, toB), 1);
  EXPECT_NEAR(position->coordinate.x, truth.x, 1e-9);
  EXPECT_NEAR(position->coordinate.y, truth.y, 1e-9);

  // Lines too short to reach each other give no circle.
  vPointPosition* other = MarkedPoint(truth, {0});
  other->enteredZ = 1;
  vEdge* shortA = new vEdge(0, 0, other->point, endA->point, nullptr, 2, 0);
  vEdge* shortB = new vEdge(0, 0, other->point, endB->point, nullptr, 2, 0);
  for (vEdge* line : {shortA, shortB}) {
    line->FindPosition(0)->length = 0.5;
    line->FindPosition(0)->lengthState = 2;
  }
  EXPECT_EQ(other->point->LocateFromTwoLineLengths(0, shortA, shortB), 0);
}

TEST_F(PointLocatingTest, MergeSeparationOfTwoMarkingsOfOnePoint) {
  const v3DPoint truth(1.0, 2.0, 8.5);
  vPointPosition* first = MarkedPoint(truth, {0});
  vPointPosition* second = MarkedPoint(truth, {1});
  // The rays of the two markings meet at the point: they agree.
  EXPECT_NEAR(first->point->MergeSeparation(*second->point), 0.0, 1e-9);
  vPointPosition* elsewhere = MarkedPoint(v3DPoint(-1.0, 2.0, 8.5), {1});
  EXPECT_GT(first->point->MergeSeparation(*elsewhere->point), 0.01);
}

}  // namespace

}  // namespace point_locating_test
