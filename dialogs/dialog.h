#pragma once
// The base of the program's dialogs. A dialog has its template id (the id
// the design gives it, which is also its help topic), exchanges its members
// with its controls through DoDataExchange, fills the controls when it is
// first shown and reads them back on OK; Cancel and Escape change nothing.
// RunModal returns the id of the button that ended it (kIdOk 1, kIdCancel
// 2, or what EndDialog was given). A modeless dialog (ShowModeless) deletes
// itself when it closes. Buttons made with AddButton route their click to
// OnButton by id: OK, Cancel and Help (9) have their usual meaning.

#include <QDialog>
#include <initializer_list>
#include <string>
#include <utility>

#include "dialogs/data_exchange.h"

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class QPushButton;

class vDialog : public QDialog, public vDataExchangeHost {
  Q_OBJECT
 public:
  vDialog(int templateId, const std::string& caption, QWidget* parent = nullptr);

  int TemplateId() const { return templateId_; }
  // The help topic Help opens: the template id in the dialogs' topic range.
  virtual uint32_t HelpContext() const;

  int RunModal();
  void ShowModeless();
  bool IsModeless() const { return modeless_; }
  void EndDialog(int result);

  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }

 protected:
  // Runs once, just before the dialog is first shown: fills the controls.
  virtual void OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // A button made with AddButton was clicked.
  virtual void OnButton(int id);

  QPushButton* AddButton(int id, const QString& text);
  // A row of buttons at the right, made with AddButton; the first one is
  // the default button.
  QHBoxLayout* AddButtonRow(std::initializer_list<std::pair<int, QString>> buttons);
  // The same buttons stacked in a column, for dialogs that keep them at the
  // right edge; the caller adds what stands below them.
  QVBoxLayout* AddButtonColumn(std::initializer_list<std::pair<int, QString>> buttons);
  // Lays the dialog out as its content with such a column of buttons at
  // the right, the buttons at the top.
  void PlaceBesideButtonColumn(QLayout* content, std::initializer_list<std::pair<int, QString>> buttons);
  QWidget& ExchangeRoot() override { return *this; }
  void showEvent(QShowEvent* event) override;

 private:
  void AddButtonsTo(QBoxLayout& layout, std::initializer_list<std::pair<int, QString>> buttons);

  int templateId_;
  bool initialised_ = false;
  bool modeless_ = false;
};

// Help on a dialog's topic through the person-facing interface.
void ShowDialogHelp(uint32_t context);
// F1 in `window` presses its Help button.
void AddHelpKey(QWidget& window, QAbstractButton& help);
// The help topic of a dialog template.
uint32_t DialogHelpContext(int templateId);
