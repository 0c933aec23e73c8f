#include "app/floating_bar_place.h"

#include <gtest/gtest.h>

namespace floating_bar_place_test {

namespace {

// A main window of 1000 by 750 pixels with its menu bar and two rows of tool
// bars across the top, the photo view below them; the bar is 270 by 340.
vBarSurroundings WindowAt(int left, int top, int screenWidth, int screenHeight) {
  vBarSurroundings around;
  around.screen = {0, 0, screenWidth, screenHeight};
  around.window = {left, top, left + 1000, top + 750};
  around.photoView = {left + 4, top + 150, left + 996, top + 720};
  around.keepClear = {{left + 4, top + 24, left + 996, top + 44},    // menus
                      {left + 4, top + 44, left + 996, top + 80},    // first tool bar row
                      {left + 4, top + 80, left + 600, top + 116}};  // second row
  return around;
}

TEST(FloatingBarPlaceTest, BesideTheWindowWhereTheScreenHasRoomElseInsideThePhotoView) {
  const struct {
    const char* what;
    vBarSurroundings around;
    vIntPoint place;
  } cases[] = {
      {"room on the right", WindowAt(100, 50, 1920, 1080), {1108, 200}},
      {"room on the left only", WindowAt(900, 50, 1920, 1080), {622, 200}},
      {"the screen filled", WindowAt(0, 0, 1000, 750), {12, 158}},
  };
  for (const auto& c : cases) {
    const vIntPoint at = FloatingBarPlace(c.around, 270, 340);
    EXPECT_EQ(at.x, c.place.x) << c.what;
    EXPECT_EQ(at.y, c.place.y) << c.what;
  }
}

// A tool bar docked at the left edge of the work area takes the photo
// view's top left corner: the bar goes to its top right corner instead.
TEST(FloatingBarPlaceTest, ABarOverTheCornerSendsItToTheOtherCorner) {
  vBarSurroundings around = WindowAt(0, 0, 1000, 750);
  around.keepClear.push_back({4, 116, 40, 500});
  const vIntPoint at = FloatingBarPlace(around, 270, 340);
  EXPECT_EQ(at.x, 996 - 8 - 270);
  EXPECT_EQ(at.y, 158);
}

TEST(FloatingBarPlaceTest, WithNoFreePlaceTheBarStaysOnTheScreen) {
  vBarSurroundings around = WindowAt(0, 0, 1000, 750);
  around.screen = {0, 0, 500, 300};
  const vIntPoint at = FloatingBarPlace(around, 270, 340);
  EXPECT_EQ(at.x, 12);
  EXPECT_EQ(at.y, 0);
}

}  // namespace

}  // namespace floating_bar_place_test
