#pragma once
// The wizards' sheet: a modeless window that stays open while the person
// clicks in the photo views, so a step can ask for points to be located.
// It shows one CHWizardPage at a time with Back, Next, Finish and Cancel
// below.
//
// Page moves: Next and Back ask the active page (OnWizardNext /
// OnWizardBack). Its answer 0 goes to the neighbour in the order the pages
// were added, -1 stays, any other number goes to the page with that
// template id (an unknown id stays). The page being left must then agree
// (OnKillActive) and the new page is activated, which records its template
// id as the current page id (GetCurrentPageId: what the wizards' photo
// tools read to know what a click means).
//
// Buttons: by default the sheet has the usual wizard buttons and
// SetWizardButtons takes the usual flags (1 Back, 2 Next, 4 Finish in Next's
// place, 8 a disabled Finish there). ShowFinishButton(true) adds a separate
// Finish button beside Next (Back and Next step left to make room, once);
// the flags then enable the three buttons one by one.
//
// Ending: Cancel asks the active page (CHWizardPage::OnCancel, which by
// default cancels the whole wizard: CancelWizard, which destroys the sheet
// unless a wizard has more to undo); Finish ends the sheet when the page's
// OnWizardFinish agrees. DestroySheet hides the sheet and deletes it once
// control is back in the event loop, so it is safe inside a page's handler.

#include <QDialog>
#include <string>
#include <vector>

class QPushButton;
class QSpacerItem;
class QStackedWidget;
class CHWizardPage;

// The wizard buttons as the flags of SetWizardButtons and the indices of
// PressButton name them.
inline constexpr int kWizardBack = 1;
inline constexpr int kWizardNext = 2;
inline constexpr int kWizardFinish = 4;
inline constexpr int kWizardDisabledFinish = 8;
inline constexpr int kPressBack = 0;
inline constexpr int kPressNext = 1;
inline constexpr int kPressFinish = 2;

class CHWizardSheet : public QDialog {
  Q_OBJECT
 public:
  // The caption of text id captionId (0: one blank; every page of the
  // program's wizards gives its own), shown until a page with a caption is
  // active; firstPage is the page the sheet starts on.
  explicit CHWizardSheet(int captionId = 0, QWidget* parent = nullptr, int firstPage = 0);
  ~CHWizardSheet() override;

  // The sheet takes the page.
  void AddPage(CHWizardPage* page);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  CHWizardPage* Page(int index) const;
  // The index of the page with that template id, or -1.
  int PageIndex(int templateId) const;
  int ActiveIndex() const { return active_; }
  CHWizardPage* ActivePage() const { return Page(active_); }

  // Shows the sheet modeless on its first page.
  void Create();
  // Activates a page directly (no page is asked); false when it refused.
  bool SetActivePage(int index);

  void ShowFinishButton(bool show);
  bool IsFinishShown() const { return finishShown_; }
  void SetWizardButtons(int flags);
  // Whether the sheet has a button with that id and it is enabled.
  bool IsButtonEnabled(int id) const;
  void EnableButton(int id, bool enable);
  // Presses Back, Next or Finish (kPress...) once the current event is done,
  // as a click would.
  void PressButton(int index);

  int GetCurrentPageId() const { return currentPageId_; }
  void SetCurrentPageId(int templateId) { currentPageId_ = templateId; }

  // Hides the sheet and deletes it once the event loop regains control.
  void DestroySheet();
  // What Cancel does on a page that leaves it to the wizard.
  virtual void CancelWizard() { DestroySheet(); }
  bool IsBeingDestroyed() const { return destroying_; }

  void reject() override { OnCancelClicked(); }

 private:
  void OnBackClicked();
  void OnNextClicked();
  void OnFinishClicked();
  void OnCancelClicked();
  // The index a page's answer leads to from the active page, or -1 to stay.
  int Target(int answer, int step) const;
  void MoveTo(int index);
  void ShowPage(int index);
  void showEvent(QShowEvent* event) override;

  std::string caption_;
  int firstPage_;
  std::vector<CHWizardPage*> pages_;
  int active_ = -1;
  bool finishShown_ = false;
  // Without the separate Finish button, flag 4 or 8 turns Next into Finish.
  bool nextIsFinish_ = false;
  int currentPageId_ = 0;
  bool destroying_ = false;

  QStackedWidget* stack_;
  QPushButton* back_;
  QPushButton* next_;
  QPushButton* finish_;
  QPushButton* cancel_;
  QSpacerItem* finishGap_;
};
