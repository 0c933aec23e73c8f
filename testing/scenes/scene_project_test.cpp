#include "testing/scenes/scene_project.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "model/edge.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "testing/test_support.h"

namespace scene_project_test {

using namespace tsy::testing;

namespace {

// A box with axis edges and a slanted reference distance, seen by five
// cameras, plus a point that no camera sees.
SyntheticScene BoxScene() {
  SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {200, 120, 100});
  const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[7]);
  scene.AddDistance(corners[1], corners[3]);  // along a box edge: that line gets the length
  SceneCamera model;
  model.pictureWidth = 600;
  model.pictureHeight = 400;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 5, model.DistanceToFrame(scene.Radius()), 30.0));
  const int hidden = scene.AddPoint({0, 0, 5000});
  scene.AddLine(corners[0], hidden);
  return scene;
}

TEST(SceneProjectTest, MakesPhotosPointsMarksAndLinesAsTheSceneSays) {
  ScratchDir dir;
  const SyntheticScene scene = BoxScene();
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(scene, options);
  vProject& project = built.Project();

  ASSERT_EQ(project.photos.Count(), 5);
  for (std::size_t c = 0; c < 5; ++c) {
    const vPhoto* photo = built.photos[c];
    const SceneCamera& camera = scene.cameras[c];
    EXPECT_TRUE(std::filesystem::exists(built.pictures[c]));
    // The film frame the program derives from the lens and the picture is
    // the one the scene projects with.
    EXPECT_DOUBLE_EQ(photo->m00, camera.FilmAcross());
    EXPECT_DOUBLE_EQ(photo->m11, camera.FilmDown());
    EXPECT_DOUBLE_EQ(photo->focalLength, camera.focalLength);
    EXPECT_NE(photo->focalState, 0);
    EXPECT_FALSE(photo->IsSolved());
  }

  // Every mark where the scene put it, and nothing else.
  int32_t placed = 0;
  for (const vPhoto* photo : project.photos) placed += photo->marks.Count();
  EXPECT_EQ(placed, static_cast<int32_t>(built.marks.size()));
  for (const SceneMark& m : built.marks) {
    const vPoint* point = built.points[static_cast<std::size_t>(m.point)];
    ASSERT_NE(point, nullptr);
    const vPointMark* mark = point->FindMarkInPhoto(built.photos[static_cast<std::size_t>(m.camera)]);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->status, kMarkExact);
    EXPECT_EQ(mark->measuredX, m.x);
    EXPECT_EQ(mark->measuredY, m.y);
  }
  EXPECT_EQ(built.points.back(), nullptr);  // seen by no camera
  EXPECT_EQ(project.points.Count(), 8 + 5);  // the corners and the stations

  // The twelve edges with their axis kinds and senses, drawn wherever both
  // ends are marked; the line to the unseen point is not made.
  ASSERT_EQ(built.lines.size(), 13u);
  EXPECT_EQ(built.lines.back(), nullptr);
  for (std::size_t k = 0; k < 12; ++k) {
    const vEdge* line = built.lines[k];
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->axisKind, scene.lines[k].axisKind);
    EXPECT_EQ(line->sense, 1);
    EXPECT_EQ(line->representation, 2);
    for (const vPhoto* photo : project.photos) {
      const bool both = line->pointA->FindMarkInPhoto(photo) && line->pointB->FindMarkInPhoto(photo);
      EXPECT_EQ(line->FindSegmentInPhoto(photo) != nullptr, both);
    }
  }
  // The diagonal is a new plain line of known length; the other distance
  // lies on a box edge and gives that edge its length.
  EXPECT_EQ(project.lines.Count(), 13);
  const vEdge* diagonal = built.distances[0];
  EXPECT_EQ(diagonal->axisKind, kSkew);
  const vEdgePosition* record = diagonal->FindPosition(0);
  EXPECT_EQ(record->lengthKnown, 1);
  EXPECT_DOUBLE_EQ(record->enteredLength, std::sqrt(200.0 * 200 + 120 * 120 + 100 * 100));
  EXPECT_EQ(record->lengthState, 2);
  const vEdge* edge = built.distances[1];
  EXPECT_NE(std::find(built.lines.begin(), built.lines.end(), edge), built.lines.end());
  EXPECT_EQ(edge->axisKind, kAxisY);
  EXPECT_DOUBLE_EQ(edge->FindPosition(0)->enteredLength, 120.0);
}

