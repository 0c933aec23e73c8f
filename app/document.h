#pragma once
// The one project document: the project container with the file handling
// around it (new, open, save, close with its questions), the repair of
// picture paths after a project is opened, the idle pass and the document's
// commands. There is at most one at a time; the application owns it and
// destroys it once CloseDocument agreed. Views register for the update
// hints; everything that talks to the person goes through the person-facing
// interface, the application through vDocumentHost and the dialogs through
// vDocumentDialogs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/command_target.h"
#include "app/photo_step_list.h"
#include "model/project.h"

class vCurve;
class vDocumentView;
class vFreeFormCurve;
class vPhotoImage;
class vProjectImage;

// What the photo view's printing asks of the document before it prints.
struct vPrintSetup {
  // Keep the picture's proportions on the page.
  bool isotropic = false;
};

class vDoc : public vCommandTarget, public vProject {
 public:
  // A new project with its default content; it becomes the current document
  // and the display state starts over.
  vDoc();
  ~vDoc() override;
  vDoc(const vDoc&) = delete;
  vDoc& operator=(const vDoc&) = delete;

  // The open document, or null.
  static vDoc* Current();

  // ---- Views and hints ----
  void AddView(vDocumentView* view);
  void RemoveView(vDocumentView* view);
  // Every registered view gets the hint, also the sender. A handler may send
  // another hint or remove a view.
  void UpdateAllViews(vDocumentView* sender, int hint, void* object = nullptr);
  // How many views are registered (photo views, overview panes, the tree
  // and the 3D preview alike).
  int ViewCount() const { return static_cast<int>(views_.size()); }

  // ---- Files ----
  // Starts the project anew with its default content.
  bool OnNewDocument();
  // Reads the project file; on failure says why, and the project is as it
  // was.
  bool OnOpenDocument(const std::string& path);
  // The two halves of OnOpenDocument, for a window layer that shows the
  // project between them: the read (false, and the project as it was, when
  // the file could not be read), then the warnings about what the read
  // mended, and the post-open timer.
  bool ReadDocument(const std::string& path);
  void EndOpen();
  // Writes the project file (through a new file that replaces the old one);
  // on failure says why, and any old file is whole.
  bool OnSaveDocument(const std::string& path);
  // File Save and File Save As: a project without a file asks for one.
  bool DoFileSave();
  bool DoSave(bool askForName);
  // The question "Save changes to <title>?" when the project is
  // modified: Yes saves (false when that failed or was cancelled), No goes
  // on, Cancel stops.
  bool SaveModified();
  // Closes the project with every question, in order: refused while a
  // calculation runs, the save question, then OnCloseDocument. True when
  // the owner may now destroy the document.
  bool CloseDocument();
  // Hint 915, the lens and material library questions, the material combo.
  void OnCloseDocument();

