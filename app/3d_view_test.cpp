/*
 * Runs the preview view against an in-memory project and a fake window, so that its zoom, update
 * hints, material slots, warning and background are checked without a real renderer. A view is
 * built on the shared settings, given its host, initialised, and then drawn into a recording sink
 * whose triangles, lines and properties are compared. The current project, the material library,
 * the slot counter and the view pointer are globals, so the fixture sets up or resets what one
 * test could leave for the next.
 */
#include "app/3d_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/mesh_node.h"
#include "app/update_hints.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/project.h"
#include "model/scene_node.h"
#include "testing/scenes/located_box.h"
#include "testing/scenes/recording_renderer.h"

namespace t3d_view_test {

namespace {

namespace tt = tsy::testing;

// The window side: counts repaints, keeps the messages and lends its
// recording renderer while it has one.
class FakeWindow : public vView3dHost {
 public:
  void Repaint() override { ++repaints; }
  // Returning false is how the view learns that the renderer is gone; ReleaseMaterials then runs
  // the same release on a sink of its own. A test brings this about by resetting the renderer
  // member.
  bool WithRenderer(const std::function<void(vRenderSink&)>& work) override {
    if (!renderer) return false;
    work(*renderer);
    return true;
  }
  void ShowMessage(int32_t textId) override { messages.push_back(textId); }

  int repaints = 0;
  std::vector<int32_t> messages;
  std::unique_ptr<tt::RecordingRenderer> renderer = std::make_unique<tt::RecordingRenderer>();
};

// Register puts the material in the global library, which ReleaseMaterials walks. The tests keep
// the plain pointer without deleting it; EmptyMaterialLibrary ends its use.
vLibraryMaterial* NewMaterial(const char* name, double r, double g, double b) {
  auto* material = new vLibraryMaterial(name);
  material->diffuse.Set(r, g, b);
  material->Register();
  return material;
}

class PreviewTest : public ::testing::Test {
 protected:
  PreviewTest() {
    InstallMeshNodeFactory(&factory);
    // The counter is global, and the tests that expect the first material in slot 1 need it to
    // start there.
    g_nextRendererSlot = 1;
    project.NewProject("unnamed-1", "Background");
  }
  ~PreviewTest() override {
    // The destructor's body runs before the members are destroyed, so the factory pointer is
    // withdrawn while the factory still exists.
    InstallMeshNodeFactory(nullptr);
    EmptyMaterialLibrary();
    g_nextRendererSlot = 1;
  }

  // The preview set up in its window, 400 x 300.
  std::unique_ptr<v3DView> OpenPreview() {
    auto view = std::make_unique<v3DView>(settings);
    // The host comes before OnInitialUpdate, which asks it for the slot count and sends it the
    // warning; without a host both are skipped.
    view->SetHost(&window);
    view->OnInitialUpdate();
    view->SetViewport(400, 300);
    return view;
  }

