/*
 * Checks the flat list of draw items that vPhotoDrawList builds from a small test scene, without
 * painting anything. The tests add marks, segments or faces, call Build and filter the items by
 * role to compare counts, shapes, colours and window pixels; the label text test calls AxisLabel
 * directly instead. Expected places come from the same geometry object that Build is given, so the
 * tests pin down offsets and sizes around a place rather than the image-to-window mapping. The
 * display switches are globals, so the fixture resets them before and after each test.
 */
#include "app/photo_draw_list.h"

#include <gtest/gtest.h>

#include "app/display_state.h"
#include "app/image_view_geometry.h"
#include "model/entity_lists.h"
#include "model/fiducial_mark.h"
#include "model/vertex_chain.h"
#include "testing/curve_stand_ins.h"
#include "testing/photo_view_scene.h"

namespace photo_draw_list_test {

namespace {

using tsy::testing::PhotoViewScene;

// Build is given this default style, so the colour checks compare with its fields and hold even if
// a default colour changes.
constexpr vPhotoDrawStyle kStyle{};

class PhotoDrawListTest : public ::testing::Test {
 protected:
  // The picture and the client size are set before the zoom that relates them. The whole picture
  // then spans the 400-pixel client width, so image x 0.5 lands at about column 200.
  PhotoDrawListTest() {
    ResetDisplayState();
    geometry.SetPicture(scene.photo);
    geometry.SetClientSize(400, 300);
    geometry.ZoomAll();
    geometry.Refit();
  }
  ~PhotoDrawListTest() override { ResetDisplayState(); }

  // Rebuilds the list from the scene as it now stands. A test that changes a mark, the context or
  // a global switch must call this again before it looks at the list.
  const std::vector<vDrawItem>& Build() {
    list.Build(*scene.photo, geometry, kStyle, context);
    return list.Items();
  }
  vIntPoint Window(double x, double y) const {
    const v2DPoint w = geometry.ImageToWindow(v2DPoint(x, y));
    return vIntPoint{TruncateToInt32(w.x), TruncateToInt32(w.y)};
  }
  // Needs an item whose first two points are opposite corners. The integer division drops half a
  // pixel when the two coordinates add up to an odd number, as with a 15-pixel label box.
  static vIntPoint Centre(const vDrawItem& item) {
    return vIntPoint{(item.points[0].x + item.points[1].x) / 2, (item.points[0].y + item.points[1].y) / 2};
  }

  // Outlives the project's marks, which may be snapped to it.
  tsy::testing::StandInCurveTrace trace;
  PhotoViewScene scene;
  vImageViewGeometry geometry;
  vPhotoDrawContext context;
  vPhotoDrawList list;
};

TEST_F(PhotoDrawListTest, MarksAreSquaresOrCirclesWithAWhiteHaloWhereTheTransformSays) {
  scene.Mark(0.25, 0.5);
  scene.Mark(0.5, 0.5, kMarkApproximate);
  vPointMark* snapped = scene.Mark(0.75, 0.5);
  snapped->snapTrace = &trace;  // snapped without owning the trace: round
  vPointMark* selected = scene.Mark(0.5, 0.75);
  selected->selection = kMarkSelected;
  Build();

  const auto marks = list.ItemsOf(vDrawRole::kMark);
  const auto halos = list.ItemsOf(vDrawRole::kMarkHalo);
  ASSERT_EQ(marks.size(), 4u);
  ASSERT_EQ(halos.size(), 4u);
  // Items of one role are expected in the order in which the marks were added, so one index serves
  // marks, halos, places and shapes.
  const vIntPoint at[] = {Window(0.25, 0.5), Window(0.5, 0.5), Window(0.75, 0.5), Window(0.5, 0.75)};
  const vDrawShape shapes[] = {vDrawShape::kRectangle, vDrawShape::kRectangle, vDrawShape::kEllipse,
                               vDrawShape::kRectangle};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Centre(marks[i]).x, at[i].x);
    EXPECT_EQ(Centre(marks[i]).y, at[i].y);
    EXPECT_EQ(marks[i].shape, shapes[i]);
    EXPECT_EQ(marks[i].points[1].x - marks[i].points[0].x, 4);  // half size 2
    EXPECT_EQ(halos[i].shape, shapes[i]);
    EXPECT_EQ(halos[i].points[1].x - halos[i].points[0].x, 6);
    EXPECT_EQ(halos[i].penColour, kHaloColour);
  }
  EXPECT_EQ(marks[0].penColour, kStyle.points);
  EXPECT_EQ(marks[3].penColour, kStyle.selected);

