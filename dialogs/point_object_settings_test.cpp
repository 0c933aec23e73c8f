/*
 * Runs the settings object without a window, on a scene holding one marked point, a plain object
 * and a grid. The tests fill the public fields as a page would, then trigger the write-back
 * through Select or Commit and look at the model's records. They share the rule that merely
 * choosing an object leaves the model as it was.
 */
#include "dialogs/point_object_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/grid.h"
#include "model/object.h"
#include "model/point.h"
#include "testing/photo_view_scene.h"
#include "testing/scripted_person.h"

namespace point_object_settings_test {

namespace {

using Texts = std::array<std::string, 3>;

class PointObjectSettingsTest : public ::testing::Test {
 protected:
  PointObjectSettingsTest() {
    point = scene.Mark(0.5, 0.5)->Point();
    // Constructing the objects is enough for Entries to find them; no test adds them to the
    // project by a further call.
    house = new vObject("house");
    grid = new vGrid();
  }

  tsy::testing::ScriptedPerson person;
  tsy::testing::PhotoViewScene scene;
  vPoint* point = nullptr;
  vObject* house = nullptr;
  vGrid* grid = nullptr;
};

TEST_F(PointObjectSettingsTest, ListsEveryObjectByNameWithThePointsMemberships) {
  new vObject("attic");
  // The record is what makes the point a member of the house, hence the single true in the list
  // below.
  auto* coord = new vObjectPointCoord(house, point);
  coord->secondValue = v3DPoint(1, 2, 3);
  vPointObjectSettings settings(point);
  std::vector<std::string> names;
  std::vector<bool> members;
  for (const auto& entry : settings.Entries()) {
    names.push_back(entry.name);
    members.push_back(entry.member);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"attic", "grid-1", "house"}));
  EXPECT_EQ(members, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(settings.FirstObject(), house);
}

TEST_F(PointObjectSettingsTest, LocalCoordinatesAreReadAndWrittenBackWhenAnotherObjectIsChosen) {
  vPointObjectSettings settings(point);
  settings.Select(house);
  EXPECT_EQ(settings.SelectedKind(), 8);
  EXPECT_EQ(settings.measured, (Texts{"", "", ""}));
  settings.Select(grid);
  EXPECT_EQ(point->FindObjectCoord(house), nullptr) << "nothing entered, no record";

  settings.Select(house);
  // A blank text leaves its axis free: these three give the fixed flags 1, 0, 1.
  settings.measured = {"1.5", "", "-2"};
  settings.Select(grid);
  const vObjectPointCoord* coord = point->FindObjectCoord(house);
  ASSERT_NE(coord, nullptr);
  EXPECT_EQ(coord->secondValue.x, 1.5);
  EXPECT_EQ(coord->secondValue.z, -2);
  EXPECT_EQ((std::array<int16_t, 3>{coord->fixedX, coord->fixedY, coord->fixedZ}), (std::array<int16_t, 3>{1, 0, 1}));

  settings.Select(house);
  EXPECT_EQ(settings.measured, (Texts{"1.500000", "", "-2.000000"}));
  // One bad text refuses all three: x stays 1.5 although "4" is a valid number.
  settings.measured = {"4", "oops", "6"};
  EXPECT_FALSE(settings.Commit());
  EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"Not a valid number."});
  EXPECT_EQ(coord->secondValue.x, 1.5);
}

TEST_F(PointObjectSettingsTest, APickedLatticePointMakesOrMovesThePointsGridPoint) {
  vPointObjectSettings settings(point);
  settings.Select(grid);
  EXPECT_EQ(settings.SelectedKind(), 9);
  EXPECT_EQ(settings.column, -1);
  settings.Commit();
  EXPECT_EQ(point->FindObjectCoord(grid), nullptr);

  settings.column = 3;
  settings.row = 2;
  settings.Select(house);
  auto* latticePoint = dynamic_cast<vGridPoint*>(point->FindObjectCoord(grid));
  ASSERT_NE(latticePoint, nullptr);
  EXPECT_EQ(latticePoint->column, 3);
  EXPECT_EQ(latticePoint->row, 2);

  settings.Select(grid);
  EXPECT_EQ(settings.column, 3);
  // With a grid point already there, a new column moves it; the count of 1 below proves that no
  // second one was made.
  settings.column = 5;
  settings.Commit();
  EXPECT_EQ(latticePoint->column, 5);
  EXPECT_EQ(grid->pointCoords.Count(), 1);
}

}  // namespace

}  // namespace point_object_settings_test
