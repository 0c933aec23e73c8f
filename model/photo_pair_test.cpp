/*
 * Solves the rotation between two photos taken from one station and checks it against known
 * geometry. A painted scene supplies two cameras whose rotations are known, so the matrix found
 * from the shared marks can be compared with one worked out from the cameras. Marks placed by hand
 * then give overlaps of chosen size, where the grades and the keeping of the pair follow from the
 * coordinates. In both settings the photos have to stand on the same station object before rays
 * are gathered, and a pair has to be found in, or gone from, the lists of both photos and the
 * station together.
 */
#include "model/photo_pair.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/lens.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project.h"
#include "model/station.h"
#include "testing/scenes/scene_painter.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace photo_pair_test {

namespace {

using tsy::testing::DrawPhoto;
using tsy::testing::Mat3;
using tsy::testing::SavePhoto;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;
using tsy::testing::Vec3;

// Compares number by number, so both matrices must list their entries in the same order. A
// transposed matrix, which is the opposite turn, fails unless the rotation is symmetric.
void ExpectMatrixNear(const vQuaternion& rotation, const Mat3& expected, double tolerance) {
  double m[9];
  rotation.GetMatrix(m);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(m[i], expected.m[static_cast<std::size_t>(i)], tolerance) << "entry " << i;
  }
}

// ---------------------------------------------------------------------------
// Two cameras at one place looking different ways at a box.

class StationPairTest : public ::testing::Test {
 protected:
  StationPairTest() {
    scene.AddBox({0, 0, 50}, {200, 120, 100});
    const Vec3 place{500, -420, 260};
    SceneCamera a;
    a.position = place;
    a.LookAt(scene.Centre());
    SceneCamera b = a;
    // B is a copy of A and so keeps its place. The shifted target makes the relative rotation
    // differ from the identity, which an unsolved pair might also hold.
    b.LookAt(scene.Centre() + Vec3{60, 50, -20});
    scene.AddCamera(a);
    scene.AddCamera(b);
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    built = std::make_unique<SceneProject>(scene, options);
    photoA = built->photos[0];
    photoB = built->photos[1];
    // PairWithPhoto compares station pointers, so two stations with equal coordinates would not
    // do; B has to move onto A's own station.
    photoB->SetStation(photoA->GetStation());
  }

  // The rotation that turns B's camera rays into A's: R_A R_B^T.
  Mat3 Relative() const { return scene.cameras[0].rotation * scene.cameras[1].rotation.Transposed(); }

  // Members are destroyed in reverse order: the project goes before the scene it was built from
  // and before the folder that holds its pictures.
  ScratchDir dir;
  SyntheticScene scene;
  std::unique_ptr<SceneProject> built;
  vPhoto* photoA = nullptr;
  vPhoto* photoB = nullptr;
};

TEST_F(StationPairTest, ThePairOfAStationHasTheRelativeRotationOfItsCameras) {
  vStation* station = photoA->GetStation();
  ASSERT_EQ(station->photos.Count(), 2);
  station->RebuildPhotoPairs();
  ASSERT_EQ(station->pairs.Count(), 1);
  vPhotoPair* pair = station->pairs.First();
  EXPECT_EQ(pair->valid, 1);
  EXPECT_EQ(pair->photoA, photoA);
  EXPECT_EQ(pair->photoB, photoB);
  EXPECT_EQ(pair->station, station);
  EXPECT_TRUE(photoA->photoPairs.Contains(pair));
  EXPECT_TRUE(photoB->photoPairs.Contains(pair));
  ExpectMatrixNear(*pair, Relative(), 1e-6);

  // Grading the overlap for the rule base solves the same rotation and keeps
  // the pair with the station.
  int32_t area = -1;
  int32_t spread = -1;
  photoA->PairWithPhoto(photoB, area, spread);
  EXPECT_EQ(area, 2);
  EXPECT_EQ(spread, 2);
  ASSERT_EQ(station->pairs.Count(), 2);
  // PairWithPhoto does not look for an existing pair but adds a second one at the tail, so the
  // graded pair is the node after the head.
  const vPhotoPair* graded = station->pairs.Head()->next->item;
  EXPECT_EQ(graded->valid, 1);
  ExpectMatrixNear(*graded, Relative(), 1e-6);

  // Deleting a photo takes its pairs out of the other photo and the station.
  delete photoA;
  EXPECT_TRUE(photoB->photoPairs.IsEmpty());
  EXPECT_TRUE(station->pairs.IsEmpty());
}

TEST_F(StationPairTest, APhotoWithoutAFocalLengthGivesNoPair) {
  photoB->SetCameraAndLens(nullptr, nullptr);
  // Estimate tests this word and not focalLength. With it at 0 the method returns before it reads
  // a mark, however many the photos share.
  photoB->focalState = 0;
  vPhotoPair pair(photoA->GetStation(), photoA, photoB);
  EXPECT_EQ(pair.Estimate(), 0);
  EXPECT_EQ(pair.valid, 0);
}

