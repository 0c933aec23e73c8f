#include "model/vanishing_direction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/quaternion.h"
#include "model/edge.h"
#include "model/grid.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/solver_constants.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace vanishing_direction_test {

namespace {

using tsy::testing::AxisVector;
using tsy::testing::CamerasAround;
using tsy::testing::MarkOptions;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;
using tsy::testing::Vec3;

// Restores the solver constants a test changed.
class ConstantsGuard {
 public:
  ConstantsGuard() : saved_(g_solverConstants) {}
  ~ConstantsGuard() { g_solverConstants = saved_; }

 private:
  vSolverConstants saved_;
};

std::vector<int32_t> KindsOf(const vLinkedList<vProblem>& problems) {
  std::vector<int32_t> kinds;
  for (const vProblem* p : problems) kinds.push_back(p->kind);
  return kinds;
}

// ---------------------------------------------------------------------------
// A box seen by cameras around it, its twelve edges drawn as axis lines.

// The camera-frame direction of a model axis, and where it vanishes in the
// picture, worked out from the scene camera alone.
Vec3 CameraAxis(const SceneCamera& camera, int axis) { return camera.rotation * AxisVector(axis); }

v2DPoint TrueVanishingPoint(const SceneCamera& camera, int axis) {
  double fx = 0.0;
  double fy = 0.0;
  camera.CameraToFilm(CameraAxis(camera, axis), fx, fy);
  return v2DPoint(camera.principalX + fx / camera.FilmAcross(), camera.principalY + fy / camera.FilmDown());
}

double AngleBetween(const v3DVector& a, const Vec3& b) {
  const double c = (a.x * b.x + a.y * b.y + a.z * b.z) / (a.Length() * b.Norm());
  return std::acos(std::fmin(1.0, std::fmax(-1.0, c)));
}

SyntheticScene BoxScene() {
  SyntheticScene scene;
  scene.AddBox({0, 0, 50}, {200, 120, 100});
  SceneCamera model;
  // Four azimuths, none along an axis, so that every axis converges and the
  // cameras see each axis from both ends.
  scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 30.0));
  return scene;
}

class BoxPhotoTest : public ::testing::Test {
 protected:
  void Build(double noisePixels = 0.0) {
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.marks.noisePixels = noisePixels;
    options.marks.seed = 7;
    built = std::make_unique<SceneProject>(scene, options);
  }

  // The segments of axis lines of one kind in a photo, shortest first.
  std::vector<vPhotoEdge*> AxisSegments(vPhoto* photo, int32_t axis) {
    std::vector<vPhotoEdge*> found;
    for (vPhotoEdge* segment : photo->segments) {
      if (segment->Line()->axisKind == axis) found.push_back(segment);
    }
    std::sort(found.begin(), found.end(), [](const vPhotoEdge* a, const vPhotoEdge* b) {
      return a->GetSegment(1, true).Length() < b->GetSegment(1, true).Length();
    });
    return found;
  }

  ScratchDir dir;
  SyntheticScene scene = BoxScene();
  std::unique_ptr<SceneProject> built;
};

