/*
 * Checks how a line's segment in one photo is stored, bound to its marks and measured. Bytes built
 * by hand are read through Load, which binds the segment to a line record and two marks when the
 * photo has them, and the tests then look at the result from the segment, the record and the
 * photo. The geometry tests skip the archive and use Segment, which is bound from the start. The
 * fixture's entities refer to each other, so the order in which a test adds marks or records
 * before loading decides whether binding succeeds.
 */
#include "model/photo_edge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/vanishing_direction.h"
#include "model/vanishing_line.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace photo_edge_test {

namespace {

using tsy::testing::ByteBuilder;

class PhotoEdgeTest : public ::testing::Test {
 protected:
  // Sets up one photo with a 36 by 24 film and the principal point in the middle, and one line
  // from point 3 to point 8, both marked in the photo. The line is never handed to the project
  // here, yet the tests find it in project.lines, so constructing it under a live project is
  // enough to register it.
  PhotoEdgeTest() {
    object = new vObject("Box");
    photo = new vPhoto("one.jpg", nullptr, nullptr, 0);
    photo->m00 = 36.0;
    photo->m01 = photo->m10 = 0.0;
    photo->m11 = 24.0;
    photo->principal = v2DPoint(0.5, 0.5);
    a = new vPoint(3);
    b = new vPoint(8);
    markA = new vPointMark(photo, a->GetPosition(0), kMarkExact, 0.1, 0.1);
    markB = new vPointMark(photo, b->GetPosition(0), kMarkExact, 0.2, 0.2);
    line = new vEdge(0, 0, a, b, object, 2, 0);
  }

  // Bound by hand to the line's first record, with companion 0. The pointer is not kept by the
  // fixture; the segment is reached afterwards through the record and the photo.
  vPhotoEdge* Segment() { return new vPhotoEdge(line->records.First(), markA, markB, photo, 0); }

  // A segment record read into the photo.
  vPhotoEdge* Load(const std::string& bytes) {
    // The archive must be used up exactly. A reader that took too few bytes would leave the next
    // record in a real project file misaligned.
    vArchive ar = vArchive::FromString(bytes);
    auto* segment = new vPhotoEdge(photo);
    segment->Serialize(ar, project.lines);
    EXPECT_TRUE(ar.AtEnd());
    return segment;
  }

