/*
 * Exercises the checks a photo runs on itself: the problem kinds it raises, the focal length its
 * axis lines imply, the classes of its mark coverage, and the packing of these results into status
 * words. Most tests fill the axis sets by hand through a small fixture, so that the expected
 * numbers can be worked out on paper; the last two take a synthetic box scene and let the photo
 * derive its axes from the drawn segments. A test first sets the state, then calls the check, then
 * reads the records or fields it left. The test owns the problem records, so a filled list is
 * emptied with DeleteProblems.
 */
#include "model/photo_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/axis_state_coord.h"
#include "model/edge.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/solver_constants.h"
#include "model/station.h"
#include "testing/scenes/scene_painter.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace photo_checks_test {

namespace {

using tsy::testing::CamerasAround;
using tsy::testing::DrawPhoto;
using tsy::testing::SavePhoto;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;

// Keeps the order of the list, so a comparison with a literal vector also pins the order in which
// problems are raised and catches duplicates.
std::vector<int32_t> KindsOf(const vLinkedList<vProblem>& problems) {
  std::vector<int32_t> kinds;
  for (const vProblem* p : problems) kinds.push_back(p->kind);
  return kinds;
}

// Gives the first record of the kind, or null. The pointer leads into the list's records, so it
// must not be used once DeleteProblems has run.
const vProblem* FindKind(const vLinkedList<vProblem>& problems, int32_t kind) {
  for (const vProblem* p : problems) {
    if (p->kind == kind) return p;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The threshold rules and the packing.

TEST(PhotoClassesTest, ThresholdsAreStrict) {
  struct Row {
    double x;
    int32_t spread;
    int32_t area;
  };
  // The rows bracket each limit: 0.03 and 0.1 for the spread, 0.002 and 0.02 for the area. At x =
  // 0.02 the area class is still 1, at 0.0201 it is 2, and the spread class stays 0 until x passes
  // 0.03.
  const Row rows[] = {
      {0.0, 0, 0},       {0.002, 0, 0},  {0.0021, 0, 1}, {0.02, 0, 1},
      {0.0201, 0, 2},    {0.03, 0, 2},   {0.0301, 1, 2}, {0.1, 1, 2},
      {0.1001, 2, 2},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ClassifyByThresholds(r.x), r.spread) << r.x;
    EXPECT_EQ(ClassifyAreaByThresholds(r.x), r.area) << r.x;
  }
}

// The members are public because the lambdas in the case table reach them through a
// PhotoChecksTest reference; a test body, being in a derived class, could not use protected
// members that way.
class PhotoChecksTest : public ::testing::Test {
 public:
  PhotoChecksTest() {
    // A 3:2 picture, so that the film frame of the lens fits it: 36 x 24.
    SyntheticScene empty;
    SceneCamera camera;
    camera.pictureWidth = 300;
    camera.pictureHeight = 200;
    empty.AddCamera(camera);
    picture = (dir / "landscape.jpg").string();
    // A fatal ASSERT returns from the function and cannot be used in a constructor, so a failed
    // save is only recorded here.
    EXPECT_TRUE(SavePhoto(DrawPhoto(empty, 0), picture));
    lens.name = "checked lens";
    lens.filmWidth = 36.0;
    lens.filmHeight = 24.0;
    lens.focalLength = 50.0;
  }

  // A photo with its own station, taken with the lens (focal length 50).
  vPhoto* NewPhoto() { return project.AddPhoto(picture, nullptr, &lens); }

  // A mark of a new point; the point is located when asked.
  vPointMark* Mark(vPhoto* photo, double x, double y, bool located) {
    vPointMark* mark = CreatePointWithMark(photo, 0, kMarkExact, x, y);
    // Every located point gets the same place in space: the rows depend on whether a point is
    // located and on where its mark lies in the picture.
    if (located) mark->position->SetCoordFromPoint(v3DPoint(1.0, 2.0, 3.0), kAxisComputed);
    return mark;
  }

  // An estimate in point mode whose vanishing point lies at the film
  // position (x, y).
  static void Vanish(vPhoto* photo, vAxisVanishingPoint& set, double x, double y, int32_t status) {
    set.pointMode = 1;
    // The set keeps its vanishing point in picture coordinates, so the film position passes
    // through the photo's current frame, which must be final before this call. With the principal
    // point in the middle, x = 20 on a 36 mm wide film lies at 0.5 + 20 / 36, about 1.06, just
    // outside the picture.
    set.vanishingPoint = photo->FilmToImage(v2DPoint(x, y));
    set.status = status;
  }

  // Gives the photo what the checks take as solved: a placed station and a known orientation. The
  // points are left as they are, so a row can still hold unlocated ones.
  static void Solve(vPhoto* photo) {
    photo->GetStation()->SetCoordFromPoint(v3DPoint(0.0, 0.0, 0.0), kAxisComputed);
    photo->orientationKnown = 1;
  }

  // Declared first and so destroyed last, after the project whose photos use the picture in this
  // folder.
  ScratchDir dir;
  std::string picture;
  vLens lens;  // outlives the project's photos
  vProject project;
};

TEST_F(PhotoChecksTest, PackingIsPlainSums) {
  vPhoto* photo = NewPhoto();
  // Fields are added with weights a factor of 4 apart and are not masked. Quality 4 for X gives 4
  // * 1 and quality 1 for Y gives 1 * 4, so the two states pack to the same number.
  photo->axisQuality[0] = 4;
  photo->PackStatusFlags();
  EXPECT_EQ(photo->packedStatus1, 4);
  photo->axisQuality[0] = 0;
  photo->axisQuality[1] = 1;
  photo->PackStatusFlags();
  EXPECT_EQ(photo->packedStatus1, 4);  // a quality of 4 carries into the next field

  const int16_t qualities[3] = {1, 2, 3};
  const int16_t codes[3] = {2, 1, 0};
  std::copy(qualities, qualities + 3, photo->axisQuality);
  std::copy(codes, codes + 3, photo->axisStatusCode);
  photo->minQualityXY = 1;
  photo->minQualityYZ = 2;
  photo->minQualityZX = 1;
  photo->minQualityXYZ = 1;
  photo->tiltClass[0] = 0;
  photo->tiltClass[1] = 1;
  photo->tiltClass[2] = 2;
  photo->spreadClass = 1;
  photo->areaClass = 2;
  photo->PackStatusFlags();
  // The axis qualities weigh 1, 4 and 16, the pair minima 64, 256 and 1024, the minimum of all
  // three 4096, and the status codes 16384, 65536 and 262144. Qualities 1, 2, 3 thus give 1 + 8 +
  // 48, the YZ minimum of 2 gives 512, and codes 2, 1, 0 give 32768 + 65536 + 0.
  EXPECT_EQ(photo->packedStatus1, 1 + 8 + 48 + 64 + 512 + 1024 + 4096 + 32768 + 65536);
  // Tilt classes 0, 1, 2 weigh 1, 4 and 16 and give 0 + 4 + 32. The spread class weighs 64 and the
  // area class 256, so their values 1 and 2 add 64 and 512.
  EXPECT_EQ(photo->packedStatus2, 4 + 32 + 64 + 512);
}

// ---------------------------------------------------------------------------
// The checks, one situation per row.

struct CheckCase {
  std::string name;
  // Runs on a photo made just before for this row. It may also change the fixture, such as the
  // lens that the photos share.
  std::function<void(PhotoChecksTest&, vPhoto*)> setup;
  // Handed to CheckProblems; with 0, points that still wait for triangulation raise nothing.
  int16_t reportUnlocated;
  // The expected kinds in the order they are raised; empty means the photo has nothing to report.
  std::vector<int32_t> kinds;
  double focalFromAxes = 0.0;  // the value a kind-27 or kind-45 record carries
};

TEST_F(PhotoChecksTest, EachSituationRaisesItsKinds) {
  using T = PhotoChecksTest;
  const std::vector<CheckCase> cases = {
      {"nothing drawn", [](T&, vPhoto* p) { p->focalState = 0; }, 1, {}},
      {"no focal length: the axis lines are not judged",
       [](T& t, vPhoto* p) {
         p->focalState = 0;
         t.Mark(p, 0.2, 0.2, false);
         p->axisSetX.lineCount = 3;
         // Inconsistent lines raise kind 4 once they are judged, as a later row shows; its absence
         // here proves that the judging was skipped.
         p->axisSetX.consistent = 0;
       },
       1, {0, 30}},
      {"axes imply 20 mm, one firm axis",
       [](T&, vPhoto* p) {
         CreatePointWithMark(p, 0, kMarkExact, 0.2, 0.2);
         // Vanishing points of perpendicular axes at film positions v and w, measured from the
         // principal point, imply f = sqrt(-(v . w)). Here that is sqrt(20 * 20) = 20 mm against
         // the lens's 50. Mirrored pairs let each row choose its focal length directly.
         Vanish(p, p->axisSetX, 20.0, 0.0, 2);
         Vanish(p, p->axisSetY, -20.0, 0.0, 1);
       },
       1, {27, 30}, 20.0},
      {"axes imply 30 mm, one firm axis: within the conflict limits, still a warning",
       [](T&, vPhoto* p) {
         CreatePointWithMark(p, 0, kMarkExact, 0.2, 0.2);
         Vanish(p, p->axisSetX, 30.0, 0.0, 2);
         // Status 1 on Y leaves only X firm. The same 30 mm with status 2 on both axes is a
         // conflict, kind 27, in a later row, so the limit tightens with the number of firm axes.
         Vanish(p, p->axisSetY, -30.0, 0.0, 1);
       },
       1, {45, 30}, 30.0},
      {"axes imply 47 mm: the lens is 6 % long, nothing to say",
       [](T&, vPhoto* p) {
         CreatePointWithMark(p, 0, kMarkExact, 0.2, 0.2);
         Vanish(p, p->axisSetX, 47.0, 0.0, 2);
         Vanish(p, p->axisSetY, -47.0, 0.0, 2);
       },
       1, {30}},
      {"axes imply 44 mm: the lens is 14 % long",
       [](T&, vPhoto* p) {
         CreatePointWithMark(p, 0, kMarkExact, 0.2, 0.2);
         // 50 / 44 is about 1.14 and draws the warning, while 50 / 47, about 1.06, passed in the
         // row before: the limit lies between the two.
         Vanish(p, p->axisSetX, 44.0, 0.0, 2);
         Vanish(p, p->axisSetY, -44.0, 0.0, 2);
       },
       1, {45, 30}, 44.0},
      {"a 40 mm lens, axes imply 45 mm: the lens is 11 % short",
       [](T& t, vPhoto* p) {
         t.lens.focalLength = 40.0;
         // The photo was made while the lens still said 50 mm, so it is updated before the
         // vanishing points are placed through its frame.
         p->UpdateFilmSize();
         CreatePointWithMark(p, 0, kMarkExact, 0.2, 0.2);
         Vanish(p, p->axisSetX, 45.0, 0.0, 2);
         Vanish(p, p->axisSetY, -45.0, 0.0, 2);
       },
       1, {45, 30}, 45.0},
      {"a lens without a focal length of its own is not judged by it",
       [](T& t, vPhoto* p) {
         t.lens.focalLength = 0.0;
         // The photo's 36 mm is 20 % above the 30 mm of the axes, a gap that would be reported if
         // the lens stated it. With 0 in the lens there is no stated value to contradict.
         p->focalLength = 30.0 * 1.2;
         p->focalState = 2;
         CreatePointWithMark(p, 0, kMarkExact, 0.2, 0.2);
         Vanish(p, p->axisSetX, 30.0, 0.0, 2);
         Vanish(p, p->axisSetY, -30.0, 0.0, 2);
       },
       1, {30}},
      {"axes imply 30 mm, two firm axes",
       [](T&, vPhoto* p) {
         CreatePointWithMark(p, 0, kMarkExact, 0.2, 0.2);
         Vanish(p, p->axisSetX, 30.0, 0.0, 2);
         Vanish(p, p->axisSetY, -30.0, 0.0, 2);
       },
       1, {27, 30}, 30.0},
      {"no camera, no lens, axes without vanishing points",
       [](T&, vPhoto* p) {
         p->SetCameraAndLens(nullptr, nullptr);
         p->focalState = 2;
         CreatePointWithMark(p, 0, kMarkExact, 0.2, 0.2);
         // The axes have a status but no vanishing point, so they imply no focal length. With no
         // lens either, the photo raises kind 28 instead of 27 or 45.
         p->axisSetX.status = 1;
         p->axisSetY.status = 1;
       },
       1, {28, 30}},
      {"one known point, station without set axes",
       [](T& t, vPhoto* p) { t.Mark(p, 0.2, 0.2, true); }, 1, {30}},
      {"one known point, station with a set axis",
       [](T& t, vPhoto* p) {
         t.Mark(p, 0.2, 0.2, true);
         // The set axis is the only difference from the row before, and it turns kind 30 into 31.
         p->GetStation()->enteredZ = 1;
       },
       1, {31}},
      {"two known points, lines for one axis",
       [](T& t, vPhoto* p) {
         t.Mark(p, 0.2, 0.2, true);
         t.Mark(p, 0.6, 0.2, true);
         // Lines for a single axis leave kind 32 standing; the next row adds a second axis and the
         // problem goes away.
         p->axisSetZ.status = 1;
       },
       1, {32}},
      {"two known points, lines for two axes",
       [](T& t, vPhoto* p) {
         t.Mark(p, 0.2, 0.2, true);
         t.Mark(p, 0.6, 0.2, true);
         p->axisSetZ.status = 1;
         p->axisSetX.status = 2;
       },
       1, {}},
      {"unsolved, axis lines too close together",
       [](T& t, vPhoto* p) {
         t.Mark(p, 0.2, 0.2, true);
         t.Mark(p, 0.6, 0.2, true);
         // Lines for two axes keep kind 32 out, so that the closeness of the Y lines is the only
         // thing left to report.
         p->axisSetX.status = 1;
         p->axisSetY.status = 1;
         p->axisSetY.lineCount = 2;
         p->axisSetY.sensedLineCopy = 1;
         p->axisSetY.areaSpread = 0.0005;
         p->axisSetY.distanceSpread = 0.01;
       },
       1, {17}},
      {"solved, close axis lines no longer matter",
       [](T& t, vPhoto* p) {
         Solve(p);
         t.Mark(p, 0.2, 0.2, true);
         t.Mark(p, 0.6, 0.2, true);
         p->axisSetY.lineCount = 2;
         p->axisSetY.sensedLineCopy = 1;
         p->axisSetY.areaSpread = 0.0005;
         p->axisSetY.distanceSpread = 0.01;
       },
       1, {}},
      {"the first axis with a problem silences the others",
       [](T& t, vPhoto* p) {
         t.Mark(p, 0.2, 0.2, true);
         t.Mark(p, 0.6, 0.2, true);
         Solve(p);
         p->axisSetX.lineCount = 2;
         p->axisSetX.consistent = 0;
         // With a sensed line X does not ask for a direction, so what it raises is the
         // contradiction, kind 4.
         p->axisSetX.sensedLineCopy = 1;
         p->axisSetY.lineCount = 2;  // would ask for a direction
         t.Mark(p, 0.4, 0.4, false);  // seen from one station: not reported now
       },
       1, {4}},
      {"solved, points to triangulate",
       [](T& t, vPhoto* p) {
         Solve(p);
         t.Mark(p, 0.2, 0.2, false);
         t.Mark(p, 0.3, 0.2, false);
         // Kind 35 counts points marked in this photo alone, kind 36 those marked in one other
         // photo as well. The two marks above give 35 the number 2; this shared point gives 36 the
         // number 1.
         vPointMark* shared = t.Mark(p, 0.4, 0.2, false);
         vPhoto* other = t.NewPhoto();
         shared->Point()->PlaceMark(other, kMarkExact, 0.5, 0.5, 1, nullptr);
         // An approximate mark does not count.
         CreatePointWithMark(p, 0, kMarkApproximate, 0.5, 0.2);
       },
       1, {35, 36}},
      {"solved, points to triangulate, not asked for",
       [](T& t, vPhoto* p) {
         Solve(p);
         t.Mark(p, 0.2, 0.2, false);
       },
       0, {}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A row may change the lens, and it is shared, so it is put back before the next photo is made
    // from it.
    lens.focalLength = 50.0;
    vPhoto* photo = NewPhoto();
    c.setup(*this, photo);
    vLinkedList<vProblem> problems;
    photo->CheckProblems(problems, c.reportUnlocated);
    EXPECT_EQ(KindsOf(problems), c.kinds);
    for (const vProblem* p : problems) EXPECT_EQ(p->photo, photo);
    // Both kinds carry the focal length implied by the axes, not the one of the lens.
    for (int32_t kind : {27, 45}) {
      if (const vProblem* conflict = FindKind(problems, kind)) {
        EXPECT_NEAR(conflict->value, c.focalFromAxes, 1e-9);
      }
    }
    // A single row raises kinds 35 and 36, so their counts stand here and not in the table.
    if (const vProblem* once = FindKind(problems, 35)) {
      EXPECT_EQ(once->number, 2);
    }
    if (const vProblem* twice = FindKind(problems, 36)) {
      EXPECT_EQ(twice->number, 1);
    }
    DeleteProblems(problems);
  }
}

TEST_F(PhotoChecksTest, ALeftHandedSetBlamesTheAxisWhoseLinesLieClosest) {
  // Camera-frame directions X (0.2, 0, 1), Y (0, 1, 0), Z (0.3, 0, 1): their
  // triple product is negative; X without its depth would put that right,
  // Z without its depth would not.
  struct Row {
    double xSpread, zSpread;
    int16_t handedness;
    int32_t kind;
  };
  // At f = 50 the film positions 10 and 15 give the depths above. The triple product is 0.2 - 0.3
  // = -0.1; with X flattened to (0.2, 0, 0) it is 0.2, with Z flattened to (0.3, 0, 0) it is -0.3.
  // The smaller spread picks the axis to blame: X can be put right, giving 1 and kind 10, Z
  // cannot, giving -1 and kind 26.
  const Row rows[] = {{0.01, 0.05, 1, 10}, {0.05, 0.01, -1, 26}};
  for (const Row& r : rows) {
    vPhoto* photo = NewPhoto();
    // Two located points, together with lines for the axes, keep the kinds about known points, 30
    // to 32, out of the result.
    Mark(photo, 0.2, 0.2, true);
    Mark(photo, 0.6, 0.2, true);
    Vanish(photo, photo->axisSetX, 10.0, 0.0, 1);
    Vanish(photo, photo->axisSetZ, 15.0, 0.0, 1);
    // In parallel mode an axis has only a film direction, which becomes a camera-frame direction
    // without depth: (0, 1) turns into (0, 1, 0).
    photo->axisSetY.parallelMode = 1;
    photo->axisSetY.commonDirection = v2DDirection(0.0, 1.0);
    photo->axisSetY.status = 1;
    for (vAxisVanishingPoint* set : {&photo->axisSetX, &photo->axisSetY, &photo->axisSetZ}) {
      set->hasSensedLine = 1;
    }
    photo->axisSetX.areaSpread = r.xSpread;
    photo->axisSetZ.areaSpread = r.zSpread;
    EXPECT_EQ(photo->CheckAxisHandedness(), r.handedness);
    vLinkedList<vProblem> problems;
    photo->CheckProblems(problems, 1);
    EXPECT_EQ(KindsOf(problems), std::vector<int32_t>({r.kind}));
    DeleteProblems(problems);

    // Turned round, X makes the set right-handed; and an axis without a
    // sensed line leaves the question open.
    photo->axisSetX.sign = -1.0;
    // The product is now -0.2 + 0.3 = 0.1, and 0 means that there is nothing to blame.
    EXPECT_EQ(photo->CheckAxisHandedness(), 0);
    // Restored so that the set is left-handed again and the 0 below can come only from the missing
    // sensed line.
    photo->axisSetX.sign = 1.0;
    photo->axisSetZ.hasSensedLine = 0;
    EXPECT_EQ(photo->CheckAxisHandedness(), 0);
  }
}

TEST_F(PhotoChecksTest, FocalLengthFromPerpendicularVanishingPoints) {
  struct Row {
    const char* name;
    std::vector<std::array<double, 2>> points;  // film positions of X, Y, Z; empty: none
    double limit;
    double focal;
  };
  // Two axes give sqrt(10 * 40) = 20. A scalar product of zero or above has no real root and gives
  // -1. A point exactly at the limit is dropped, which leaves one axis and again -1. In the rows
  // with three axes each pair has the product -2500, so f stays 50 even when Z, about 111.8 from
  // the centre, is beyond the limit of 100.
  const std::vector<Row> rows = {
      {"X and Y", {{10, 0}, {-40, 0}, {}}, 99999.0, 20.0},
      {"square angle", {{10, 0}, {0, 40}, {}}, 99999.0, -1.0},
      {"same side", {{10, 0}, {40, 1}, {}}, 99999.0, -1.0},
      {"at the limit", {{10, 0}, {-40, 0}, {}}, 40.0, -1.0},
      {"three axes of f = 50", {{50, 0}, {-50, 50}, {-50, -100}}, 99999.0, 50.0},
      {"the far one left out", {{50, 0}, {-50, 50}, {-50, -100}}, 100.0, 50.0},
  };
  for (const Row& r : rows) {
    vPhoto* photo = NewPhoto();
    vAxisVanishingPoint* sets[3] = {&photo->axisSetX, &photo->axisSetY, &photo->axisSetZ};
    for (std::size_t i = 0; i < r.points.size(); ++i) {
      // An empty entry is an axis in parallel mode: no vanishing point.
      if (r.points[i] == std::array<double, 2>{}) {
        sets[i]->parallelMode = 1;
        continue;
      }
      Vanish(photo, *sets[i], r.points[i][0], r.points[i][1], 1);
    }
    EXPECT_NEAR(photo->FocalLengthFromVanishingPoints(r.limit), r.focal, 1e-9) << r.name;
  }
}

// ---------------------------------------------------------------------------
// Coverage of the located marks.

// A calculation fits the film scale and principal point; through the fitted
// frame the axis lines give back much the focal length the lens was told,
// while on the frame the lens describes they keep their own figure.
TEST_F(PhotoChecksTest, TheAxisLinesFigureIsReadOnTheFrameTheLensDescribes) {
  vPhoto* photo = NewPhoto();
  Vanish(photo, photo->axisSetX, 40.0, 10.0, 2);
  Vanish(photo, photo->axisSetY, -40.0, 0.0, 2);
  // From 40 * 40 - 10 * 0: the height of 10 on X adds nothing because Y lies at height 0.
  const double own = std::sqrt(1600.0);
  EXPECT_NEAR(photo->FocalLengthFromAxisLines(99999.0), own, 1e-9);
  EXPECT_NEAR(photo->FocalLengthFromVanishingPoints(99999.0), own, 1e-9);

  // Stretches the fitted frame by 1.2 and shifts its centre, while the lens and the stored picture
  // positions stay as they are.
  photo->m00 *= 1.2;
  photo->m11 *= 1.2;
  photo->principal = v2DPoint(0.52, 0.47);
  EXPECT_NEAR(photo->FocalLengthFromAxisLines(99999.0), own, 1e-9);
  // The stretch alone gives 1.2 * 40 = 48 and the shifted centre changes that little, so the
  // result clears the bound of 46.
  EXPECT_GT(photo->FocalLengthFromVanishingPoints(99999.0), 1.15 * own);
  // The limit is measured on that frame too.
  EXPECT_EQ(photo->FocalLengthFromAxisLines(40.0), -1.0);
}

// A digital lens's pixel size is the camera's record only: the frame
// follows the picture, so a size typed the other way round changes nothing.
TEST_F(PhotoChecksTest, ALensPixelSizeTypedEitherWayLeavesTheFrameToThePicture) {
  lens.digital = 1;
  for (const auto& [width, height] : {std::pair{3000, 2000}, std::pair{2000, 3000}}) {
    SCOPED_TRACE(width);
    lens.imageWidth = width;
    lens.imageHeight = height;
    // A new photo in each round takes its frame from the lens as it was just set.
    vPhoto* photo = NewPhoto();
    EXPECT_DOUBLE_EQ(photo->m00, 36.0);
    EXPECT_DOUBLE_EQ(photo->m11, 24.0);
    Vanish(photo, photo->axisSetX, 40.0, 0.0, 2);
    Vanish(photo, photo->axisSetY, -40.0, 0.0, 2);
    EXPECT_NEAR(photo->FocalLengthFromAxisLines(99999.0), 40.0, 1e-9);
  }
}

TEST_F(PhotoChecksTest, CoverageClassesFollowTheLocatedMarks) {
  struct Row {
    const char* name;
    std::vector<std::array<double, 2>> located;
    int16_t count;
    int32_t area;
    int32_t spread;
  };
  // The spread follows the path through the marks: 0.06 + 0.06 = 0.12 passes 0.1 and gives class
  // 2, though marks in a line enclose no area. The small triangle encloses 0.1 * 0.05 / 2 =
  // 0.0025, just above 0.002, the large one 0.32. The row at exactly 0.1 starts at 0.0 because 0.4
  // - 0.3 in doubles comes out slightly above 0.1 and would land in class 2.
  const std::vector<Row> rows = {
      {"one", {{0.3, 0.3}}, 1, 0, 0},
      {"two 0.05 apart", {{0.3, 0.3}, {0.35, 0.3}}, 2, 0, 1},
      {"two exactly 0.1 apart", {{0.0, 0.3}, {0.1, 0.3}}, 2, 0, 1},
      {"three along a line 0.06 apart", {{0.3, 0.3}, {0.36, 0.3}, {0.42, 0.3}}, 3, 0, 2},
      {"a small triangle", {{0.3, 0.3}, {0.4, 0.3}, {0.3, 0.35}}, 3, 1, 2},
      {"a large triangle", {{0.1, 0.1}, {0.9, 0.1}, {0.1, 0.9}}, 3, 2, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    vPhoto* photo = NewPhoto();
    for (const auto& at : r.located) Mark(photo, at[0], at[1], true);
    Mark(photo, 0.9, 0.9, false);  // not located: left out
    // No class has the value 7, so a field that the call failed to write would show.
    photo->spreadClass = photo->areaClass = 7;
    EXPECT_EQ(photo->ClassifyMarkCoverage(), r.count);
    EXPECT_EQ(photo->areaClass, r.area);
    EXPECT_EQ(photo->spreadClass, r.spread);
    EXPECT_EQ(photo->coverageStale, 0);
    // Not oriented: no tilt.
    EXPECT_EQ(photo->tiltClass[0] + photo->tiltClass[1] + photo->tiltClass[2], 0);
  }
}

TEST_F(PhotoChecksTest, TiltFollowsTheRayOfTheFirstLocatedMark) {
  struct Row {
    double x;  // picture position across, at mid height
    int32_t tilt[3];
  };
  // Identity orientation: the ray of the principal point is (0, 0, 1); film
  // x = 5 mm at f = 50 leans about 0.0995 towards X, 15 mm about 0.29.
  const Row rows[] = {{0.5, {0, 0, 2}}, {0.5 + 5.0 / 36.0, {1, 0, 2}}, {0.5 + 15.0 / 36.0, {2, 0, 2}}};
  for (const Row& r : rows) {
    vPhoto* photo = NewPhoto();
    photo->orientationKnown = 1;
    Mark(photo, 0.1, 0.1, false);  // the first located mark decides
    Mark(photo, r.x, 0.5, true);
    // This mark lies well off centre in both directions, so a ray taken from it, or from the
    // unlocated one, would lean in Y too, where each row expects 0.
    Mark(photo, 0.1, 0.9, true);
    photo->ClassifyMarkCoverage();
    EXPECT_EQ(photo->tiltClass[0], r.tilt[0]) << r.x;
    EXPECT_EQ(photo->tiltClass[1], r.tilt[1]) << r.x;
    EXPECT_EQ(photo->tiltClass[2], r.tilt[2]) << r.x;
  }
}

TEST_F(PhotoChecksTest, APhotoWithoutAStationHasNoCoverage) {
  vPhoto* photo = NewPhoto();
  Mark(photo, 0.1, 0.1, true);
  Mark(photo, 0.9, 0.9, true);
  photo->SetStation(nullptr);
  // Old values are put in first, so the zeros below prove that they were cleared. A photo without
  // a station still counts as classified: the stale flag drops as well.
  photo->areaClass = photo->spreadClass = 2;
  photo->tiltClass[2] = 2;
  photo->InvalidateCoverage();
  EXPECT_EQ(photo->ClassifyMarkCoverage(), 0);
  EXPECT_EQ(photo->areaClass, 0);
  EXPECT_EQ(photo->spreadClass, 0);
  EXPECT_EQ(photo->tiltClass[2], 0);
  EXPECT_EQ(photo->coverageStale, 0);
}

// ---------------------------------------------------------------------------
// A box photographed with its edges drawn as axis lines.

class BoxChecksTest : public ::testing::Test {
 protected:
  BoxChecksTest() {
    scene.AddBox({0, 0, 50}, {200, 120, 100});
    SceneCamera model;
    scene.AddCameras(CamerasAround(model, scene.Centre(), 2, model.DistanceToFrame(scene.Radius()), 30.0, 40.0));
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    built = std::make_unique<SceneProject>(scene, options);
  }

  // Members are destroyed in reverse order, so the project goes before the scene it was built from
  // and the folder that holds its pictures.
  ScratchDir dir;
  SyntheticScene scene;
  std::unique_ptr<SceneProject> built;
};

TEST_F(BoxChecksTest, WellSpreadFirmAxesGetTheTopQuality) {
  vPhoto* photo = built->photos[0];
  EXPECT_EQ(photo->UpdateAxisStatus(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(photo->axisStatusCode[i], 2);
    EXPECT_EQ(photo->axisQuality[i], 4);  // quality 2, raised by 2 for a firm estimate
  }
  EXPECT_EQ(photo->minQualityXY, 4);
  EXPECT_EQ(photo->minQualityYZ, 4);
  EXPECT_EQ(photo->minQualityZX, 4);
  EXPECT_EQ(photo->minQualityXYZ, 4);
  photo->PackStatusFlags();
  // Each quality field holds 4 and so spills one weight upwards: the first adds 4, and the minimum
  // of all three adds 4 * 4096 = 16384, the weight of the first status code. The codes, 2 each,
  // are added on top.
  EXPECT_EQ(photo->packedStatus1,
            4 + 16 + 64 + 256 + 1024 + 4096 + 16384 + 2 * 16384 + 2 * 65536 + 2 * 262144);

  // Nothing is known yet: the photo needs known points, and that is all.
  vLinkedList<vProblem> problems;
  photo->CollectProblems(problems, 1);
  EXPECT_EQ(KindsOf(problems), std::vector<int32_t>({30}));
  DeleteProblems(problems);
}

TEST_F(BoxChecksTest, ConflictingDirectionsCostTheAxisItsQuality) {
  vPhoto* photo = built->photos[1];
  vPhotoEdge* shortest = nullptr;
  for (vPhotoEdge* segment : photo->segments) {
    // Axis kind 1 is X here: the quality that drops below is the one at index 0. The shortest line
    // is chosen because a segment's weight in the fit grows with its length, so the remaining X
    // lines outvote it and the flag falls on this one.
    if (segment->Line()->axisKind != 1) continue;
    if (!shortest || segment->GetSegment(1, true).Length() < shortest->GetSegment(1, true).Length()) {
      shortest = segment;
    }
  }
  ASSERT_NE(shortest, nullptr);
  shortest->Line()->ReverseSense();

  vLinkedList<vProblem> problems;
  // No UpdateAxisStatus call is needed first: the qualities read below are refreshed by
  // CollectProblems.
  photo->CollectProblems(problems, 1);
  EXPECT_EQ(photo->axisQuality[0], 0);
  EXPECT_EQ(photo->axisQuality[1], 4);
  EXPECT_EQ(photo->axisQuality[2], 4);
  // A pair's figure is the lower of its two qualities: min(0, 4) = 0 for XY and ZX, min(4, 4) = 4
  // for YZ.
  EXPECT_EQ(photo->minQualityXY, 0);
  EXPECT_EQ(photo->minQualityYZ, 4);
  EXPECT_EQ(photo->minQualityZX, 0);
  EXPECT_EQ(photo->minQualityXYZ, 0);
  // The contradiction costs X its quality, not its estimate, which stays firm.
  EXPECT_EQ(photo->axisStatusCode[0], 2);
  EXPECT_EQ(KindsOf(problems), std::vector<int32_t>({4, 30}));
  DeleteProblems(problems);
  EXPECT_EQ(shortest->flags, vVanishingPoint::kFlagOppositeDirection);

  // A scanned drawing has no camera to check, but its status is kept.
  photo->projectionKind = kOrthoProjection;
  // Spoiled on purpose: finding 2 again below proves that the status was worked out anew although
  // no problem is raised.
  photo->axisStatusCode[1] = 0;
  photo->CollectProblems(problems, 1);
  EXPECT_TRUE(problems.IsEmpty());
  EXPECT_EQ(photo->axisStatusCode[1], 2);
}

}  // namespace

}  // namespace photo_checks_test
