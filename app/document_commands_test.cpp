#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/project_tree.h"
#include "app/update_hints.h"
#include "geometry/rect2d.h"
#include "model/fiducial_mark.h"
#include "model/image_buffer.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/station.h"
#include "model/texture.h"
#include "platform/background_work.h"
#include "solver/calc_progress.h"
#include "testing/document_stand_ins.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace document_commands_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::FakeDocumentDialogs;
using tsy::testing::FakeDocumentHost;
using tsy::testing::RecordingView;
using tsy::testing::ScratchDir;
using tsy::testing::ScriptedPerson;
using tsy::testing::SourceDir;
using tsy::testing::WriteFile;
using tsy::testing::WritePicture;

// A photo view as the model sees it: it shows one picture.
class ShowingView final : public vImageViewSink {
 public:
  void InvalidateImageRect(const v2DRect&) override {}
  void ShowNoPicture() override {}
};

class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() { view.hints.clear(); }
  ~CommandsTest() override {
    for (vPhoto* photo : doc.photos) photo->views.Remove(&showing);
  }

  std::vector<std::string> PhotoPaths() const {
    std::vector<std::string> paths;
    for (const vPhoto* photo : doc.photos) paths.push_back(photo->Path());
    return paths;
  }

  ScratchDir dir;
  ScriptedPerson person;
  FakeDocumentHost host;
  FakeDocumentDialogs dialogs;
  vDoc doc;
  RecordingView view;
  ShowingView showing;
};

// ---- Insert Photo ----

// Background work on while it lives, delivered only when a test says so.
struct BackgroundWorkOn {
  BackgroundWorkOn() { background_work::SetWake([] {}); }
  ~BackgroundWorkOn() {
    background_work::SetWake({});
    background_work::WaitAndDeliver();
  }
};

TEST_F(CommandsTest, InsertPhotoSkipsADuplicateInTheMiddle) {
  for (const char* name : {"a.png", "b.png", "c.png"}) WritePicture(dir / name);
  doc.AddPhoto((dir / "b.png").string(), nullptr, nullptr);
  doc.AddView(&view);
  host.settings.imageDirectory = "/start";
  host.settings.imageType = 3;
  person.QueueFiles({(dir / "a.png").string(), (dir / "B.PNG").string(), (dir / "c.png").string()}, 2);
  EXPECT_TRUE(doc.RunCommand(kCmdInsertPhoto));

  ASSERT_EQ(person.OpenRequests().size(), 1u);
  const vFileRequest& request = person.OpenRequests()[0];
  EXPECT_EQ(request.title, "Insert Photo");
  EXPECT_EQ(request.folder, "/start");
  EXPECT_EQ(request.filterIndex, 3);
  EXPECT_TRUE(request.multiple);
  EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"This image is already in the project"});
  EXPECT_EQ(person.Messages()[0].detail, (dir / "B.PNG").string());
  EXPECT_EQ(PhotoPaths(), (std::vector<std::string>{(dir / "b.png").string(), (dir / "a.png").string(),
                                                     (dir / "c.png").string()}));
  EXPECT_EQ(view.hints, (std::vector<int>{kHintBeforeFileDialog, kHintPhotosChanged, kHintAfterFileDialog}));
  EXPECT_EQ(host.settings.imageDirectory, dir.Path().string());
  EXPECT_EQ(host.settings.imageType, 2);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(CommandsTest, AFailedProbeEndsTheInsertion) {
  WritePicture(dir / "a.png");
  WriteFile(dir / "b.jpg", "no picture here");
  WritePicture(dir / "c.png");
  person.QueueFiles({(dir / "a.png").string(), (dir / "b.jpg").string(), (dir / "c.png").string()});
  doc.RunCommand(kCmdAddImage);
  EXPECT_EQ(PhotoPaths(), std::vector<std::string>{(dir / "a.png").string()});
  EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"File not an image"});
  // The box names the file beneath its text.
  EXPECT_EQ(person.Messages()[0].detail, (dir / "b.jpg").string());
  EXPECT_TRUE(doc.IsModified());
  // The failed photo's station went with it.
  EXPECT_EQ(doc.stations.Count(), 1);
  // The first photo gave the project its picture folder.
  EXPECT_EQ(doc.Text(10), dir.Path().string());
}

