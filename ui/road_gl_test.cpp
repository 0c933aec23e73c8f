// A person's whole road through the program, in the real main window on a
// virtual display: a new project from four painted photos of a house and its
// garage, the lens set on each photo's sheet, the corners marked with the
// point tool by mouse clicks where the photos show them, axis lines and
// faces drawn, Calculate 3D, textures cut from the photos, the 3D preview,
// the VRML 2.0 and DXF exports read by independent readers, and the project
// saved, closed and opened again. The steps run in order on one running
// program; a step that fails leaves the later ones skipped.
//
// With TSY_SCREENSHOT_DIR set, the road saves pictures of the main window
// there (the marked photo, the calculated model in the 3D preview).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <array>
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
#include <tuple>
#include <vector>

#include "app/3d_view.h"
#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/edit_mode.h"
#include "app/optional_number.h"
#include "app/tools/point_tool.h"
#include "app/tools/line_tool.h"
#include "ui/3d_view_widget.h"
#include "ui/image_view.h"
#include "ui/main_frame.h"
#include "ui/preview_window.h"
#include "ui/project_tree_widget.h"
#include "ui/project_window_widget.h"
#include "dialogs/calculate_dialog.h"
#include "dialogs/control_id.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/face_boundary_entry.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"
#include "testing/running_program.h"
#include "testing/test_support.h"
#include "testing/window_actions.h"
#include "testing/scenes/house_scene.h"
#include "testing/scenes/scene_alignment.h"
#include "testing/scenes/scene_painter.h"

