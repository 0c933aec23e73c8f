// The Help menu's tutorials followed in the real main window on a virtual
// display, each from the sample project it starts from (data/tutorials),
// far enough to keep the pages true: the corners clicked where the photos
// show them, the lines dragged, the dialogs filled in as the pages say, and
// what each step should give (points and cameras located, materials cut,
// exports written).
//
// With TSY_SCREENSHOT_DIR set, each tutorial saves its pictures there
// (data/help/tutorial<n>-*.png).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/command_ids.h"
#include "app/command_router.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/edit_mode.h"
#include "dialogs/calculate_dialog.h"
#include "dialogs/control_id.h"
#include "dialogs/image_list_box.h"
#include "model/curve_object.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_boundary_entry.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/free_form_curve.h"
#include "testing/running_program.h"
#include "testing/scenes/house_scene.h"
#include "testing/scenes/tutorial_scenes.h"
#include "testing/test_support.h"
#include "testing/window_actions.h"
#include "ui/image_view.h"
#include "ui/main_frame.h"
#include "ui/preview_window.h"
#include "ui/project_window_widget.h"

namespace tutorials_gl_test {

namespace fs = std::filesystem;
namespace tt = tsy::testing;
using tt::ChooseTab;
using tt::Click;
using tt::DoubleClick;
using tt::Drag;
using tt::PressOk;
using tt::Settle;
using tt::WithModal;

constexpr int kLengthEdit = 1040;
constexpr int kLensList = 1011;
constexpr int kVrml2Radio = 1454;
constexpr int kExportFileEdit = 1393;
constexpr int kLocatedPointsLabel = 1012;
constexpr int kLocatedCamerasLabel = 1008;
constexpr int kDxfRadio = 1448;
constexpr int kCalculatedRadius = 1568;
constexpr int kMeasuredRadius = 1567;
constexpr int kPlanarCheck = 1274;
constexpr int kParallelCheck = 1240;
constexpr int kSameLengthCheck = 1242;
constexpr int kPlaneList = 1295;
constexpr int kTextureWidthUp = 1397;
constexpr int kTextureHeightUp = 1400;

// The picture in 256 colours: the 40 it uses most (the windows' flat
// colours), and a cube of 216 even steps for the photos' shades, each pixel
// the nearest of them. The pages' pictures come out a third of the size.
QImage InFewColours(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> uses;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) ++uses[rgb.pixel(x, y)];
  }
  std::vector<std::pair<int, QRgb>> byUse;
  for (const auto& [colour, count] : uses) byUse.emplace_back(count, colour);
  std::sort(byUse.rbegin(), byUse.rend());
  QList<QRgb> table;
  for (std::size_t k = 0; k < byUse.size() && k < 40; ++k) table.push_back(byUse[k].second);
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) table.push_back(qRgb(51 * r, 51 * g, 51 * b));
    }
  }
  return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

// Saves the widget's picture under the name in TSY_SCREENSHOT_DIR, when
// set.
void SavePicture(QWidget& widget, const std::string& name) {
  const std::optional<fs::path> folder = tt::ScreenshotFolder();
  if (!folder) return;
  Settle(300);
  const QImage shot = InFewColours(widget.grab().toImage());
  shot.save(QString::fromStdString((*folder / name).string()));
}

