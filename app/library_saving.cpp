#include "app/library_saving.h"

#include <functional>

#include "app/document_texts.h"
#include "app/person_interface.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "platform/printable_path.h"
#include "resources/text_format.h"

namespace {

// "Changes to %1 are not saved yet: ... Save them now?", asked before the
// program ends.
constexpr int kTextLensChangesPending = 60680;
constexpr int kTextMaterialChangesPending = 60681;

// One library as the question before the end treats it.
struct PendingLibrary {
  const int16_t& changed;
  int question;
  std::string path;
  std::function<bool(const std::string&)> save;
  std::function<void()> drop;
};

bool SaveTelling(const std::string& path, const std::function<bool(const std::string&, std::string*)>& save) {
  std::string error;
  if (save(path, &error)) return true;
  ShowMessage(FormatTextId(kTextUnableToWrite, {PrintablePath(path), error}));
  return false;
}

// False when the person keeps the program open.
bool Settle(const PendingLibrary& library) {
  while (library.changed) {
    switch (ShowMessage(FormatTextId(library.question, {PrintablePath(library.path)}), vButtons::kYesNoCancel,
                        vIcon::kWarning)) {
      case kAnswerYes:
        library.save(library.path);
        break;
      case kAnswerNo:
        library.drop();
        return true;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

bool SaveLensLibraryTelling(const std::string& path) {
  return SaveTelling(path, [](const std::string& p, std::string* error) { return WriteLensFile(p, error) != 0; });
}

bool SaveMaterialLibraryTelling(const std::string& path) {
  return SaveTelling(path, [](const std::string& p, std::string* error) { return SaveMaterialLibrary(p, error); });
}

bool SettlePendingLibraries(const vLibraryFiles& files, bool askForLenses) {
  const PendingLibrary lenses{g_lensLibraryChanged, kTextLensChangesPending, files.lensFile,
                              SaveLensLibraryTelling, [&files] {
                                // Dropped as a close that does not save drops them, in
                                // case the person stays after all.
                                EmptyLensLibrary();
                                ReadLensFile(files.lensReadFile);
                                g_lensLibraryChanged = 0;
                              }};
  const PendingLibrary materials{g_materialLibraryChanged, kTextMaterialChangesPending, files.materialFile,
                                 SaveMaterialLibraryTelling, [&files] {
                                   EmptyMaterialLibrary();
                                   LoadMaterialLibrary(files.materialReadFile);
                                   g_materialLibraryChanged = 0;
                                 }};
  if (askForLenses && !Settle(lenses)) return false;
  return Settle(materials);
}

void ReadMaterialLibraryAgain(const std::string& readPath) {
  if (g_materialLibraryChanged) {
    LoadMaterialLibraryUnderChanges(readPath);
    return;
  }
  // Nothing waits to be saved: the new project starts from the library as
  // the file holds it.
  EmptyMaterialLibrary();
  LoadMaterialLibrary(readPath);
}
