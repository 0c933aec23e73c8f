/*
 * Exercises the settings behind a line's property pages without opening a window. Most tests take
 * a segment from the shared test project, prepare its line, construct vLineGeneralSettings or
 * vLineObjectSettings on it, change the settings as controls would, call Apply and then inspect
 * the line, its constraints or the project. The settings take their opening values from the line,
 * so its fields are set first. The recording host's log shows which hints were sent. The other
 * tests call free functions that choose icons, a segment to show or problem texts.
 */
#include "dialogs/line_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/entity_lists.h"
#include "model/model_hooks.h"
#include "model/project.h"
#include "objects/line_constraint.h"
#include "testing/constraint_stand_in.h"
#include "testing/line_dialog_project.h"
#include "testing/scripted_person.h"

namespace line_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using tsy::testing::StandInLineConstraint;
using Strings = std::vector<std::string>;

// Notes the kind of each constraint a line leaves, in order.
class LoggingConstraint : public StandInLineConstraint {
 public:
  // Keeps a reference to the log, so the vector must outlive the constraint.
  LoggingConstraint(Kind kind, Strings& log) : StandInLineConstraint(kind), log_(log) {}
  // Logs before calling the base, because a constraint left with too few lines goes away; nothing
  // of this object is used after that call.
  void RemoveLine(vEdge* line) override {
    // Indexed by the constraint's kind, so the names must stay in the order of the Kind values,
    // and a new kind needs its name here.
    static const char* const kNames[] = {"perpendicular", "parallel", "colinear", "equal length", "proportional"};
    log_.push_back(kNames[kind]);
    StandInLineConstraint::RemoveLine(line);
  }

 private:
  Strings& log_;
};

// Draws nothing: SegmentToShow is tested on whether a photo has a view in its list, not on what
// that view does.
class NoPictureView : public vImageViewSink {
 public:
  void InvalidateImageRect(const v2DRect&) override {}
  void ShowNoPicture() override {}
};