// One tutorial: the program started on a copy of its sample project, and
// the scene its photos were taken of.
class TutorialsGlTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { tt::DeleteClosedWindows(); }

  // A person's copy of the tutorials folder, as the pages ask.
  void Start(const std::string& project, const tt::SyntheticScene& truth) {
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(tt::SourceDir() / "data" / "tutorials")) {
      fs::copy_file(entry.path(), copy / entry.path().filename());
    }
    scene = truth;
    program = std::make_unique<tt::RunningProgram>((copy / project).string());
    ASSERT_TRUE(program->started) << ::testing::PrintToString(Person().MessageTexts());
    ASSERT_NE(program->Document(), nullptr);
    Frame().resize(1000, 720);
    Frame().show();
    Settle(100);
    Frame().MdiArea().activeSubWindow()->showMaximized();
    Settle(100);
    ASSERT_TRUE(tt::SettleUntil([this] { return Window().Logic().PanesPainted(); }))
        << "the project window did not draw";
  }
  void TearDown() override {
    program.reset();
    tt::DeleteClosedWindows();
  }

  vMainFrame& Frame() { return *program->Frame(); }
  vDoc& Doc() { return *program->Document(); }
  tt::ScriptedPerson& Person() { return program->person; }
  vProjectWindowWidget& Window() { return *Frame().ProjectWindows().front(); }
  vImageView& View() { return Window().PhotoView(); }

  // The project's photo of the scene camera: the photos are named after
  // their cameras.
  vPhoto* PhotoOf(int camera) {
    for (vPhoto* photo : Doc().photos) {
      if (fs::path(photo->Path()).stem() == scene.cameras.at(static_cast<std::size_t>(camera)).name) return photo;
    }
    return nullptr;
  }

  // Steps the project window to the camera's photo.
  void ShowPhoto(int camera) {
    vPhoto* wanted = PhotoOf(camera);
    ASSERT_NE(wanted, nullptr);
    tt::StepToPhoto(Frame(), Window(), wanted);
  }

  // The window pixel nearest to where the camera's photo shows the point.
  QPoint WhereSeen(int camera, int point) { return WhereSeen(camera, scene.Position(point)); }
  QPoint WhereSeen(int camera, const tt::Vec3& point) {
    return tt::WhereSeen(View(), scene.cameras.at(static_cast<std::size_t>(camera)), point);
  }
  void ClickAt(int camera, int point) {
    Click(View(), WhereSeen(camera, point));
    Settle();
  }

  // Draw > Point, Single point: a click on each corner the photo shows.
  void MarkCorners(int camera) {
    ASSERT_TRUE(Frame().Execute(kCmdPoint));
    ASSERT_TRUE(Frame().Execute(kCmdSinglePoint));
    for (int p = 0; p < static_cast<int>(scene.points.size()); ++p) {
      if (!scene.Sees(camera, p)) continue;
      const int before = Doc().points.Count();
      ClickAt(camera, p);
      ASSERT_EQ(Doc().points.Count(), before + 1) << "corner " << p;
      points[p] = Doc().points.Tail()->item;
    }
  }

  // Draw > Line and the axis on the tool bar: each edge the photo shows
  // dragged from its low end to its high end along its axis.
  void DrawAxisLines(int camera) {
    ASSERT_TRUE(Frame().Execute(kCmdLine));
    const int axisCommands[] = {kCmdSkewLine, kCmdXAxisLine, kCmdYAxisLine, kCmdZAxisLine};
    for (const tt::SceneLine& line : scene.lines) {
      if (!scene.Sees(camera, line.first) || !scene.Sees(camera, line.second)) continue;
      ASSERT_TRUE(Frame().Execute(axisCommands[line.axisKind]));
      const int low = line.sense < 0 ? line.second : line.first;
      const int high = line.sense < 0 ? line.first : line.second;
      const int before = Doc().lines.Count();
      Drag(View(), WhereSeen(camera, low), WhereSeen(camera, high));
      Settle();
      ASSERT_EQ(Doc().lines.Count(), before + 1);
      vEdge* drawn = Doc().lines.Tail()->item;
      EXPECT_EQ(drawn->GetAxisType(), line.axisKind);
      EXPECT_EQ(drawn->sense, drawn->pointA == points[low] ? 1 : -1);
    }
  }

  // Select, a click on the line's middle, Edit > Properties... and its
  // length typed on the General page; the sheet's picture saved under the
  // name when asked.
  void GiveLength(int camera, int first, int second, double length, const std::string& picture = {}) {
    ASSERT_TRUE(Frame().Execute(kCmdSelect));
    Click(View(), (WhereSeen(camera, first) + WhereSeen(camera, second)) / 2);
    Settle();
    const bool opened = WithModal([this] { Frame().Execute(kCmdProperties); },
                                  [&](QWidget& sheet) {
                                    EXPECT_EQ(sheet.windowTitle(), "Line Properties");
                                    QWidget* page = sheet.findChild<QTabWidget*>()->widget(0);
                                    FindControl<QLineEdit>(page, kLengthEdit)->setText(QString::number(length));
                                    if (!picture.empty()) SavePicture(sheet, picture);
                                    PressOk(sheet);
                                  });
    ASSERT_TRUE(opened);
    vEdge* line = points[first]->FindLineTo(points[second]);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->FindPosition(0)->lengthKnown);
  }

  // Draw > Polygon, 4 point face: the face's corners clicked in turn.
  void MakeFaces(int camera, const std::vector<int>& faces) {
    ASSERT_TRUE(Frame().Execute(kCmdPolygon));
    ASSERT_TRUE(Frame().Execute(kCmdFourPointFace));
    for (int f : faces) {
      const int before = Doc().faces.Count();
      for (int corner : scene.faces[static_cast<std::size_t>(f)].corners) ClickAt(camera, corner);
      ASSERT_EQ(Doc().faces.Count(), before + 1) << "face " << f;
    }
  }

  // File > Calculate 3D: the located points and cameras the dialog counts,
  // its picture saved under the name when asked; the dialog closed.
  std::pair<int, int> Calculate(const std::string& picture = {}) {
    EXPECT_TRUE(Frame().Execute(kCmdCalculate3D));
    Settle();
    EXPECT_TRUE(vCalculateDialog::IsOpen());
    if (!vCalculateDialog::IsOpen()) return {-1, -1};
    QWidget& dialog = *g_calcDialog;
    const std::pair<int, int> located{FindControl<QLabel>(&dialog, kLocatedPointsLabel)->text().toInt(),
                                      FindControl<QLabel>(&dialog, kLocatedCamerasLabel)->text().toInt()};
    if (!picture.empty()) SavePicture(dialog, picture);
    FindControl<QPushButton>(&dialog, kIdCancel)->click();
    Settle();
    tt::DeleteClosedWindows();
    return located;
  }

  // The program's points of the scene's corners that the camera's photo
  // has marks of (the sample's marks lie on the true projections).
  void FindMarkedCorners(int camera) {
    vPhoto* photo = PhotoOf(camera);
    for (int p = 0; p < static_cast<int>(scene.points.size()); ++p) {
      const tt::ScenePicturePoint at = scene.cameras[static_cast<std::size_t>(camera)].Project(scene.Position(p));
      for (vPoint* point : Doc().points) {
        const vPointMark* mark = point->FindMarkInPhoto(photo);
        if (mark && std::hypot(mark->measuredX - at.x, mark->measuredY - at.y) < 1e-6) points[p] = point;
      }
    }
  }

  // Draw > Texture Map: a frame dragged just around the face in the
  // camera's photo; in the Texture Map dialog "+" once for the width and
  // once for the height, then OK. The dialog's picture saved under the name
  // when asked.
  void TextureFace(int camera, int f, const std::string& picture = {}) {
    ASSERT_NO_FATAL_FAILURE(ShowPhoto(camera));
    ASSERT_TRUE(Frame().Execute(kCmdTextureMap));
    Settle();
    QRect frame;
    for (int corner : scene.faces[static_cast<std::size_t>(f)].corners) {
      frame |= QRect(WhereSeen(camera, corner), QSize(1, 1));
    }
    frame.adjust(-4, -4, 4, 4);
    const bool opened = WithModal([&] { Drag(View(), frame.topLeft(), frame.bottomRight()); },
                                  [&](QWidget& dialog) {
                                    EXPECT_EQ(dialog.windowTitle(), "Texture Map");
                                    FindControl<QPushButton>(&dialog, kTextureWidthUp)->click();
                                    FindControl<QPushButton>(&dialog, kTextureHeightUp)->click();
                                    if (!picture.empty()) SavePicture(dialog, picture);
                                    PressOk(dialog);
                                  });
    ASSERT_TRUE(opened) << "face " << f;
    Settle();
  }

  // The project's face whose corners are the scene face's.
  vFace* FaceOf(int f) {
    std::vector<vPoint*> corners;
    for (int corner : scene.faces[static_cast<std::size_t>(f)].corners) corners.push_back(points[corner]);
    std::sort(corners.begin(), corners.end());
    for (vFace* face : Doc().faces) {
      std::vector<vPoint*> own;
      for (const vFaceBoundaryEntry* entry : face->boundary) own.push_back(entry->EndCorner());
      std::sort(own.begin(), own.end());
      if (own == corners) return face;
    }
    return nullptr;
  }

  // Window > 3D Preview, which opens beside the photo, once the preview
  // has drawn.
  void ShowPreview() {
    ASSERT_TRUE(Frame().Execute(kCmd3DPreview));
    vPreviewWindow* preview = Frame().PreviewWindow();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(tt::SettleUntil([preview] { return preview->Widget().isValid(); })) << "the 3D preview did not draw";
    Settle(100);
  }

  // File > Export..., VRML 2.0 on the Export Options page and the file's
  // name typed; OK.
  void ExportVrml(const fs::path& file) {
    const bool opened = WithModal([this] { Frame().Execute(kCmdExport); },
                                  [&](QWidget& sheet) {
                                    EXPECT_EQ(sheet.windowTitle(), "Export 3D Objects");
                                    ChooseTab(sheet, "Export Options");
                                    FindControl<QRadioButton>(&sheet, kVrml2Radio)->click();
                                    FindControl<QLineEdit>(&sheet, kExportFileEdit)
                                        ->setText(QString::fromStdString(file.string()));
                                    PressOk(sheet);
                                  });
    ASSERT_TRUE(opened);
  }

  int LocatedPoints() {
    int located = 0;
    for (vPoint* point : Doc().points) {
      const vPointPosition* at = point->positions.First();
      if (!point->IsStation() && at && at->IsCoordinateKnown()) ++located;
    }
    return located;
  }

  tt::ScratchDir dir;
  const fs::path copy = dir / "tutorials";
  tt::SyntheticScene scene;
  std::unique_ptr<tt::RunningProgram> program;
  std::map<int, vPoint*> points;  // scene point -> program point
};

