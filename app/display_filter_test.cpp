#include "app/display_filter.h"

#include <gtest/gtest.h>

#include "app/display_state.h"
#include "geometry/rect2d.h"
#include "model/fiducial_mark.h"
#include "model/model_hooks.h"
#include "testing/curve_stand_ins.h"
#include "testing/photo_view_scene.h"

namespace display_filter_test {

namespace {

using tsy::testing::PhotoViewScene;

// A view that ignores what it is told; the tests need it only as an entry in a photo's list of
// views, to be counted.
class NullView : public vImageViewSink {
 public:
  void InvalidateImageRect(const v2DRect&) override {}
  void ShowNoPicture() override {}
};

// A trace at a fixed distance from every position, of a curve with a plane
// kind and problem flags of the test's choosing.
class FixedTrace : public tsy::testing::StandInCurveTrace {
 public:
  FixedTrace(vProjectImage* photo, double distance) : StandInCurveTrace(photo), distance_(distance) {}
  // Hands out the trace's own member, so the curve lives exactly as long as the trace and a test
  // can set its fields directly.
  vCurveObject* GetOwner() const override { return &curve; }
  double DistanceTo(const v2DPoint&, int32_t) override { return distance_; }
  // Acts as a curve through the middle of the picture: a rectangle from 0.4 to 0.6 both ways is
  // hit, one that leaves out (0.5, 0.5) is not.
  int16_t HitTest(const v2DRect& rect, int32_t) override { return rect.Contains(v2DPoint(0.5, 0.5)); }
  // Mutable because GetOwner is const yet returns a pointer through which the curve can be
  // changed.
  mutable tsy::testing::StandInCurveObject curve;