namespace road_gl_test {

namespace fs = std::filesystem;
namespace tt = tsy::testing;
using tt::ChooseTab;
using tt::Click;
using tt::Drag;
using tt::PressOk;
using tt::ScreenshotFolder;
using tt::Settle;
using tt::WithModal;
using tt::Vec3;

constexpr int kLineKindCombo = 1295;
constexpr int kForwardRadio = 1149;
constexpr int kLengthEdit = 1040;
constexpr int kLensList = 1011;
constexpr int kDxfRadio = 1448;
constexpr int kVrml2Radio = 1454;
constexpr int kExportFileEdit = 1393;
constexpr int kBmpFileEdit = 1393;
constexpr int kLocatedPointsLabel = 1012;
constexpr int kLocatedCamerasLabel = 1008;
constexpr int kCalculatedCoordinate[] = {1211, 1213, 1212};
constexpr const char* kLensName = "Canon EF 50mm f/1.8 II";

void Pick(QComboBox& list, const QString& text) {
  const int entry = list.findText(text);
  ASSERT_GE(entry, 0) << text.toStdString();
  list.setCurrentIndex(entry);
  emit list.activated(entry);
}

// The hue (0-359) of a colour, -1 for greys.
int Hue(QRgb rgb) { return QColor(rgb).hsvHue(); }
int HueDistance(int a, int b) {
  const int d = std::abs(a - b) % 360;
  return std::min(d, 360 - d);
}

// Where a ray first meets a face of the scene: the face and the texture
// coordinates of the point (see SceneFace).
struct FaceHit {
  int face = -1;
  double u = 0.0;
  double v = 0.0;
};

std::optional<FaceHit> NearestFace(const tt::SyntheticScene& scene, const Vec3& from, const Vec3& along) {
  std::optional<FaceHit> nearest;
  double nearestT = 0.0;
  for (int f = 0; f < static_cast<int>(scene.faces.size()); ++f) {
    const tt::SceneFace& face = scene.faces[static_cast<std::size_t>(f)];
    const Vec3& c0 = scene.Position(face.corners[0]);
    const Vec3 across = scene.Position(face.corners[1]) - c0;
    const Vec3 up = scene.Position(face.corners[3]) - c0;
    const Vec3 normal = across.Cross(up);
    const double facing = normal.Dot(along);
    if (std::abs(facing) < 1e-12) continue;
    const double t = normal.Dot(c0 - from) / facing;
    if (t <= 0.0 || (nearest && t >= nearestT)) continue;
    const Vec3 at = from + along * t - c0;
    const double u = at.Dot(across) / across.Dot(across);
    const double v = at.Dot(up) / up.Dot(up);
    if (u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0) continue;
    nearest = FaceHit{f, u, v};
    nearestT = t;
  }
  return nearest;
}

// The hue the face's texture has all around (u, v), or none near the
// face's edges and the light corner cell: there the few centimetres the
// model may be off could show another colour.
std::optional<int> SteadyHue(const tt::SceneFace& face, double u, double v) {
  constexpr double kMargin = 0.06;
  if (u < kMargin || u > 1.0 - kMargin || v < kMargin || v > 1.0 - kMargin) return std::nullopt;
  for (double du : {-kMargin, 0.0, kMargin}) {
    for (double dv : {-kMargin, 0.0, kMargin}) {
      if (tt::FaceTextureColor(face.box, face.side, u + du, v + dv).hsvSaturation() < 100) return std::nullopt;
    }
  }
  return tt::FaceColor(face.box, face.side).hsvHue();
}

// Half the hue step between the two boxes' faces of the same side.
constexpr int kHueTolerance = 11;

double FaceArea(const tt::SyntheticScene& scene, const tt::SceneFace& face) {
  const Vec3& c0 = scene.Position(face.corners[0]);
  return (scene.Position(face.corners[1]) - c0).Cross(scene.Position(face.corners[3]) - c0).Norm();
}

// Runs a Python script on the file; its standard output, or a failure with
// everything it wrote.
testing::AssertionResult RunPython(const std::string& script, const fs::path& file, std::string& output) {
  const tt::CommandResult result = tt::RunCommand(tt::PythonCommand() + " -c " + tt::ShellQuote(script) + " " +
                                                  tt::ShellQuote(file.string()) + " 2>&1");
  output = result.output;
  if (result.exitCode != 0) return testing::AssertionFailure() << result.output;
  return testing::AssertionSuccess();
}

// The VRML 2.0 file as tovrmlx3d reads it (turned into X3D's XML): it
// names no problem, its face sets cover the true faces' area, and every
// face set carries a texture whose file is there.
void ExpectVrmlReads(const fs::path& file, double trueArea, std::size_t textures) {
  const fs::path converted = file.string() + ".x3d";
  const tt::CommandResult read = tt::RunCommand("tovrmlx3d --encoding xml " + tt::ShellQuote(file.string()) + " > " +
                                                tt::ShellQuote(converted.string()));
  ASSERT_EQ(read.exitCode, 0) << read.output;
  EXPECT_EQ(read.output, "");
  const std::string script =
      "import sys, os, xml.etree.ElementTree as ET\n"
      "root = ET.parse(sys.argv[1]).getroot()\n"
      "area, untextured, urls = 0.0, 0, set()\n"
      "for shape in root.iter('Shape'):\n"
      "    faces = shape.find('IndexedFaceSet')\n"
      "    if faces is None: continue\n"
      "    texture = shape.find('Appearance/ImageTexture')\n"
      "    if texture is None: untextured += 1\n"
      "    else: urls.add(texture.get('url').split('\"')[1])\n"
      "    n = [float(x) for x in faces.find('Coordinate').get('point').replace(',', ' ').split()]\n"
      "    p = [n[i:i + 3] for i in range(0, len(n), 3)]\n"
      "    poly = []\n"
      "    for k in [int(x) for x in faces.get('coordIndex').replace(',', ' ').split()] + [-1]:\n"
      "        if k >= 0: poly.append(p[k]); continue\n"
      "        for j in range(1, len(poly) - 1):\n"
      "            a, b, c = poly[0], poly[j], poly[j + 1]\n"
      "            u = [b[i] - a[i] for i in range(3)]; w = [c[i] - a[i] for i in range(3)]\n"
      "            x = [u[1]*w[2]-u[2]*w[1], u[2]*w[0]-u[0]*w[2], u[0]*w[1]-u[1]*w[0]]\n"
      "            area += sum(e * e for e in x) ** 0.5 / 2\n"
      "        poly = []\n"
      "folder = os.path.dirname(sys.argv[1])\n"
      "print(area, untextured, len(urls), sum(os.path.exists(os.path.join(folder, u)) for u in urls))\n";
  std::string output;
  ASSERT_TRUE(RunPython(script, converted, output));
  std::istringstream values(output);
  double area = 0.0;
  int untextured = -1;
  std::size_t urls = 0, present = 0;
  values >> area >> untextured >> urls >> present;
  EXPECT_NEAR(area, trueArea, 0.02 * trueArea) << output;
  EXPECT_EQ(untextured, 0) << output;
  EXPECT_EQ(urls, textures) << output;
  EXPECT_EQ(present, urls) << output;
}

// The DXF file as python3-ezdxf reads it: its audit finds no error and its
// 3DFACEs cover the true faces' area.
void ExpectDxfReads(const fs::path& file, double trueArea) {
  const tt::CommandResult read =
      tt::RunOnAuditedDxf(file,
                          "area = 0.0\n"
                          "for e in doc.modelspace().query('3DFACE'):\n"
                          "    a, b, c, d = e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3\n"
                          "    area += (b - a).cross(c - a).magnitude / 2\n"
                          "    if not d.isclose(c): area += (c - a).cross(d - a).magnitude / 2\n"
                          "print(area)\n");
  ASSERT_EQ(read.exitCode, 0) << read.output;
  EXPECT_NEAR(std::stod(read.output), trueArea, 0.02 * trueArea) << read.output;
}

// What the project holds that saving must keep: the located points by id,
// the stations in the photos' order, the faces' corners with their material and its
// texture file, and the lines' kinds.
struct ModelRecord {
  std::map<int, std::array<double, 3>> points;
  std::vector<std::array<double, 3>> stations;  // in the photos' order
  std::vector<std::tuple<std::vector<int>, std::string, std::string>> faces;
  std::vector<std::tuple<int, int, int, int>> lines;  // ends, axis kind, sense

