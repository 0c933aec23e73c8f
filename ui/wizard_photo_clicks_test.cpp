// The wizards in the running program: once a lens wizard or the Area
// Wizard has been started the way the program starts them, a click in a
// project window's photo view on the targets or reference points page
// places a mark through that window's point tool.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "app/area_wizard_tools.h"
#include "app/edit_mode.h"
#include "app/tools/point_tool.h"
#include "ui/image_view.h"
#include "ui/main_frame.h"
#include "ui/project_window_widget.h"
#include "app/wizard_globals.h"
#include "dialogs/area_wizard_sheet.h"
#include "dialogs/lens_wizard_flow.h"
#include "dialogs/lens_wizard_sheet.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "testing/running_program.h"

namespace wizard_photo_clicks_test {

using tsy::testing::RunningProgram;
using tsy::testing::ScratchDir;

class WizardPhotoClicks : public ::testing::Test {
 protected:
  WizardPhotoClicks() {
    // As the program's post-open timer: the photos are found beside the copy.
    program.Frame()->OnPostOpenTimer();
    program.Frame()->resize(1000, 800);
    program.Frame()->show();
    Settle();
  }
  ~WizardPhotoClicks() override {
    delete g_lensWizardSheet;
    delete g_areaWizardSheet;
    tsy::testing::DeleteClosedWindows();
    g_toolId = kModeSelect;
    g_pointMode = kPointSingle;
    g_refPointIndex = 1;
  }

  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // A left click at a picture position of the view, as the windowing
  // system delivers it.
  static void Click(vImageView& view, double x, double y) {
    const v2DPoint p = view.Port().ImageToWindow(v2DPoint(x, y));
    const QPointF at(p.x, p.y);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(&view, &event);
    }
  }
  vImageView& View() const { return program.Frame()->ProjectWindows()[0]->PhotoView(); }

  ScratchDir dir;
  RunningProgram program{tsy::testing::CopySampleProject(dir)};
};

TEST_F(WizardPhotoClicks, TheLensWizardsTargetsPageLocatesTargetsInThePhoto) {
  program.shell.StartLensWizard(false);
  ASSERT_NE(g_lensWizardSheet, nullptr);
  ASSERT_EQ(g_toolId, kModeLensWizard);
  ASSERT_TRUE(g_lensWizardSheet->SetActivePage(g_lensWizardSheet->PageIndex(kPageLocateTargets)));
  Settle();
  vProjectImage* photo = View().Port().Photo();
  ASSERT_NE(photo, nullptr);
  const int marks = photo->marks.Count();

  Click(View(), 0.3, 0.4);
  ASSERT_EQ(photo->marks.Count(), marks + 1);
  // The second click in the photo moves the target.
  Click(View(), 0.35, 0.45);
  EXPECT_EQ(photo->marks.Count(), marks + 1);
  EXPECT_NEAR(photo->marks.Tail()->item->GetPosition(1).x, 0.35, 0.01);
}

TEST_F(WizardPhotoClicks, TheAreaWizardsReferencePageLocatesPointsWhileItIsOpen) {
  program.shell.StartAreaWizard();
  ASSERT_NE(g_areaWizardSheet, nullptr);
  ASSERT_EQ(g_toolId, kModeAreaWizard);
  ASSERT_NE(AreaWizardTools(), nullptr);
  ASSERT_TRUE(g_areaWizardSheet->SetActivePage(g_areaWizardSheet->PageIndex(104)));
  Settle();
  vProjectImage* photo = View().Port().Photo();
  ASSERT_NE(photo, nullptr);
  const int marks = photo->marks.Count();

  Click(View(), 0.3, 0.4);
  EXPECT_EQ(photo->marks.Count(), marks + 1);

  delete g_areaWizardSheet;
  EXPECT_EQ(AreaWizardTools(), nullptr);  // the tools go with the sheet
  EXPECT_EQ(g_toolId, kModeSelect);
}

}  // namespace wizard_photo_clicks_test
