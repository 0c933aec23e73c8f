/*
 * Runs the real Calculate 3D dialog, mostly against a scripted calculation and in the last two
 * tests through the document's own command on a box project, and checks its controls by their
 * numeric ids. A test opens the dialog first, which makes it the progress sink, queues any mid-run
 * actions, and then starts the run, whose reports reach the labels through the monitor. The open
 * dialog, the problem list and the progress sink are global, so the fixture closes the dialog and
 * empties the list after each test.
 */
#include "dialogs/calculate_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/command_ids.h"
#include "app/document.h"
#include "app/document_dialogs.h"
#include "dialogs/calc_problem_messages.h"
#include "dialogs/control_id.h"
#include "model/photo.h"
#include "model/problem.h"
#include "solver/calc_progress.h"
#include "testing/document_stand_ins.h"
#include "testing/qt_application.h"
#include "testing/scripted_calculation.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace calculate_dialog_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::DeleteClosedWindows;
using tsy::testing::FakeDocumentHost;
using tsy::testing::ScratchDir;
using tsy::testing::ScriptedCalculation;
using tsy::testing::ScriptedPerson;
using tsy::testing::SourceDir;

// The dialog side as the main window installs it: Calculate 3D opens the
// real dialog.
class RealCalculateDialog final : public vDocumentDialogs {
 public:
  // The registration lasts exactly as long as this object, so the document's command never reaches
  // a destroyed one.
  RealCalculateDialog() { InstallDocumentDialogs(this); }
  ~RealCalculateDialog() override { InstallDocumentDialogs(nullptr); }
  bool OpenCalculateDialog() override { return vCalculateDialog::Open(nullptr) != nullptr; }
  bool IsCalculateDialogOpen() const override { return vCalculateDialog::IsOpen(); }
};

// Differs from both the calculating mode 20 and the monitor's initial saved value 0, so finding it
// again proves that the mode was saved and put back.
constexpr int kToolBefore = 2;

// Members are destroyed only after the destructor body has run, so the host is still there when
// closing a left-over dialog restores the edit mode through it.
class CalculateDialogTest : public ::testing::Test {
 protected:
  CalculateDialogTest() {
    tsy::testing::QtApplication();
    // Must be set before a dialog opens, because the monitor saves the mode it finds when it is
    // constructed.
    host.editMode = kToolBefore;
    host.helpFile = (SourceDir() / "data" / "tessary.hlp").string();
  }
  ~CalculateDialogTest() override {
    // A test may end with its dialog open. Closing this way does not free the problem records,
    // unlike OK on a finished run, so they are deleted separately below.
    vCalculateDialog::CloseOpen();
    DeleteClosedWindows();
    DeleteProblems(g_ruleProblems);
  }

  template <typename T = QLabel>
  T* Control(int id) {
    // Looks in whichever dialog is open now, so the helpers need one open. Text also needs the id
    // to exist, since it uses the label unchecked.
    return FindControl<T>(g_calcDialog, id);
  }
  std::string Text(int id) { return Control(id)->text().toStdString(); }
  // The action runs inside FakeRun, so it has to be queued before the run starts, and what it
  // captures by reference must outlive the run.
  void At(int pump, std::function<void()> action) { calculation.At(pump, std::move(action)); }
  void FakeRun(int ruleSteps, int iterations) { calculation.Run(ruleSteps, iterations); }

  ScratchDir dir;
  ScriptedPerson person;
  FakeDocumentHost host;
  RealCalculateDialog dialogs;
  ScriptedCalculation calculation;
};