TEST(SceneProjectTest, OptionsLeaveOutFocalLengthsAndAxisKinds) {
  ScratchDir dir;
  const SyntheticScene scene = BoxScene();
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.pictureExtension = ".bmp";
  options.focalLengthKnown = false;
  options.axisKinds = false;
  {
    SceneProject built(scene, options);
    for (const vPhoto* photo : built.photos) {
      EXPECT_EQ(photo->focalState, 0);
      EXPECT_EQ(photo->GetLens()->focalLength, 0.0);
    }
    // One lens serves all five photos: they share film and focal length.
    EXPECT_EQ(built.photos[0]->GetLens(), built.photos[4]->GetLens());
    for (const vEdge* line : built.Project().lines) EXPECT_EQ(line->axisKind, kSkew);
    EXPECT_EQ(built.pictures[0].extension(), ".bmp");
  }

  // One project at a time: the first is gone before the next is tried.
  options.pictureFolder = dir / "missing";
  EXPECT_THROW(SceneProject(scene, options), std::runtime_error);
}

// The program's own camera code, given the true cameras, projects every
// point exactly where the scene's plain maths put its mark.
TEST(SceneProjectTest, ProgramProjectsTheTruthOntoTheMarks) {
  struct Setup {
    const char* what;
    int width;
    int height;
    double principalX;
    double principalY;
    double focal;
  };
  const Setup setups[] = {
      {"landscape", 600, 400, 0.5, 0.5, 50},
      {"portrait", 400, 600, 0.5, 0.5, 35},
      {"wide picture, off-centre axis", 800, 400, 0.47, 0.53, 80},
  };
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.what);
    SyntheticScene scene;
    scene.AddBox({10, -20, 40}, {150, 90, 80}, RotationAboutAxis({0.1, 0.2, 1}, 0.4));
    scene.AddGrid({-200, -200, 0}, kPlaneXY, 4, 4, 100, 100);
    SceneCamera model;
    model.pictureWidth = s.width;
    model.pictureHeight = s.height;
    model.principalX = s.principalX;
    model.principalY = s.principalY;
    model.focalLength = s.focal;
    scene.AddCameras(CamerasAround(model, scene.Centre(), 3, model.DistanceToFrame(scene.Radius()), 40.0, 10.0));
    ScratchDir dir;
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.placeTruth = true;
    SceneProject built(scene, options);
    ASSERT_GT(built.marks.size(), 40u);
    for (const vPhoto* photo : built.photos) EXPECT_TRUE(photo->IsSolved());
    for (const SceneMark& m : built.marks) {
      vPhoto* photo = built.photos[static_cast<std::size_t>(m.camera)];
      vPoint* point = built.points[static_cast<std::size_t>(m.point)];
      const vPointPosition* position = point->FindPosition(0);
      ASSERT_TRUE(position->IsCoordinateKnown());
      const v2DPoint at = photo->WorldToImage(position->coordinate);
      EXPECT_NEAR(at.x, m.x, 1e-12);
      EXPECT_NEAR(at.y, m.y, 1e-12);
      const vPointMark* mark = point->FindMarkInPhoto(photo);
      EXPECT_EQ(mark->computedValid, 1);
      EXPECT_NEAR(mark->Residual2(), 0.0, 1e-20);
    }
  }
}

}  // namespace

}  // namespace scene_project_test
