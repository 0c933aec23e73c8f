/*
 * Pins the stored form of a line by comparing bytes built by hand with what vEdge::Serialize
 * writes and reads. Store and Load run the same Serialize in its two directions, and every load
 * resolves point ids and the owner name against the object and points the fixture puts in place.
 * Tests for older formats load the old layout and then store the line again, expecting the current
 * layout. Damaged input has to surface as vArchiveError, and the last test covers a per-key record
 * without a line record around it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/object.h"
#include "model/point.h"
#include "model/project.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace edge_record_test {

namespace {

using tsy::testing::ByteBuilder;

class EdgeRecordTest : public ::testing::Test {
 protected:
  // The project member exists before this body runs. Nothing here adds the object and points to it
  // explicitly, yet loading looks them up in project.objects and project.points.
  EdgeRecordTest() {
    box = new vObject("Box");
    p4 = new vPoint(4);
    p9 = new vPoint(9);
  }

  std::string Store(vEdge& line) {
    vArchive ar;
    line.Serialize(ar, project.objects, project.points);
    return ar.BytesAsString();
  }

  // Reads the bytes into a new line of the project.
  vEdge* Load(const std::string& bytes) {
    // Reaching the end of the bytes is part of each successful load: a reader that skipped a
    // trailing field would otherwise go unnoticed.
    vArchive ar = vArchive::FromString(bytes);
    auto* line = new vEdge();
    line->Serialize(ar, project.objects, project.points);
    EXPECT_TRUE(ar.AtEnd());
    return line;
  }

  // A record of the given version up to the point ids.
  static ByteBuilder Head(uint16_t version, int32_t id, uint16_t axis, uint16_t plane) {
    // These fields come first in all versions, 18 bytes in total, so callers append only what
    // differs. The ids 4 and 9 match the fixture's points.
    ByteBuilder b;
    b.U16(version).I32(id).U16(axis).U16(plane).I32(4).I32(9);
    return b;
  }

  vProject project;
  vObject* box;
  vPoint* p4;
  vPoint* p9;
};

TEST_F(EdgeRecordTest, CurrentRecordIsWrittenFieldByField) {
  // The constructor already makes the record for key 0, so adding key 7 below gives the two
  // records counted in the bytes.
  auto* line = new vEdge(kKindAxisZ, kKindPlaneZX, p4, p9, box, 1, 0);
  line->sense = -1;
  line->objectSense = 1;
  line->representation2 = 2;
  vEdgePosition* first = line->records.First();
  first->length = 2.5;
  first->enteredLength = 3.0;
  first->lengthState = vEdgePosition::kLengthKnown;
  first->lengthKnown = 1;
  auto* second = new vEdgePosition(line, 7);
  second->length = 1.25;
  second->lengthState = vEdgePosition::kLengthComputed;

  ByteBuilder expected;
  // After the point ids come sense, objectSense, representation and representation2, which is why
  // -1, 1, 1, 2 is expected.
  expected.U16(3).I32(line->Id()).U16(3).U16(6).I32(4).I32(9).I32(-1).I32(1).I32(1).I32(2);
  expected.Text("Box").U32(2);
  expected.U16(0).I32(0).F64(2.5).U16(2).F64(3.0).I16(1);
  expected.U16(0).I32(7).F64(1.25).U16(3).F64(0.0).I16(0);
  const std::string bytes = Store(*line);
  ASSERT_EQ(bytes, expected.Bytes());

  vEdge* loaded = Load(bytes);
  EXPECT_EQ(loaded->Id(), line->Id());
  EXPECT_EQ(loaded->axisKind, kKindAxisZ);
  // The axis hint has no field of its own in the bytes; loading sets it from the axis kind.
  EXPECT_EQ(loaded->axisHint, kKindAxisZ);
  EXPECT_EQ(loaded->planeKind, kKindPlaneZX);
  EXPECT_EQ(loaded->pointA, p4);
  EXPECT_EQ(loaded->pointB, p9);
  EXPECT_EQ(loaded->owner, box);
  EXPECT_TRUE(p4->linesFrom.Contains(loaded));
  EXPECT_TRUE(p9->linesTo.Contains(loaded));
  EXPECT_TRUE(box->lines.Contains(loaded));
  ASSERT_EQ(loaded->records.Count(), 2);
  EXPECT_EQ(loaded->FindPosition(7)->lengthState, vEdgePosition::kLengthComputed);
  EXPECT_EQ(loaded->FindPosition(0)->lengthKnown, 1);
  EXPECT_EQ(Store(*loaded), bytes);
}

TEST_F(EdgeRecordTest, LoadingRaisesTheLineCounter) {
  ByteBuilder b = Head(3, 41, 0, 0);
  b.I32(0).I32(0).I32(2).I32(2).Text("Box").U32(0);
  Load(b.Bytes());
  // The stored id replaces the one the constructor gave and lifts the counter to 41, so the next
  // new line gets 42 and cannot collide with a loaded one.
  EXPECT_EQ(g_lineIdCounter, 41);
  EXPECT_EQ((new vEdge())->Id(), 42);
}

TEST_F(EdgeRecordTest, OlderVersionsReadTheirOwnSenseAndRepresentationFields) {
  struct Case {
    uint16_t version;
    std::string fields;  // between the point ids and the owner name
    int32_t sense;
    int32_t objectSense;
    int32_t representation;
    int32_t representation2;
  };
  // Version 0 stores the sense as a double: -0.5 gives -1, while 0.0 and 3.0 both give 1. Versions
  // 0 to 2 store a 16-bit flag where zero means representation 2 and nonzero means 0, so 7 acts
  // like 1. Version 2 adds a second such flag for representation2, which is 2 in the older
  // versions. Version 3 stores all four values directly.
  const Case cases[] = {
      {0, ByteBuilder().F64(-0.5).U16(1).Bytes(), -1, 0, 0, 2},
      {0, ByteBuilder().F64(0.0).U16(0).Bytes(), 1, 0, 2, 2},
      {0, ByteBuilder().F64(3.0).U16(7).Bytes(), 1, 0, 0, 2},
      {1, ByteBuilder().I32(-1).I32(1).U16(0).Bytes(), -1, 1, 2, 2},
      {1, ByteBuilder().I32(1).I32(-1).U16(5).Bytes(), 1, -1, 0, 2},
      {2, ByteBuilder().I32(0).I32(0).U16(1).U16(0).Bytes(), 0, 0, 0, 2},
      {2, ByteBuilder().I32(0).I32(0).U16(0).U16(3).Bytes(), 0, 0, 2, 0},
      {3, ByteBuilder().I32(1).I32(0).I32(1).I32(0).Bytes(), 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << ", sense " << c.sense);
    std::string bytes = Head(c.version, 5, kKindAxisY, 0).Bytes() + c.fields;
    bytes += ByteBuilder().Text("Box").U32(1).U16(0).I32(0).F64(1.5).U16(2).F64(1.5).I16(1).Bytes();
    vEdge* line = Load(bytes);
    EXPECT_EQ(line->sense, c.sense);
    EXPECT_EQ(line->objectSense, c.objectSense);
    EXPECT_EQ(line->representation, c.representation);
    EXPECT_EQ(line->representation2, c.representation2);
    EXPECT_EQ(line->pointA, p4);
    EXPECT_EQ(line->FindPosition(0)->enteredLength, 1.5);

    // Written back in the current form.
    ByteBuilder current = Head(3, 5, kKindAxisY, 0);
    current.I32(c.sense).I32(c.objectSense).I32(c.representation).I32(c.representation2);
    current.Text("Box").U32(1).U16(0).I32(0).F64(1.5).U16(2).F64(1.5).I16(1);
    EXPECT_EQ(Store(*line), current.Bytes());
    // Deleting the line takes it out of the lists before the next row loads another line with id
    // 5.
    delete line;
  }
}

TEST_F(EdgeRecordTest, StoredKindsAreCheckedOnLoad) {
  struct Case {
    uint16_t axis;
    uint16_t plane;
    int32_t axisAfter;
    int32_t planeAfter;
  };
  // A plane kind of 7 is kept, but 8 and 0xFFFF become 0. The axis kind passes through unchanged,
  // even a plane value such as 4, and 0xFFFF arrives as 65535 rather than -1.
  const Case cases[] = {
      {1, 6, 1, 6}, {0, 7, 0, 7}, {0, 8, 0, 0}, {4, 0xFFFF, 4, 0}, {0xFFFF, 0, 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << ", plane " << c.plane);
    ByteBuilder b = Head(3, 5, c.axis, c.plane);
    b.I32(0).I32(0).I32(2).I32(2).Text("Box").U32(0);
    vEdge* line = Load(b.Bytes());
    EXPECT_EQ(line->axisKind, c.axisAfter);
    EXPECT_EQ(line->axisHint, c.axisAfter);
    EXPECT_EQ(line->planeKind, c.planeAfter);
    delete line;
  }
}

TEST_F(EdgeRecordTest, LineWithMissingEndsOrOwnerJoinsNothing) {
  struct Case {
    int32_t idA;
    int32_t idB;
    std::string owner;
  };
  // One failed lookup is enough to leave everything unlinked, even if the other end was found. The
  // last row shows that owner names are case-sensitive.
  const Case cases[] = {{4, 77, "Box"}, {77, 9, "Box"}, {4, 9, "Nowhere"}, {4, 9, "box"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.idA << "-" << c.idB << " in " << c.owner);
    ByteBuilder b;
    b.U16(3).I32(5).U16(0).U16(0).I32(c.idA).I32(c.idB).I32(0).I32(0).I32(2).I32(2);
    b.Text(c.owner).U32(0);
    vEdge* line = Load(b.Bytes());
    EXPECT_FALSE(line->IsBound());
    EXPECT_EQ(line->owner, nullptr);
    // The loading constructor joins the line list before anything is read, so an unbound line is
    // still found there.
    EXPECT_TRUE(project.lines.Contains(line));
    EXPECT_TRUE(p4->linesFrom.IsEmpty());
    EXPECT_TRUE(p9->linesTo.IsEmpty());
    EXPECT_TRUE(box->lines.IsEmpty());
    delete line;
  }
}

TEST_F(EdgeRecordTest, LineWithoutOwnerKeepsItsEndsThroughTheFile) {
  // Having no owner differs from naming one that cannot be found: here the ends are still bound
  // and linked.
  auto* line = new vEdge(0, 0, p4, p9, nullptr, 2, 0);
  vEdge* loaded = Load(Store(*line));
  EXPECT_TRUE(loaded->IsBound());
  EXPECT_EQ(loaded->owner, nullptr);
  EXPECT_TRUE(p4->linesFrom.Contains(loaded));
}

TEST_F(EdgeRecordTest, OwnerIsTheLastObjectOfThatName) {
  // Created after the fixture's object of the same name, so the lookup has two candidates and must
  // settle on the later one.
  auto* second = new vObject("Box");
  ByteBuilder b = Head(3, 5, 0, 0);
  b.I32(0).I32(0).I32(2).I32(2).Text("Box").U32(0);
  vEdge* line = Load(b.Bytes());
  EXPECT_EQ(line->owner, second);
  EXPECT_TRUE(second->lines.Contains(line));
  EXPECT_FALSE(box->lines.Contains(line));
}

TEST_F(EdgeRecordTest, DamagedRecordsAreArchiveErrors) {
  const std::string good = Head(3, 5, 0, 0).I32(0).I32(0).I32(2).I32(2).Text("Box").U32(1).Bytes() +
                           ByteBuilder().U16(0).I32(0).F64(1.0).U16(0).F64(0.0).I16(0).Bytes();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The huge count has no record bytes behind it, and the count of 2 has only one record. Dropping
  // 3 bytes removes the final 16-bit field and one byte of the entered length; keeping 9 bytes
  // stops halfway through the plane kind.
  const Case cases[] = {
      {"a newer version", Head(4, 5, 0, 0).I32(0).I32(0).I32(2).I32(2).Text("Box").U32(0).Bytes()},
      {"more records than bytes", Head(3, 5, 0, 0).I32(0).I32(0).I32(2).I32(2).Text("Box").U32(0xFFFFFFFFu).Bytes()},
      {"one record too many", Head(3, 5, 0, 0).I32(0).I32(0).I32(2).I32(2).Text("Box").U32(2).Bytes() +
                                  ByteBuilder().U16(0).I32(0).F64(1.0).U16(0).F64(0.0).I16(0).Bytes()},
      {"cut inside a record", good.substr(0, good.size() - 3)},
      {"cut in the head", good.substr(0, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vArchive ar = vArchive::FromString(c.bytes);
    // The line is destroyed after the exception, so its destructor also has to cope with a partly
    // read line.
    vEdge line;
    EXPECT_THROW(line.Serialize(ar, project.objects, project.points), vArchiveError);
  }
  // The undamaged bytes must load, which shows that the damage alone causes the errors above.
  vArchive ar = vArchive::FromString(good);
  vEdge line;
  EXPECT_NO_THROW(line.Serialize(ar, project.objects, project.points));
}

TEST_F(EdgeRecordTest, PerKeyRecordRoundTrip) {
  vEdge line;
  // Declared after the line and therefore destroyed first, the record leaves the line's list
  // before the line's destructor deletes the records it still holds.
  vEdgePosition record(&line, 12);
  record.length = 7.75;
  record.enteredLength = 8.0;
  record.lengthState = vEdgePosition::kLengthKnown;
  record.lengthKnown = 1;
  record.directionFactor = 3;
  vArchive out;
  record.Serialize(out);
  const std::string expected = ByteBuilder().U16(0).I32(12).F64(7.75).U16(2).F64(8.0).I16(1).Bytes();
  ASSERT_EQ(out.BytesAsString(), expected);

  vArchive in = vArchive::FromString(expected);
  // Starts with key 0 so that the 12 checked below can only come from the bytes.
  vEdgePosition copy(&line, 0);
  copy.Serialize(in);
  EXPECT_EQ(copy.key, 12);
  EXPECT_EQ(copy.length, 7.75);
  EXPECT_EQ(copy.enteredLength, 8.0);
  EXPECT_EQ(copy.lengthState, 2);
  EXPECT_EQ(copy.lengthKnown, 1);
  // Not stored: a fresh record starts from 0.
  EXPECT_EQ(copy.directionFactor, 0);
}

}  // namespace

}  // namespace edge_record_test
