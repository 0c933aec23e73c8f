// Materials: their Inventor, VRML 1.0, VRML 2.0 and MTL text, and the
// renderer slots and textures they take in the 3D preview.

#include "model/material.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "geometry/render_sink.h"
#include "model/photo_image.h"
#include "platform/picture_file.h"
#include "platform/text_stream.h"
#include "testing/test_support.h"

namespace material_test {

namespace {

namespace tt = tsy::testing;

// A brick-red material as the examples use it.
void MakeBrick(vMaterial& m) {
  // The blank in the name goes into the newmtl line as it stands, which MtlEntry checks.
  m.name = "Red brick";
  m.ambient.Set(0.2, 0.1, 0.1);
  m.diffuse.Set(0.8, 0.3, 0.3);
  m.specular.Set(0.0, 0.0, 0.0);
  m.transparency = 0.0;
  m.shininess = 0.5;
}

// The caller names Stream, and Writer is deduced from the lambda. The lambdas take their stream as
// auto&, so one helper serves the Inventor, VRML 1.0 and VRML 2.0 writers alike.
template <class Stream, class Writer>
std::string Written(Writer write) {
  // Declared before the stream that writes into it, so it is destroyed after the stream.
  std::stringbuf buffer;
  Stream out(&buffer);
  write(out);
  out.flush();
  return buffer.str();
}

TEST(Material, StartsWhiteOpaqueMattAndWithoutRendererState) {
  const vMaterial m;
  // Sums of ones and zeros are exact in floating point, so these comparisons need no tolerance.
  EXPECT_EQ(m.ambient.r + m.ambient.g + m.ambient.b, 3.0);
  EXPECT_EQ(m.diffuse.r + m.diffuse.g + m.diffuse.b, 3.0);
  EXPECT_EQ(m.specular.r + m.specular.g + m.specular.b, 0.0);
  EXPECT_EQ(m.emissive.r + m.emissive.g + m.emissive.b, 0.0);
  EXPECT_EQ(m.transparency, 0.0);
  EXPECT_EQ(m.shininess, 0.0);
  EXPECT_EQ(m.textureImage, nullptr);
  EXPECT_EQ(m.option, 0);
  // This is kNoRendererSlot. A start value of 0 would name the renderer's default material, and
  // Realize would take the material for one that has a slot already.
  EXPECT_EQ(m.rendererSlot, -1);
  EXPECT_EQ(m.textureHandle, 0u);
  EXPECT_EQ(m.TextureFileName(), "");
}

TEST(Material, InventorAndVrml1WriteTheColoursOnOneLine) {
  vMaterial m;
  MakeBrick(m);
  // The two blanks before shininess are meant: WriteTriple ends each colour with a blank, and the
  // shininess text starts with one of its own.
  const std::string node =
      "Material {\n"
      "ambientColor 0.2 0.1 0.1 diffuseColor 0.8 0.3 0.3 specularColor 0 0 0  shininess 0.5 "
      "transparency 0 }\n";
  // The texture flag is on, yet no Texture2 follows: without a picture ExportTextureReference
  // returns false before it looks at the stream.
  EXPECT_EQ(Written<vInventorStream>([&](auto& out) { m.WriteInventor(out, true); }), node);
  EXPECT_EQ(Written<vVrml1Stream>([&](auto& out) { m.WriteVrml1(out, true); }), node);
}

TEST(Material, TextureIsNamedByItsFileNameAlone) {
  vPhotoImage picture;
  // Here the last separator is the backslash at index 7, so TextureFileNamePart keeps the text
  // from index 8 on, "wall.bmp".
  picture.SetPath("C:\\maps\\wall.bmp");
  vMaterial m;
  MakeBrick(m);
  m.textureImage = &picture;
  const std::string inventor = Written<vInventorStream>([&](auto& out) { m.WriteInventor(out, true); });
  // The leading brace and line break belong to the Material node, so the search also proves that
  // Texture2 follows it directly.
  EXPECT_NE(inventor.find("}\nTexture2 { filename \"wall.bmp\" }\n"
                          "TextureCoordinateBinding { value PER_VERTEX_INDEXED }\n"),
            std::string::npos)
      << inventor;
  const std::string vrml1 = Written<vVrml1Stream>([&](auto& out) { m.WriteVrml1(out, true); });
  EXPECT_TRUE(vrml1.ends_with("}\nTexture2 { filename \"wall.bmp\" }\n")) << vrml1;
  EXPECT_EQ(vrml1.find("TextureCoordinateBinding"), std::string::npos);

  // Pictures chosen on this system have slashes.
  picture.SetPath("/home/me/maps/roof.jpg");
  // The whole text is compared: WriteVrml2 writes either the texture or the Material node, so the
  // colours are absent from a textured appearance.
  const std::string vrml2 = Written<vVrml2Stream>([&](auto& out) { m.WriteVrml2(out, true); });
  EXPECT_EQ(vrml2, "appearance Appearance {\ntexture ImageTexture { url \"roof.jpg\" }\n }\n");

  // Inventor names the file in a string, its quotes escaped; VRML names it
  // by URL, every byte but the plain ones as a %XX escape.
  picture.SetPath("/maps/my \"old\" fa\xC3\xA7" "ade.jpg");
  // The literal is cut after \xA7 because a hex escape takes in every hex digit that follows, and
  // the "a" of "ade" would join it. The two bytes of the ç pass into the Inventor string
  // unchanged.
  EXPECT_NE(Written<vInventorStream>([&](auto& out) { m.WriteInventor(out, true); })
                .find("Texture2 { filename \"my \\\"old\\\" fa\xC3\xA7" "ade.jpg\" }\n"),
            std::string::npos);
  // The blank is byte 0x20 and becomes %20, the quote 0x22 becomes %22, and C3 A7 becomes %C3%A7,
  // one escape per byte. UrlEscaped runs before QuotedField, so no quote is left for a backslash
  // to escape.
  EXPECT_TRUE(Written<vVrml1Stream>([&](auto& out) { m.WriteVrml1(out, true); })
                  .ends_with("Texture2 { filename \"my%20%22old%22%20fa%C3%A7ade.jpg\" }\n"));
  EXPECT_NE(Written<vVrml2Stream>([&](auto& out) { m.WriteVrml2(out, true); })
                .find("url \"my%20%22old%22%20fa%C3%A7ade.jpg\" }"),
            std::string::npos);
}

// What an export names its textures by: the stream's texture references
// when it has them.
TEST(Material, TheStreamsTextureReferencesNameTheTexture) {
  // Returns the full path with a prefix. That shows the stream's answer is used as it comes and
  // not cut down to a file name afterwards.
  struct Renaming : vTextureReferences {
    std::string Reference(const std::string& path) override { return "copy of " + path; }
  } renaming;
  vPhotoImage picture;
  picture.SetPath("/maps/wall.jpg");
  vMaterial m;
  m.textureImage = &picture;
  const std::string vrml2 = Written<vVrml2Stream>([&](auto& out) {
    // Must come before the write, since ExportTextureReference asks the stream for its references
    // at that moment.
    out.SetTextureReferences(&renaming);
    m.WriteVrml2(out, true);
  });
  // The reference is still URL-escaped: "copy of /maps/wall.jpg" has its two blanks turned into
  // %20, while the slashes are plain and stay.
  EXPECT_NE(vrml2.find("url \"copy%20of%20/maps/wall.jpg\""), std::string::npos) << vrml2;
}

TEST(Material, WithoutTheTextureFlagTheTextureIsLeftOut) {
  vPhotoImage picture;
  picture.SetPath("C:\\maps\\wall.bmp");
  vMaterial m;
  MakeBrick(m);
  m.textureImage = &picture;
  EXPECT_EQ(Written<vInventorStream>([&](auto& out) { m.WriteInventor(out, false); }).find("Texture2"),
            std::string::npos);
  EXPECT_EQ(Written<vVrml1Stream>([&](auto& out) { m.WriteVrml1(out, false); }).find("Texture2"),
            std::string::npos);
  const std::string vrml2 = Written<vVrml2Stream>([&](auto& out) { m.WriteVrml2(out, false); });
  // With textures off, VRML 2.0 falls back to the colours even though the material has a picture,
  // so the appearance is not left empty.
  EXPECT_NE(vrml2.find("material Material {"), std::string::npos);
  EXPECT_EQ(vrml2.find("ImageTexture"), std::string::npos);
  std::ostringstream mtl;
  m.WriteMtl(mtl, false);
  EXPECT_EQ(mtl.str().find("map_Kd"), std::string::npos);
}

TEST(Material, Vrml2AmbientIntensityIsTheColourLengthUpToFull) {
  // A colour and the text expected for its length. For 0.3, 0.4, 0 that is sqrt(0.09 + 0.16) =
  // 0.5; for the brick's 0.2, 0.1, 0.1 it is sqrt(0.06), written 0.244949. White gives about 1.73
  // and is held at 1.
  struct Case {
    double r, g, b;
    const char* intensity;
  };
  // A white ambient colour is √3 long; VRML 2.0 takes at most 1.
  const Case cases[] = {{1.0, 1.0, 1.0, "1"},     {0.6, 0.8, 0.0, "1"},   {0.3, 0.4, 0.0, "0.5"},
                        {0.2, 0.1, 0.1, "0.244949"}, {0.0, 0.0, 0.0, "0"}, {0.0, 0.0, 0.9, "0.9"}};
  for (const Case& c : cases) {
    vMaterial m;
    m.ambient.Set(c.r, c.g, c.b);
    m.diffuse.Set(0.5, 0.25, 1.0);
    m.specular.Set(0.1, 0.1, 0.1);
    m.shininess = 0.3;
    m.transparency = 0.25;
    const std::string text = Written<vVrml2Stream>([&](auto& out) { m.WriteVrml2(out, true); });
    // The first closing brace ends the Material node and the second, after a blank, the
    // Appearance.
    EXPECT_EQ(text, std::string("appearance Appearance {\nmaterial Material {\nambientIntensity ") +
                        c.intensity +
                        " diffuseColor 0.5 0.25 1 specularColor 0.1 0.1 0.1  shininess 0.3 "
                        "transparency 0.25 }\n }\n");
  }
}

TEST(Material, MtlEntry) {
  vPhotoImage picture;
  picture.SetPath("C:\\maps\\wall.bmp");
  vMaterial m;
  MakeBrick(m);
  std::ostringstream plain;
  // The flag alone adds no map_Kd line; the material needs a picture as well.
  m.WriteMtl(plain, true);
  EXPECT_EQ(plain.str(),
            "newmtl Red brick\n  Ka 0.2 0.1 0.1\n  Kd 0.8 0.3 0.3\n  Ks 0 0 0\n  illum 2\n\n");
  m.textureImage = &picture;
  std::ostringstream textured;
  m.WriteMtl(textured, true);
  // The blank line that ends an entry comes after map_Kd, so the texture stays within its own
  // newmtl block.
  EXPECT_TRUE(textured.str().ends_with("  illum 2\n  map_Kd wall.bmp\n\n")) << textured.str();
}

TEST(Material, NumbersAreWrittenInTheClassicFormWhateverTheStreamLocale) {
  // A stream in a locale with decimal commas and digit grouping.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of one digit: a number the stream formatted itself would come out as 1.0.0 for 100,
    // and 0.2 as 0,2.
    std::string do_grouping() const override { return "\1"; }
  };
  std::ostringstream out;
  // The locale owns the facet and deletes it with its last copy, so the bare new does not leak.
  out.imbue(std::locale(std::locale::classic(), new Comma));
  vMaterial m;
  MakeBrick(m);
  m.name = "x";
  m.WriteMtl(out, false);
  // Same text as in the classic locale, because the colours reach the stream already formatted by
  // FormatNumber.
  EXPECT_EQ(out.str(), "newmtl x\n  Ka 0.2 0.1 0.1\n  Kd 0.8 0.3 0.3\n  Ks 0 0 0\n  illum 2\n\n");
}

// Records what the materials ask of the renderer.
class RecordingRenderer : public vRenderSink {
 public:
  struct Property {
    int32_t slot;
    int32_t property;
    std::vector<float> values;
  };

