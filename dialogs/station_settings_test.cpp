/*
 * Exercises the settings of both windows directly, with no widgets: the tests assign texts as the
 * fields would and look at the station, the photo and the project afterwards. Messages are
 * collected by the scripted person and changes to the document by the recording host, so a refused
 * input can be checked for what it showed and for what it left alone.
 */
#include "dialogs/station_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/station.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_stand_in.h"
#include "testing/scripted_person.h"

namespace station_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class StationSettingsTest : public ::testing::Test, public tsy::testing::PhotoProjectStandIn {
 protected:
  ScriptedPerson person;
  RecordingEditHost host;
};

// Follows one station through refusal, creation and editing. The valid "1.5" before the bad "high"
// must not be enough to make a station or mark the document.
TEST_F(StationSettingsTest, ANewStationIsMadeOnlyFromMeasuredTextsThatAreNumbers) {
  vCameraStationSettings settings(nullptr);
  EXPECT_EQ(settings.measured, (vXyzTexts{"", "", ""}));
  EXPECT_EQ(settings.calculated, (vXyzTexts{"", "", ""}));
  settings.measured = {"1.5", "", "high"};
  EXPECT_FALSE(settings.Commit(host));
  EXPECT_EQ(person.MessageTexts(), (Strings{"Not a valid number."}));
  EXPECT_EQ(project.stations.Count(), 0);
  EXPECT_TRUE(host.log.empty());

  settings.measured = {"1.5", "", "-2"};
  ASSERT_TRUE(settings.Commit(host));
  ASSERT_EQ(project.stations.Count(), 1);
  vStation* station = settings.Station();
  EXPECT_EQ(station->entered.x, 1.5);
  EXPECT_EQ(station->enteredX, 1);
  EXPECT_EQ(station->enteredY, 0);
  EXPECT_EQ(station->coordinate.x, 1.5);
  EXPECT_EQ(station->coordinate.stateX, kAxisComputed);
  // The empty Y leaves its axis without a state, so it also shows as empty in the calculated texts
  // below.
  EXPECT_EQ(station->coordinate.stateY, kAxisNotSet);
  EXPECT_EQ(station->coordinate.z, -2.0);
  EXPECT_EQ(host.log, (Strings{"modified"}));

  vCameraStationSettings edit(station);
  // Texts come back with six decimals: "1.5" was typed and "1.500000" is shown.
  EXPECT_EQ(edit.measured, (vXyzTexts{"1.500000", "", "-2.000000"}));
  EXPECT_EQ(edit.calculated, (vXyzTexts{"1.500000", "", "-2.000000"}));
  // An emptied text clears the axis's flag and leaves its position.
  edit.measured = {"", "", "-2"};
  ASSERT_TRUE(edit.Commit(host));
  EXPECT_EQ(station->enteredX, 0);
  EXPECT_EQ(station->coordinate.x, 1.5);
  EXPECT_EQ(station->coordinate.stateX, kAxisComputed);
}

TEST_F(StationSettingsTest, TheLocationPageMovesThePhotoAndABadMeasuredTextLeavesTheStation) {
  vStation* first = project.NewStationPoint();
  vStation* second = project.NewStationPoint();
  // Only the position is set, not the entered value, so the 4 appears among the calculated texts
  // and not the measured ones.
  second->coordinate.y = 4.0;
  second->coordinate.stateY = kAxisComputed;
  vPhoto* photo = AddPhoto();
  photo->SetStation(first);

  vStationLocationSettings page(*photo);
  EXPECT_FALSE(page.Apply());  // never shown
  page.Load();
  EXPECT_EQ(page.Station(), first);
  EXPECT_EQ(StationNumbers(), (Strings{std::to_string(first->Id()), std::to_string(second->Id())}));
  EXPECT_EQ(page.target, (vXyzTexts{"", "", ""}));  // the photo is not placed

  page.ChooseNumber(std::to_string(second->Id()));
  EXPECT_EQ(page.Station(), second);
  EXPECT_EQ(page.calculated, (vXyzTexts{"", "4.000000", ""}));
  // The 7 is valid but the x after it is not. The photo still moves to the second station, whose X
  // stays unset and at 0.
  page.measured = {"7", "x", ""};
  EXPECT_TRUE(page.Apply());
  EXPECT_EQ(photo->GetStation(), second);
  EXPECT_EQ(person.MessageTexts(), (Strings{"Not a valid number."}));
  EXPECT_EQ(second->enteredX, 0);
  EXPECT_EQ(second->coordinate.x, 0.0);

  // A number of no station moves nothing; an unpicked list neither.
  vStationLocationSettings other(*photo);
  other.Load();
  other.ChooseNumber("999");
  other.Apply();
  EXPECT_EQ(photo->GetStation(), second);
}

// The photo starts at another station, so the last check can pass only if Apply moves it. Commit
// has to come before TakeNewStation, as Station() is null until then.
TEST_F(StationSettingsTest, ANewStationFromThePageIsTheOneThePhotoGoesTo) {
  vPhoto* photo = AddPhoto();
  photo->SetStation(project.NewStationPoint());
  vStationLocationSettings page(*photo);
  page.Load();
  vCameraStationSettings made(nullptr);
  made.measured = {"", "", "3"};
  ASSERT_TRUE(made.Commit(host));
  page.TakeNewStation(*made.Station());
  EXPECT_EQ(page.StationNumber(), std::to_string(made.Station()->Id()));
  EXPECT_EQ(page.measured, (vXyzTexts{"", "", "3.000000"}));
  page.Apply();
  EXPECT_EQ(photo->GetStation(), made.Station());
}

}  // namespace

}  // namespace station_settings_test
