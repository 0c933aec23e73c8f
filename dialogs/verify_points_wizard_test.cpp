/*
 * Drives the real wizard by clicking its controls, then checks the marks in the project, the texts
 * of the messages and what the edit host logged. A test first marks its points, then opens the
 * wizard, picks a mode on the options page and steps with Next and Back. The wizard is shown
 * modeless and clicks are handled at once, so a check can follow a press directly; only the
 * deletion of a finished wizard has to be carried out by hand.
 */
#include "dialogs/verify_points_wizard.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/point_general_page.h"
#include "dialogs/point_magnifier.h"
#include "dialogs/point_pair_page.h"
#include "dialogs/verify_options_page.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "model/same_point_link.h"
#include "testing/object_edit_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace verify_points_wizard_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

constexpr int kIdImages = 1521;
constexpr int kIdOnlyUnverified = 1520;
constexpr int kIdPairs = 1558;
constexpr int kIdFineTune = 1559;
constexpr int kIdNo = 1528;
constexpr int kIdRight = 1190;

// Three photos of painted pictures and the wizard over them.
class VerifyPointsWizardTest : public ::testing::Test, public tsy::testing::WithQtApplication {
 protected:
  VerifyPointsWizardTest() : project(std::make_unique<vProject>()) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(90, 120, 150));
    for (int i = 0; i < 3; ++i) {
      const std::string path = (dir / ("photo" + std::to_string(i + 1) + ".png")).string();
      // The file stems photo1 to photo3 are what MarkedPhotos reports, so index 0 in a test is
      // photo1 in the expected lists.
      picture.save(QString::fromStdString(path));
      photos.push_back(new vPhoto(path, nullptr, nullptr, 0));
    }
  }
  ~VerifyPointsWizardTest() override {
    // The wizard refers to the host and must go before the members do. After a finished run the
    // QPointer is already null and the delete does nothing.
    delete wizard.data();
    tsy::testing::DeleteClosedWindows();
  }

  // A new point marked at (x, y) in each of the photos given by index.
  vPoint* PointIn(std::vector<int> indices, double x = 0.4, double y = 0.6) {
    // The first mark brings a new point and position with it; the others are attached to that same
    // position, which makes them marks of one point. The list must hold at least one index.
    vPointMark* first = CreatePointWithMark(photos[indices[0]], 0, kMarkExact, x, y);
    for (std::size_t i = 1; i < indices.size(); ++i) new vPointMark(photos[indices[i]], first->position, kMarkExact, x, y);
    return first->Point();
  }

  void Open() {
    wizard = new vVerifyPointsWizard(host);
    wizard->Create();
  }
  template <typename T = QWidget>
  T* Control(int id) const { return FindControl<T>(wizard.data(), id); }
  // A click on a disabled button does nothing, so a press can leave the wizard as it was.
  void Press(int id) { Control<QPushButton>(id)->click(); }
  void Untick(int image) { Control<QListWidget>(kIdImages)->item(image)->setCheckState(Qt::Unchecked); }
  int ActivePage() const { return wizard->ActivePage()->TemplateId(); }
  vPointMark* ShownMark() { return wizard->General().Settings().Mark(); }

  // For each point, the photos (1 to 3) it is marked in.
  static std::vector<Strings> MarkedPhotos() {
    // One inner list for each point, with the marks of all its positions run together, so a split
    // shows up as an additional list.
    std::vector<Strings> points;
    for (const vPoint* point : *g_points) {
      Strings marked;
      for (const vPointPosition* position : point->positions) {
        for (const vPointMark* mark : position->marks) {
          marked.push_back(std::filesystem::path(mark->photo->Path()).stem().string());
        }
      }
      points.push_back(marked);
    }
    return points;
  }

  ScriptedPerson person;
  tsy::testing::ScratchDir dir;
  std::unique_ptr<vProject> project;
  std::vector<vPhoto*> photos;
  RecordingEditHost host;
  QPointer<vVerifyPointsWizard> wizard;
};

