// The 3D preview drawn by OpenGL (Mesa under a virtual X server): the faces
// of a box whose sides carry distinct colours are where the camera puts
// them, a quartered picture lies on a face the same way round as
// view3dscene shows the exported VRML of the same model, and the wireframe
// shows alone when the solid faces are off. TSY_KEEP_FILES names a folder
// that keeps the pictures for a look by eye.

#include "ui/3d_view_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "export/export_drivers.h"
#include "export/mesh_node.h"
#include "app/update_hints.h"
#include "model/face.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project.h"
#include "testing/before_each_test_of.h"
#include "testing/qt_application.h"
#include "testing/scenes/located_box.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace t3d_view_widget_gl_test {

namespace {

namespace tt = tsy::testing;
namespace fs = std::filesystem;

[[maybe_unused]] const bool g_application =
    tt::BeforeEachTestOf(__FILE__, [] { tt::QtApplication(); });

// The first turn of the preview, as the tests know it.
constexpr double kFirstTurn[3][3] = {{-0.838872, 0.522168, 0.153734},
                                     {0.305907, 0.218635, 0.926617},
                                     {0.450238, 0.824342, -0.343142}};

// Shows the widget and takes its picture once OpenGL has drawn it.
QImage Picture(v3DViewWidget& widget, int width, int height) {
  widget.resize(width, height);
  widget.show();
  QElapsedTimer waited;
  waited.start();
  while (!widget.isValid() && waited.elapsed() < 10000) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
  QApplication::processEvents();
  return widget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

// Keeps a picture for a look by eye when TSY_KEEP_FILES names a folder.
void Keep(const QImage& picture, const std::string& name) {
  if (const char* keep = std::getenv("TSY_KEEP_FILES")) {
    picture.save(QString::fromStdString((fs::path(keep) / name).string()));
  }
}

// Which of red, green and blue are lit in a colour: a channel counts when
// it stands clearly above the weakest; none for greys.
int Channels(QRgb c) {
  const int r = qRed(c), g = qGreen(c), b = qBlue(c);
  const int low = std::min({r, g, b});
  if (std::max({r, g, b}) - low < 60) return 0;
  return (r - low > 60 ? 1 : 0) | (g - low > 60 ? 2 : 0) | (b - low > 60 ? 4 : 0);
}

// A model point in the preview's first view of a scene with the given
// centre and frustum scale a: the eye stands 6a before the centre on -z,
// looks along +z with +y up, and sees a frustum a wide at 4a. Pixels of a
// square viewport of the side, from its top left.
QPointF FirstViewPixel(const v3DPoint& p, const v3DPoint& centre, double a, int side) {
  const double d[3] = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
  double q[3];
  for (int r = 0; r < 3; ++r) q[r] = kFirstTurn[r][0] * d[0] + kFirstTurn[r][1] * d[1] + kFirstTurn[r][2] * d[2];
  const double depth = q[2] + 6.0 * a;
  const double across = -q[0] * 4.0 / depth;  // +x runs to the eye's left
  const double up = q[1] * 4.0 / depth;
  return QPointF((across + 1.0) / 2.0 * side, (1.0 - up) / 2.0 * side);
}

// How far the preview moves that picture so that the middle of the model's
// picture - halfway between its outermost vertices either way - lands in
// the middle of the viewport: the whole picture moves alike.
QPointF CentringShift(const std::vector<v3DPoint>& vertices, const v3DPoint& centre, double a, int side) {
  double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
  for (const v3DPoint& v : vertices) {
    const QPointF at = FirstViewPixel(v, centre, a, side);
    low[0] = std::min(low[0], at.x());
    high[0] = std::max(high[0], at.x());
    low[1] = std::min(low[1], at.y());
    high[1] = std::max(high[1], at.y());
  }
  return QPointF(side / 2.0 - (low[0] + high[0]) / 2.0, side / 2.0 - (low[1] + high[1]) / 2.0);
}

// The eight corners of a box.
std::vector<v3DPoint> BoxCorners(const v3DPoint& low, const v3DPoint& high) {
  std::vector<v3DPoint> corners;
  for (int k = 0; k < 8; ++k) {
    corners.emplace_back(k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z);
  }
  return corners;
}

// A model point in the preview's first view, its picture centred.
QPointF CentredViewPixel(const v3DPoint& p, const std::vector<v3DPoint>& vertices, const v3DPoint& centre,
                         double a, int side) {
  return FirstViewPixel(p, centre, a, side) + CentringShift(vertices, centre, a, side);
}

// A quartered picture: red, green above blue, yellow.
QImage Quarters(int side) {
  QImage picture(side, side, QImage::Format_RGB32);
  QPainter painter(&picture);
  const int h = side / 2;
  painter.fillRect(0, 0, h, h, QColor(255, 0, 0));
  painter.fillRect(h, 0, side - h, h, QColor(0, 255, 0));
  painter.fillRect(0, h, h, side - h, QColor(0, 0, 255));
  painter.fillRect(h, h, side - h, side - h, QColor(255, 255, 0));
  return picture;
}

class PreviewGlTest : public ::testing::Test {
 protected:
  PreviewGlTest() {
    InstallMeshNodeFactory(&factory_);
    g_nextRendererSlot = 1;
    project_.NewProject("unnamed-1", "Background");
  }
  ~PreviewGlTest() override {
    widget_.reset();
    InstallMeshNodeFactory(nullptr);
    EmptyMaterialLibrary();
  }

  v3DViewWidget& Widget() {
    if (!widget_) widget_ = std::make_unique<v3DViewWidget>(settings_);
    return *widget_;
  }

  static vLibraryMaterial* Colour(const char* name, double r, double g, double b) {
    auto* material = new vLibraryMaterial(name);
    material->diffuse.Set(r, g, b);
    material->Register();
    return material;
  }

  // The box (0, 0, 0)-(2, 1, 1) with a colour of its own on each side, in
  // the order low z, high z, low y, high y, low x, high x.
  static constexpr std::array<std::array<double, 3>, 6> kSideColours = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}}};
  void AddColouredBox() {
    std::array<vLibraryMaterial*, 6> materials{};
    for (std::size_t s = 0; s < 6; ++s) {
      materials[s] = Colour(("side " + std::to_string(s)).c_str(), kSideColours[s][0], kSideColours[s][1],
                            kSideColours[s][2]);
    }
    tt::AddBoxFaces(project_.currentObject, v3DPoint(0, 0, 0), v3DPoint(2, 1, 1), materials);
  }

  // A unit square in the plane y = 0, facing -y (towards the first view),
  // textured by a photo whose quartered picture has its top along z = 1
  // and its left at x = 0. Returns the square's material.
  vLibraryMaterial* AddQuarteredSquare() {
    const fs::path picturePath = dir_ / "quarters.png";
    Quarters(64).save(QString::fromStdString(picturePath.string()));
    vPhoto* photo = project_.AddPhoto(picturePath.string(), nullptr, nullptr);
    photo->name = picturePath.string();
    const v3DPoint corners[4] = {v3DPoint(0, 0, 1), v3DPoint(1, 0, 1), v3DPoint(1, 0, 0),
                                 v3DPoint(0, 0, 0)};
    const double marks[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    vPoint* points[4];
    for (int k = 0; k < 4; ++k) {
      points[k] = tt::LocatedPoint(corners[k]);
      points[k]->PlaceMark(photo, kMarkExact, marks[k][0], marks[k][1], 1, nullptr);
    }
    vLibraryMaterial* painted = Colour("painted", 1, 1, 1);
    painted->textureImage = photo;
    vFace* face = new vFace(1, 1, 1, points[0], points[1], points[2], points[3], project_.currentObject);
    face->material = painted;
    return painted;
  }

  vSceneNodeFactory factory_;
  vProject project_;
  v3DPreviewSettings settings_;
  std::unique_ptr<v3DViewWidget> widget_;
  tt::ScratchDir dir_;
};