  vProject project;
  vObject* object;
  vPhoto* photo;
  vPoint* a;
  vPoint* b;
  vPointMark* markA;
  vPointMark* markB;
  vEdge* line;
};

TEST_F(PhotoEdgeTest, RecordRoundTrip) {
  vPhotoEdge* segment = Segment();
  vArchive out;
  segment->Serialize(out, project.lines);
  // The record is eight bytes: a 16-bit version, the 32-bit line id and the 16-bit companion.
  // Marks and line record are not stored, so loading has to find them again from the line's ends
  // and the photo.
  const std::string bytes = ByteBuilder().U16(1).I32(line->Id()).I16(0).Bytes();
  ASSERT_EQ(out.BytesAsString(), bytes);

  vPhotoEdge* loaded = Load(bytes);
  ASSERT_TRUE(loaded->IsBound());
  EXPECT_EQ(loaded->Line(), line);
  EXPECT_EQ(loaded->record, line->records.First());
  EXPECT_EQ(loaded->markA, markA);
  EXPECT_EQ(loaded->markB, markB);
  EXPECT_EQ(loaded->companion, 0);
  // Binding has two sides: the segment must be listed by both the line's record and the photo, not
  // just point at them.
  EXPECT_TRUE(line->records.First()->segments.Contains(loaded));
  EXPECT_TRUE(photo->segments.Contains(loaded));
  vArchive again;
  loaded->Serialize(again, project.lines);
  EXPECT_EQ(again.BytesAsString(), bytes);
}

// A version 0 record ends after the line id. It loads as companion 0 and is written back as
// version 1, so saving upgrades old records.
TEST_F(PhotoEdgeTest, VersionZeroHasNoCompanionWord) {
  vPhotoEdge* loaded = Load(ByteBuilder().U16(0).I32(line->Id()).Bytes());
  EXPECT_TRUE(loaded->IsBound());
  EXPECT_EQ(loaded->companion, 0);
  vArchive out;
  loaded->Serialize(out, project.lines);
  EXPECT_EQ(out.BytesAsString(), ByteBuilder().U16(1).I32(line->Id()).I16(0).Bytes());
}

// Companion 1 ties the segment to the marks' mirror marks instead of the marks themselves. Both
// ends are needed, so the first load, made while just A has a mirror mark, stays unbound.
TEST_F(PhotoEdgeTest, CompanionSegmentEndsAtTheMirrorMarks) {
  auto* mirrorA = new vPhotoMark33(markA, nullptr);
  vPhotoEdge* lonely = Load(ByteBuilder().U16(1).I32(line->Id()).I16(1).Bytes());
  // B has no mirror mark: the segment cannot be placed.
  EXPECT_FALSE(lonely->IsBound());
  auto* mirrorB = new vPhotoMark33(markB, nullptr);
  vPhotoEdge* loaded = Load(ByteBuilder().U16(1).I32(line->Id()).I16(1).Bytes());
  ASSERT_TRUE(loaded->IsBound());
  EXPECT_EQ(loaded->markA, mirrorA);
  EXPECT_EQ(loaded->markB, mirrorB);
  EXPECT_EQ(loaded->companion, 1);
}

// For a moving object the record is chosen by the photo's position key. With key 5 and just the
// line's first record there is no match, and the loader does not fall back to another record.
TEST_F(PhotoEdgeTest, MovingOwnerPicksThePhotosRecord) {
  object->moving = 1;
  photo->positionKey = 5;
  // The marks belong to key-0 positions; the line is found over all of them.
  vPhotoEdge* none = Load(ByteBuilder().U16(1).I32(line->Id()).I16(0).Bytes());
  EXPECT_FALSE(none->IsBound());
  // Constructing the record with the line and key 5 adds it to the line, so the same bytes now
  // bind.
  auto* record = new vEdgePosition(line, 5);
  vPhotoEdge* loaded = Load(ByteBuilder().U16(1).I32(line->Id()).I16(0).Bytes());
  ASSERT_TRUE(loaded->IsBound());
  EXPECT_EQ(loaded->record, record);
}

TEST_F(PhotoEdgeTest, UnplacedSegmentsStayInThePhotoAndKeepTheirLine) {
  // Point 20 has no mark in this photo, so this line exists but one of its ends cannot be placed.
  auto* unmarked = new vEdge(0, 0, a, new vPoint(20), object, 2, 0);
  struct Case {
    const char* what;
    int32_t lineId;
  };
  const Case cases[] = {{"no line with that id", 99}, {"an end not marked here", unmarked->Id()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = ByteBuilder().U16(1).I32(c.lineId).I16(0).Bytes();
    vPhotoEdge* loaded = Load(bytes);
    EXPECT_FALSE(loaded->IsBound());
    EXPECT_EQ(loaded->Line(), nullptr);
    EXPECT_TRUE(photo->segments.Contains(loaded));
    vArchive out;
    loaded->Serialize(out, project.lines);
    // The id read is kept although Line() is null, so saving a project does not lose a reference
    // that could not be resolved.
    EXPECT_EQ(out.BytesAsString(), bytes);
    delete loaded;
    EXPECT_FALSE(photo->segments.Contains(loaded));
  }
  // Deleting a segment that never bound must not take the line it named along with it.
  EXPECT_TRUE(project.lines.Contains(unmarked));
}

// Each case must throw instead of leaving a half-read segment. The third holds four bytes, two for
// the version and two of the id's four. The segment lives on the stack, so its destructor also
// runs after the failed read.
TEST_F(PhotoEdgeTest, DamagedRecordsAreArchiveErrors) {
  const std::string cases[] = {
      ByteBuilder().U16(2).I32(line->Id()).I16(0).Bytes(),  // a newer version
      ByteBuilder().U16(1).I32(line->Id()).Bytes(),         // no companion word
      ByteBuilder().U16(1).I16(0).Bytes(),                  // cut in the id
  };
  for (const std::string& bytes : cases) {
    vArchive ar = vArchive::FromString(bytes);
    vPhotoEdge segment(photo);
    EXPECT_THROW(segment.Serialize(ar, project.lines), vArchiveError);
  }
}

TEST_F(PhotoEdgeTest, SegmentGeometry) {
  vPhotoEdge* segment = Segment();
  markA->computedX = 0.7;
  markA->computedY = 0.6;
  markB->computedX = 0.9;
  markB->computedY = 0.65;
  // The first argument selects the positions, 1 for measured and 2 for computed; false as the
  // second swaps the ends, so the computed segment starts at B's 0.9.
  const v2DSegment measured = segment->GetSegment(1, true);
  EXPECT_EQ(measured.StartPoint().x, 0.1);
  EXPECT_EQ(measured.EndPoint().y, 0.2);
  const v2DSegment computedBack = segment->GetSegment(2, false);
  EXPECT_EQ(computedBack.StartPoint().x, 0.9);
  EXPECT_EQ(computedBack.EndPoint().y, 0.6);

  EXPECT_TRUE(segment->IsInRect(v2DRect(0.05, 0.05, 0.25, 0.25), 1));
  // The rectangle test is strict: A's x of 0.1 equals the left edge and counts as outside, which
  // rules out the whole segment.
  EXPECT_FALSE(segment->IsInRect(v2DRect(0.1, 0.05, 0.25, 0.25), 1));  // A on the edge
  EXPECT_FALSE(segment->IsInRect(v2DRect(0.05, 0.05, 0.25, 0.25), 2));
  EXPECT_TRUE(segment->IsInRect(v2DRect(0.6, 0.5, 1.0, 0.7), 2));

  const v2DRect bounds = segment->GetBounds(2);
  // The bounds are the box around both ends, widened by 0.03 on each side: 0.7 - 0.03 = 0.67 on
  // the left and 0.65 + 0.03 = 0.68 at the bottom.
  EXPECT_DOUBLE_EQ(bounds.left, 0.67);
  EXPECT_DOUBLE_EQ(bounds.top, 0.57);
  EXPECT_DOUBLE_EQ(bounds.right, 0.93);
  EXPECT_DOUBLE_EQ(bounds.bottom, 0.68);
}

// Equal steps in picture fractions are not a diagonal on the film: 0.1 across and 0.1 down become
// 3.6 and 2.4, giving a unit direction of about (0.832, 0.555). A sense of -1 turns it round.
TEST_F(PhotoEdgeTest, ImageDirectionIsTakenOnTheFilm) {
  vPhotoEdge* segment = Segment();
  // 0.1 of the picture across is 3.6 mm, down 2.4 mm.
  const double length = std::hypot(3.6, 2.4);
  v2DDirection direction = segment->GetImageDirection();
  EXPECT_NEAR(direction.x, 3.6 / length, 1e-12);
  EXPECT_NEAR(direction.y, 2.4 / length, 1e-12);
  line->sense = -1;
  direction = segment->GetImageDirection();
  EXPECT_NEAR(direction.x, -3.6 / length, 1e-12);
  EXPECT_NEAR(direction.y, -2.4 / length, 1e-12);
}

TEST_F(PhotoEdgeTest, VanishingCandidateWeights) {
  vPhotoEdge* segment = Segment();
  const double length = std::hypot(0.1, 0.1);
  struct Case {
    int32_t representation;
    int32_t statusA, statusB;
    int32_t sense;
    double factor;
  };
  // The weight is the measured length times a factor for the representation, 1, 60 or 20 for 0, 1
  // and 2, and times 0.2 for each extruded mark. Two extruded ends with representation 1 give 60 *
  // 0.2 * 0.2 = 2.4.
  const Case cases[] = {
      {0, kMarkExact, kMarkExact, 0, 1.0},
      {1, kMarkExact, kMarkExact, 0, 60.0},
      {2, kMarkExact, kMarkExact, 1, 20.0},
      {1, kMarkExtruded, kMarkExact, 0, 12.0},
      {1, kMarkExtruded, kMarkExtruded, -1, 2.4},
      {2, kMarkExact, kMarkExtruded, -1, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "representation " << c.representation << ", statuses "
                                    << c.statusA << "/" << c.statusB);
    line->representation = c.representation;
    line->sense = c.sense;
    markA->status = c.statusA;
    markB->status = c.statusB;
    const std::unique_ptr<vVanishingLine> candidate = segment->MakeVanishingCandidate(1, 7);
    ASSERT_NE(candidate, nullptr);
    EXPECT_NEAR(candidate->Weight(), c.factor * length, 1e-12);
    EXPECT_EQ(candidate->Tag(), 7);
    // A negative sense makes the candidate start at B, x = 0.2; senses 0 and 1 start at A.
    EXPECT_EQ(candidate->StartPoint().x, c.sense < 0 ? 0.2 : 0.1);
  }
  // Very short segments give no candidate. With A at (0.1, 0.1), a length of 0.0009 is refused and
  // 0.0011 accepted, so the limit lies between them.
  markB->measuredX = 0.1009;
  markB->measuredY = 0.1;
  EXPECT_EQ(segment->MakeVanishingCandidate(1, 7), nullptr);
  markB->measuredX = 0.1011;
  EXPECT_NE(segment->MakeVanishingCandidate(1, 7), nullptr);
}

// Counts the photos whose axis status the model asks to refresh.
class RecordingPhotoSink : public vPhotoFactSink {
 public:
  // Keeps repeats, so a photo refreshed twice would show up as two entries.
  void RefreshAxisStatus(vPhoto& photo) override { refreshed.push_back(&photo); }
  std::vector<vPhoto*> refreshed;
};

TEST_F(PhotoEdgeTest, SenseAgainstThePhotosOwnAxisEstimate) {
  // Two X lines that meet to the right of the picture, at (0.9, 0.5).
  auto xLine = [&](double ax, double ay, double bx, double by) {
    // The counter is read afresh for each point, so the new ids do not collide with the fixture's
    // 3 and 8.
    vPoint* p = new vPoint(g_pointIdCounter + 1);
    vPoint* q = new vPoint(g_pointIdCounter + 1);
    new vPointMark(photo, p->GetPosition(0), kMarkExact, ax, ay);
    new vPointMark(photo, q->GetPosition(0), kMarkExact, bx, by);
    auto* drawn = new vEdge(kKindAxisX, 0, p, q, object, 1, 0);
    drawn->ShowInAllPhotos(1);
    return drawn;
  };
  vEdge* upper = xLine(0.1, 0.4, 0.5, 0.45);
  xLine(0.1, 0.6, 0.5, 0.55);
  // No Y line is drawn in the photo, so there is nothing to estimate that axis from and the result
  // is null rather than a guess.
  EXPECT_EQ(photo->AxisImageDirection(v2DPoint(0.1, 0.4), kKindAxisY), nullptr);
  const std::unique_ptr<v2DDirection> along = photo->AxisImageDirection(v2DPoint(0.1, 0.4), kKindAxisX);
  ASSERT_NE(along, nullptr);
  // Along the lines, one way or the other.
  EXPECT_NEAR(std::fabs(Cross(along->Vector(), v2DVector(0.8, 0.1))) / std::hypot(0.8, 0.1), 0.0,
              1e-3);

  // A segment drawn the other way round has the other sense.
  const int32_t forward = upper->FindSegmentInPhoto(photo)->SenseToward(kKindAxisX);
  EXPECT_NE(forward, 0);
  // From (0.5, 0.3) to (0.1, 0.25) is (-0.4, -0.05), exactly opposite to the upper line's (0.4,
  // 0.05), so the two senses must differ in sign.
  vPoint* c = new vPoint(g_pointIdCounter + 1);
  vPoint* d = new vPoint(g_pointIdCounter + 1);
  new vPointMark(photo, c->GetPosition(0), kMarkExact, 0.5, 0.3);
  new vPointMark(photo, d->GetPosition(0), kMarkExact, 0.1, 0.25);
  auto* backwards = new vEdge(0, 0, c, d, object, 2, 0);
  backwards->ShowInAllPhotos(1);
  EXPECT_EQ(backwards->FindSegmentInPhoto(photo)->SenseToward(kKindAxisX), -forward);
  EXPECT_EQ(backwards->FindSegmentInPhoto(photo)->SenseToward(kKindAxisZ), 0);

  // Measuring a line's sense asks for the photo's axis status to be refreshed.
  RecordingPhotoSink sink;
  InstallPhotoFactSink(&sink);
  upper->UpdateAxisSense(kKindAxisX);
  // The sink is a local object, so it is uninstalled before the test returns; the hook would
  // otherwise point at a dead object.
  InstallPhotoFactSink(nullptr);
  EXPECT_EQ(upper->imageSense, forward);
  EXPECT_EQ(sink.refreshed, std::vector<vPhoto*>{photo});
}

// Both segments share the same marks but belong to different records of the line. Deleting the
// photo has to take down both, and the line with them, without touching anything twice.
TEST_F(PhotoEdgeTest, PhotoWithTwoSegmentsOfOneLineGoesCleanly) {
  Segment();
  auto* moved = new vEdgePosition(line, 4);
  new vPhotoEdge(moved, markA, markB, photo, 0);
  ASSERT_EQ(photo->segments.Count(), 2);
  delete photo;
  EXPECT_TRUE(project.lines.IsEmpty());
}

// An unbound segment has no record and no marks to leave, so its destructor must cope with their
// absence and still drop out of the photo's list.
TEST_F(PhotoEdgeTest, UnboundSegmentDiesQuietly) {
  auto* segment = new vPhotoEdge(photo);
  delete segment;
  EXPECT_TRUE(photo->segments.IsEmpty());
  EXPECT_TRUE(project.lines.Contains(line));
}

}  // namespace

}  // namespace photo_edge_test
