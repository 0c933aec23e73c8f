// The road a new user takes who draws a face first and then, as the help
// says, axis lines along its edges: the line tool turns the face's edges into
// axis lines, and Calculate 3D then locates every photo.

#include <gtest/gtest.h>

#include <string>

#include "app/command_ids.h"
#include "app/tools/image_tool_set.h"
#include "app/tools/line_tool.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/problem.h"
#include "model/project.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"
#include "testing/tool_scene.h"

namespace line_tool_scene_test {

namespace {

using namespace tsy::testing;

const bool g_functionsInstalled = BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

// A box's top seen from above by four cameras, its four edges plain lines
// (as a face drawn on them leaves them) and the first X edge measured.
struct TableTop {
  SyntheticScene scene;
  std::array<int, 4> top{};  // the top's corners, counter-clockwise from above

  TableTop() {
    const int box = scene.AddBox({0, 0, 50}, {200, 120, 100}, Mat3::Identity(), BoxEdges::kNone);
    // Corner k: bit 0 +x, bit 1 +y, bit 2 +z; 4 to 7 lie on the top.
    const auto& corner = scene.boxes[static_cast<std::size_t>(box)].corners;
    top = {corner[4], corner[5], corner[7], corner[6]};
    for (std::size_t i = 0; i < top.size(); ++i) scene.AddLine(top[i], top[(i + 1) % top.size()]);
    scene.AddDistance(corner[4], corner[5]);
    SceneCamera model;
    scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  }
};

class LineToolSceneTest : public ::testing::Test {
 protected:
  LineToolSceneTest() : port(window, &frame), tools(host) {
    ResetImageToolState();
    host.toolId = kModeLine;
    frame.tools = &tools;
    frame.port = &port;
    port.OnSize(ToolScene::kWidth, ToolScene::kHeight);
  }
  ~LineToolSceneTest() override {
    port.SetPhoto(nullptr);
    ResetImageToolState();
  }

  // Where the view shows a point's mark in its photo.
  vIntPoint WhereMarked(vPoint* point) const {
    const vPointMark* mark = point->FindMarkInPhoto(port.Photo());
    const v2DPoint at = port.ImageToWindow(v2DPoint(mark->measuredX, mark->measuredY));
    return {static_cast<int32_t>(std::lround(at.x)), static_cast<int32_t>(std::lround(at.y))};
  }
  void Drag(const vIntPoint& from, const vIntPoint& to) {
    vLineTool& tool = tools.Line();
    tool.OnLButtonDown(port, kMouseLeftButton, from);
    tool.OnMouseMove(port, kMouseLeftButton, to);
    tool.OnLButtonUp(port, 0, to);
  }

  ToolWindow window;
  ToolFrame frame;
  vImageViewPort port;
  ToolHostStandIn host;
  vImageToolSet tools;
};

TEST_F(LineToolSceneTest, AxisLinesDrawnOverAFacesEdgesLetCalculate3DLocateEveryPhoto) {
  ASSERT_TRUE(g_functionsInstalled);
  const TableTop table;
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(table.scene, options);
  vProject& project = built.Project();
  std::array<vPoint*, 4> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) corners[i] = built.points[static_cast<std::size_t>(table.top[i])];
  new vFace(1, 0, 1, corners[0], corners[1], corners[2], corners[3], project.currentObject);
  ASSERT_EQ(project.lines.Count(), 4);

  // Each edge from its low to its high end, in every photo.
  const struct {
    int from;
    int to;
    int command;
    int32_t kind;
  } edges[] = {{0, 1, kCmdXAxisLine, kKindAxisX},
               {3, 2, kCmdXAxisLine, kKindAxisX},
               {0, 3, kCmdYAxisLine, kKindAxisY},
               {1, 2, kCmdYAxisLine, kKindAxisY}};
  for (vPhoto* photo : built.photos) {
    port.SetPhoto(photo);
    for (const auto& edge : edges) {
      ASSERT_TRUE(tools.Line().RunCommand(edge.command));
      Drag(WhereMarked(corners[static_cast<std::size_t>(edge.from)]),
           WhereMarked(corners[static_cast<std::size_t>(edge.to)]));
    }
  }
  EXPECT_EQ(project.lines.Count(), 4);
  for (const auto& edge : edges) {
    vPoint* low = corners[static_cast<std::size_t>(edge.from)];
    vPoint* high = corners[static_cast<std::size_t>(edge.to)];
    const vEdge* line = low->FindLineTo(high);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetAxisType(), edge.kind);
    EXPECT_EQ(line->faceEntries.Count(), 1);
    EXPECT_EQ(line->sense < 0 ? line->pointB : line->pointA, low);
  }

  vCalcProgress sink;
  std::string error;
  ASSERT_TRUE(LoadRuleBase((SourceDir() / "data" / "tessary.dat").string(), &error)) << error;
  EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
  int32_t locatedPoints = 0, locatedPhotos = 0, unlocatedPoints = 0, unlocatedPhotos = 0;
  project.CountLocated(locatedPoints, locatedPhotos, unlocatedPoints, unlocatedPhotos);
  EXPECT_EQ(locatedPhotos, 4);
  EXPECT_EQ(unlocatedPhotos, 0);
  DeleteProblems(g_ruleProblems);
}

}  // namespace

}  // namespace line_tool_scene_test
