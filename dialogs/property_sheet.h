#pragma once
// A modal property sheet: pages on tabs with OK, Cancel and Help. Leaving a
// page asks it first (vPropertyPage::OnKillActive): a page with a field
// that fails its check keeps the sheet on it, and OK does the same for the
// active page. What OK writes is each sheet's own choice: override OnOK to
// apply inside it, or let the caller apply once RunModal returned kIdOk;
// ApplyShownPages runs OnApply on the pages that were shown, in order.

#include <QDialog>
#include <string>
#include <vector>

class QTabWidget;
class vPropertyPage;

class vPropertySheet : public QDialog {
  Q_OBJECT
 public:
  vPropertySheet(const std::string& caption, QWidget* parent = nullptr);

  // The sheet takes the page; the first page added is active at the start
  // unless SetStartPage says otherwise.
  void AddPage(vPropertyPage* page);
  void SetStartPage(int index) { startPage_ = index; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  vPropertyPage* Page(int index) const;
  int ActiveIndex() const { return active_; }
  vPropertyPage* ActivePage() const { return Page(active_); }
  // Moves to another page as a click on its tab does; false when the active
  // page refused to be left or the other refused to become active.
  bool SetActivePage(int index);

  int RunModal();
  // Applies the pages that were shown; false at the first one that refused.
  bool ApplyShownPages();

  void accept() override { OnOK(); }
  void reject() override { OnCancel(); }

 protected:
  // Default: the active page must agree to be left, then the sheet ends
  // with kIdOk.
  virtual void OnOK();
  virtual void OnCancel();
  virtual uint32_t HelpContext() const;

  void showEvent(QShowEvent* event) override;

 private:
  void OnTabChanged(int index);

  QTabWidget* tabs_;
  std::vector<vPropertyPage*> pages_;
  int startPage_ = 0;
  int active_ = -1;
  bool switching_ = false;
};