TEST_F(TutorialsGlTest, OneStartingWithOnePhotoLocatesItsCameraAndCorners) {
  ASSERT_NO_FATAL_FAILURE(Start("tutorial1.tsy", tt::CrateScene()));
  ASSERT_EQ(Doc().photos.Count(), 1);
  vPhoto* photo = PhotoOf(0);
  ASSERT_NE(photo, nullptr);
  ASSERT_NE(photo->GetLens(), nullptr);
  EXPECT_EQ(photo->GetLens()->name, tt::kTutorialLensName);
  EXPECT_EQ(Doc().lines.Count(), 0);

  ASSERT_NO_FATAL_FAILURE(MarkCorners(0));
  EXPECT_EQ(points.size(), 7u);
  ASSERT_NO_FATAL_FAILURE(DrawAxisLines(0));
  EXPECT_EQ(Doc().lines.Count(), 9);
  const tt::CrateEdges measured = tt::CrateMeasuredEdge(scene);
  SavePicture(Frame(), "tutorial1-lines.png");
  ASSERT_NO_FATAL_FAILURE(
      GiveLength(0, measured.first, measured.second, measured.length, "tutorial1-length.png"));
  ASSERT_NO_FATAL_FAILURE(MakeFaces(0, tt::CrateFacesSeen(scene, 0)));
  EXPECT_EQ(Doc().faces.Count(), 3);

  const auto [locatedPoints, locatedCameras] = Calculate("tutorial1-calculate.png");
  EXPECT_EQ(locatedPoints, 7);
  EXPECT_EQ(locatedCameras, 1);
  EXPECT_EQ(LocatedPoints(), 7);
  EXPECT_TRUE(photo->IsSolved());
  EXPECT_TRUE(Frame().Execute(kCmdAsCalculated));
  EXPECT_TRUE(Frame().Execute(kCmdAsInput));
  // The corners where the crate has them, up to where it stands: the front
  // edge's length and the axes fix everything but the origin.
  const vPoint* origin = points[measured.first];
  const v3DPoint& o = origin->positions.First()->coordinate;
  for (const auto& [p, point] : points) {
    const v3DPoint& at = point->positions.First()->coordinate;
    const tt::Vec3 offset = scene.Position(p) - scene.Position(measured.first);
    EXPECT_NEAR(at.x - o.x, offset.x, 0.02 * measured.length) << p;
    EXPECT_NEAR(at.y - o.y, offset.y, 0.02 * measured.length) << p;
    EXPECT_NEAR(at.z - o.z, offset.z, 0.02 * measured.length) << p;
  }
  EXPECT_TRUE(Person().MessageTexts().empty());
}