TEST_F(BoxPhotoTest, ExactMarksGiveTheTrueVanishingPointsWithTheirSigns) {
  Build();
  int signsSeen[2] = {0, 0};
  for (std::size_t c = 0; c < scene.cameras.size(); ++c) {
    SCOPED_TRACE("camera " + std::to_string(c + 1));
    const SceneCamera& camera = scene.cameras[c];
    vPhoto* photo = built->photos[c];
    vOrientationFit orientation;
    int32_t pairs = 0;
    for (int axis = 1; axis <= 3; ++axis) {
      SCOPED_TRACE("axis " + std::to_string(axis));
      vAxisVanishingPoint& set = *photo->AxisSet(axis);
      set.Fit();
      const Vec3 truth = CameraAxis(camera, axis);
      ASSERT_EQ(set.pointMode, 1);
      EXPECT_EQ(set.parallelMode, 0);
      EXPECT_EQ(set.lineCount, 3);  // the three edges of the axis the camera sees
      EXPECT_EQ(set.StatusCode(), 2);
      EXPECT_EQ(set.status, 2);
      EXPECT_EQ(set.consistent, 1);
      EXPECT_EQ(set.sensedLineCopy, 1);
      EXPECT_EQ(set.Quality(), 2);
      EXPECT_EQ(set.IsUnreliable(), 1);
      EXPECT_LT(set.residualError, 1e-6);
      // The sign says whether the axis runs into the picture or out of it.
      EXPECT_EQ(set.sign, truth.z > 0.0 ? 1.0 : -1.0);
      ++signsSeen[set.sign > 0.0 ? 1 : 0];
      const v2DPoint expected = TrueVanishingPoint(camera, axis);
      const double far = std::hypot(expected.x - 0.5, expected.y - 0.5);
      EXPECT_NEAR(set.vanishingPoint.x, expected.x, 1e-4 * (1.0 + far));
      EXPECT_NEAR(set.vanishingPoint.y, expected.y, 1e-4 * (1.0 + far));
      const v3DVector signedDirection = v3DVector::Scaled(set.sign, set.Direction());
      EXPECT_LT(AngleBetween(signedDirection, truth), 1e-4);
      const v3DUnitVector axisVector = set.AxisVector();
      EXPECT_EQ(axisVector.x, axis == 1 ? set.sign : 0.0);
      EXPECT_EQ(axisVector.y, axis == 2 ? set.sign : 0.0);
      EXPECT_EQ(axisVector.z, axis == 3 ? set.sign : 0.0);

      vLinkedList<vProblem> problems;
      EXPECT_EQ(set.ReportProblems(problems, 1), 1);
      EXPECT_TRUE(problems.IsEmpty());
      set.AddToOrientation(orientation, pairs);
    }
    // Three vanishing directions orient the camera.
    EXPECT_EQ(pairs, 3);
    vQuaternion rotation;
    ASSERT_EQ(orientation.Solve(rotation), 1);
    double m[9];
    rotation.GetMatrix(m);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], camera.rotation.m[static_cast<std::size_t>(i)], 1e-4);
    // Perpendicular axes give the focal length, and they are right-handed.
    EXPECT_NEAR(photo->FocalLengthFromVanishingPoints(999999.0), camera.focalLength, 0.01);
    EXPECT_EQ(photo->CheckAxisHandedness(), 0);
  }
  // The cameras see axes running both into and out of the picture.
  EXPECT_GT(signsSeen[0], 0);
  EXPECT_GT(signsSeen[1], 0);
}

TEST_F(BoxPhotoTest, NoisyMarksStayCloseToTheTruth) {
  Build(0.5);
  for (std::size_t c = 0; c < scene.cameras.size(); ++c) {
    SCOPED_TRACE("camera " + std::to_string(c + 1));
    const SceneCamera& camera = scene.cameras[c];
    for (int axis = 1; axis <= 3; ++axis) {
      SCOPED_TRACE("axis " + std::to_string(axis));
      vAxisVanishingPoint& set = *built->photos[c]->AxisSet(axis);
      set.Fit();
      const Vec3 truth = CameraAxis(camera, axis);
      ASSERT_EQ(set.pointMode, 1);
      EXPECT_EQ(set.consistent, 1);
      EXPECT_EQ(set.sign, truth.z > 0.0 ? 1.0 : -1.0);
      EXPECT_LT(AngleBetween(v3DVector::Scaled(set.sign, set.Direction()), truth), 0.02);
      vLinkedList<vProblem> problems;
      EXPECT_EQ(set.ReportProblems(problems, 1), 1);
      DeleteProblems(problems);
    }
  }
}