  vSceneNodeFactory factory;
  vProject project;
  // The view keeps a reference to these settings, so a test changes what is drawn by writing here.
  // A view local to a test body goes before the fixture does.
  v3DPreviewSettings settings;
  FakeWindow window;
};

// Each Zoom In multiplies by 0.7, giving 0.7, 0.49 and 0.343. Zoom Out multiplies by 1.4, which is
// not the inverse: one step in and one out leave 0.98 of the zoom.
TEST_F(PreviewTest, ZoomInThreeTimesIsAThirdAndAllSetsOnePointTwo) {
  auto view = OpenPreview();
  tt::AddBoxFaces(project.currentObject, v3DPoint(0, 0, 0), v3DPoint(1, 1, 1));
  project.sceneOutOfDate = 1;
  EXPECT_DOUBLE_EQ(view->Zoom(), 1.0);
  for (int i = 0; i < 3; ++i) view->OnZoomIn();
  EXPECT_NEAR(view->Zoom(), 0.343, 1e-12);
  // Each zoom fits the camera again: the box's sides sum to 3.
  EXPECT_NEAR(view->FrustumScale(), 0.343, 1e-12);
  view->OnZoomOut();
  EXPECT_NEAR(view->Zoom(), 0.343 * 1.4, 1e-12);
  view->OnZoomAll();
  EXPECT_DOUBLE_EQ(view->Zoom(), 1.2);
  EXPECT_DOUBLE_EQ(view->FrustumScale(), 1.2);
  // Three steps in, one out and one All make five; opening the preview adds no repaint.
  EXPECT_EQ(window.repaints, 5);
}

TEST_F(PreviewTest, AProjectWithNothingLocatedGivesTheSmallestCamera) {
  auto view = OpenPreview();
  EXPECT_DOUBLE_EQ(view->FrustumScale(), 0.01);
  tt::RecordingRenderer sink;
  view->Draw(sink);
  EXPECT_TRUE(sink.triangles.empty());
  EXPECT_TRUE(sink.lines.empty());
}

TEST_F(PreviewTest, WithoutAProjectThePreviewDrawsNothing) {
  auto view = std::make_unique<v3DView>(settings);
  {
    // This project takes the fixture's place as the current one and leaves none when it goes, so
    // the view meets a null g_project although the fixture's project still exists.
    vProject other;  // published as the current project while it lives
  }
  view->SetHost(&window);
  view->OnInitialUpdate();
  tt::RecordingRenderer sink;
  view->Draw(sink);
  EXPECT_TRUE(sink.triangles.empty());
  EXPECT_DOUBLE_EQ(view->FrustumScale(), 0.01);
}

TEST_F(PreviewTest, TheSceneIsDrawnSolidAndAsWireAsTheSwitchesSay) {
  vLibraryMaterial* red = NewMaterial("red", 1, 0, 0);
  tt::AddBoxFaces(project.currentObject, v3DPoint(0, 0, 0), v3DPoint(2, 1, 1),
                  {red, nullptr, nullptr, nullptr, nullptr, nullptr});
  auto view = OpenPreview();
  EXPECT_DOUBLE_EQ(view->SceneCentre().x, 1.0);
  // The scale is the sum of the box's sides over 3, times the zoom: (2 + 1 + 1) / 3 at zoom 1.
  EXPECT_DOUBLE_EQ(view->FrustumScale(), 4.0 / 3.0);

  struct Case {
    int16_t solid, wire;
    std::size_t triangles, lines;
  };
  // Six faces of two triangles, each drawn in both windings; twelve edges.
  const Case cases[] = {{1, 1, 24, 12}, {1, 0, 24, 0}, {0, 1, 0, 12}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    // What the 3D Solid and 3D Wireframe commands do.
    settings.showSolid = c.solid;
    settings.showWire = c.wire;
    project.sceneOutOfDate = 1;
    // This hint only asks for a repaint, which the fake window counts without drawing, so Draw is
    // called by hand below.
    view->OnUpdate(kHint3DModeChanged);
    tt::RecordingRenderer sink;
    view->Draw(sink);
    EXPECT_EQ(sink.triangles.size(), c.triangles) << c.solid << c.wire;
    EXPECT_EQ(sink.lines.size(), c.lines) << c.solid << c.wire;
  }
}

TEST_F(PreviewTest, FacesWithoutMaterialTakeTheDefaultMaterialAndOthersTheirOwnSlot) {
  vLibraryMaterial* red = NewMaterial("red", 1, 0, 0);
  tt::AddBoxFaces(project.currentObject, v3DPoint(0, 0, 0), v3DPoint(1, 1, 1),
                  {red, nullptr, nullptr, nullptr, nullptr, nullptr});
  auto view = OpenPreview();
  tt::RecordingRenderer sink;
  view->Draw(sink);
  const std::vector<float> ambient = {0.15f, 0.03f, 0.12f};
  const std::vector<float> diffuse = {0.7f, 0.12f, 0.4f, 1.0f};
  const std::vector<float> specular = {1.0f, 0.1f, 0.1f};
  // The extra parentheses keep the preprocessor from splitting the macro's argument at the comma
  // inside the braces.
  EXPECT_EQ((sink.properties[{0, vMaterialProperty::kAmbient}]), ambient);
  EXPECT_EQ((sink.properties[{0, vMaterialProperty::kDiffuse}]), diffuse);
  EXPECT_EQ((sink.properties[{0, vMaterialProperty::kSpecular}]), specular);
  EXPECT_EQ((sink.properties[{0, vMaterialProperty::kShininess}]), std::vector<float>{100.0f});
  int inDefault = 0, inRed = 0;
  for (const auto& t : sink.triangles) {
    if (t.material == 0) ++inDefault;
    if (t.material == red->rendererSlot) ++inRed;
  }
  EXPECT_EQ(red->rendererSlot, 1);
  // One red face gives two triangles in two windings, 4 in all; the other five faces give 20 in
  // slot 0.
  EXPECT_EQ(inRed, 4);
  EXPECT_EQ(inDefault, 20);
}

TEST_F(PreviewTest, HintsRepaintRefitOrReleaseAndOthersAreIgnored) {
  vLibraryMaterial* wood = NewMaterial("wood", 0.7, 0.5, 0.3);
  auto* photo = new vPhoto("wood.jpg", nullptr, nullptr, 0);
  wood->textureImage = photo;
  auto view = OpenPreview();
  // No face uses this material, so drawing would not load its texture; it is realized directly.
  wood->Realize(*window.renderer);
  ASSERT_NE(wood->textureHandle, 0u);
  // Copied now because the release sets the material's handle back to 0.
  const uint32_t handle = wood->textureHandle;
  window.repaints = 0;

  for (int32_t ignored : {kHintNone, kHintPhotosChanged, kHintModelEdited, kHintIdle,
                          kHintProjectReset, kHintAfterFileDialog}) {
    view->OnUpdate(ignored);
  }
  EXPECT_EQ(window.repaints, 0);

  view->OnUpdate(kHint3DModeChanged);
  EXPECT_EQ(window.repaints, 1);

  // A calculation located a box: the camera is fitted to it.
  tt::AddBoxFaces(project.currentObject, v3DPoint(10, 0, 0), v3DPoint(11, 1, 1));
  project.sceneOutOfDate = 1;
  // Marking the scene out of date does not move the camera; the centre stays at 0 until the
  // calculated hint builds the scene.
  EXPECT_DOUBLE_EQ(view->SceneCentre().x, 0.0);
  view->OnUpdate(kHintCalculated);
  EXPECT_DOUBLE_EQ(view->SceneCentre().x, 10.5);
  EXPECT_EQ(window.repaints, 2);

  // Any value other than 1 would do: it makes the reset of the counter visible.
  g_nextRendererSlot = 7;
  view->OnUpdate(kHintMaterialsChanged);
  EXPECT_EQ(window.renderer->freed, std::vector<uint32_t>{handle});
  EXPECT_EQ(wood->textureHandle, 0u);
  EXPECT_EQ(wood->rendererSlot, vMaterial::kNoRendererSlot);
  EXPECT_EQ(g_nextRendererSlot, 1);
  EXPECT_EQ(window.repaints, 3);
  wood->textureImage = nullptr;
}

TEST_F(PreviewTest, ClosingReleasesEveryTextureAndReopeningRegistersTheMaterialsAgain) {
  vLibraryMaterial* red = NewMaterial("red", 1, 0, 0);
  vLibraryMaterial* wood = NewMaterial("wood", 0.7, 0.5, 0.3);
  auto* photo = new vPhoto("wood.jpg", nullptr, nullptr, 0);
  wood->textureImage = photo;
  tt::AddBoxFaces(project.currentObject, v3DPoint(0, 0, 0), v3DPoint(1, 1, 1),
                  {red, red, wood, wood, red, red});
  {
    auto view = OpenPreview();
    view->Draw(*window.renderer);
    EXPECT_NE(red->rendererSlot, vMaterial::kNoRendererSlot);
    EXPECT_NE(wood->textureHandle, 0u);
    // The release happens here and not in the view's destructor, so it must be called while the
    // view still exists.
    view->DestroyWindow();
  }
  // Two materials are released but only one had a texture to free.
  EXPECT_EQ(window.renderer->freed.size(), 1u);
  EXPECT_EQ(red->rendererSlot, vMaterial::kNoRendererSlot);
  EXPECT_EQ(wood->textureHandle, 0u);
  EXPECT_EQ(g_v3DView, nullptr);

  // The renderer went before the view: the materials forget it all the same.
  auto view = OpenPreview();
  view->Draw(*window.renderer);
  // The same recorder served both views: one load from the first drawing and one more now, because
  // closing had forgotten the handle.
  EXPECT_EQ(window.renderer->loaded.size(), 2u);
  window.renderer.reset();
  view->DestroyWindow();
  EXPECT_EQ(wood->textureHandle, 0u);
  EXPECT_EQ(red->rendererSlot, vMaterial::kNoRendererSlot);
  wood->textureImage = nullptr;
}

TEST_F(PreviewTest, TheWarningOnMaterialsComesOnlyWhenTheRendererKeepsTooFew) {
  // The limit is the slot count less one: with 16 slots, 15 uses are not more than 15 and pass,
  // while 16 uses warn.
  struct Case {
    int32_t slotCount;
    int materials;
    bool warned;
  };
  // A use is a material on an object; slot 0 is the default material's.
  const Case cases[] = {
      {16, 15, false},
      {16, 16, true},
      {1 << 30, 40, false},  // a renderer that keeps any number
  };
  for (const Case& c : cases) {
    vProject fresh;
    fresh.NewProject("unnamed-1", "Background");
    // Six materials go on each box, the last taking what remains: 16 materials fill two boxes and
    // four sides of a third. The sides left over stay null and do not count as uses.
    for (int box = 0; box * 6 < c.materials; ++box) {
      std::array<vLibraryMaterial*, 6> sides{};
      for (int s = 0; s < 6 && box * 6 + s < c.materials; ++s) {
        sides[static_cast<std::size_t>(s)] = NewMaterial(("m" + std::to_string(box * 6 + s)).c_str(), 0.5, 0.5, 0.5);
      }
      tt::AddBoxFaces(fresh.currentObject, v3DPoint(2 * box, 0, 0), v3DPoint(2 * box + 1, 1, 1), sides);
    }
    ASSERT_EQ(fresh.CountMaterialUses(), c.materials);
    FakeWindow host;
    host.renderer = std::make_unique<tt::RecordingRenderer>(c.slotCount);
    v3DView view(settings);
    view.SetHost(&host);
    view.OnInitialUpdate();
    ASSERT_EQ(host.messages.size(), c.warned ? 1u : 0u) << c.materials;
    if (c.warned) {
      EXPECT_EQ(host.messages[0], v3DView::kTooManyMaterialsText);
    }
    // The next case uses the names from m0 again, so it starts with an empty library.
    EmptyMaterialLibrary();
  }
}

TEST_F(PreviewTest, TheBackgroundComesFromTheSettingsAndTheChooserChangesBoth) {
  settings.background.Set(0.1, 0.2, 0.3);
  auto view = OpenPreview();
  EXPECT_DOUBLE_EQ(view->background.g, 0.2);

  vColor offered;
  vColor picked;
  picked.Set(1.0, 0.5, 0.0);
  view->OnBackgroundColor([&](const vColor& initial) -> std::optional<vColor> {
    offered = initial;
    return picked;
  });
  EXPECT_DOUBLE_EQ(offered.b, 0.3);
  EXPECT_DOUBLE_EQ(settings.background.g, 0.5);
  EXPECT_DOUBLE_EQ(view->background.g, 0.5);

  // An empty answer stands for Cancel: the settings keep the colour picked before, and the view
  // takes its background from them again.
  view->OnBackgroundColor([](const vColor&) { return std::optional<vColor>(); });
  EXPECT_DOUBLE_EQ(settings.background.r, 1.0);
  EXPECT_DOUBLE_EQ(view->background.r, 1.0);
}

TEST_F(PreviewTest, TheOnePreviewIsKnownAndCounted) {
  // The count covers the whole run and is not lowered when a view goes, so the test compares with
  // the value found here; only the pointer is cleared.
  const int32_t before = g_3DViewCount;
  {
    v3DView view(settings);
    EXPECT_EQ(g_v3DView, &view);
    EXPECT_EQ(g_3DViewCount, before + 1);
  }
  EXPECT_EQ(g_v3DView, nullptr);
  EXPECT_EQ(g_3DViewCount, before + 1);
}

}  // namespace

}  // namespace t3d_view_test
