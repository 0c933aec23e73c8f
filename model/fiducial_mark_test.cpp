/*
 * Checks how a fiducial mark repaints, joins and leaves its photo's list, and is written to and
 * read from an archive. Each test gets a fresh project with one photo, and a view that records the
 * rectangles the photo is asked to repaint. Marks are made on the heap and join the photo in their
 * constructor.
 */
#include "model/fiducial_mark.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/rect2d.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/project.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace fiducial_mark_test {

namespace {

namespace tt = tsy::testing;

class RecordingView : public vImageViewSink {
 public:
  void InvalidateImageRect(const v2DRect& rect) override { rects.push_back(rect); }
  void ShowNoPicture() override {}
  std::vector<v2DRect> rects;
};

class FiducialMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    photo = project.AddPhoto("photo.jpg", nullptr, nullptr);
    photo->views.AddTail(&view);
  }
  // The view is declared after the project and so destroyed before it; it must leave the photo
  // first, or the photo would hold a dangling pointer.
  void TearDown() override { photo->views.Remove(&view); }

  vProject project;
  vPhoto* photo = nullptr;
  RecordingView view;
};

TEST_F(FiducialMarkTest, SelectAndDeselectRepaintTheSquareAroundTheMark) {
  vFiducialMark* mark = new vFiducialMark(photo, v2DPoint(0.5, 0.5), 3);
  EXPECT_EQ(mark->state, 0);
  mark->Select();
  EXPECT_EQ(mark->state, 2);
  EXPECT_EQ(photo->FirstSelectedFiducial(), mark);
  mark->Deselect();
  EXPECT_EQ(mark->state, 0);
  EXPECT_EQ(photo->FirstSelectedFiducial(), nullptr);
  // One rectangle each from Select and Deselect; making the mark repaints nothing.
  ASSERT_EQ(view.rects.size(), 2u);
  for (const v2DRect& r : view.rects) {
    EXPECT_NEAR(r.left, 0.4, 1e-15);
    EXPECT_NEAR(r.top, 0.4, 1e-15);
    EXPECT_NEAR(r.right, 0.6, 1e-15);
    EXPECT_NEAR(r.bottom, 0.6, 1e-15);
  }
}

TEST_F(FiducialMarkTest, MarksJoinTheirPhotoInOrderAndLeaveItWhenDeleted) {
  vFiducialMark* first = new vFiducialMark(photo, v2DPoint(0.1, 0.1), 4);
  vFiducialMark* second = new vFiducialMark(photo, v2DPoint(0.9, 0.1), 4);
  vFiducialMark* read = new vFiducialMark(photo);
  EXPECT_EQ(read->index, 0);
  EXPECT_EQ(read->x, 0.0);
  ASSERT_EQ(photo->fiducials.Count(), 3);
  EXPECT_EQ(photo->fiducials.Tail()->item, read);
  // Two marks may carry one index; the finder answers the first.
  EXPECT_EQ(photo->FindFiducial(4), first);
  double distance = 1.0;
  // The second mark is 0.1 away, the first 0.7 and the one at the origin about 0.81.
  EXPECT_EQ(photo->NearestFiducial(v2DPoint(0.8, 0.1), distance), second);
  delete first;
  delete read;
  EXPECT_EQ(photo->FindFiducial(4), second);
  delete second;
  EXPECT_TRUE(photo->fiducials.IsEmpty());
  EXPECT_EQ(photo->fiducials.Count(), 0);
}

TEST_F(FiducialMarkTest, DeletingTheOnlySelectedMarkEmptiesTheList) {
  vFiducialMark* mark = new vFiducialMark(photo, v2DPoint(0.2, 0.3), 1);
  mark->Select();
  photo->DeleteSelected(1);
  EXPECT_EQ(photo->fiducials.Count(), 0);
  EXPECT_EQ(photo->FindFiducial(1), nullptr);
}

TEST_F(FiducialMarkTest, RecordKeepsPositionIndexAndExtraWordButNotTheState) {
  vFiducialMark* mark = new vFiducialMark(photo, v2DPoint(0.25, 0.75), 6);
  mark->extraWord = -3;
  mark->Select();
  vArchive out;
  mark->Serialize(out);
  tt::ByteBuilder expected;
  // The record is 22 bytes: 2 for the version, 8 each for x and y, and 2 each for the index and
  // the extra word.
  expected.U16(0).F64(0.25).F64(0.75).U16(6).I16(-3);
  EXPECT_EQ(out.BytesAsString(), expected.Bytes());

  vFiducialMark* read = new vFiducialMark(photo);
  vArchive in = vArchive::FromString(out.BytesAsString());
  read->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(read->x, 0.25);
  EXPECT_EQ(read->y, 0.75);
  EXPECT_EQ(read->index, 6);
  EXPECT_EQ(read->extraWord, -3);
  EXPECT_EQ(read->state, 0);

  // The index is an unsigned word; the version word is skipped, whatever it holds.
  tt::ByteBuilder wide;
  // 0xFFFF must come back as 65535 and not as -1.
  wide.U16(5).F64(0.0).F64(1.0).U16(0xFFFF).I16(0);
  vArchive in2 = vArchive::FromString(wide.Bytes());
  read->Serialize(in2);
  EXPECT_EQ(read->index, 65535);

  // Twelve bytes end two bytes into y, after the version and x, so reading y must throw.
  vArchive shortRecord = vArchive::FromString(expected.Bytes().substr(0, 12));
  EXPECT_THROW(read->Serialize(shortRecord), vArchiveError);
}

}  // namespace

}  // namespace fiducial_mark_test
