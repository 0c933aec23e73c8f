/*
 * Exercises stations through a project: their ids and lookup, their archive record, the blocks
 * they add to an adjustment, and their ownership of photos and photo pairs. The fixture holds a
 * project for each test and a helper that attaches photos to a station. Ownership is checked by
 * counting what stays in the global and per-station lists after a delete, a move or a rebuild.
 */
#include "model/station.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/photo_pair.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace station_test {

namespace {

using tsy::testing::ByteBuilder;

class StationTest : public ::testing::Test {
 protected:
  // The caller gets a plain pointer but must not delete the photo while its station lives on to do
  // so: the station's destructor deletes the photos in its list.
  vPhoto* PhotoOf(vStation* station) {
    vPhoto* photo = new vPhoto("photo.jpg", nullptr, nullptr, 0);
    photo->SetStation(station);
    photo->focalState = 2;
    return photo;
  }

  vProject project;
};

TEST_F(StationTest, ConsecutiveIdsAndLookup) {
  vStation* first = project.NewStationPoint();
  vStation* second = project.NewStationPoint();
  // Compared with the first id rather than a fixed number, so the test does not depend on where
  // the counter starts.
  EXPECT_EQ(second->Id(), first->Id() + 1);
  EXPECT_EQ(FindStation(second->Id()), second);
  EXPECT_EQ(FindStation(99), nullptr);
  EXPECT_TRUE(first->point->IsStation());
  EXPECT_EQ(first->point->positions.First(), first);
  EXPECT_EQ(first->key, 0);
}

TEST_F(StationTest, RecordIsWrittenByteForByteAndRaisesTheCounter) {
  vStation* station = project.NewStationPoint();
  station->coordinate.SetXYZ(1.0, 2.0, 3.0);
  station->coordinate.stateX = station->coordinate.stateY = station->coordinate.stateZ = 2;
  station->stationWord = 5;
  // The first three rows are the position's part of the record; the last row is the station's own:
  // version 0, id and station word 5.
  const std::string expected = ByteBuilder()
                                   .U16(0).F64(1.0).F64(2.0).F64(3.0).U16(2).U16(2).U16(2)
                                   .U16(1).I32(0).F64(0.0).F64(0.0).F64(0.0).I16(0).I16(0).I16(0)
                                   .F64(0.0)
                                   .U16(0).I32(station->Id()).I16(5)
                                   .Bytes();
  vArchive out;
  station->Serialize(out);
  EXPECT_EQ(out.BytesAsString(), expected);

  std::string fromFile = expected;
  // The record ends with a four-byte id and a two-byte station word, so the id starts six bytes
  // before the end; only it changes, to 40.
  fromFile.replace(fromFile.size() - 6, 4, ByteBuilder().I32(40).Bytes());
  vArchive in = vArchive::FromString(fromFile);
  // The constructor gives this station an id of its own, which loading then overwrites with 40.
  vStation* loaded = new vStation(new vPoint());
  loaded->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(loaded->Id(), 40);
  EXPECT_GE(g_stationIdCounter, 40);
  EXPECT_EQ(loaded->stationWord, 5);
  EXPECT_EQ(loaded->coordinate.y, 2.0);
}

// Counts point and axis blocks alike, so a total of 0 means that nothing at all was added.
class CountingSink : public vPositionBlockSink {
 public:
  void AddPointBlock(vPointPosition&) override { ++blocks; }
  void AddAxisBlock(vPointPosition&, int) override { ++blocks; }
  int blocks = 0;
};

TEST_F(StationTest, FixedStationsAddNoBlocks) {
  vStation* station = project.NewStationPoint();
  station->chosen = 1;
  EXPECT_TRUE(station->IsInAdjustment());
  CountingSink fixed;
  station->CreateAxisTerms(fixed, 1);
  EXPECT_EQ(fixed.blocks, 0);
  CountingSink free;
  station->CreateAxisTerms(free, 0);
  EXPECT_EQ(free.blocks, 1);
}

TEST_F(StationTest, DeletingAStationDeletesItsPhotos) {
  vStation* station = project.NewStationPoint();
  PhotoOf(station);
  PhotoOf(station);
  vPhoto* elsewhere = PhotoOf(project.NewStationPoint());
  // Deleting the point takes its station along, and the station its two photos; of three photos
  // and two stations, one of each is left.
  delete station->point;
  EXPECT_EQ(g_photos->Count(), 1);
  EXPECT_EQ(g_photos->First(), elsewhere);
  EXPECT_EQ(g_stations->Count(), 1);
  EXPECT_EQ(g_images->Count(), 1);
}

TEST_F(StationTest, PhotoChangingStationMovesBetweenLists) {
  vStation* a = project.NewStationPoint();
  vStation* b = project.NewStationPoint();
  vPhoto* photo = PhotoOf(a);
  vPhoto* partner = PhotoOf(a);
  // The pair is not kept in a variable because it enters the lists of the station and of both
  // photos, where the checks below look for it.
  new vPhotoPair(a, photo, partner);
  // Setting the station the photo already has must leave its pair alone; only the real move to b
  // ends it, for the partner and station a as well.
  photo->SetStation(a);
  EXPECT_EQ(photo->photoPairs.Count(), 1);
  photo->SetStation(b);
  EXPECT_EQ(a->photos.Count(), 1);
  EXPECT_EQ(b->photos.First(), photo);
  EXPECT_TRUE(photo->photoPairs.IsEmpty());
  EXPECT_TRUE(partner->photoPairs.IsEmpty());
  EXPECT_TRUE(a->pairs.IsEmpty());
}

// Marks one new point in each of the photos, at slightly different places.
void MarkSharedPoint(const std::vector<vPhoto*>& photos, double x, double y) {
  vPointMark* first = CreatePointWithMark(photos[0], 0, kMarkExact, x, y);
  // The first photo creates the point and the others mark that same position, each 0.01 further
  // right: x = 0.2 becomes 0.21 in the second photo.
  for (std::size_t i = 1; i < photos.size(); ++i) {
    new vPointMark(photos[i], first->position, kMarkExact, x + 0.01 * i, y);
  }
}

TEST_F(StationTest, RebuildKeepsThePairsWhoseRotationWasFound) {
  vStation* station = project.NewStationPoint();
  vPhoto* p1 = PhotoOf(station);
  vPhoto* p2 = PhotoOf(station);
  vPhoto* p3 = PhotoOf(station);
  MarkSharedPoint({p1, p2}, 0.2, 0.3);
  MarkSharedPoint({p1, p2}, 0.7, 0.6);
  MarkSharedPoint({p2, p3}, 0.4, 0.8);
  MarkSharedPoint({p2, p3}, 0.6, 0.1);
  MarkSharedPoint({p1, p3}, 0.5, 0.5);  // only one point joins 1 and 3

  station->RebuildPhotoPairs();
  // Three pairs are tried: p1-p2 and p2-p3 share two points each and stay, while p1-p3 shares one
  // and is dropped. The kept ones follow the order of the photos in the station, and p2 belongs to
  // both.
  ASSERT_EQ(station->pairs.Count(), 2);
  vPhotoPair* first = station->pairs.First();
  vPhotoPair* second = station->pairs.Tail()->item;
  EXPECT_EQ(first->photoA, p1);
  EXPECT_EQ(first->photoB, p2);
  EXPECT_EQ(second->photoA, p2);
  EXPECT_EQ(second->photoB, p3);
  EXPECT_EQ(p1->photoPairs.Count(), 1);
  EXPECT_EQ(p2->photoPairs.Count(), 2);

  // Rebuilding again gives the same, without doubles.
  station->RebuildPhotoPairs();
  EXPECT_EQ(station->pairs.Count(), 2);
  EXPECT_EQ(p2->photoPairs.Count(), 2);
}

}  // namespace

}  // namespace station_test
