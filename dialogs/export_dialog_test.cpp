/*
 * Tests the export from two sides: some tests call vExportSettings directly for file names,
 * messages and links, others click through a vExportDialog and look at the files and flags it
 * leaves. A scripted person answers the questions and file choosers, and a scratch folder takes
 * the output. The chosen format is a global that outlives a sheet, so the fixture resets it around
 * each test.
 */
#include "dialogs/export_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/document.h"
#include "dialogs/control_id.h"
#include "model/face.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/problem.h"
#include "testing/document_stand_ins.h"
#include "testing/qt_application.h"
#include "testing/scenes/located_box.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace export_dialog_test {

namespace {

namespace fs = std::filesystem;
namespace tt = tsy::testing;
using Strings = std::vector<std::string>;

// These are control numbers, used for clicking. ChooseFormat takes the radio's position instead:
// 1448 is position 1 and stands for format code 2.
constexpr int kDxfRadio = 1448;
constexpr int kInventorRadio = 1450;
constexpr int kRawRadio = 1618;
constexpr int kVrml1Radio = 1451;
constexpr int kVrml2Radio = 1454;
constexpr int kProblemsPage = 2;

// An object whose one face stands on points that were never located.
vObject* ObjectWithUnlocatedFace(const std::string& name) {
  // The object enters the document's list on construction, so callers need not add it anywhere.
  auto* object = new vObject(name);
  new vFace(1, 0, 1, new vPoint(), new vPoint(), new vPoint(), new vPoint(), object);
  return object;
}

std::string ReadAll(const fs::path& file) { return tt::ReadFile(file); }

class ExportDialogTest : public tt::WithQtApplication, public ::testing::Test {
 protected:
  ExportDialogTest() {
    tt::QtApplication();
    // Set before the test and restored after it, or the format one test chose would be the
    // starting format of the next.
    g_exportFormat = kExportVrml1;
    // Nine different names, "model1" to "model9", let a test tell from the file name which slot it
    // was read from.
    for (int slot = 1; slot <= 9; ++slot) doc.Text(slot) = (dir / ("model" + std::to_string(slot))).string();
  }
  ~ExportDialogTest() override { g_exportFormat = kExportVrml1; }

  // A located box on its own object, the only one exported.
  vObject* Box(const std::string& name) {
    auto* object = new vObject(name);
    tt::AddBoxFaces(object, v3DPoint(0, 0, 0), v3DPoint(4, 3, 2));
    return object;
  }
  void UntickAllBut(vObject* keep) {
    // The project's default objects lose their flag too, so the export holds nothing but the
    // object kept.
    for (vObject* object : doc.objects) object->exportFlag = object == keep ? 1 : 0;
  }

  QLineEdit* FileName(QWidget& sheet) { return FindControl<QLineEdit>(&sheet, 1393); }
  void Click(QWidget& sheet, int id) { FindControl<QAbstractButton>(&sheet, id)->click(); }
  Strings ProblemLines(QWidget& sheet) {
    Strings lines;
    for (int id = 1457; id <= 1461; ++id) lines.push_back(FindControl<QLabel>(&sheet, id)->text().toStdString());
    return lines;
  }

