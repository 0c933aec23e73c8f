/*
 * Deletes a mark, its photo and its point in turn and checks that a handle then gives null, while
 * a handle to another mark of the same point goes on working.
 */
#include "app/tools/mark_handle.h"

#include <gtest/gtest.h>

#include "model/point_position.h"
#include "testing/tool_scene.h"

namespace mark_handle_test {

namespace {

using tsy::testing::ToolScene;

TEST(MarkHandleTest, AHandleFindsItsMarkOnlyWhileMarkPointAndPhotoExist) {
  ToolScene scene;
  vPointMark* mark = ToolScene::Mark(scene.photo, 0.3, 0.3);
  vPointMark* elsewhere = new vPointMark(scene.other, mark->position, kMarkExact, 0.4, 0.4);
  vMarkHandle handle;
  EXPECT_EQ(handle.Get(), nullptr);
  handle.Set(mark);
  EXPECT_EQ(handle.Get(), mark);
  EXPECT_EQ(handle.Photo(), scene.photo);

  // The point keeps its mark in the other photo; this one is gone.
  vMarkHandle other;
  other.Set(elsewhere);
  delete mark;
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_EQ(other.Get(), elsewhere);

  delete scene.other;
  scene.other = nullptr;
  EXPECT_EQ(other.Get(), nullptr);
  EXPECT_EQ(other.Photo(), nullptr);

  handle.Set(ToolScene::Mark(scene.photo, 0.6, 0.6));
  delete handle.Get()->Point();
  EXPECT_EQ(handle.Get(), nullptr);
  // The handle is still set here although Get finds nothing; a failed lookup does not empty it,
  // Clear does.
  handle.Clear();
  EXPECT_FALSE(handle.IsSet());
}

}  // namespace

}  // namespace mark_handle_test
