#include "app/document.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/library_saving.h"
#include "app/update_hints.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/project_document_file.h"
#include "platform/archive.h"
#include "platform/background_work.h"
#include "platform/compound_file.h"
#include "platform/file_lock.h"
#include "testing/child_process.h"
#include "testing/document_stand_ins.h"
#include "testing/file_size_limit.h"
#include "testing/library_lock_wait.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace document_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::FakeDocumentDialogs;
using tsy::testing::FakeDocumentHost;
using tsy::testing::ReadFile;
using tsy::testing::RecordingView;
using tsy::testing::ScratchDir;
using tsy::testing::ScriptedPerson;
using tsy::testing::WriteFile;
using tsy::testing::WritePicture;

std::vector<std::string> ObjectNames(const vProject& project) {
  std::vector<std::string> names;
  for (const vObject* object : project.objects) names.push_back(object->name);
  return names;
}

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() {
    host.dataFolder = (dir.Path() / "data").string() + "/";
    fs::create_directories(dir.Path() / "data");
    g_lastRelinkPath.clear();
  }
  ~DocumentTest() override {
    EmptyLensLibrary();
    EmptyMaterialLibrary();
    g_lensLibraryChanged = 0;
    g_materialLibraryChanged = 0;
  }

  ScratchDir dir;
  ScriptedPerson person;
  FakeDocumentHost host;
  FakeDocumentDialogs dialogs;
};

// ---- Files ----

// Background work on while it lives, delivered only when a test says so.
struct BackgroundWorkOn {
  BackgroundWorkOn() { background_work::SetWake([] {}); }
  ~BackgroundWorkOn() {
    background_work::SetWake({});
    background_work::WaitAndDeliver();
  }
};

TEST_F(DocumentTest, AnEmptyNewProjectIsFramedAndReadsBack) {
  const fs::path file = dir / "empty.tsy";
  {
    vDoc doc;
    EXPECT_EQ(ObjectNames(doc), (std::vector<std::string>{"unnamed-1", "Background"}));
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
    EXPECT_EQ(doc.PathName(), file.string());
    EXPECT_EQ(doc.Title(), "empty.tsy");
  }
  const vCompoundFile compound = vCompoundFile::Parse(ReadFile(file));
  vArchive ar(compound.Stream(kProjectContentStream));
  EXPECT_EQ(ar.ReadU16(), 0x4375);
  EXPECT_EQ(ar.ReadU16(), 0);

  vDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(file.string()));
  EXPECT_EQ(ObjectNames(doc), (std::vector<std::string>{"unnamed-1", "Background"}));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(host.timersStarted, 1);
  EXPECT_TRUE(person.MessageTexts().empty());
}

TEST_F(DocumentTest, ADamagedFileLeavesTheOpenProjectAsItWas) {
  const fs::path good = dir / "good.tsy";
  vDoc doc;
  ASSERT_TRUE(doc.OnSaveDocument(good.string()));
  new vObject("extra", -1);
  doc.SetModifiedFlag();

  // A content stream that promises four billion embedded items, and one
  // that is cut short.
  std::string bytes = ReadFile(good);
  const fs::path cut = dir / "cut.tsy";
  WriteFile(cut, bytes.substr(0, bytes.size() / 2));
  const fs::path garbage = dir / "garbage.tsy";
  WriteFile(garbage, std::string(3000, '\xff'));
  for (const fs::path& bad : {cut, garbage, dir / "missing.tsy"}) {
    SCOPED_TRACE(bad.string());
    EXPECT_FALSE(doc.OnOpenDocument(bad.string()));
    EXPECT_EQ(ObjectNames(doc), (std::vector<std::string>{"unnamed-1", "Background", "extra"}));
    EXPECT_EQ(doc.PathName(), good.string());
    EXPECT_TRUE(doc.IsModified());
  }
  ASSERT_EQ(person.MessageTexts().size(), 3u);
  EXPECT_NE(person.MessageTexts()[0].find("cut.tsy\": the file is damaged or cut short"), std::string::npos)
      << person.MessageTexts()[0];
  EXPECT_EQ(host.timersStarted, 0);
}

// A file an earlier version saved with more photos than the photo sets hold:
// it opens with those that fit, the person learns which were left out and
// what a save would do, and the file stays as it is until they save.
TEST_F(DocumentTest, AFileWithMorePhotosThanAProjectHoldsOpensAndNamesThoseLeftOut) {
  const fs::path file = dir / "many.tsy";
  fs::copy_file(tsy::testing::FixturePath("damaged/tsy-512-photos-saved-unopenable.tsy"), file);
  vDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(file.string()));
  EXPECT_EQ(doc.photos.Count(), 511);
  EXPECT_FALSE(doc.IsModified());
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text,
            file.string() +
                " holds more photos and textures than a project can (511).  Those that did not fit were left "
                "out (1 in all), the first of them /tmp/rel/gui/photos512/p512.jpg.  The file stays as it is "
                "unless you save the project, which writes it without them; Save Project As keeps this file.");
  EXPECT_EQ(person.Messages()[0].detail, "/tmp/rel/gui/photos512/p512.jpg");
  EXPECT_EQ(person.Messages()[0].icon, vIcon::kWarning);
  EXPECT_EQ(host.timersStarted, 1);
}