  tt::ScratchDir dir;
  tt::ScriptedPerson person;
  tt::FakeDocumentHost host;
  tt::FakeDocumentDialogs dialogs;
  // Declared last and so destroyed first, while the fake host, the dialogs and the scratch folder
  // still exist.
  vDoc doc;
};

TEST_F(ExportDialogTest, EachFormatBringsTheFileNameTheProjectKeepsForIt) {
  vExportSettings settings(doc);
  settings.LoadOptions();
  // The fixture's VRML 1 format sits at radio position 6 and keeps its name in slot 8.
  EXPECT_EQ(settings.formatIndex, 6);
  EXPECT_EQ(settings.fileName, doc.Text(8));

  // The two VRML versions share one file name.
  EXPECT_TRUE(settings.ChooseFormat(7));
  EXPECT_EQ(g_exportFormat, 10);
  EXPECT_EQ(settings.fileName, doc.Text(8));
  struct Case {
    int radio;
    int code;
    int slot;
  };
  // Position, code and slot are three separate numberings: position 3 has code 4 and slot 5. The
  // last case returns to position 6, which the refusal below relies on.
  for (const Case& c : {Case{1, 2, 3}, Case{3, 4, 5}, Case{4, 6, 6}, Case{6, 9, 8}}) {
    EXPECT_TRUE(settings.ChooseFormat(c.radio));
    EXPECT_EQ(g_exportFormat, c.code);
    EXPECT_EQ(settings.fileName, doc.Text(c.slot));
  }
  // Refused because the format is already chosen. Position 9 is refused because the nine radios
  // run from 0 to 8.
  EXPECT_FALSE(settings.ChooseFormat(6));
  EXPECT_FALSE(settings.ChooseFormat(9));

  // Browse keeps the chosen name in the format's slot.
  person.QueueFiles({(dir / "chosen.wrl").string()});
  ASSERT_TRUE(settings.Browse());
  EXPECT_EQ(doc.Text(8), (dir / "chosen.wrl").string());
  ASSERT_EQ(person.SaveRequests().size(), 1u);
  // The extension and filter follow the current format, here VRML again after the last case.
  EXPECT_EQ(person.SaveRequests()[0].defaultExtension, "wrl");
  EXPECT_EQ(person.SaveRequests()[0].filter, "VRML file (*.wrl)|*.wrl||");
}

// A project never saved proposes its names in the photos' folder; a format
// change keeps the folder and name the person has, with the new extension,
// unless a name was chosen for that format before.
TEST_F(ExportDialogTest, AFormatChangeKeepsTheFolderAndNameThePersonHas) {
  Box("house");
  // Empty slots stand for a project that has not proposed or chosen any name yet.
  for (int slot = 1; slot <= 9; ++slot) doc.Text(slot).clear();
  tt::WritePicture(dir / "p.png");
  doc.AddPhoto((dir / "p.png").string(), nullptr, nullptr);
  // OnExport writes the proposals into the slots. The fake dialogs only count the sheet instead of
  // opening one.
  doc.OnExport();
  ASSERT_EQ(dialogs.exportSheets, 1);
  vExportSettings settings(doc);
  settings.LoadOptions();
  EXPECT_EQ(settings.fileName, (dir / "unnamed.wrl").string());

  // The proposal itself changes only its extension.
  EXPECT_TRUE(settings.ChooseFormat(1));
  EXPECT_EQ(settings.fileName, (dir / "unnamed.dxf").string());
  // So does a name typed in another folder.
  settings.fileName = (dir / "out" / "garden.dxf").string();
  EXPECT_TRUE(settings.ChooseFormat(3));
  EXPECT_EQ(settings.fileName, (dir / "out" / "garden.iv").string());
  EXPECT_TRUE(settings.ChooseFormat(6));
  EXPECT_EQ(settings.fileName, (dir / "out" / "garden.wrl").string());
  // The two VRML versions share their extension: the name stays.
  EXPECT_TRUE(settings.ChooseFormat(7));
  EXPECT_EQ(settings.fileName, (dir / "out" / "garden.wrl").string());
  // A name chosen for a format before is that format's, and a bare name an
  // older version proposed gives way.
  doc.Text(3) = "/kept/plan.dxf";
  doc.Text(5) = "unnamed.iv";
  EXPECT_TRUE(settings.ChooseFormat(1));
  EXPECT_EQ(settings.fileName, "/kept/plan.dxf");
  EXPECT_TRUE(settings.ChooseFormat(3));
  EXPECT_EQ(settings.fileName, "/kept/plan.iv");
}

TEST_F(ExportDialogTest, ProblemMessagesTakeTheirInserts) {
  vPhoto* photo = new vPhoto("/pics/front.jpg", nullptr, nullptr, 0);
  struct Case {
    vProblem problem;
    std::string text;
  };
  // Texts are compared to the letter, including the double space before the photo's path. The
  // inserts come in three forms: two texts, a photo with a text, and a number with a text. The
  // last kind has no export message and gives an empty string.
  const std::vector<Case> cases = {
      {vProblem(38, "brickwall", "brickwal"), "Material name brickwall too long for Studio3D, shortened to brickwal"},
      {vProblem(39, "building", "buildin"), "Object name building too long for Studio3D, shortened to buildin"},
      {vProblem(41, photo, std::string("roof")),
       "Unable to apply perspective correction to texture roof because  /pics/front.jpg is not located"},
      {vProblem(42, "roof", "house"), "Do not know how to apply texture roof to object house"},
      {vProblem(43, 0, "roof.jpg"), "Unable to find JPEG texture file roof.jpg"},
      {vProblem(44, 3, "house"), "Skipping 3 faces of object house because one or more verticies are not located"},
      {vProblem(12, 3, "house"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatExportProblem(c.problem), c.text) << c.problem.kind;
  // Only the first 36 characters are compared: 17 for "Texture map name ", 15 for the file name
  // and 4 for " too".
  EXPECT_EQ(FormatExportProblem(vProblem(40, "a_long_name.bmp", "")).substr(0, 36),
            "Texture map name a_long_name.bmp too");
}

TEST_F(ExportDialogTest, TheSheetOpensOnItsFirstFiveProblemsAndReturnsToThemOnAFormatChange) {
  // Six objects give six problems for five lines, so the one for "f" is left out.
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) ObjectWithUnlocatedFace(name);
  vExportDialog sheet(doc);
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), "Export 3D Objects");
  EXPECT_EQ(sheet.ActiveIndex(), kProblemsPage);
  const Strings lines = ProblemLines(sheet);
  // The project's two default objects have no faces; the six each skip one.
  EXPECT_EQ(lines[0], "Skipping 1 faces of object a because one or more verticies are not located");
  EXPECT_EQ(lines[4], "Skipping 1 faces of object e because one or more verticies are not located");

