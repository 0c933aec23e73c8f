#include "objects/extruder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "objects/line_constraint.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace extruder_test {

namespace {

using namespace tsy::testing;

constexpr double kHeight = 80.0;

// A square at z = 0 with axis sides, and a Z axis path from its first corner
// up to a point above it, seen by one camera from the side and above.
class ExtruderTest : public ::testing::Test {
 protected:
  void Make(bool reversedPath, bool placeTruth, double height = kHeight,
            const Vec3& from = {-150, -260, 240}) {
    for (const Vec3& corner : std::vector<Vec3>{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}})
      scene.AddPoint(corner);
    top = scene.AddPoint({0, 0, height});
    for (int i = 0; i < 4; ++i) scene.AddAxisLine(i, (i + 1) % 4);
    pathIndex = reversedPath ? scene.AddAxisLine(top, 0) : scene.AddAxisLine(0, top);
    SceneCamera camera;
    camera.position = from;
    camera.LookAt({50, 50, 0});
    scene.AddCamera(camera);
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.placeTruth = placeTruth;
    built = std::make_unique<SceneProject>(scene, options);
    photo = built->photos[0];
    path = built->lines[static_cast<std::size_t>(pathIndex)];
    for (int i = 0; i < 4; ++i) profile.push_back(built->lines[static_cast<std::size_t>(i)]);
  }

  vPoint* Point(int i) const { return built->points[static_cast<std::size_t>(i)]; }
  vPointMark* MarkOf(const vPoint* point) const { return point->FindMarkInPhoto(photo); }

  int32_t CountConstraints(int16_t code) const {
    int32_t count = 0;
    for (const vConstraint* constraint : built->Project().constraints)
      count += constraint->TypeCode() == code ? 1 : 0;
    return count;
  }

  SyntheticScene scene;
  ScratchDir dir;
  std::unique_ptr<SceneProject> built;
  vPhoto* photo = nullptr;
  vEdge* path = nullptr;
  std::vector<vEdge*> profile;
  int top = 0;
  int pathIndex = 0;
};

TEST_F(ExtruderTest, ParallelSweepMakesTheCopyTheSidesAndTheirConstraints) {
  // The path's start or its end may be the profile point: either way the
  // copy goes from the profile towards the other end.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "path ends at the profile" : "path starts at the profile");
    scene = SyntheticScene();
    profile.clear();
    built.reset();
    Make(reversed, false);
    const int32_t linesBefore = built->Project().lines.Count();
    vExtruder extruder;
    std::vector<vEdge*> created;
    ASSERT_EQ(extruder.Build(profile, {}, path, 3, 1.0, photo, created), 0);
    EXPECT_EQ(extruder.sign, reversed ? -1.0 : 1.0);
    // One line on the Z axis gives no vanishing point: a plain translation.
    ASSERT_EQ(extruder.mode, vExtruder::kModeTranslate);

    // Three new corners (the path's far end is the fourth), a line to each,
    // four copy lines and four side faces.
    EXPECT_EQ(extruder.newPoints.size(), 3u);
    EXPECT_EQ(created.size(), 3u);
    EXPECT_EQ(built->Project().lines.Count(), linesBefore + 3 + 4);
    EXPECT_EQ(built->Project().faces.Count(), 4);
    EXPECT_EQ(extruder.sweptPoints.at(Point(0)), Point(top));

    // The path and the lines to the copy share one parallel and one
    // equal-length constraint, and take the path's Z axis.
    ASSERT_NE(extruder.parallelConstraint, nullptr);
    EXPECT_EQ(extruder.parallelConstraint->GetMemberCount(), 4);
    EXPECT_EQ(extruder.parallelConstraint->commonAxis, 3);
    EXPECT_EQ(extruder.equalLengthConstraint->GetMemberCount(), 4);
    for (vEdge* line : created) {
      EXPECT_EQ(line->parallel, extruder.parallelConstraint);
      EXPECT_EQ(line->equalLength, extruder.equalLengthConstraint);
    }
    EXPECT_EQ(CountConstraints(vConstraint::kCodeProportionalLength), 0);

    // Every swept mark is its profile mark moved by the path's image vector.
    const vPointMark* from = MarkOf(Point(0));
    const vPointMark* to = MarkOf(Point(top));
    for (int i = 1; i < 4; ++i) {
      const vPointMark* profileMark = MarkOf(Point(i));
      const vPointMark* swept = MarkOf(extruder.sweptPoints.at(Point(i)));
      ASSERT_NE(swept, nullptr);
      EXPECT_EQ(swept->status, kMarkApproximate);
      EXPECT_NEAR(swept->measuredX, profileMark->measuredX + to->measuredX - from->measuredX, 1e-12);
      EXPECT_NEAR(swept->measuredY, profileMark->measuredY + to->measuredY - from->measuredY, 1e-12);
    }
    // The copy lines and the side faces are drawn in the photo.
    int32_t triangles = 0;
    for (const vPhotoFaceTriangle* triangle : photo->faceTriangles) triangles += triangle->face ? 1 : 0;
    EXPECT_EQ(triangles, 8);
    for (vEdge* line : built->Project().lines) EXPECT_NE(line->FindSegmentInPhoto(photo), nullptr);
  }
}

