/*
 * Checks the tool-bar table and the rules built on it without creating a window. Two tables of
 * cases run ToolbarsForMode, one for the bars and one for the combo boxes, the button and the
 * blank material entry. The other tests cover the order of the table, first docking, the placement
 * limits and the numbers read from layout texts.
 */
#include "app/toolbar_layout.h"

#include <gtest/gtest.h>

#include <set>

#include "app/command_ids.h"
#include "app/edit_mode.h"

namespace toolbar_layout_test {

namespace {

using Bars = std::set<vToolbarId>;

// Leaves out the four bars common to all modes, so a case lists only what its mode adds. The
// result is a set, so order does not matter when it is compared.
Bars ModeBars(const vModeToolbars& bars) {
  Bars shown;
  for (int i = 0; i < kToolbarCount; ++i) {
    if (bars.visible[i]) {
      const auto bar = static_cast<vToolbarId>(i);
      if (bar != vToolbarId::kMain && bar != vToolbarId::kDraw && bar != vToolbarId::kDisplay &&
          bar != vToolbarId::kCombo) {
        shown.insert(bar);
      }
    }
  }
  return shown;
}

TEST(ToolbarLayoutTest, EachModeShowsItsOwnBars) {
  const struct {
    int mode;
    Bars bars;
    bool grid;
  } cases[] = {
      {kModeSelect, {vToolbarId::kMakeAxis}, false},  {kModePoint, {vToolbarId::kPoint}, false},
      {kModeGridPoint, {vToolbarId::kPoint}, true},   {kModeMerge, {}, false},
      {kModeLine, {vToolbarId::kLine}, false},        {kModeCircle, {vToolbarId::kCircle}, false},
      {kModeCurve, {vToolbarId::kCurve}, false},      {kModeFace, {vToolbarId::kFace}, false},
      {kModeExtrude, {vToolbarId::kExtrude}, false},  {kModeRevolve, {vToolbarId::kRevolve}, false},
      {kModeSweep, {vToolbarId::kSweep}, false},      {kModePan, {}, false},
      {kModeTextureMap, {}, false},                   {kModeCalculating, {}, false},
  };
  // The mode is streamed into each check because otherwise a failure inside the loop would not
  // tell which row it came from.
  for (const auto& c : cases) {
    const vModeToolbars bars = ToolbarsForMode(c.mode);
    EXPECT_EQ(ModeBars(bars), c.bars) << c.mode;
    EXPECT_EQ(bars.gridBar, c.grid) << c.mode;
    EXPECT_TRUE(bars.Shows(vToolbarId::kMain) && bars.Shows(vToolbarId::kDraw) &&
                bars.Shows(vToolbarId::kCombo))
        << c.mode;
  }
}

TEST(ToolbarLayoutTest, ComboBoxesFollowTheMode) {
  // In these rows {} is an empty optional, "keep the present state", and differs from false,
  // "disable". Comparing the optionals themselves keeps the two apart.
  const struct {
    int mode;
    std::optional<bool> object, material, button;
    int blank;
  } cases[] = {
      {kModeSelect, true, true, true, 1},       {kModePoint, false, false, true, 1},
      {kModeGridPoint, false, false, true, 1},  {kModeMerge, false, false, {}, 1},
      {kModeFiducial, false, false, {}, 1},     {kModeLine, true, false, {}, 1},
      {kModeFace, true, true, {}, 1},           {kModeSweep, true, true, {}, 1},
      {kModeTextureMap, false, true, {}, 0},    {kModePickColor, false, true, {}, 0},
      {kModePan, {}, {}, {}, 1},                {kModeCalculating, {}, {}, {}, 1},
  };
  for (const auto& c : cases) {
    const vModeToolbars bars = ToolbarsForMode(c.mode);
    EXPECT_EQ(bars.objectCombo, c.object) << c.mode;
    EXPECT_EQ(bars.materialCombo, c.material) << c.mode;
    EXPECT_EQ(bars.approximateButton, c.button) << c.mode;
    EXPECT_EQ(bars.materialBlank, c.blank) << c.mode;
  }
}

TEST(ToolbarLayoutTest, ModeBarsDockBesideTheirNeighbourTheFirstTime) {
  EXPECT_EQ(FirstDockNeighbour(vToolbarId::kPoint), vToolbarId::kMakeAxis);
  EXPECT_EQ(FirstDockNeighbour(vToolbarId::kFace), vToolbarId::kMakeAxis);
  EXPECT_EQ(FirstDockNeighbour(vToolbarId::kSweep), vToolbarId::kCombo);
  // The select mode's bar is a docking neighbour and not a mode bar, so it must be refused here.
  EXPECT_FALSE(IsModeToolbar(vToolbarId::kMakeAxis));
  EXPECT_TRUE(IsModeToolbar(vToolbarId::kRevolve));
}

TEST(ToolbarLayoutTest, SpecsCarryEveryButtonOnce) {
  // Fatal on failure, because the loop below indexes the table up to kToolbarCount.
  ASSERT_EQ(ToolbarSpecs().size(), static_cast<std::size_t>(kToolbarCount));
  // Position and enum value must match, or ToolbarSpec would return the wrong bar.
  for (int i = 0; i < kToolbarCount; ++i) EXPECT_EQ(static_cast<int>(ToolbarSpecs()[i].id), i);
  const vToolbarSpec& combo = ToolbarSpec(vToolbarId::kCombo);
  // Separators count as items: the check box is at 0 and the combo boxes are at 2 and 4, with
  // separators between them.
  ASSERT_EQ(combo.items.size(), 5u);
  EXPECT_EQ(combo.items[0].kind, vToolbarItem::kCheck);
  EXPECT_EQ(combo.items[2].id, kObjectComboId);
  EXPECT_EQ(combo.items[4].id, kMaterialComboId);
  EXPECT_EQ(ToolbarSpec(vToolbarId::kMain).items.back().id, kCmdContextHelp);
}

TEST(ToolbarLayoutTest, PlacementOfTheDrawBar) {
  EXPECT_EQ(ToolbarPlacement(true, 0), 2);
  // 300 and 299 lie on either side of the limit.
  EXPECT_EQ(ToolbarPlacement(false, 300), 1);
  EXPECT_EQ(ToolbarPlacement(false, 299), 0);
}

TEST(ToolbarLayoutTest, LayoutNumbersComeFromTheirTexts) {
  // The fallback of 1 differs from the expected number, so a result of 70 can only have come from
  // the text.
  EXPECT_EQ(LayoutValue(kStatusPaneWidthText, 1), 70);
  // The text says 400 while LayoutFallback gives 200 for the same id, so the two sources need not
  // agree.
  EXPECT_EQ(LayoutValue(kComboDropHeightText, 1), 400);
  // A text that is no number falls back.
  EXPECT_EQ(LayoutValue(60204, 17), 17);
  EXPECT_EQ(LayoutFallback(kMaterialComboWidthText), 95);
}

}  // namespace

}  // namespace toolbar_layout_test
