/*
 * Checks the row height arithmetic by itself, then the listing on a document holding two photos
 * made from pictures in a scratch folder.
 */
#include "app/image_list.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/document.h"
#include "model/photo.h"
#include "testing/document_stand_ins.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace image_list_test {

namespace {

TEST(ImageList, ItemHeightsFollowThePictureShape) {
  EXPECT_EQ(ImageListItemHeight(2.0, 16), 69);    // twice as wide as high
  EXPECT_EQ(ImageListItemHeight(0.75, 16), 119);  // portrait: the thumbnail is capped
  EXPECT_EQ(ImageListItemHeight(1.0, 16), 119);
  // 100 / 1.5 is 66.67, cut to 66 before the 19 of the text line is added.
  EXPECT_EQ(ImageListItemHeight(1.5, 16), 85);
  // A computed height is at least 19, so 16 can only be the default passed in.
  EXPECT_EQ(ImageListItemHeight(0.0, 16), 16);    // no picture
  EXPECT_EQ(ImageListItemHeight(std::numeric_limits<double>::quiet_NaN(), 16), 16);
}

TEST(ImageList, ListsTheImagesOfAKindInOrder) {
  tsy::testing::ScratchDir dir;
  tsy::testing::ScriptedPerson person;
  tsy::testing::FakeDocumentHost host;
  vDoc doc;
  tsy::testing::WritePicture(dir / "a.png");
  tsy::testing::WritePicture(dir / "b.png");
  vPhoto* a = doc.AddPhoto((dir / "a.png").string(), nullptr, nullptr);
  vPhoto* b = doc.AddPhoto((dir / "b.png").string(), nullptr, nullptr);
  EXPECT_EQ(ImageListEntries(doc, kImageListPhotos), (std::vector<vProjectImage*>{a, b}));
  // Added photos also join the list of all images, in the same order.
  EXPECT_EQ(ImageListEntries(doc, kImageListAll), (std::vector<vProjectImage*>{a, b}));
  EXPECT_TRUE(ImageListEntries(doc, kImageListTextures).empty());
  // 7 is none of the three kinds and takes the default branch.
  EXPECT_TRUE(ImageListEntries(doc, 7).empty());
}

}  // namespace

}  // namespace image_list_test
