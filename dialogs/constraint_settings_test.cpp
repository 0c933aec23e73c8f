/*
 * Checks the constraint dialogs' values on real constraint objects, with no window shown. A test
 * builds a constraint over the fixture's lines, copies it into a settings object, changes the
 * public fields as a person would and calls Commit. It then compares the constraint, the messages
 * the scripted person collected and the host's log. A refused Commit must leave both the
 * constraint and the log as they were, so a log read at the end counts the accepted commits alone.
 */
#include "dialogs/constraint_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/edge.h"
#include "model/object.h"
#include "model/point.h"
#include "objects/coplanar_constraint.h"
#include "objects/line_constraint.h"
#include "testing/object_edit_stand_in.h"
#include "testing/scripted_person.h"

namespace constraint_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

// The project is a base class, not a member, so it is set up before the constructor body makes
// model objects and outlasts the person and the host.
class ConstraintSettingsTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  ConstraintSettingsTest() {
    owner = new vObject("Box");
    for (int i = 0; i < 4; ++i) points.push_back(new vPoint(i + 1));
    // The lines form a chain: lines[0] joins points[0] and points[1], and lines[2] joins points[2]
    // and points[3], so neighbouring lines share a point.
    for (int i = 0; i < 3; ++i) lines.push_back(new vEdge(0, 0, points[i], points[i + 1], owner, 2, 0));
  }

  ScriptedPerson person;
  RecordingEditHost host;
  vObject* owner;
  std::vector<vPoint*> points;
  std::vector<vEdge*> lines;
};

TEST_F(ConstraintSettingsTest, DescriptionsCountTheMembers) {
  auto* perpendicular = new vPerpendicularConstraint();
  auto* parallel = new vParallelConstraint();
  auto* colinear = new vColinearConstraint();
  auto* same = new vEqualLengthConstraint();
  for (vEdge* line : lines) {
    perpendicular->AddLine(line);
    parallel->AddLine(line);
    same->AddLine(line);
  }
  // Two lines and one loose point give the colinear constraint two different counts, so swapped
  // numbers would show. The wording has no singular form: one point still reads "1 points".
  colinear->AddLine(lines[0]);
  colinear->AddLine(lines[1]);
  colinear->AddPoint(points[3]);

  EXPECT_EQ(ConstraintDescription(*perpendicular), "3 lines are constrained to be perpendicular.");
  EXPECT_EQ(ConstraintDescription(*parallel), "3 lines are constrained to be parallel.");
  EXPECT_EQ(ConstraintDescription(*colinear), "2 lines and 1 points are constrained to be colinear.");
  EXPECT_EQ(ConstraintDescription(*same), "3 lines are constrained to have the same length.");
  EXPECT_EQ(vEqualLengthSettings(*same).description, ConstraintDescription(*same));
}

