/*
 * Checks the region the texture-map tool passes to its dialog and what OK and Cancel change
 * afterwards. The scene's dialogs record each call and give a preset answer, so no window opens. A
 * material waiting for its texture is made current for each test, and the faces are built from
 * marks at known fractions of the photo, which shows whether they are inside the dragged frame.
 */
#include "app/tools/texture_map_tool.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/update_hints.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "testing/tool_scene.h"

namespace texture_map_tool_test {

namespace {

using tsy::testing::ToolScene;

class TextureMapToolTest : public ::testing::Test {
 protected:
  TextureMapToolTest() {
    scene.toolHost.toolId = kModeTextureMap;
    material->pick = 1;
    g_currentMaterial = material.get();
  }
  ~TextureMapToolTest() override {
    // The global must not keep pointing at a material that the fixture is about to destroy.
    g_currentMaterial = nullptr;
    // The faces go before the material they use.
    scene.CloseDocument();
  }

  // A face on four new marks of the photo, with its two triangles there.
  vFace* Face(double left, double top, double right, double bottom) {
    vPointMark* a = ToolScene::Mark(scene.photo, left, top);
    vPointMark* b = ToolScene::Mark(scene.photo, right, top);
    vPointMark* c = ToolScene::Mark(scene.photo, right, bottom);
    vPointMark* d = ToolScene::Mark(scene.photo, left, bottom);
    auto* face = new vFace(1, 0, 1, a->Point(), b->Point(), c->Point(), d->Point(), scene.doc->currentObject);
    // The two triangles share the diagonal from a to c and together cover the whole rectangle.
    new vPhotoFaceTriangle(face, scene.photo, a, b, c);
    new vPhotoFaceTriangle(face, scene.photo, c, d, a);
    return face;
  }
  // The corners went through whole window pixels, so they match only to within a small tolerance.
  static void ExpectRect(const v2DRect& rect, double l, double t, double r, double b) {
    EXPECT_NEAR(rect.left, l, 0.002);
    EXPECT_NEAR(rect.top, t, 0.002);
    EXPECT_NEAR(rect.right, r, 0.002);
    EXPECT_NEAR(rect.bottom, b, 0.002);
  }

  ToolScene scene;
  // Declared after scene and therefore destroyed before it, which is why the destructor closes the
  // document itself.
  std::unique_ptr<vLibraryMaterial> material = std::make_unique<vLibraryMaterial>("wood");
};

TEST_F(TextureMapToolTest, AFrameDrawnEitherWayGivesTheSameSource) {
  // Cancel leaves the tool current and the material waiting, so the second drag starts under the
  // same conditions as the first.
  scene.dialogs.textureMapAnswer = false;
  scene.Drag(scene.At(0.2, 0.3), scene.At(0.8, 0.7));
  scene.Drag(scene.At(0.8, 0.7), scene.At(0.2, 0.3));
  ASSERT_EQ(scene.dialogs.textureMaps.size(), 2u);
  ExpectRect(scene.dialogs.textureMaps[0].source, 0.2, 0.3, 0.8, 0.7);
  ExpectRect(scene.dialogs.textureMaps[1].source, 0.2, 0.3, 0.8, 0.7);
  EXPECT_EQ(scene.dialogs.textureMaps[0].material, material.get());
  EXPECT_TRUE(scene.port.Overlays().IsEmpty());
}

TEST_F(TextureMapToolTest, AFrameReachingOutsideIsClampedToThePicture) {
  scene.dialogs.textureMapAnswer = false;
  scene.Drag(scene.At(-0.1, 0.5), scene.At(0.5, 1.2));
  ASSERT_EQ(scene.dialogs.textureMaps.size(), 1u);
  ExpectRect(scene.dialogs.textureMaps[0].source, 0.0, 0.5, 0.5, 1.0);
}

// A click makes no frame: the dialog would get an empty region to scale.
TEST_F(TextureMapToolTest, AClickOpensNoDialog) {
  const vIntPoint at = scene.At(0.5, 0.5);
  scene.Click(at);
  // A drag of seven pixels each way is still below the shortest band and counts as a click.
  scene.Drag(at, ToolScene::Offset(at, 7, 7));
  EXPECT_TRUE(scene.dialogs.textureMaps.empty());
  EXPECT_TRUE(scene.port.Overlays().IsEmpty());
  EXPECT_EQ(scene.toolHost.toolId, kModeTextureMap);
}

TEST_F(TextureMapToolTest, OkGivesTheMaterialToTheFacesInsideAndReturnsToSelect) {
  vFace* inside = Face(0.3, 0.3, 0.5, 0.5);
  vFace* outside = Face(0.7, 0.7, 0.9, 0.9);
  // Cleared so that the 1 checked below comes from the tool and not from building the faces.
  scene.doc->sceneOutOfDate = 0;
  scene.Drag(scene.At(0.2, 0.2), scene.At(0.6, 0.6));
  EXPECT_EQ(inside->material, material.get());
  EXPECT_NE(outside->material, material.get());
  EXPECT_EQ(material->pick, 0);
  EXPECT_EQ(scene.hints.hints.back(), kHintMaterialsChanged);
  EXPECT_EQ(scene.doc->sceneOutOfDate, 1);
  // The faces were selected only to receive the material, so none may stay selected.
  EXPECT_EQ(g_selectedFaces, 0);
  EXPECT_EQ(scene.toolHost.editModes, std::vector<int32_t>{kModeSelect});
}

// With no face in the frame the assignment is skipped, but the rest of the OK path still runs,
// including the change to the select tool.
TEST_F(TextureMapToolTest, OkWithoutAFaceInsideAssignsNothingAndReturnsToSelect) {
  vFace* outside = Face(0.7, 0.7, 0.9, 0.9);
  scene.Drag(scene.At(0.1, 0.1), scene.At(0.4, 0.4));
  EXPECT_NE(outside->material, material.get());
  EXPECT_EQ(scene.toolHost.editModes, std::vector<int32_t>{kModeSelect});
}

TEST_F(TextureMapToolTest, CancelChangesNothingButThePicture) {
  Face(0.3, 0.3, 0.5, 0.5);
  scene.dialogs.textureMapAnswer = false;
  const int repaints = scene.window.erasedPaints;
  scene.Drag(scene.At(0.2, 0.2), scene.At(0.6, 0.6));
  EXPECT_EQ(material->pick, 1);
  EXPECT_TRUE(scene.toolHost.editModes.empty());
  // Exactly one erasing repaint follows the cancelled dialog.
  EXPECT_EQ(scene.window.erasedPaints, repaints + 1);
}

// A current material that is not waiting for a pick does not stop the dialog; it just opens
// without a material.
TEST_F(TextureMapToolTest, OnlyAMaterialPickingATextureGoesToTheDialog) {
  material->pick = 0;
  scene.dialogs.textureMapAnswer = false;
  scene.Drag(scene.At(0.2, 0.2), scene.At(0.6, 0.6));
  ASSERT_EQ(scene.dialogs.textureMaps.size(), 1u);
  EXPECT_EQ(scene.dialogs.textureMaps[0].material, nullptr);
}

}  // namespace

}  // namespace texture_map_tool_test