  explicit ModelRecord(vDoc& doc) {
    for (vPoint* point : doc.points) {
      const vPointPosition* at = point->positions.First();
      if (at && at->IsCoordinateKnown()) points[point->Id()] = {at->coordinate.x, at->coordinate.y, at->coordinate.z};
    }
    for (vPhoto* photo : doc.photos) {
      if (const vStation* station = photo->GetStation()) {
        stations.push_back({station->coordinate.x, station->coordinate.y, station->coordinate.z});
      }
    }
    for (vFace* face : doc.faces) {
      std::vector<int> corners;
      for (const vFaceBoundaryEntry* entry : face->boundary) corners.push_back(entry->EndCorner()->Id());
      faces.emplace_back(corners, face->material ? face->material->name : "",
                         face->material ? face->material->TextureFileName() : "");
    }
    for (vEdge* line : doc.lines) {
      lines.emplace_back(line->pointA->Id(), line->pointB->Id(), line->GetAxisType(), line->sense);
    }
  }
  bool operator==(const ModelRecord&) const = default;
};

// Everything the steps share: the program, the scene and what each step
// found for the next.
struct Road {
  tt::ScratchDir dir;
  tt::HouseScene house = tt::MakeHouseScene();
  std::vector<fs::path> pictures;
  std::unique_ptr<tt::RunningProgram> program;
  std::vector<vPhoto*> photos;             // per camera
  std::map<int, vPoint*> points;           // scene point -> program point
  std::vector<int> faces;                  // scene faces made
  tt::Similarity toTruth;                  // program frame -> scene frame
  std::map<int, Vec3> located;             // scene point -> program coordinate
  std::vector<Vec3> stations;              // per camera, program frame
  bool failed = false;
};

class RoadGlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tt::QtApplication();
    road_ = new Road;
    road_->pictures = tt::WriteHousePhotos(road_->house, road_->dir.Path());
  }
  static void TearDownTestSuite() {
    delete road_;
    road_ = nullptr;
    tt::DeleteClosedWindows();
  }
  void SetUp() override {
    if (road_->failed) GTEST_SKIP() << "an earlier step failed";
  }
  void TearDown() override {
    if (HasFailure()) road_->failed = true;
  }

  static Road& R() { return *road_; }
  static const tt::SyntheticScene& Scene() { return road_->house.scene; }
  static vMainFrame& Frame() { return *road_->program->Frame(); }
  static vDoc& Doc() { return *road_->program->Document(); }
  static tt::ScriptedPerson& Person() { return road_->program->person; }

  static vProjectWindowWidget& Window() {
    const auto windows = Frame().ProjectWindows();
    EXPECT_EQ(windows.size(), 1u);
    return *windows.front();
  }
  static vImageView& View() { return Window().PhotoView(); }

  // Steps the project window to the camera's photo.
  static void ShowPhoto(int camera) {
    tt::StepToPhoto(Frame(), Window(), R().photos.at(static_cast<std::size_t>(camera)));
  }

  // The window pixel nearest to where the photo of the camera shows the
  // scene point. The click lands within half a window pixel of the truth.
  static QPoint WhereSeen(int camera, int point) {
    return tt::WhereSeen(View(), Scene().cameras.at(static_cast<std::size_t>(camera)), Scene().Position(point));
  }
  static void ClickAt(int camera, int point) {
    Click(View(), WhereSeen(camera, point));
    Settle();
  }
  static void DragBetween(int camera, int from, int to) {
    Drag(View(), WhereSeen(camera, from), WhereSeen(camera, to));
    Settle();
  }

  // The cameras whose photos show the scene point (in front, inside the
  // picture, hidden by no box).
  static std::vector<int> CamerasSeeing(int point) {
    std::vector<int> seeing;
    for (int c = 0; c < static_cast<int>(Scene().cameras.size()); ++c) {
      if (Scene().Sees(c, point)) seeing.push_back(c);
    }
    return seeing;
  }
  static void SaveScreen(const std::string& name) {
    const std::optional<fs::path> folder = ScreenshotFolder();
    if (!folder) return;
    Settle(300);
    const QImage shot = Frame().grab().toImage();
    shot.save(QString::fromStdString((*folder / name).string()));
  }

  static Road* road_;
};