 private:
  double distance_;
};

class DisplayFilterTest : public ::testing::Test {
 protected:
  vPhotoFaceTriangle* TriangleOf(const vFace* face) const {
    return scene.photo->FindTriangleOfFace(face);
  }
  DisplayFilterTest() { ResetDisplayState(); }
  ~DisplayFilterTest() override {
    ResetDisplayState();
    for (vPhoto* p : {scene.photo, scene.other}) {
      // The views are declared after the scene and so are destroyed before it; emptying the lists
      // first keeps the photos from holding pointers to views that are gone. The second photo can
      // be null.
      if (p) p->views.FreeNodes();
    }
  }
  PhotoViewScene scene;
  NullView view1;
  NullView view2;
};

TEST_F(DisplayFilterTest, PointsFollowTheSwitchesAndFilterWords) {
  vPointMark* mark = scene.Mark(0.5, 0.5);
  EXPECT_TRUE(IsMarkShown(mark, 1));
  EXPECT_FALSE(IsMarkShown(nullptr, 1));

  // Each word alone on a point that is neither locked nor located.
  struct Case {
    int* word;
    bool shown;
  };
  // A new point is neither locked nor located, so of the four words only "unlocated" lets it
  // through.
  const Case cases[] = {{&g_showPoints, false},
                        {&g_filterProblems, false},  // points carry no problems: none shown
                        {&g_filterLocked, false},
                        {&g_filterUnlocated, true}};
  for (const Case& c : cases) {
    // Back to the defaults each time, so that one word alone differs. The points switch is tested
    // by turning it off, the filter words by turning them on.
    ResetDisplayState();
    *c.word = c.word == &g_showPoints ? 0 : 1;
    EXPECT_EQ(IsMarkShown(mark, 1), c.shown);
  }
  ResetDisplayState();

  // A locked point (an entered axis) passes "only locked"; a located one
  // fails "only unlocated".
  mark->position->enteredX = 1;
  g_filterLocked = 1;
  EXPECT_TRUE(IsMarkShown(mark, 1));
  g_filterLocked = 0;
  vPositionCoord& c = mark->position->coordinate;
  // All three axes need a state for the point to count as located here; the locked word was turned
  // off above so that it cannot decide the answer.
  c.stateX = c.stateY = c.stateZ = kAxisComputed;
  g_filterUnlocated = 1;
  EXPECT_FALSE(IsMarkShown(mark, 1));
}

TEST_F(DisplayFilterTest, APointMarkedInEveryOpenPhotoIsHiddenWhenAsked) {
  vPhoto* other = scene.OtherPhoto();
  // One view on each of the two photos makes the count 2, the number that "marked everywhere" is
  // measured against.
  scene.photo->views.AddTail(&view1);
  other->views.AddTail(&view2);
  ASSERT_EQ(CountOpenImageViews(), 2);
  vPointMark* both = scene.Mark(0.2, 0.2);
  // A second mark of the same position, in the other photo: `both` is now marked in 2 of 2 open
  // photos, `one` in 1 of 2.
  new vPointMark(other, both->position, kMarkExact, 0.3, 0.3);
  vPointMark* one = scene.Mark(0.6, 0.6);

  EXPECT_TRUE(IsMarkShown(both, 2));
  g_showMarkedEverywhere = 0;
  EXPECT_FALSE(IsMarkShown(both, 2));
  EXPECT_TRUE(IsMarkShown(one, 2));
}

TEST_F(DisplayFilterTest, TheAxisFilterKeepsOnlyItsKind) {
  vPhotoEdge* y = scene.Segment(scene.Mark(0.1, 0.1), scene.Mark(0.1, 0.5), kKindAxisY);
  vPhotoEdge* x = scene.Segment(scene.Mark(0.2, 0.1), scene.Mark(0.6, 0.1), kKindAxisX);
  // The hints are set by hand, since the line test reads the line's axis hint and not the kind
  // given to the segment.
  y->Line()->axisHint = kKindAxisY;
  x->Line()->axisHint = kKindAxisX;
  vFace* face2 = scene.Face(scene.Mark(0.3, 0.3), scene.Mark(0.4, 0.3), scene.Mark(0.4, 0.4),
                            scene.Mark(0.3, 0.4), kKindAxisY);
  vFace* face4 = scene.Face(scene.Mark(0.6, 0.6), scene.Mark(0.7, 0.6), scene.Mark(0.7, 0.7),
                            scene.Mark(0.6, 0.7), kKindPlaneXY);
  FixedTrace trace2(scene.photo, 1.0);
  trace2.curve.planeKind = kKindAxisY;
  FixedTrace trace0(scene.photo, 1.0);

  g_filterAxis = kKindAxisY;
  EXPECT_TRUE(IsLineShown(y));
  EXPECT_FALSE(IsLineShown(x));
  EXPECT_TRUE(IsFaceShown(TriangleOf(face2)));
  EXPECT_FALSE(IsFaceShown(TriangleOf(face4)));
  EXPECT_TRUE(IsCurveShown(&trace2));
  EXPECT_FALSE(IsCurveShown(&trace0));
  g_filterAxis = 0;
  EXPECT_TRUE(IsLineShown(x));
  EXPECT_TRUE(IsFaceShown(TriangleOf(face4)));
  EXPECT_TRUE(IsCurveShown(&trace0));
}

TEST_F(DisplayFilterTest, LineFilterWords) {
  vPhotoEdge* segment = scene.Segment(scene.Mark(0.1, 0.1), scene.Mark(0.1, 0.5), kKindAxisY);
  EXPECT_FALSE(IsLineShown(nullptr));
  g_filterUnlocated = 1;
  EXPECT_FALSE(IsLineShown(segment));  // a firm axis line
  // Representation 0 is what the line test takes for unlocated, so the same segment now passes.
  segment->Line()->SetRepresentation(0);
  EXPECT_TRUE(IsLineShown(segment));
  g_filterUnlocated = 0;
  g_filterLocked = 1;
  EXPECT_FALSE(IsLineShown(segment));
  // The known length sits on the segment's record, not on the line.
  segment->record->lengthKnown = 1;
  EXPECT_TRUE(IsLineShown(segment));
  g_filterLocked = 0;
  g_filterProblems = 1;
  EXPECT_FALSE(IsLineShown(segment));
  segment->flags = vPhotoEdge::kFlagTooManyFaces;
  EXPECT_TRUE(IsLineShown(segment));
}

TEST_F(DisplayFilterTest, FaceFilterWords) {
  vPointMark* m[4] = {scene.Mark(0.1, 0.1), scene.Mark(0.4, 0.1), scene.Mark(0.4, 0.4),
                      scene.Mark(0.1, 0.4)};
  vFace* face = scene.Face(m[0], m[1], m[2], m[3]);
  vPhotoFaceTriangle* triangle = TriangleOf(face);
  EXPECT_FALSE(IsFaceShown(nullptr));
  g_filterUnlocated = 1;
  EXPECT_TRUE(IsFaceShown(triangle));
  // With every axis of all four corners computed the face counts as located, and the "unlocated"
  // word now hides it.
  for (vPointMark* mark : m) {
    vPositionCoord& c = mark->position->coordinate;
    c.stateX = c.stateY = c.stateZ = kAxisComputed;
  }
  EXPECT_FALSE(IsFaceShown(triangle));
  g_filterUnlocated = 0;
  g_filterProblems = 1;
  EXPECT_FALSE(IsFaceShown(triangle));
  face->problemFlags = 1;
  EXPECT_TRUE(IsFaceShown(triangle));
}

TEST_F(DisplayFilterTest, PickingTakesTheNearestAndTheFirstOfEqualOnes) {
  vPointMark* first = scene.Mark(0.40, 0.50);
  vPointMark* second = scene.Mark(0.60, 0.50);
  // Both marks are 0.1 away from (0.5, 0.5) and within the 0.2 allowed, so the list order decides.
  double best = 0.2;
  EXPECT_EQ(HitTestPoint(*scene.photo, best, v2DPoint(0.5, 0.5), 1), first);
  EXPECT_NEAR(best, 0.1, 1e-12);

  // Set again because the call above lowered it to 0.1. From (0.58, 0.5) the first mark is taken
  // at 0.18, then replaced by the second at 0.02.
  best = 0.2;
  EXPECT_EQ(HitTestPoint(*scene.photo, best, v2DPoint(0.58, 0.5), 1), second);
  // Nothing within the distance: null, and the distance stays.
  best = 0.01;
  EXPECT_EQ(HitTestPoint(*scene.photo, best, v2DPoint(0.5, 0.5), 1), nullptr);
  EXPECT_DOUBLE_EQ(best, 0.01);
  // Hidden points are not picked.
  g_showPoints = 0;
  best = 0.2;
  EXPECT_EQ(HitTestPoint(*scene.photo, best, v2DPoint(0.4, 0.5), 1), nullptr);
}

TEST_F(DisplayFilterTest, PickingASegmentAndACurve) {
  vPhotoEdge* segment = scene.Segment(scene.Mark(0.1, 0.1), scene.Mark(0.5, 0.1));
  double best = 0.05;
  // The segment runs along y = 0.1 from x = 0.1 to 0.5, so the position lies 0.02 off it, inside
  // the 0.05 allowed.
  EXPECT_EQ(HitTestEdge(*scene.photo, best, v2DPoint(0.3, 0.12), 1), segment);
  EXPECT_NEAR(best, 0.02, 1e-9);

  // Two traces at the same distance: the one made first is expected, as with the marks.
  FixedTrace far(scene.photo, 0.03);
  FixedTrace same(scene.photo, 0.03);
  best = 0.05;
  EXPECT_EQ(HitTestCurve(*scene.photo, best, v2DPoint(0.3, 0.3), 1), &far);
  g_showCurves = 0;
  best = 0.05;
  EXPECT_EQ(HitTestCurve(*scene.photo, best, v2DPoint(0.3, 0.3), 1), nullptr);
}

TEST_F(DisplayFilterTest, OverlappingFacesPickTheOneDrawnLast) {
  vFace* under = scene.Face(scene.Mark(0.1, 0.1), scene.Mark(0.6, 0.1), scene.Mark(0.6, 0.6),
                            scene.Mark(0.1, 0.6));
  vFace* over = scene.Face(scene.Mark(0.3, 0.3), scene.Mark(0.8, 0.3), scene.Mark(0.8, 0.8),
                           scene.Mark(0.3, 0.8));
  // Inside both squares, which share the part from 0.3 to 0.6; the later face must win. The next
  // position, (0.2, 0.15), is only in the earlier one. Both lie off the squares' diagonals, so
  // neither falls on an edge between two triangles.
  vPhotoFaceTriangle* hit = HitTestFace(*scene.photo, v2DPoint(0.5, 0.45), 1);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->face, over);
  hit = HitTestFace(*scene.photo, v2DPoint(0.2, 0.15), 1);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->face, under);
  EXPECT_EQ(HitTestFace(*scene.photo, v2DPoint(0.95, 0.95), 1), nullptr);
}

