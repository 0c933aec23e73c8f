#include "model/material.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "geometry/render_sink.h"
#include "model/photo_image.h"
#include "platform/number_text.h"
#include "platform/text_stream.h"

int32_t g_nextRendererSlot = 1;

namespace {

// VRML 2.0 takes ambient light as one intensity from 0 to 1, where the
// material keeps a colour; the colour's length can reach the square root of
// 3, which viewers refuse, so the intensity stops at full.
constexpr double kMaxAmbientIntensity = 1.0;

// Red, green and blue, each followed by one blank.
void WriteTriple(std::ostream& out, const vColor& colour) {
  out << FormatNumber(colour.r) << ' ' << FormatNumber(colour.g) << ' ' << FormatNumber(colour.b)
      << ' ';
}

// The colours, shininess and transparency as Inventor and VRML 1.0 write
// them, on one line.
void WriteMaterialNode(std::ostream& out, const vMaterial& m) {
  out << "Material {\n";
  out << "ambientColor ";
  WriteTriple(out, m.ambient);
  out << "diffuseColor ";
  WriteTriple(out, m.diffuse);
  out << "specularColor ";
  WriteTriple(out, m.specular);
  out << " shininess " << FormatNumber(m.shininess) << " transparency "
      << FormatNumber(m.transparency) << " }\n";
}

// A string field of Inventor and VRML: a double quote or a backslash inside
// it must be escaped.
std::string QuotedField(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// A URL of a file (VRML names its textures by URL): every byte but the
// letters, digits, "-._~" and the folder separator as a %XX escape, so a
// blank, a quote or a letter beyond ASCII reaches the reader whole, and
// the ASCII VRML 1.0 file stays ASCII.
std::string UrlEscaped(const std::string& reference) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (char c : reference) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || std::strchr("-._~/", byte) != nullptr;
    if (plain && byte != 0) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

}  // namespace

std::string TextureFileNamePart(const std::string& path) {
  // Project files keep Windows paths; pictures chosen here have slashes.
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

vMaterial::vMaterial() {
  ambient.Set(1.0, 1.0, 1.0);
  diffuse.Set(1.0, 1.0, 1.0);
  specular.Set(0.0, 0.0, 0.0);
  emissive.Set(0.0, 0.0, 0.0);
}

std::string vMaterial::TextureFileName() const {
  return textureImage ? textureImage->Path() : std::string();
}

bool vMaterial::SameColours(const vMaterial& other, double tolerance) const {
  return ambient.NearlyEqual(other.ambient, tolerance) &&
         diffuse.NearlyEqual(other.diffuse, tolerance) &&
         specular.NearlyEqual(other.specular, tolerance);
}

bool vMaterial::ExportTextureReference(const vTextStream& out, bool writeTexture,
                                       std::string& reference) const {
  if (!textureImage || !writeTexture) return false;
  vTextureReferences* references = out.TextureReferences();
  reference = references ? references->Reference(textureImage->Path())
                         : TextureFileNamePart(TextureFileName());
  return true;
}

// Inventor names its textures by file name, as a plain string.
void vMaterial::WriteInventor(vInventorStream& out, bool writeTexture) const {
  WriteMaterialNode(out, *this);
  std::string texture;
  if (!ExportTextureReference(out, writeTexture, texture)) return;
  out << "Texture2 { filename " << QuotedField(texture) << " }\n";
  out << "TextureCoordinateBinding { value PER_VERTEX_INDEXED }\n";
}

void vMaterial::WriteVrml1(vVrml1Stream& out, bool writeTexture) const {
  WriteMaterialNode(out, *this);
  std::string texture;
  if (ExportTextureReference(out, writeTexture, texture)) {
    out << "Texture2 { filename " << QuotedField(UrlEscaped(texture)) << " }\n";
  }
}

void vMaterial::WriteVrml2(vVrml2Stream& out, bool writeTexture) const {
  out << "appearance Appearance {\n";
  std::string texture;
  if (ExportTextureReference(out, writeTexture, texture)) {
    out << "texture ImageTexture { url " << QuotedField(UrlEscaped(texture)) << " }\n";
  } else {
    const double length =
        std::sqrt(ambient.r * ambient.r + ambient.g * ambient.g + ambient.b * ambient.b);
    out << "material Material {\n";
    out << "ambientIntensity " << FormatNumber(std::min(length, kMaxAmbientIntensity)) << ' ';
    out << "diffuseColor ";
    WriteTriple(out, diffuse);
    out << "specularColor ";
    WriteTriple(out, specular);
    out << " shininess " << FormatNumber(shininess) << " transparency "
        << FormatNumber(transparency) << " }\n";
  }
  out << " }\n";
}

void vMaterial::WriteMtl(std::ostream& out, bool writeTexture) const {
  auto colour = [&out](const char* key, const vColor& c) {
    out << "  " << key << ' ' << FormatNumber(c.r) << ' ' << FormatNumber(c.g) << ' '
        << FormatNumber(c.b) << '\n';
  };
  out << "newmtl " << name << '\n';
  colour("Ka", ambient);
  colour("Kd", diffuse);
  colour("Ks", specular);
  out << "  illum 2\n";
  if (textureImage && writeTexture) {
    out << "  map_Kd " << TextureFileNamePart(TextureFileName()) << '\n';
  }
  out << '\n';
}

void vMaterial::Realize(vRenderSink& pipeline) {
  // The renderer says how many slots it keeps: a renderer with few stops
  // handing them out at its limit, one with many never does.
  if (rendererSlot != kNoRendererSlot || g_nextRendererSlot >= pipeline.MaterialSlots()) return;
  rendererSlot = g_nextRendererSlot++;
  const std::array<const vColor*, 4> colours = {&ambient, &diffuse, &specular, &emissive};
  // The same colours light both sides of a triangle.
  for (int32_t side : {0, 6}) {
    for (int32_t i = 0; i < 4; ++i) {
      const std::array<float, 4> rgba = colours[static_cast<std::size_t>(i)]->ToRGBA();
      const std::size_t count = i == 1 ? 4 : 3;  // the diffuse colour carries the opacity
      pipeline.SetMaterialProperty(rendererSlot, static_cast<vMaterialProperty>(side + i),
                                   std::span<const float>(rgba.data(), count));
    }
  }
  if (textureImage) textureHandle = pipeline.TextureFromFile(textureImage->Path());
}

void vMaterial::Select(vRenderSink& pipeline) const {
  if (rendererSlot != kNoRendererSlot) pipeline.SelectMaterial(rendererSlot);
}

void vMaterial::BindTexture(vRenderSink& context) const { context.BindTexture(textureHandle); }

void vMaterial::FreeTexture(vRenderSink& context) {
  if (textureHandle != 0) {
    context.FreeTexture(textureHandle);
    textureHandle = 0;
  }
  rendererSlot = kNoRendererSlot;
}
