/*
 * Fills the sheet with three pages that work on one shared run object, and blocks the caller in a
 * local event loop until the sheet is deleted.
 */
#include "dialogs/verify_points_wizard.h"

#include <QEventLoop>
#include <QPointer>

#include "dialogs/point_general_page.h"
#include "dialogs/point_pair_page.h"
#include "dialogs/verify_options_page.h"

vVerifyPointsWizard::vVerifyPointsWizard(vObjectEditHost& host, QWidget* parent)
    : CHWizardSheet(kCaptionId, parent),
      options_(new vVerifyOptionsPage(run_)),
      general_(new vPointGeneralPage(host, &run_)),
      pairs_(new vPointPairPage(run_, host)) {
  AddPage(options_);
  AddPage(general_);
  AddPage(pairs_);
}

void RunVerifyPointsWizard(vObjectEditHost& host, QWidget* parent) {
  // The sheet deletes itself when it closes; the loop lasts as long as it.
  QPointer<vVerifyPointsWizard> wizard = new vVerifyPointsWizard(host, parent);
  QEventLoop loop;
  QObject::connect(wizard, &QObject::destroyed, &loop, &QEventLoop::quit);
  wizard->setWindowModality(Qt::ApplicationModal);
  wizard->show();
  // Were the sheet gone already, its quit would have come before exec and the loop would never
  // end.
  if (wizard) loop.exec();
}
