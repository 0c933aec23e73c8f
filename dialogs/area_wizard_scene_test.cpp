// The Area Wizard from photos to area on a synthetic scene: two photos of a
// concave outline lying on the ground beside a reference rectangle of known
// length. The corners are located through the wizard's controller, the
// outline drawn in the first photo, the project calculated by the wizard's
// calculating page with the shipped rules, and the area page must show the
// outline's true (shoelace) area.

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/mesh_node.h"
#include "app/image_view_port.h"
#include "dialogs/area_wizard.h"
#include "dialogs/area_wizard_pages.h"
#include "dialogs/area_wizard_sheet.h"
#include "dialogs/calculating_page.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/vertex_chain.h"
#include "testing/qt_application.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/scripted_person.h"
#include "testing/shipped_calculation.h"
#include "testing/test_support.h"

namespace area_wizard_scene_test {

namespace {

using namespace tsy::testing;

class QuietWindow : public vImageViewWindow {
 public:
  void InvalidateWindow(const vIntRect*, bool) override {}
};

// Point and face tools that find the scene's point under a click: the test
// names the point it clicks on, and the marks are the scene's own.
class SceneTools : public vAreaWizardTools {
 public:
  // The outline's corners are the tool's own, as the face tool's picks are:
  // the face keeps what it built from them.
  ~SceneTools() override {
    while (vChainVertex* vertex = chain.First()) {
      chain.Remove(vertex);
      delete vertex;
    }
  }
  void PointDown(vImageViewPort&, uint32_t, const vIntPoint&) override {}
  void PointUp(vImageViewPort& view, uint32_t, const vIntPoint&) override {
    placed = target ? target->FindMarkInPhoto(view.Photo()) : nullptr;
  }
  int PointCursor(vImageViewPort&) override { return 0; }
  void SetPointMode(int32_t, vPointMark*) override {}
  vPointMark* PointMark() const override { return placed; }
  // Each click adds a corner; a click on the first closes the outline into
  // a face of the first object.
  void FaceUp(vImageViewPort& view, uint32_t, const vIntPoint&) override {
    vPointMark* mark = target->FindMarkInPhoto(view.Photo());
    const v2DPoint at = mark->GetPosition(0);
    const bool closing = !chain.IsEmpty() && chain.First()->mark == mark;
    chain.AddTail(new vChainVertex(at, view.Photo(), mark, nullptr, 0));
    if (closing) face = new vFace(1, 0, 0, 0, chain, g_objects->First(), nullptr);
  }
  int FaceCursor(vImageViewPort&) override { return 0; }
  void SetFaceMode(int32_t) override {}

  vPoint* target = nullptr;
  vPointMark* placed = nullptr;
  vVertexChain chain;
  vFace* face = nullptr;
};

TEST(AreaWizardScene, ConcaveOutlineAreaFromTwoPhotos) {
  WithQtApplication app;
  ScriptedPerson person;
  // The program's meshes, which the area page measures.
  vSceneNodeFactory meshes;
  InstallMeshNodeFactory(&meshes);
  // The reference rectangle (L = 10 along X) and an L-shaped outline on the
  // ground, counter-clockwise.
  const double kLength = 10.0;
  SyntheticScene scene;
  std::vector<int> corners;
  for (const auto& c : {Vec3{0, 0, 0}, Vec3{kLength, 0, 0}, Vec3{kLength, 6, 0}, Vec3{0, 6, 0}})
    corners.push_back(scene.AddPoint(c));
  const std::vector<std::array<double, 2>> outline = {{2, 1}, {8, 1}, {8, 5}, {5, 5}, {5, 3}, {2, 3}};
  std::vector<int> outlinePoints;
  for (const auto& p : outline) outlinePoints.push_back(scene.AddPoint(Vec3{p[0], p[1], 0}));
  double shoelace = 0.0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const auto& a = outline[i];
    const auto& b = outline[(i + 1) % outline.size()];
    shoelace += a[0] * b[1] - b[0] * a[1];
  }
  shoelace = std::abs(shoelace) / 2.0;
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 2, model.DistanceToFrame(scene.Radius()), 55.0, 30.0));
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(scene, options);
  if (!g_objects->First()) new vObject("area");
  for (int point : corners) ASSERT_NE(built.points[static_cast<std::size_t>(point)], nullptr);
  for (int point : outlinePoints) ASSERT_NE(built.points[static_cast<std::size_t>(point)], nullptr);

  SceneTools tools;
  InstallAreaWizardTools(&tools);
  g_refType = 0;
  g_refLength = kLength;
  QPointer<vAreaWizardSheet> sheet = StartAreaWizard(nullptr);
  QuietWindow window;
  vImageViewPort first(window, nullptr);
  vImageViewPort second(window, nullptr);
  first.SetPhoto(built.photos[0]);
  second.SetPhoto(built.photos[1]);
  auto click = [&](vImageViewPort& view, int point) {
    tools.target = built.points[static_cast<std::size_t>(point)];
    AreaWizard().OnLButtonDown(view, 0, {0, 0});
    AreaWizard().OnLButtonUp(view, 0, {0, 0});
  };

  ASSERT_TRUE(sheet->SetActivePage(sheet->PageIndex(kAreaPageRefPoints)));
  for (int corner : corners) {
    click(first, corner);
    click(second, corner);
    sheet->PressButton(kPressNext);
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(sheet->GetCurrentPageId(), kAreaPageOutline);
  ASSERT_NE(AreaWizard().Square().fourthSide, nullptr);
  for (int point : outlinePoints) click(first, point);
  click(first, outlinePoints.front());
  ASSERT_NE(tools.face, nullptr);

  ASSERT_TRUE(sheet->SetActivePage(sheet->PageIndex(kAreaPageCalculating)));
  ::testing::AssertionResult solved = ::testing::AssertionFailure();
  sheet->CalculatingPage().SetCalculation([&] {
    solved = CalculateWithShippedRules();
    return static_cast<bool>(solved);
  });
  sheet->CalculatingPage().RunCalculation();
  ASSERT_TRUE(solved) << solved.message();
  ASSERT_TRUE(sheet->SetActivePage(sheet->PageIndex(kAreaPageArea)));
  const std::string text = sheet->ShowAreaPage().AreaText();
  const std::string prefix = "Calculated area: ";
  ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
  const double area = std::stod(text.substr(prefix.size()));
  EXPECT_NEAR(area, shoelace, 0.005 * shoelace) << text;

  delete sheet.data();
  InstallAreaWizardTools(nullptr);
  InstallMeshNodeFactory(nullptr);
}

}  // namespace

}  // namespace area_wizard_scene_test
