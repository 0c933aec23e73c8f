#include "app/project_window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/command_ids.h"
#include "app/command_router.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/edit_mode.h"
#include "app/update_hints.h"
#include "model/photo.h"
#include "platform/background_work.h"
#include "testing/document_stand_ins.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace project_window_test {

namespace {

using tsy::testing::FakeDocumentDialogs;
using tsy::testing::FakeDocumentHost;
using tsy::testing::RecordingView;
using tsy::testing::ScratchDir;
using tsy::testing::ScriptedPerson;
using tsy::testing::WritePicture;

// A tool that handles one command of its own and records what reached it.
class LoggingTool final : public vCommandTarget {
 public:
  // Records the mode it was made for, so a test can tell which tool a command reached. The mode is
  // captured by value because the handler outlives the constructor.
  explicit LoggingTool(int mode) {
    OnCommand(kCmdSinglePoint, [this, mode] { ran.push_back(mode); });
  }
  std::vector<int> ran;
};

class StandInTools final : public vProjectTools {
 public:
  // Makes a tool for whatever mode is asked for. When a test finds no tool for a mode, the refusal
  // must therefore come from the window and not from here.
  vCommandTarget* ToolOfMode(int mode) override {
    auto& tool = tools[mode];
    if (!tool) tool = std::make_unique<LoggingTool>(mode);
    return tool.get();
  }
  void RememberModeForViewTool(int viewMode, int previousMode) override {
    remembered = {viewMode, previousMode};
  }
  std::map<int, std::unique_ptr<LoggingTool>> tools;
  std::pair<int, int> remembered{-1, -1};
};

// Overrides only what the tests look at; the wait cursor, overview and status calls fall back to
// the base class, which ignores them.
class RecordingWindow final : public vProjectWindowHost {
 public:
  void SetTitle(const std::string& text) override { title = text; }
  void StartTipTimer(int id) override { timers.push_back(id); }
  void RunTipsDialog(int id) override { tips.push_back(id); }
  std::string title;
  std::vector<int> timers;
  std::vector<int> tips;
};

class ProjectWindowTest : public ::testing::Test {
 protected:
  ProjectWindowTest() {
    g_toolId = kModeSelect;
    g_displayMode = kDisplayAsInput;
    // The chain is built afresh for each request, because its last link depends on the edit mode,
    // which the tests change between calls.
    router.SetChainSource([this] {
      vCommandChain chain;
      chain.document = &doc;
      chain.projectWindow = &window;
      chain.tool = window.CurrentTool();
      return chain;
    });
  }
  ~ProjectWindowTest() override {
    // Runs while the document and its photos still exist, so the window can let go of its photo
    // before they are destroyed.
    window.OnClose();
    g_toolId = kModeSelect;
    g_displayMode = kDisplayAsInput;
  }

  vPhoto* AddPhoto(const std::string& name) {
    // The file comes first so that the photo is readable. Tests that want an unreadable one add a
    // missing path to the document themselves.
    WritePicture(dir / name);
    return doc.AddPhoto((dir / name).string(), nullptr, nullptr);
  }