// A project named as long as the file system allows (255 bytes) is saved,
// opened from that name and saved in place again.
TEST_F(DocumentTest, AProjectOfTheLongestNameIsSavedAndSavedAgainInPlace) {
  const fs::path file = dir / (std::string(251, 'p') + ".tsy");
  {
    vDoc doc;
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
  }
  vDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(file.string()));
  new vObject("added", -1);
  doc.SetModifiedFlag();
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(person.MessageTexts().empty());
  ASSERT_TRUE(doc.OnOpenDocument(file.string()));
  bool found = false;
  for (const vObject* object : doc.objects) found = found || object->name == "added";
  EXPECT_TRUE(found);
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    if (entry.path().filename() != "data") entries.push_back(entry.path().filename());
  }
  EXPECT_EQ(entries, std::vector<std::string>{file.filename().string()});
}

TEST_F(DocumentTest, AFailedSaveSaysWhyAndKeepsTheOldFileWhole) {
  const fs::path file = dir / "keep.tsy";
  vDoc doc;
  ASSERT_TRUE(doc.OnSaveDocument(file.string()));
  const std::string before = ReadFile(file);
  new vObject("more", -1);
  doc.SetModifiedFlag();
  // A folder stands where the new file would have to replace the old one.
  const fs::path blocked = dir / "blocked.tsy";
  fs::create_directories(blocked / "inside");
  EXPECT_FALSE(doc.OnSaveDocument(blocked.string()));
  EXPECT_FALSE(doc.OnSaveDocument((dir / "no-such-folder" / "x.tsy").string()));
  ASSERT_EQ(person.MessageTexts().size(), 2u);
  EXPECT_NE(person.MessageTexts()[0].find("Unable to save"), std::string::npos);
  EXPECT_EQ(doc.PathName(), file.string());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ReadFile(file), before);
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    EXPECT_EQ(entry.path().string().find(".new-"), std::string::npos) << entry.path();
  }
}

// The chooser of a project never saved once opened in the folder the program
// was started from, where Save then wrote the project.
TEST_F(DocumentTest, SaveAsProposesTheFolderOfThePhotosOrTheHomeFolder) {
  const char* home = std::getenv("HOME");
  ASSERT_TRUE(home && *home);
  fs::create_directories(dir / "photos");
  WritePicture(dir / "photos" / "p.png");
  const struct {
    const char* kind;
    bool withPhoto;
    fs::path proposed;
  } cases[] = {
      {"with photos", true, dir / "photos" / "unnamed.tsy"},
      {"without photos", false, fs::path(home) / "unnamed.tsy"},
  };
  for (const auto& c : cases) {
    ScriptedPerson local;
    local.QueueFileCancel();
    vDoc doc;
    if (c.withPhoto) doc.AddPhoto((dir / "photos" / "p.png").string(), nullptr, nullptr);
    EXPECT_FALSE(doc.DoFileSave());
    ASSERT_EQ(local.SaveRequests().size(), 1u) << c.kind;
    EXPECT_EQ(local.SaveRequests()[0].fileName, c.proposed.string()) << c.kind;
  }
  // A saved project proposes its own file.
  ScriptedPerson local;
  local.QueueFileCancel();
  vDoc doc;
  ASSERT_TRUE(doc.OnSaveDocument((dir / "kept.tsy").string()));
  EXPECT_FALSE(doc.DoSave(true));
  EXPECT_EQ(local.SaveRequests().at(0).fileName, (dir / "kept.tsy").string());
}

struct CloseCase {
  const char* name;
  std::vector<vAnswer> answers;
  bool chooseFile;
  bool closed;
  bool saved;
};

TEST_F(DocumentTest, ClosingAModifiedProjectAsksFirst) {
  const std::vector<CloseCase> cases = {
      {"cancel", {kAnswerCancel}, false, false, false},
      {"no", {kAnswerNo}, false, true, false},
      {"yes, then cancel the chooser", {kAnswerYes}, false, false, false},
      {"yes, then a file", {kAnswerYes}, true, true, true},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPerson local;
    for (vAnswer answer : c.answers) local.QueueAnswer(answer);
    const fs::path file = dir / (std::string(c.name).substr(0, 3) + ".tsy");
    if (c.chooseFile) local.QueueFiles({file.string()});
    vDoc doc;
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.CloseDocument(), c.closed);
    ASSERT_FALSE(local.MessageTexts().empty());
    EXPECT_EQ(local.MessageTexts()[0], "Save changes to unnamed.tsy?");
    EXPECT_EQ(fs::exists(file), c.saved);
    EXPECT_EQ(local.UnusedAnswers(), 0u);
  }
}

