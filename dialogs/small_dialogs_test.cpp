// The palette of edit mode 10 and the Cannot Merge dialog.
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "dialogs/cannot_merge_dialog.h"
#include "dialogs/control_id.h"
#include "dialogs/dialog.h"
#include "dialogs/primitive_tool_dialog.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace small_dialogs_test {

namespace {

// A second ShowPalette keeps the existing palette, and reject() does not hide it. DestroyPalette
// makes Palette() null at once, but the widget itself is gone only after DeleteClosedWindows.
TEST(PrimitiveToolDialogTest, ThePaletteIsShownOnceAndGoesOnlyWhenDestroyed) {
  tsy::testing::QtApplication();
  vPrimitiveToolDialog::ShowPalette();
  // A QPointer turns null when its widget is deleted, which lets the last check see the deletion
  // without touching a dangling pointer.
  QPointer<vPrimitiveToolDialog> palette = vPrimitiveToolDialog::Palette();
  ASSERT_FALSE(palette.isNull());
  vPrimitiveToolDialog::ShowPalette();
  EXPECT_EQ(vPrimitiveToolDialog::Palette(), palette.data());
  EXPECT_NE(FindControl<QWidget>(palette, 1000), nullptr);

  palette->reject();  // Escape
  EXPECT_TRUE(palette->isVisible());

  vPrimitiveToolDialog::DestroyPalette();
  EXPECT_EQ(vPrimitiveToolDialog::Palette(), nullptr);
  tsy::testing::DeleteClosedWindows();
  EXPECT_TRUE(palette.isNull());
}

// Help sends one context request for topic 383 and leaves the dialog open; OK hides it with kIdOk.
// The buttons are found by id, so their captions may change freely.
TEST(CannotMergeDialogTest, HelpOpensTheDialogsTopicAndOkCloses) {
  tsy::testing::QtApplication();
  tsy::testing::ScriptedPerson person;
  vCannotMergeDialog dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Cannot Merge These Curves");
  FindControl<QPushButton>(&dialog, 57670)->click();
  ASSERT_EQ(person.HelpRequests().size(), 1u);
  EXPECT_EQ(person.HelpRequests()[0].kind, vHelpRequest::kContext);
  EXPECT_EQ(person.HelpRequests()[0].context, DialogHelpContext(383));
  EXPECT_TRUE(dialog.isVisible());
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), kIdOk);
}

}  // namespace

}  // namespace small_dialogs_test