  // Materials draw nothing themselves, so lines and triangles are dropped.
  void Line(const vFloat3&, const vFloat3&, const vColor&) override {}
  void Triangle(const vFloat3&, const vFloat3&, const vFloat3&, const vColor&) override {}
  void SetMaterialProperty(int32_t slot, vMaterialProperty property,
                           std::span<const float> values) override {
    // The values must be copied: the span points into an array local to one pass of Realize's
    // loop, which is gone by the time a test looks.
    properties.push_back({slot, static_cast<int32_t>(property), {values.begin(), values.end()}});
  }
  void SelectMaterial(int32_t slot) override { selected.push_back(slot); }
  uint32_t TextureFromFile(const std::string& path) override {
    loaded.push_back(path);
    return nextHandle++;
  }
  void BindTexture(uint32_t handle) override { bound.push_back(handle); }
  void FreeTexture(uint32_t handle) override { freed.push_back(handle); }

  std::vector<Property> properties;
  std::vector<int32_t> selected;
  std::vector<std::string> loaded;
  std::vector<uint32_t> bound;
  std::vector<uint32_t> freed;
  // Starts away from 0, which means "no texture" to a material, so a handle that was really passed
  // on can be told from an unset one.
  uint32_t nextHandle = 7;
};

// The slot counter is global and outlives each test. Resetting it before and after keeps slot
// numbers independent of the order of the tests, in this fixture and beyond it.
class MaterialRendererTest : public ::testing::Test {
 protected:
  // As the 3D preview leaves it when it rebuilds its scene.
  MaterialRendererTest() { g_nextRendererSlot = 1; }
  ~MaterialRendererTest() override { g_nextRendererSlot = 1; }