TEST_F(PreviewGlTest, TheBoxShowsTheFacesTurnedToTheEyeWhereTheCameraPutsThem) {
  const auto& colours = kSideColours;
  AddColouredBox();
  settings_.showWire = 0;
  const QImage picture = Picture(Widget(), 320, 256);
  Keep(picture, "preview-box.png");
  ASSERT_EQ(picture.size(), QSize(320, 256));
  // The 256 pixels square viewport stands in the middle of the 320 wide window.
  const QPointF left(32, 0);

  // The box's sides sum to 4: a = 4/3 about the centre (1, 0.5, 0.5).
  const v3DPoint centre(1.0, 0.5, 0.5);
  const double a = 4.0 / 3.0;
  // Where the eye stands in the model, to tell the faces it sees.
  const v3DPoint eye(centre.x - 6 * a * kFirstTurn[2][0], centre.y - 6 * a * kFirstTurn[2][1],
                     centre.z - 6 * a * kFirstTurn[2][2]);
  const std::array<v3DPoint, 6> middles = {v3DPoint(1, 0.5, 0), v3DPoint(1, 0.5, 1),
                                           v3DPoint(1, 0, 0.5), v3DPoint(1, 1, 0.5),
                                           v3DPoint(0, 0.5, 0.5), v3DPoint(2, 0.5, 0.5)};
  const std::array<v3DVector, 6> outwards = {v3DVector(0, 0, -1), v3DVector(0, 0, 1),
                                             v3DVector(0, -1, 0), v3DVector(0, 1, 0),
                                             v3DVector(-1, 0, 0), v3DVector(1, 0, 0)};
  int seen = 0;
  std::array<int, 8> pixelsOf{};
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) ++pixelsOf[static_cast<std::size_t>(Channels(picture.pixel(x, y)))];
  }
  for (std::size_t s = 0; s < 6; ++s) {
    const int channels = (colours[s][0] > 0 ? 1 : 0) | (colours[s][1] > 0 ? 2 : 0) | (colours[s][2] > 0 ? 4 : 0);
    const v3DVector toEye(eye.x - middles[s].x, eye.y - middles[s].y, eye.z - middles[s].z);
    const bool facing = outwards[s].x * toEye.x + outwards[s].y * toEye.y + outwards[s].z * toEye.z > 0;
    if (!facing) {
      EXPECT_EQ(pixelsOf[static_cast<std::size_t>(channels)], 0) << "side " << s << " is hidden";
      continue;
    }
    ++seen;
    const QPointF at = left + CentredViewPixel(middles[s], BoxCorners(v3DPoint(0, 0, 0), v3DPoint(2, 1, 1)),
                                               centre, a, 256);
    EXPECT_EQ(Channels(picture.pixel(at.toPoint())), channels) << "side " << s;
    EXPECT_GT(pixelsOf[static_cast<std::size_t>(channels)], 500) << "side " << s;
  }
  EXPECT_EQ(seen, 3);
  // Beyond the box, and left and right of the square viewport, the background.
  for (const QPoint at : {QPoint(34, 2), QPoint(285, 253), QPoint(10, 128), QPoint(300, 128)}) {
    EXPECT_EQ(picture.pixel(at), qRgb(127, 127, 127)) << at.x() << ',' << at.y();
  }
}