Road* RoadGlTest::road_ = nullptr;

TEST_F(RoadGlTest, Step1NewProjectInsertsFourPhotosAndSetsTheirLens) {
  R().program = std::make_unique<tt::RunningProgram>();
  ASSERT_TRUE(R().program->started);
  Frame().resize(1280, 960);
  Frame().show();
  Settle(100);

  ASSERT_TRUE(Frame().Execute(kCmdFileNew));
  Settle();
  std::vector<std::string> files;
  for (const fs::path& picture : R().pictures) files.push_back(picture.string());
  Person().QueueFiles(files);
  ASSERT_TRUE(Frame().Execute(kCmdInsertPhoto));
  Settle(50);
  ASSERT_EQ(Doc().photos.Count(), 4);
  for (const fs::path& picture : R().pictures) {
    auto* photo = dynamic_cast<vPhoto*>(FindImageByPath(picture.string()));
    ASSERT_NE(photo, nullptr) << picture;
    R().photos.push_back(photo);
  }
  ASSERT_EQ(Frame().ProjectWindows().size(), 1u);
  Frame().MdiArea().activeSubWindow()->showMaximized();
  Settle(100);
  // The photo window's Camera Lens list names each camera and lens once.
  auto* lenses = Window().Overview().findChild<QComboBox*>();
  ASSERT_NE(lenses, nullptr);
  std::set<QString> names;
  for (int i = 0; i < lenses->count(); ++i) EXPECT_TRUE(names.insert(lenses->itemText(i)).second) << i;

  // Each photo's Image Properties sheet, Camera Lens page: the lens the
  // photos were taken with.
  for (int c = 0; c < 4; ++c) {
    ShowPhoto(c);
    const bool opened = WithModal([] { Frame().Execute(kCmdImageProperties); },
                                  [](QWidget& sheet) {
                                    ChooseTab(sheet, "Camera Lens");
                                    Pick(*FindControl<QComboBox>(&sheet, kLensList), kLensName);
                                    PressOk(sheet);
                                  });
    ASSERT_TRUE(opened) << c;
    vPhoto* photo = R().photos[static_cast<std::size_t>(c)];
    ASSERT_NE(photo->GetLens(), nullptr);
    EXPECT_EQ(photo->GetLens()->name, kLensName);
    EXPECT_DOUBLE_EQ(photo->GetLens()->focalLength, 50.0);
    // A digital camera's lens: the picture is the whole film frame.
    EXPECT_TRUE(photo->HasUsableCamera());
  }
  EXPECT_TRUE(Person().MessageTexts().empty());
}