  const std::string& PathName() const { return pathName_; }
  // The file name of the path, or "unnamed.tsy" before the first save.
  std::string Title() const;
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) {
    modified_ = modified;
    if (modified) ++changes_;
  }
  // How often the document was marked changed. The image tools change the
  // model with no hint of their own (a mark placed repaints only its place),
  // so a view that lists the model compares this on the idle pass.
  uint64_t ChangeCount() const { return changes_; }

  // ---- After opening ----
  // What the post-open timer runs: the relinking, then when the project
  // stayed open the texture check and hint 900. False when the person
  // abandoned the project (it has been closed then: touch nothing of it).
  bool RunPostOpenChecks();
  // Looks for the pictures that are not where the project says; false when
  // the person abandoned the project (the close command has been sent). A
  // picture the person located or removed marks the project modified; one
  // found in the usual places does not (the next save writes it).
  bool CheckImageFiles();
  // Tries the usual places of a missing picture; true when one was readable.
  bool TryRelinkImage(vProjectImage& image);
  // Converts texture pictures to BMP and finds their JPEG files; false when
  // a JPEG file is still missing. What it finds leaves the modified flag as
  // it was, and the next save writes it.
  bool CheckTextureFiles();
  // Looks for damage in the pictures of `paths` on a worker (at once without
  // background work) and then, on the window thread, tells the person of
  // those that are damaged, when the project is still open and they are
  // still in it.
  void CheckPicturesInBackground(std::vector<std::string> paths);
  // The photos and textures that the file just opened held past the photo
  // sets and that were left out: named, with what a save would do.
  void TellImagesLeftOut(const std::string& path);
  void TellNamesCleaned(const std::string& path);
  // The photos and textures that shared their id with one before them in
  // the file just opened and were given ids of their own: named.
  void TellImagesRenumbered(const std::string& path);
  // The photo the window will show first after an open starts decoding on a
  // worker while the windows are built (it is chosen by its decode then).
  void StartDecodingFirstShownPhoto();

  // ---- Idle ----
  int OnIdle(int count);
  void RefreshSelectionStatus();

  // ---- Calculation ----
  bool IsCalculating() const { return calculating_; }

  // ---- Printing ----
  void OnBeginPrinting(vPrintSetup& setup) { setup.isotropic = true; }
  void OnEndPrinting(vPrintSetup&) {}

  // ---- State the commands and tools share ----
  vFreeFormCurve* pendingCurve = nullptr;
  vCurve* pendingSweepCurve = nullptr;
  int32_t curveReady = 0;

  // The lists that Next Image and Prior Image send with hint 907.
  vPhotoStepList& NextStepList() { return nextSteps_; }
  vPhotoStepList& PriorStepList() { return priorSteps_; }

  // ---- Commands ----
  // While a calculation runs, only the commands that change what the views
  // show are run; the others are refused (and disabled).
  bool RunCommand(int id) override;
  bool RunUpdate(int id, vCommandUI& ui) override;
  // Handlers that the wizards also call.
  // Insert Photo: with a lens for the new photos, or the project's default.
  void OnInsertPhoto(vLens* lens = nullptr);
  void OnCalculate3D();
  // Loads the rule base of the calculation; says why when it cannot.
  bool LoadCalculationRules();
  // Solves the model (type and lens as the solver takes them) and tells the
  // views, as every calculation does; false when solving failed.
  bool SolveAndUpdateViews(int32_t calcType, vLens* lens);
  void OnExport();
  // What export files are named after when the person chose no name, up to
  // and with the dot before the extension: the project file's path, or for a
  // project never saved "unnamed." in the folder of its photos (the home
  // folder when it has none).
  std::string ExportBaseName() const;
  // Where the files of a project never saved are proposed, the project file
  // itself too: the folder of its photos, else the home folder; empty only
  // without either.
  std::string UnsavedFolder() const;

 private:
  void AddDefaultContent();
  void AfterNewOrOpen();
  void RegisterCommands();
  void RegisterFileCommands();
  void RegisterEditCommands();
  void RegisterViewCommands();
  void RegisterInsertCommands();
  void RegisterCurveCommands();

  void OnProperties();
  void OnObjectProperties();
  void OnMaterialProperties();
  void OnShow();
  void OnHide();
  void OnStepImages(bool next);
  void SetDisplayMode(int mode);
  void ToggleSwitch(int& value, int hint);
  void ToggleFilteredSwitch(int& value, int box);
  void OnSaveGeneratedCurve();
  void OnGenerateSweptSurface();
  void UpdateGeneratedCurve(vCommandUI& ui);
  int32_t CountShownPhotos() const;
  bool AskRelinkLocation(vProjectImage& image, bool& explained);

  std::vector<vDocumentView*> views_;
  // Work in the background holds a weak reference: it finds the document
  // gone, or started anew, by its expiry.
  std::shared_ptr<const char> lifetime_ = std::make_shared<const char>();
  std::string pathName_;
  bool modified_ = false;
  uint64_t changes_ = 0;
  bool calculating_ = false;
  vPhotoStepList nextSteps_;
  vPhotoStepList priorSteps_;
};

// After a photo was added: 1 when its picture is readable; otherwise says
// why ("File not an image", "File not found", "Insufficient memory") where
// there is a reason to give, and returns 0.
int CheckPictureStatus(vPhotoImage& picture);

// The last picture the person located in the relink file dialog; the first
// place where missing pictures are looked for.
extern std::string g_lastRelinkPath;