// View > All puts the middle of the model's picture in the middle of the
// window, whatever the window's shape: a house with a low garage beside it,
// far from symmetric about its box's centre, read back from the screen.
TEST_F(PreviewGlTest, AllCentresTheModelsPictureInTheWindowAtAnyShape) {
  std::array<vLibraryMaterial*, 6> walls{};
  walls.fill(Colour("walls", 0.8, 0.3, 0.2));
  tt::AddBoxFaces(project_.currentObject, v3DPoint(0, 0, 0), v3DPoint(10, 6, 7), walls);
  tt::AddBoxFaces(project_.currentObject, v3DPoint(11, 1, 0), v3DPoint(17, 5, 2.5), walls);
  for (const QSize shape : {QSize(791, 850), QSize(1600, 878), QSize(243, 850)}) {
    Picture(Widget(), shape.width(), shape.height());
    Widget().View().OnZoomAll();
    QApplication::processEvents();
    const QImage shown = Widget().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), shape);
    Keep(shown, "preview-all-" + std::to_string(shape.width()) + "x" + std::to_string(shape.height()) + ".png");
    const QRgb background = shown.pixel(0, 0);
    int left = shown.width(), right = -1, top = shown.height(), bottom = -1;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) == background) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    SCOPED_TRACE(testing::Message() << shape.width() << " x " << shape.height() << ": model " << left << "-"
                                    << right << " across, " << top << "-" << bottom << " down");
    ASSERT_GE(right, left);
    // Pixel centres, so that a picture as wide as the window is centred.
    EXPECT_NEAR((left + right + 1) / 2.0, shape.width() / 2.0, 2.0);
    EXPECT_NEAR((top + bottom + 1) / 2.0, shape.height() / 2.0, 2.0);
    // The model fills a good part of the square the view draws in.
    const int side = std::min(shape.width(), shape.height());
    EXPECT_GT(right - left, side / 3);
  }
  widget_.reset();
}