  // Only the approximate mark gets its "?", centred above it.
  const auto texts = list.ItemsOf(vDrawRole::kApproximateText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "?");
  // The box reaches from 12 pixels above the mark to 8 below it, so its middle lies 2 pixels above
  // the mark's own.
  EXPECT_EQ(texts[0].points[0].x, at[1].x - 10);
  EXPECT_EQ(texts[0].points[0].y, at[1].y - 12);
  EXPECT_EQ(texts[0].points[1].y, at[1].y + 8);
  snapped->snapTrace = nullptr;
}

TEST_F(PhotoDrawListTest, OtherRoundMarksAndHiddenKinds) {
  scene.Mark(0.2, 0.2, kMarkProjected);
  vPointMark* flagged = scene.Mark(0.4, 0.2);
  // A nonzero firstWord is enough to turn an ordinary mark round; the dotted segment test sets the
  // same field on a segment's end.
  flagged->firstWord = 1;
  // A midpoint mark is round and shows end ticks at its two handles; the
  // handles themselves are not drawn.
  vPointPosition* position = (new vPoint(++g_pointIdCounter))->GetPosition(0);
  // The handles at x 0.5 and 0.7 put the mark midway, at 0.6, which is the place checked below.
  new vMidpointMark(scene.photo, position, v2DPoint(0.5, 0.6), v2DPoint(0.7, 0.6));
  Build();
  const auto marks = list.ItemsOf(vDrawRole::kMark);
  ASSERT_EQ(marks.size(), 3u);
  for (const vDrawItem& m : marks) EXPECT_EQ(m.shape, vDrawShape::kEllipse);
  EXPECT_EQ(Centre(marks[2]).x, Window(0.6, 0.6).x);
  EXPECT_EQ(list.ItemsOf(vDrawRole::kEndTicks).size(), 2u);
}

TEST_F(PhotoDrawListTest, APointWithAttachedItemsIsADoubleCross) {
  vPointMark* centre = scene.Mark(0.5, 0.5);
  centre->Point()->attachedItems.AddTail(new tsy::testing::StandInCurveObject());
  Build();
  const auto lines = list.ItemsOf(vDrawRole::kMark);
  ASSERT_EQ(lines.size(), 2u);
  const vIntPoint at = Window(0.5, 0.5);
  // The two lines cross at the mark: the first runs from 4 pixels left to 4 right, the second
  // starts 4 above. The halo takes four items here instead of one.
  EXPECT_EQ(lines[0].shape, vDrawShape::kLine);
  EXPECT_EQ(lines[0].points[0].x, at.x - 4);
  EXPECT_EQ(lines[0].points[1].x, at.x + 4);
  EXPECT_EQ(lines[1].points[0].y, at.y - 4);
  EXPECT_EQ(list.ItemsOf(vDrawRole::kMarkHalo).size(), 4u);
}

TEST_F(PhotoDrawListTest, AxisLabelsAndArrowsOnlyOnLongSegments) {
  // 0.05 of the width is 20 window pixels: too short for a label.
  vPhotoEdge* shortOne = scene.Segment(scene.Mark(0.1, 0.1), scene.Mark(0.15, 0.1), kKindAxisX);
  // From 0.1 to 0.6 is half the width, 200 window pixels, with the middle at 0.35, about column
  // 140. Only this segment gets a label and an arrow.
  vPhotoEdge* longOne = scene.Segment(scene.Mark(0.1, 0.5), scene.Mark(0.6, 0.5), kKindAxisX);
  longOne->Line()->sense = 1;
  shortOne->Line()->sense = 1;
  Build();
  ASSERT_EQ(list.ItemsOf(vDrawRole::kSegment).size(), 2u);
  const auto labels = list.ItemsOf(vDrawRole::kAxisLabel);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "x");
  EXPECT_EQ(Centre(labels[0]).y, Window(0.35, 0.5).y);
  // A 10-pixel font: a 15-pixel box per character.
  EXPECT_EQ(labels[0].points[1].y - labels[0].points[0].y, 15);
  // The arrow's tip lies 20 pixels from the middle along the line's sense.
  const auto arrows = list.ItemsOf(vDrawRole::kArrow);
  ASSERT_EQ(arrows.size(), 1u);
  const vIntPoint middle = Window(0.35, 0.5);
  EXPECT_NEAR(arrows[0].points[1].x, middle.x + 20, 1);
  EXPECT_NEAR(arrows[0].points[1].y, middle.y, 1);
  EXPECT_LT(arrows[0].points[0].x, arrows[0].points[1].x);

  // Reversing the sense moves the tip to the other side of the same middle, from about column 160
  // to 120.
  longOne->Line()->sense = -1;
  Build();
  EXPECT_NEAR(list.ItemsOf(vDrawRole::kArrow)[0].points[1].x, middle.x - 20, 1);
}

