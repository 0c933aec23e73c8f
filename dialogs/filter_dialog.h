#pragma once
// The modeless Filter dialog: which marks the photo views and the 3D
// preview show. At most one exists, named by g_filterDialog; it deletes
// itself when closed. Every click applies at once (vFilterSettings); there
// is no OK or Cancel.
//
// What the document side wires: its "Filter..." command (32916) calls
// vFilterDialog::Open with its filter host and its update handler disables
// the command while IsOpen(); its display commands for points, lines,
// curves and faces call the SyncFilterDialog... functions with their new
// switch value. The host must outlive the dialog (a closing project calls
// vFilterDialog::CloseOpen).

#include "dialogs/dialog.h"
#include "dialogs/filter_settings.h"

class vFilterDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 268;

  // Opens the dialog when none is open; returns the open one (null when one
  // was open already).
  static vFilterDialog* Open(vFilterHost& host);
  static bool IsOpen();
  static void CloseOpen();
  ~vFilterDialog() override;

  const vFilterSettings& Settings() const { return settings_; }
  // The Sync calls: the member takes the value and the controls show it.
  void SyncPoints(int value);
  void SyncLines(int value);
  void SyncCurves(int value);
  void SyncFaces(int value);

 protected:
  void DoDataExchange(vDataExchange& dx) override;

 private:
  explicit vFilterDialog(vFilterHost& host);
  void OnFilterClicked();
  void OnProblemsClicked();
  void Sync(int vFilterSettings::*member, int value);

  vFilterHost& host_;
  vFilterSettings settings_;
};

// The open Filter dialog, or null.
extern vFilterDialog* g_filterDialog;

void SyncFilterDialogPoints(int value);
void SyncFilterDialogLines(int value);
void SyncFilterDialogCurves(int value);
void SyncFilterDialogFaces(int value);
