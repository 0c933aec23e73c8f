/*
 * Drives SetEditMode and checks the three kinds of trace it leaves: the globals it sets, the hints
 * a registered view receives, and the calls a mode host writes down as text. The fixture attaches
 * the view to a document and installs the host, so one switch fills both logs. The logs only grow;
 * a test that switches several times either clears them or compares the whole sequence. g_toolId
 * outlives a test and is put back after each switch test, while the other globals are set by the
 * tests that depend on them.
 */
#include "app/edit_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display_state.h"
#include "app/document.h"
#include "app/update_hints.h"
#include "testing/document_stand_ins.h"
#include "testing/scripted_person.h"

namespace edit_mode_test {

namespace {

using tsy::testing::FakeDocumentHost;
using tsy::testing::RecordingView;
using tsy::testing::ScriptedPerson;

// The window side of the switch as a log.
class RecordingModeHost final : public vEditModeHost {
 public:
  // Installed for exactly as long as it lives: the destructor installs null, so no pointer to a
  // destroyed host stays behind.
  RecordingModeHost() { InstallEditModeHost(this); }
  ~RecordingModeHost() override { InstallEditModeHost(nullptr); }

  // Answers from the last open or close call, so a later switch finds a window open if an earlier
  // one opened it.
  bool IsPrimitivePaletteOpen() const override { return palette; }
  void OpenPrimitivePalette() override {
    palette = true;
    log.push_back("open palette");
  }
  void ClosePrimitivePalette() override {
    palette = false;
    log.push_back("close palette");
  }
  bool IsPickColorWindowOpen() const override { return pickColor; }
  void OpenPickColorWindow() override {
    pickColor = true;
    log.push_back("open pick colour");
  }
  void ClosePickColorWindow() override {
    pickColor = false;
    log.push_back("close pick colour");
  }
  void ForgetLastPlacedMark() override { log.push_back("forget mark"); }
  void ShowToolbarsForMode(int mode) override { log.push_back("bars " + std::to_string(mode)); }
  void SetStatusText(int pane, const std::string& text) override {
    log.push_back("status " + std::to_string(pane) + " " + text);
  }

  bool palette = false;
  bool pickColor = false;
  std::vector<std::string> log;
};

// Members are built in this order and destroyed in reverse. The host is therefore installed last
// and uninstalled first, while the document and the view still exist.
class EditModeTest : public ::testing::Test {
 protected:
  // The mode is assigned directly, not through SetEditMode, so this reset leaves no entry in the
  // host's log.
  EditModeTest() {
    g_toolId = kModeSelect;
    doc.AddView(&view);
  }
  // The view must be detached here: it is declared after doc and so destroyed before it, and doc
  // would otherwise still list a view that is gone.
  ~EditModeTest() override {
    doc.RemoveView(&view);
    g_toolId = kModeSelect;
  }