TEST_F(PreviewGlTest, PrintingPutsTheViewportOnThePageAsTheWindowShowsIt) {
  tt::ScriptedPerson person;
  AddColouredBox();
  settings_.showWire = 0;
  const QImage window = Picture(Widget(), 320, 256);

  person.QueuePrintChoice(true);
  ASSERT_TRUE(Widget().RunCommand(kCmdFilePrint));
  ASSERT_TRUE(Widget().RunCommand(kCmdFilePrintPreview));  // looked at, then closed
  ASSERT_EQ(person.PrintJobs().size(), 2u);
  EXPECT_TRUE(person.PrintJobs()[0].printed);
  EXPECT_EQ(person.PrintJobs()[0].documentName, "3D Preview");
  EXPECT_FALSE(person.PrintJobs()[1].printed);
  const QImage& page = person.PrintJobs()[0].pages.at(0);
  Keep(page, "preview-printed.png");
  EXPECT_EQ(person.PrintJobs()[1].pages.at(0), page);

  // The letter page of 800 x 1050 dots keeps 39 dots (10 mm) free: the
  // square viewport, 32 pixels in from the window's left, becomes 722 dots
  // square at the top. Where the window shows one colour around a pixel,
  // the page shows it too.
  const int left = 32;
  const double scale = 722.0 / 256.0;
  int compared = 0;
  for (int y = 2; y < 254; y += 3) {
    for (int x = 2; x < 254; x += 3) {
      const int channels = Channels(window.pixel(left + x, y));
      bool uniform = true;
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          uniform = uniform && Channels(window.pixel(left + x + dx, y + dy)) == channels;
        }
      }
      if (!uniform) continue;
      ++compared;
      const QPoint at(39 + static_cast<int>((x + 0.5) * scale), 39 + static_cast<int>((y + 0.5) * scale));
      ASSERT_EQ(Channels(page.pixel(at)), channels) << x << ", " << y;
    }
  }
  EXPECT_GT(compared, 5000);
  // The background in the square's corners; the paper around it, and none
  // of the window right of the viewport.
  EXPECT_EQ(page.pixel(42, 42), qRgb(127, 127, 127));
  EXPECT_EQ(page.pixel(758, 758), qRgb(127, 127, 127));
  for (const QPoint& paper : {QPoint(20, 20), QPoint(400, 20), QPoint(780, 400), QPoint(400, 780)}) {
    EXPECT_EQ(page.pixel(paper), qRgb(255, 255, 255)) << paper.x() << ", " << paper.y();
  }
  // The viewport is rendered anew at the size asked for, not enlarged from
  // the window.
  EXPECT_EQ(Widget().RenderViewport(512).size(), QSize(512, 512));
}

