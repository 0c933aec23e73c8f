#pragma once
// Everything that talks to the person at the screen: message boxes with their
// buttons and answers, the file, colour and font choosers, opening a page or
// folder in the desktop's browser, printing a file, beeps and help. The
// program installs the window implementation at start-up; tests install a
// scripted one (testing/scripted_person.h), so no test waits for a click.
// Until one is installed a silent stand-in answers every question with its
// most cautious answer (Cancel, No, or OK when that is the only button).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/font_description.h"
#include "geometry/color.h"

// The buttons of a message box.
enum class vButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };

// The icon of a message box. kDefault picks the one the buttons suggest: the
// exclamation mark for OK boxes, the question mark for Yes/No boxes.
enum class vIcon { kDefault, kNone, kInformation, kQuestion, kWarning, kError };

// The answers keep the numbers the dialogs and commands compare with.
enum vAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

struct vMessageRequest {
  std::string text;
  vButtons buttons = vButtons::kOk;
  vIcon icon = vIcon::kDefault;
  // A line beneath the text, such as the file a message is about; empty: none.
  std::string detail = {};
  // What Return answers: kAnswerNo where Yes would write files the person
  // did not ask to have written; anything else: the first button.
  vAnswer defaultAnswer = vAnswer{};
};

// A file chooser. The filter list is in the resource form
// "Label|patterns|Label|patterns||" (file_filter.h parses it); the filter
// index counts from 1 as the list shows it.
struct vFileRequest {
  std::string title;               // empty: the chooser's own title
  std::string filter;
  int filterIndex = 1;
  std::string folder;              // where the chooser opens; empty: its own choice
  std::string fileName;            // preset name (may be a pattern such as "a.*")
  std::string defaultExtension;    // added to a saved name without one ("bmp")
  bool multiple = false;           // open only: more than one file may be chosen
  bool mustExist = true;           // open only: the chosen files must exist
  bool overwritePrompt = false;    // save only: ask before replacing a file
};

struct vFileAnswer {
  bool accepted = false;             // false: the person cancelled
  std::vector<std::string> paths;    // full paths, in the order chosen
  int filterIndex = 1;               // the filter in force when the person chose
  std::string folder;                // the folder of the chosen files
};

// What a help call asks for: the contents page, or a topic by its context
// number (the calculation problems and the dialogs pass their own).
struct vHelpRequest {
  enum Kind { kContents, kIndex, kUsingHelp, kContext };
  Kind kind = kContents;
  uint32_t context = 0;
};

class QPainter;

// The page a print job draws on: the printable area in device pixels, its
// top left at the painter's origin, and the device's resolution.
struct vPrintPage {
  int32_t width = 0;
  int32_t height = 0;
  double dotsPerInch = 72.0;
};

// A print job of the program's own drawing: its name in the printer's queue,
// its pages (counted from 1) and how one of them is drawn. A preview may ask
// for a page more than once.
struct vPrintJob {
  std::string documentName;
  int firstPage = 1;
  int lastPage = 1;
  std::function<void(QPainter& painter, const vPrintPage& page, int pageNumber)> drawPage;
};

enum class vPrintResult { kPrinted, kCancelled, kFailed };

class vPersonInterface {
 public:
  virtual ~vPersonInterface() = default;

  virtual vAnswer ShowMessage(const vMessageRequest& request) = 0;
  virtual vFileAnswer ChooseOpenFiles(const vFileRequest& request) = 0;
  virtual vFileAnswer ChooseSaveFile(const vFileRequest& request) = 0;
  // Both choosers start on the given value and change it only on OK.
  virtual bool ChooseColor(vColor& color) = 0;
  virtual bool ChooseFont(vFontDescription& font) = 0;
  // Opens a page or folder in the desktop's browser or the program the
  // desktop associates with the file; false when nothing could open it.
  virtual bool OpenInBrowser(const std::string& path) = 0;
  // Sends a picture or text file to the printer; false when it could not.
  virtual bool PrintFile(const std::string& path) = 0;
  // The print dialog, then the job's pages on the chosen printer.
  virtual vPrintResult Print(const vPrintJob& job) = 0;
  // The job's pages in a preview window, from which the person may print.
  virtual vPrintResult PrintPreview(const vPrintJob& job) = 0;
  // The printer and paper that later jobs use; false on Cancel.
  virtual bool PrintSetup() = 0;
  virtual void Beep(int frequencyHz, int durationMs) = 0;
  virtual void ShowHelp(const vHelpRequest& request) = 0;
};

// Installs the interface in use (null: the silent stand-in again). The
// caller keeps ownership and must uninstall before destroying it.
void InstallPersonInterface(vPersonInterface* person);
vPersonInterface& Person();

// Shorthands for the common message boxes: a text, or a text of the table
// (resources/text_table.h).
vAnswer ShowMessage(const std::string& text, vButtons buttons = vButtons::kOk,
                    vIcon icon = vIcon::kDefault);
vAnswer ShowMessageId(int textId, vButtons buttons = vButtons::kOk, vIcon icon = vIcon::kDefault);
// A text of the table about a file, which the line beneath it names, on
// one line whatever the path holds (PrintablePath).
vAnswer ShowMessageIdAbout(int textId, const std::string& file, vButtons buttons = vButtons::kOk,
                           vIcon icon = vIcon::kDefault);
// The icon a box shows once kDefault is resolved.
vIcon ResolveIcon(vButtons buttons, vIcon icon);