  RecordingRenderer renderer;
};

TEST_F(MaterialRendererTest, FifteenSlotsAreHandedOutFromOne) {
  std::array<vMaterial, 16> materials;
  // The first fifteen take slots 1 to 15 and leave the counter at 16. The sixteenth finds it at
  // the renderer's limit of 16 and returns before it sets anything.
  for (vMaterial& m : materials) m.Realize(renderer);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(materials[static_cast<std::size_t>(i)].rendererSlot, i + 1);
  EXPECT_EQ(materials[15].rendererSlot, -1);
  // Four colours for each of two sides make eight calls per material; the one without a slot adds
  // none.
  EXPECT_EQ(renderer.properties.size(), 15u * 8u);

  // A realised material keeps its slot and fills nothing again.
  const std::size_t filled = renderer.properties.size();
  materials[3].Realize(renderer);
  EXPECT_EQ(materials[3].rendererSlot, 4);
  EXPECT_EQ(renderer.properties.size(), filled);

  // Selecting: only a material with a slot selects it.
  materials[3].Select(renderer);
  // This material still has slot -1, and Select keeps that number from the renderer.
  materials[15].Select(renderer);
  EXPECT_EQ(renderer.selected, std::vector<int32_t>{4});
}

TEST_F(MaterialRendererTest, ARendererThatKeepsMoreSlotsGivesEveryMaterialOne) {
  class RoomyRenderer : public RecordingRenderer {
   public:
    int32_t MaterialSlots() const override { return 1000; }
  } roomy;
  std::array<vMaterial, 40> materials;
  for (vMaterial& m : materials) m.Realize(roomy);
  // The counter is then at 41, far below the limit of 1000, so no material was turned away.
  EXPECT_EQ(materials[39].rendererSlot, 40);
}

TEST_F(MaterialRendererTest, ColoursFillBothSidesWithTheDiffuseColourCarryingFullOpacity) {
  vMaterial m;
  MakeBrick(m);
  // Specular and emissive would otherwise both be black, and mixing them up would go unnoticed.
  m.emissive.Set(0.05, 0.0, 0.0);
  m.Realize(renderer);
  ASSERT_EQ(renderer.properties.size(), 8u);
  const std::vector<float> ambient = {0.2f, 0.1f, 0.1f};
  // Realize passes four floats for the diffuse colour and three for the others, dropping the
  // fourth that ToRGBA gives those.
  const std::vector<float> diffuse = {0.8f, 0.3f, 0.3f, 1.0f};
  const std::vector<float> specular = {0.0f, 0.0f, 0.0f};
  const std::vector<float> emissive = {0.05f, 0.0f, 0.0f};
  const std::vector<float>* expected[] = {&ambient, &diffuse, &specular, &emissive};
  // The numbers are side + i, with side 0 or 6 and i from 0 to 3, so 4 and 5 do not occur. Call 5,
  // for example, is property 6 + 1 = 7, and 5 % 4 = 1 picks the diffuse colour again.
  const int32_t numbers[] = {0, 1, 2, 3, 6, 7, 8, 9};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(renderer.properties[i].slot, 1);
    EXPECT_EQ(renderer.properties[i].property, numbers[i]);
    EXPECT_EQ(renderer.properties[i].values, *expected[i % 4]) << "property " << numbers[i];
  }
  EXPECT_TRUE(renderer.loaded.empty());
  EXPECT_EQ(m.textureHandle, 0u);
}