TEST_F(PreviewGlTest, WithoutOpenGLThereIsNothingToPrint) {
  tt::ScriptedPerson person;
  ASSERT_TRUE(Widget().RunCommand(kCmdFilePrint));  // never shown: no renderer
  EXPECT_TRUE(person.PrintJobs().empty());
  EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"Unable to print 3D Preview."});
}

TEST_F(PreviewGlTest, TheWireframeShowsAloneWhenTheFacesAreOff) {
  tt::AddBoxFaces(project_.currentObject, v3DPoint(0, 0, 0), v3DPoint(2, 1, 1));
  settings_.showSolid = 0;
  settings_.background.Set(0.0, 0.0, 0.4);
  const QImage picture = Picture(Widget(), 256, 256);
  Keep(picture, "preview-wire.png");
  const v3DPoint centre(1.0, 0.5, 0.5);
  const double a = 4.0 / 3.0;
  const std::vector<v3DPoint> corners = BoxCorners(v3DPoint(0, 0, 0), v3DPoint(2, 1, 1));
  // Near the middle of each edge a white pixel; at each face's middle the
  // background shows through.
  const std::array<std::pair<v3DPoint, v3DPoint>, 3> edges = {
      {{v3DPoint(0, 0, 0), v3DPoint(2, 0, 0)},
       {v3DPoint(0, 0, 0), v3DPoint(0, 0, 1)},
       {v3DPoint(2, 1, 1), v3DPoint(2, 0, 1)}}};
  for (const auto& [from, to] : edges) {
    const v3DPoint middle((from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2);
    const QPoint at = CentredViewPixel(middle, corners, centre, a, 256).toPoint();
    bool white = false;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) white = white || picture.pixel(at + QPoint(dx, dy)) == qRgb(255, 255, 255);
    }
    EXPECT_TRUE(white) << at.x() << ',' << at.y();
  }
  const QPoint face = CentredViewPixel(v3DPoint(1, 0, 0.5), corners, centre, a, 256).toPoint();
  EXPECT_EQ(picture.pixel(face), qRgb(0, 0, 102));
}

// The middle of each quarter's colour in a picture, where it shows.
std::array<std::optional<QPointF>, 4> QuarterMiddles(const QImage& picture) {
  const int wanted[4] = {1, 2, 4, 3};  // red, green, blue, yellow
  std::array<std::optional<QPointF>, 4> middles;
  for (int q = 0; q < 4; ++q) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        if (Channels(picture.pixel(x, y)) != wanted[q]) continue;
        sx += x;
        sy += y;
        ++n;
      }
    }
    if (n > 100) middles[static_cast<std::size_t>(q)] = QPointF(sx / n, sy / n);
  }
  return middles;
}