TEST_F(RoadGlTest, Step2MarksCornersDrawsAxisLinesAndFaces) {
  // Every corner that two or more photos show: the first two as a point
  // pair, each further one as the same point, picked in the first photo.
  int marks = 0;
  for (int p = 0; p < static_cast<int>(Scene().points.size()); ++p) {
    const std::vector<int> seeing = CamerasSeeing(p);
    if (seeing.size() < 2) continue;
    const int points = Doc().points.Count();
    ASSERT_TRUE(Frame().Execute(kCmdPoint));
    ASSERT_TRUE(Frame().Execute(kCmdPointPair));
    ShowPhoto(seeing[0]);
    ClickAt(seeing[0], p);
    ShowPhoto(seeing[1]);
    ClickAt(seeing[1], p);
    ASSERT_EQ(Doc().points.Count(), points + 1) << p;
    vPoint* point = Doc().points.Tail()->item;
    for (std::size_t k = 2; k < seeing.size(); ++k) {
      ASSERT_TRUE(Frame().Execute(kCmdSamePoint));
      ShowPhoto(seeing[0]);
      ClickAt(seeing[0], p);
      ShowPhoto(seeing[k]);
      ClickAt(seeing[k], p);
    }
    for (int c : seeing) {
      vPointMark* mark = point->FindMarkInPhoto(R().photos[static_cast<std::size_t>(c)]);
      ASSERT_NE(mark, nullptr) << "point " << p << " camera " << c;
      // The mark lies where the click was: within the window pixel, in
      // picture fractions.
      const tt::ScenePicturePoint truth = Scene().cameras[static_cast<std::size_t>(c)].Project(Scene().Position(p));
      const v2DPoint at = mark->GetPosition(kDisplayAsInput);
      const double pixel = 2.0 * View().Port().GetImageScale();
      EXPECT_NEAR(at.x, truth.x, pixel) << p;
      EXPECT_NEAR(at.y, truth.y, pixel) << p;
      ++marks;
    }
    R().points[p] = point;
  }
  EXPECT_GE(R().points.size(), 12u);

  // The house's edges as axis lines, dragged from their low to their high
  // end in every photo that shows both (an edge the garage hides from every
  // photo is left out): the kind from the line tool bar,
  // except the first line of each axis, drawn plain and given its axis on
  // its Line Properties sheet (the X one also its length).
  const tt::SceneBox& body = Scene().boxes[static_cast<std::size_t>(R().house.house)];
  auto drawable = [](const tt::SceneLine& line) {
    for (int c = 0; c < 4; ++c) {
      if (Scene().Sees(c, line.first) && Scene().Sees(c, line.second)) return true;
    }
    return false;
  };
  std::map<int, int> sheetLines;  // axis kind -> scene line
  for (int l : body.lines) {
    const tt::SceneLine& line = Scene().lines[static_cast<std::size_t>(l)];
    if (drawable(line) && !sheetLines.count(line.axisKind)) sheetLines[line.axisKind] = l;
  }
  ASSERT_EQ(sheetLines.size(), 3u);
  ASSERT_TRUE(Frame().Execute(kCmdLine));
  const int axisCommands[] = {kCmdSkewLine, kCmdXAxisLine, kCmdYAxisLine, kCmdZAxisLine};
  int drawn = 0;
  for (int l : body.lines) {
    const tt::SceneLine& line = Scene().lines[static_cast<std::size_t>(l)];
    if (!drawable(line)) continue;
    const bool bySheet = sheetLines[line.axisKind] == l;
    const int lines = Doc().lines.Count();
    for (int c = 0; c < 4; ++c) {
      if (!Scene().Sees(c, line.first) || !Scene().Sees(c, line.second)) continue;
      ShowPhoto(c);
      ASSERT_TRUE(Frame().Execute(axisCommands[bySheet ? 0 : line.axisKind]));
      Settle();
      ASSERT_TRUE(Window().Logic().PanesPainted());
      DragBetween(c, line.first, line.second);
    }
    ASSERT_EQ(Doc().lines.Count(), lines + 1) << "scene line " << l;
    ++drawn;
  }
  EXPECT_GE(drawn, 8);

  ASSERT_TRUE(Frame().Execute(kCmdSelect));
  for (const auto& [kind, l] : sheetLines) {
    const tt::SceneLine& line = Scene().lines[static_cast<std::size_t>(l)];
    int camera = 0;
    while (!Scene().Sees(camera, line.first) || !Scene().Sees(camera, line.second)) ++camera;
    ShowPhoto(camera);
    const QPoint middle = (WhereSeen(camera, line.first) + WhereSeen(camera, line.second)) / 2;
    Click(View(), middle);
    Settle();
    const bool measured = l == R().house.measured;
    const bool opened = WithModal([] { Frame().Execute(kCmdProperties); },
                                  [kind, measured](QWidget& sheet) {
                                    // The General page: the Object page has
                                    // sense buttons of its own.
                                    QWidget* page = sheet.findChild<QTabWidget*>()->widget(0);
                                    auto* kinds = FindControl<QComboBox>(page, kLineKindCombo);
                                    kinds->setCurrentIndex(kind);
                                    emit kinds->activated(kind);
                                    FindControl<QRadioButton>(page, kForwardRadio)->click();
                                    if (measured) {
                                      FindControl<QLineEdit>(page, kLengthEdit)
                                          ->setText(QString::number(R().house.measuredLength));
                                    }
                                    PressOk(sheet);
                                  });
    ASSERT_TRUE(opened) << "line sheet of scene line " << l;
  }
  int axisLines = 0;
  for (vEdge* line : Doc().lines) {
    if (line->GetAxisType() < 1 || line->GetAxisType() > 3) continue;
    ++axisLines;
    EXPECT_EQ(line->sense, 1);
  }
  EXPECT_EQ(axisLines, drawn);

  // The faces that a photo shows whole, clicked corner by corner.
  ASSERT_TRUE(Frame().Execute(kCmdPolygon));
  ASSERT_TRUE(Frame().Execute(kCmdFourPointFace));
  for (int f = 0; f < static_cast<int>(Scene().faces.size()); ++f) {
    const tt::SceneFace& face = Scene().faces[static_cast<std::size_t>(f)];
    bool marked = true;
    for (int corner : face.corners) marked = marked && R().points.count(corner);
    const int camera = Scene().BestCameraFor(f);
    if (!marked || camera < 0) continue;
    const int faces = Doc().faces.Count();
    ShowPhoto(camera);
    for (int corner : face.corners) ClickAt(camera, corner);
    ASSERT_EQ(Doc().faces.Count(), faces + 1) << "scene face " << f;
    R().faces.push_back(f);
  }
  // Both roofs and the walls a photo shows whole: not the two walls that
  // face each other across the gap, nor one whose ground corner is hidden.
  EXPECT_GE(R().faces.size(), 7u);
  for (int box : {R().house.house, R().house.garage}) {
    const int roof = Scene().boxes[static_cast<std::size_t>(box)].faces[5];
    EXPECT_NE(std::find(R().faces.begin(), R().faces.end(), roof), R().faces.end()) << box;
  }
  ShowPhoto(0);
  SaveScreen("road-marked.png");
  EXPECT_TRUE(Person().MessageTexts().empty());
}

