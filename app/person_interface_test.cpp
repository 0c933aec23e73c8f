/*
 * Checks the global person interface, the place where the program asks its user for answers,
 * files, colours and printing. Questions go through Person() or the ShowMessage helpers, while a
 * ScriptedPerson on the stack supplies queued replies and records the requests. It becomes what
 * Person() returns while it lives, so a test must create it before asking and read its records
 * before it goes. The first test relies on nobody being installed, which holds because each script
 * is confined to its own test's scope.
 */
#include "app/person_interface.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QPainter>

#include "testing/scripted_person.h"

namespace person_interface_test {

namespace {

using tsy::testing::ScriptedPerson;

// The cautious answer commits to the least: Cancel where that button exists, otherwise No, and OK
// only when it is the sole button.
TEST(PersonInterface, WithNothingInstalledEveryQuestionGetsTheCautiousAnswer) {
  EXPECT_EQ(ShowMessage("saved", vButtons::kOk), kAnswerOk);
  EXPECT_EQ(ShowMessage("save?", vButtons::kYesNo), kAnswerNo);
  EXPECT_EQ(ShowMessage("save?", vButtons::kYesNoCancel), kAnswerCancel);
  EXPECT_EQ(ShowMessage("go on?", vButtons::kOkCancel), kAnswerCancel);
  EXPECT_FALSE(Person().ChooseOpenFiles(vFileRequest{}).accepted);
  vColor color;
  // Known channel values go in first, so the check on green shows that a refused chooser leaves
  // the caller's colour alone.
  color.Set(0.25, 0.5, 0.75);
  EXPECT_FALSE(Person().ChooseColor(color));
  EXPECT_DOUBLE_EQ(color.Green(), 0.5);
  EXPECT_FALSE(Person().OpenInBrowser("/tmp/page.htm"));
  // Nothing is printed, and no page is drawn.
  bool drawn = false;
  const vPrintJob job{"view", 1, 1, [&drawn](QPainter&, const vPrintPage&, int) { drawn = true; }};
  EXPECT_EQ(Person().Print(job), vPrintResult::kCancelled);
  EXPECT_EQ(Person().PrintPreview(job), vPrintResult::kCancelled);
  EXPECT_FALSE(Person().PrintSetup());
  EXPECT_FALSE(drawn);
}

TEST(PersonInterface, DefaultIconFollowsTheButtons) {
  EXPECT_EQ(ResolveIcon(vButtons::kOk, vIcon::kDefault), vIcon::kWarning);
  EXPECT_EQ(ResolveIcon(vButtons::kOkCancel, vIcon::kDefault), vIcon::kWarning);
  EXPECT_EQ(ResolveIcon(vButtons::kYesNo, vIcon::kDefault), vIcon::kQuestion);
  EXPECT_EQ(ResolveIcon(vButtons::kYesNoCancel, vIcon::kDefault), vIcon::kQuestion);
  // An explicit icon wins over the buttons, which would have given kQuestion here.
  EXPECT_EQ(ResolveIcon(vButtons::kYesNo, vIcon::kError), vIcon::kError);
}

TEST(ScriptedPerson, AnswersInOrderAndRecordsWhatWasShown) {
  ScriptedPerson person;
  person.QueueAnswer(kAnswerYes);
  person.QueueAnswer(kAnswerCancel);
  EXPECT_EQ(ShowMessage("first?", vButtons::kYesNo), kAnswerYes);
  // An OK box needs no queued answer and leaves the queue alone.
  EXPECT_EQ(ShowMessage("note"), kAnswerOk);
  EXPECT_EQ(ShowMessage("second?", vButtons::kYesNoCancel), kAnswerCancel);
  EXPECT_EQ(person.MessageTexts(), (std::vector<std::string>{"first?", "note", "second?"}));
  // Two answers were queued and the two real questions took both, so none is left.
  EXPECT_EQ(person.UnusedAnswers(), 0u);
}

TEST(ScriptedPerson, AQuestionWithoutAnswerOrWithAForeignAnswerFailsTheTest) {
  ScriptedPerson person;
  // Starts at a value that neither question may return, so the later checks prove that ShowMessage
  // assigned it.
  vAnswer answer = kAnswerOk;
  // The macro absorbs the expected failure, and itself fails unless exactly one non-fatal failure
  // containing this text occurs.
  EXPECT_NONFATAL_FAILURE(answer = ShowMessage("save?", vButtons::kYesNo), "no answer queued");
  EXPECT_EQ(answer, kAnswerNo);
  // OK is not among Yes, No and Cancel, so the script reports it and falls back to Cancel.
  person.QueueAnswer(kAnswerOk);
  EXPECT_NONFATAL_FAILURE(answer = ShowMessage("save?", vButtons::kYesNoCancel), "not a button");
  EXPECT_EQ(answer, kAnswerCancel);
}

TEST(ScriptedPerson, ChoosersTakeTheirQueuesAndCancelWhenEmpty) {
  ScriptedPerson person;
  // The queued filter index 3 differs from the 2 in the request, so the answer's index can only
  // come from the queue.
  person.QueueFiles({"/photos/a.jpg", "/photos/b.jpg"}, 3);
  vFileRequest request;
  request.multiple = true;
  request.filterIndex = 2;
  const vFileAnswer chosen = Person().ChooseOpenFiles(request);
  EXPECT_TRUE(chosen.accepted);
  EXPECT_EQ(chosen.paths.size(), 2u);
  EXPECT_EQ(chosen.filterIndex, 3);
  EXPECT_EQ(chosen.folder, "/photos");
  // No file answer is left for this call, so it is cancelled, yet the request is still recorded.
  const vFileAnswer cancelled = Person().ChooseSaveFile(request);
  EXPECT_FALSE(cancelled.accepted);
  EXPECT_EQ(person.OpenRequests().size(), 1u);
  EXPECT_EQ(person.SaveRequests().size(), 1u);

  vColor red;
  red.Set(1, 0, 0);
  person.QueueColor(red);
  // An empty optional scripts a deliberate cancel, which leaves the blue set below unchanged.
  person.QueueColor(std::nullopt);
  vColor color;
  EXPECT_TRUE(Person().ChooseColor(color));
  EXPECT_DOUBLE_EQ(color.Red(), 1.0);
  color.Set(0, 0, 1);
  EXPECT_FALSE(Person().ChooseColor(color));
  EXPECT_DOUBLE_EQ(color.Blue(), 1.0);

  // A broken printer makes PrintFile return false, but the file name is recorded all the same.
  person.SetPrinterWorks(false);
  EXPECT_FALSE(Person().PrintFile("target4.bmp"));
  Person().Beep(1000, 50);
  Person().ShowHelp({vHelpRequest::kContext, 8001});
  EXPECT_EQ(person.Printed(), (std::vector<std::string>{"target4.bmp"}));
  EXPECT_EQ(person.Beeps().front(), std::make_pair(1000, 50));
  EXPECT_EQ(person.HelpRequests().front().context, 8001u);
}

TEST(ScriptedPerson, PrintJobsDrawTheirPagesWhenPrintedOrPreviewed) {
  ScriptedPerson person;
  person.SetPrintPage({200, 100, 50.0});
  std::vector<int> drawn;
  // The numbers 2 and 3 are the first and last page, both included, and the callback runs once for
  // each.
  const vPrintJob job{"view", 2, 3, [&drawn](QPainter& painter, const vPrintPage& page, int number) {
                        EXPECT_EQ(page.width, 200);
                        EXPECT_DOUBLE_EQ(page.dotsPerInch, 50.0);
                        painter.fillRect(0, 0, 10, 10, Qt::black);
                        drawn.push_back(number);
                      }};
  person.QueuePrintChoice(true);
  person.QueuePrintChoice(false);
  EXPECT_EQ(Person().Print(job), vPrintResult::kPrinted);
  EXPECT_EQ(Person().PrintPreview(job), vPrintResult::kCancelled);  // looked, not printed
  EXPECT_EQ(Person().Print(job), vPrintResult::kCancelled);         // nothing queued
  person.QueuePrintChoice(true);
  // The printer fails only after the pages are drawn, so this job still adds 2 and 3 to the list.
  person.SetPrinterWorks(false);
  EXPECT_EQ(Person().Print(job), vPrintResult::kFailed);
  // Three of the four calls draw both pages; the one with no queued choice is cancelled before
  // drawing.
  EXPECT_EQ(drawn, (std::vector<int>{2, 3, 2, 3, 2, 3}));

  const auto& jobs = person.PrintJobs();
  ASSERT_EQ(jobs.size(), 4u);
  EXPECT_TRUE(jobs[0].printed);
  EXPECT_TRUE(jobs[1].preview);
  EXPECT_FALSE(jobs[1].printed);
  EXPECT_EQ(jobs[1].pages.size(), 2u);
  EXPECT_TRUE(jobs[2].pages.empty());
  EXPECT_FALSE(jobs[3].printed);
  const QImage& page = jobs[0].pages[0];
  EXPECT_EQ(page.size(), QSize(200, 100));
  // The fill covers pixels 0 to 9 each way, so (5, 5) is black while (50, 50) still shows white
  // paper.
  EXPECT_EQ(page.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(50, 50), qRgb(255, 255, 255));

  EXPECT_FALSE(Person().PrintSetup());
  EXPECT_EQ(person.PrintSetupRequests(), 1);
}

TEST(ScriptedPerson, MessagesByTextIdShowTheTableText) {
  ScriptedPerson person;
  person.QueueAnswer(kAnswerYes);
  EXPECT_EQ(ShowMessageId(60234, vButtons::kYesNo, vIcon::kQuestion), kAnswerYes);
  // Asserted rather than expected, because the lines below index the first message.
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text,
            "One or more camera lenses have been added, modified, or deleted.  Save changes to "
            "master lens file?");
  EXPECT_EQ(person.Messages()[0].icon, vIcon::kQuestion);
}

TEST(ScriptedPerson, UninstallsItselfWhenItGoes) {
  {
    ScriptedPerson person;
    EXPECT_EQ(&Person(), &person);
  }
  // The default No returns without a test failure, whereas a script with an empty queue would have
  // reported one.
  EXPECT_EQ(ShowMessage("save?", vButtons::kYesNo), kAnswerNo);
}

}  // namespace

}  // namespace person_interface_test
