/*
 * Checks how the page's values are loaded from a mark and written back, using a real model scene,
 * a magnifier state and a host that records what it is told. The fixture loads the settings once,
 * before a test adds values or memberships, so tests that depend on such additions call Load
 * again. Table-driven cases share one mark across their rows and therefore reset what the previous
 * row may have changed.
 */
#include "dialogs/point_general_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/update_hints.h"
#include "dialogs/magnifier_state.h"
#include "model/entity_lists.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/coplanar_constraint.h"
#include "objects/line_constraint.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_view_scene.h"
#include "testing/scripted_person.h"

namespace point_general_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Texts = std::array<std::string, 3>;

// Members are destroyed in reverse order, so the settings, which hold raw pointers into the scene,
// go before the scene that supplied the mark.
class PointGeneralSettingsTest : public ::testing::Test {
 protected:
  // Follows the order the page needs: the mark is set, its values are loaded, then the magnifier
  // is placed at (0.25, 0.5).
  PointGeneralSettingsTest() {
    mark = scene.Mark(0.25, 0.5);
    settings.SetMark(mark);
    settings.Load();
    settings.ShowMarkIn(magnifier);
  }

  vPointPosition& Position() { return *mark->position; }
  vPoint& Point() { return *mark->Point(); }
  // Drops the "modified" entries, since Apply reports a modification whenever it has a mark,
  // position and point, and that would hide the hints a test looks for.
  std::vector<std::string> HintsSent() const {
    std::vector<std::string> hints;
    for (const std::string& entry : host.log) {
      if (entry != "modified") hints.push_back(entry);
    }
    return hints;
  }

  ScriptedPerson person;
  tsy::testing::PhotoViewScene scene;
  RecordingEditHost host;
  vPointMark* mark = nullptr;
  vPointGeneralSettings settings;
  vMagnifierState magnifier;
};

// X and Z are flagged as entered and Y is not, so Y must read back blank. Among the calculated
// axes an approximate state still shows its value; only Z, left unset, is blank.
TEST_F(PointGeneralSettingsTest, LoadsTheEnteredAndCalculatedCoordinatesAsText) {
  Position().entered = v3DPoint(1.5, 0, -2);
  Position().enteredX = 1;
  Position().enteredZ = 1;
  Position().coordinate.SetXYZ(3, 4, 5);
  Position().coordinate.stateX = kAxisComputed;
  Position().coordinate.stateY = kAxisApproximate;
  mark->status = kMarkApproximate;
  mark->secondWord = 1;
  settings.Load();
  EXPECT_EQ(settings.measured, (Texts{"1.500000", "", "-2.000000"}));
  EXPECT_EQ(settings.calculated, (Texts{"3.000000", "4.000000", ""}));
  EXPECT_EQ(settings.hint, 1);
  EXPECT_EQ(settings.verified, 1);
  EXPECT_EQ(settings.colinear + settings.coplanar + settings.onCurve, 0);
}