TEST_F(VerifyPointsWizardTest, APairAnsweredNoSplitsThePointAndTheProjectKeepsItThroughSaving) {
  // One point in three photos gives 3 * 2 / 2 = 3 pairs to answer.
  PointIn({0, 1, 2});
  Open();
  Control<QRadioButton>(kIdPairs)->setChecked(true);
  Press(kIdWizardNext);
  ASSERT_EQ(ActivePage(), vPointPairPage::kTemplateId);
  ASSERT_EQ(wizard->Run().LinkCount(), 3);  // 1-2, 1-3, 2-3
  EXPECT_EQ(Control<QLabel>(1616)->text().toStdString(), photos[0]->Path());
  EXPECT_DOUBLE_EQ(wizard->Pairs().Left().State().HalfSize(), 0.5);

  // Pairs 1-2 and 1-3 are passed with their answers untouched, which brings up pair 2-3.
  Press(kIdWizardNext);
  Press(kIdWizardNext);
  Control<QRadioButton>(kIdNo)->setChecked(true);  // photo 2 and photo 3 are not the same point
  Press(kIdWizardNext);
  EXPECT_EQ(Control<QPushButton>(kIdWizardNext)->text(), "Finish");
  // Until this press the answers are only collected; the split happens now.
  Press(kIdWizardNext);
  // Finishing hides the sheet and leaves its deletion to the event loop, so the object can still
  // be asked here.
  EXPECT_TRUE(wizard->IsBeingDestroyed());
  tsy::testing::DeleteClosedWindows();
  // The answers contradict each other, as photo 1 was left matched with both others while 2 and 3
  // were said to differ. Photo 3 is expected to be the one that gets a point of its own.
  EXPECT_EQ(MarkedPhotos(), (std::vector<Strings>{{"photo1", "photo2"}, {"photo3"}}));
  EXPECT_EQ(host.log, (Strings{"modified", "908"}));
  EXPECT_EQ(g_samePointLinks, nullptr);

  const auto file = dir / "split.tsy";
  SaveProjectFile(*project, file);
  // The old project goes before the new one is built. Assigning the new one directly would have
  // both alive for a moment, while MarkedPhotos reads a global list.
  project.reset();
  project = std::make_unique<vProject>();
  OpenProjectFile(*project, file);
  EXPECT_EQ(MarkedPhotos(), (std::vector<Strings>{{"photo1", "photo2"}, {"photo3"}}));
}

TEST_F(VerifyPointsWizardTest, PairsWithAnImageLeftOutWarnAndSayWhenThereIsNothingToVerify) {
  // Marked in photos 1 and 3 only: with photo 3 left out a single mark remains, which makes no
  // pair.
  PointIn({0, 2});
  Open();
  Control<QRadioButton>(kIdPairs)->setChecked(true);
  Untick(2);
  Press(kIdWizardNext);
  // Both messages come from the one press of Next, the warning first, and the wizard then stays on
  // the options page.
  EXPECT_EQ(person.MessageTexts(),
            (Strings{"Some images are not being verified.  Any points that appear in those images will not be "
                     "tagged as verified.",
                     "No points to verify"}));
  EXPECT_EQ(ActivePage(), vVerifyOptionsPage::kTemplateId);
  EXPECT_EQ(photos[2]->verification, 0);
  EXPECT_EQ(Control<QPushButton>(kIdWizardNext)->text(), "Finish");
  EXPECT_FALSE(Control<QPushButton>(kIdWizardBack)->isEnabled());
}

TEST_F(VerifyPointsWizardTest, FineTuningWalksTheMarksOfTheChosenPhotosAndWritesEachBack) {
  vPointMark* a = PointIn({0}, 0.2, 0.2)->FindMarkInPhoto(photos[0]);
  vPointMark* b = PointIn({0}, 0.3, 0.3)->FindMarkInPhoto(photos[0]);
  PointIn({1}, 0.4, 0.4);  // in a photo left out
  vPointMark* c = PointIn({2}, 0.5, 0.5)->FindMarkInPhoto(photos[2]);
  vPointMark* verified = PointIn({2}, 0.6, 0.6)->FindMarkInPhoto(photos[2]);
  // Marks this one as verified before the wizard opens; the walk is expected to skip it while only
  // unverified marks are asked for.
  verified->secondWord = 1;
  Open();
  Control<QRadioButton>(kIdFineTune)->setChecked(true);
  Untick(1);
  Press(kIdWizardNext);
  ASSERT_EQ(ActivePage(), vPointGeneralPage::kTemplateId);
  EXPECT_EQ(ShownMark(), a);

  // Moves the mark shown by one step to the right; the result is checked after Next, which writes
  // the mark back.
  Press(kIdRight);
  Press(kIdWizardNext);
  EXPECT_EQ(ShownMark(), b);
  // The step is 0.04 / 30, about 0.00133, so x goes from 0.2 to about 0.20133. Leaving the mark
  // has also set it as verified.
  EXPECT_DOUBLE_EQ(a->measuredX, 0.2 + 0.04 / 30);
  EXPECT_EQ(a->secondWord, 1);
  Press(kIdWizardNext);
  EXPECT_EQ(ShownMark(), c) << "the left-out photo's mark is passed over";
  Press(kIdWizardNext);
  EXPECT_EQ(ShownMark(), c) << "the verified mark is passed over";
  EXPECT_EQ(Control<QPushButton>(kIdWizardNext)->text(), "Finish");

  // Back on the first mark returns to the options, and Next there starts
  // again at the first mark.
  Press(kIdWizardBack);
  while (ActivePage() == vPointGeneralPage::kTemplateId && ShownMark() != a) Press(kIdWizardBack);
  // The loop above stops on the first mark, so this one press is what leaves the page.
  Press(kIdWizardBack);
  EXPECT_EQ(ActivePage(), vVerifyOptionsPage::kTemplateId);
  // The first pass has set the first mark as verified, so with this box still ticked the second
  // walk would not start there.
  Control<QCheckBox>(kIdOnlyUnverified)->setChecked(false);
  Press(kIdWizardNext);
  EXPECT_EQ(ActivePage(), vPointGeneralPage::kTemplateId);
  EXPECT_EQ(ShownMark(), a);
}

}  // namespace

}  // namespace verify_points_wizard_test
