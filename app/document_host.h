#pragma once
// The application and the main frame as the document sees them: where the
// data files are, the user's settings, the command-line switch "t" and the
// main frame's combo boxes, status bar, timer and close command. What the
// application object knows is taken from it while it exists; the window
// layer derives from this class for the main frame's part and installs it.
// Without an application the defaults hold and nothing is shown.

#include <string>

#include "app/settings.h"

class vGrid;
class vLibraryMaterial;
class vObject;

class vDocumentHost {
 public:
  virtual ~vDocumentHost() = default;

  // The folder the program's files ship in (with its "pic" folder), with
  // its trailing separator.
  virtual std::string DataFolder() const;
  // The full paths of "lens.dat" and "material.dat" that saving writes.
  virtual std::string LensFilePath() const;
  virtual std::string MaterialFilePath() const;
  // The paths they are read again from: the same files, or the shipped ones
  // while the person has no copies of their own.
  virtual std::string LensReadPath() const;
  virtual std::string MaterialReadPath() const;
  // The help file's path; the rule base is named like it, with "dat".
  virtual std::string HelpFilePath() const;
  // Started with the switch "t".
  virtual bool TextReportSwitch() const;
  // The profile settings, which the document reads and changes in place.
  virtual vSettings& Settings();
  // The project window's edit mode (the tool number; 0 select).
  virtual int EditMode() const { return 0; }
  // Switches the edit mode with its side effects (the Calculate 3D dialog
  // puts 20, calculation running, and restores the mode it found).
  virtual void SetEditMode(int mode) { (void)mode; }

  // The main frame.
  virtual void RefillObjectCombo();
  virtual void RefillGridCombo() {}
  // Mode 1: a blank first entry; 2: as the previous refill.
  virtual void RefillMaterialCombo(int mode) { (void)mode; }
  virtual void ShowStatusText(int pane, const std::string& text) {
    (void)pane;
    (void)text;
  }
  // The one-shot timer after a project file was opened: when it fires the
  // window layer runs vDoc::RunPostOpenChecks.
  virtual void StartPostOpenTimer();
  // The document's path changed (it was saved under a new name): every
  // window that names the document takes its new title.
  virtual void UpdateFrameTitles() {}
  // The project was saved under the path: it goes first in the File menu's
  // recent files, as an opened one does.
  virtual void AddRecentFile(const std::string& path);
  // The close command: closes the project through vDoc::CloseDocument and
  // destroys it. The document calls it last and touches nothing afterwards.
  virtual void CloseProject();
  // The selection read-outs: the common material and object of the selected
  // lines, curves and faces (null: a blank entry), and the state of the
  // Approximate Point button (0 up, 1 pressed, 2 indeterminate).
  virtual void ShowSelectionMaterial(vLibraryMaterial* material) { (void)material; }
  virtual void ShowSelectionObject(vObject* object) { (void)object; }
  virtual void ShowApproximateButton(int state) { (void)state; }
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // Opens another photo window on the project and tiles the windows.
  virtual void OpenPhotoWindowTiled() {}
  // The curve tool's three settings in the order the free-form curve takes
  // them, and the sweep tool's path switch.
  virtual void CurveToolSettings(int& planar, int& kind, int& closed) const {
    planar = 0;
    kind = 0;
    closed = 0;
  }
  virtual bool SweepPathSwitch() const { return false; }
  // The line tool's caption of the line kind it draws.
  virtual void ShowLineKindCaption(const std::string& text) { (void)text; }
  // The grid-point bar: the grid and the lattice intersection the point
  // tool marks next (false without a grid), and its step to the next one.
  virtual bool GridPointTarget(vGrid*& grid, int& column, int& row) const {
    (void)grid;
    (void)column;
    (void)row;
    return false;
  }
  virtual void AdvanceGridPoint() {}
};

// Installs the host (null: the stand-in again); the caller keeps ownership.
void InstallDocumentHost(vDocumentHost* host);
vDocumentHost& DocumentHost();