  ASSERT_TRUE(sheet.SetActivePage(0));
  // The DXF click collects the problems again from the Options page, and since the faces are still
  // unlocated the sheet jumps back to Problems.
  Click(sheet, kDxfRadio);
  EXPECT_EQ(g_exportFormat, 2);
  EXPECT_EQ(sheet.ActiveIndex(), kProblemsPage);

  // Once the faces are fine there is nothing to show, and the lines empty.
  for (vObject* object : doc.objects) object->exportFlag = 0;
  ASSERT_TRUE(sheet.SetActivePage(0));
  Click(sheet, kInventorRadio);
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  EXPECT_EQ(ProblemLines(sheet), Strings(5, ""));
}

TEST_F(ExportDialogTest, OkWritesFilesTheIndependentReadersOpen) {
  // The readers are outside programs that may not be installed, in which case the test is skipped
  // rather than failed.
  if (!tt::HasPythonModule("ezdxf") || !tt::HasCommand("ivcat") || !tt::HasCommand("tovrmlx3d")) {
    GTEST_SKIP() << "independent readers missing";
  }
  vObject* box = Box("box");
  UntickAllBut(box);
  struct Case {
    int radio;
    std::string file;
    std::string reader;
  };
  // Each reader reports through its exit code. The DXF command ends with 2 when the audit finds
  // errors, so a file that loads but is damaged fails as well.
  const std::vector<Case> cases = {
      {kDxfRadio, "box.dxf",
       tt::PythonCommand() + " -c 'import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); "
                             "sys.exit(2 if d.audit().has_errors else 0)'"},
      {kInventorRadio, "box.iv", "ivcat -o /dev/null"},
      {kVrml1Radio, "box1.wrl", "ivcat -o /dev/null"},
      {kVrml2Radio, "box2.wrl", "tovrmlx3d >/dev/null"},
  };
  for (const Case& c : cases) {
    vExportDialog sheet(doc);
    sheet.show();
    // The format is clicked before the name is entered, because a format change may put another
    // name in the field.
    Click(sheet, c.radio);
    FileName(sheet)->setText(QString::fromStdString((dir / c.file).string()));
    Click(sheet, kIdOk);
    EXPECT_EQ(sheet.result(), kIdOk) << c.file;
    ASSERT_TRUE(fs::exists(dir / c.file)) << c.file;
    const tt::CommandResult read = tt::RunCommand(c.reader + " " + tt::ShellQuote((dir / c.file).string()));
    EXPECT_EQ(read.exitCode, 0) << c.file << ": " << read.output;
  }
  // The files are new in the scratch folder, so no overwrite question comes up either.
  EXPECT_TRUE(person.MessageTexts().empty());
}