TEST_F(CalculateDialogTest, OpensCompactAndOnlyOnce) {
  vDoc doc;
  vCalculateDialog* dialog = vCalculateDialog::Open(nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(g_calcDialog, dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Calculate 3D");
  EXPECT_EQ(Text(1051), "Initializing");
  EXPECT_EQ(Text(1012), "0");
  // No run has started here: opening alone switches the edit mode.
  EXPECT_EQ(host.editMode, 20);
  EXPECT_EQ(vCalculateDialog::Open(nullptr), nullptr);
  // Compact: the problem area below the Stop button is out of the window.
  EXPECT_FALSE(Control<QPushButton>(1029)->isVisibleTo(dialog));
  EXPECT_GE(dialog->height(), Control<QPushButton>(kIdCancel)->geometry().bottom());
}

TEST_F(CalculateDialogTest, EveryTextIsWholeAndApartInBothFormsAtTheUsualAndALargerFont) {
  vDoc doc;
  // Every problem the dialog can word, with four-figure counts where the
  // message has one (the unlocated-point kinds only show when reported);
  // each names a photo, whose path takes a line of the problem area.
  doc.reportUnlocated = 1;
  const fs::path picture = dir / "IMG_20240512_143022.jpg";
  tsy::testing::WritePicture(picture, 64, 48);
  // The photo goes in through the document because the monitor drops a problem's photo, and with
  // it the path line, when the photo is not in the project's list.
  vPhoto* photo = doc.AddPhoto(picture.string(), nullptr, nullptr);
  ASSERT_NE(photo, nullptr);
  const std::vector<int32_t> kinds = CalcProblemKinds();
  // The font is application-wide and is put back at the end, or later tests would measure with the
  // larger one.
  const QFont usual = QApplication::font();
  for (double scale : {1.0, 1.25}) {
    QFont font = usual;
    font.setPointSizeF(usual.pointSizeF() * scale);
    QApplication::setFont(font);
    // Queued before the run, since the monitor gathers problems when the starting residuals
    // arrive. Each scale needs new records because the previous ones are deleted at the end of the
    // loop.
    for (int32_t kind : kinds) g_ruleProblems.AddTail(new vProblem(kind, photo, int32_t{1234}));
    vCalculateDialog* dialog = vCalculateDialog::Open(nullptr);
    // Compact has to come first: the run is what reveals the problems and expands the window.
    for (bool full : {false, true}) {
      if (full) FakeRun(1, 1);
      QApplication::processEvents();
      std::vector<std::pair<QLabel*, QRect>> texts;
      for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // Wrapping labels may need more width than they have on one line, so the message is
        // measured separately below.
        if (!label->isVisibleTo(dialog) || label->text().isEmpty() || label->wordWrap()) continue;
        const QRect at(label->mapTo(dialog, QPoint(0, 0)), label->size());
        // Wholly inside the window: the compact form cuts nothing off.
        EXPECT_TRUE(dialog->rect().contains(at)) << label->text().toStdString() << " " << scale;
        // A label can lie inside the window and still cut its own text, so the text's width is
        // compared with the room inside the label.
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->text().toStdString() << " " << scale;
        texts.emplace_back(label, at);
      }
      // The column heads, and every other pair, stay apart.
      for (std::size_t i = 0; i < texts.size(); ++i) {
        // Starting at i + 1 takes each pair once: three labels give 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          // A label placed inside another overlaps it by design.
          if (texts[i].first->parentWidget() == texts[j].first || texts[j].first->parentWidget() == texts[i].first) {
            continue;
          }
          EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
              << texts[i].first->text().toStdString() << " / " << texts[j].first->text().toStdString() << " "
              << scale;
        }
      }
      // The two column heads read as two: at least two blanks between them.
      auto textRect = [dialog](int id) {
        QLabel* head = FindControl<QLabel>(dialog, id);
        // A label is often wider than its words, so the space between the labels says little. This
        // finds where the words themselves are drawn, following the label's alignment.
        const QRect inside(head->mapTo(dialog, head->contentsRect().topLeft()), head->contentsRect().size());
        const QSize text(head->fontMetrics().horizontalAdvance(head->text()), head->fontMetrics().height());
        return QStyle::alignedRect(Qt::LeftToRight, head->alignment(), text, inside);
      };
      EXPECT_GE(textRect(1002).left() - textRect(1004).right(),
                dialog->fontMetrics().horizontalAdvance(QStringLiteral("  ")))
          << scale;
      EXPECT_EQ(Control<QPushButton>(1029)->isVisibleTo(dialog), full) << scale;
      if (full) {
        // Each message wraps within its area: no line runs past the right
        // edge and no line drops below the bottom.
        std::set<std::string> shown;
        // Reads a message, then presses Next, once per kind. A problem skipped or shown twice
        // would leave the set smaller than the list of kinds.
        for (std::size_t i = 0; i < kinds.size(); ++i) {
          QLabel* message = Control(1023);
          const std::string text = message->text().toStdString();
          shown.insert(text);
          const QRect area = message->contentsRect();
          // The width grows past the area when a single word is too long to wrap, and the height
          // when there are too many lines.
          const QRect needed = message->fontMetrics().boundingRect(area, Qt::TextWordWrap, message->text());
          EXPECT_LE(needed.width(), area.width()) << text << " " << scale;
          EXPECT_LE(needed.height(), area.height()) << text << " " << scale;
          Control<QPushButton>(1029)->click();
          QApplication::processEvents();
        }
        EXPECT_EQ(shown.size(), kinds.size()) << scale;
        EXPECT_TRUE(shown.count(FormatCalcProblem(vProblem(36, photo, int32_t{1234})).text)) << scale;
      }
      for (QWidget* child : dialog->findChildren<QWidget*>()) {
        // A child that is a window of its own is not bound to the dialog's rectangle.
        if (!child->isVisibleTo(dialog) || child->isWindow()) continue;
        EXPECT_TRUE(dialog->rect().contains(QRect(child->mapTo(dialog, QPoint(0, 0)), child->size())))
            << child->objectName().toStdString() << " " << scale << (full ? " full" : " compact");
      }
    }
    vCalculateDialog::CloseOpen();
    DeleteClosedWindows();
    DeleteProblems(g_ruleProblems);
  }
  QApplication::setFont(usual);
}