// The refused rows put the bad text first, in the middle and last, so that a version storing each
// axis as it parses would fail on the later ones.
TEST_F(PointGeneralSettingsTest, EnteredCoordinatesAreStoredAllThreeOrNone) {
  struct Case {
    Texts texts;
    bool stored;
    std::array<int16_t, 3> known;
  };
  const Case cases[] = {
      {{"1", "2", "3"}, true, {1, 1, 1}},
      {{"1", "", " 7.25"}, true, {1, 0, 1}},
      {{"", "", ""}, true, {0, 0, 0}},
      {{"1", "two", "3"}, false, {1, 0, 0}},
      {{"x", "2", "3"}, false, {1, 0, 0}},
      {{"1", "2", "nan"}, false, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Every row starts from (9, 9, 9) with only X known, which is why a refused row expects the
    // flags {1, 0, 0}.
    Position().entered = v3DPoint(9, 9, 9);
    Position().enteredX = 1;
    Position().enteredY = Position().enteredZ = 0;
    settings.measured = c.texts;
    // Messages pile up over the rows, so an accepted row is checked by the count not growing.
    const std::size_t before = person.Messages().size();
    EXPECT_EQ(settings.Apply(magnifier, host), c.stored) << c.texts[0] << c.texts[1] << c.texts[2];
    EXPECT_EQ((std::array<int16_t, 3>{Position().enteredX, Position().enteredY, Position().enteredZ}), c.known);
    if (c.stored) {
      EXPECT_EQ(person.Messages().size(), before);
    } else {
      EXPECT_EQ(person.MessageTexts().back(), "Not a valid number.");
      EXPECT_EQ(Position().entered.x, 9);
      EXPECT_EQ(Position().entered.y, 9);
    }
  }
  // The last row was refused for "nan" in Z, so the seeded 9 must still be there; the next Apply
  // then proves that a valid Z, with a leading space, does get through.
  EXPECT_EQ(Position().entered.z, 9);
  settings.measured = {"1", "", " 7.25"};
  settings.Apply(magnifier, host);
  EXPECT_EQ(Position().entered.z, 7.25);
}

// The projected row shows that a cleared hint promotes approximate marks only. The last row puts a
// mark on the corner (1.0, 0.0), which still counts as on the picture.
TEST_F(PointGeneralSettingsTest, AMarkOffThePictureOrAHintIsApproximateAndOtherwiseExact) {
  struct Case {
    int status;
    double x, y;
    int hint;
    int expected;
  };
  const Case cases[] = {
      {kMarkExact, 1.02, 0.5, 0, kMarkApproximate},
      {kMarkExact, 0.5, -0.01, 0, kMarkApproximate},
      {kMarkApproximate, 0.5, 0.5, 0, kMarkExact},
      {kMarkExact, 0.5, 0.5, 1, kMarkApproximate},
      {kMarkProjected, 0.5, 0.5, 0, kMarkProjected},
      {kMarkExact, 1.0, 0.0, 0, kMarkExact},
  };
  for (const Case& c : cases) {
    mark->status = c.status;
    // Apply reads the mark's target from the magnifier, so this is how a row places the mark, even
    // outside the picture.
    magnifier.SetPosition(c.x, c.y);
    settings.hint = c.hint;
    settings.Apply(magnifier, host);
    EXPECT_EQ(mark->status, c.expected) << c.x << "," << c.y << " hint " << c.hint;
    EXPECT_EQ(mark->measuredX, c.x);
    EXPECT_EQ(mark->measuredY, c.y);
  }
}

TEST_F(PointGeneralSettingsTest, AMoveInTheMagnifierVerifiesTheMarkEvenWithTheBoxCleared) {
  struct Case {
    int verified;
    bool moved;
    int16_t expected;
  };
  for (const Case& c : {Case{0, false, 0}, Case{1, false, 1}, Case{0, true, 1}}) {
    // Puts the magnifier back on the mark as unmoved; without that the first row could not expect
    // 0.
    settings.ShowMarkIn(magnifier);
    // A click near the corner of a 100 by 100 view, away from its centre, stands for the user's
    // move.
    if (c.moved) magnifier.Click({3, 3}, {0, 0, 100, 100});
    settings.verified = c.verified;
    settings.Apply(magnifier, host);
    EXPECT_EQ(mark->secondWord, c.expected) << c.verified << c.moved;
  }
}

TEST_F(PointGeneralSettingsTest, NudgesAndZoomInTickVerifiedAndZoomOutDoesNot) {
  // Zooming out comes first, while verified is still 0, so a wrongly set flag would show.
  vPointGeneralSettings::ZoomOut(magnifier);
  EXPECT_EQ(settings.verified, 0);
  EXPECT_DOUBLE_EQ(magnifier.HalfSize(), 0.08);
  settings.ZoomIn(magnifier);
  EXPECT_EQ(settings.verified, 1);
  settings.verified = 0;
  settings.Nudge(magnifier, 1, -1);
  EXPECT_EQ(settings.verified, 1);
  // Once zoomed back in, one nudge is 0.04 / 30, about 0.00133, so x goes from 0.25 to about
  // 0.25133 and y from 0.5 to about 0.49867.
  EXPECT_DOUBLE_EQ(magnifier.GetPosition().x, 0.25 + 0.04 / 30);
  EXPECT_DOUBLE_EQ(magnifier.GetPosition().y, 0.5 - 0.04 / 30);
  settings.Apply(magnifier, host);
  EXPECT_DOUBLE_EQ(mark->measuredX, 0.25 + 0.04 / 30);
}

// The point leaves a constraint of two and one of three. The first drops to one member and is
// deleted; the second keeps two and survives, so exactly one hint is expected.
TEST_F(PointGeneralSettingsTest, ClearingColinearLeavesEveryConstraintAndDeletesOneLeftWithOneMember) {
  vPoint* other = scene.Mark(0.7, 0.7)->Point();
  vPoint* third = scene.Mark(0.8, 0.2)->Point();
  auto* pair = new vColinearConstraint();
  pair->AddPoint(&Point());
  pair->AddPoint(other);
  auto* triple = new vColinearConstraint();
  for (vPoint* p : {&Point(), other, third}) triple->AddPoint(p);
  // The fixture loaded before these constraints existed, so without a second Load the box would
  // still read 0 and the ASSERT would fail.
  settings.Load();
  ASSERT_EQ(settings.colinear, 1);

  settings.colinear = 0;
  settings.Apply(magnifier, host);
  EXPECT_EQ(Point().colinearConstraints.Count(), 0);
  ASSERT_EQ(g_constraints->Count(), 1);
  EXPECT_EQ(g_constraints->First(), triple);
  EXPECT_EQ(triple->GetPointCount(), 2);
  EXPECT_EQ(other->colinearConstraints.Count(), 1);
  EXPECT_EQ(HintsSent(), std::vector<std::string>{std::to_string(kHintEntityChanged)});
}

TEST_F(PointGeneralSettingsTest, ClearingCoplanarLeavesTheConstraintAndDeletesItWhenTooSmall) {
  vPoint* other = scene.Mark(0.7, 0.7)->Point();
  auto* plane = new vCoplanarConstraint();
  plane->AddPoint(&Point());
  plane->AddPoint(other);
  settings.Load();
  ASSERT_EQ(settings.coplanar, 1);
  // The first Apply runs with the box still ticked, to show that only clearing it removes the
  // point.
  settings.Apply(magnifier, host);
  EXPECT_EQ(g_coplanarConstraints->Count(), 1) << "a ticked box keeps the membership";

  settings.coplanar = 0;
  settings.Apply(magnifier, host);
  EXPECT_EQ(Point().planeObjects.Count(), 0);
  // Apply edits only its own point's list, so this checks that the deleted plane is gone from the
  // other member's list as well.
  EXPECT_EQ(other->planeObjects.Count(), 0);
  EXPECT_EQ(g_coplanarConstraints->Count(), 0);
}

TEST_F(PointGeneralSettingsTest, TheToolLockFreezesTheEnteredCoordinates) {
  EXPECT_TRUE(vPointGeneralSettings::MeasuredEditable());
  // The check reads the global project on each call, so the change takes effect without reloading
  // the settings.
  scene.project.reservedWord = 1;
  EXPECT_FALSE(vPointGeneralSettings::MeasuredEditable());
}

}  // namespace

}  // namespace point_general_settings_test