TEST_F(DocumentTest, AnUnmodifiedProjectClosesWithoutAQuestion) {
  RecordingView view;
  vDoc doc;
  doc.AddView(&view);
  EXPECT_TRUE(doc.CloseDocument());
  EXPECT_TRUE(person.MessageTexts().empty());
  EXPECT_EQ(view.hints, std::vector<int>{kHintProjectReset});
  EXPECT_EQ(host.materialRefills, std::vector<int>{1});
}

TEST_F(DocumentTest, TheLensQuestionFollowsTheSwitch) {
  const std::string lensFile = host.LensFilePath();
  for (bool textReport : {false, true}) {
    SCOPED_TRACE(textReport ? "with t" : "without t");
    ScriptedPerson local;
    host.textReport = textReport;
    vDoc doc;
    (new vLens())->AddToList();
    g_lensLibraryChanged = 1;
    if (!textReport) local.QueueAnswer(kAnswerNo);
    ASSERT_TRUE(doc.CloseDocument());
    if (textReport) {
      // Neither asked, nor saved, nor read again.
      EXPECT_TRUE(local.MessageTexts().empty());
      EXPECT_EQ(g_lenses.Count(), 1);
      EXPECT_EQ(g_lensLibraryChanged, 1);
    } else {
      ASSERT_EQ(local.MessageTexts().size(), 1u);
      EXPECT_EQ(local.Messages()[0].icon, vIcon::kQuestion);
      EXPECT_EQ(local.Messages()[0].buttons, vButtons::kYesNo);
      // No reads the file again: there is none, so the list is empty.
      EXPECT_EQ(g_lenses.Count(), 0);
    }
    EXPECT_FALSE(fs::exists(lensFile));
    EmptyLensLibrary();
  }
}

TEST_F(DocumentTest, TheLensLibraryIsSavedOnYes) {
  vDoc doc;
  (new vLens())->AddToList();
  g_lensLibraryChanged = 1;
  person.QueueAnswer(kAnswerYes);
  ASSERT_TRUE(doc.CloseDocument());
  EXPECT_TRUE(fs::exists(host.LensFilePath()));
  // Saved: the next close has nothing to ask.
  EXPECT_EQ(g_lensLibraryChanged, 0);
  vDoc next;
  ASSERT_TRUE(next.CloseDocument());
  EXPECT_EQ(person.MessageTexts().size(), 1u);
}

// The libraries as before any test, so that one case's unsaved change does
// not bring its question into the next.
void ForgetLibraries() {
  EmptyLensLibrary();
  EmptyMaterialLibrary();
  g_lensLibraryChanged = 0;
  g_materialLibraryChanged = 0;
}

// The two library questions at close, for tests that treat them alike.
struct LibraryCase {
  const char* name;
  std::function<std::string()> path;
  std::function<bool()> read;
  std::function<void()> change;
};

std::vector<LibraryCase> LibraryCases(const FakeDocumentHost& host) {
  return {
      {"lens.dat", [&host] { return host.LensFilePath(); },
       [&host] { return ReadLensFile(host.LensFilePath()) != 0; },
       [] {
         auto* lens = new vLens();
         lens->name = "Added";
         lens->AddToList();
         g_lensLibraryChanged = 1;
       }},
      {"material.dat", [&host] { return host.MaterialFilePath(); },
       [&host] { return LoadMaterialLibrary(host.MaterialFilePath()); },
       [] {
         (new vLibraryMaterial("Added"))->Register();
         g_materialLibraryChanged = 1;
       }},
  };
}

TEST_F(DocumentTest, ALibraryThatCouldNotBeReadIsNotSavedOverAndThePersonHearsWhy) {
  for (const LibraryCase& library : LibraryCases(host)) {
    SCOPED_TRACE(library.name);
    ScriptedPerson local;
    const std::string path = library.path();
    // Past the size the reader takes; sparse, so it costs no disk.
    WriteFile(path, "the person's records\n");
    const std::uintmax_t large = (std::uintmax_t{64} << 20) + 1;
    fs::resize_file(path, large);
    ASSERT_FALSE(library.read());
    vDoc doc;
    library.change();
    local.QueueAnswer(kAnswerYes);
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_EQ(local.MessageTexts().size(), 2u) << ::testing::PrintToString(local.MessageTexts());
    EXPECT_TRUE(local.MessageTexts()[1].starts_with("Unable to write " + path +
                                                    ": it could not be read (it is too large"))
        << local.MessageTexts()[1];
    EXPECT_EQ(fs::file_size(path), large);
    fs::remove(path);
    ForgetLibraries();
  }
}