TEST_F(CalculateDialogTest, TheCloseBoxWhileRunningStopsAndOkThenCloses) {
  vDoc doc;
  // The guarded pointer turns null on destruction, which tells a deleted dialog from one merely
  // hidden.
  QPointer<vCalculateDialog> dialog = vCalculateDialog::Open(nullptr);
  At(2, [&] {
    // The close box (Escape reaches the same): the window stays.
    EXPECT_FALSE(dialog->close());
    // The first close only requests the abort and shows the residuals as they stand; the monitor
    // is then finished, so the next press really closes.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Control<QPushButton>(kIdCancel)->text().toStdString(), "OK");
  });
  FakeRun(10, 10);
  // The abort raised at the second pump ends the run after 2 of its 10 rule steps.
  EXPECT_EQ(CountedRuleSteps(), 2);
  EXPECT_EQ(Text(1036), "100%");
  EXPECT_EQ(Control<QProgressBar>(1346)->value(), 100);
  Control<QPushButton>(kIdCancel)->click();
  DeleteClosedWindows();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_FALSE(vCalculateDialog::IsOpen());
  EXPECT_EQ(host.editMode, kToolBefore);
}

TEST_F(CalculateDialogTest, ProblemsGrowTheWindowAndAreWalkedWithItsButtons) {
  vDoc doc;
  for (int32_t kind : {30, 31}) g_ruleProblems.AddTail(new vProblem(kind, nullptr, int32_t{0}));
  vCalculateDialog* dialog = vCalculateDialog::Open(nullptr);
  // Taken before the run, as the height the window must return to once the problems are gone.
  const int compact = dialog->height();
  FakeRun(1, 1);
  EXPECT_GT(dialog->height(), compact);
  EXPECT_TRUE(Control<QPushButton>(1029)->isVisibleTo(dialog));
  EXPECT_GT(dialog->height(), Control<QPushButton>(1029)->mapTo(dialog, QPoint(0, 0)).y());
  EXPECT_EQ(Text(1023), "Need at least two known points");
  // Next works only with more than one problem; here there are two.
  EXPECT_TRUE(Control<QPushButton>(1029)->isEnabled());
  Control<QPushButton>(1029)->click();
  EXPECT_EQ(Text(1023), "Need at least one known point");
  Control<QPushButton>(kIdHelp)->click();
  ASSERT_EQ(person.HelpRequests().size(), 1u);
  // Help follows the problem on show: the first message's page is 8008, so 8009 proves that Next
  // moved the current problem as well as the text.
  EXPECT_EQ(person.HelpRequests()[0].context, 8009u);
  // Ticking the box makes the list anew; with no problems left the window
  // shrinks again.
  DeleteProblems(g_ruleProblems);
  // The starting residuals have already come, so the list is rebuilt at once; earlier in a run the
  // tick would only be stored.
  Control<QCheckBox>(1379)->click();
  EXPECT_EQ(doc.reportUnlocated, 1);
  EXPECT_EQ(dialog->height(), compact);
}

TEST_F(CalculateDialogTest, ClosingTheOpenDialogDuringTheRunStopsIt) {
  vDoc doc;
  QPointer<vCalculateDialog> dialog = vCalculateDialog::Open(nullptr);
  // Unlike the close box, this drops the sink in the middle of the run and lets the window go
  // without showing residuals.
  At(3, [] { vCalculateDialog::CloseOpen(); });
  FakeRun(10, 10);
  EXPECT_EQ(CountedRuleSteps(), 3);
  EXPECT_FALSE(vCalculateDialog::IsOpen());
  EXPECT_EQ(CurrentCalcProgress(), nullptr);
  DeleteClosedWindows();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(host.editMode, kToolBefore);
}