// Occurrences of the text in the file.
int CountIn(const fs::path& file, const std::string& text) {
  const std::string bytes = tt::ReadFile(file);
  int count = 0;
  for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++count;
  return count;
}

TEST_F(TutorialsGlTest, TwoAddingTextureMappingCutsATextureForEachFaceAndExportsThem) {
  ASSERT_NO_FATAL_FAILURE(Start("tutorial2.tsy", tt::CrateScene()));
  ASSERT_EQ(Doc().photos.Count(), 1);
  EXPECT_TRUE(PhotoOf(0)->IsSolved());
  EXPECT_EQ(LocatedPoints(), 7);
  FindMarkedCorners(0);
  ASSERT_EQ(points.size(), 7u);
  // The front first, then the right side and the top, as the page has them.
  std::vector<int> faces = tt::CrateFacesSeen(scene, 0);
  const int order[] = {2, 1, 5, 0, 3, 4};  // by side
  std::sort(faces.begin(), faces.end(), [&](int a, int b) {
    const int sa = scene.faces[static_cast<std::size_t>(a)].side, sb = scene.faces[static_cast<std::size_t>(b)].side;
    return std::find(std::begin(order), std::end(order), sa) < std::find(std::begin(order), std::end(order), sb);
  });
  ASSERT_EQ(faces.size(), 3u);
  EXPECT_EQ(scene.faces[static_cast<std::size_t>(faces[0])].side, 2);
  for (int f : faces) {
    ASSERT_NE(FaceOf(f), nullptr) << f;
    EXPECT_EQ(FaceOf(f)->material, nullptr) << f;
  }

  for (std::size_t k = 0; k < faces.size(); ++k) {
    ASSERT_NO_FATAL_FAILURE(TextureFace(0, faces[k], k == 0 ? "tutorial2-texture-map.png" : ""));
    // The select tool is current again.
    EXPECT_EQ(g_toolId, static_cast<int>(kModeSelect));
  }
  std::set<const vLibraryMaterial*> materials;
  for (int f : faces) {
    const vLibraryMaterial* material = FaceOf(f)->material;
    ASSERT_NE(material, nullptr) << f;
    EXPECT_TRUE(fs::is_regular_file(material->TextureFileName())) << material->name;
    EXPECT_EQ(fs::path(material->TextureFileName()).parent_path(), copy);
    materials.insert(material);
  }
  EXPECT_EQ(materials.size(), faces.size());
  // The name the page shows the dialog proposing.
  EXPECT_EQ(FaceOf(faces[0])->material->name, "matl-1");

  ASSERT_NO_FATAL_FAILURE(ShowPreview());
  SavePicture(Frame(), "tutorial2-preview.png");
  // Into a folder of its own: the textures are copied beside it.
  fs::create_directories(dir / "export");
  const fs::path file = dir / "export" / "crate.wrl";
  ASSERT_NO_FATAL_FAILURE(ExportVrml(file));
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(CountIn(file, "IndexedFaceSet"), 3);
  const std::string text = tt::ReadFile(file);
  const std::string url = "ImageTexture { url \"";
  int textures = 0;
  for (std::size_t at = text.find(url); at != std::string::npos; at = text.find(url, at + 1)) {
    const std::size_t from = at + url.size();
    const std::string name = text.substr(from, text.find('"', from) - from);
    EXPECT_TRUE(fs::is_regular_file(file.parent_path() / name)) << name;
    ++textures;
  }
  EXPECT_EQ(textures, 3);
  EXPECT_TRUE(Person().MessageTexts().empty());
}

