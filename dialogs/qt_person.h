#pragma once
// The person-facing interface on Qt's own dialogs: message boxes, the file,
// colour and font choosers, the desktop's browser, the printer, the beep and
// the help pages. The program installs one at start-up (InstallPersonInterface)
// with the main window as the dialogs' parent.

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <string>

#include "app/person_interface.h"

class QFileDialog;
class QPrinter;
class QWidget;

class vQtPerson final : public vPersonInterface {
 public:
  // `helpFolder` holds the help pages (app/help_pages.h).
  explicit vQtPerson(std::string helpFolder, QWidget* parent = nullptr);
  ~vQtPerson() override;

  void SetParentWindow(QWidget* parent) { parent_ = parent; }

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
  void Beep(int frequencyHz, int durationMs) override;
  void ShowHelp(const vHelpRequest& request) override;

 private:
  vFileAnswer RunFileDialog(const vFileRequest& request, bool save);
  // One printer for the run, so that the choices of the print and setup
  // dialogs hold for the next job.
  QPrinter& Printer();

  std::string helpFolder_;
  QPointer<QWidget> parent_;
  std::unique_ptr<QPrinter> printer_;
};

// Draws the job's pages onto the printer (those of its chosen range, when
// it has one); false when the printer could not be started.
bool PrintPages(QPrinter& printer, const vPrintJob& job);

// The file chooser for a request, not yet shown, sized so that its
// columns show what they hold.
std::unique_ptr<QFileDialog> MakeFileDialog(const vFileRequest& request, bool save, QWidget* parent);
// The message box for a request, not yet shown.
std::unique_ptr<QMessageBox> MakeMessageBox(const vMessageRequest& request, QWidget* parent);
// The answer a clicked button gives.
vAnswer AnswerOfButton(int standardButton);
// The choosers' filter list in Qt's form: "Label (*.a *.b)" entries, each
// label's own trailing pattern group replaced by the real patterns.
QStringList QtNameFilters(const std::string& filter);