TEST_F(CommandsTest, AnInsertThatKeepsNoPhotoLeavesTheProjectUnmodified) {
  WriteFile(dir / "notes.jpg", "no picture here");
  person.QueueFiles({(dir / "notes.jpg").string()});
  doc.RunCommand(kCmdInsertPhoto);
  EXPECT_EQ(doc.photos.Count(), 0);
  EXPECT_EQ(doc.stations.Count(), 0);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(CommandsTest, ADamagedPictureIsInsertedAndThePersonIsTold) {
  WritePicture(dir / "a.png");
  const std::string cut = (dir / "cut.jpg").string();
  fs::copy_file(tsy::testing::FixturePath("damaged/pic-jpeg-cut-halfway.jpg"), cut);
  WritePicture(dir / "c.png");
  person.QueueFiles({(dir / "a.png").string(), cut, (dir / "c.png").string()});
  doc.RunCommand(kCmdInsertPhoto);
  EXPECT_EQ(doc.photos.Count(), 3);
  ASSERT_EQ(person.MessageTexts().size(), 1u);
  EXPECT_NE(person.MessageTexts()[0].find(cut + " is damaged"), std::string::npos) << person.MessageTexts()[0];
}

// photo-too-large-20000x20000.png says 20000 x 20000 in 138 bytes. The
// insertion once stopped at it without a word, dropping the files after it.
TEST_F(CommandsTest, APictureTooLargeIsNamedAndTheInsertionGoesOn) {
  WritePicture(dir / "a.png");
  const std::string large = (dir / "large.png").string();
  fs::copy_file(tsy::testing::FixturePath("damaged/photo-too-large-20000x20000.png"), large);
  WritePicture(dir / "c.png");
  person.QueueFiles({(dir / "a.png").string(), large, (dir / "c.png").string()});
  doc.RunCommand(kCmdInsertPhoto);
  EXPECT_EQ(PhotoPaths(), (std::vector<std::string>{(dir / "a.png").string(), (dir / "c.png").string()}));
  EXPECT_EQ(person.MessageTexts(),
            std::vector<std::string>{"The picture " + large +
                                     " is too large: 20000 x 20000 pixels, more than the limit of 100 megapixels."});
  // Its station went with it.
  EXPECT_EQ(doc.stations.Count(), 2);
}

// pic-bmp-top-down-past-100mp.bmp claims 64 x 2,949,121 pixels in 139 bytes,
// stored top down (a negative height): it was decoded whole on the window
// thread and then inserted with only a damage warning.
TEST_F(CommandsTest, ATopDownBmpPastTheLimitIsRefusedBeforeAnyDecode) {
  const std::string tall = (dir / "tall.bmp").string();
  fs::copy_file(tsy::testing::FixturePath("damaged/pic-bmp-top-down-past-100mp.bmp"), tall);
  person.QueueFiles({tall});
  const int32_t fullDecodes = vImageBuffer::FullDecodes();
  doc.RunCommand(kCmdInsertPhoto);
  EXPECT_EQ(vImageBuffer::FullDecodes(), fullDecodes);
  EXPECT_EQ(doc.photos.Count(), 0);
  EXPECT_EQ(person.MessageTexts(),
            std::vector<std::string>{"The picture " + tall +
                                     " is too large: 64 x 2949121 pixels, more than the limit of 100 megapixels."});
}

// 512 photos inserted at once were all taken, and the project was saved
// without a word and then refused at every open.
TEST_F(CommandsTest, InsertPhotoKeepsThePhotosThatFitAndNamesTheFirstLeftOut) {
  // Held already: photos and a texture, which count alike.
  for (int i = 0; i < vProjectImage::kLargestId - 4; ++i) {
    doc.AddPhoto((dir / ("held" + std::to_string(i) + ".png")).string(), nullptr, nullptr);
  }
  WritePicture(dir / "source.png");
  vPhoto* source = doc.AddPhoto((dir / "source.png").string(), nullptr, nullptr);
  new vTexture(*source, v2DRect(0.0, 0.0, 0.5, 0.5), {8, 8}, (dir / "wall.bmp").string());
  std::vector<std::string> chosen;
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
    WritePicture(dir / name);
    chosen.push_back((dir / name).string());
  }
  person.QueueFiles(chosen);
  doc.RunCommand(kCmdInsertPhoto);

  EXPECT_EQ(doc.images.Count(), vProjectImage::kLargestId);
  EXPECT_EQ(doc.photos.Tail()->item->Path(), chosen[1]);
  EXPECT_EQ(person.MessageTexts(),
            std::vector<std::string>{"Photos not inserted: 2, the first of them " + chosen[2] +
                                     ".  A project holds at most 511 photos and textures together."});
  EXPECT_EQ(person.Messages()[0].icon, vIcon::kWarning);
  EXPECT_TRUE(doc.IsModified());

  // Full, it takes none and says so again.
  person.QueueFiles({chosen[3]});
  doc.RunCommand(kCmdInsertPhoto);
  EXPECT_EQ(doc.images.Count(), vProjectImage::kLargestId);
  ASSERT_EQ(person.MessageTexts().size(), 2u);
  EXPECT_NE(person.MessageTexts()[1].find("Photos not inserted: 1, the first of them " + chosen[3]),
            std::string::npos);
}

