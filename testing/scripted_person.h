#pragma once
// The person at the screen as tests play it: installs itself while it lives,
// records everything the program shows or asks, and answers from queues the
// test fills beforehand. An OK-only box needs no queued answer; a question
// with none queued fails the test and gets the cautious answer (Cancel or
// No). A chooser with nothing queued is cancelled.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "app/person_interface.h"

namespace tsy::testing {

// A print job as the scripted person met it: the pages it drew (on white
// images of the person's page), whether it came as a preview, and whether
// it was printed.
struct PrintedJob {
  std::string documentName;
  bool preview = false;
  bool printed = false;
  std::vector<QImage> pages;
};

class ScriptedPerson final : public vPersonInterface {
 public:
  // Inline, so the install call is linked from the test program itself:
  // this library comes after the application library on the link line.
  ScriptedPerson() { InstallPersonInterface(this); }
  ~ScriptedPerson() override { InstallPersonInterface(nullptr); }
  ScriptedPerson(const ScriptedPerson&) = delete;
  ScriptedPerson& operator=(const ScriptedPerson&) = delete;

  // What the person will do next, in order.
  void QueueAnswer(vAnswer answer) { answers_.push_back(answer); }
  void QueueFiles(std::vector<std::string> paths, int filterIndex = 1);
  void QueueFileCancel() { files_.push_back(vFileAnswer{}); }
  // What the person does as the next file chooser closes with its answer
  // (typing on at once, say); done once.
  void WhenNextFileChooserCloses(std::function<void()> act) { onFileAnswer_ = std::move(act); }
  void QueueColor(std::optional<vColor> color) { colors_.push_back(color); }
  void QueueFont(std::optional<vFontDescription> font) { fonts_.push_back(font); }
  // Whether opening in the browser and printing work (both do by default).
  void SetBrowserWorks(bool works) { browserWorks_ = works; }
  void SetPrinterWorks(bool works) { printerWorks_ = works; }
  // Whether the person prints (true) or cancels at the next print dialog,
  // preview or print setup; with nothing queued they cancel. A preview is
  // drawn either way.
  void QueuePrintChoice(bool print) { printChoices_.push_back(print); }
  // The page the printer offers (by default a letter sheet at 100 dots an
  // inch, less a quarter inch on every side).
  void SetPrintPage(const vPrintPage& page) { printPage_ = page; }

  // What the program showed or asked, in order.
  const std::vector<vMessageRequest>& Messages() const { return messages_; }
  std::vector<std::string> MessageTexts() const;
  const std::vector<vFileRequest>& OpenRequests() const { return openRequests_; }
  const std::vector<vFileRequest>& SaveRequests() const { return saveRequests_; }
  const std::vector<std::string>& Opened() const { return opened_; }
  const std::vector<std::string>& Printed() const { return printed_; }
  const std::vector<PrintedJob>& PrintJobs() const { return printJobs_; }
  int PrintSetupRequests() const { return printSetups_; }
  const std::vector<std::pair<int, int>>& Beeps() const { return beeps_; }
  const std::vector<vHelpRequest>& HelpRequests() const { return help_; }
  int ColorRequests() const { return colorRequests_; }
  int FontRequests() const { return fontRequests_; }
  // Answers queued but never asked for.
  std::size_t UnusedAnswers() const { return answers_.size(); }

  vAnswer ShowMessage(const vMessageRequest& request) override;
  vFileAnswer ChooseOpenFiles(const vFileRequest& request) override;
  vFileAnswer ChooseSaveFile(const vFileRequest& request) override;
  bool ChooseColor(vColor& color) override;
  bool ChooseFont(vFontDescription& font) override;
  bool OpenInBrowser(const std::string& path) override;
  bool PrintFile(const std::string& path) override;
  vPrintResult Print(const vPrintJob& job) override;
  vPrintResult PrintPreview(const vPrintJob& job) override;
  bool PrintSetup() override;
  void Beep(int frequencyHz, int durationMs) override { beeps_.emplace_back(frequencyHz, durationMs); }
  void ShowHelp(const vHelpRequest& request) override { help_.push_back(request); }

 private:
  vFileAnswer NextFiles(const vFileRequest& request);
  bool NextPrintChoice();
  vPrintResult RunPrintJob(const vPrintJob& job, bool preview);

  std::deque<vAnswer> answers_;
  std::function<void()> onFileAnswer_;
  std::deque<vFileAnswer> files_;
  std::deque<std::optional<vColor>> colors_;
  std::deque<std::optional<vFontDescription>> fonts_;
  bool browserWorks_ = true;
  bool printerWorks_ = true;
  std::deque<bool> printChoices_;
  vPrintPage printPage_{800, 1050, 100.0};

  std::vector<vMessageRequest> messages_;
  std::vector<vFileRequest> openRequests_;
  std::vector<vFileRequest> saveRequests_;
  std::vector<std::string> opened_;
  std::vector<std::string> printed_;
  std::vector<PrintedJob> printJobs_;
  int printSetups_ = 0;
  std::vector<std::pair<int, int>> beeps_;
  std::vector<vHelpRequest> help_;
  int colorRequests_ = 0;
  int fontRequests_ = 0;
};

}  // namespace tsy::testing
