/*
 * Checks the curve settings without windows: the mapping between plane kinds and list entries,
 * then what Commit writes or holds back for a free form curve and a circle. The tests set the
 * public fields directly, and read the host's log and the person's messages to tell accepted
 * commits from refused ones.
 */
#include "dialogs/curve_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display_state.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/free_form_curve.h"
#include "testing/object_edit_stand_in.h"
#include "testing/scripted_person.h"

namespace curve_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class CurveSettingsTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(CurveSettingsTest, PlaneEntriesAreThePlanesAndEverythingElseIsSkew) {
  struct Case {
    int kind;
    int entry;
  };
  // Kinds 1 and 3 lie below the range 4 to 6, so they show as "Skew" just like 0.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{3, 0}, Case{4, 1}, Case{5, 2}, Case{6, 3}}) {
    EXPECT_EQ(CurvePlaneEntry(c.kind), c.entry) << c.kind;
  }
  // Entry -1 is what a combo box reports with nothing selected, and it must store kind 0 like
  // "Skew".
  for (const Case c : {Case{0, 0}, Case{4, 1}, Case{5, 2}, Case{6, 3}, Case{0, -1}}) {
    EXPECT_EQ(CurvePlaneKind(c.entry), c.kind) << c.entry;
  }
}

TEST_F(CurveSettingsTest, AFreeFormCurveKeepsItsPlaneWhenPlanarIsCleared) {
  // The first two fields build the curve, the next three are the person's choices, and the last is
  // the plane kind expected after Commit.
  struct Case {
    int16_t planar;
    int32_t kind;
    int setPlanar;
    int setEntry;
    int setClosed;
    int32_t wantKind;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 0, 0},  // an entry chosen, then "Planar" left clear
      {0, 0, 1, 1, 1, 4},  // ticked: skew becomes XY
      {1, 5, 1, 0, 0, 0},  // planar on "Skew" stores kind 0
      {1, 6, 0, 2, 1, 6},  // "Planar" cleared: the plane stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantKind);
    // Each row gets a fresh curve, while the host is shared, so its log ends with one entry for
    // each of the four rows.
    auto* curve = new vFreeFormCurve(c.planar, c.kind, 0);
    vFreeFormCurveSettings settings(*curve);
    EXPECT_EQ(settings.planar, c.planar);
    EXPECT_EQ(settings.planeEntry, CurvePlaneEntry(c.kind));
    EXPECT_EQ(settings.closed, 0);
    settings.planar = c.setPlanar;
    settings.planeEntry = c.setEntry;
    settings.closed = c.setClosed;
    settings.Commit(host);
    EXPECT_EQ(curve->planar, c.setPlanar);
    // In the last row entry 2 would mean kind 5, but with "Planar" clear the old kind 6 has to
    // remain.
    EXPECT_EQ(curve->GetPlaneKind(), c.wantKind);
    EXPECT_EQ(curve->closed, c.setClosed);
  }
  EXPECT_EQ(host.log, (Strings{"modified", "modified", "modified", "modified"}));
}

TEST_F(CurveSettingsTest, ACircleTakesItsMeasuredRadiusPlaneAndClosedFlag) {
  auto* circle = new vCircle();
  auto* item = new vCircleItem(circle, 0);
  item->radius = 2.5;
  // The calculated text depends on this state and not on the number, so setting the radius alone
  // would not be enough.
  item->radiusState = vCircleItem::kRadiusEstimated;
  item->measuredRadius = 3.0;
  item->measuredSet = 1;

  vCircleSettings settings(*item);
  EXPECT_EQ(settings.measuredText, "3.000000");
  EXPECT_EQ(settings.calculatedText, "2.500000");
  EXPECT_EQ(settings.planeEntry, 0);
  // A new circle starts out closed, which makes the 0 committed below a real change.
  EXPECT_EQ(settings.closed, 1);

  settings.measuredText = "4.25";
  settings.planeEntry = 1;
  settings.closed = 0;
  ASSERT_EQ(settings.Commit(host), 0);
  EXPECT_DOUBLE_EQ(item->measuredRadius, 4.25);
  EXPECT_EQ(item->measuredSet, 1);
  EXPECT_EQ(circle->GetPlaneKind(), 4);
  EXPECT_EQ(circle->IsClosed(), 0);

  // An empty field leaves the circle without a measured radius.
  settings.measuredText = "";
  // The same settings object commits twice, so plane entry 1 and the open state are simply written
  // again; only the radius differs.
  ASSERT_EQ(settings.Commit(host), 0);
  EXPECT_EQ(item->measuredSet, 0);
  EXPECT_EQ(host.log, (Strings{"modified", "modified"}));
  // An empty field is a valid answer, not a refusal, so neither commit may show a message.
  EXPECT_TRUE(person.Messages().empty());
}

TEST_F(CurveSettingsTest, ARefusedRadiusChangesNothing) {
  auto* circle = new vCircle();
  auto* item = new vCircleItem(circle, 0);
  item->measuredRadius = 3.0;
  item->measuredSet = 1;
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case c : {Case{"wide", "Not a valid number."}, Case{"0", "Length must be a positive number."},
                       Case{"-2", "Length must be a positive number."}}) {
    // New settings on each pass start from the item itself, so a change let through by an earlier
    // refusal would carry on to the checks at the end.
    vCircleSettings settings(*item);
    settings.measuredText = c.text;
    // The plane and the closed flag are changed too, because a refused radius must hold them back:
    // entry 3 would otherwise store kind 6.
    settings.planeEntry = 3;
    settings.closed = 0;
    EXPECT_NE(settings.Commit(host), 0) << c.text;
    // This must be an ASSERT: it leaves the test before back() is called on an empty list, which
    // is undefined.
    ASSERT_FALSE(person.MessageTexts().empty());
    EXPECT_EQ(person.MessageTexts().back(), c.message);
  }
  EXPECT_DOUBLE_EQ(item->measuredRadius, 3.0);
  EXPECT_EQ(item->measuredSet, 1);
  EXPECT_EQ(circle->GetPlaneKind(), 0);
  EXPECT_EQ(circle->IsClosed(), 1);
  EXPECT_TRUE(host.log.empty());
}

}  // namespace

}  // namespace curve_settings_test