  ScriptedPerson person;
  FakeDocumentHost documentHost;
  vDoc doc;
  RecordingView view;
  RecordingModeHost host;
};

TEST(ToolSlotTest, ModesWithoutAToolRouteNowhere) {
  EXPECT_EQ(ToolSlotOfMode(kModePrimitive), vToolSlot::kNone);
  EXPECT_EQ(ToolSlotOfMode(kModeUnused), vToolSlot::kNone);
  EXPECT_EQ(ToolSlotOfMode(kModeCalculating), vToolSlot::kNone);
  // A bare number is accepted as well and has to give kNone, not some tool's slot.
  EXPECT_EQ(ToolSlotOfMode(21), vToolSlot::kNone);
  EXPECT_EQ(ToolSlotOfMode(kModeGridPoint), vToolSlot::kPoint);
  EXPECT_EQ(ToolSlotOfMode(kModeLensWizard), vToolSlot::kLensWizard);
}

TEST_F(EditModeTest, SwitchSendsItsHintsInOrderAndShowsTheModesBars) {
  SetEditMode(kModeLine);
  EXPECT_EQ(g_toolId, kModeLine);
  // Line is a mode that resets a calculated display, which would add kHintModelEdited and a status
  // entry. Their absence means the display must not be as calculated when this test starts.
  EXPECT_EQ(view.hints, (std::vector<int>{kHintGuideForget, kHintDropPicks}));
  EXPECT_EQ(host.log, (std::vector<std::string>{"forget mark", "bars 4"}));
}

// Select and Pan keep what the views show; every other mode shows the
// entered coordinates again and says so.
TEST_F(EditModeTest, DisplayModeResetsExceptForSelectAndPan) {
  const struct {
    int mode;
    bool resets;
  } cases[] = {{kModeSelect, false}, {kModePan, false},       {kModePoint, true},
               {kModeLine, true},    {kModeTextureMap, true}, {kModeZoom, true}};
  for (const auto& c : cases) {
    // Set again in each round, because a case that resets leaves kDisplayAsInput behind. The logs
    // are cleared too, so that back() below speaks of this switch alone.
    g_displayMode = kDisplayAsCalculated;
    host.log.clear();
    view.hints.clear();
    SetEditMode(c.mode);
    EXPECT_EQ(g_displayMode, c.resets ? kDisplayAsInput : kDisplayAsCalculated) << c.mode;
    // Only the last entry counts, so the message has to come after the "bars" entry. For Select
    // and Pan the last entry is a different one.
    const bool said = !host.log.empty() && host.log.back() == "status 0 Display reset to AS INPUT";
    EXPECT_EQ(said, c.resets) << c.mode;
    EXPECT_EQ(view.hints.back() == kHintModelEdited, c.resets) << c.mode;
  }
}

TEST_F(EditModeTest, LeavingMergeShowsTheMarksEverywhereAgain) {
  // Assigned directly so that the first SetEditMode goes from Merge to Merge. That is not leaving
  // the mode, and the flag has to stay 0; only the switch to Select sets it to 1.
  g_toolId = kModeMerge;
  g_showMarkedEverywhere = 0;
  SetEditMode(kModeMerge);
  EXPECT_EQ(g_showMarkedEverywhere, 0);
  SetEditMode(kModeSelect);
  EXPECT_EQ(g_showMarkedEverywhere, 1);
  // Both switches send the same three hints, also the one that stays in Merge. Here
  // kHintModelEdited stands between the other two, whereas a display reset sends it last.
  EXPECT_EQ(view.hints, (std::vector<int>{kHintGuideForget, kHintModelEdited, kHintDropPicks,
                                          kHintGuideForget, kHintModelEdited, kHintDropPicks}));
}

TEST_F(EditModeTest, PalettesFollowTheirModes) {
  SetEditMode(kModePickColor);
  SetEditMode(kModePickColor);  // the open window stays
  SetEditMode(kModePrimitive);
  SetEditMode(kModeSelect);
  // Keeps just the window calls; the "forget mark" and "bars" entries of the four switches contain
  // neither word.
  const std::vector<std::string> windows = [&] {
    std::vector<std::string> out;
    for (const std::string& line : host.log) {
      if (line.find("palette") != std::string::npos || line.find("pick") != std::string::npos) {
        out.push_back(line);
      }
    }
    return out;
  }();
  // Four switches give four entries: the second Pick Color adds none, and the change to Primitive
  // opens the palette before it closes the colour window.
  EXPECT_EQ(windows, (std::vector<std::string>{"open pick colour", "open palette", "close pick colour",
                                               "close palette"}));
}

// Uses no fixture, so the test makes no document and no view, only the host.
TEST(EditModeWithoutDocumentTest, OnlyTheModeAndTheBarsChange) {
  RecordingModeHost host;
  SetEditMode(kModeFace);
  EXPECT_EQ(g_toolId, kModeFace);
  EXPECT_EQ(host.log, (std::vector<std::string>{"forget mark", "bars 7"}));
  // No fixture destructor puts the global mode back here, so the test does it itself.
  g_toolId = kModeSelect;
}

}  // namespace

}  // namespace edit_mode_test
