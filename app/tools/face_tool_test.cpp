/*
 * Drives the face tool through simulated clicks in a test scene and checks what a user would
 * notice: the new face, the remaining picks, the status text, messages and the cursor. The cases
 * cover when a ring closes, when a corner or a whole ring is refused, and that the option commands
 * write the shared mode and plane words. Tests that need another mode than three points set
 * g_faceMode before their first click.
 */
#include "app/tools/face_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/command_ids.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "objects/free_form_curve.h"
#include "objects/free_form_trace.h"
#include "resources/text_format.h"
#include "resources/text_table.h"
#include "testing/tool_scene.h"

namespace face_tool_test {

namespace {

using tsy::testing::ToolScene;

class FaceToolTest : public ::testing::Test {
 protected:
  // The clicks go to the scene's current tool, so its number has to be set before a test starts.
  FaceToolTest() { scene.toolHost.toolId = kModeFace; }

  // The newest face is taken from the tail of the list; null means that none has been built.
  vFace* LastFace() const { return g_faces->IsEmpty() ? nullptr : g_faces->Tail()->item; }
  int32_t Picks() { return scene.port.Picks().Count(); }
  // A corner on a circle round the middle of the picture.
  vIntPoint Corner(int i, int of) const {
    // Even with 50 corners, neighbours on this circle are about 2 * 0.4 * sin(pi / 50) = 0.05
    // apart, well over the 0.01 at which a corner counts as the first one again.
    const double angle = 2.0 * 3.14159265358979 * i / of;
    return scene.At(0.5 + 0.4 * std::cos(angle), 0.5 + 0.4 * std::sin(angle));
  }