TEST_F(ConstraintSettingsTest, EqualLengthTakesAPositiveLengthOrNone) {
  auto* same = new vEqualLengthConstraint();
  same->AddLine(lines[0]);
  same->AddLine(lines[1]);
  // A length that is already set lets the refused rows below prove that both the value and its
  // flag survive.
  same->measuredLength = 1.5;
  same->measuredSet = 1;

  vEqualLengthSettings settings(*same);
  EXPECT_EQ(settings.measuredText, "1.500000");
  EXPECT_EQ(settings.calculatedText, "");

  struct Case {
    const char* text;
    int refusal;
    double length;
    int16_t set;
  };
  // The rows share one constraint and run in order. The three refused texts must leave the
  // starting 1.5 in place, then 2.75 replaces it, and the empty text clears the flag and sets the
  // length to 0. Zero is refused like a negative number, with 60137; text that is no number gives
  // 60138.
  const Case cases[] = {
      {"0", 60137, 1.5, 1},  {"x", 60138, 1.5, 1}, {"-1", 60137, 1.5, 1},
      {"2.75", 0, 2.75, 1},  {"", 0, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    settings.measuredText = c.text;
    EXPECT_EQ(settings.Commit(host), c.refusal);
    EXPECT_DOUBLE_EQ(same->measuredLength, c.length);
    EXPECT_EQ(same->measuredSet, c.set);
  }
  EXPECT_EQ(person.MessageTexts(), (Strings{"Length must be a positive number.", "Not a valid number.",
                                            "Length must be a positive number."}));
  EXPECT_EQ(host.log, (Strings{"modified", "modified"}));
}

TEST_F(ConstraintSettingsTest, CoplanarPlaneTitlesTheCoordinateAndAcceptsNegativeOnes) {
  auto* plane = new vCoplanarConstraint();
  // Kind 5 shows as entry 5 - 3 = 2, the YZ plane, whose coordinate is measured along X.
  plane->planeKind = 5;
  plane->offset = 2.0;
  plane->offsetGiven = 1;

  vCoplanarSettings settings(*plane);
  EXPECT_EQ(settings.planeEntry, 2);
  EXPECT_EQ(settings.GroupTitle(), "X Coordinate");
  EXPECT_TRUE(settings.ValueEnabled());
  EXPECT_EQ(settings.measuredText, "2.000000");
  EXPECT_EQ(settings.calculatedText, "");
  EXPECT_EQ(settings.description, "0 faces and 0 points are constrained to lie in the same plane.");

  const std::pair<int, const char*> titles[] = {{0, ""}, {1, "Z Coordinate"}, {2, "X Coordinate"}, {3, "Y Coordinate"}};
  for (const auto& [entry, title] : titles) {
    settings.planeEntry = entry;
    EXPECT_EQ(settings.GroupTitle(), title);
    EXPECT_EQ(settings.ValueEnabled(), entry != 0);
  }

  // Entry 0 only disables the coordinate for the person; Commit still reads the text and stores
  // it. A negative number is accepted here, unlike a length.
  settings.planeEntry = 0;
  settings.measuredText = "-3.5";
  ASSERT_EQ(settings.Commit(host), 0);
  EXPECT_EQ(plane->planeKind, 0);
  EXPECT_DOUBLE_EQ(plane->offset, -3.5);
  EXPECT_EQ(plane->offsetGiven, 1);

  // A refused coordinate must hold back the plane too: entry 3 is chosen, yet the kind stays 0 and
  // the log gains no second entry.
  settings.planeEntry = 3;
  settings.measuredText = "north";
  EXPECT_EQ(settings.Commit(host), 60138);
  EXPECT_EQ(plane->planeKind, 0);
  EXPECT_DOUBLE_EQ(plane->offset, -3.5);
  EXPECT_EQ(host.log, (Strings{"modified"}));
}

TEST_F(ConstraintSettingsTest, ACoplanarKindBelowThePlanesShowsAsItsOwnEntry) {
  auto* plane = new vCoplanarConstraint();
  // Kinds up to 3 are shown unchanged and higher ones are lowered by 3, so 2 stays entry 2 while 4
  // and 6 become 1 and 3.
  for (int kind : {0, 2, 4, 6}) {
    plane->planeKind = kind;
    EXPECT_EQ(vCoplanarSettings(*plane).planeEntry, kind > 3 ? kind - 3 : kind) << kind;
  }
}

TEST_F(ConstraintSettingsTest, ProportionalLengthIsAPercentageOfTheSecondLine) {
  auto* proportion = new vProportionalLengthConstraint(lines[0], lines[2], 0.5);
  vProportionalLengthSettings settings(*proportion);
  EXPECT_DOUBLE_EQ(settings.percentage, 50.0);
  EXPECT_EQ(settings.firstLineText, "The length of line " + std::to_string(lines[0]->Id()) + " is");
  EXPECT_EQ(settings.secondLineText, "of the length of line " + std::to_string(lines[2]->Id()) + ".");

  // Two of these lie just outside the range, one at each end, to pin down the limits.
  for (double refused : {150.0, -0.5, 100.01}) {
    settings.percentage = refused;
    EXPECT_FALSE(settings.Commit(host)) << refused;
  }
  EXPECT_DOUBLE_EQ(proportion->ratio, 0.5);
  // Both limits are themselves allowed, and 25 percent is stored as the ratio 0.25.
  for (double taken : {0.0, 100.0, 25.0}) {
    settings.percentage = taken;
    EXPECT_TRUE(settings.Commit(host)) << taken;
    EXPECT_DOUBLE_EQ(proportion->ratio, taken / 100.0);
  }
  // A ratio changed is a change to save.
  EXPECT_EQ(host.log, (Strings{"modified", "modified", "modified"}));
}

}  // namespace

}  // namespace constraint_settings_test