TEST_F(BoxPhotoTest, AFlippedLineMakesTheDirectionsConflict) {
  Build();
  vPhoto* photo = built->photos[0];
  std::vector<vPhotoEdge*> xs = AxisSegments(photo, 1);
  ASSERT_EQ(xs.size(), 3u);
  // The shortest line weighs least, so the others keep the reference.
  vPhotoEdge* flipped = xs.front();
  flipped->Line()->ReverseSense();

  vAxisVanishingPoint& set = photo->axisSetX;
  set.Fit();
  EXPECT_EQ(set.consistent, 0);
  EXPECT_EQ(set.sign, CameraAxis(scene.cameras[0], 1).z > 0.0 ? 1.0 : -1.0);
  vOrientationFit orientation;
  int32_t pairs = 0;
  set.AddToOrientation(orientation, pairs);
  EXPECT_EQ(pairs, 0);
  EXPECT_EQ(orientation.Count(), 0);

  vLinkedList<vProblem> problems;
  EXPECT_EQ(set.ReportProblems(problems, 1), 0);
  EXPECT_EQ(KindsOf(problems), std::vector<int32_t>({4}));
  EXPECT_EQ(problems.First()->photo, photo);
  EXPECT_EQ(problems.First()->number, 0);
  DeleteProblems(problems);
  // Reporting the conflict marks the line that runs the wrong way.
  EXPECT_EQ(flipped->flags, vVanishingPoint::kFlagOppositeDirection);
  EXPECT_EQ(xs[1]->flags, 0);
  EXPECT_EQ(xs[2]->flags, 0);

  // The same conflict on the Y and Z axes has their own kinds.
  AxisSegments(photo, 2).front()->Line()->ReverseSense();
  AxisSegments(photo, 3).front()->Line()->ReverseSense();
  photo->axisSetY.Fit();
  photo->axisSetZ.Fit();
  photo->axisSetY.ReportProblems(problems, 1);
  photo->axisSetZ.ReportProblems(problems, 1);
  EXPECT_EQ(KindsOf(problems), std::vector<int32_t>({5, 6}));
  DeleteProblems(problems);
}

TEST_F(BoxPhotoTest, CheckingTheLinesFlagsOnlyTheOneAgainstTheOthers) {
  Build();
  vPhoto* photo = built->photos[1];
  std::vector<vPhotoEdge*> ys = AxisSegments(photo, 2);
  ASSERT_EQ(ys.size(), 3u);
  ys.front()->Line()->ReverseSense();
  vAxisVanishingPoint& set = photo->axisSetY;
  set.Fit();
  ASSERT_EQ(set.consistent, 0);
  set.CollectLines();
  EXPECT_EQ(ys[0]->flags, vVanishingPoint::kFlagOppositeDirection);
  EXPECT_EQ(ys[1]->flags, 0);
  EXPECT_EQ(ys[2]->flags, 0);
  for (vPhotoEdge* other : AxisSegments(photo, 1)) EXPECT_EQ(other->flags, 0);
}

TEST_F(BoxPhotoTest, LinesWithoutADirectionAskForOne) {
  Build();
  vPhoto* photo = built->photos[2];
  for (vPhotoEdge* segment : AxisSegments(photo, 3)) segment->Line()->sense = 0;
  vAxisVanishingPoint& set = photo->axisSetZ;
  set.Fit();
  EXPECT_EQ(set.pointMode, 1);  // the point itself is still found
  EXPECT_EQ(set.sensedLineCopy, 0);
  vLinkedList<vProblem> problems;
  EXPECT_EQ(set.ReportProblems(problems, 1), 0);
  EXPECT_EQ(KindsOf(problems), std::vector<int32_t>({3}));
  DeleteProblems(problems);
}

TEST_F(BoxPhotoTest, OneLineOfAnAxisIsCompletedFromAPerpendicularAxis) {
  Build();
  for (std::size_t c = 0; c < scene.cameras.size(); ++c) {
    SCOPED_TRACE("camera " + std::to_string(c + 1));
    vPhoto* photo = built->photos[c];
    // Keep the longest Y line only.
    std::vector<vPhotoEdge*> ys = AxisSegments(photo, 2);
    ASSERT_EQ(ys.size(), 3u);
    // The lines are shared by the photos: each camera gets them back.
    struct Restore {
      std::vector<vPhotoEdge*> lines;
      ~Restore() {
        for (vPhotoEdge* s : lines) s->Line()->SetAxisType(2);
      }
    } restore{{ys[0], ys[1]}};
    ys[0]->Line()->SetAxisType(0);
    ys[1]->Line()->SetAxisType(0);

    vAxisVanishingPoint& y = photo->axisSetY;
    vAxisVanishingPoint& x = photo->axisSetX;
    y.Fit();
    x.Fit();
    ASSERT_EQ(y.lineCount, 1);
    ASSERT_FALSE(y.HasMode());
    y.Combine(x);
    ASSERT_EQ(y.pointMode, 1);
    EXPECT_EQ(y.status, x.status);
    EXPECT_EQ(y.areaSpread, x.areaSpread);
    const v2DPoint expected = TrueVanishingPoint(scene.cameras[c], 2);
    const double far = std::hypot(expected.x - 0.5, expected.y - 0.5);
    EXPECT_NEAR(y.vanishingPoint.x, expected.x, 1e-4 * (1.0 + far));
    EXPECT_NEAR(y.vanishingPoint.y, expected.y, 1e-4 * (1.0 + far));

    // An estimate that has a mode is left alone.
    const v2DPoint before = x.vanishingPoint;
    x.Combine(y);
    EXPECT_EQ(x.vanishingPoint.x, before.x);
    EXPECT_EQ(x.vanishingPoint.y, before.y);
  }
}

