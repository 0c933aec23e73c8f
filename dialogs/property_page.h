#pragma once
// A page of a property sheet or wizard. Derived pages build their controls
// in their constructor (on Body(), named by id), exchange them in
// DoDataExchange and may refuse to be left (OnKillActive, which by default
// reads the controls back with their checks). A page fills its controls on
// its first activation only; WasShown tells whether it was ever active, so a
// sheet applies only the pages the person saw.

#include <QWidget>
#include <string>

#include "dialogs/data_exchange.h"

class vPropertyPage : public QWidget, public vDataExchangeHost {
  Q_OBJECT
 public:
  // The caption is the tab's text (the wizard's title for wizard pages).
  vPropertyPage(int templateId, const std::string& caption, QWidget* parent = nullptr);

  int TemplateId() const { return templateId_; }
  const std::string& Caption() const { return caption_; }
  // A page that serves a sheet and a wizard takes the caption of each;
  // set it before the page is added.
  void SetCaption(const std::string& caption) { caption_ = caption; }
  bool WasShown() const { return shown_; }

  // Called by the sheet as the page becomes active; false refuses.
  bool Activate();

  // The page is about to lose the focus of the sheet: false keeps it active.
  virtual bool OnKillActive() { return UpdateData(true); }
  // Writes the members to the model; run by the sheet for shown pages.
  virtual bool OnApply() { return true; }

 protected:
  // Once, on the first activation: fills the controls.
  virtual void OnInitDialog() { UpdateData(false); }
  // Every activation, after the first one's OnInitDialog.
  virtual bool OnSetActive() { return true; }

  QWidget& ExchangeRoot() override { return *this; }

 private:
  int templateId_;
  std::string caption_;
  bool initialised_ = false;
  bool shown_ = false;
};