TEST_F(DocumentTest, ASaveThatFailsNamesTheReason) {
  for (const LibraryCase& library : LibraryCases(host)) {
    SCOPED_TRACE(library.name);
    ScriptedPerson local;
    const std::string path = library.path();
    WriteFile(path, "");
    ASSERT_TRUE(library.read());
    vDoc doc;
    library.change();
    local.QueueAnswer(kAnswerYes);
    {
      // The disk fills part way through the new file.
      tsy::testing::FileSizeLimit limit(8);
      ASSERT_TRUE(doc.CloseDocument());
    }
    ASSERT_EQ(local.MessageTexts().size(), 2u);
    // The question names the library file it would write.
    EXPECT_EQ(local.Messages()[0].detail, path);
    EXPECT_EQ(local.MessageTexts()[1], "Unable to write " + path + ": file too large");
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_EQ(fs::directory_iterator(fs::path(path).parent_path())->path(), fs::path(path));
    fs::remove(path);
    ForgetLibraries();
  }
}

vLibraryFiles LibraryFilesOf(const FakeDocumentHost& host) {
  return {host.LensFilePath(), host.LensReadPath(), host.MaterialFilePath(), host.MaterialReadPath()};
}

bool FileHoldsAdded(const std::string& path) { return ReadFile(path).find("Added") != std::string::npos; }

// Another program is saving the library as the project closes: the save is
// refused with its reason and the change stays pending. Before the program
// ends it is asked about again, as often as the person tries and the other
// program keeps the file; Cancel keeps the program open with the change, and
// once the other program is done Yes writes it.
TEST_F(DocumentTest, AChangeASaveCouldNotWriteIsAskedAboutAgainBeforeTheEnd) {
  const tsy::testing::LibraryLockWaitOf shortWait(std::chrono::milliseconds(50));
  for (const LibraryCase& library : LibraryCases(host)) {
    SCOPED_TRACE(library.name);
    ScriptedPerson local;
    const std::string path = library.path();
    WriteFile(path, "");
    ASSERT_TRUE(library.read());
    tsy::testing::LockHeldByAnotherProcess other(path + ".lock");
    ASSERT_TRUE(other.Holding());
    {
      vDoc doc;
      library.change();
      local.QueueAnswer(kAnswerYes);
      ASSERT_TRUE(doc.CloseDocument());
    }
    const std::string refused = "Unable to write " + path +
                                ": another program was saving it and had not finished after 1 second; try again "
                                "when it has finished";
    ASSERT_EQ(local.MessageTexts().size(), 2u);
    EXPECT_EQ(local.MessageTexts()[1], refused);
    EXPECT_FALSE(FileHoldsAdded(path));

    local.QueueAnswer(kAnswerYes);
    local.QueueAnswer(kAnswerCancel);
    EXPECT_FALSE(SettlePendingLibraries(LibraryFilesOf(host), true));
    const std::string question = std::string("The changes to the master ") +
                                 (library.name == std::string("lens.dat") ? "lens" : "material") +
                                 " file are still not saved in " + path +
                                 ".  Save them now?  Yes tries again, No drops them, Cancel keeps the program open.";
    EXPECT_EQ(local.MessageTexts(),
              (std::vector<std::string>{local.MessageTexts()[0], refused, question, refused, question}));
    EXPECT_EQ(local.Messages()[2].buttons, vButtons::kYesNoCancel);
    EXPECT_FALSE(FileHoldsAdded(path));

    other.Release();
    local.QueueAnswer(kAnswerYes);
    EXPECT_TRUE(SettlePendingLibraries(LibraryFilesOf(host), true));
    EXPECT_EQ(local.MessageTexts().size(), 6u);
    EXPECT_TRUE(FileHoldsAdded(path));
    // Written: nothing is left to ask.
    EXPECT_TRUE(SettlePendingLibraries(LibraryFilesOf(host), true));
    EXPECT_EQ(local.MessageTexts().size(), 6u);
    fs::remove(path);
    ForgetLibraries();
  }
}

// No to the question before the end drops the change, as No at a close
// does: the library is the file's again, and nothing more is asked.
TEST_F(DocumentTest, NoBeforeTheEndDropsAChangeASaveCouldNotWrite) {
  const tsy::testing::LibraryLockWaitOf shortWait(std::chrono::milliseconds(50));
  for (const LibraryCase& library : LibraryCases(host)) {
    SCOPED_TRACE(library.name);
    ScriptedPerson local;
    const std::string path = library.path();
    WriteFile(path, "");
    ASSERT_TRUE(library.read());
    library.change();
    {
      tsy::testing::LockHeldByAnotherProcess other(path + ".lock");
      ASSERT_TRUE(other.Holding());
      local.QueueAnswer(kAnswerYes);
      local.QueueAnswer(kAnswerNo);
      EXPECT_TRUE(SettlePendingLibraries(LibraryFilesOf(host), true));
    }
    EXPECT_EQ(local.MessageTexts().size(), 3u);
    EXPECT_EQ(g_lenses.Count() + g_materials.Count(), 0);
    EXPECT_EQ(g_lensLibraryChanged + g_materialLibraryChanged, 0);
    EXPECT_FALSE(FileHoldsAdded(path));
    fs::remove(path);
    ForgetLibraries();
  }
}