TEST_F(RoadGlTest, Step3CalculatesStationsAndPointsNearTheTruth) {
  // The project tree, open on its points while the calculation runs.
  ASSERT_TRUE(Frame().Execute(kCmdProjectTree));
  Settle();
  vProjectTreeWidget* tree = Frame().TreeWindow();
  ASSERT_NE(tree, nullptr);
  const auto pointsBranch = [tree] {
    const QList<QTreeWidgetItem*> found = tree->findItems("Points", Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  };
  ASSERT_NE(pointsBranch(), nullptr);
  pointsBranch()->setExpanded(true);

  ASSERT_TRUE(Frame().Execute(kCmdCalculate3D));
  Settle();
  ASSERT_TRUE(vCalculateDialog::IsOpen());
  QWidget& dialog = *g_calcDialog;
  EXPECT_EQ(FindControl<QLabel>(&dialog, kLocatedPointsLabel)->text().toInt(),
            static_cast<int>(R().points.size()));
  EXPECT_EQ(FindControl<QLabel>(&dialog, kLocatedCamerasLabel)->text().toInt(), 4);
  FindControl<QPushButton>(&dialog, kIdCancel)->click();  // it reads OK once the run ends
  Settle();
  tt::DeleteClosedWindows();
  EXPECT_FALSE(vCalculateDialog::IsOpen());
  // The tree kept its open branch, which now lists the points' coordinates.
  ASSERT_NE(pointsBranch(), nullptr);
  EXPECT_TRUE(pointsBranch()->isExpanded());
  ASSERT_GT(pointsBranch()->childCount(), 0);
  EXPECT_TRUE(pointsBranch()->child(0)->text(0).contains('(')) << pointsBranch()->child(0)->text(0).toStdString();
  tree->parentWidget()->close();
  Settle();
  tt::DeleteClosedWindows();
  Frame().MdiArea().subWindowList().front()->showMaximized();
  Settle(50);

  // A located point's mark, selected in a photo: Edit > Properties shows
  // the point's calculated coordinates.
  {
    // One away from the origin, so that every coordinate tells.
    const auto farthest = std::max_element(R().points.begin(), R().points.end(), [](const auto& a, const auto& b) {
      const vAxisStateCoord& u = a.second->positions.First()->coordinate;
      const vAxisStateCoord& v = b.second->positions.First()->coordinate;
      return std::abs(u.x) + std::abs(u.y) + std::abs(u.z) < std::abs(v.x) + std::abs(v.y) + std::abs(v.z);
    });
    const auto& [p, point] = *farthest;
    const int camera = CamerasSeeing(p).front();
    ShowPhoto(camera);
    ASSERT_TRUE(Frame().Execute(kCmdSelect));
    ClickAt(camera, p);
    const vPointPosition& position = *point->positions.First();
    std::array<QString, 3> shown;
    const bool opened = WithModal([] { Frame().Execute(kCmdProperties); },
                                  [&](QWidget& sheet) {
                                    // The General page, open first (the Object page has
                                    // statics of the same ids).
                                    QWidget* general = sheet.findChild<QTabWidget*>()->currentWidget();
                                    for (int axis = 0; axis < 3; ++axis) {
                                      shown[static_cast<std::size_t>(axis)] =
                                          FindControl<QLabel>(general, kCalculatedCoordinate[axis])->text();
                                    }
                                    FindControl<QPushButton>(&sheet, kIdCancel)->click();
                                  });
    ASSERT_TRUE(opened);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(shown[static_cast<std::size_t>(axis)].toStdString(),
                FormatOptionalNumber(position.coordinate.Value(axis), true))
          << axis;
    }
  }

  std::vector<Vec3> recovered;
  std::vector<Vec3> truth;
  for (const auto& [p, point] : R().points) {
    const vPointPosition* position = point->positions.First();
    ASSERT_TRUE(position->IsCoordinateKnown()) << p;
    const Vec3 at{position->coordinate.x, position->coordinate.y, position->coordinate.z};
    R().located[p] = at;
    recovered.push_back(at);
    truth.push_back(Scene().Position(p));
  }
  const tt::AlignmentReport aligned = tt::CompareUpToSimilarity(recovered, truth);
  R().toTruth = aligned.similarity;

  // How far the clicks can put things: a click lands within half a window
  // pixel of the corner on each axis, and a window pixel is `scale` picture
  // pixels, so a mark is off by at most 0.5 * scale * sqrt(2) picture
  // pixels, which turns its ray by that over the focal length in pixels. At
  // the farthest corner's distance that moves the ray sideways by `ray`.
  // Each point meets two to four such rays, from stations that were
  // themselves found from the same marks; five times one ray's error bounds
  // what that can add up to for four photos seeing each corner at 60 to 120
  // degrees apart.
  const tt::SceneCamera& camera = Scene().cameras.front();
  const double scale = View().Port().GetImageScale() * camera.pictureWidth;
  const double focalPixels = camera.focalLength / camera.filmWidth * camera.pictureWidth;
  double farthest = 0.0;
  for (const tt::SceneCamera& c : Scene().cameras) {
    for (const auto& [p, point] : R().points) farthest = std::max(farthest, (Scene().Position(p) - c.position).Norm());
  }
  const double ray = farthest * 0.5 * scale * std::sqrt(2.0) / focalPixels;
  const double tolerance = 5.0 * ray;
  EXPECT_LT(aligned.max, tolerance) << "rms " << aligned.rms << ", one ray " << ray;
  // The axis lines fix the axes and the given length the scale: the
  // model needs no turn and no scaling to lie on the truth.
  EXPECT_NEAR(aligned.similarity.scale, 1.0, tolerance / R().house.measuredLength);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_NEAR(aligned.similarity.rotation(i, j), i == j ? 1.0 : 0.0, 0.01) << i << j;
    }
  }
  // The stations: their distance from the model makes them less certain, by
  // the ratio of their distance to the model's size.
  for (int c = 0; c < 4; ++c) {
    const vStation* station = R().photos[static_cast<std::size_t>(c)]->GetStation();
    ASSERT_NE(station, nullptr);
    const Vec3 at{station->coordinate.x, station->coordinate.y, station->coordinate.z};
    R().stations.push_back(at);
    const Vec3 error = aligned.similarity.Apply(at) - Scene().cameras[static_cast<std::size_t>(c)].position;
    EXPECT_LT(error.Norm(), tolerance * farthest / Scene().Radius()) << "station " << c;
  }
}

