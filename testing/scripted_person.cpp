/*
 * Plays the person's side of the program's dialogs from queues that a test fills beforehand.
 * Message, file, colour and print calls record the request first, or count it, and then take the
 * front entry of the matching queue, so entries must be queued in the order the program will ask.
 * Print, preview and print setup draw on one queue of choices, while opening in the browser and
 * printing a file use none and simply report the works flags.
 */
#include "testing/scripted_person.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include <QPainter>

namespace tsy::testing {

namespace {

// Tells whether the box has a button for the answer; a button set outside the four cases fits no
// answer.
bool AnswerFits(vButtons buttons, vAnswer answer) {
  switch (buttons) {
    case vButtons::kOk: return answer == kAnswerOk;
    case vButtons::kOkCancel: return answer == kAnswerOk || answer == kAnswerCancel;
    case vButtons::kYesNo: return answer == kAnswerYes || answer == kAnswerNo;
    case vButtons::kYesNoCancel:
      return answer == kAnswerYes || answer == kAnswerNo || answer == kAnswerCancel;
  }
  return false;
}

// A Yes/No box has no Cancel, so No is its cautious answer; the default covers both sets that do
// have Cancel.
vAnswer CautiousAnswer(vButtons buttons) {
  switch (buttons) {
    case vButtons::kOk: return kAnswerOk;
    case vButtons::kYesNo: return kAnswerNo;
    default: return kAnswerCancel;
  }
}

}  // namespace

void ScriptedPerson::QueueFiles(std::vector<std::string> paths, int filterIndex) {
  vFileAnswer answer;
  answer.accepted = true;
  // The folder comes from the first path, "/a/b/house.tsy" giving "/a/b", and must be taken before
  // the paths are moved away below.
  if (!paths.empty()) answer.folder = std::filesystem::path(paths.front()).parent_path().string();
  answer.paths = std::move(paths);
  answer.filterIndex = filterIndex;
  files_.push_back(std::move(answer));
}

std::vector<std::string> ScriptedPerson::MessageTexts() const {
  std::vector<std::string> texts;
  for (const vMessageRequest& message : messages_) texts.push_back(message.text);
  return texts;
}

vAnswer ScriptedPerson::ShowMessage(const vMessageRequest& request) {
  messages_.push_back(request);
  // An OK-only box uses up a queued answer only when that is OK. With Yes at the front, the box
  // gets OK and Yes stays queued for the question that follows.
  if (request.buttons == vButtons::kOk && (answers_.empty() || answers_.front() != kAnswerOk)) {
    return kAnswerOk;
  }
  if (answers_.empty()) {
    ADD_FAILURE() << "no answer queued for the question \"" << request.text << "\"";
    return CautiousAnswer(request.buttons);
  }
  const vAnswer answer = answers_.front();
  // Taken off before the check, so an answer that doesn't fit is used up too and can't upset the
  // next question.
  answers_.pop_front();
  if (!AnswerFits(request.buttons, answer)) {
    ADD_FAILURE() << "queued answer " << answer << " is not a button of \"" << request.text << "\"";
    return CautiousAnswer(request.buttons);
  }
  return answer;
}

vFileAnswer ScriptedPerson::NextFiles(const vFileRequest& request) {
  if (files_.empty()) return vFileAnswer{};
  vFileAnswer answer = std::move(files_.front());
  files_.pop_front();
  // A cancelled chooser hands back the filter it was opened with.
  if (!answer.accepted) answer.filterIndex = request.filterIndex;
  return answer;
}

vFileAnswer ScriptedPerson::ChooseOpenFiles(const vFileRequest& request) {
  openRequests_.push_back(request);
  // The exchange clears the member before the action runs, so the action happens once and may
  // itself set another for a later chooser.
  if (std::function<void()> act = std::exchange(onFileAnswer_, nullptr)) act();
  return NextFiles(request);
}

vFileAnswer ScriptedPerson::ChooseSaveFile(const vFileRequest& request) {
  saveRequests_.push_back(request);
  return NextFiles(request);
}

bool ScriptedPerson::ChooseColor(vColor& color) {
  ++colorRequests_;
  if (colors_.empty()) return false;
  const std::optional<vColor> chosen = colors_.front();
  colors_.pop_front();
  // A queued empty value cancels just as an empty queue does, but lets a test place the cancel
  // between two choices; the caller's colour stays untouched either way.
  if (!chosen) return false;
  color = *chosen;
  return true;
}

bool ScriptedPerson::ChooseFont(vFontDescription& font) {
  ++fontRequests_;
  if (fonts_.empty()) return false;
  const std::optional<vFontDescription> chosen = fonts_.front();
  fonts_.pop_front();
  if (!chosen) return false;
  font = *chosen;
  return true;
}

bool ScriptedPerson::OpenInBrowser(const std::string& path) {
  opened_.push_back(path);
  return browserWorks_;
}

bool ScriptedPerson::PrintFile(const std::string& path) {
  printed_.push_back(path);
  return printerWorks_;
}

bool ScriptedPerson::NextPrintChoice() {
  if (printChoices_.empty()) return false;
  const bool print = printChoices_.front();
  printChoices_.pop_front();
  return print;
}

// Records the job whatever its outcome. A cancelled preview still has its pages but returns
// kCancelled; a confirmed job with the printer not working has its pages too, with printed false,
// and returns kFailed.
vPrintResult ScriptedPerson::RunPrintJob(const vPrintJob& job, bool preview) {
  PrintedJob record;
  record.documentName = job.documentName;
  record.preview = preview;
  // A preview shows the pages before the person decides.
  const bool print = NextPrintChoice();
  if ((print || preview) && job.drawPage) {
    for (int number = job.firstPage; number <= job.lastPage; ++number) {
      QImage page(printPage_.width, printPage_.height, QImage::Format_RGB32);
      page.fill(Qt::white);
      QPainter painter(&page);
      job.drawPage(painter, printPage_, number);
      // The painter must let go of the image before the image is moved into the record.
      painter.end();
      record.pages.push_back(std::move(page));
    }
  }
  record.printed = print && printerWorks_;
  printJobs_.push_back(std::move(record));
  if (!print) return vPrintResult::kCancelled;
  return printerWorks_ ? vPrintResult::kPrinted : vPrintResult::kFailed;
}

vPrintResult ScriptedPerson::Print(const vPrintJob& job) { return RunPrintJob(job, false); }

vPrintResult ScriptedPerson::PrintPreview(const vPrintJob& job) { return RunPrintJob(job, true); }

bool ScriptedPerson::PrintSetup() {
  ++printSetups_;
  return NextPrintChoice();
}

}  // namespace tsy::testing
