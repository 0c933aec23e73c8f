#pragma once
// The modeless "Calculate 3D" window over vCalculateMonitor: the counts,
// phase and percentage of the running calculation with its busy animation
// and Stop button, then the problems one at a time with Prior and Next,
// and the final residual until OK. At most one exists, named by
// g_calcDialog; it deletes itself when it closes.
//
// What the window layer wires: its vDocumentDialogs::OpenCalculateDialog
// returns `vCalculateDialog::Open(mainWindow) != nullptr`,
// IsCalculateDialogOpen returns vCalculateDialog::IsOpen(), and whatever
// closes the project or the program first calls vCalculateDialog::CloseOpen()
// (which stops a calculation still running). The host's SetEditMode gets
// the calculating mode 20 and, later, the mode to restore.

#include "dialogs/calculate_monitor.h"
#include "dialogs/dialog.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class vPhotoPreview;

class vCalculateDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 159;

  // Opens the dialog, which becomes the progress sink of the calculation
  // about to run; null when one is open already.
  static vCalculateDialog* Open(QWidget* parent);
  static bool IsOpen();
  // Closes the open dialog at once, stopping its calculation if it runs.
  static void CloseOpen();
  ~vCalculateDialog() override;

  const vCalculateMonitor& Monitor() const { return monitor_; }

 protected:
  void OnInitDialog() override;
  void OnCancel() override;
  void OnButton(int id) override;

 private:
  explicit vCalculateDialog(QWidget* parent);
  QLabel* AddLabel(int id, const QString& text, Qt::Alignment alignment = Qt::AlignLeft);
  QLabel* AddIcon(int id);
  // The full window shows the problem area below the progress; the compact
  // one ends under the "Report unlocated points" box.
  void ShowProblems(bool shown);
  void Refresh();
  void Finish();

  vCalculateMonitor monitor_;
  QLabel* phase_ = nullptr;
  QLabel* locatedPoints_ = nullptr;
  QLabel* locatedCameras_ = nullptr;
  QLabel* unlocatedPoints_ = nullptr;
  QLabel* unlocatedCameras_ = nullptr;
  QLabel* average_ = nullptr;
  QLabel* busy_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* percent_ = nullptr;
  QPushButton* stop_ = nullptr;
  QCheckBox* reportUnlocated_ = nullptr;
  QLabel* picturePath_ = nullptr;
  vPhotoPreview* preview_ = nullptr;
  std::array<QLabel*, 3> icons_{};
  QLabel* message_ = nullptr;
  QPushButton* prior_ = nullptr;
  QPushButton* next_ = nullptr;
  QString stopText_;
  QWidget* problems_ = nullptr;
  int fullHeight_ = 0;
  bool expanded_ = false;
};

// The open Calculate 3D dialog, or null.
extern vCalculateDialog* g_calcDialog;