TEST_F(MaterialRendererTest, TextureIsLoadedBoundAndFreedWithTheSlot) {
  vPhotoImage picture;
  picture.SetPath("/maps/wall.bmp");
  vMaterial m;
  m.textureImage = &picture;
  m.Realize(renderer);
  // The renderer gets the full path, as it has to open the file; the cut to a file name is for
  // exports.
  EXPECT_EQ(renderer.loaded, std::vector<std::string>{"/maps/wall.bmp"});
  EXPECT_EQ(m.textureHandle, 7u);
  m.BindTexture(renderer);
  EXPECT_EQ(renderer.bound, std::vector<uint32_t>{7});

  m.FreeTexture(renderer);
  EXPECT_EQ(renderer.freed, std::vector<uint32_t>{7});
  EXPECT_EQ(m.textureHandle, 0u);
  // Giving up the slot lets a later Realize fill a new one and load the picture again; with the
  // old slot kept it would return at once.
  EXPECT_EQ(m.rendererSlot, -1);

  // Freeing again releases nothing; an untextured material only gives up
  // its slot.
  m.FreeTexture(renderer);
  vMaterial plain;
  plain.Realize(renderer);
  // Slot 1 was given up but is not reused: FreeTexture leaves the counter alone, and numbers start
  // again from 1 only when the counter is reset.
  EXPECT_EQ(plain.rendererSlot, 2);
  plain.FreeTexture(renderer);
  EXPECT_EQ(plain.rendererSlot, -1);
  EXPECT_EQ(renderer.freed, std::vector<uint32_t>{7});
}