// A view that shows no photo yet: the first inserted photo decodes at once.
class EmptyPhotoView final : public vDocumentView {
 public:
  void OnUpdate(vDocumentView*, int, void*) override {}
  bool IsEmptyPhotoView() const override { return true; }
};

// pic-jpeg-decode-slow.jpg claims 720 x 57,345 pixels in 1.2 KB; its decoder
// refused it only after decoding every row (seconds, 250 MB), while the
// person waited. Now it is refused before any decode of the whole.
TEST_F(CommandsTest, APictureItsDecoderRefusesIsNoPictureBeforeItIsDecoded) {
  EmptyPhotoView empty;
  doc.AddView(&empty);
  const std::string slow = (dir / "slow.jpg").string();
  fs::copy_file(tsy::testing::FixturePath("damaged/pic-jpeg-decode-slow.jpg"), slow);
  WritePicture(dir / "c.png");
  person.QueueFiles({slow, (dir / "c.png").string()});
  const int32_t fullDecodes = vImageBuffer::FullDecodes();
  doc.RunCommand(kCmdInsertPhoto);
  EXPECT_EQ(vImageBuffer::FullDecodes(), fullDecodes);
  EXPECT_EQ(doc.photos.Count(), 0);
  EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"File not an image"});
  EXPECT_EQ(person.Messages()[0].detail, slow);
  doc.RemoveView(&empty);
}

// A photo larger than what is read while the person waits is checked on a
// worker, and its damage told when the worker is done.
TEST_F(CommandsTest, ALargePictureIsCheckedInTheBackground) {
  BackgroundWorkOn background;
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(qRgb(30, 60, 90));
  const std::string path = (dir / "cut-then-hole.jpg").string();
  ASSERT_TRUE(image.save(QString::fromStdString(path), "jpeg"));
  fs::resize_file(path, fs::file_size(path) / 2);
  fs::resize_file(path, std::uintmax_t{40} << 20);  // a hole inside the scan: no marker
  person.QueueFiles({path});
  doc.RunCommand(kCmdInsertPhoto);
  EXPECT_EQ(doc.photos.Count(), 1);
  EXPECT_TRUE(person.MessageTexts().empty());
  background_work::WaitAndDeliver();
  ASSERT_EQ(person.MessageTexts().size(), 1u);
  EXPECT_NE(person.MessageTexts()[0].find(path + " is damaged"), std::string::npos) << person.MessageTexts()[0];
}