TEST_F(RoadGlTest, Step4TexturesTheFacesShowsThemInThePreviewAndExports) {
  // Each face framed in the photo that sees it most squarely, a few window
  // pixels around its corners; the Texture Map dialog proposes a new
  // material and its files beside the photo, and OK cuts the texture and
  // gives the material to the faces inside the frame.
  std::set<std::string> textures;
  for (int f : R().faces) {
    const tt::SceneFace& face = Scene().faces[static_cast<std::size_t>(f)];
    const int camera = Scene().BestCameraFor(f);
    ShowPhoto(camera);
    ASSERT_TRUE(Frame().Execute(kCmdTextureMap));
    Settle();
    QRect frame;
    for (int corner : face.corners) frame |= QRect(WhereSeen(camera, corner), QSize(1, 1));
    frame.adjust(-4, -4, 4, 4);
    const bool opened = WithModal([&] { Drag(View(), frame.topLeft(), frame.bottomRight()); },
                                  [&](QWidget& dialog) {
                                    textures.insert(FindControl<QLineEdit>(&dialog, kBmpFileEdit)->text().toStdString());
                                    PressOk(dialog);
                                  });
    ASSERT_TRUE(opened) << "texture map of scene face " << f;
    Settle();
    // The select tool is current again.
    EXPECT_EQ(g_toolId, static_cast<int>(kModeSelect));
  }
  EXPECT_EQ(textures.size(), R().faces.size());
  for (const std::string& bmp : textures) EXPECT_TRUE(fs::exists(bmp)) << bmp;
  for (vFace* face : Doc().faces) {
    ASSERT_NE(face->material, nullptr);
    EXPECT_FALSE(face->material->TextureFileName().empty()) << face->material->name;
  }

  // The 3D preview: a ray from the eye through each sample pixel, carried
  // into the scene's frame by the similarity the calculation allows, meets
  // the true faces; where the nearest is a textured face, away from its
  // edges and from the light corner cell, the pixel has that face's hue.
  ASSERT_TRUE(Frame().Execute(kCmd3DPreview));
  vPreviewWindow* preview = Frame().PreviewWindow();
  ASSERT_NE(preview, nullptr);
  v3DViewWidget& widget = preview->Widget();
  ASSERT_TRUE(tt::SettleUntil([&widget] { return widget.isValid(); })) << "the 3D preview did not draw";
  // Closer, as a person would look at it.
  ASSERT_TRUE(Frame().Execute(kCmdZoomIn));
  Settle(50);
  const QImage picture = widget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  const v3DView& view = widget.View();
  const tt::Similarity& toTruth = R().toTruth;
  std::set<int> faceSeen;
  int samples = 0;
  int matching = 0;
  const vViewport port = view.Viewport();
  // It opens large enough for every face to show over many sample pixels.
  ASSERT_GT(port.side, 400);
  for (int y = port.top + 2; y < port.top + port.side; y += 5) {
    for (int x = port.left + 2; x < port.left + port.side; x += 5) {
      const vLine3d ray = view.PickRay(x, y);
      const Vec3 from = toTruth.Apply(Vec3{ray.origin.x, ray.origin.y, ray.origin.z});
      const Vec3 along = toTruth.rotation * Vec3{ray.direction.x, ray.direction.y, ray.direction.z};
      const std::optional<FaceHit> hit = NearestFace(Scene(), from, along);
      if (!hit || std::find(R().faces.begin(), R().faces.end(), hit->face) == R().faces.end()) continue;
      const tt::SceneFace& face = Scene().faces[static_cast<std::size_t>(hit->face)];
      const std::optional<int> hue = SteadyHue(face, hit->u, hit->v);
      if (!hue) continue;
      ++samples;
      const QRgb shown = picture.pixel(x, y);
      if (HueDistance(Hue(shown), *hue) <= kHueTolerance && QColor(shown).hsvSaturation() > 60) {
        ++matching;
        faceSeen.insert(hit->face);
      }
    }
  }
  EXPECT_GT(samples, 200);
  // The model lies within a few centimetres of the truth and the textures
  // were cut from JPEG photos: a few pixels at the checker cells' edges may
  // show the neighbour's colour.
  EXPECT_GE(matching, samples * 9 / 10) << matching << " of " << samples;
  EXPECT_GE(faceSeen.size(), 3u);
  SaveScreen("road-preview.png");

  // Export, VRML 2.0 and then DXF, through the Export sheet.
  for (const auto& [radio, name] : {std::pair{kVrml2Radio, "house.wrl"}, std::pair{kDxfRadio, "house.dxf"}}) {
    const fs::path file = R().dir.Path() / name;
    const bool opened = WithModal([] { Frame().Execute(kCmdExport); },
                                  [&, radio = radio](QWidget& sheet) {
                                    ChooseTab(sheet, "Export Options");
                                    FindControl<QRadioButton>(&sheet, radio)->click();
                                    FindControl<QLineEdit>(&sheet, kExportFileEdit)
                                        ->setText(QString::fromStdString(file.string()));
                                    PressOk(sheet);
                                  });
    ASSERT_TRUE(opened) << name;
    ASSERT_TRUE(fs::exists(file)) << file;
  }
  double trueArea = 0.0;
  for (int f : R().faces) trueArea += FaceArea(Scene(), Scene().faces[static_cast<std::size_t>(f)]);
  ExpectVrmlReads(R().dir.Path() / "house.wrl", trueArea, textures.size());
  ExpectDxfReads(R().dir.Path() / "house.dxf", trueArea);
  EXPECT_TRUE(Person().MessageTexts().empty());
}

