// Textures: the cut from a source photo, positions between the texture and
// its region of the source, the camera questions the source answers, the
// project file record and what a texture takes with it when it goes.

#include "model/texture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "geometry/rect2d.h"
#include "model/library_material.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "model/station.h"
#include "platform/archive.h"
#include "platform/picture_file.h"
#include "testing/test_support.h"

namespace texture_test {

namespace {

namespace tt = tsy::testing;

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

class RecordingView : public vImageViewSink {
 public:
  void InvalidateImageRect(const v2DRect&) override {}
  void ShowNoPicture() override { ++letGo; }
  int letGo = 0;
};

class TextureTest : public ::testing::Test {
 protected:
  TextureTest() {
    // Red on the left half, blue on the right.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(kRed);
    for (int y = 0; y < 32; ++y) {
      for (int x = 32; x < 64; ++x) image.setPixel(x, y, kBlue);
    }
    photoPath = (dir / "front.bmp").string();
    EXPECT_EQ(vPicture(image).SaveBmp(photoPath), picture_code::kOk);
    photo = project.AddPhoto(photoPath, nullptr, nullptr);
  }

  ~TextureTest() override { EmptyMaterialLibrary(); }

  // The region of the examples: the lower middle of the source.
  vTexture* Cut(const std::string& name = "cut.bmp") {
    return new vTexture(*photo, v2DRect(0.25, 0.5, 0.75, 1.0), {16, 8}, name);
  }

  void Locate(vPhoto* p) {
    p->station->SetCoord(0.0, 0.0, 0.0, kAxisComputed);
    p->orientationKnown = 1;
  }