// A name typed without a folder once went to the program's working folder,
// wherever the program had been started from.
TEST_F(ExportDialogTest, ATypedNameLiesInTheFolderTheFieldProposes) {
  UntickAllBut(Box("crate"));
  const tt::ScratchDir elsewhere;
  // The process runs from an empty folder, so a name resolved against the working folder would
  // leave a file there, which the check at the end would find.
  const tt::WorkingFolder working(elsewhere.Path());
  // The "sub" folders have to exist beforehand, since an export into a missing folder is refused.
  for (const char* folder : {"photos", "photos/sub", "project", "project/sub", "out", "out/sub"}) {
    fs::create_directories(dir / folder);
  }
  tt::WritePicture(dir / "photos" / "p.png");
  doc.AddPhoto((dir / "photos" / "p.png").string(), nullptr, nullptr);
  struct Case {
    const char* kind;
    std::function<void()> propose;
    fs::path folder;
  };
  // Clears the slots before proposing, so that a name kept from the previous case cannot decide
  // the folder.
  const auto proposeAfresh = [this] {
    for (int slot = 1; slot <= 9; ++slot) doc.Text(slot).clear();
    doc.OnExport();
  };
  // The order matters: the first case needs a document that was never saved, and the second saves
  // it for the rest of the test.
  const std::vector<Case> cases = {
      {"never saved: the photos' folder", proposeAfresh, dir / "photos"},
      {"saved: the project's folder",
       [&] {
         ASSERT_TRUE(doc.OnSaveDocument((dir / "project" / "crate.tsy").string()));
         proposeAfresh();
       },
       dir / "project"},
      {"chosen before: its folder",
       [&] {
         vExportSettings settings(doc);
         settings.LoadOptions();
         person.QueueFiles({(dir / "out" / "plan.wrl").string()});
         ASSERT_TRUE(settings.Browse());
       },
       dir / "out"},
  };
  for (const Case& c : cases) {
    c.propose();
    {
      // Browse opens where a typed name lies.
      vExportSettings settings(doc);
      settings.LoadOptions();
      settings.fileName = "crate.wrl";
      // Cancelling is enough, as only the name that the chooser was opened with is of interest.
      person.QueueFileCancel();
      settings.Browse();
      EXPECT_EQ(person.SaveRequests().back().fileName, (c.folder / "crate.wrl").string()) << c.kind;
    }
    // Each export proposes its own file next time: "sub/" is typed last.
    for (const char* typed : {"crate.wrl", "sub/crate.wrl"}) {
      vExportDialog sheet(doc);
      sheet.show();
      Click(sheet, kVrml2Radio);
      FileName(sheet)->setText(typed);
      Click(sheet, kIdOk);
      EXPECT_TRUE(fs::exists(c.folder / typed)) << c.kind << ", " << typed;
    }
  }
  // Nothing reached the working folder in any of the three cases, for plain names and names with a
  // subfolder alike.
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
  EXPECT_TRUE(person.MessageTexts().empty()) << ::testing::PrintToString(person.MessageTexts());
}