TEST_F(DisplayFilterTest, RectangleSelectionTakesWhatIsStrictlyInside) {
  vPointMark* inside = scene.Mark(0.3, 0.3);
  // Its x of 0.5 equals the rectangle's right side, so it must stay out although its y is well
  // inside.
  vPointMark* onBorder = scene.Mark(0.5, 0.3);
  vPointMark* outside = scene.Mark(0.8, 0.8);
  auto* fiducial = new vFiducialMark(scene.photo, v2DPoint(0.25, 0.25), 0);
  const v2DRect rect(0.2, 0.2, 0.5, 0.5);

  vMarkRectResult result;
  EXPECT_EQ(SelectMarksInRect(*scene.photo, rect, true, 1, result), 2);
  EXPECT_EQ(result.marks, 1);
  EXPECT_EQ(result.fiducials, 1);
  EXPECT_EQ(result.lastMark, inside);
  EXPECT_EQ(result.lastFiducial, fiducial);
  EXPECT_EQ(inside->selection, kMarkSelected);
  EXPECT_EQ(onBorder->selection, kMarkNotSelected);
  EXPECT_EQ(outside->selection, kMarkNotSelected);
  EXPECT_EQ(fiducial->state, 2);

  // The result is used a second time: 2 again, not 4, shows that the counts start afresh.
  EXPECT_EQ(SelectMarksInRect(*scene.photo, rect, false, 1, result), 2);
  EXPECT_EQ(inside->selection, kMarkNotSelected);
  EXPECT_EQ(fiducial->state, 0);
}