  tt::ScratchDir dir;
  vProject project;
  std::string photoPath;
  vPhoto* photo = nullptr;
};

TEST_F(TextureTest, PositionsMapBetweenTheTextureAndItsRegion) {
  vTexture* texture = Cut();
  struct Case {
    double sx, sy, tx, ty;
  };
  const Case cases[] = {{0.5, 0.75, 0.5, 0.5},   {0.25, 0.5, 0.0, 0.0}, {0.75, 1.0, 1.0, 1.0},
                        {0.8, 0.6, 1.1, 0.2},    {0.0, 0.0, -0.5, -1.0}};
  for (const Case& c : cases) {
    const v2DPoint t = texture->ToTexture(v2DPoint(c.sx, c.sy));
    EXPECT_NEAR(t.x, c.tx, 1e-12);
    EXPECT_NEAR(t.y, c.ty, 1e-12);
    const v2DPoint s = texture->FromTexture(v2DPoint(c.tx, c.ty));
    EXPECT_NEAR(s.x, c.sx, 1e-12);
    EXPECT_NEAR(s.y, c.sy, 1e-12);
  }
}

TEST_F(TextureTest, CutTakesTheRegionOfTheSourcePictureUnderTheLowestFreeId) {
  // Image 2 is freed; the texture takes its id, as a photo would.
  vPhoto* second = project.AddPhoto(photoPath, nullptr, nullptr);
  vPhoto* third = project.AddPhoto(photoPath, nullptr, nullptr);
  ASSERT_EQ(second->Id(), 2);
  ASSERT_EQ(third->Id(), 3);
  delete second;
  ASSERT_EQ(g_imageIdCounter, 3);

  photo->FreeBuffer();  // the cut decodes the source again when needed
  vTexture* texture = new vTexture(*photo, v2DRect(0.5, 0.0, 1.0, 1.0), {16, 8}, "right.bmp");
  EXPECT_EQ(texture->Id(), 2);
  EXPECT_EQ(g_imageIdCounter, 3);
  EXPECT_EQ(texture->Path(), "right.bmp");
  EXPECT_EQ(texture->name, "right.bmp");
  EXPECT_EQ(texture->Width(), 16);
  EXPECT_EQ(texture->Height(), 8);
  EXPECT_TRUE(texture->IsReadable());
  ASSERT_NE(texture->FullBuffer(), nullptr);
  const vColor colour = texture->PixelColor(v2DPoint(0.5, 0.5));
  EXPECT_EQ(colour.ToCOLORREF(), 0xFF0000u);  // blue
  EXPECT_EQ(texture->source, photo);
  EXPECT_EQ(texture->region.left, 0.5);
  EXPECT_EQ(texture->region.bottom, 1.0);
  EXPECT_EQ(texture->flagA, 0);
  EXPECT_EQ(texture->flagB, 1);
  EXPECT_EQ(texture->owner, nullptr);
  EXPECT_FALSE(texture->IsInverted());
  EXPECT_EQ(project.textures.Count(), 1);
  EXPECT_TRUE(project.images.Contains(texture));
  EXPECT_EQ(project.images.FindById(2), texture);

  // An inverted source gives a texture with the inversion toggled.
  photo->ToggleInvert();
  vTexture* inverted = Cut();
  EXPECT_TRUE(inverted->IsInverted());
  EXPECT_EQ(project.textures.Tail()->item, inverted);
}

// Each cut once took a new id above all others, so that two textures cut
// again in turn a few hundred times passed the photo sets and the project
// could be saved but never opened again.
TEST_F(TextureTest, CuttingAgainAndAgainReusesTheLowestFreeIds) {
  vTexture* wall = Cut("wall.bmp");
  vTexture* roof = Cut("roof.bmp");
  ASSERT_EQ(wall->Id(), 2);
  ASSERT_EQ(roof->Id(), 3);
  for (int round = 0; round < 400; ++round) {
    delete wall;
    wall = Cut("wall.bmp");
    delete roof;
    roof = Cut("roof.bmp");
  }
  EXPECT_EQ(wall->Id(), 2);
  EXPECT_EQ(roof->Id(), 3);
  EXPECT_EQ(g_imageIdCounter, 3);

  // Saved, the project opens again with both.
  const auto path = dir / "recut.tsy";
  SaveProjectFile(project, path);
  OpenProjectFile(project, path);
  EXPECT_TRUE(project.imagesLeftOut.empty());
  ASSERT_EQ(project.textures.Count(), 2);
  EXPECT_EQ(project.textures.First()->Id(), 2);
  EXPECT_EQ(project.textures.Tail()->item->Id(), 3);
}

TEST_F(TextureTest, AMarkedPointIsFoundThroughTheSourceWithinTheRegion) {
  vTexture* texture = Cut();
  auto* inside = new vPoint(1);
  auto* outside = new vPoint(2);
  auto* edge = new vPoint(3);
  auto* unmarked = new vPoint(4);
  new vPointMark(photo, inside->GetPosition(0), kMarkExact, 0.5, 0.75);
  new vPointMark(photo, outside->GetPosition(0), kMarkExact, 0.8, 0.6);
  new vPointMark(photo, edge->GetPosition(0), kMarkExact, 0.75, 1.0);
  Locate(photo);

  v2DPoint at;
  v3DVector direction;
  ASSERT_EQ(texture->MarkRayOfPoint(*inside, at, direction, 1), 1);
  EXPECT_NEAR(at.x, 0.5, 1e-12);
  EXPECT_NEAR(at.y, 0.5, 1e-12);
  // The ray is the source's, through its mark.
  v2DPoint onSource;
  v3DVector expected;
  ASSERT_EQ(photo->MarkRayOfPoint(*inside, onSource, expected, 1), 1);
  EXPECT_EQ(direction.x, expected.x);
  EXPECT_EQ(direction.z, expected.z);

  EXPECT_EQ(texture->MarkRayOfPoint(*outside, at, direction, 1), 0);
  EXPECT_EQ(texture->MarkRayOfPoint(*edge, at, direction, 1), 1);
  EXPECT_EQ(texture->MarkRayOfPoint(*unmarked, at, direction, 1), 0);
  texture->source = nullptr;
  EXPECT_EQ(texture->MarkRayOfPoint(*inside, at, direction, 1), 0);
}

TEST_F(TextureTest, CameraQuestionsGoToTheSource) {
  vTexture* texture = Cut();
  EXPECT_EQ(texture->IsSolved(), 0);
  Locate(photo);
  EXPECT_EQ(texture->IsSolved(), 1);
  EXPECT_EQ(texture->GetStation(), photo->station);
  const v3DPoint ahead(0.3, -0.2, 10.0);
  const v2DPoint seen = photo->WorldToImage(ahead);
  EXPECT_EQ(texture->WorldToImage(ahead).x, seen.x);
  EXPECT_EQ(texture->WorldToImage(ahead).y, seen.y);

  texture->source = nullptr;
  EXPECT_EQ(texture->IsSolved(), 0);
  EXPECT_EQ(texture->GetStation(), nullptr);
}

TEST_F(TextureTest, RecordRoundTripsAndFindsSourceAndOwnerByName) {
  new vObject("Shed");
  auto* house = new vObject("House");
  vTexture* texture = Cut((dir / "wall.bmp").string());
  texture->flagA = 1;
  texture->flagB = 0;
  texture->owner = house;
  vArchive out;
  texture->Serialize(out);
  const int32_t id = texture->Id();
  delete texture;

  // Another object of the same name comes later: the last one is taken.
  auto* later = new vObject("House");
  g_imageIdCounter = 1;
  auto* read = new vTexture();
  vArchive in(out.Bytes());
  read->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(read->Id(), id);
  EXPECT_EQ(g_imageIdCounter, id);
  EXPECT_EQ(read->source, photo);
  EXPECT_EQ(read->owner, later);
  EXPECT_EQ(read->name, (dir / "wall.bmp").string());
  EXPECT_EQ(read->Path(), (dir / "wall.bmp").string());
  EXPECT_EQ(read->region.left, 0.25);
  EXPECT_EQ(read->region.top, 0.5);
  EXPECT_EQ(read->region.right, 0.75);
  EXPECT_EQ(read->region.bottom, 1.0);
  EXPECT_EQ(read->flagA, 1);
  EXPECT_EQ(read->flagB, 0);
}

// A texture record of an older version after the picture part.
std::vector<uint8_t> OldRecord(uint16_t version, int32_t id, const std::string& sourcePath,
                               const std::string& picturePath = std::string()) {
  vArchive out;
  vPhotoImage picture;
  if (!picturePath.empty()) picture.SetPath(picturePath);
  picture.Serialize(out);
  out << version << id << sourcePath << 0.1 << 0.2 << 0.3 << 0.4;
  if (version >= 1) out << std::string("old.bmp");
  return out.Bytes();
}

TEST_F(TextureTest, OlderRecordsLoadWithDefaultFlagsAndNoOwner) {
  new vObject("");
  for (uint16_t version : {0, 1}) {
    auto* read = new vTexture();
    read->flagA = 7;
    read->flagB = 7;
    vArchive in(OldRecord(version, 9, photoPath));
    read->Serialize(in);
    EXPECT_TRUE(in.AtEnd()) << version;
    EXPECT_EQ(read->flagA, 0);
    EXPECT_EQ(read->flagB, 1);
    EXPECT_EQ(read->owner, nullptr);
    EXPECT_EQ(read->source, photo);
    EXPECT_EQ(read->region.bottom, 0.4);
    EXPECT_EQ(read->name, version == 1 ? "old.bmp" : "");
    delete read;
  }
}

TEST_F(TextureTest, ASourcePathThatNamesNoOtherImageLeavesNoSource) {
  auto* read = new vTexture();
  vArchive in(OldRecord(1, 9, (dir / "elsewhere.bmp").string()));
  read->Serialize(in);
  EXPECT_EQ(read->source, nullptr);

  // A texture is never its own source, even when its picture has the path.
  const std::string self = (dir / "self.bmp").string();
  auto* loop = new vTexture();
  vArchive record(OldRecord(1, 9, self, self));
  loop->Serialize(record);
  EXPECT_EQ(loop->Path(), self);
  EXPECT_EQ(loop->source, nullptr);
  EXPECT_EQ(loop->IsSolved(), 0);
}

TEST_F(TextureTest, DamagedRecordsAreErrors) {
  for (int32_t id : {-1, 512}) {
    vTexture texture;
    vArchive in(OldRecord(2, id, photoPath));
    EXPECT_THROW(texture.Serialize(in), vArchiveError) << id;
  }
  std::vector<uint8_t> cut = OldRecord(1, 5, photoPath);
  cut.resize(cut.size() - 12);
  vTexture texture;
  vArchive in(cut);
  EXPECT_THROW(texture.Serialize(in), vArchiveError);
}

TEST_F(TextureTest, ATextureLetsGoOfItsViewsAndMaterialsWhenItGoes) {
  vTexture* texture = Cut();
  RecordingView view;
  texture->views.AddTail(&view);
  auto* material = new vLibraryMaterial("Wall");
  material->Register();
  material->SetTextureImage(texture);
  delete texture;
  EXPECT_EQ(view.letGo, 1);
  EXPECT_EQ(material->textureImage, nullptr);
  EXPECT_EQ(project.textures.Count(), 0);
  EXPECT_EQ(project.images.Count(), 1);

  // Deleting the source takes its textures with it.
  Cut();
  Cut();
  EXPECT_EQ(project.textures.Count(), 2);
  delete photo;
  EXPECT_EQ(project.textures.Count(), 0);
  EXPECT_EQ(project.images.Count(), 0);
}

}  // namespace

}  // namespace texture_test