// ---------------------------------------------------------------------------
// Lines drawn by hand in one photo.

struct DrawnLine {
  double x0, y0, x1, y1;
  int32_t sense;
  int32_t representation;
};

class DrawnLinesTest : public ::testing::Test {
 protected:
  DrawnLinesTest() {
    object = new vObject("Box");
    photo = new vPhoto("drawn.jpg", nullptr, nullptr, 0);
    photo->m00 = 36.0;
    photo->m01 = photo->m10 = 0.0;
    photo->m11 = 24.0;
    photo->principal = v2DPoint(0.5, 0.5);
    photo->focalLength = 50.0;
    photo->focalState = 2;
  }

  vPhotoEdge* Draw(int32_t axis, const DrawnLine& l) {
    vPointMark* a = CreatePointWithMark(photo, 0, kMarkExact, l.x0, l.y0);
    vPointMark* b = CreatePointWithMark(photo, 0, kMarkExact, l.x1, l.y1);
    auto* line = new vEdge(axis, 0, a->Point(), b->Point(), object, l.representation, 0);
    line->sense = l.sense;
    return new vPhotoEdge(line->records.First(), a, b, photo, 0);
  }

  // A line of the given length drawn from the start towards the point; with
  // sense +1 its axis runs towards the point, with -1 away from it.
  static DrawnLine Toward(double px, double py, double x0, double y0, double length, int32_t sense,
                          int32_t representation = 2) {
    const double d = std::hypot(px - x0, py - y0);
    return DrawnLine{x0, y0, x0 + length * (px - x0) / d, y0 + length * (py - y0) / d, sense,
                     representation};
  }

  vProject project;
  vObject* object;
  vPhoto* photo;
};

struct ReportCase {
  std::string name;
  std::vector<DrawnLine> lines;
  double areaLimit1;   // 0 keeps the built-in value
  double errorLimit;   // 0 keeps the built-in value
  int16_t spreadCheck;
  std::vector<int32_t> kinds;
  int16_t consistent;
  double sign;
};

