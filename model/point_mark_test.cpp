/*
 * Checks how a mark on a photo behaves in the model: what it repaints, how selection is counted,
 * how moves and deletions spread to related marks, and what its record looks like in the archive.
 * The tests share a fixture that sets up an empty project with one photo and a view that records
 * repaint requests. Test bodies create points, marks and further photos with plain new and leave
 * most of them to the project, which takes them down through its photos. The lists and counters
 * behind g_photos, g_points and g_selectedMarks are global, so a test that depends on a count
 * starts from a known one.
 */
#include "model/point_mark.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/rect2d.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/project.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"
#include "testing/curve_stand_ins.h"

namespace point_mark_test {

namespace {

using tsy::testing::ByteBuilder;

// A photo view that records what it was asked to repaint.
class RecordingView : public vImageViewSink {
 public:
  void InvalidateImageRect(const v2DRect& rect) override { rects.push_back(rect); }
  void ShowNoPicture() override {}
  std::vector<v2DRect> rects;
};

// The curve object of the test traces.
class LineCurve : public tsy::testing::StandInCurveObject {};

// A straight trace from (0.5, 0) to (0.5, 1) that marks can be mirrored across.
class VerticalTrace : public tsy::testing::StandInCurveTrace {
 public:
  vCurveObject* GetOwner() const override { return &curve; }
  // The foot keeps the height of the point and takes the x of the trace. As the trace runs from y
  // = 0 to y = 1, that height is also the curve parameter: (0.3, 0.4) gives the foot (0.5, 0.4)
  // and returns 0.4. Nothing is clamped at the ends.
  double ProjectPoint(const v2DPoint& at, v2DPoint& foot, double, int32_t) override {
    foot = v2DPoint(0.5, at.y);
    return at.y;
  }
  // The number handed back is the count after adding, so the first mark gets 1.
  int32_t AddMark(vPointMark* mark) override {
    marks.push_back(mark);
    return static_cast<int32_t>(marks.size());
  }
  // std::erase does nothing when the mark is absent, so a repeated removal is harmless here.
  void RemoveMark(vPointMark* mark) override { std::erase(marks, mark); }
  void AddDependentMark(vPhotoMark33* mark) override { mirrors.push_back(mark); }
  void RemoveDependentMark(vPhotoMark33* mark) override { std::erase(mirrors, mark); }
  // The segment index is ignored: the whole trace serves as the mirror line whatever is asked for.
  bool GetMirrorSegment(int32_t, v2DPoint& start, v2DPoint& end) const override {
    start = v2DPoint(0.5, 0.0);
    end = v2DPoint(0.5, 1.0);
    return true;
  }
  std::vector<vPointMark*> marks;
  std::vector<vPhotoMark33*> mirrors;
  // Mutable because GetOwner is const but has to hand out a pointer through which the curve can be
  // changed.
  mutable LineCurve curve;
};

// Members are destroyed in reverse order, so the view goes before the project. That is why the
// destructor body has to unhook the view from the photo first.
class PointMarkTest : public ::testing::Test {
 protected:
  PointMarkTest() {
    photo = new vPhoto("photo.jpg", nullptr, nullptr, 0);
    photo->views.AddTail(&view);
  }
  ~PointMarkTest() override {
    // A test may have emptied the project, and the photo with it, so the pointer is looked up in
    // the global list before it is used.
    if (g_photos->Contains(photo)) photo->views.Remove(&view);
  }

  // The new point can be found by its id through g_points from here on, which is what lets a
  // record that names the id be read. The position starts without marks.
  vPointPosition* NewPosition(int32_t id) { return (new vPoint(id))->GetPosition(0); }