// Calculate 3D on a measured box seen by four cameras, through the document's
// command and the real dialog: the run ends showing its residuals.
TEST_F(CalculateDialogTest, CalculateThreeDOnASceneEndsShowingItsResiduals) {
  fs::create_directories(dir / "pictures");
  tsy::testing::WriteBoxProject(dir / "box.tsy", dir / "pictures");
  vDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument((dir / "box.tsy").string()));
  // The command returns with the run over and the modeless dialog still open, so its final state
  // can be read directly.
  doc.RunCommand(kCmdCalculate3D);

  ASSERT_TRUE(vCalculateDialog::IsOpen());
  EXPECT_EQ(g_calcDialog->Monitor().GetState(), vCalculateMonitor::State::kFinished);
  double average = 0.0;
  double maximum = 0.0;
  doc.ErrorSummary(average, maximum);
  char expected[32];
  // The residual is a fraction shown as a percentage with two decimals: 0.0123 would read 1.23,
  // and anything under 0.00005 reads 0.00.
  std::snprintf(expected, sizeof expected, "%3.2f", average * 100.0);
  EXPECT_EQ(Text(1345), std::string("Average difference between as input and as calculated: ") + expected + " %");
  // Exact marks of a known scene: the model fits them to well under a
  // hundredth of a percent of the picture.
  EXPECT_EQ(std::string(expected), "0.00");
  EXPECT_EQ(Text(1012), "8");  // the box's corners
  EXPECT_EQ(Text(1008), "4");  // its cameras
  EXPECT_EQ(Text(1015), "0");
  EXPECT_EQ(Text(1010), "0");
  EXPECT_EQ(Text(1036), "100%");
  EXPECT_EQ(Control<QPushButton>(kIdCancel)->text().toStdString(), "OK");
  EXPECT_EQ(host.editMode, kToolBefore);
  // The final report releases the sink although the window stays open, so a later calculation
  // cannot report to this dialog.
  EXPECT_EQ(CurrentCalcProgress(), nullptr);

  Control<QPushButton>(kIdCancel)->click();
  DeleteClosedWindows();
  EXPECT_FALSE(vCalculateDialog::IsOpen());
  // OK on a finished run frees the problem records itself, before the fixture's cleanup.
  EXPECT_EQ(g_ruleProblems.Count(), 0);
}

// A photo added to the located box and not marked stays unlocated; the
// dialog says why, with the photo and the problem's help page.
TEST_F(CalculateDialogTest, APhotoAddedUnmarkedToALocatedProjectIsShownWithItsProblem) {
  fs::create_directories(dir / "pictures");
  tsy::testing::WriteBoxProject(dir / "box.tsy", dir / "pictures");
  vDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument((dir / "box.tsy").string()));
  doc.RunCommand(kCmdCalculate3D);
  ASSERT_TRUE(vCalculateDialog::IsOpen());
  EXPECT_EQ(Text(1010), "0");
  // The first dialog must go before the command runs again, because a second one is refused while
  // it is open.
  Control<QPushButton>(kIdCancel)->click();
  DeleteClosedWindows();

  const fs::path added = dir / "pictures" / "added.jpg";
  tsy::testing::WritePicture(added, 400, 300);
  // Reuses the first photo's lens, so the new photo differs from the located ones in having no
  // marks.
  doc.AddPhoto(added.string(), nullptr, doc.photos.First()->GetLens());
  doc.RunCommand(kCmdCalculate3D);

  ASSERT_TRUE(vCalculateDialog::IsOpen());
  EXPECT_EQ(g_calcDialog->Monitor().GetState(), vCalculateMonitor::State::kFinished);
  // The four original cameras stay located and the fifth is counted apart, giving 4 and 1.
  EXPECT_EQ(Text(1008), "4");
  EXPECT_EQ(Text(1010), "1");
  EXPECT_EQ(Text(1023), "Need at least two known points");
  EXPECT_EQ(Text(1043), added.string());
  Control<QPushButton>(kIdHelp)->click();
  ASSERT_EQ(person.HelpRequests().size(), 1u);
  EXPECT_EQ(person.HelpRequests()[0].context, 8008u);
}

}  // namespace

}  // namespace calculate_dialog_test