  ToolScene scene;
};

TEST_F(FaceToolTest, AThreePointFaceIsBuiltOnTheThirdCorner) {
  auto material = std::make_unique<vLibraryMaterial>("brick");
  g_currentMaterial = material.get();
  g_facePlaneKind = 5;
  scene.Click(scene.At(0.2, 0.2));
  EXPECT_EQ(scene.frame.status, LoadText(60201));
  scene.Click(scene.At(0.8, 0.2));
  EXPECT_EQ(scene.frame.status, LoadText(60202));
  EXPECT_EQ(scene.Tool().OnSetCursor(scene.port), 230);
  scene.Click(scene.At(0.5, 0.8));

  vFace* face = LastFace();
  ASSERT_NE(face, nullptr);
  // AddFace is given four vertices, the last being the closing copy, yet the boundary counts three
  // corners.
  EXPECT_EQ(face->boundary.Count(), 3);
  EXPECT_EQ(face->globalPlaneKind, 5);
  EXPECT_EQ(face->material, material.get());
  EXPECT_EQ(face->rectangular, 0);
  EXPECT_EQ(face->owner, scene.doc->currentObject);
  EXPECT_EQ(Picks(), 0);
  EXPECT_EQ(scene.frame.status, LoadText(60200));
  EXPECT_TRUE(scene.doc->IsModified());
  // One refresh for each of the three clicks, including the one that builds the face.
  EXPECT_EQ(scene.window.cursorRefreshes, 3);
  // The face and the global both point at the local material, so both uses have to end before it
  // is destroyed at the end of the test body; the scene itself lives longer.
  g_currentMaterial = nullptr;
  scene.CloseDocument();
}

TEST_F(FaceToolTest, AFourthCornerOnTheFirstCornersMarkIsRefused) {
  for (int32_t mode : {kFaceFourPoint, kFaceRectangular}) {
    SCOPED_TRACE(mode);
    g_faceMode = mode;
    // Faces from the first pass stay in the list, so the second pass compares with a fresh
    // starting count.
    const int32_t faces = g_faces->Count();
    // The refusal needs a mark under the first corner; without one, a nearby fourth click would
    // count as an ordinary corner.
    ToolScene::Mark(scene.photo, 0.2, 0.2);
    scene.Click(scene.At(0.2, 0.2));
    scene.Click(scene.At(0.8, 0.2));
    scene.Click(scene.At(0.8, 0.8));
    EXPECT_EQ(scene.frame.status, LoadText(60203));
    // A slight miss of one and two pixels still picks the mark, so the corner is recognised by its
    // mark.
    scene.Click(ToolScene::Offset(scene.At(0.2, 0.2), 1, 2));
    EXPECT_EQ(scene.person.MessageTexts().back(), LoadText(60231));
    EXPECT_EQ(Picks(), 3);
    EXPECT_EQ(scene.frame.status, LoadText(60203));
    EXPECT_EQ(g_faces->Count(), faces);

    scene.Click(scene.At(0.2, 0.8));
    ASSERT_EQ(g_faces->Count(), faces + 1);
    EXPECT_EQ(LastFace()->boundary.Count(), 4);
    EXPECT_EQ(LastFace()->rectangular, mode == kFaceRectangular ? 1 : 0);
  }
}

TEST_F(FaceToolTest, AManyPointFaceClosesOnItsFirstCorner) {
  g_faceMode = kFaceManyPoint;
  const int corners = 6;
  for (int i = 0; i < corners; ++i) scene.Click(Corner(i, corners));
  EXPECT_EQ(Picks(), corners);
  EXPECT_TRUE(g_faces->IsEmpty());
  scene.Click(ToolScene::Offset(Corner(0, corners), 1, 1));
  ASSERT_NE(LastFace(), nullptr);
  // Seven clicks give six corners: the closing click is dropped and the closing copy is not
  // counted.
  EXPECT_EQ(LastFace()->boundary.Count(), corners);
  EXPECT_EQ(Picks(), 0);
}

TEST_F(FaceToolTest, AManyPointFaceOfTwoCornersDoesNotCloseYet) {
  g_faceMode = kFaceManyPoint;
  for (int i = 0; i < 2; ++i) scene.Click(Corner(i, 8));
  scene.Click(Corner(0, 8));
  // The repeated corner stays as a third pick, because closing is considered only from four picks
  // on.
  EXPECT_EQ(Picks(), 3);
  EXPECT_TRUE(g_faces->IsEmpty());
}

TEST_F(FaceToolTest, AManyPointFaceClosesItselfAtFiftyCorners) {
  g_faceMode = kFaceManyPoint;
  // The first 49 corners must pass silently. The 50th is not near the first, so it is the limit
  // that closes the ring.
  for (int i = 0; i < kMostFaceCorners - 1; ++i) scene.Click(Corner(i, kMostFaceCorners));
  EXPECT_TRUE(g_faces->IsEmpty());
  EXPECT_TRUE(scene.person.Messages().empty());
  scene.Click(Corner(kMostFaceCorners - 1, kMostFaceCorners));
  EXPECT_EQ(scene.person.MessageTexts(), std::vector<std::string>{"Polygons limited to 50 points"});
  ASSERT_NE(LastFace(), nullptr);
  EXPECT_EQ(LastFace()->boundary.Count(), kMostFaceCorners);
  EXPECT_EQ(Picks(), 0);
}

TEST_F(FaceToolTest, CornersAllOnOneOpenCurveAreRefused) {
  vPointMark* start = ToolScene::Mark(scene.photo, 0.1, 0.5);
  vPointMark* bend = ToolScene::Mark(scene.photo, 0.5, 0.2);
  vPointMark* end = ToolScene::Mark(scene.photo, 0.9, 0.5);
  auto* curve = new vFreeFormCurve(0, 0, 0);
  auto* trace = new vFreeFormTrace(new vFreeFormCurveItem(curve, 0), scene.photo, {start, bend, end},
                                   vFreeFormTrace::kRefitTolerance, 0);
  const double from = trace->StartParameter(1);
  const double to = trace->EndParameter(1);
  // All three clicks lie strictly between the ends of the curve. The third one starts the build,
  // the chain check fails, and the picks are emptied although no face was made.
  for (double f : {0.2, 0.35, 0.7}) {
    const v2DPoint p = trace->PointAt(1, from + f * (to - from));
    scene.Click(scene.At(p.x, p.y));
  }
  EXPECT_EQ(scene.person.MessageTexts(), std::vector<std::string>{LoadText(60428)});
  EXPECT_TRUE(g_faces->IsEmpty());
  EXPECT_EQ(Picks(), 0);
}

TEST_F(FaceToolTest, TheCursorCountsTheCorners) {
  g_faceMode = kFaceManyPoint;
  // Indexed by the number of picks before the click; from four picks on the cursor no longer
  // changes. Six corners of a ring of twelve never come back to the first, so nothing closes.
  const int cursors[] = {232, 231, 230, 234, 235, 235};
  for (int n = 0; n < 6; ++n) {
    EXPECT_EQ(scene.Tool().OnSetCursor(scene.port), cursors[n]) << n;
    scene.Click(Corner(n, 12));
  }
}

TEST_F(FaceToolTest, ModeAndPlaneCommandsShowTheirRadio) {
  vFaceTool& tool = scene.tools.Face();
  struct Case {
    int command;
    const int32_t* word;
    int32_t value;
  };
  // The commands for value 0 come after others that set the same word, so a command that did
  // nothing could not pass on the starting value.
  const Case cases[] = {{kCmdFourPointFace, &g_faceMode, kFaceFourPoint},
                        {kCmdRectangularFace, &g_faceMode, kFaceRectangular},
                        {kCmdManyPointFace, &g_faceMode, kFaceManyPoint},
                        {kCmdThreePointFace, &g_faceMode, kFaceThreePoint},
                        {kCmdFaceYZPlane, &g_facePlaneKind, 5},
                        {kCmdFaceZXPlane, &g_facePlaneKind, 6},
                        {kCmdFaceSkew, &g_facePlaneKind, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(tool.RunCommand(c.command));
    EXPECT_EQ(*c.word, c.value) << c.command;
    vCommandUI ui(c.command);
    tool.RunUpdate(c.command, ui);
    EXPECT_TRUE(ui.Radio()) << c.command;
  }
}

}  // namespace

}  // namespace face_tool_test