  // Outlives the project, whose marks may still refer to it.
  VerticalTrace trace;
  vProject project;
  RecordingView view;
  vPhoto* photo;
};

TEST_F(PointMarkTest, InvalidatesABiggerBoxWhenItStandsOut) {
  vPointMark* mark = CreatePointWithMark(photo, 0, kMarkExact, 0.5, 0.5);
  struct Case {
    int32_t status;
    int32_t selection;
    double halfWidth;
    double halfHeight;
  };
  // Either an approximate status or any selection is enough for the large box. Around (0.5, 0.5)
  // the small box has its left edge at 0.475 and its bottom at 0.54, the large one at 0.46 and
  // 0.6. The bottom is the larger y because picture coordinates grow downwards.
  const Case cases[] = {{kMarkExact, kMarkNotSelected, 0.025, 0.04},
                        {kMarkApproximate, kMarkNotSelected, 0.04, 0.1},
                        {kMarkExact, kMarkHighlighted, 0.04, 0.1},
                        {kMarkExact, kMarkSelected, 0.04, 0.1}};
  for (const Case& c : cases) {
    // Creating the mark or an earlier case may have left rectangles behind, and the count below is
    // meant for this one call.
    view.rects.clear();
    mark->status = c.status;
    mark->selection = c.selection;
    mark->Invalidate(1);
    ASSERT_EQ(view.rects.size(), 1u);
    EXPECT_DOUBLE_EQ(view.rects[0].left, 0.5 - c.halfWidth);
    EXPECT_DOUBLE_EQ(view.rects[0].bottom, 0.5 + c.halfHeight);
  }
  // The field was set directly, past the counting in g_selectedMarks. Deleting a mark that is
  // still selected lowers that count, so the mark is put back before the fixture tears it down.
  mark->selection = kMarkNotSelected;
}

TEST_F(PointMarkTest, SelectionCount) {
  vPointMark* a = CreatePointWithMark(photo, 0, kMarkExact, 0.1, 0.1);
  vPhoto* other = new vPhoto("other.jpg", nullptr, nullptr, 0);
  vPointMark* b = new vPointMark(other, a->position, kMarkExact, 0.2, 0.2);
  // The count is global and could carry over from another test, so it is set to a known start.
  g_selectedMarks = 0;
  // Selecting one mark of a point highlights the point's other marks, even in other photos. The
  // count goes up by one, as highlighted marks are not part of it.
  a->Point()->SelectMark(1, a);
  EXPECT_EQ(a->selection, kMarkSelected);
  EXPECT_EQ(b->selection, kMarkHighlighted);
  EXPECT_EQ(g_selectedMarks, 1);
  // Taking the highlight off an uncounted mark must leave the count alone, or it would drift below
  // the number of selected marks.
  b->Deselect(1);
  EXPECT_EQ(g_selectedMarks, 1);
  EXPECT_EQ(b->selection, kMarkNotSelected);
  // A selected mark that is deleted has to leave the count by itself, since nobody deselects it
  // first.
  delete a;
  EXPECT_EQ(g_selectedMarks, 0);
}

TEST_F(PointMarkTest, ResidualOnlyForExactMarksWithAComputedPosition) {
  vPointMark* mark = CreatePointWithMark(photo, 0, kMarkExact, 0.5, 0.5);
  mark->computedX = 0.8;
  mark->computedY = 0.1;
  // The computed position is filled in but not yet flagged valid, so the residual stays 0 although
  // the two positions differ.
  EXPECT_EQ(mark->Residual2(), 0.0);
  mark->computedValid = 1;
  // The squared distance from (0.5, 0.5) to (0.8, 0.1) is 0.3 * 0.3 + 0.4 * 0.4 = 0.25, with no
  // root taken.
  EXPECT_DOUBLE_EQ(mark->Residual2(), 0.09 + 0.16);
  // An extruded mark counts just like an exact one. Approximate and projected marks give 0 even
  // with a valid computed position.
  mark->status = kMarkExtruded;
  EXPECT_DOUBLE_EQ(mark->Residual2(), 0.25);
  mark->status = kMarkApproximate;
  EXPECT_EQ(mark->Residual2(), 0.0);
  mark->status = kMarkProjected;
  EXPECT_EQ(mark->Residual2(), 0.0);
}

TEST_F(PointMarkTest, CommonStatusOfSelectedMarksInShownPhotos) {
  // The result 6 means that no selected mark was found in a shown photo, and 5 further down that
  // the selected marks disagree. Other results are the status they share.
  EXPECT_EQ(CommonMarkStatus(), 6);
  vPointMark* a = CreatePointWithMark(photo, 0, kMarkExact, 0.1, 0.1);
  vPointMark* b = CreatePointWithMark(photo, 0, kMarkApproximate, 0.2, 0.2);
  // This photo gets no view, so it does not count as shown and the selected mark on it is passed
  // over.
  vPhoto* hidden = new vPhoto("hidden.jpg", nullptr, nullptr, 0);
  vPointMark* c = CreatePointWithMark(hidden, 0, kMarkExtruded, 0.2, 0.2);
  c->SetSelection(kMarkSelected, 1);
  EXPECT_EQ(CommonMarkStatus(), 6);
  a->SetSelection(kMarkSelected, 1);
  EXPECT_EQ(CommonMarkStatus(), kMarkExact);
  b->SetSelection(kMarkSelected, 1);
  EXPECT_EQ(CommonMarkStatus(), 5);
}

TEST_F(PointMarkTest, MidpointMarkKeepsItsEndsAndGoesWithThem) {
  vPointPosition* position = NewPosition(1);
  // The constructor makes three marks on the same photo and position: the midpoint at ((0.2 + 0.6)
  // / 2, (0.4 + 0.2) / 2) = (0.4, 0.3) and a handle at both ends.
  vMidpointMark* mid = new vMidpointMark(photo, position, v2DPoint(0.2, 0.4), v2DPoint(0.6, 0.2));
  ASSERT_NE(mid->endA, nullptr);
  ASSERT_NE(mid->endB, nullptr);
  EXPECT_DOUBLE_EQ(mid->measuredX, 0.4);
  EXPECT_DOUBLE_EQ(mid->measuredY, 0.3);
  EXPECT_EQ(position->marks.Count(), 3);
  EXPECT_EQ(photo->marks.Count(), 3);
  EXPECT_EQ(mid->endA->Anchor(), mid);

  // Moving the midpoint carries both handles by the same offset, so their distance from each other
  // is kept.
  mid->Move(0.5, 0.3, 1, 0);  // by (0.1, 0)
  EXPECT_DOUBLE_EQ(mid->endA->measuredX, 0.3);
  EXPECT_DOUBLE_EQ(mid->endA->measuredY, 0.4);
  EXPECT_DOUBLE_EQ(mid->endB->measuredX, 0.7);
  EXPECT_DOUBLE_EQ(mid->endB->measuredY, 0.2);

  mid->endB->status = kMarkApproximate;
  mid->endA->status = kMarkExtruded;
  // Moving one handle leaves the other in place and puts the midpoint halfway again: ((0.3 + 0.9)
  // / 2, (0.4 + 0.6) / 2) = (0.6, 0.5). The midpoint's status is worked out anew from the ends,
  // and here extruded wins over approximate.
  mid->endB->Move(0.9, 0.6, 1, 0);
  EXPECT_DOUBLE_EQ(mid->measuredX, 0.6);
  EXPECT_DOUBLE_EQ(mid->measuredY, 0.5);
  EXPECT_EQ(mid->status, kMarkExtruded);
  EXPECT_DOUBLE_EQ(mid->endA->measuredX, 0.3);

  // The handles go with their midpoint, and a point that loses its last mark goes too.
  delete mid;
  EXPECT_TRUE(photo->marks.IsEmpty());
  EXPECT_TRUE(g_points->IsEmpty());
}

TEST_F(PointMarkTest, DeletingAnEndHandleLeavesTheMidpoint) {
  vPointPosition* position = NewPosition(1);
  vMidpointMark* mid = new vMidpointMark(photo, position, v2DPoint(0.2, 0.4), v2DPoint(0.6, 0.2));
  // The midpoint's pointer to the handle has to be cleared, because the move below would otherwise
  // reach a deleted mark. The point stays, as two marks are left on it.
  delete mid->endA;
  EXPECT_EQ(mid->endA, nullptr);
  EXPECT_EQ(position->marks.Count(), 2);
  mid->Move(0.1, 0.1, 1, 0);
  EXPECT_EQ(g_points->Count(), 1);
}

TEST_F(PointMarkTest, MirrorMarkFollowsItsAnchorAndDiesWithIt) {
  vPointMark* anchor = CreatePointWithMark(photo, 0, kMarkExact, 0.3, 0.4);
  vPhotoMark33* mirror = new vPhotoMark33(anchor, &trace);
  EXPECT_EQ(anchor->dependent, mirror);
  EXPECT_EQ(trace.mirrors.size(), 1u);
  // A picture of unknown shape gets a square film, so the mirror image
  // across x = 0.5 is the same in picture fractions.
  EXPECT_NEAR(mirror->measuredX, 0.7, 1e-12);
  EXPECT_NEAR(mirror->measuredY, 0.4, 1e-12);
  // The mirror image is worked out again on each move of the anchor: 1 - 0.1 = 0.9 across, with
  // the height taken over.
  anchor->Move(0.1, 0.25, 1, 0);
  EXPECT_NEAR(mirror->measuredX, 0.9, 1e-12);
  EXPECT_NEAR(mirror->measuredY, 0.25, 1e-12);

  vPoint* point = anchor->Point();
  // A second mark in another photo keeps the point alive, so that its position can still be
  // examined once the anchor is gone.
  new vPointMark(new vPhoto("b.jpg", nullptr, nullptr, 0), anchor->position, kMarkExact, 0.5, 0.5);
  delete anchor;
  EXPECT_TRUE(trace.mirrors.empty());
  EXPECT_EQ(point->positions.First()->marks.Count(), 1);
  EXPECT_TRUE(photo->marks.IsEmpty());
}

TEST_F(PointMarkTest, DeletingTheMirrorLeavesTheAnchorWithout) {
  vPointMark* anchor = CreatePointWithMark(photo, 0, kMarkExact, 0.3, 0.4);
  // The mirror clears the anchor's link as it goes. The move that follows would otherwise try to
  // update a deleted mark.
  delete new vPhotoMark33(anchor, &trace);
  EXPECT_EQ(anchor->dependent, nullptr);
  anchor->Move(0.2, 0.2, 1, 0);
  EXPECT_EQ(photo->marks.Count(), 1);
}

TEST_F(PointMarkTest, SnappedMarkMovesAlongItsTrace) {
  // A mark created with a trace is placed on its foot point, so the given x of 0.3 becomes 0.5.
  vPointMark* mark = CreatePointWithMark(photo, 0, kMarkExact, 0.3, 0.4, &trace);
  EXPECT_EQ(mark->SnapTrace(), &trace);
  EXPECT_EQ(mark->measuredX, 0.5);
  // The target is projected onto the trace again: (0.9, 0.7) ends at (0.5, 0.7). Snapping has also
  // put the point on the curve that owns the trace.
  mark->Move(0.9, 0.7, 1, 0);
  EXPECT_EQ(mark->measuredX, 0.5);
  EXPECT_EQ(mark->measuredY, 0.7);
  EXPECT_EQ(mark->Point()->curve, &trace.curve);
  EXPECT_EQ(trace.curve.points.First(), mark->Point());
  // Taking the point off its curve releases its snapped marks, and the trace must forget them as
  // well.
  mark->Point()->SetCurve(nullptr);
  EXPECT_EQ(mark->SnapTrace(), nullptr);
  EXPECT_TRUE(trace.marks.empty());
}

// Mark body: version, point id, key, status, four positions, valid, words,
// the hidden word.
std::string BodyBytes(uint16_t version, int32_t pointId, int32_t key) {
  ByteBuilder b;
  b.U16(version).I32(pointId).I32(key).I16(2).F64(0.25).F64(0.5).F64(0.3).F64(0.6).I16(1);
  // Later versions append words, and version 2 alone carries 14 more bytes that a reader has to
  // consume. The fixed part is 46 bytes, so a version 4 body is 46 + 2 + 2 = 50 bytes long.
  if (version != 0) b.I16(7);
  if (version > 3) b.I16(9);
  if (version > 4) b.I16(1);
  if (version == 2) b.I32(0).F64(0.0).I16(0);
  return b.Bytes();
}

TEST_F(PointMarkTest, RecordIsWrittenByteForByteInTheVersionItsWordsNeed) {
  // A mark that is not hidden is the format's version 4 body; only a hidden
  // one needs version 5 and its word.
  vPointPosition* position = NewPosition(21);
  position->key = 0;
  for (int16_t hidden : {0, 1}) {
    vPointMark* mark = new vPointMark(photo, position, kMarkExact, 0.25, 0.5);
    mark->computedX = 0.3;
    mark->computedY = 0.6;
    mark->computedValid = 1;
    mark->secondWord = 7;
    mark->firstWord = 9;
    mark->hidden = hidden;
    vArchive out;
    mark->Serialize(out);
    const uint16_t version = hidden != 0 ? 5 : 4;
    EXPECT_EQ(out.BytesAsString(), ByteBuilder().U16(30).Bytes() + BodyBytes(version, 21, 0)) << hidden;

    // The first two bytes are the class tag. Serialize writes it but does not read it back, since
    // a reader needs the tag to know which kind of mark to create.
    vArchive in = vArchive::FromString(out.BytesAsString().substr(2));
    vPointMark* read = new vPointMark(photo);
    read->Serialize(in);
    EXPECT_TRUE(in.AtEnd()) << hidden;
    EXPECT_EQ(read->hidden, hidden);
    EXPECT_EQ(read->firstWord, 9);
  }
}

TEST_F(PointMarkTest, RecordVersionsRead) {
  NewPosition(21);
  struct Case {
    uint16_t version;
    int16_t second;
    int16_t first;
    int16_t hidden;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 7, 0, 0}, {2, 7, 0, 0}, {3, 7, 0, 0}, {4, 7, 9, 0}, {5, 7, 9, 1}};
  for (const Case& c : cases) {
    vArchive in = vArchive::FromString(BodyBytes(c.version, 21, 0));
    vPointMark* mark = new vPointMark(photo);
    mark->Serialize(in);
    // Reaching the end exactly shows that the version's extra bytes were consumed. A word that the
    // version lacks is expected to read as 0.
    EXPECT_TRUE(in.AtEnd()) << c.version;
    EXPECT_EQ(mark->secondWord, c.second) << c.version;
    EXPECT_EQ(mark->firstWord, c.first) << c.version;
    EXPECT_EQ(mark->hidden, c.hidden) << c.version;
    EXPECT_EQ(mark->status, kMarkExact);
    EXPECT_EQ(mark->measuredY, 0.5);
    EXPECT_EQ(mark->computedX, 0.3);
    EXPECT_EQ(mark->computedValid, 1);
    ASSERT_NE(mark->Point(), nullptr);
    EXPECT_EQ(mark->Point()->Id(), 21);
    // Reading a mark also enters its photo in the photo set of the point.
    EXPECT_TRUE(mark->Point()->photoSet.Has(photo->Id()));
  }
  // The six records name the same point and key, so all their marks gather on one position.
  EXPECT_EQ(FindPointById(*g_points, 21)->positions.First()->marks.Count(), 6);
}

TEST_F(PointMarkTest, RecordNamingNothingIsRefused) {
  NewPosition(21);
  // The records name an unknown point, then a key the point lacks. The third is cut off after 20
  // bytes: 12 for version, id, key and status, and 8 for the first of the four coordinates.
  const std::string damaged[] = {BodyBytes(4, 99, 0), BodyBytes(4, 21, 6),
                                 BodyBytes(4, 21, 0).substr(0, 20)};
  for (const std::string& bytes : damaged) {
    vArchive in = vArchive::FromString(bytes);
    vPointMark* mark = new vPointMark(photo);
    EXPECT_THROW(mark->Serialize(in), vArchiveError);
    // A refused mark is on no position, even where the id and key were good and the data ran out
    // later.
    EXPECT_EQ(mark->position, nullptr);
  }
  // A negative photo id is damage too (one past the photo sets is the
  // photo's until the project is read, when it takes a free id).
  photo->id = -1;
  vArchive in = vArchive::FromString(BodyBytes(4, 21, 0));
  vPointMark* mark = new vPointMark(photo);
  EXPECT_THROW(mark->Serialize(in), vArchiveError);
  // The refused marks die with their photo, once.
  project.Reset();
  EXPECT_TRUE(g_points->IsEmpty());
}

TEST_F(PointMarkTest, MidpointRecordRoundTrips) {
  vPointPosition* position = NewPosition(4);
  vMidpointMark* mid = new vMidpointMark(photo, position, v2DPoint(0.2, 0.4), v2DPoint(0.6, 0.2));
  vArchive out;
  // The midpoint comes first in the photo's list and writes the bodies of its handles inside its
  // own record. When the handles' turn comes they add no more than their tag.
  for (vPointMark* mark : photo->marks) mark->Serialize(out);
  const std::string bytes = out.BytesAsString();
  // Tag 32, version 0, both ends, three bodies (version 4, none hidden),
  // then the ends' own tags.
  ASSERT_EQ(bytes.size(), 2u + 2 + 4 + 4 + 3 * 50 + 2 + 2);
  EXPECT_EQ(bytes.substr(0, 12), ByteBuilder().U16(32).U16(0).I32(1).I32(1).Bytes());
  EXPECT_EQ(bytes.substr(bytes.size() - 4), ByteBuilder().U16(31).U16(31).Bytes());

  vPhoto* copy = new vPhoto("copy.jpg", nullptr, nullptr, 0);
  vArchive in = vArchive::FromString(bytes);
  EXPECT_EQ(in.ReadU16(), 32);
  vMidpointMark* loaded = new vMidpointMark(copy);
  loaded->Serialize(in);
  // The handles were already created while the midpoint was read, so their tags are just consumed.
  EXPECT_EQ(in.ReadU16(), 31);
  EXPECT_EQ(in.ReadU16(), 31);
  EXPECT_TRUE(in.AtEnd());
  ASSERT_NE(loaded->endA, nullptr);
  ASSERT_NE(loaded->endB, nullptr);
  EXPECT_EQ(loaded->endA->measuredX, mid->endA->measuredX);
  EXPECT_EQ(loaded->endB->measuredY, mid->endB->measuredY);
  EXPECT_EQ(loaded->endB->Anchor(), loaded);
  EXPECT_EQ(copy->marks.Count(), 3);
  // The copies name the same point id, so they join the three original marks on its position.
  EXPECT_EQ(position->marks.Count(), 6);
}

TEST_F(PointMarkTest, ReloadedMirrorMarkHasNoTraceAndIgnoresItsAnchorsMoves) {
  vPointMark* anchor = CreatePointWithMark(photo, 0, kMarkExact, 0.3, 0.4);
  vPhotoMark33* mirror = new vPhotoMark33(anchor, &trace);
  vArchive out;
  anchor->Serialize(out);
  mirror->Serialize(out);
  const std::string bytes = out.BytesAsString();
  // The anchor's record takes 2 bytes of tag and 50 of body, so the mirror's record starts at byte
  // 52.
  EXPECT_EQ(bytes.substr(52, 4), ByteBuilder().U16(33).U16(0).Bytes());

  vPhoto* copy = new vPhoto("copy.jpg", nullptr, nullptr, 0);
  vArchive in = vArchive::FromString(bytes);
  in.ReadU16();
  vPointMark* loadedAnchor = new vPointMark(copy);
  loadedAnchor->Serialize(in);
  in.ReadU16();
  vPhotoMark33* loadedMirror = new vPhotoMark33(copy);
  loadedMirror->Serialize(in);
  // The mirror is tied to the anchor in its own photo, which has been read before it, in the order
  // of writing.
  EXPECT_EQ(loadedMirror->anchor, loadedAnchor);
  EXPECT_EQ(loadedAnchor->dependent, loadedMirror);
  EXPECT_EQ(loadedMirror->trace, nullptr);
  // Without a trace there is no line to mirror across, so the mirror stays at 1 - 0.3 = 0.7. The
  // link to the anchor still works for deletion, as the next lines show.
  loadedAnchor->Move(0.1, 0.1, 1, 0);
  EXPECT_NEAR(loadedMirror->measuredX, 0.7, 1e-12);
  delete loadedAnchor;
  EXPECT_TRUE(copy->marks.IsEmpty());
}

}  // namespace

}  // namespace point_mark_test