TEST_F(ExtruderTest, ScaleDecidesBetweenParallelAndProportionalCopies) {
  struct Case {
    double scale;
    bool parallel;
  };
  for (const Case c : {Case{1.0005, true}, Case{-0.9995, true}, Case{1.001, false},
                       Case{0.999, false}, Case{2.0, false}}) {
    SCOPED_TRACE(c.scale);
    scene = SyntheticScene();
    profile.clear();
    built.reset();
    Make(false, false);
    vExtruder extruder;
    std::vector<vEdge*> created;
    ASSERT_EQ(extruder.Build(profile, {}, path, 3, c.scale, photo, created), 0);
    EXPECT_EQ(extruder.parallel, c.parallel ? 1 : 0);
    if (c.parallel) {
      EXPECT_EQ(CountConstraints(vConstraint::kCodeProportionalLength), 0);
      EXPECT_EQ(CountConstraints(vConstraint::kCodeParallel), 1);
      continue;
    }
    // Each profile line is the first of a proportion with its copy, and
    // parallel to it.
    EXPECT_EQ(CountConstraints(vConstraint::kCodeProportionalLength), 4);
    EXPECT_EQ(CountConstraints(vConstraint::kCodeParallel), 4);
    EXPECT_EQ(CountConstraints(vConstraint::kCodeEqualLength), 0);
    for (vEdge* line : profile) {
      auto* proportion = dynamic_cast<vProportionalLengthConstraint*>(line->proportional);
      ASSERT_NE(proportion, nullptr);
      EXPECT_EQ(proportion->GetFirstLine(), line);
      EXPECT_DOUBLE_EQ(proportion->ratio, c.scale);
      vEdge* copy = proportion->GetSecondLine();
      EXPECT_EQ(copy->pointA, extruder.sweptPoints.at(line->pointA));
      EXPECT_EQ(copy->parallel, line->parallel);
    }
  }
}

TEST_F(ExtruderTest, APathThatTouchesNoProfilePointBuildsNothing) {
  Make(false, false);
  const std::vector<vEdge*> lines = {profile[1]};  // corners 1 and 2 only
  const int32_t linesBefore = built->Project().lines.Count();
  const int32_t pointsBefore = built->Project().points.Count();
  vExtruder extruder;
  std::vector<vEdge*> created;
  EXPECT_EQ(extruder.Build(lines, {}, path, 3, 1.0, photo, created), 2);
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(built->Project().lines.Count(), linesBefore);
  EXPECT_EQ(built->Project().points.Count(), pointsBefore);
  EXPECT_TRUE(built->Project().constraints.IsEmpty());
  EXPECT_TRUE(built->Project().faces.IsEmpty());
}

TEST_F(ExtruderTest, UnlocatedProfilePointsAreCountedOnce) {
  Make(false, false);
  vExtruder extruder;
  // Two sides share corner 1.
  EXPECT_EQ(extruder.CountUnlocatedPoints({profile[0], profile[1]}, {}, 0), 3);
  Point(1)->GetPosition(0)->SetCoord(100, 0, 0, kAxisComputed);
  EXPECT_EQ(extruder.CountUnlocatedPoints({profile[0], profile[1]}, {}, 0), 2);
}

TEST_F(ExtruderTest, ASolvedPhotoSweepsTheLocatedPoints) {
  Make(false, true);
  ASSERT_TRUE(photo->IsSolved());
  vExtruder extruder;
  std::vector<vEdge*> created;
  ASSERT_EQ(extruder.Build(profile, {}, path, 3, 1.0, photo, created), 0);
  EXPECT_EQ(extruder.mode, vExtruder::kModeFromPoints);
  for (int i = 1; i < 4; ++i) {
    vPoint* swept = extruder.sweptPoints.at(Point(i));
    const vPointPosition* position = swept->FindPosition(0);
    ASSERT_NE(position, nullptr);
    ASSERT_TRUE(position->IsCoordinateKnown());
    const Vec3 truth = scene.Position(i) + Vec3{0, 0, kHeight};
    EXPECT_NEAR(position->coordinate.x, truth.x, 1e-6);
    EXPECT_NEAR(position->coordinate.y, truth.y, 1e-6);
    EXPECT_NEAR(position->coordinate.z, truth.z, 1e-6);
    // The mark sits where the camera sees the swept corner.
    const vPointMark* mark = MarkOf(swept);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->status, kMarkExtruded);
    const ScenePicturePoint seen = scene.cameras[0].Project(truth);
    EXPECT_NEAR(mark->measuredX, seen.x, 1e-6);
    EXPECT_NEAR(mark->measuredY, seen.y, 1e-6);
  }
}