// The person stops waiting for the other program long before the wait is
// over: the save says so, and the change stays for a later try.
TEST_F(DocumentTest, StoppingTheWaitForAnotherProgramKeepsTheChange) {
  struct StopAtOnce final : vLockWaitSink {
    StopAtOnce() { InstallLockWaitSink(this); }
    ~StopAtOnce() override { InstallLockWaitSink(nullptr); }
    void WaitBegins(const fs::path&) override { ++waits; }
    bool KeepWaiting() override { return false; }
    void WaitEnds() override {}
    int waits = 0;
  } stop;
  const tsy::testing::LibraryLockWaitOf longWait(std::chrono::seconds(5));
  for (const LibraryCase& library : LibraryCases(host)) {
    SCOPED_TRACE(library.name);
    ScriptedPerson local;
    const std::string path = library.path();
    tsy::testing::LockHeldByAnotherProcess other(path + ".lock");
    ASSERT_TRUE(other.Holding());
    vDoc doc;
    library.change();
    local.QueueAnswer(kAnswerYes);
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_EQ(local.MessageTexts().size(), 2u);
    EXPECT_EQ(local.MessageTexts()[1], "Unable to write " + path +
                                           ": another program was saving it and you stopped waiting for it; try "
                                           "again when it has finished");
    EXPECT_EQ(g_lensLibraryChanged + g_materialLibraryChanged, 1);
    EXPECT_EQ(g_lenses.Count() + g_materials.Count(), 1);
    ForgetLibraries();
  }
  EXPECT_EQ(stop.waits, 2);
}

TEST_F(DocumentTest, MaterialsAreReadAgainUnlessSaved) {
  const std::string materialFile = host.MaterialFilePath();
  // A library file without records: a file that cannot be read would leave
  // the library as it was.
  std::ofstream(materialFile).close();
  {
    // Unchanged: the library is read again, dropping what the file lacks.
    vDoc doc;
    (new vLibraryMaterial("unsaved"))->Register();
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_TRUE(person.MessageTexts().empty());
    EXPECT_EQ(g_materials.Count(), 0);
  }
  {
    vDoc doc;
    (new vLibraryMaterial("kept"))->Register();
    g_materialLibraryChanged = 1;
    person.QueueAnswer(kAnswerYes);
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_TRUE(fs::exists(materialFile));
    EXPECT_EQ(g_materials.Count(), 1);
  }
  {
    vDoc doc;
    (new vLibraryMaterial("dropped"))->Register();
    g_materialLibraryChanged = 1;
    person.QueueAnswer(kAnswerNo);
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_EQ(g_materials.Count(), 1);
    EXPECT_EQ(g_materials.First()->name, "kept");
  }
}

// A project file may carry a material name with a line break, which
// material.dat cannot keep: the project opens with the name made to fit and
// says so, and the library saved at the close reads back whole.
TEST_F(DocumentTest, AMaterialNameWithALineBreakOpensMadeToFitAndSavesWhole) {
  const std::string materialFile = host.MaterialFilePath();
  std::ofstream(materialFile).close();
  const fs::path file = dir / "glass.tsy";
  fs::copy_file(tsy::testing::FixturePath("damaged/material-name-with-newline.tsy"), file);
  {
    vDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file.string()));
    ASSERT_EQ(person.Messages().size(), 1u);
    EXPECT_EQ(person.Messages()[0].text,
              "Some names in " + file.string() +
                  " hold characters that lens.dat and material.dat cannot keep, as each keeps one record a line (a "
                  "line break, a carriage return or a NUL character).  Names changed to fit: 1, the first: the "
                  "material \"Glass\\nPane\" is now \"Glass Pane\".  The file stays as it is unless you save the "
                  "project.");
    EXPECT_EQ(person.Messages()[0].icon, vIcon::kWarning);
    (new vLibraryMaterial("matl-2"))->Register();
    g_materialLibraryChanged = 1;
    person.QueueAnswer(kAnswerYes);
    ASSERT_TRUE(doc.CloseDocument());
  }
  ASSERT_EQ(person.Messages().size(), 2u);  // the question alone: saved
  EmptyMaterialLibrary();
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadMaterialLibrary(materialFile, &problems));
  EXPECT_TRUE(problems.empty()) << problems.front();
  std::vector<std::string> names;
  for (const vLibraryMaterial* material : g_materials) names.push_back(material->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Glass Pane", "matl-2"}));
}

// ---- Hints ----