TEST_F(ExportDialogTest, TicksBecomeExportFlagsEachForItsOwnRecord) {
  // Two objects of one name keep their own ticks.
  vObject* first = Box("box");
  vObject* second = Box("box");
  UntickAllBut(first);
  new vPhoto((dir / "left.jpg").string(), nullptr, nullptr, 0);
  vPhoto* right = new vPhoto((dir / "right.jpg").string(), nullptr, nullptr, 0);

  vExportDialog sheet(doc);
  sheet.show();
  auto* objects = FindControl<QListWidget>(&sheet, 1405);
  // The two boxes and the project's two default objects.
  ASSERT_EQ(objects->count(), 4);
  Strings names;
  for (int row = 0; row < objects->count(); ++row) {
    QListWidgetItem* item = objects->item(row);
    names.push_back(item->text().toStdString());
    // Flip every tick: the first box out, the second in.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
  EXPECT_EQ(names, (Strings{"Background", "box", "box", "unnamed-1"}));

  ASSERT_TRUE(sheet.SetActivePage(1));
  auto* views = FindControl<QListWidget>(&sheet, 1521);
  ASSERT_EQ(views->count(), 2);
  EXPECT_EQ(views->item(1)->text().toStdString(), right->Path());
  views->item(1)->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(sheet.SetActivePage(0));
  // The tick was stored when the page was left, before OK.
  EXPECT_EQ(right->exportViewpoint, 0);

  // The field belongs to the Options page, so the name is entered after returning there. OK then
  // reads it together with the object ticks.
  FileName(sheet)->setText(QString::fromStdString((dir / "boxes.wrl").string()));
  Click(sheet, kIdOk);
  EXPECT_EQ(first->exportFlag, 0);
  EXPECT_EQ(second->exportFlag, 1);
  EXPECT_TRUE(fs::exists(dir / "boxes.wrl"));
}

TEST_F(ExportDialogTest, TheTargetIsCheckedBeforeAnythingIsWritten) {
  UntickAllBut(Box("box"));
  const fs::path existing = dir / "old.wrl";
  const fs::path locked = dir / "locked.wrl";
  for (const fs::path& file : {existing, locked}) tt::WriteFile(file, "old text");
  // Leaves the file readable but not writable, to reach the read-only refusal.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  struct Case {
    std::string path;
    int radio;
    std::vector<vAnswer> answers;
    // Whether the sheet closes is separate from whether a file was written: only the raw format,
    // which the person can exchange for another, keeps it open.
    bool closes;
    std::string message;  // empty: none
    std::string file;     // the line beneath it that names the file
  };
  // Messages are compared by their beginning, because the one for "/proc" goes on with a reason
  // that depends on the system. Only the declined overwrite asks a question, so it alone has an
  // answer queued.
  const std::vector<Case> cases = {
      {locked.string(), kVrml1Radio, {}, true, "Cannot export, file exists and is read only", locked.string()},
      {existing.string(), kVrml1Radio, {kAnswerNo}, true, "File already exists, overwrite?", existing.string()},
      {(dir / "absent" / "new.wrl").string(), kVrml1Radio, {}, true, "Cannot export, directory does not exist",
       (dir / "absent").string()},
      {existing.string(), kRawRadio, {}, false, "Raw triangles (.raw) files cannot be written.  Please choose another format.", ""},
      {"/proc/tessary-export.wrl", kVrml1Radio, {}, true, "Unable to write /proc/tessary-export.wrl: ", ""},
  };
  for (const Case& c : cases) {
    // A new scripted person for each case keeps its messages and answers apart from those of the
    // others.
    tt::ScriptedPerson asked;
    for (vAnswer answer : c.answers) asked.QueueAnswer(answer);
    vExportDialog sheet(doc);
    sheet.show();
    Click(sheet, c.radio);
    FileName(sheet)->setText(QString::fromStdString(c.path));
    Click(sheet, kIdOk);
    EXPECT_EQ(sheet.isVisible(), !c.closes) << c.path;
    ASSERT_FALSE(asked.MessageTexts().empty()) << c.path;
    EXPECT_EQ(asked.MessageTexts().back().substr(0, c.message.size()), c.message) << c.path;
    EXPECT_EQ(asked.Messages().back().detail, c.file) << c.path;
    // Checked after each case, so a refused export that still touched either file would be tied to
    // the path that caused it.
    EXPECT_EQ(ReadAll(existing), "old text");
    EXPECT_EQ(ReadAll(locked), "old text");
  }
  // The refused export did not create the missing folder either.
  EXPECT_FALSE(fs::exists(dir / "absent"));

  // Yes replaces the file with the export.
  tt::ScriptedPerson replacing;
  replacing.QueueAnswer(kAnswerYes);
  vExportDialog sheet(doc);
  sheet.show();
  Click(sheet, kVrml1Radio);
  FileName(sheet)->setText(QString::fromStdString(existing.string()));
  Click(sheet, kIdOk);
  EXPECT_EQ(ReadAll(existing).substr(0, 10), "#VRML V1.0");
}