// ---------------------------------------------------------------------------
// Marks placed by hand in two photos.

class HandPairTest : public ::testing::Test {
 protected:
  HandPairTest() {
    SyntheticScene empty;
    SceneCamera camera;
    camera.pictureWidth = 300;
    camera.pictureHeight = 200;
    empty.AddCamera(camera);
    picture = (dir / "landscape.jpg").string();
    // gtest's ASSERT macros do not compile in a constructor, so a failed save is reported and the
    // set-up goes on.
    EXPECT_TRUE(SavePhoto(DrawPhoto(empty, 0), picture));
    lens.name = "pair lens";
    lens.filmWidth = 36.0;
    lens.filmHeight = 24.0;
    lens.focalLength = 50.0;
    NewPair();
  }

  // Two photos with a station each.
  void NewPair() {
    a = project.AddPhoto(picture, nullptr, &lens);
    b = project.AddPhoto(picture, nullptr, &lens);
  }

  // Each entry makes one new point, marked first in A and then in B. Photos are matched by the
  // position behind a mark and not by coordinates, so two unrelated marks would count as nothing
  // shared.
  void Share(const std::vector<std::array<double, 4>>& marks) {
    for (const auto& m : marks) {
      vPointMark* first = CreatePointWithMark(a, 0, kMarkExact, m[0], m[1]);
      first->Point()->PlaceMark(b, kMarkExact, m[2], m[3], 1, nullptr);
    }
  }

  ScratchDir dir;
  std::string picture;
  vLens lens;  // outlives the project's photos
  vProject project;
  vPhoto* a = nullptr;
  vPhoto* b = nullptr;
};

TEST_F(HandPairTest, OverlapGradesAndWhichPairsAreKept) {
  struct Row {
    const char* name;
    std::vector<std::array<double, 4>> marks;  // x, y in A; x, y in B
    bool sameStation;
    int32_t area;
    int32_t spread;
    int32_t kept;
  };
  // The smaller outline of the two photos sets the grade. In the square rows A covers 0.3 x 0.3 =
  // 0.09 and B 0.1 x 0.1 = 0.01, so 0.01 is graded. The last row keeps these grades but loses its
  // pair, because no rays are gathered across stations and an empty fit is not solved.
  const std::vector<Row> rows = {
      {"one shared point", {{0.5, 0.5, 0.4, 0.5}}, true, 0, 0, 0},
      {"two shared points", {{0.3, 0.5, 0.2, 0.5}, {0.35, 0.5, 0.5, 0.5}}, true, 0, 1, 1},
      {"three on a line",
       {{0.1, 0.5, 0.1, 0.4}, {0.3, 0.5, 0.3, 0.4}, {0.5, 0.5, 0.5, 0.4}}, true, 0, 2, 1},
      {"a large and a small square",
       {{0.2, 0.2, 0.4, 0.4}, {0.5, 0.2, 0.5, 0.4}, {0.5, 0.5, 0.5, 0.5}, {0.2, 0.5, 0.4, 0.5}},
       true, 1, 2, 1},
      {"a square from different stations",
       {{0.2, 0.2, 0.4, 0.4}, {0.5, 0.2, 0.5, 0.4}, {0.5, 0.5, 0.5, 0.5}, {0.2, 0.5, 0.4, 0.5}},
       false, 1, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    NewPair();
    Share(r.marks);
    b->SetStation(r.sameStation ? a->GetStation() : project.NewStationPoint());
    int32_t area = -1;
    int32_t spread = -1;
    a->PairWithPhoto(b, area, spread);
    EXPECT_EQ(area, r.area);
    EXPECT_EQ(spread, r.spread);
    EXPECT_EQ(a->photoPairs.Count(), r.kept);
    EXPECT_EQ(b->photoPairs.Count(), r.kept);
    EXPECT_EQ(a->GetStation()->pairs.Count(), r.kept);
  }
}

TEST_F(HandPairTest, SameRaysGiveTheIdentityAndOneSharedPointNothing) {
  b->SetStation(a->GetStation());
  Share({{0.2, 0.3, 0.2, 0.3}});
  vPhotoPair single(a->GetStation(), a, b);
  EXPECT_EQ(single.Estimate(), 0);

  // These marks add to the first one, so the next pair sees three shared points. The earlier pair
  // is still alive and listed, which is why the lists are asked for membership and not for a
  // count.
  Share({{0.7, 0.6, 0.7, 0.6}, {0.4, 0.8, 0.4, 0.8}});
  vPhotoPair same(a->GetStation(), a, b);
  EXPECT_EQ(same.Estimate(), 1);
  ExpectMatrixNear(same, Mat3::Identity(), 1e-12);
  // Joined A's, B's and the station's lists; a pair on the stack leaves them
  // when it goes.
  EXPECT_TRUE(a->photoPairs.Contains(&same));
  EXPECT_TRUE(b->photoPairs.Contains(&same));
  EXPECT_TRUE(a->GetStation()->pairs.Contains(&same));
}

}  // namespace

}  // namespace photo_pair_test