class ChainingView final : public vDocumentView {
 public:
  ChainingView(vDoc& doc, vDocumentView* victim) : doc_(doc), victim_(victim) {}
  void OnUpdate(vDocumentView*, int hint, void*) override {
    hints.push_back(hint);
    if (hint == kHintSelectAll) {
      doc_.RemoveView(victim_);
      doc_.UpdateAllViews(this, kHintModelEdited);
    }
  }
  std::vector<int> hints;

 private:
  vDoc& doc_;
  vDocumentView* victim_;
};

TEST_F(DocumentTest, AHintHandlerMaySendHintsAndRemoveViews) {
  vDoc doc;
  RecordingView later;
  ChainingView first(doc, &later);
  doc.AddView(&first);
  doc.AddView(&later);
  doc.UpdateAllViews(nullptr, kHintSelectAll);
  EXPECT_EQ(first.hints, (std::vector<int>{kHintSelectAll, kHintModelEdited}));
  EXPECT_TRUE(later.hints.empty());
}

// ---- Idle ----

TEST_F(DocumentTest, TheIdlePassLoadsPicturesAndRefreshesTheSelectionReadOuts) {
  vDoc doc;
  RecordingView view;
  doc.AddView(&view);
  g_lineSelectionChanged = 1;
  g_selectionChanged = 1;
  host.editMode = 3;  // a drawing tool: the read-outs wait
  EXPECT_EQ(doc.OnIdle(0), 1);
  EXPECT_EQ(view.hints, std::vector<int>{kHintIdle});
  EXPECT_EQ(host.selectionReadOuts, 0);
  host.editMode = 0;
  doc.OnIdle(1);
  EXPECT_EQ(host.selectionReadOuts, 1);
  // Nothing selected: the Approximate Point button is indeterminate.
  EXPECT_EQ(host.approximateStates, std::vector<int>{2});
  EXPECT_EQ(g_lineSelectionChanged, 0);
  EXPECT_EQ(g_selectionChanged, 0);
  doc.OnIdle(2);
  EXPECT_EQ(host.selectionReadOuts, 1);
}

TEST_F(DocumentTest, ThePostOpenChecksEndWithHint900UnlessAbandoned) {
  {
    vDoc doc;
    RecordingView view;
    doc.AddView(&view);
    EXPECT_TRUE(doc.RunPostOpenChecks());
    EXPECT_EQ(view.hints, std::vector<int>{kHintPhotosChanged});
  }
  vDoc doc;
  RecordingView view;
  doc.AddView(&view);
  doc.AddPhoto("C:\\lost.jpg", nullptr, nullptr);
  person.QueueFileCancel();
  person.QueueAnswer(kAnswerCancel);
  EXPECT_FALSE(doc.RunPostOpenChecks());
  EXPECT_TRUE(view.hints.empty());
  EXPECT_EQ(host.closeRequests, 1);
}

// A photo cut short after it was inserted: the project opens, and a worker
// finds the damage; the person is told on the window thread, once it is
// delivered there. Several are told in one box.
TEST_F(DocumentTest, DamagedPhotosOfAnOpenedProjectAreToldAfterTheOpen) {
  const fs::path file = dir / "cut.tsy";
  std::vector<std::string> paths;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    // Detail enough that the scan holds most of the file.
    QImage image(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, x * y % 256));
    }
    paths.push_back((dir / name).string());
    ASSERT_TRUE(image.save(QString::fromStdString(paths.back()), "jpeg"));
  }
  {
    vDoc doc;
    for (const std::string& path : paths) doc.AddPhoto(path, nullptr, nullptr);
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
  }
  const auto cut = [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); };
  cut(paths[0]);

  {
    BackgroundWorkOn background;
    vDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file.string()));
    EXPECT_TRUE(doc.RunPostOpenChecks());
    EXPECT_TRUE(person.MessageTexts().empty());
    background_work::WaitAndDeliver();
    ASSERT_EQ(person.MessageTexts().size(), 1u);
    EXPECT_NE(person.MessageTexts()[0].find(paths[0] + " is damaged"), std::string::npos);

    cut(paths[2]);
    ASSERT_TRUE(doc.OnOpenDocument(file.string()));
    EXPECT_TRUE(doc.RunPostOpenChecks());
    background_work::WaitAndDeliver();
    ASSERT_EQ(person.MessageTexts().size(), 2u);
    EXPECT_EQ(person.MessageTexts()[1].rfind("2 pictures of the project are damaged", 0), 0u);
    EXPECT_EQ(person.Messages()[1].detail, paths[0] + "\n" + paths[2]);

    // What is found for a project that has gone meanwhile is not told.
    EXPECT_TRUE(doc.RunPostOpenChecks());
    doc.OnNewDocument();
    background_work::WaitAndDeliver();
    EXPECT_EQ(person.MessageTexts().size(), 2u);
  }
}