TEST_F(CommandsTest, CancellingInsertPhotoChangesNothing) {
  doc.AddView(&view);
  person.QueueFileCancel();
  doc.RunCommand(kCmdInsertPhoto);
  EXPECT_EQ(doc.photos.Count(), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(view.hints, (std::vector<int>{kHintBeforeFileDialog, kHintAfterFileDialog}));
}

// ---- Next and Prior Image ----

class StepTest : public CommandsTest {
 protected:
  StepTest() {
    for (const char* name : {"1.png", "2.png", "3.png"}) {
      WritePicture(dir / name);
      photos.push_back(doc.AddPhoto((dir / name).string(), nullptr, nullptr));
    }
    doc.AddView(&view);
  }
  std::vector<vPhoto*> Sent() const {
    const auto* list = static_cast<const vPhotoStepList*>(view.lastObject);
    std::vector<vPhoto*> sent;
    for (int i = 0; list && i < list->Count(); ++i) sent.push_back(list->At(i));
    return sent;
  }
  std::vector<vPhoto*> photos;
};

TEST_F(StepTest, NextFromTheLastPhotoShowsTheFirst) {
  photos[2]->views.AddTail(&showing);
  doc.RunCommand(kCmdNextImage);
  EXPECT_EQ(view.hints.back(), kHintStepPhotos);
  EXPECT_EQ(Sent(), std::vector<vPhoto*>{photos[0]});
}

TEST_F(StepTest, PriorFromTheFirstPhotoShowsTheLast) {
  photos[0]->views.AddTail(&showing);
  doc.RunCommand(kCmdPriorImage);
  EXPECT_EQ(Sent(), std::vector<vPhoto*>{photos[2]});
}

TEST_F(StepTest, TwoViewsStepTogether) {
  ShowingView second;
  photos[0]->views.AddTail(&showing);
  photos[1]->views.AddTail(&second);
  doc.RunCommand(kCmdNextImage);
  EXPECT_EQ(Sent(), (std::vector<vPhoto*>{photos[1], photos[2]}));
  photos[1]->views.Remove(&second);
}

TEST_F(StepTest, NoShownPhotoSendsAnEmptyList) {
  doc.RunCommand(kCmdNextImage);
  EXPECT_EQ(view.hints.back(), kHintStepPhotos);
  EXPECT_TRUE(Sent().empty());
}

TEST(PhotoStepList, KeepsFifteen) {
  vPhotoStepList list;
  std::vector<vPhoto*> fake(16);
  for (std::size_t i = 0; i < fake.size(); ++i) {
    fake[i] = reinterpret_cast<vPhoto*>(i + 1);
    list.Add(fake[i]);
  }
  EXPECT_EQ(list.Count(), 15);
  EXPECT_TRUE(list.Contains(fake[14]));
  EXPECT_FALSE(list.Contains(fake[15]));
}

// ---- Display ----

TEST_F(CommandsTest, DisplayCommandsSwitchAndMark) {
  doc.AddView(&view);
  doc.RunCommand(kCmdAsCalculated);
  EXPECT_EQ(g_displayMode, kDisplayAsCalculated);
  vCommandUI asInput(kCmdAsInput);
  ASSERT_TRUE(doc.RunUpdate(kCmdAsInput, asInput));
  EXPECT_FALSE(asInput.Radio());
  doc.RunCommand(kCmdDisplayCurves);
  EXPECT_EQ(g_showCurves, 0);
  vCommandUI curves(kCmdDisplayCurves);
  doc.RunUpdate(kCmdDisplayCurves, curves);
  EXPECT_EQ(curves.Check(), 0);
  doc.sceneOutOfDate = 0;
  doc.RunCommand(kCmd3DWireframe);
  EXPECT_EQ(doc.sceneOutOfDate, 1);
  EXPECT_EQ(view.hints, (std::vector<int>{kHintModelEdited, kHintModelEdited, kHint3DModeChanged}));
  // A new project shows points, lines and faces again; curves keep their switch.
  g_showPoints = 0;
  doc.OnNewDocument();
  EXPECT_EQ(g_displayMode, kDisplayAsInput);
  EXPECT_EQ(g_showPoints, 1);
  EXPECT_EQ(g_showCurves, 0);
  g_showCurves = 1;
}

// ---- Generated curves ----

// The curve tool as the document sees it: on hint 905 it says whether it
// holds enough picks.
class CurveToolView final : public vDocumentView {
 public:
  CurveToolView(vDoc& doc, int answer) : doc_(doc), answer_(answer) {}
  void OnUpdate(vDocumentView*, int hint, void*) override {
    if (hint == kHintCurveReady) doc_.curveReady = answer_;
  }

 private:
  vDoc& doc_;
  int answer_;
};

TEST_F(CommandsTest, SaveGeneratedCurveIsEnabledWhenTheCurveToolIsReady) {
  CurveToolView ready(doc, 1);
  doc.AddView(&ready);
  vCommandUI ui(kCmdSaveGeneratedCurve);
  doc.RunUpdate(kCmdSaveGeneratedCurve, ui);
  EXPECT_FALSE(ui.IsEnabled());  // edit mode 0: no curve tool
  host.editMode = 6;
  doc.RunUpdate(kCmdSaveGeneratedCurve, ui);
  EXPECT_TRUE(ui.IsEnabled());
  doc.RemoveView(&ready);
  CurveToolView tooFew(doc, 2);
  doc.AddView(&tooFew);
  doc.RunUpdate(kCmdGenerateSweptSurface, ui);
  EXPECT_FALSE(ui.IsEnabled());
  doc.RemoveView(&tooFew);
}

// ---- Export ----

TEST_F(CommandsTest, ExportWithNothingCalculatedIsRefused) {
  doc.RunCommand(kCmdExport);
  EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"No calculated 3D geometry to export."});
  EXPECT_EQ(dialogs.exportSheets, 0);
}