TEST_F(PhotoDrawListTest, AxisLabelTexts) {
  vPhotoEdge* segment = scene.Segment(scene.Mark(0.1, 0.1), scene.Mark(0.6, 0.1), kKindAxisZ);
  vEdge& line = *segment->Line();
  struct Case {
    int32_t axis, hint, representation, sense;
    const char* label;
    bool directed;
  };
  // The cases fix how the fields combine. Representation 0 adds a question mark. A hint of x
  // replaces axis z, and a hint of y fills in for a missing axis, both with a star, yet a hint of
  // z leaves axis x as it is. Only a single axis with a nonzero sense is directed; a plane kind or
  // no kind is not, even with sense 1.
  const Case cases[] = {
      {kKindAxisZ, 0, 2, 1, "z", true},       {kKindAxisZ, 0, 0, 1, "z?", true},
      {kKindAxisZ, 0, 2, 0, "z", false},      {kKindAxisZ, kKindAxisX, 2, 1, "x*", true},
      {kKindAxisX, kKindAxisZ, 2, 0, "x", false}, {0, kKindAxisY, 1, 0, "y*", false},
      {kKindPlaneYZ, 0, 2, 1, "yz", false},   {kKindPlaneZX, 0, 0, 0, "zx?", false},
      {0, 0, 2, 1, "", false},
  };
  for (const Case& c : cases) {
    line.axisKind = c.axis;
    line.axisHint = c.hint;
    line.representation = c.representation;
    line.sense = c.sense;
    // Starts as the opposite of the expected answer, so the check fails if AxisLabel leaves its
    // output untouched.
    bool directed = !c.directed;
    EXPECT_EQ(AxisLabel(line, directed), c.label) << c.axis << " " << c.hint;
    EXPECT_EQ(directed, c.directed) << c.label;
  }
}

TEST_F(PhotoDrawListTest, DottedSegmentsForFlaggedEnds) {
  vPointMark* a = scene.Mark(0.1, 0.1);
  scene.Segment(a, scene.Mark(0.6, 0.1));
  Build();
  EXPECT_EQ(list.ItemsOf(vDrawRole::kSegment)[0].penStyle, vPenStyle::kSolid);
  // One flagged end is enough to make the whole segment dotted.
  a->firstWord = 1;
  Build();
  EXPECT_EQ(list.ItemsOf(vDrawRole::kSegment)[0].penStyle, vPenStyle::kDotted);
}

TEST_F(PhotoDrawListTest, AsCalculatedSkipsItemsWithoutAComputedPosition) {
  vPointMark* m[4] = {scene.Mark(0.1, 0.1), scene.Mark(0.4, 0.1), scene.Mark(0.4, 0.4),
                      scene.Mark(0.1, 0.4)};
  scene.Face(m[0], m[1], m[2], m[3]);
  for (vPointMark* mark : m) {
    mark->computedValid = 1;
    // The computed place is 0.01, or 4 window pixels, to the right of the measured one, so finding
    // the first mark at 0.11 shows which of the two was drawn.
    mark->computedX = mark->measuredX + 0.01;
    mark->computedY = mark->measuredY;
  }
  context.displayMode = kDisplayAsCalculated;
  Build();
  EXPECT_EQ(list.ItemsOf(vDrawRole::kFaceTriangle).size(), 2u);
  EXPECT_EQ(list.ItemsOf(vDrawRole::kMark).size(), 4u);
  EXPECT_EQ(Centre(list.ItemsOf(vDrawRole::kMark)[0]).x, Window(0.11, 0.1).x);

  // The corner m[1] is in the first triangle only.
  m[1]->computedValid = 0;
  Build();
  EXPECT_EQ(list.ItemsOf(vDrawRole::kFaceTriangle).size(), 1u);
  EXPECT_EQ(list.ItemsOf(vDrawRole::kMark).size(), 3u);
}