TEST_F(RoadGlTest, Step5SavesClosesAndReopensTheModelUnchanged) {
  const ModelRecord before(Doc());
  ASSERT_GE(before.points.size(), 12u);
  ASSERT_EQ(before.stations.size(), 4u);
  const fs::path file = R().dir.Path() / "house.tsy";
  Person().QueueFiles({file.string()});
  ASSERT_TRUE(Frame().Execute(kCmdFileSaveAs));
  Settle();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(Doc().IsModified());
  // The main window names the file it was saved as.
  EXPECT_EQ(Frame().windowTitle(), "Tessary - house.tsy");
  // The new materials live in the project: the master material file stays
  // as it was.
  Person().QueueAnswer(kAnswerNo);
  ASSERT_TRUE(Frame().Execute(kCmdFileClose));
  Settle();
  tt::DeleteClosedWindows();
  EXPECT_TRUE(Frame().ProjectWindows().empty());
  EXPECT_EQ(Frame().Pane(0).text(), "");

  Person().QueueFiles({file.string()});
  ASSERT_TRUE(Frame().Execute(kCmdFileOpen));
  Settle(50);
  ASSERT_NE(R().program->Document(), nullptr);
  EXPECT_EQ(Frame().ProjectWindows().size(), 1u);
  const ModelRecord after(Doc());
  EXPECT_EQ(after.points, before.points);
  EXPECT_EQ(after.stations, before.stations);
  EXPECT_EQ(after.faces, before.faces);
  EXPECT_EQ(after.lines, before.lines);
  EXPECT_FALSE(Doc().IsModified());
  ASSERT_EQ(Person().MessageTexts().size(), 1u);
  EXPECT_NE(Person().MessageTexts().front().find("master material file"), std::string::npos);
  EXPECT_EQ(Person().UnusedAnswers(), 0u);
}

}  // namespace road_gl_test