TEST_F(DrawnLinesTest, ReportsTheProblemsOfEachKindOfBadLines) {
  // Three lines towards (1.5, 0.5); the middle one drawn either through it
  // or aimed well above it.
  const double px = 1.5;
  const double py = 0.5;
  const std::vector<ReportCase> cases = {
      {"meeting, sensed",
       {Toward(px, py, 0.1, 0.2, 0.5, 1), Toward(px, py, 0.1, 0.5, 0.4, 1), Toward(px, py, 0.1, 0.8, 0.3, 1)},
       0, 0, 1, {}, 1, 1.0},
      {"one sensed line away from the point",
       {Toward(px, py, 0.1, 0.2, 0.5, -1), Toward(px, py, 0.1, 0.5, 0.4, 0), Toward(px, py, 0.1, 0.8, 0.3, 0)},
       0, 0, 1, {}, 1, -1.0},
      {"sensed lines that disagree",
       {Toward(px, py, 0.1, 0.2, 0.5, 1), Toward(px, py, 0.1, 0.5, 0.4, 1), Toward(px, py, 0.1, 0.8, 0.3, -1)},
       0, 0, 1, {4}, 0, 1.0},
      {"no line with a direction",
       {Toward(px, py, 0.1, 0.2, 0.5, 0), Toward(px, py, 0.1, 0.5, 0.4, 0), Toward(px, py, 0.1, 0.8, 0.3, 0)},
       0, 0, 1, {1}, 1, 1.0},
      {"lines too close together",
       {{0.1, 0.5, 0.9, 0.5, 1, 2}, {0.1, 0.52, 0.9, 0.53, 1, 2}},
       0, 0, 1, {16}, 1, 1.0},
      {"lines too close together, once solved",
       {{0.1, 0.5, 0.9, 0.5, 1, 2}, {0.1, 0.52, 0.9, 0.53, 1, 2}},
       0, 0, 0, {}, 1, 1.0},
      {"lines too short",
       {{0.1, 0.3, 0.3, 0.3, 1, 2}, {0.1, 0.4, 0.15, 0.41, 1, 2}},
       0.01, 0, 1, {13}, 1, 1.0},
      {"lines that do not meet",
       {Toward(px, py, 0.1, 0.2, 0.5, 1), Toward(px, 0.9, 0.1, 0.5, 0.4, 1), Toward(px, py, 0.1, 0.8, 0.3, 1)},
       0, 0.5, 1, {7}, 1, 1.0},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConstantsGuard guard;
    if (c.areaLimit1 > 0.0) g_solverConstants.vpAreaLimit1 = c.areaLimit1;
    if (c.errorLimit > 0.0) g_solverConstants.vpConvergenceLimit1 = c.errorLimit;
    while (vPhotoEdge* segment = photo->segments.First()) delete segment->Line();
    for (const DrawnLine& l : c.lines) Draw(1, l);

    vAxisVanishingPoint& set = photo->axisSetX;
    set.Fit();
    EXPECT_EQ(set.lineCount, static_cast<int32_t>(c.lines.size()));
    EXPECT_EQ(set.consistent, c.consistent);
    EXPECT_EQ(set.sign, c.sign);
    vLinkedList<vProblem> problems;
    EXPECT_EQ(set.ReportProblems(problems, c.spreadCheck), c.kinds.empty() ? 1 : 0);
    EXPECT_EQ(KindsOf(problems), c.kinds);
    DeleteProblems(problems);
  }
}

TEST_F(DrawnLinesTest, ALineAwayFromThePointTurnsTheAxisRound) {
  Draw(1, Toward(1.5, 0.5, 0.1, 0.2, 0.5, -1));
  Draw(1, Toward(1.5, 0.5, 0.1, 0.5, 0.4, 0));
  Draw(1, Toward(1.5, 0.5, 0.1, 0.8, 0.3, 0));
  vAxisVanishingPoint& set = photo->axisSetX;
  set.Fit();
  ASSERT_EQ(set.pointMode, 1);
  EXPECT_NEAR(set.vanishingPoint.x, 1.5, 1e-6);
  EXPECT_NEAR(set.vanishingPoint.y, 0.5, 1e-6);
  const v3DUnitVector axis = set.AxisVector();
  EXPECT_EQ(axis.x, -1.0);
  EXPECT_EQ(axis.y, 0.0);
  EXPECT_EQ(axis.z, 0.0);
  // The camera direction is that of the point: film (36, 0) at f = 50.
  const v3DUnitVector direction = set.Direction();
  EXPECT_NEAR(direction.x, 36.0 / std::hypot(36.0, 50.0), 1e-6);
  EXPECT_NEAR(direction.y, 0.0, 1e-6);
  double fx = 0.0;
  double fy = 0.0;
  ASSERT_EQ(set.GetImagePoint(fx, fy), 1);
  EXPECT_NEAR(fx, 36.0, 1e-5);
  EXPECT_NEAR(fy, 0.0, 1e-5);
}

TEST_F(DrawnLinesTest, APhotoWithoutLinesHasNoEstimate) {
  vAxisVanishingPoint& set = photo->axisSetY;
  set.Fit();
  EXPECT_EQ(set.pointMode, 0);
  EXPECT_EQ(set.parallelMode, 0);
  EXPECT_EQ(set.lineCount, 0);
  EXPECT_EQ(set.allLineCount, 0);
  EXPECT_EQ(set.StatusCode(), 0);
  vLinkedList<vProblem> problems;
  EXPECT_EQ(set.ReportProblems(problems, 1), 1);
  EXPECT_TRUE(problems.IsEmpty());
  const v3DUnitVector none = set.Direction();
  EXPECT_EQ(none.x, 1.0);
  // Lines of another axis are not this axis's.
  Draw(1, {0.1, 0.1, 0.9, 0.2, 1, 2});
  Draw(1, {0.1, 0.5, 0.9, 0.4, 1, 2});
  set.Fit();
  EXPECT_EQ(set.allLineCount, 0);
}