TEST_F(DisplayFilterTest, RectangleSelectionOfLinesAndFaces) {
  vPhotoEdge* in = scene.Segment(scene.Mark(0.1, 0.1), scene.Mark(0.3, 0.1));
  // Starts inside the rectangle but ends at x = 0.9, past its side at 0.5; one end inside is not
  // enough.
  vPhotoEdge* across = scene.Segment(scene.Mark(0.3, 0.2), scene.Mark(0.9, 0.2));
  vPhotoEdge* last = nullptr;
  const v2DRect rect(0.05, 0.05, 0.5, 0.5);
  EXPECT_EQ(SelectLinesInRect(*scene.photo, rect, true, 1, last), 1);
  EXPECT_EQ(last, in);
  EXPECT_TRUE(in->IsLineSelected());
  EXPECT_FALSE(across->IsLineSelected());

  vFace* face = scene.Face(scene.Mark(0.6, 0.6), scene.Mark(0.8, 0.6), scene.Mark(0.8, 0.8),
                           scene.Mark(0.6, 0.8));
  const v2DRect around(0.55, 0.55, 0.85, 0.85);
  vPhotoFaceTriangle* lastTriangle = nullptr;
  // Its two triangles: the second finds the face already selected.
  EXPECT_EQ(SelectFacesInRect(*scene.photo, around, true, 1, lastTriangle), 1);
  EXPECT_TRUE(face->IsSelected());
  // Selecting again leaves it selected and counts nothing.
  EXPECT_EQ(SelectFacesInRect(*scene.photo, around, true, 1, lastTriangle), 0);
  EXPECT_TRUE(face->IsSelected());
  // Deselecting counts each triangle of the face, so the number depends on how the face is
  // divided.
  EXPECT_GT(SelectFacesInRect(*scene.photo, around, false, 1, lastTriangle), 0);
  EXPECT_FALSE(face->IsSelected());
}

TEST_F(DisplayFilterTest, CurveRectangleSelectionNeedsCurvesShown) {
  // The distance of 1.0 has no part here; the rectangle test asks only whether (0.5, 0.5) is
  // inside.
  FixedTrace trace(scene.photo, 1.0);
  vCurveTrace* last = nullptr;
  EXPECT_EQ(SelectCurvesInRect(*scene.photo, v2DRect(0.4, 0.4, 0.6, 0.6), true, 1, last), 1);
  EXPECT_EQ(last, &trace);
  EXPECT_TRUE(trace.IsSelected());
  g_showCurves = 0;
  // With curves off the call acts on nothing, so the trace keeps the selection it got above.
  EXPECT_EQ(SelectCurvesInRect(*scene.photo, v2DRect(0.4, 0.4, 0.6, 0.6), false, 1, last), 0);
  EXPECT_TRUE(trace.IsSelected());
}

TEST_F(DisplayFilterTest, DeselectingEverythingReachesEveryPhoto) {
  vPointMark* here = scene.Mark(0.2, 0.2);
  // The position already has a mark in the first photo; this one puts it in the second, so the two
  // selected marks are in different photos.
  vPointMark* there = new vPointMark(scene.OtherPhoto(), scene.Mark(0.4, 0.4)->position, kMarkExact, 0.3, 0.3);
  vPhotoEdge* segment = scene.Segment(here, scene.Mark(0.6, 0.2));
  here->Point()->SelectMark(1, here);
  there->Point()->SelectMark(1, there);
  segment->SelectLine(1);
  DeselectAllImages(scene.project, 1);
  EXPECT_EQ(here->selection, kMarkNotSelected);
  EXPECT_EQ(there->selection, kMarkNotSelected);
  EXPECT_FALSE(segment->IsLineSelected());
}

}  // namespace

}  // namespace display_filter_test