// The material fragments inside the smallest files of each format, read by
// independent readers: ivcat (Inventor) and tovrmlx3d (VRML 1.0 and 2.0).
// Each must take the file without a warning and keep the material.
class MaterialReaderTest : public ::testing::Test {
 protected:
  MaterialReaderTest() {
    // Inventor readers decode JPEG textures; the picture lies beside the file.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(0xFFAA5533);
    // EXPECT rather than ASSERT, because googletest's fatal assertions cannot be used in a
    // constructor. The blank in the file name puts the %20 escape before real readers.
    EXPECT_EQ(vPicture(image).SaveJpeg((dir / "brick wall.jpg").string(), 75), jpeg_code::kOk);
    texture.SetPath((dir / "brick wall.jpg").string());
    white.name = "White";
    MakeBrick(brick);
    MakeBrick(textured);
    textured.textureImage = &texture;
  }

  // Runs the reader in the scratch folder on the file; its standard output
  // goes to `converted`, the result's output holds its complaints.
  tt::CommandResult Read(const std::string& reader, const std::string& name,
                         const std::string& text) {
    tt::WriteFile(dir / name, text);
    // The order of the redirections matters. Standard error is first tied to the output RunCommand
    // collects, and only then does standard output move to the file; the other way round both
    // would land in the file and complaints would be missed. The cd lets the reader find the
    // picture by its file name alone.
    return tt::RunCommand("cd " + tt::ShellQuote(dir.Path().string()) + " && " + reader + " " +
                          tt::ShellQuote(name) + " 2>&1 >converted.txt");
  }

  // Holds the output of the latest Read, as each run overwrites the file.
  std::string Converted() { return tt::ReadFile(dir / "converted.txt"); }

  tt::ScratchDir dir;
  // Declared before the material that points to it without owning it, so it is destroyed later.
  vPhotoImage texture;
  vMaterial white;
  vMaterial brick;
  vMaterial textured;
};

