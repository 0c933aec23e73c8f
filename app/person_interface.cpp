/*
 * Passes each question for the person to whichever interface is installed, or to a silent one that
 * answers at once. The shorthand functions build a request and send it through Person(), which
 * looks up the interface on every call, so installing another takes effect from the next message.
 */
#include "app/person_interface.h"

#include "platform/log_stream.h"
#include "platform/printable_path.h"
#include "resources/text_table.h"

namespace {

// Answers as a person who wants nothing changed would, and keeps the message
// in the log so that a headless run still tells what it would have shown.
class vSilentPerson final : public vPersonInterface {
 public:
  vAnswer ShowMessage(const vMessageRequest& request) override {
    // std::endl flushes, so the line is written out even if the run stops soon after.
    GetLogStream() << "message: " << request.text << std::endl;
    switch (request.buttons) {
      case vButtons::kOk: return kAnswerOk;
      case vButtons::kYesNo: return kAnswerNo;
      case vButtons::kOkCancel:
      case vButtons::kYesNoCancel: return kAnswerCancel;
    }
    // Reached only by a value outside the enumeration.
    return kAnswerCancel;
  }
  // An empty answer has accepted false, which callers read as a cancelled chooser.
  vFileAnswer ChooseOpenFiles(const vFileRequest&) override { return {}; }
  vFileAnswer ChooseSaveFile(const vFileRequest&) override { return {}; }
  bool ChooseColor(vColor&) override { return false; }
  bool ChooseFont(vFontDescription&) override { return false; }
  bool OpenInBrowser(const std::string&) override { return false; }
  bool PrintFile(const std::string&) override { return false; }
  vPrintResult Print(const vPrintJob&) override { return vPrintResult::kCancelled; }
  vPrintResult PrintPreview(const vPrintJob&) override { return vPrintResult::kCancelled; }
  bool PrintSetup() override { return false; }
  void Beep(int, int) override {}
  void ShowHelp(const vHelpRequest&) override {}
};

vSilentPerson g_silentPerson;
// Not owned; null selects the silent person.
vPersonInterface* g_person = nullptr;

}  // namespace

void InstallPersonInterface(vPersonInterface* person) { g_person = person; }

vPersonInterface& Person() { return g_person ? *g_person : g_silentPerson; }

vAnswer ShowMessage(const std::string& text, vButtons buttons, vIcon icon) {
  return Person().ShowMessage(vMessageRequest{text, buttons, icon});
}

vAnswer ShowMessageId(int textId, vButtons buttons, vIcon icon) {
  return ShowMessage(LoadText(textId), buttons, icon);
}

vAnswer ShowMessageIdAbout(int textId, const std::string& file, vButtons buttons, vIcon icon) {
  // The file goes into the request's detail, apart from the table's text.
  return Person().ShowMessage(vMessageRequest{LoadText(textId), buttons, icon, PrintablePath(file)});
}

vIcon ResolveIcon(vButtons buttons, vIcon icon) {
  // An explicit kNone is kept too; only kDefault is resolved from the buttons.
  if (icon != vIcon::kDefault) return icon;
  switch (buttons) {
    case vButtons::kOk:
    case vButtons::kOkCancel: return vIcon::kWarning;
    case vButtons::kYesNo:
    case vButtons::kYesNoCancel: return vIcon::kQuestion;
  }
  return vIcon::kNone;
}