// Points HOME at a folder of the test's own while it lives.
class HomeFolder {
 public:
  explicit HomeFolder(const fs::path& folder) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    setenv("HOME", folder.c_str(), 1);
  }
  ~HomeFolder() {
    if (old_) {
      setenv("HOME", old_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  std::optional<std::string> old_;
};

// A project never saved names its export files in the folder of its
// photos, or the home folder without any: never in the program's working
// folder, which the person did not choose.
TEST_F(CommandsTest, ExportPresetsThePathsOfANeverSavedProject) {
  for (int id : {1, 2}) {
    vPointPosition* position = (new vPoint(id))->GetPosition(0);
    position->enteredX = position->enteredY = position->enteredZ = 1;
  }
  const HomeFolder home(dir / "home");
  doc.Text(5) = "/chosen/earlier.iv";
  doc.Text(3) = "unnamed.dxf";  // a bare name an older version proposed
  doc.RunCommand(kCmdExport);
  EXPECT_EQ(dialogs.exportSheets, 1);
  const std::string unnamed = (dir / "home" / "unnamed.").string();
  const std::string expected[] = {unnamed + "3ds", unnamed + "cob", unnamed + "dxf",
                                  unnamed + "igs", "/chosen/earlier.iv", unnamed + "raw",
                                  unnamed + "stl", unnamed + "wrl", unnamed + "obj"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(doc.Text(i + 1), expected[i]);

  // With a photo, its folder.
  WritePicture(dir / "p.png");
  doc.AddPhoto((dir / "p.png").string(), nullptr, nullptr);
  doc.Text(3).clear();
  doc.RunCommand(kCmdExport);
  EXPECT_EQ(doc.Text(3), (dir / "unnamed.dxf").string());
  EXPECT_EQ(doc.Text(5), "/chosen/earlier.iv");

  // A saved project names them after its file; paths already set stay.
  ASSERT_TRUE(doc.OnSaveDocument((dir / "house.tsy").string()));
  doc.Text(3).clear();
  doc.RunCommand(kCmdExport);
  EXPECT_EQ(doc.Text(3), (dir / "house.dxf").string());
  EXPECT_EQ(doc.Text(1), unnamed + "3ds");
  EXPECT_TRUE(person.MessageTexts().empty());
}

// ---- Properties ----

TEST_F(CommandsTest, PropertiesOpensThePointSheetThenTheFiducialDialog) {
  WritePicture(dir / "p.png");
  vPhoto* photo = doc.AddPhoto((dir / "p.png").string(), nullptr, nullptr);
  auto* point = new vPoint(50);
  auto* mark = new vPointMark(photo, point->GetPosition(0), kMarkExact, 0.5, 0.5);
  mark->selection = kMarkSelected;
  auto* fiducial = new vFiducialMark(photo, v2DPoint(0.1, 0.1), 0);
  fiducial->Select();
  doc.RunCommand(kCmdProperties);
  EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"point", "fiducial"}));
}

// ---- Calculate 3D ----