// The rotation with the columns as axis and angle, for a VRML orientation.
std::array<double, 4> AxisAngle(const double m[3][3]) {
  // Through the quaternion, which has no trouble near half a turn.
  const double trace = m[0][0] + m[1][1] + m[2][2];
  double w, x, y, z;
  if (trace > 0) {
    const double s = 2.0 * std::sqrt(trace + 1.0);
    w = s / 4;
    x = (m[2][1] - m[1][2]) / s;
    y = (m[0][2] - m[2][0]) / s;
    z = (m[1][0] - m[0][1]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
    w = (m[2][1] - m[1][2]) / s;
    x = s / 4;
    y = (m[0][1] + m[1][0]) / s;
    z = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
    w = (m[0][2] - m[2][0]) / s;
    x = (m[0][1] + m[1][0]) / s;
    y = s / 4;
    z = (m[1][2] + m[2][1]) / s;
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
    w = (m[1][0] - m[0][1]) / s;
    x = (m[0][2] + m[2][0]) / s;
    y = (m[1][2] + m[2][1]) / s;
    z = s / 4;
  }
  const double sine = std::sqrt(x * x + y * y + z * z);
  if (sine < 1e-12) return {0, 0, 1, 0};
  return {x / sine, y / sine, z / sine, 2.0 * std::atan2(sine, w)};
}

// The project exported as VRML 2.0 and shown by view3dscene from the
// preview's first camera (the scene's centre and frustum scale given): the
// eye in model space, the eye's right, up and backward axes as the columns
// of its orientation, and a field of view whose half has the tangent 1/4.
// A null picture, with the reason, when it cannot be had.
QImage SeenByView3dscene(vProject& project, const fs::path& folder, const v3DPoint& centre, double a,
                         int side, std::string& error) {
  if (!ExportVrml2(project, (folder / "export.wrl").string(), 0, &error)) return QImage();
  const double eye[3] = {centre.x - 6 * a * kFirstTurn[2][0], centre.y - 6 * a * kFirstTurn[2][1],
                         centre.z - 6 * a * kFirstTurn[2][2]};
  double axes[3][3];
  for (int r = 0; r < 3; ++r) {
    axes[r][0] = -kFirstTurn[0][r];
    axes[r][1] = kFirstTurn[1][r];
    axes[r][2] = -kFirstTurn[2][r];
  }
  const std::array<double, 4> turn = AxisAngle(axes);
  {
    std::ofstream out(folder / "seen.wrl");
    out << "#VRML V2.0 utf8\n"
        << "Background { skyColor 0.5 0.5 0.5 }\n"
        << "Viewpoint { position " << eye[0] << ' ' << eye[1] << ' ' << eye[2] << " orientation "
        << turn[0] << ' ' << turn[1] << ' ' << turn[2] << ' ' << turn[3] << " fieldOfView "
        << 2.0 * std::atan(0.25) << " }\n"
        << "Inline { url \"export.wrl\" }\n";
  }
  const fs::path shot = folder / "view3dscene.png";
  const std::string size = std::to_string(side) + "x" + std::to_string(side);
  const tt::CommandResult run = tt::RunCommand(
      "cd " + tt::ShellQuote(folder.string()) + " && view3dscene seen.wrl --screenshot 0 " +
      tt::ShellQuote(shot.string()) + " --geometry " + size + " -H --hide-menu --no-sound");
  QImage picture(QString::fromStdString(shot.string()));
  if (picture.isNull() || picture.size() != QSize(side, side)) {
    error = "view3dscene made no picture: " + run.output;
    return QImage();
  }
  return picture.convertToFormat(QImage::Format_RGB32);
}

TEST_F(PreviewGlTest, AQuarteredPictureLiesOnItsFaceAsView3dsceneShowsTheExport) {
  AddQuarteredSquare();
  settings_.showWire = 0;

  const QImage ours = Picture(Widget(), 256, 256);
  Keep(ours, "preview-quarters.png");
  const auto mine = QuarterMiddles(ours);
  for (const auto& middle : mine) ASSERT_TRUE(middle.has_value());
  // Red and green over blue and yellow, red and blue left of green and
  // yellow: the picture upright and not mirrored.
  EXPECT_LT(mine[0]->x(), mine[1]->x());
  EXPECT_LT(mine[2]->x(), mine[3]->x());
  EXPECT_LT(mine[0]->y(), mine[2]->y());
  EXPECT_LT(mine[1]->y(), mine[3]->y());

  if (!tt::HasCommand("view3dscene")) GTEST_SKIP() << "view3dscene is not installed";
  std::string error;
  const v3DPoint centre(0.5, 0.0, 0.5);
  const double a = 2.0 / 3.0;
  const QImage theirs = SeenByView3dscene(project_, dir_.Path(), centre, a, 256, error);
  ASSERT_FALSE(theirs.isNull()) << error;
  Keep(theirs, "view3dscene-quarters.png");
  const auto seen = QuarterMiddles(theirs);
  // The preview centres the square's picture; view3dscene shows it as the
  // camera sees it.
  const QPointF shift = CentringShift(BoxCorners(v3DPoint(0, 0, 0), v3DPoint(1, 0, 1)), centre, a, 256);
  for (int q = 0; q < 4; ++q) {
    ASSERT_TRUE(seen[static_cast<std::size_t>(q)].has_value()) << q;
    const QPointF d = *seen[static_cast<std::size_t>(q)] + shift - *mine[static_cast<std::size_t>(q)];
    EXPECT_LT(std::hypot(d.x(), d.y()), 4.0) << "quarter " << q;
  }
}

}  // namespace

