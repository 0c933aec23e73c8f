#pragma once
// The Export sheet's values without its window: the format table, the
// program-wide format, the file name each format keeps in the project, the
// objects and photos chosen for export, the problems the chosen format
// meets, and the export itself with its checks on the target file.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linked_list.h"

class vDoc;
class vObject;
class vPhoto;
class vProblem;

// One export format as the sheet offers it.
struct vExportFormat {
  int32_t code;        // the program-wide format code
  int radioIndex;      // index in the format radio group, -1 for none
  int radioId;         // 0 for none
  const char* label;   // the radio's text
  bool enabled;        // whether its radio can be chosen
  int extensionId;     // text ids of the extension and the chooser's filter
  int filterId;
  int slot;            // the project text that keeps its file name, 0 none
  bool writable;       // whether a writer exists
};

// Every format, in the order of the codes.
const std::vector<vExportFormat>& ExportFormats();
// The format of a code or of a radio index; null when there is none.
const vExportFormat* FindExportFormat(int32_t code);
const vExportFormat* ExportFormatAtRadio(int radioIndex);

// The format chosen last, kept for the program's run (VRML 1.0 at start).
inline constexpr int32_t kExportVrml1 = 9;
extern int32_t g_exportFormat;

// The message of an export problem (kinds 38 to 44); empty for other kinds.
std::string FormatExportProblem(const vProblem& problem);

// How many problems the Problems page shows.
inline constexpr int kShownExportProblems = 5;

class vExportSettings {
 public:
  explicit vExportSettings(vDoc& doc);
  ~vExportSettings();
  vExportSettings(const vExportSettings&) = delete;
  vExportSettings& operator=(const vExportSettings&) = delete;

  // Empties the problems and collects those the current format meets;
  // true when there are any.
  bool RefreshProblems();
  // The texts of the first problems, as many as the Problems page shows
  // (fewer when there are fewer problems).
  std::vector<std::string> ProblemTexts() const;
  int ProblemCount() const;

  // The options page's values from the program and the project.
  void LoadOptions();
  // A format radio was chosen: a new format brings the name the person chose
  // for it before, or else keeps the folder and name of the current file
  // name with the new format's extension. Returns true when the format
  // changed (the problems are then refreshed).
  bool ChooseFormat(int radioIndex);
  // The perspective radios act at once, even when the sheet is cancelled.
  void ChoosePerspective(int index);
  // Browse...: the save chooser for the current format, opening where the
  // file name lies; on OK the file name and the project's slot become the
  // chosen path. True on OK.
  bool Browse();
  // The file name as the export writes it: a name typed without a folder,
  // or with a relative one, lies in the folder the field proposed (the
  // project's, the photos' or the home folder).
  std::string TargetPath() const;

  // One entry of the objects or the photos list: the record it stands for,
  // so two records of one name keep their own tick.
  struct Entry {
    std::string text;
    bool checked = false;
    void* record = nullptr;
  };
  // The objects with their export flags, and the photos with their
  // viewpoint flags, each sorted by text.
  void LoadObjects();
  void LoadCameraViews();
  void StoreCameraViews() const;

  // OK: the objects' export flags from the ticks, the checks on the target
  // and the export. Returns false when the sheet should stay open (a format
  // without a writer); true when it closes, also after a refusal that was
  // reported.
  bool Export();

  int formatIndex = -1;
  int perspectiveIndex = -1;
  std::string fileName;
  std::vector<Entry> objects;
  std::vector<Entry> cameraViews;

 private:
  std::string& Slot(const vExportFormat& format);
  std::string NameForFormat(const vExportFormat& format);
  // The folder of the name the field shows when the program fills it.
  void ProposeFolderOf(const std::string& path);

  vDoc& doc_;
  vLinkedList<vProblem> problems_;
  std::string proposedFolder_;
  std::string chosenFile_;  // the last choice in the file chooser
};