// The photo the window shows first after an open is decoded while the
// windows are built, not from their first paint on: the last photo, as the
// window chooses it when none was saved as shown.
TEST_F(DocumentTest, AnOpenStartsDecodingThePhotoTheWindowShowsFirst) {
  const fs::path file = dir / "three.tsy";
  {
    vDoc doc;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      WritePicture(dir / name, 60, 40);
      doc.AddPhoto((dir / name).string(), nullptr, nullptr);
    }
    ASSERT_TRUE(doc.OnSaveDocument(file.string()));
  }
  BackgroundWorkOn background;
  vDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(file.string()));
  std::vector<bool> coming;
  vPhoto* last = nullptr;
  for (vPhoto* photo : doc.photos) {
    coming.push_back(photo->FullBufferComing());
    last = photo;
  }
  EXPECT_EQ(coming, (std::vector<bool>{false, false, true}));
  background_work::WaitAndDeliver();
  ASSERT_NE(last, nullptr);
  EXPECT_NE(last->FullBuffer(), nullptr);
}

// ---- Relinking ----

class RelinkTest : public DocumentTest {
 protected:
  RelinkTest() {
    for (const char* folder : {"last", "project", "pics", "data/pic"}) fs::create_directories(dir / folder);
    host.settings.picsFolder = (dir / "pics").string() + "/";
    g_lastRelinkPath = (dir / "last" / "chosen.jpg").string();
  }
  fs::path Candidate(int index) const {
    const fs::path places[] = {dir / "last", dir / "project", dir / "pics", dir / "data/pic"};
    return places[index] / "a.jpg";
  }
};

TEST_F(RelinkTest, MissingPicturesAreLookedForInOrder) {
  // Each place alone, then two at once: the earlier one wins.
  const std::vector<std::vector<int>> present = {{0}, {1}, {2}, {3}, {1, 3}, {2, 3}};
  for (const std::vector<int>& places : present) {
    SCOPED_TRACE(places.front());
    for (int i = 0; i < 4; ++i) fs::remove(Candidate(i));
    for (int i : places) WritePicture(Candidate(i));
    vDoc doc;
    ASSERT_TRUE(doc.OnSaveDocument((dir / "project" / "p.tsy").string()));
    vPhoto* photo = doc.AddPhoto("C:\\pic\\a.jpg", nullptr, nullptr);
    ASSERT_EQ(photo->Status(), picture_status::kCannotOpen);
    EXPECT_TRUE(doc.CheckImageFiles());
    EXPECT_EQ(photo->Path(), Candidate(places.front()).string());
    EXPECT_TRUE(photo->IsReadable());
  }
  EXPECT_TRUE(person.MessageTexts().empty());
}

TEST_F(RelinkTest, ThePicFolderUnderAnInstallFolderIsTried) {
  fs::create_directories(dir / "data/pic/sub");
  WritePicture(dir / "data/pic/sub/b.jpg");
  vDoc doc;
  vPhoto* photo = doc.AddPhoto("C:\\Tessary\\pic\\sub\\b.jpg", nullptr, nullptr);
  EXPECT_TRUE(doc.CheckImageFiles());
  EXPECT_EQ(photo->Path(), (dir / "data/pic/sub/b.jpg").string());
}