// The export's file name may be a link: one the person chose in the
// chooser is written through, as the chooser asked; any other (typed, or
// kept by a project from someone else) gives way to the new file after the
// question, and what it leads to is never written.
TEST_F(ExportDialogTest, AnExportIsWrittenThroughALinkOnlyWhenThePersonChoseIt) {
  UntickAllBut(Box("box"));
  fs::create_directory(dir / "home");
  tt::WriteFile(dir / "home" / ".bashrc", "the person's own");
  // One link leads to a file that must survive, the other to a file that may be overwritten. Both
  // exports get Yes as their answer, so only the way the name was given makes the difference.
  fs::create_symlink(dir / "home" / ".bashrc", dir / "typed.wrl");
  fs::create_symlink(dir / "home" / "chosen.wrl", dir / "chosen.wrl");
  tt::WriteFile(dir / "home" / "chosen.wrl", "old text");
  {
    person.QueueAnswer(kAnswerYes);
    vExportSettings settings(doc);
    settings.LoadOptions();
    // Setting the name directly, without Browse, stands for a typed or kept name.
    settings.fileName = (dir / "typed.wrl").string();
    settings.Export();
  }
  EXPECT_EQ(ReadAll(dir / "home" / ".bashrc"), "the person's own");
  // The link itself was replaced by a regular file holding the export.
  EXPECT_FALSE(fs::is_symlink(dir / "typed.wrl"));
  EXPECT_EQ(ReadAll(dir / "typed.wrl").substr(0, 5), "#VRML");
  {
    person.QueueAnswer(kAnswerYes);
    vExportSettings settings(doc);
    settings.LoadOptions();
    person.QueueFiles({(dir / "chosen.wrl").string()});
    // Going through the chooser marks the name as the person's own choice, so the link stays and
    // its target receives the export.
    ASSERT_TRUE(settings.Browse());
    settings.Export();
  }
  EXPECT_TRUE(fs::is_symlink(dir / "chosen.wrl"));
  EXPECT_EQ(ReadAll(dir / "home" / "chosen.wrl").substr(0, 5), "#VRML");
  // Both queued answers were used, so each of the two exports did ask before replacing.
  EXPECT_EQ(person.UnusedAnswers(), 0u);
}

TEST_F(ExportDialogTest, AnEmptyFileNameKeepsTheSheetOpenAndPerspectiveActsAtOnce) {
  vExportDialog sheet(doc);
  sheet.show();
  FileName(sheet)->setText("");
  // Control 1542 is position 1 of the perspective group. The click reads the page without refusing
  // the empty name, so the correction reaches the document at once.
  Click(sheet, 1542);
  EXPECT_EQ(doc.PerspectiveCorrection(), 1);
  EXPECT_FALSE(FindControl<QRadioButton>(&sheet, 1543)->isEnabled());
  EXPECT_FALSE(FindControl<QRadioButton>(&sheet, 1447)->isEnabled());
  Click(sheet, kIdOk);
  EXPECT_TRUE(sheet.isVisible());
  // One message, not two: the Options page refuses first, and OnOK returns before its own check of
  // the name.
  EXPECT_EQ(person.MessageTexts(), Strings{"Must give a name"});
  Click(sheet, kIdCancel);
  // Cancel does not undo the correction, which was stored at the click.
  EXPECT_EQ(doc.PerspectiveCorrection(), 1);
}

}  // namespace

}  // namespace export_dialog_test