TEST_F(DrawnLinesTest, ALineOfExactlyHalfTheLengthLimitIsNotACandidate) {
  ConstantsGuard guard;
  // A limit whose half and the ends below are exact in binary.
  g_solverConstants.vpLengthLimit1 = 0.0625;
  Draw(2, {0.25, 0.25, 0.25, 0.28125, 1, 2});
  Draw(2, {0.5, 0.25, 0.5, 0.28125 + 1.0 / 1024.0, 1, 2});
  vAxisVanishingPoint& set = photo->axisSetY;
  vVanishingLineList list;
  set.CollectCandidates(list, 0, 1);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.First()->StartPoint().x, 0.5);
  list.DeleteAll();
}

TEST_F(DrawnLinesTest, ApproximateLinesOnlyComeInWhenTheFirmOnesFallShort) {
  // Two firm lines lying close, and an approximate one far from them that
  // carries the only direction.
  Draw(1, {0.1, 0.5, 0.9, 0.5, 0, 2});
  Draw(1, {0.1, 0.53, 0.9, 0.52, 0, 2});
  Draw(1, Toward(2.5, 0.5, 0.1, 0.9, 0.8, 1, 0));
  vAxisVanishingPoint& set = photo->axisSetX;
  vVanishingLineList list;
  set.CollectCandidates(list, 0, 1);
  EXPECT_EQ(list.Count(), 2);
  list.DeleteAll();
  set.Fit();
  // The firm lines spread too little: the approximate one joins the fit and
  // gives the sense.
  EXPECT_EQ(set.allLineCount, 2);
  EXPECT_EQ(set.lineCount, 3);
  EXPECT_EQ(set.sensedLineCopy, 1);
  EXPECT_EQ(set.pointMode, 1);
}

TEST_F(DrawnLinesTest, GridRowsAloneGiveTheAxisItsDirection) {
  vGrid* grid = new vGrid();  // XY plane: rows run along X
  const double rows[2][2][2] = {{{0.1, 0.1}, {0.7, 0.2}}, {{0.1, 0.8}, {0.7, 0.6}}};
  for (int j = 0; j < 2; ++j) {
    for (int end = 0; end < 2; ++end) {
      vLatticeMarkRequest request;
      request.photo = photo;
      request.x = rows[j][end][0];
      request.y = rows[j][end][1];
      ASSERT_NE(grid->MarkLatticePoint(end * 5, j * 4, request), nullptr);
    }
  }
  vAxisVanishingPoint& set = photo->axisSetX;
  set.Fit();
  EXPECT_EQ(set.allLineCount, 2);
  EXPECT_EQ(set.sensedLineCopy, 1);
  ASSERT_EQ(set.pointMode, 1);
  // The rows meet where their extensions cross, ahead of their first points.
  EXPECT_NEAR(set.vanishingPoint.x, 1.5, 1e-9);
  EXPECT_NEAR(set.vanishingPoint.y, 0.1 + 1.4 / 6.0, 1e-9);
  EXPECT_EQ(set.sign, 1.0);
  vLinkedList<vProblem> problems;
  EXPECT_EQ(set.ReportProblems(problems, 1), 1);
  EXPECT_TRUE(problems.IsEmpty());
}

TEST_F(DrawnLinesTest, ParallelLinesGiveACommonDirection) {
  Draw(2, {0.2, 0.1, 0.2, 0.8, -1, 2});
  Draw(2, {0.5, 0.1, 0.5, 0.8, 0, 2});
  Draw(2, {0.8, 0.2, 0.8, 0.9, 0, 2});
  vAxisVanishingPoint& set = photo->axisSetY;
  set.Fit();
  ASSERT_EQ(set.parallelMode, 1);
  EXPECT_EQ(set.pointMode, 0);
  EXPECT_EQ(set.consistent, 1);
  // The sensed line runs up the picture, against the others' drawn order.
  EXPECT_EQ(set.sign, -1.0);
  double fx = 0.0;
  double fy = 0.0;
  EXPECT_EQ(set.GetImagePoint(fx, fy), 0);
  const v3DUnitVector direction = set.Direction();
  EXPECT_NEAR(direction.x, 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(direction.y), 1.0, 1e-9);
  EXPECT_EQ(direction.z, 0.0);
  // A segment runs along the common direction (down the picture), the sensed
  // one against it.
  EXPECT_NEAR(set.ScoreLine(*photo->segments.Head()->next->item), 1.0, 1e-9);
  EXPECT_NEAR(set.ScoreLine(*photo->segments.First()), -1.0, 1e-9);
}