TEST_F(RelinkTest, AShortPathIsAskedForAndCanBeLocatedOrKept) {
  WritePicture(dir / "elsewhere.png");
  vDoc doc;
  vPhoto* located = doc.AddPhoto("C:\\a.jpg", nullptr, nullptr);  // 8 characters
  vPhoto* kept = doc.AddPhoto("C:\\bb.jpg", nullptr, nullptr);
  WritePicture(Candidate(0).parent_path() / "bb.jpg");  // never tried: the path is short
  person.QueueFiles({(dir / "elsewhere.png").string()});
  person.QueueFileCancel();
  person.QueueAnswer(kAnswerNo);
  EXPECT_TRUE(doc.CheckImageFiles());

  ASSERT_EQ(person.OpenRequests().size(), 2u);
  EXPECT_EQ(person.OpenRequests()[0].title, "Please help locate a.jpg");
  EXPECT_EQ(person.OpenRequests()[0].fileName, "a.*");
  EXPECT_EQ(person.OpenRequests()[0].folder, "C:");
  const std::vector<std::string> texts = person.MessageTexts();
  ASSERT_EQ(texts.size(), 2u);  // the explanation once, then the question
  EXPECT_EQ(texts[0].rfind("One or more image files were not found", 0), 0u);
  EXPECT_EQ(texts[1], "Remove image bb.* from the project (Yes/No)?  Select Cancel to not open the project.");
  EXPECT_EQ(located->Path(), (dir / "elsewhere.png").string());
  EXPECT_EQ(g_lastRelinkPath, (dir / "elsewhere.png").string());
  EXPECT_EQ(doc.photos.Count(), 2);
  EXPECT_EQ(kept->Path(), "C:\\bb.jpg");
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(RelinkTest, YesRemovesTheImageAndCancelAbandonsTheProject) {
  vDoc doc;
  doc.AddPhoto("C:\\gone1.jpg", nullptr, nullptr);
  doc.AddPhoto("C:\\gone2.jpg", nullptr, nullptr);
  doc.AddPhoto("C:\\gone3.jpg", nullptr, nullptr);
  person.QueueFileCancel();
  person.QueueAnswer(kAnswerYes);
  person.QueueFileCancel();
  person.QueueAnswer(kAnswerCancel);
  EXPECT_FALSE(doc.CheckImageFiles());
  EXPECT_EQ(person.OpenRequests().size(), 2u);
  EXPECT_EQ(doc.photos.Count(), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(host.closeRequests, 1);
  // Closing now asks nothing about the project.
  ScriptedPerson quiet;
  EXPECT_TRUE(doc.CloseDocument());
  EXPECT_TRUE(quiet.MessageTexts().empty());
}

// ---- Texture files ----

TEST_F(DocumentTest, TextureFilesAreConvertedWithoutHarm) {
  vDoc doc;
  WritePicture(dir / "wood.jpeg");
  WritePicture(dir / "stone.png");
  WriteFile(dir / "stone.bmp", "someone else's file");
  WritePicture(dir / "wood.jpg");  // the JPEG texture beside it
  vPhoto* wood = doc.AddPhoto((dir / "wood.jpeg").string(), nullptr, nullptr);
  vPhoto* stone = doc.AddPhoto((dir / "stone.png").string(), nullptr, nullptr);
  auto* woodMaterial = new vLibraryMaterial("wood");
  woodMaterial->Register();
  woodMaterial->textureImage = wood;
  auto* stoneMaterial = new vLibraryMaterial("stone");
  stoneMaterial->Register();
  stoneMaterial->textureImage = stone;
  stone->name = (dir / "stone.png").string();  // its JPEG file exists under this name

  // The BMP file is named in a question, and No writes nothing.
  person.QueueAnswer(kAnswerNo);
  EXPECT_TRUE(doc.CheckTextureFiles());
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].detail,
            (dir / "wood.bmp").string() + "  (from " + (dir / "wood.jpeg").string() + ")");
  EXPECT_EQ(wood->Path(), (dir / "wood.jpeg").string());
  EXPECT_FALSE(fs::exists(dir / "wood.bmp"));

  person.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(doc.CheckTextureFiles());
  // A four-letter extension is swapped whole, and the texture moves to the
  // new file only once it was written.
  EXPECT_EQ(wood->Path(), (dir / "wood.bmp").string());
  EXPECT_TRUE(fs::exists(dir / "wood.bmp"));
  EXPECT_EQ(wood->name, (dir / "wood.jpg").string());
  // A different file of the BMP name is never overwritten.
  EXPECT_EQ(ReadFile(dir / "stone.bmp"), "someone else's file");
  EXPECT_EQ(stone->Path(), (dir / "stone.png").string());
  // Written on the person's word: the next save keeps the new name; the
  // project itself was not changed.
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(person.Messages().size(), 2u);
}

TEST_F(DocumentTest, AMissingJpegTextureIsReported) {
  vDoc doc;
  WritePicture(dir / "brick.bmp");
  vPhoto* brick = doc.AddPhoto((dir / "brick.bmp").string(), nullptr, nullptr);
  auto* material = new vLibraryMaterial("brick");
  material->Register();
  material->textureImage = brick;
  EXPECT_FALSE(doc.CheckTextureFiles());
  ASSERT_EQ(person.MessageTexts().size(), 1u);
  EXPECT_EQ(person.MessageTexts()[0].rfind("JPEG texture image file not found", 0), 0u);
  EXPECT_EQ(person.Messages()[0].detail, (dir / "brick.jpg").string());
  EXPECT_FALSE(doc.IsModified());
}

// ---- Picture status ----

TEST_F(DocumentTest, PictureStatusMessages) {
  vDoc doc;
  WritePicture(dir / "ok.png");
  WriteFile(dir / "text.jpg", "not a picture");
  vPhoto* readable = doc.AddPhoto((dir / "ok.png").string(), nullptr, nullptr);
  vPhoto* notPicture = doc.AddPhoto((dir / "text.jpg").string(), nullptr, nullptr);
  vPhoto* missing = doc.AddPhoto((dir / "none.jpg").string(), nullptr, nullptr);
  EXPECT_EQ(CheckPictureStatus(*readable), 1);
  EXPECT_EQ(CheckPictureStatus(*notPicture), 0);
  EXPECT_EQ(CheckPictureStatus(*missing), 0);
  EXPECT_EQ(person.MessageTexts(), (std::vector<std::string>{"File not an image", "File not found"}));
}

}  // namespace

}  // namespace document_test
