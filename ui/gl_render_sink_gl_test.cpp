// The OpenGL renderer on its own, in an offscreen context: a texture comes
// from a picture file the right way up, a picture that cannot be read gives
// no texture, handles are freed once, and triangles whose corners lie
// beyond the vertices are left out rather than read outside the buffers.

#include "ui/gl_render_sink.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "app/matrix4.h"
#include "testing/before_each_test_of.h"
#include "testing/qt_application.h"
#include "testing/test_support.h"

namespace gl_render_sink_gl_test {

namespace {

namespace tt = tsy::testing;

[[maybe_unused]] const bool g_application =
    tt::BeforeEachTestOf(__FILE__, [] { tt::QtApplication(); });

constexpr int kSide = 64;

class GLRenderSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_.create();
    ASSERT_TRUE(context_.create());
    ASSERT_TRUE(context_.makeCurrent(&surface_));
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    target_ = std::make_unique<QOpenGLFramebufferObject>(kSide, kSide, format);
    target_->bind();
    sink_ = std::make_unique<vGLRenderSink>();
    ASSERT_TRUE(sink_->IsValid());
  }
  void TearDown() override {
    sink_.reset();
    target_.reset();
    context_.doneCurrent();
  }

  // A frame that looks straight down -z at the square from -1 to 1 in x
  // and y, 4 away, filling the viewport.
  void Begin() {
    vGLFrame frame;
    frame.windowWidth = frame.windowHeight = frame.viewportSide = kSide;
    frame.background.Set(0, 0, 0);
    frame.modelView = vMatrix4::Translation(0, 0, -4).ColumnMajor();
    frame.projection = vMatrix4::Frustum(-1, 1, -1, 1, 4, 8).ColumnMajor();
    sink_->Begin(frame);
  }
  QImage Finish() {
    sink_->Finish();
    return target_->toImage().convertToFormat(QImage::Format_RGB32);
  }

  QOffscreenSurface surface_;
  QOpenGLContext context_;
  std::unique_ptr<QOpenGLFramebufferObject> target_;
  std::unique_ptr<vGLRenderSink> sink_;
};

// The square facing the eye, its texture coordinates running right and down
// the picture from its top-left corner.
const std::vector<vFloat3> kPositions = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
const std::vector<vFloat3> kNormals(4, vFloat3{0, 0, 1});
const std::vector<vFloat3> kPictureAt = {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}};
const std::vector<uint32_t> kSquare = {0, 3, 2, 0, 2, 1};

TEST_F(GLRenderSinkTest, APictureFileBecomesATextureWithItsTopRowAtTheTop) {
  tt::ScratchDir dir;
  QImage halves(8, 8, QImage::Format_RGB32);
  halves.fill(QColor(0, 0, 255));
  QPainter(&halves).fillRect(0, 0, 8, 4, QColor(255, 0, 0));
  const std::string path = (dir / "halves.png").string();
  ASSERT_TRUE(halves.save(QString::fromStdString(path)));

  const uint32_t texture = sink_->TextureFromFile(path);
  ASSERT_NE(texture, 0u);
  Begin();
  sink_->BindTexture(texture);
  sink_->Triangles({kPositions, kNormals, kPictureAt, kSquare}, vColor());
  const QImage picture = Finish();
  // Red above, blue below, at full strength where the face meets the light.
  EXPECT_EQ(picture.pixel(kSide / 2, kSide / 4), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(kSide / 2, 3 * kSide / 4), qRgb(0, 0, 255));
}

TEST_F(GLRenderSinkTest, APictureThatCannotBeReadGivesNoTexture) {
  tt::ScratchDir dir;
  tt::WriteFile(dir / "broken.jpg", "not a picture");
  EXPECT_EQ(sink_->TextureFromFile((dir / "broken.jpg").string()), 0u);
  EXPECT_EQ(sink_->TextureFromFile((dir / "missing.png").string()), 0u);
  EXPECT_EQ(sink_->TextureCount(), 0u);
}

TEST_F(GLRenderSinkTest, TexturesAreFreedOnceAndAFreedOneDrawsNothing) {
  QImage white(4, 4, QImage::Format_RGB32);
  white.fill(Qt::white);
  const uint32_t texture = sink_->TextureFromImage(white);
  ASSERT_EQ(sink_->TextureCount(), 1u);
  sink_->FreeTexture(texture);
  sink_->FreeTexture(texture);
  sink_->FreeTexture(12345);
  EXPECT_EQ(sink_->TextureCount(), 0u);

  // Bound after it was freed: the square is drawn in its material alone.
  const float red[] = {1, 0, 0, 1};
  sink_->SetMaterialProperty(1, vMaterialProperty::kDiffuse, red);
  sink_->SelectMaterial(1);
  Begin();
  sink_->BindTexture(texture);
  sink_->Triangles({kPositions, kNormals, kPictureAt, kSquare}, vColor());
  const QImage picture = Finish();
  const QRgb middle = picture.pixel(kSide / 2, kSide / 2);
  EXPECT_EQ(qRed(middle), 255);
  EXPECT_LT(qGreen(middle), 60);
}

TEST_F(GLRenderSinkTest, TrianglesWithCornersBeyondTheVerticesAreLeftOut) {
  const std::vector<uint32_t> corners = {0, 3, 2, 0, 2, 99};
  Begin();
  sink_->Triangles({kPositions, kNormals, {}, corners}, vColor());
  const QImage picture = Finish();
  // The lower-left half is drawn, the upper-right one is not.
  EXPECT_NE(picture.pixel(kSide / 4, 3 * kSide / 4), qRgb(0, 0, 0));
  EXPECT_EQ(picture.pixel(3 * kSide / 4, kSide / 4), qRgb(0, 0, 0));
}

TEST_F(GLRenderSinkTest, AFaceIsLitAlikeWhicheverWayItsNormalsPoint) {
  // As the scene nodes send a face: in both windings, so that one of them
  // faces the eye from either side.
  const std::vector<uint32_t> both = {0, 3, 2, 0, 2, 1, 2, 3, 0, 1, 2, 0};
  const std::vector<vFloat3> away(4, vFloat3{0, 0, -1});
  QImage pictures[2];
  for (int side = 0; side < 2; ++side) {
    Begin();
    sink_->Triangles({kPositions, side ? away : kNormals, {}, both}, vColor());
    pictures[side] = Finish();
  }
  const QRgb lit = pictures[0].pixel(kSide / 2, kSide / 2);
  EXPECT_GT(qGray(lit), 150);
  EXPECT_EQ(pictures[1].pixel(kSide / 2, kSide / 2), lit);
}

}  // namespace

}  // namespace gl_render_sink_gl_test