TEST_F(TutorialsGlTest, ThreeAddingASecondPhotoLocatesBothCameras) {
  ASSERT_NO_FATAL_FAILURE(Start("tutorial3.tsy", tt::CrateScene()));
  ASSERT_EQ(Doc().photos.Count(), 1);
  FindMarkedCorners(0);
  ASSERT_EQ(points.size(), 7u);

  // Insert > Photo... and the second photo.
  Person().QueueFiles({(copy / "crate-2.jpg").string()});
  ASSERT_TRUE(Frame().Execute(kCmdInsertPhoto));
  Settle(50);
  ASSERT_EQ(Doc().photos.Count(), 2);
  // The project window still shows the first photo; View > Next Image the
  // new one.
  EXPECT_EQ(Window().Logic().CurrentPhoto(), PhotoOf(0));
  ASSERT_TRUE(Frame().Execute(kCmdNextImage));
  Settle();
  EXPECT_EQ(Window().Logic().CurrentPhoto(), PhotoOf(1));
  ASSERT_NO_FATAL_FAILURE(ShowPhoto(1));
  // View > Properties..., Camera Lens page: the lens.
  const bool opened = WithModal([this] { Frame().Execute(kCmdImageProperties); },
                                [](QWidget& sheet) {
                                  EXPECT_EQ(sheet.windowTitle(), "Image Properties");
                                  ChooseTab(sheet, "Camera Lens");
                                  auto* lenses = FindControl<QComboBox>(&sheet, kLensList);
                                  const int entry = lenses->findText(tt::kTutorialLensName);
                                  lenses->setCurrentIndex(entry);
                                  emit lenses->activated(entry);
                                  PressOk(sheet);
                                });
  ASSERT_TRUE(opened);
  ASSERT_NE(PhotoOf(1)->GetLens(), nullptr);
  EXPECT_EQ(PhotoOf(1)->GetLens()->name, tt::kTutorialLensName);

  // Draw > Point, Same point (it stays chosen): the corner's mark in the
  // first photo, then the corner in the second.
  ASSERT_TRUE(Frame().Execute(kCmdPoint));
  ASSERT_TRUE(Frame().Execute(kCmdSamePoint));
  for (const auto& [p, point] : points) {
    ASSERT_NO_FATAL_FAILURE(ShowPhoto(0));
    ClickAt(0, p);
    ASSERT_NO_FATAL_FAILURE(ShowPhoto(1));
    ClickAt(1, p);
    EXPECT_NE(point->FindMarkInPhoto(PhotoOf(1)), nullptr) << p;
  }
  EXPECT_EQ(LocatedPoints(), 7);
  SavePicture(Frame(), "tutorial3-same-point.png");

  const auto [locatedPoints, locatedCameras] = Calculate("tutorial3-calculate.png");
  EXPECT_EQ(locatedPoints, 7);
  EXPECT_EQ(locatedCameras, 2);
  EXPECT_TRUE(PhotoOf(1)->IsSolved());

  // The right side, which the second photo sees squarely, textured from it.
  const std::vector<int> squarely = tt::CrateFacesSeen(scene, 1);
  int right = -1;
  for (int f : squarely) {
    if (scene.faces[static_cast<std::size_t>(f)].side == 1) right = f;
  }
  ASSERT_GE(right, 0);
  ASSERT_NO_FATAL_FAILURE(TextureFace(1, right));
  ASSERT_NE(FaceOf(right), nullptr);
  EXPECT_NE(FaceOf(right)->material, nullptr);
  EXPECT_TRUE(Person().MessageTexts().empty());
}