// googletest builds a new fixture for each test, so host.log starts empty every time.
class LineSettingsTest : public ::testing::Test, public tsy::testing::LineDialogProject {
 protected:
  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(LineSettingsTest, ArrowsFollowTheSegmentsCompassSector) {
  struct Sector {
    int sector;
    vDirectionIcons icons;
  };
  // Opposite sectors hold the same two icons in swapped order: 45 gives 133 and 135, 225 gives 135
  // and 133.
  const Sector sectors[] = {{0, {137, 130}},   {45, {133, 135}},  {90, {131, 132}},  {135, {134, 136}},
                            {180, {130, 137}}, {225, {135, 133}}, {270, {132, 131}}, {315, {136, 134}}};
  for (const Sector& s : sectors) EXPECT_EQ(DirectionIconsOfSector(s.sector), s.icons) << s.sector;

  // Corners 0 to 3 run clockwise round a square from the top left.
  struct Case {
    int from;
    int to;
    int entry;
    vDirectionIcons icons;
  };
  // Directions are read as seen on screen, with up as 90: the segment from corner 0 down to corner
  // 3 gets the pair of sector 270, and the one from 2 up to 0 the pair of sector 135. Entries 1 to
  // 3 get arrows; 0 and 4 get 249 twice.
  const Case cases[] = {
      {0, 1, 1, {137, 130}},  // to the right
      {0, 3, 2, {132, 131}},  // down the picture
      {2, 0, 3, {134, 136}},  // up to the left
      {0, 2, 4, {249, 249}},  // a plane has no direction
      {0, 2, 0, {249, 249}},
  };
  for (const Case& c : cases) {
    vPhotoEdge* segment = Segment(c.from, c.to);
    EXPECT_EQ(DirectionIconsFor(*segment, c.entry, kDisplayAsInput), c.icons) << c.from << "-" << c.to;
  }
}

TEST_F(LineSettingsTest, TheAxisEntryIsTheCalculatedHintWhenItSaysMore) {
  struct Case {
    int32_t axis;
    int32_t hint;
    int entry;
    const char* label;
  };
  // In these rows a line's own axis of 1, 2 or 3 is kept, even against a hint of 4. An axis of 0
  // or 4 gives way to the hint and changes the label to the calculated one, also when both are 0.
  const Case cases[] = {
      {0, 2, 2, "Calc. global axis/plane"}, {0, 0, 0, "Calc. global axis/plane"},
      {4, 1, 1, "Calc. global axis/plane"}, {3, 0, 3, "Global axis/plane"},
      {1, 4, 1, "Global axis/plane"},       {2, 2, 2, "Global axis/plane"},
  };
  for (const Case& c : cases) {
    vPhotoEdge* segment = Segment(0, 1);
    segment->Line()->axisKind = c.axis;
    segment->Line()->axisHint = c.hint;
    vLineGeneralSettings settings(*segment);
    EXPECT_EQ(settings.axisEntry, c.entry) << c.axis << "/" << c.hint;
    EXPECT_EQ(settings.AxisLabel(), c.label) << c.axis << "/" << c.hint;
  }
}

TEST_F(LineSettingsTest, AnUntouchedAxisWithTheForwardSenseIsNotMeasuredAgain) {
  struct Case {
    int32_t axis;
    int32_t hint;
    int choose;  // -1: the list is left alone
    int button;
    int32_t wantAxis;
    int32_t wantSense;
    // Whether Apply replaced the marker value put in imageSense.
    bool measured;
  };
  // Only the second row skips the measuring: the list is left alone, the axis shown is the line's
  // own and the sense is forward. The first row leaves the list alone too, but there the hinted
  // axis 2 becomes the line's axis.
  const Case cases[] = {
      {0, 2, -1, kSenseButtonBackward, 2, -1, true},
      {3, 0, -1, kSenseButtonForward, 3, 1, false},
      {3, 0, 1, kSenseButtonForward, 1, 1, true},
      {3, 0, -1, kSenseButtonNone, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantAxis);
    vPhotoEdge* segment = Segment(0, 1);
    vEdge* line = segment->Line();
    line->axisKind = c.axis;
    line->axisHint = c.hint;
    line->imageSense = 7;  // no measure gives that
    vLineGeneralSettings settings(*segment);
    if (c.choose >= 0) settings.ChooseAxis(c.choose);
    settings.senseButton = c.button;
    settings.Apply(host);
    EXPECT_EQ(line->GetAxisType(), c.wantAxis);
    EXPECT_EQ(line->sense, c.wantSense);
    EXPECT_EQ(line->imageSense != 7, c.measured);
  }
  // These lines belong to no constraint, so a change of axis or sense sends no hint.
  EXPECT_TRUE(host.log.empty());
}

TEST_F(LineSettingsTest, ApproximateDrawsAPlainLineAndClearingItAnAxisLine) {
  struct Case {
    int32_t opening;
    int approximate;
    int32_t want;
  };
  // A ticked box gives 0 whatever the opening value. A cleared box keeps an opening 1 or 2 and
  // turns 0 into 2, so a line that already had a representation of its own does not lose it.
  const Case cases[] = {{0, 1, 0}, {0, 0, 2}, {1, 1, 0}, {1, 0, 1}, {2, 0, 2}, {2, 1, 0}};
  for (const Case& c : cases) {
    vPhotoEdge* segment = Segment(0, 1);
    segment->Line()->axisKind = 1;
    segment->Line()->sense = 1;
    segment->Line()->representation = c.opening;
    vLineGeneralSettings settings(*segment);
    EXPECT_EQ(settings.approximate, c.opening == 0 ? 1 : 0);
    settings.approximate = c.approximate;
    settings.Apply(host);
    EXPECT_EQ(segment->Line()->GetRepresentation(), c.want) << c.opening << "/" << c.approximate;
  }
}

TEST_F(LineSettingsTest, ClearedBoxesLeaveTheirConstraintsInOrderWithOneHint) {
  Strings left;
  vPhotoEdge* segment = Segment(0, 1);
  vEdge* line = segment->Line();
  vEdge* other = Segment(1, 2)->Line();
  using Kind = StandInLineConstraint::Kind;
  // Joined in another order than the one expected below, so the log proves that Apply has its own
  // order and does not follow the order of joining. Each constraint gets two lines, and taking one
  // out is enough to end it.
  for (Kind kind : {Kind::kEqualLength, Kind::kColinear, Kind::kPerpendicular, Kind::kParallel}) {
    auto* constraint = new LoggingConstraint(kind, left);
    constraint->AddLine(line);
    constraint->AddLine(other);
  }

  vLineGeneralSettings settings(*segment);
  EXPECT_TRUE(settings.inParallel && settings.inPerpendicular && settings.inColinear && settings.inSameLength);
  EXPECT_EQ(settings.parallel + settings.perpendicular + settings.colinear + settings.sameLength, 4);
  settings.parallel = settings.perpendicular = settings.colinear = settings.sameLength = 0;
  settings.Apply(host);
  EXPECT_EQ(left, (Strings{"parallel", "perpendicular", "colinear", "equal length"}));
  // Four constraints were left, yet the hint is sent once.
  EXPECT_EQ(host.log, (Strings{"902"}));
  // Each was left with one line and went.
  EXPECT_EQ(StandInLineConstraint::live, 0);
  EXPECT_EQ(other->parallel, nullptr);
  EXPECT_EQ(other->perpendiculars.Count(), 0);

  // Nothing left, no hint.
  host.log.clear();
  // Opened afresh, because the line is in no constraint now and the earlier settings still hold
  // the memberships they started with.
  vLineGeneralSettings again(*segment);
  again.Apply(host);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(LineSettingsTest, KeptParallelMembershipMeasuresTheGroupsSenses) {
  vPhotoEdge* segment = Segment(0, 1);
  vEdge* other = Segment(2, 3)->Line();
  auto* group = new vParallelConstraint();
  group->AddLine(segment->Line());
  group->AddLine(other);
  vLineGeneralSettings settings(*segment);
  settings.ChooseAxis(1);
  settings.senseButton = kSenseButtonBackward;
  // A marker on the other line: it changes only if Apply measures the whole group and not just the
  // line whose settings are open.
  other->imageSense = 7;
  settings.Apply(host);
  EXPECT_EQ(group->commonAxis, 1);
  EXPECT_NE(other->imageSense, 7);
  // The sense chosen is set after the group has measured its senses.
  EXPECT_EQ(segment->Line()->sense, -1);
  EXPECT_EQ(project.constraints.Count(), 1);
}

TEST_F(LineSettingsTest, MeasuredLengthIsPositiveOrNoneAndTheCalculatedOneIsShown) {
  vPhotoEdge* segment = Segment(0, 1);
  vEdgePosition* record = segment->record;
  // The entered and the computed length differ, so the two texts below show which field each one
  // came from.
  record->enteredLength = 3.0;
  record->lengthKnown = 1;
  record->length = 2.9;
  record->lengthState = vEdgePosition::kLengthComputed;

  vLineGeneralSettings settings(*segment);
  EXPECT_EQ(settings.measuredText, "3.000000");
  EXPECT_EQ(settings.calculatedText, "2.900000");

  struct Case {
    const char* text;
    int refusal;
    double length;
    int16_t set;
  };
  // The rows share one settings object, so their order matters. The two refused texts leave the
  // 3.0 from the record in place, the empty text clears length and flag, and 4.5 is what Apply
  // then writes.
  const Case cases[] = {{"-4", 60137, 3.0, 1}, {"abc", 60138, 3.0, 1}, {"", 0, 0.0, 0}, {"4.5", 0, 4.5, 1}};
  for (const Case& c : cases) {
    settings.measuredText = c.text;
    EXPECT_EQ(settings.ReadMeasuredLength(), c.refusal) << c.text;
    EXPECT_DOUBLE_EQ(settings.measuredLength, c.length) << c.text;
    EXPECT_EQ(settings.measuredSet, c.set) << c.text;
  }
  settings.Apply(host);
  EXPECT_DOUBLE_EQ(record->enteredLength, 4.5);
  EXPECT_EQ(record->lengthKnown, 1);

  // Ends that are not located give no calculated length.
  EXPECT_EQ(vLineGeneralSettings(*Segment(2, 3)).calculatedText, "");
}

TEST_F(LineSettingsTest, TheObjectPickedIsTheOwnerWhateverItsName) {
  // Two objects of the same name: a lookup by name could not tell them apart, so the choice has to
  // work by entry.
  auto* firstWall = new vObject("Wall");
  new vObject("Wall");
  vPhotoEdge* segment = Segment(0, 1);
  vEdge* line = segment->Line();
  line->planeKind = 5;
  line->objectSense = -1;

  vLineObjectSettings settings(*segment);
  EXPECT_EQ(settings.localAxisEntry, 5);
  EXPECT_EQ(settings.senseButton, kSenseButtonBackward);
  // Stops the test here if the list is short, since entry 1 is chosen below. Entry 0 is the box
  // that owns the line at first.
  ASSERT_EQ(settings.Objects().size(), 3u);
  EXPECT_EQ(settings.OwnerEntry(), 0);

  // The first of the two walls, not the last of that name.
  settings.ChooseObject(1);
  settings.localAxisEntry = 2;
  settings.senseButton = kSenseButtonForward;
  settings.Apply();
  EXPECT_EQ(line->owner, firstWall);
  // Ownership is kept on both sides, so the line must enter the new owner's list and leave the old
  // one's.
  EXPECT_TRUE(firstWall->lines.Contains(line));
  EXPECT_FALSE(box->lines.Contains(line));
  EXPECT_EQ(project.currentObject, firstWall);
  EXPECT_EQ(line->GetPlaneType(), 2);
  EXPECT_EQ(line->objectSense, 1);
  // This Apply is given no host, yet the change of owner reaches the log as a single entry.
  EXPECT_EQ(host.log, (Strings{"objects"}));

  // No object picked: the owner stays.
  vLineObjectSettings none(*segment);
  none.ChooseObject(-1);
  none.Apply();
  EXPECT_EQ(line->owner, firstWall);
}

TEST_F(LineSettingsTest, TheTreeOpensTheLastSegmentAViewShowsElseTheFirst) {
  vPhotoEdge* first = Segment(0, 1);
  vEdge* line = first->Line();
  auto* second = new vPhoto("two.jpg", nullptr, nullptr, 0);
  auto* third = new vPhoto("three.jpg", nullptr, nullptr, 0);
  // One segment of the same line on each of three photos, in the order of creation: 0 on the
  // fixture's photo, 1 on the second, 2 on the third.
  std::vector<vPhotoEdge*> segments{first};
  for (vPhoto* photo : {second, third}) {
    auto* a = new vPointMark(photo, points[0]->GetPosition(0), kMarkExact, 0.1, 0.1);
    auto* b = new vPointMark(photo, points[1]->GetPosition(0), kMarkExact, 0.3, 0.1);
    segments.push_back(new vPhotoEdge(line->records.First(), a, b, photo, 0));
  }
  EXPECT_EQ(SegmentToShow(*line), segments[0]);

  NoPictureView view;
  NoPictureView other;
  // Views on the first two photos but none on the third: the later of the two shown wins, not the
  // last segment of all.
  photo->views.AddTail(&view);
  second->views.AddTail(&other);
  EXPECT_EQ(SegmentToShow(*line), segments[1]);
  // The views are locals, so they leave the photos' lists before they go out of scope; otherwise
  // the lists would keep dangling pointers.
  photo->views.Remove(&view);
  second->views.Remove(&other);

  // A line without any segment gives null, which callers have to expect.
  auto* bare = new vEdge(0, 0, points[2], points[3], box, 2, 0);
  EXPECT_EQ(SegmentToShow(*bare), nullptr);
}

TEST_F(LineSettingsTest, ProblemTextsFollowTheFlagsAndTheAxis) {
  struct Case {
    int32_t flags;
    int32_t axis;
    std::vector<int> shown;
  };
  // Flag 0x10 takes its text from the axis, 1515 to 1517 for axes 1 to 3 and none for 4. The flags
  // 0x20, 0x01 and 0x04 each have one fixed text. 0x35 sets all four, and its texts come in
  // ascending order; 0x02 shows nothing.
  const Case cases[] = {
      {0x10, 1, {1515}},      {0x10, 2, {1516}}, {0x10, 3, {1517}}, {0x10, 4, {}},
      {0x20, 0, {1518}},      {0x01, 0, {1519}}, {0x04, 0, {1520}},
      {0x35, 3, {1517, 1518, 1519, 1520}},       {0x02, 1, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownProblemTexts(c.flags, c.axis), c.shown) << c.flags << "/" << c.axis;
}

}  // namespace

}  // namespace line_settings_test