TEST_F(ExtruderTest, AMarkInsideTheProfileFaceIsHidden) {
  // Seen from high above its front edge, a short sweep up leaves the
  // copy's front corners over the profile face.
  Make(false, false, 10.0, {50, -100, 400});
  auto* face = new vFace(1, 0, 1, Point(0), Point(1), Point(2), Point(3),
                         built->Project().currentObject);
  face->ShowInPhoto(photo);
  std::vector<vPhotoFaceTriangle*> selected;
  for (vPhotoFaceTriangle* triangle : photo->faceTriangles) {
    if (triangle->face == face) selected.push_back(triangle);
  }
  ASSERT_EQ(selected.size(), 2u);
  vExtruder extruder;
  std::vector<vEdge*> created;
  ASSERT_EQ(extruder.Build({}, selected, path, 3, 1.0, photo, created), 0);
  EXPECT_EQ(extruder.newPoints.size(), 3u);

  int inside = 0;
  for (int i = 1; i < 4; ++i) {
    const vPointMark* mark = MarkOf(extruder.sweptPoints.at(Point(i)));
    ASSERT_NE(mark, nullptr);
    const v2DPoint at(mark->measuredX, mark->measuredY);
    bool inSquare = false;
    for (const vPhotoFaceTriangle* triangle : selected) inSquare = inSquare || triangle->HitTest(at, 1);
    if (!inSquare) continue;
    ++inside;
    EXPECT_EQ(mark->hidden, 1) << "corner " << i;
  }
  ASSERT_GT(inside, 0) << "the view puts no swept corner over the profile face";
}

TEST_F(ExtruderTest, SweepingTwiceAlongOnePathLeavesNoDanglingLink) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    scene = SyntheticScene();
    profile.clear();
    built.reset();
    Make(false, false);
    std::vector<vEdge*> created;
    std::vector<vPoint*> made;
    for (int pass = 0; pass < 2; ++pass) {
      vExtruder extruder;
      ASSERT_EQ(extruder.Build(profile, {}, path, 3, scale, photo, created), 0);
      made.insert(made.end(), extruder.newPoints.begin(), extruder.newPoints.end());
    }
    // Every line keeps at most one constraint of each kind, and each is a
    // member of the constraint its link names.
    for (vEdge* line : built->Project().lines) {
      for (vConstraint* link : {line->parallel, line->equalLength, line->proportional}) {
        if (!link) continue;
        const auto& members = static_cast<vLineConstraint*>(link)->members;
        EXPECT_TRUE(members.Contains(line)) << "line " << line->Id();
      }
    }
    for (vConstraint* constraint : built->Project().constraints) {
      for (vEdge* line : static_cast<vLineConstraint*>(constraint)->members) {
        const bool linked = line->parallel == constraint || line->equalLength == constraint ||
                            line->proportional == constraint;
        EXPECT_TRUE(linked) << "constraint " << constraint->Id() << " line " << line->Id();
      }
    }
    if (scale == 1.0) {
      // Both sweeps share the path's constraints.
      EXPECT_EQ(CountConstraints(vConstraint::kCodeParallel), 1);
      EXPECT_EQ(CountConstraints(vConstraint::kCodeEqualLength), 1);
      EXPECT_EQ(static_cast<vLineConstraint*>(path->parallel)->GetMemberCount(), 7);
    }

    // Deleting the new points takes their lines; then the path and the
    // profile go, and with them every constraint.
    for (vPoint* point : made) delete point;
    for (vEdge* line : profile) delete line;
    delete path;
    EXPECT_TRUE(built->Project().constraints.IsEmpty());
  }
}

TEST_F(ExtruderTest, SelectedLinesAreShownInAnotherPhoto) {
  Make(false, true);
  // Two diagonals of the square without segments; only the selected one is
  // drawn.
  auto* chosen = new vEdge(0, 0, Point(1), Point(3), built->Project().currentObject, 2, 0);
  auto* other = new vEdge(0, 0, Point(0), Point(2), built->Project().currentObject, 2, 0);
  chosen->Select(1);
  ASSERT_TRUE(chosen->IsSelected());
  ShowSelectedLinesInPhoto(photo);
  EXPECT_NE(chosen->FindSegmentInPhoto(photo), nullptr);
  EXPECT_EQ(other->FindSegmentInPhoto(photo), nullptr);
}

}  // namespace

}  // namespace extruder_test