TEST_F(DrawnLinesTest, AnOrientedPhotoPredictsWhatItsLinesCannotGive) {
  photo->orientationKnown = 1;  // identity: the camera looks along Z
  int16_t pointMode = 0;
  int16_t parallelMode = 0;
  v2DPoint point;
  v2DDirection direction;
  // X lies in the image plane: parallel, along the picture's x.
  photo->axisSetX.Solve(pointMode, point, parallelMode, direction);
  EXPECT_EQ(pointMode, 0);
  EXPECT_EQ(parallelMode, 1);
  EXPECT_DOUBLE_EQ(direction.x, 1.0);
  EXPECT_DOUBLE_EQ(direction.y, 0.0);
  // Z runs along the view: it vanishes at the principal point.
  photo->axisSetZ.Solve(pointMode, point, parallelMode, direction);
  EXPECT_EQ(pointMode, 1);
  EXPECT_EQ(parallelMode, 0);
  EXPECT_DOUBLE_EQ(point.x, 0.5);
  EXPECT_DOUBLE_EQ(point.y, 0.5);

  // A camera turned 30 degrees about Y sees X vanish at f tan(60) to the
  // side.
  const double half = M_PI / 12.0;
  photo->SetQuaternion(std::cos(half), 0.0, std::sin(half), 0.0);
  photo->axisSetX.Solve(pointMode, point, parallelMode, direction);
  ASSERT_EQ(pointMode, 1);
  double m[9];
  photo->GetMatrix(m);
  const double filmX = 50.0 * m[0] / m[6];
  EXPECT_NEAR(std::fabs(filmX), 50.0 * std::tan(M_PI / 3.0), 1e-9);
  EXPECT_NEAR(point.x, 0.5 + filmX / 36.0, 1e-12);
  EXPECT_NEAR(point.y, 0.5, 1e-12);

  // Without a known orientation nothing is predicted.
  photo->orientationKnown = 0;
  photo->axisSetZ.Solve(pointMode, point, parallelMode, direction);
  EXPECT_EQ(pointMode, 0);
  EXPECT_EQ(parallelMode, 0);
}

TEST_F(DrawnLinesTest, ALineThatMissesThePointIsFlagged) {
  // Three firm lines through (1.5, 0.5), and an approximate one aimed well
  // off it: it takes no part in the fit but is checked like the others.
  Draw(1, Toward(1.5, 0.5, 0.1, 0.2, 0.5, 1));
  Draw(1, Toward(1.5, 0.5, 0.1, 0.5, 0.4, 1));
  Draw(1, Toward(1.5, 0.5, 0.1, 0.8, 0.3, 1));
  vPhotoEdge* off = Draw(1, Toward(1.5, 1.2, 0.3, 0.3, 0.15, 1, 0));
  vAxisVanishingPoint& set = photo->axisSetX;
  set.Fit();
  ASSERT_EQ(set.pointMode, 1);
  EXPECT_EQ(set.lineCount, 3);
  set.FlagDisagreeingSegments();
  for (vPhotoEdge* segment : photo->segments) {
    EXPECT_EQ(segment->flags, segment == off ? vVanishingPoint::kFlagMissesVanishingPoint : 0);
  }
}

// ---------------------------------------------------------------------------
// The grades of an estimate from its numbers alone.

TEST(VanishingPointGrades, QualityFollowsTheSpreads) {
  struct Row {
    double area, distance;
    int32_t quality;
  };
  const Row rows[] = {
      {0.0201, 0.0, 2},   // well spread by area alone
      {0.02, 0.5, 1},     // exactly A2 is not above it
      {0.004, 0.04, 1},   // both above their first limits
      {0.002, 0.1, 1},
      {0.002, 0.04, 0},   // both below three times their limits
      {0.001, 0.5, 0},    // area not above A1
      {0.005, 0.03, 0},   // distance not above D1
      {0.0, 0.0, 0},
  };
  vAxisVanishingPoint set(1, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.area) + " " + std::to_string(r.distance));
    set.areaSpread = r.area;
    set.distanceSpread = r.distance;
    EXPECT_EQ(set.Quality(), r.quality);
  }
}