  ScratchDir dir;
  ScriptedPerson person;
  // Declared ahead of the window, whose constructor binds its tip commands to the host's settings.
  // The document, tools and window host come before it for the same reason: it keeps references to
  // them.
  FakeDocumentHost host;
  FakeDocumentDialogs dialogs;
  vDoc doc;
  StandInTools tools;
  RecordingWindow windowHost;
  vProjectWindow window{doc, tools, windowHost};
  vCommandRouter router;
};

TEST_F(ProjectWindowTest, AsCalculatedDisablesTheDrawingModes) {
  window.SelectStation(AddPhoto("a.png"));
  // Each command is checked in both display modes with the same photo, so the display mode alone
  // can explain the change.
  for (int id : {kCmdPoint, kCmdLine, kCmdPolygon, kCmdTextureMap}) {
    g_displayMode = kDisplayAsInput;
    EXPECT_TRUE(router.IsEnabled(id)) << id;
    g_displayMode = kDisplayAsCalculated;
    EXPECT_FALSE(router.IsEnabled(id)) << id;
  }
  EXPECT_TRUE(router.IsEnabled(kCmdSelect));
  EXPECT_TRUE(router.IsEnabled(kCmdPan));
}

TEST_F(ProjectWindowTest, NoPhotoDisablesWhatNeedsOne) {
  for (int id : {kCmdPoint, kCmdLine, kCmdPan, kCmdZoom, kCmdZoomOut, kCmdImageProperties}) {
    EXPECT_FALSE(router.IsEnabled(id)) << id;
  }
  // Select needs no photo, only that no wizard or calculation is running.
  EXPECT_TRUE(router.IsEnabled(kCmdSelect));
}

TEST_F(ProjectWindowTest, DuringACalculationTheModesAreOffAndNoToolIsReached) {
  window.SelectStation(AddPhoto("a.png"));
  g_toolId = kModeCalculating;
  for (int id : {kCmdSelect, kCmdPoint, kCmdLine, kCmdPolygon, kCmdMerge, kCmdTextureMap, kCmdPickColor,
                 kCmdImageProperties}) {
    EXPECT_FALSE(router.IsEnabled(id)) << id;
  }
  EXPECT_EQ(window.CurrentTool(), nullptr);
  // Neither the document nor the window handles this command, and the calculating mode has no
  // tool, so the chain ends without a taker.
  EXPECT_FALSE(router.Execute(kCmdSinglePoint));
  EXPECT_FALSE(router.IsEnabled(kCmdSinglePoint));
}

TEST_F(ProjectWindowTest, UnhandledCommandsGoToTheCurrentModesTool) {
  const struct {
    int mode;
    bool reached;
  } cases[] = {{kModeSelect, true},     {kModePoint, true},    {kModeGridPoint, true},
               {kModePrimitive, false}, {kModeUnused, false},  {kModeLensWizard, true}};
  // The two false cases are modes without a tool slot. The lens wizard is reached even though it
  // disables the drawing commands: enabling and routing follow separate rules.
  for (const auto& c : cases) {
    g_toolId = c.mode;
    EXPECT_EQ(router.Execute(kCmdSinglePoint), c.reached) << c.mode;
    if (c.reached) {
      EXPECT_EQ(tools.tools.at(c.mode)->ran.back(), c.mode);
    }
  }
}

TEST_F(ProjectWindowTest, ModeCommandsShowTheirRadioMark) {
  window.SelectStation(AddPhoto("a.png"));
  EXPECT_TRUE(router.Execute(kCmdLine));
  EXPECT_EQ(g_toolId, kModeLine);
  EXPECT_TRUE(router.Update(kCmdLine).Radio());
  EXPECT_FALSE(router.Update(kCmdSelect).Radio());
  // Pan remembers where to return and writes the mode directly.
  EXPECT_TRUE(router.Execute(kCmdPan));
  EXPECT_EQ(g_toolId, kModePan);
  // The pair holds the view mode first and the mode to return to second.
  EXPECT_EQ(tools.remembered, std::make_pair(int{kModePan}, int{kModeLine}));
}

TEST_F(ProjectWindowTest, SelectPanAndZoomKeepTheDisplayModeAndTheOthersResetIt) {
  window.SelectStation(AddPhoto("a.png"));
  const struct {
    int command;
    bool keeps;
  } cases[] = {{kCmdSelect, true}, {kCmdPan, true}, {kCmdZoom, true}, {kCmdMerge, false}};
  for (const auto& c : cases) {
    // Both globals are set again for each case, since the command before may have changed them.
    g_toolId = kModeSelect;
    g_displayMode = kDisplayAsCalculated;
    // Runs the handler without its enable rule. Through the router Merge would be off, as this
    // document has no two views.
    window.RunCommand(c.command);
    EXPECT_EQ(g_displayMode == kDisplayAsCalculated, c.keeps) << c.command;
  }
}

TEST_F(ProjectWindowTest, TheOffToolsStayDisabledAndTheTipSwitchesShowTheirFlags) {
  window.SelectStation(AddPhoto("a.png"));
  for (int id : {kCmdCircleArc, kCmdFreeFormCurve, kCmdExtrude, kCmdRevolve, kCmdSweep, kCmdFiducialMark}) {
    EXPECT_FALSE(router.IsEnabled(id)) << id;
  }
  // Changed after the window was built, so the check shows the new value only if the handlers
  // refer to the settings and hold no copy.
  host.settings.tipCircle = 0;
  EXPECT_EQ(router.Update(kCmdTipsCircles).Check(), 0);
  EXPECT_EQ(router.Update(kCmdTipsCurves).Check(), 1);
  EXPECT_FALSE(router.IsEnabled(kCmdTipsCurves));
}

TEST_F(ProjectWindowTest, ATipWaitsForItsTimer) {
  RecordingView view;
  doc.AddView(&view);
  // Extrude is a disabled command, so the test calls its handler directly.
  window.RunCommand(kCmdExtrude);
  EXPECT_EQ(windowHost.timers, std::vector<int>{vProjectWindow::kExtrusionTip});
  window.OnTimer(vProjectWindow::kExtrusionTip);
  EXPECT_EQ(windowHost.tips, std::vector<int>{vProjectWindow::kExtrusionTip});
  // The first hint was sent by the command and the second by the timer, after the dialog had run.
  EXPECT_EQ(view.hints, (std::vector<int>{kHintBeforeFileDialog, kHintAfterFileDialog}));
  // The view is a local and ends before the fixture's document, which would otherwise keep a
  // pointer to it.
  doc.RemoveView(&view);
}

TEST_F(ProjectWindowTest, FirstStationPrefersThePhotoShownWhenSaved) {
  vPhoto* a = AddPhoto("a.png");
  vPhoto* b = AddPhoto("b.png");
  AddPhoto("c.png");
  // The middle one of three photos is marked, so neither a first-wins nor a last-wins rule could
  // choose it by chance.
  b->shown = 1;
  window.SelectFirstStation();
  EXPECT_EQ(window.CurrentPhoto(), b);
  EXPECT_EQ(windowHost.title, "b.png");
  (void)a;
}

TEST_F(ProjectWindowTest, FirstStationTakesTheLastReadableWhenNoneWasShown) {
  AddPhoto("a.png");
  vPhoto* b = AddPhoto("b.png");
  // Last in the list but not readable, so the choice falls back to the photo before it.
  doc.AddPhoto((dir / "missing.png").string(), nullptr, nullptr);
  window.SelectFirstStation();
  EXPECT_EQ(window.CurrentPhoto(), b);
}

// Insert Photo asks for the first new photo's picture for an empty window;
// decoded in the background it is on its way, not there, when the window
// chooses: the window shows that photo, not the last (whose decode would
// then run beside the first's).
TEST_F(ProjectWindowTest, FirstStationTakesThePhotoWhosePictureIsOnItsWay) {
  background_work::SetWake([] {});
  vPhoto* a = AddPhoto("a.png");
  AddPhoto("b.png");
  // False means the full picture is not there yet, which is the state the choice has to cope with.
  // The photo is the first of the two, so the last-readable rule alone would pick the other.
  EXPECT_FALSE(a->RequestFullBuffer());
  window.SelectFirstStation();
  EXPECT_EQ(window.CurrentPhoto(), a);
  background_work::SetWake({});
  // Lets the decode finish before the photo and the scratch directory it reads from are gone.
  background_work::WaitAndDeliver();
}

TEST_F(ProjectWindowTest, WithoutAReadablePhotoTheWindowShowsNone) {
  doc.AddPhoto((dir / "missing.png").string(), nullptr, nullptr);
  window.SelectFirstStation();
  EXPECT_EQ(window.CurrentPhoto(), nullptr);
  // With no current photo the title comes from the document.
  EXPECT_EQ(window.Title(), doc.Title());
}

// The cases sit on the limits: 80 times 4 is exactly 320, so the row is kept; a quarter of 128 is
// 32, the smallest row shown; 127 / 4 gives 31 and hides it.
TEST(OverviewRowTest, TheQuarterRule) {
  const struct {
    int row, height, expected;
  } cases[] = {{80, 400, 80}, {80, 320, 80}, {80, 300, 75}, {80, 128, 32}, {80, 127, 0}, {0, 50, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(vProjectWindow::OverviewRowHeight(c.row, c.height), c.expected) << c.row << " " << c.height;
  }
}

TEST(PictureFileNameTest, TheTextAfterTheLastSeparator) {
  EXPECT_EQ(PictureFileName("/home/a/b.jpg"), "b.jpg");
  EXPECT_EQ(PictureFileName("C:\\pics\\c.bmp"), "c.bmp");
  // A drive letter may be followed by a name with no slash, so the colon must count as a separator
  // too.
  EXPECT_EQ(PictureFileName("D:e.tif"), "e.tif");
  EXPECT_EQ(PictureFileName("plain.png"), "plain.png");
}

}  // namespace

}  // namespace project_window_test