TEST_F(TutorialsGlTest, FourWorkingWithMultiplePhotosLocatesAllFourCameras) {
  const tt::HouseScene house = tt::MakeHouseScene(tt::kTutorialPictureWidth, tt::kTutorialPictureHeight);
  ASSERT_NO_FATAL_FAILURE(Start("tutorial4.tsy", house.scene));
  ASSERT_EQ(Doc().photos.Count(), 4);
  for (int c = 0; c < 4; ++c) {
    ASSERT_NE(PhotoOf(c), nullptr) << c;
    ASSERT_NE(PhotoOf(c)->GetLens(), nullptr) << c;
    EXPECT_EQ(PhotoOf(c)->GetLens()->name, tt::kTutorialLensName);
  }
  EXPECT_EQ(LocatedPoints(), 0);

  // Every corner that two or more photos show: Point pair in the first two
  // of them, then Same point for each further one.
  for (int p = 0; p < static_cast<int>(scene.points.size()); ++p) {
    std::vector<int> seeing;
    for (int c = 0; c < 4; ++c) {
      if (scene.Sees(c, p)) seeing.push_back(c);
    }
    if (seeing.size() < 2) continue;
    const int before = Doc().points.Count();
    ASSERT_TRUE(Frame().Execute(kCmdPoint));
    ASSERT_TRUE(Frame().Execute(kCmdPointPair));
    ASSERT_NO_FATAL_FAILURE(ShowPhoto(seeing[0]));
    ClickAt(seeing[0], p);
    ASSERT_NO_FATAL_FAILURE(ShowPhoto(seeing[1]));
    ClickAt(seeing[1], p);
    ASSERT_EQ(Doc().points.Count(), before + 1) << p;
    vPoint* point = Doc().points.Tail()->item;
    points[p] = point;
    if (seeing.size() > 2) {
      ASSERT_TRUE(Frame().Execute(kCmdSamePoint));
    }
    for (std::size_t k = 2; k < seeing.size(); ++k) {
      ASSERT_NO_FATAL_FAILURE(ShowPhoto(seeing[0]));
      ClickAt(seeing[0], p);
      ASSERT_NO_FATAL_FAILURE(ShowPhoto(seeing[k]));
      ClickAt(seeing[k], p);
    }
    for (int c : seeing) EXPECT_NE(point->FindMarkInPhoto(PhotoOf(c)), nullptr) << p << " in " << c;
  }
  // The two boxes' sixteen corners but one that fewer than two photos show.
  EXPECT_EQ(points.size(), 15u);

  // The house's edges as axis lines in one photo only, the one that shows
  // the house's long front whole, and the front's ground edge its length.
  const tt::SceneLine& measured = scene.lines[static_cast<std::size_t>(house.measured)];
  int lined = 0;
  while (lined < 4 && !(scene.Sees(lined, measured.first) && scene.Sees(lined, measured.second))) ++lined;
  ASSERT_LT(lined, 4);
  // View > Select Image... and the photo picked from its list.
  const bool picked = WithModal([this] { Frame().Execute(kCmdSelectImage); },
                                [&](QWidget& dialog) {
                                  EXPECT_EQ(dialog.windowTitle(), "Select Image");
                                  auto* list = dialog.findChild<QListWidget*>();
                                  ASSERT_NE(list, nullptr);
                                  for (int i = 0; i < list->count(); ++i) {
                                    if (vImageListBox::ImageOf(list->item(i)) == PhotoOf(lined)) {
                                      list->setCurrentItem(list->item(i));
                                    }
                                  }
                                });
  ASSERT_TRUE(picked);
  Settle(50);
  ASSERT_EQ(Window().Logic().CurrentPhoto(), PhotoOf(lined));
  ASSERT_NO_FATAL_FAILURE(ShowPhoto(lined));
  const tt::SceneBox& body = scene.boxes[static_cast<std::size_t>(house.house)];
  const tt::SyntheticScene all = scene;
  scene.lines.clear();
  for (int l : body.lines) scene.lines.push_back(all.lines[static_cast<std::size_t>(l)]);
  ASSERT_NO_FATAL_FAILURE(DrawAxisLines(lined));
  std::map<int, int> perAxis;
  for (vEdge* line : Doc().lines) ++perAxis[line->GetAxisType()];
  EXPECT_GE(perAxis[1], 2);
  EXPECT_GE(perAxis[2], 2);
  EXPECT_GE(perAxis[3], 2);
  ASSERT_NO_FATAL_FAILURE(GiveLength(lined, measured.first, measured.second, house.measuredLength));
  SavePicture(Frame(), "tutorial4-marked.png");

  const auto [locatedPoints, locatedCameras] = Calculate("tutorial4-calculate.png");
  EXPECT_EQ(locatedPoints, static_cast<int>(points.size()));
  EXPECT_EQ(locatedCameras, 4);

  // Window > Project: the project tree beside the photo, its images and
  // stations opened.
  ASSERT_TRUE(Frame().Execute(kCmdProjectTree));
  Settle(50);
  ASSERT_TRUE(Frame().Execute(kCmdWindowTile));
  Settle(100);
  auto* tree = Frame().findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  int opened = 0;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree->topLevelItem(i);
    if (item->text(0) == "Images" || item->text(0) == "Stations") {
      item->setExpanded(true);
      EXPECT_EQ(item->childCount(), 4) << item->text(0).toStdString();
      ++opened;
    }
  }
  EXPECT_EQ(opened, 2);
  Settle(50);
  SavePicture(Frame(), "tutorial4-project.png");
  EXPECT_TRUE(Person().MessageTexts().empty());
}