TEST(VanishingPointGrades, UnreliableOnlyWithThreeLinesAndALargeResidual) {
  struct Row {
    int32_t lines;
    double residual, area;
    int16_t reliable;
  };
  const Row rows[] = {
      {2, 1.0, 0.03, 1},     // two lines always meet
      {3, 0.06, 0.03, 0},    // beyond 0.05
      {3, 0.05, 0.03, 1},    // at the tolerance
      {3, 0.06, 0.01, 1},    // close lines: 0.15 allowed
      {4, 0.16, 0.01, 0},
  };
  vAxisVanishingPoint set(2, nullptr);
  for (const Row& r : rows) {
    set.lineCount = r.lines;
    set.residualError = r.residual;
    set.areaSpread = r.area;
    EXPECT_EQ(set.IsUnreliable(), r.reliable) << r.lines << " " << r.residual << " " << r.area;
  }
  for (int32_t all : {0, 1, 2, 5}) {
    set.allLineCount = all;
    EXPECT_EQ(set.StatusCode(), all > 2 ? 2 : all);
  }
}

TEST(VanishingPointGrades, OnlyUsableEstimatesJoinTheOrientation) {
  vAxisVanishingPoint set(3, nullptr);
  auto usable = [&set] {
    set.consistent = 1;
    set.status = 1;
    set.parallelMode = 1;
    set.pointMode = 0;
    set.areaSpread = 0.001;
    set.commonDirection = v2DDirection(1.0, 0.0);
  };
  struct Row {
    const char* name;
    void (*spoil)(vAxisVanishingPoint&);
    int32_t added;
  };
  const Row rows[] = {
      {"usable", [](vAxisVanishingPoint&) {}, 1},
      {"conflicting", [](vAxisVanishingPoint& s) { s.consistent = 0; }, 0},
      {"status 0", [](vAxisVanishingPoint& s) { s.status = 0; }, 0},
      {"no mode", [](vAxisVanishingPoint& s) { s.parallelMode = 0; }, 0},
      {"spread below A1", [](vAxisVanishingPoint& s) { s.areaSpread = 0.000999; }, 0},
  };
  for (const Row& r : rows) {
    usable();
    r.spoil(set);
    vOrientationFit fit;
    int32_t counter = 0;
    set.AddToOrientation(fit, counter);
    EXPECT_EQ(counter, r.added) << r.name;
    EXPECT_EQ(fit.Count(), r.added) << r.name;
  }
}

TEST(VanishingPointGrades, AnEstimatorOfNoAxisTakesNoLinesAndReportsUnderOneKind) {
  vProject project;
  vObject* object = new vObject("Box");
  vPhoto* photo = new vPhoto("x.jpg", nullptr, nullptr, 0);
  vPoint* a = CreatePointWithMark(photo, 0, kMarkExact, 0.1, 0.1)->Point();
  vPoint* b = CreatePointWithMark(photo, 0, kMarkExact, 0.5, 0.1)->Point();
  vEdge& skew = *new vEdge(0, 0, a, b, object, 2, 0);
  vAxisVanishingPoint unbound;
  EXPECT_EQ(unbound.TestLine(skew), 0);
  vAxisVanishingPoint x(1, nullptr);
  EXPECT_EQ(x.TestLine(skew), 0);
  skew.axisHint = 1;
  EXPECT_EQ(x.TestLine(skew), 1);
  const v3DUnitVector axis = unbound.AxisVector();
  EXPECT_EQ(axis.x, 1.0);

  unbound.lineCount = 2;
  unbound.consistent = 0;
  unbound.sensedLineCopy = 0;
  vLinkedList<vProblem> problems;
  EXPECT_EQ(unbound.ReportProblems(problems, 0), 0);
  EXPECT_EQ(KindsOf(problems), std::vector<int32_t>({13, 13}));
  DeleteProblems(problems);
}

}  // namespace

}  // namespace vanishing_direction_test