TEST_F(PhotoDrawListTest, SwitchesAndTheMergeToolDecideWhatIsDrawn) {
  vPointMark* m[4] = {scene.Mark(0.1, 0.1), scene.Mark(0.4, 0.1), scene.Mark(0.4, 0.4),
                      scene.Mark(0.1, 0.4)};
  vFace* face = scene.Face(m[0], m[1], m[2], m[3]);
  scene.Segment(m[0], m[2]);
  new vFiducialMark(scene.photo, v2DPoint(0.9, 0.9), 0);
  Build();
  const auto triangles = list.ItemsOf(vDrawRole::kFaceTriangle);
  ASSERT_EQ(triangles.size(), 2u);
  EXPECT_EQ(triangles[0].brushStyle, vBrushStyle::kCrossHatched);
  EXPECT_EQ(triangles[0].brushColour, kStyle.faces);
  EXPECT_EQ(triangles[0].penStyle, vPenStyle::kNone);
  EXPECT_EQ(list.ItemsOf(vDrawRole::kSegment).size(), 1u);
  // A single fiducial mark makes two items.
  EXPECT_EQ(list.ItemsOf(vDrawRole::kFiducial).size(), 2u);
  // Faces first (underneath), then lines, then marks.
  EXPECT_EQ(list.Items().front().role, vDrawRole::kFaceTriangle);
  EXPECT_EQ(list.Items().back().role, vDrawRole::kFiducial);

  face->Select(1);
  Build();
  EXPECT_EQ(list.ItemsOf(vDrawRole::kFaceTriangle)[0].brushColour, kStyle.selected);

  context.mergeTool = true;
  Build();
  EXPECT_TRUE(list.ItemsOf(vDrawRole::kFaceTriangle).empty());
  EXPECT_TRUE(list.ItemsOf(vDrawRole::kSegment).empty());
  EXPECT_TRUE(list.ItemsOf(vDrawRole::kFiducial).empty());
  EXPECT_EQ(list.ItemsOf(vDrawRole::kMark).size(), 4u);

  // Once the merge tool has its first point, marks size by nearness and
  // points already in that photo vanish.
  context.mergeFirstPicked = true;
  // Separations of 0.2, 0.07 and 0.01 give marks 2, 4 and 6 pixels wide. The negative one takes
  // m[3] out, which leaves three marks.
  m[0]->Point()->mergeSeparation = 0.2;
  m[1]->Point()->mergeSeparation = 0.07;
  m[2]->Point()->mergeSeparation = 0.01;
  m[3]->Point()->mergeSeparation = -1.0;
  Build();
  const auto marks = list.ItemsOf(vDrawRole::kMark);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].points[1].x - marks[0].points[0].x, 2);
  EXPECT_EQ(marks[1].points[1].x - marks[1].points[0].x, 4);
  EXPECT_EQ(marks[2].points[1].x - marks[2].points[0].x, 6);

  // A fresh context switches the merge tool off again, so the empty list below is due to the three
  // global switches alone. The fiducial mark disappears with them.
  context = vPhotoDrawContext{};
  g_showPoints = 0;
  g_showFaces = 0;
  g_showLines = 0;
  Build();
  EXPECT_TRUE(list.Items().empty());
}

TEST_F(PhotoDrawListTest, PicksAndEndTicks) {
  vLinkedList<vChainVertex> picks;
  picks.AddTail(new vChainVertex(v2DPoint(0.5, 0.5), scene.photo, nullptr, nullptr, 0));
  // This vertex has two image positions and shows up only as end ticks, so the kPick role holds
  // just the first vertex.
  picks.AddTail(new vChainVertex(v2DPoint(0.2, 0.2), v2DPoint(0.6, 0.2), scene.photo));
  // The context only points to this local list, so no Build may follow once the test has emptied
  // it or returned.
  context.picks = &picks;
  Build();
  const auto pick = list.ItemsOf(vDrawRole::kPick);
  ASSERT_EQ(pick.size(), 1u);
  EXPECT_EQ(pick[0].penColour, kStyle.selected);
  EXPECT_EQ(pick[0].points[1].x - pick[0].points[0].x, 6);
  // The edge vertex: a tick at each end, each pointing away from the other.
  const auto ticks = list.ItemsOf(vDrawRole::kEndTicks);
  ASSERT_EQ(ticks.size(), 2u);
  const vIntPoint left = Window(0.2, 0.2);
  const vIntPoint right = Window(0.6, 0.2);
  EXPECT_EQ(ticks[0].points[0].x, left.x);  // sector 180: corners to the left
  EXPECT_EQ(ticks[0].points[1].x, left.x - 4);
  EXPECT_EQ(ticks[1].points[0].x, right.x);  // sector 0: corners to the right
  EXPECT_EQ(ticks[1].points[1].x, right.x + 4);
  picks.DeleteAll();
}

}  // namespace

}  // namespace photo_draw_list_test