// The project's circle and free-form curve.
template <class Curve>
Curve* FindCurve() {
  for (vCurveObject* curve : *g_curves) {
    if (auto* found = dynamic_cast<Curve*>(curve)) return found;
  }
  return nullptr;
}

TEST_F(TutorialsGlTest, FiveCurvesCirclesAndExtrusionAreCalculatedEditedAndExported) {
  ASSERT_NO_FATAL_FAILURE(Start("tutorial5.tsy", tt::LidCrateScene()));
  ASSERT_EQ(Doc().photos.Count(), 2);
  vCircle* lid = FindCurve<vCircle>();
  vFreeFormCurve* wave = FindCurve<vFreeFormCurve>();
  ASSERT_NE(lid, nullptr);
  ASSERT_NE(wave, nullptr);
  // Their drawing tools are not offered: the sample brings them.
  {
    vCommandRouter router(TheApp());
    router.SetChainSource([this] { return Frame().Chain(); });
    for (int command : {kCmdFreeFormCurve, kCmdCircleArc, kCmdExtrude}) EXPECT_FALSE(router.IsEnabled(command));
  }
  // As the tools left them: traced in both photos and fitted.
  EXPECT_TRUE(lid->IsFitted(0));
  EXPECT_TRUE(wave->IsFitted(0));
  EXPECT_EQ(wave->planar, 0);
  FindMarkedCorners(0);
  const tt::CrateEdges measured = tt::CrateMeasuredEdge(scene);
  ASSERT_TRUE(points.count(measured.first) && points.count(measured.second));

  // File > Calculate 3D: the cameras, the corners, the lid and the wave
  // together.
  const auto [locatedPoints, locatedCameras] = Calculate();
  EXPECT_EQ(locatedCameras, 2);
  EXPECT_EQ(locatedPoints, LocatedPoints());
  EXPECT_EQ(LocatedPoints(), Doc().points.Count() - 2);  // all but the two stations
  ASSERT_TRUE(lid->IsFitted(0));
  vCircleItem* item = lid->FindItem(0);
  ASSERT_NE(item, nullptr);
  EXPECT_NEAR(item->radius, tt::CrateLid().radius, 0.02);
  ASSERT_TRUE(wave->IsFitted(0));
  // The step's back corners, which the extrusion made (two of them hidden
  // behind the step), where the step has them.
  const v3DPoint& o = points[measured.first]->positions.First()->coordinate;
  const tt::Vec3 origin = scene.Position(measured.first);
  for (const tt::Vec3& corner : {tt::Vec3{tt::kStepHalfWidth, tt::kStepBack, 0.0},
                                 tt::Vec3{-tt::kStepHalfWidth, tt::kStepBack, 0.0},
                                 tt::Vec3{tt::kStepHalfWidth, tt::kStepBack, tt::kStepHeight}}) {
    double nearest = 1e300;
    for (vPoint* point : Doc().points) {
      const vPointPosition* at = point->positions.First();
      if (point->IsStation() || !at || !at->IsCoordinateKnown()) continue;
      const tt::Vec3 offset = corner - origin;
      nearest = std::min(nearest, std::hypot(at->coordinate.x - o.x - offset.x, at->coordinate.y - o.y - offset.y,
                                             at->coordinate.z - o.z - offset.z));
    }
    EXPECT_LT(nearest, 0.02 * measured.length) << corner.x << " " << corner.z;
  }
  ASSERT_NO_FATAL_FAILURE(ShowPhoto(0));
  SavePicture(Frame(), "tutorial5-calculated.png");

  // A side edge of the step that the extrusion made: its Line Properties
  // sheet shows it parallel to and as long as the other side edges.
  const tt::Vec3 sideMiddle{tt::kStepHalfWidth, (tt::kStepFront + tt::kStepBack) / 2, tt::kStepHeight};
  const bool sideOpened = WithModal([&] { DoubleClick(View(), WhereSeen(0, sideMiddle)); },
                                    [&](QWidget& sheet) {
                                      EXPECT_EQ(sheet.windowTitle(), "Line Properties");
                                      QWidget* page = sheet.findChild<QTabWidget*>()->widget(0);
                                      EXPECT_TRUE(FindControl<QCheckBox>(page, kParallelCheck)->isChecked());
                                      EXPECT_TRUE(FindControl<QCheckBox>(page, kSameLengthCheck)->isChecked());
                                      SavePicture(sheet, "tutorial5-extrusion.png");
                                      FindControl<QPushButton>(&sheet, kIdCancel)->click();
                                    });
  ASSERT_TRUE(sideOpened);

  // The lid's Circle dialog: Select, a double click on the lid's outline
  // between its points; its measured radius typed.
  ASSERT_NO_FATAL_FAILURE(ShowPhoto(0));
  ASSERT_TRUE(Frame().Execute(kCmdSelect));
  const bool circleOpened = WithModal([this] { DoubleClick(View(), WhereSeen(0, tt::CrateLid().PointAt(75.0))); },
                                      [&](QWidget& dialog) {
                                        EXPECT_EQ(dialog.windowTitle(), "Circle");
                                        EXPECT_NEAR(FindControl<QLabel>(&dialog, kCalculatedRadius)->text().toDouble(),
                                                    1.0, 0.02);
                                        FindControl<QLineEdit>(&dialog, kMeasuredRadius)->setText("1");
                                        SavePicture(dialog, "tutorial5-circle.png");
                                        PressOk(dialog);
                                      });
  ASSERT_TRUE(circleOpened);
  EXPECT_EQ(item->measuredSet, 1);
  EXPECT_DOUBLE_EQ(item->measuredRadius, 1.0);

  // The wave's Free Form Curve dialog: a double click on the wave between
  // its points; Planar ticked and the ZX plane chosen.
  const bool curveOpened = WithModal([this] { DoubleClick(View(), WhereSeen(0, tt::CrateWave().PointAt(0.875))); },
                                     [&](QWidget& dialog) {
                                       EXPECT_EQ(dialog.windowTitle(), "Free Form Curve");
                                       FindControl<QCheckBox>(&dialog, kPlanarCheck)->click();
                                       auto* planes = FindControl<QComboBox>(&dialog, kPlaneList);
                                       planes->setCurrentIndex(planes->findText("ZX"));
                                       SavePicture(dialog, "tutorial5-curve.png");
                                       PressOk(dialog);
                                     });
  ASSERT_TRUE(curveOpened);
  EXPECT_EQ(wave->planar, 1);
  EXPECT_EQ(wave->GetPlaneKind(), 6);

  // Calculate again: the lid keeps the measured radius beside the
  // calculated one, and the wave lies in the crate's front.
  Calculate();
  EXPECT_DOUBLE_EQ(item->measuredRadius, 1.0);
  EXPECT_NEAR(item->radius, 1.0, 0.01);
  ASSERT_TRUE(wave->IsFitted(0));
  const double front = points[measured.first]->positions.First()->coordinate.y;
  int onWave = 0;
  for (vPoint* point : wave->points) {
    const vPointPosition* at = point->positions.First();
    ASSERT_TRUE(at && at->IsCoordinateKnown());
    EXPECT_NEAR(at->coordinate.y, front, 0.01 * measured.length);
    ++onWave;
  }
  EXPECT_EQ(onWave, static_cast<int>(tt::WaveParameters().size()));

  ASSERT_NO_FATAL_FAILURE(ShowPreview());
  SavePicture(Frame(), "tutorial5-preview.png");

  // File > Export..., DXF: the points and lines of the crate and the step
  // and the step's four extruded sides, two triangles each; the lid's and
  // the wave's points belong to no object, so they stay out.
  const fs::path file = copy / "crate.dxf";
  const bool exported = WithModal([this] { Frame().Execute(kCmdExport); },
                                  [&](QWidget& sheet) {
                                    ChooseTab(sheet, "Export Options");
                                    FindControl<QRadioButton>(&sheet, kDxfRadio)->click();
                                    FindControl<QLineEdit>(&sheet, kExportFileEdit)
                                        ->setText(QString::fromStdString(file.string()));
                                    PressOk(sheet);
                                  });
  ASSERT_TRUE(exported);
  const tt::CommandResult entities = tt::ReadDxfEntities(file);
  ASSERT_EQ(entities.exitCode, 0) << entities.output;
  std::map<std::string, int> counts;
  std::istringstream lines(entities.output);
  for (std::string entity; std::getline(lines, entity);) ++counts[entity];
  EXPECT_EQ(counts["POINT"], 16) << entities.output;
  EXPECT_GE(counts["LINE"], 12 + 8) << entities.output;
  EXPECT_EQ(counts["3DFACE"], 4 * 2) << entities.output;
  EXPECT_TRUE(Person().MessageTexts().empty()) << ::testing::PrintToString(Person().MessageTexts());
}

}  // namespace tutorials_gl_test
