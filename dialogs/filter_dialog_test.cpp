/*
 * Drives the real dialog by clicking controls found by id, and checks what reaches a recording
 * host. A click should end in SetDisplayFilter followed by the two hints, so the host's filter
 * shows the values and its log shows the order of the calls. The log is cleared between clicks, so
 * that an expectation covers one click alone.
 */
#include "dialogs/filter_dialog.h"

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/update_hints.h"
#include "dialogs/control_id.h"
#include "testing/qt_application.h"

namespace filter_dialog_test {

namespace {

using tsy::testing::DeleteClosedWindows;

// The document's side as the dialog sees it: the display filter, the
// problem marks and the views' hints, logged in the order they happen.
class RecordingHost : public vFilterHost {
 public:
  // Tests preset this before Open, whose dialog takes its starting state from it.
  vDisplayFilter filter;
  std::vector<std::string> log;

  vDisplayFilter GetDisplayFilter() const override { return filter; }
  void SetDisplayFilter(const vDisplayFilter& f) override {
    filter = f;
    log.push_back("filter");
  }
  void RefreshProblemMarks() override { log.push_back("problems"); }
  void SendHint(int hint) override { log.push_back(std::to_string(hint)); }
};

class FilterDialogTest : public ::testing::Test {
 protected:
  FilterDialogTest() { tsy::testing::QtApplication(); }
  // This body runs before the host member is destroyed, so the dialog, which keeps a reference to
  // the host, is gone first. Without it g_filterDialog would carry over into the next test.
  ~FilterDialogTest() override {
    vFilterDialog::CloseOpen();
    DeleteClosedWindows();
  }
  template <typename T = QAbstractButton>
  T* Control(int id) {
    // Searches the dialog open at this moment, so a control must be looked up again after a
    // reopen.
    return FindControl<T>(g_filterDialog, id);
  }
  RecordingHost host;
};

TEST_F(FilterDialogTest, ChoosingXYSetsTheAxisFilterAndSendsBothHintsInOrder) {
  host.filter.showCurves = 0;
  ASSERT_NE(vFilterDialog::Open(host), nullptr);
  EXPECT_TRUE(Control(1287)->isChecked());
  EXPECT_FALSE(Control(1353)->isChecked());

  Control(1357)->click();
  EXPECT_EQ(host.filter.filterAxis, 4);
  EXPECT_EQ(host.filter.showCurves, 0);
  EXPECT_EQ(host.filter.showPoints, 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"filter", "908", "916"}));

  host.log.clear();
  // One value changes but the whole filter is sent again, so the axis chosen before must still be
  // 4.
  Control(1360)->click();
  EXPECT_EQ(host.filter.filterUnlocated, 1);
  EXPECT_EQ(host.filter.filterAxis, 4);
  EXPECT_EQ(host.log, (std::vector<std::string>{"filter", "908", "916"}));
}

TEST_F(FilterDialogTest, TickingProblemsRefreshesTheProblemMarksFirst) {
  vFilterDialog::Open(host);
  Control(1363)->click();
  EXPECT_EQ(host.filter.filterProblems, 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"problems", "filter", "908", "916"}));

  // Unticking leaves problems at 0, and ApplyProblems then skips the refresh.
  host.log.clear();
  Control(1363)->click();
  EXPECT_EQ(host.filter.filterProblems, 0);
  EXPECT_EQ(host.log, (std::vector<std::string>{"filter", "908", "916"}));
}

TEST_F(FilterDialogTest, OnlyOneIsOpenAndAReopenedOneShowsTheCurrentFilter) {
  QPointer<vFilterDialog> dialog = vFilterDialog::Open(host);
  ASSERT_TRUE(vFilterDialog::IsOpen());
  EXPECT_EQ(vFilterDialog::Open(host), nullptr);

  dialog->close();
  EXPECT_FALSE(vFilterDialog::IsOpen());
  // Closing clears IsOpen at once; the object is checked for deletion only after this call.
  DeleteClosedWindows();
  EXPECT_TRUE(dialog.isNull());

  // Changed while no dialog is open, so the new one can know these values only from the host.
  host.filter.filterAxis = 6;
  host.filter.filterLocked = 1;
  host.filter.showFaces = 0;
  ASSERT_NE(vFilterDialog::Open(host), nullptr);
  EXPECT_TRUE(Control(1359)->isChecked());
  EXPECT_TRUE(Control(1361)->isChecked());
  EXPECT_FALSE(Control(1352)->isChecked());
  EXPECT_TRUE(host.log.empty());
}

TEST_F(FilterDialogTest, TheDisplayCommandsKeepAnOpenDialogInStep) {
  SyncFilterDialogPoints(0);  // no dialog: nothing happens
  vFilterDialog::Open(host);
  SyncFilterDialogPoints(0);
  SyncFilterDialogFaces(0);
  EXPECT_FALSE(Control(1350)->isChecked());
  EXPECT_FALSE(Control(1352)->isChecked());
  EXPECT_TRUE(Control(1351)->isChecked());
  EXPECT_EQ(g_filterDialog->Settings().points, 0);
  // Syncing applies nothing by itself.
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(host.filter.showPoints, 1);
}

}  // namespace

}  // namespace filter_dialog_test
