/*
 * Drives the tips page through its real controls and checks the settings it leaves behind. One
 * test closes it with the button and follows the value into a profile on disk; the other rejects
 * the dialog and checks the lookup tables.
 */
#include "dialogs/tips_dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/profile.h"
#include "app/settings.h"
#include "dialogs/control_id.h"
#include "dialogs/tips.h"
#include "testing/qt_application.h"
#include "testing/test_support.h"

namespace tips_dialog_test {

namespace {

TEST(TipsDialogTest, AnUntickedTipIsStoredUnderItsKey) {
  // Qt needs an application object before any widget is created.
  tsy::testing::QtApplication();
  vSettings settings;
  ASSERT_EQ(settings.tipExtrusion, 1);
  vTipsDialog dialog(kTipsExtrusion, settings);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Helpful Tips on Extrusion");
  auto* box = FindControl<QCheckBox>(&dialog, 1475);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isChecked());
  box->setChecked(false);
  FindControl<QPushButton>(&dialog, kIdCancel)->click();
  EXPECT_EQ(settings.tipExtrusion, 0);
  // The revolve flag keeps its 1, which shows that closing the page touched only its own setting.
  EXPECT_EQ(settings.tipLathe, 1);

  tsy::testing::ScratchDir folder;
  vProfile profile((folder.Path() / "tessary.ini").string());
  SaveProfileSettings(profile, settings);
  ASSERT_TRUE(profile.Flush());
  // A second profile object reads the file back. The fallback is 1, so a missing key would fail
  // the check; only a stored 0 passes.
  EXPECT_EQ(vProfile((folder.Path() / "tessary.ini").string()).GetInt("ShowTips", "extrusion", 1), 0);
}

TEST(TipsDialogTest, EscapeStoresTheBoxTooAndEachTemplateHasItsKey) {
  tsy::testing::QtApplication();
  vSettings settings;
  // Starting from 0 means the 1 expected later can only come from the ticked box.
  settings.tipCircle = 0;
  vTipsDialog dialog(kTipsCircles, settings);
  dialog.show();
  FindControl<QCheckBox>(&dialog, 1475)->setChecked(true);
  dialog.reject();
  EXPECT_EQ(settings.tipCircle, 1);

  EXPECT_EQ(ShowTipFlag(settings, kTipsRevolve), &settings.tipLathe);
  EXPECT_EQ(ShowTipFlag(settings, kTipsCurves), &settings.tipCurve);
  EXPECT_EQ(ShowTipFlag(settings, 352), nullptr);
  for (int id : {kTipsExtrusion, kTipsRevolve, kTipsCircles, kTipsCurves}) EXPECT_FALSE(TipsSteps(id).empty());
}

}  // namespace

}  // namespace tips_dialog_test