TEST_F(CommandsTest, CalculateRefusesWithoutItsRuleBase) {
  host.helpFile = (dir / "nowhere.hlp").string();
  doc.AddView(&view);
  doc.RunCommand(kCmdCalculate3D);
  ASSERT_EQ(person.MessageTexts().size(), 1u);
  EXPECT_NE(person.MessageTexts()[0].find((dir / "nowhere.dat").string()), std::string::npos);
  EXPECT_EQ(dialogs.calculateDialogs, 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(view.hints.empty());
}

TEST_F(CommandsTest, CalculateIsEnabledByItsRule) {
  vCommandUI ui(kCmdCalculate3D);
  doc.RunUpdate(kCmdCalculate3D, ui);
  EXPECT_FALSE(ui.IsEnabled());  // no image
  WritePicture(dir / "p.png");
  doc.AddPhoto((dir / "p.png").string(), nullptr, nullptr);
  new vPoint(77);
  doc.RunUpdate(kCmdCalculate3D, ui);
  EXPECT_TRUE(ui.IsEnabled());  // one image, two points (one a station), one station
  dialogs.sink = std::make_unique<vCalcProgress>();
  doc.RunUpdate(kCmdCalculate3D, ui);
  EXPECT_FALSE(ui.IsEnabled());  // the dialog is still open
  dialogs.sink.reset();
}

// While the calculation runs it pumps the window messages: every command
// can arrive then. Those that would pull the project from under it are
// refused.
vDoc* g_pumpDoc = nullptr;
std::vector<bool> g_pumpResults;

int16_t PumpThatTriesToClose() {
  if (g_pumpDoc && g_pumpResults.empty()) {
    g_pumpResults.push_back(g_pumpDoc->CloseDocument());
    g_pumpResults.push_back(DeleteTreeEntity(*g_pumpDoc, g_pumpDoc->photos.First()));
    vCommandUI ui(kCmdInsertPhoto);
    g_pumpDoc->RunUpdate(kCmdInsertPhoto, ui);
    g_pumpResults.push_back(ui.IsEnabled());
    g_pumpResults.push_back(g_pumpDoc->IsCalculating());
  }
  return 1;
}

TEST(CalculationGuard, CloseAndDeleteWaitForTheRunningCalculation) {
  ScratchDir dir;
  fs::create_directories(dir / "pictures");
  tsy::testing::WriteBoxProject(dir / "box.tsy", dir / "pictures");
  ScriptedPerson person;
  FakeDocumentHost host;
  FakeDocumentDialogs dialogs;
  host.helpFile = (SourceDir() / "data" / "tessary.hlp").string();
  vDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument((dir / "box.tsy").string()));
  RecordingView view;
  doc.AddView(&view);
  g_pumpDoc = &doc;
  g_pumpResults.clear();
  InstallMessagePump(&PumpThatTriesToClose);
  doc.RunCommand(kCmdCalculate3D);
  InstallMessagePump(nullptr);
  g_pumpDoc = nullptr;
  dialogs.sink.reset();

  ASSERT_EQ(g_pumpResults.size(), 4u);
  EXPECT_FALSE(g_pumpResults[0]);  // close refused
  EXPECT_FALSE(g_pumpResults[1]);  // delete refused
  EXPECT_FALSE(g_pumpResults[2]);  // Insert Photo disabled
  EXPECT_TRUE(g_pumpResults[3]);
  EXPECT_EQ(doc.photos.Count(), 4);
  EXPECT_EQ(dialogs.calculateDialogs, 1);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(doc.IsCalculating());
  ASSERT_GE(view.hints.size(), 2u);
  EXPECT_EQ(view.hints[view.hints.size() - 2], kHintCalculated);
  EXPECT_EQ(view.hints.back(), kHintModelEdited);
  const std::vector<std::string> texts = person.MessageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "The calculation is still running.  Stop it or wait until it has finished.");
  EXPECT_EQ(texts[1], texts[0]);
}

TEST(CalculationGuard, ARuleBaseThatFiresWithoutEndIsStoppedWithItsReason) {
  ScratchDir dir;
  fs::create_directories(dir / "pictures");
  tsy::testing::WriteBoxProject(dir / "box.tsy", dir / "pictures");
  const std::string rules = (dir / "tessary.dat").string();
  fs::copy_file(tsy::testing::FixturePath("damaged/rule-run-loop-forever.dat"), rules);
  ScriptedPerson person;
  FakeDocumentHost host;
  FakeDocumentDialogs dialogs;
  host.helpFile = (dir / "tessary.hlp").string();
  vDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument((dir / "box.tsy").string()));
  doc.RunCommand(kCmdCalculate3D);
  dialogs.sink.reset();

  // Abandoned, with the model as it was: nothing to save.
  EXPECT_EQ(dialogs.calculateDialogs, 1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.IsCalculating());
  ASSERT_EQ(person.MessageTexts().size(), 1u);
  EXPECT_EQ(person.MessageTexts()[0],
            "The rule base " + rules +
                " was stopped, so the calculation was abandoned and the model is as it was before: its rules "
                "fired more than 200000 times, far more than any project needs: a rule may be asserting and "
                "retracting facts without end.");
}

}  // namespace

}  // namespace document_commands_test