// Shared by the Inventor and VRML 1.0 files. Each corner has its own texture index, as the
// PER_VERTEX_INDEXED binding of a textured Inventor material requires.
constexpr const char* kVrml1Triangle =
    "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
    "TextureCoordinate2 { point [ 0 0, 1 0, 0 1 ] }\n"
    "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] textureCoordIndex [ 0, 1, 2, -1 ] }\n";

TEST_F(MaterialReaderTest, InventorReaderTakesTheMaterialAndTexture) {
  if (!tt::HasCommand("ivcat")) GTEST_SKIP() << "ivcat (inventor-clients) is not installed";
  struct Case {
    const vMaterial* material;
    const char* expected;
  };
  // One expected text per material. The tab after each field name is how ivcat prints it, not how
  // WriteInventor does.
  const Case cases[] = {{&white, "ambientColor\t1 1 1"},
                        {&brick, "shininess\t0.5"},
                        {&textured, "filename\t\"brick wall.jpg\""}};
  for (const Case& c : cases) {
    const std::string fragment =
        Written<vInventorStream>([&](auto& out) { c.material->WriteInventor(out, true); });
    const tt::CommandResult result =
        Read("ivcat", "scene.iv", "#Inventor V2.1 ascii\n\nSeparator {\n" + fragment +
                                      kVrml1Triangle + "}\n");
    EXPECT_EQ(result.exitCode, 0) << fragment;
    // An exit code of 0 is not enough: a reader may warn and carry on, and its warnings would show
    // here.
    EXPECT_EQ(result.output, "") << fragment;
    EXPECT_NE(Converted().find(c.expected), std::string::npos) << Converted();
  }
}

TEST_F(MaterialReaderTest, Vrml1ReaderTakesTheMaterialAndTexture) {
  if (!tt::HasCommand("tovrmlx3d")) GTEST_SKIP() << "tovrmlx3d (view3dscene) is not installed";
  struct Case {
    const vMaterial* material;
    const char* expected;
  };
  // The file name is expected with its %20 still in place, unlike the Inventor case, where the
  // blank is written as it is.
  const Case cases[] = {{&white, "Material {"},
                        {&brick, "shininess 0.5"},
                        {&textured, "filename \"brick%20wall.jpg\""}};
  for (const Case& c : cases) {
    const std::string fragment =
        Written<vVrml1Stream>([&](auto& out) { c.material->WriteVrml1(out, true); });
    const tt::CommandResult result = Read(
        "tovrmlx3d", "scene.wrl", "#VRML V1.0 ascii\n\nSeparator {\n" + fragment + kVrml1Triangle + "}\n");
    EXPECT_EQ(result.exitCode, 0) << fragment;
    EXPECT_EQ(result.output, "") << fragment;
    EXPECT_NE(Converted().find(c.expected), std::string::npos) << Converted();
  }
}

TEST_F(MaterialReaderTest, Vrml2ReaderTakesTheAppearance) {
  if (!tt::HasCommand("tovrmlx3d")) GTEST_SKIP() << "tovrmlx3d (view3dscene) is not installed";
  struct Case {
    const vMaterial* material;
    const char* expected;
  };
  // The line break after the 1 makes the match exact: a white ambient colour written at its full
  // length, 1.73 and so on, would not pass.
  const Case cases[] = {{&white, "ambientIntensity 1\n"},
                        {&brick, "shininess 0.5"},
                        {&textured, "url \"brick%20wall.jpg\""}};
  for (const Case& c : cases) {
    const std::string fragment =
        Written<vVrml2Stream>([&](auto& out) { c.material->WriteVrml2(out, true); });
    // The appearance and the geometry are both fields of one Shape, so the fragment stands inside
    // its braces, ahead of the triangle.
    const std::string file =
        "#VRML V2.0 utf8\n\nShape {\n" + fragment +
        "geometry IndexedFaceSet {\n"
        "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
        "texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1 ] }\n"
        "coordIndex [ 0, 1, 2, -1 ] texCoordIndex [ 0, 1, 2, -1 ] }\n"
        "}\n";
    const tt::CommandResult result = Read("tovrmlx3d", "scene.wrl", file);
    EXPECT_EQ(result.exitCode, 0) << fragment;
    EXPECT_EQ(result.output, "") << fragment;
    EXPECT_NE(Converted().find(c.expected), std::string::npos) << Converted();
  }
}

}  // namespace

}  // namespace material_test