namespace {

// A solved project made from painted photos: a box whose faces take their
// texture from the first photo, and a plainly coloured slab beside it. Its
// pictures, solid and as wire, are the ones to look at by eye.
TEST_F(PreviewGlTest, ASolvedProjectShowsItsPhotoTexturesAndItsWire) {
  // Built on its own project: the fixture's goes first.
  project_.Reset();
  tt::SyntheticScene scene;
  scene.AddBox({0.5, 0.5, 0.5}, {1, 1, 1});
  tt::SceneCamera model;
  model.pictureWidth = 320;
  model.pictureHeight = 240;
  // The first photo looks from where the preview first does: in front, to
  // the left and above.
  scene.AddCameras(tt::CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()),
                                     25.0, 240.0));
  tt::SceneProjectOptions options;
  options.pictureFolder = dir_.Path();
  options.placeTruth = true;
  tt::SceneProject built(scene, options);
  vProject& project = built.Project();
  vLibraryMaterial* photoTexture = Colour("photo", 1, 1, 1);
  photoTexture->textureImage = built.photos[0];
  built.photos[0]->name = built.pictures[0].string();
  for (const tt::SceneFace& f : scene.faces) {
    vPoint* p[4];
    for (int k = 0; k < 4; ++k) p[k] = built.points.at(static_cast<std::size_t>(f.corners[static_cast<std::size_t>(k)]));
    if (!p[0] || !p[1] || !p[2] || !p[3]) continue;
    new vFace(1, 1, 1, p[0], p[1], p[2], p[3], project.currentObject);
  }
  project.currentObject->material = photoTexture;
  std::array<vLibraryMaterial*, 6> slab;
  slab.fill(Colour("slab", 0.3, 0.6, 0.9));
  tt::AddBoxFaces(project.currentObject, v3DPoint(1.4, 0, 0), v3DPoint(2.4, 1, 0.3), slab);

  const QImage solid = Picture(Widget(), 400, 400);
  Keep(solid, "preview-solid.png");
  if (std::getenv("TSY_KEEP_FILES") && tt::HasCommand("view3dscene")) {
    // For the eye: the first photo, and the export as view3dscene shows it.
    Keep(QImage(QString::fromStdString(built.pictures[0].string())), "preview-photo-1.png");
    std::string error;
    const v3DView& view = Widget().View();
    Keep(SeenByView3dscene(project, dir_.Path(), view.SceneCentre(), view.FrustumScale(), 400, error),
         "view3dscene-solid.png");
  }
  // The painted checkers show as many colours; the slab as its own blue.
  QSet<QRgb> colours;
  int slabPixels = 0;
  for (int y = 0; y < solid.height(); ++y) {
    for (int x = 0; x < solid.width(); ++x) {
      const QRgb c = solid.pixel(x, y);
      colours.insert(c);
      if (qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 20) ++slabPixels;
    }
  }
  EXPECT_GT(colours.size(), 200);
  EXPECT_GT(slabPixels, 500);

  settings_.showSolid = 0;
  project.sceneOutOfDate = 1;
  Widget().View().OnUpdate(kHint3DModeChanged);
  QApplication::processEvents();
  const QImage wire = Widget().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  Keep(wire, "preview-wire-only.png");
  int white = 0, other = 0;
  for (int y = 0; y < wire.height(); ++y) {
    for (int x = 0; x < wire.width(); ++x) {
      const QRgb c = wire.pixel(x, y);
      if (c == qRgb(255, 255, 255)) ++white;
      else if (c != qRgb(127, 127, 127)) ++other;
    }
  }
  EXPECT_GT(white, 300);
  // Lines are not smoothed: nothing but white lines on the background.
  EXPECT_EQ(other, 0);
  widget_.reset();
}

}  // namespace

namespace {

// The middle of the pixels of a colour's channels, or nothing.
std::optional<QPointF> MiddleOf(const QImage& picture, int channels) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (Channels(picture.pixel(x, y)) != channels) continue;
      sx += x;
      sy += y;
      ++n;
    }
  }
  if (n < 100) return std::nullopt;
  return QPointF(sx / n, sy / n);
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

TEST_F(PreviewGlTest, DraggingWithTheLeftButtonTurnsTheModelAndOtherButtonsDoNot) {
  std::array<vLibraryMaterial*, 6> sides{};
  sides[tt::kSideLowY] = Colour("front", 0, 0, 1);
  tt::AddBoxFaces(project_.currentObject, v3DPoint(0, 0, 0), v3DPoint(2, 1, 1), sides);
  settings_.showWire = 0;
  const QImage before = Picture(Widget(), 256, 256);
  const std::optional<QPointF> front = MiddleOf(before, 4);
  ASSERT_TRUE(front.has_value());

  SendMouse(Widget(), QEvent::MouseButtonPress, QPoint(100, 128), Qt::RightButton, Qt::RightButton);
  SendMouse(Widget(), QEvent::MouseMove, QPoint(160, 128), Qt::NoButton, Qt::RightButton);
  SendMouse(Widget(), QEvent::MouseButtonRelease, QPoint(160, 128), Qt::RightButton, Qt::NoButton);
  QApplication::processEvents();
  EXPECT_EQ(Widget().grabFramebuffer().convertToFormat(QImage::Format_RGB32), before);

  SendMouse(Widget(), QEvent::MouseButtonPress, QPoint(100, 128), Qt::LeftButton, Qt::LeftButton);
  SendMouse(Widget(), QEvent::MouseMove, QPoint(130, 128), Qt::NoButton, Qt::LeftButton);
  SendMouse(Widget(), QEvent::MouseButtonRelease, QPoint(130, 128), Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
  const QImage after = Widget().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  Keep(after, "preview-turned.png");
  const std::optional<QPointF> turned = MiddleOf(after, 4);
  ASSERT_TRUE(turned.has_value());
  // The face the eye sees most squarely moves with the cursor, to the right.
  EXPECT_GT(turned->x(), front->x() + 5.0);
  EXPECT_NEAR(turned->y(), front->y(), 8.0);
}

}  // namespace

namespace {

TEST_F(PreviewGlTest, MovedIntoAnotherWindowThePreviewRegistersItsTexturesAgain) {
  vLibraryMaterial* painted = AddQuarteredSquare();

  const QImage first = Picture(Widget(), 256, 256);
  EXPECT_NE(painted->textureHandle, 0u);
  auto frame = std::make_unique<QWidget>();
  Widget().setParent(frame.get());
  frame->resize(256, 256);
  frame->show();
  const QImage again = Picture(Widget(), 256, 256);
  EXPECT_NE(painted->textureHandle, 0u);
  for (const auto& middle : QuarterMiddles(again)) EXPECT_TRUE(middle.has_value());
  EXPECT_EQ(QuarterMiddles(first)[0], QuarterMiddles(again)[0]);
  // Closing lets go of it.
  widget_.release();
  frame.reset();
  EXPECT_EQ(painted->textureHandle, 0u);
  EXPECT_EQ(painted->rendererSlot, vMaterial::kNoRendererSlot);
}

}  // namespace

}  // namespace t3d_view_widget_gl_test
