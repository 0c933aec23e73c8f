#pragma once
// What the 3D shapes and scene nodes draw through: straight lines and filled
// triangles in one colour each, and the renderer's material slots and
// textures that the materials fill. The 3D preview supplies the real drawing;
// tests record the primitives.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "geometry/color.h"
#include "geometry/vector3d.h"

// The colour properties of a material slot: the first four light the front
// faces of triangles, the last four their back faces.
enum class vMaterialProperty : int32_t {
  kAmbient = 0,
  kDiffuse = 1,
  kSpecular = 2,
  kEmissive = 3,
  kShininess = 4,  // the specular exponent, one value
  kBackAmbient = 6,
  kBackDiffuse = 7,
  kBackSpecular = 8,
  kBackEmissive = 9,
};

// Triangles that share their vertices: a position and a normal per vertex,
// a texture coordinate per vertex when textured (u across the picture from
// its left edge, v down it from its top edge, a third value unused), and
// three vertex indices per triangle, wound counter-clockwise seen from where
// the normal points.
struct vTriangleArrays {
  std::span<const vFloat3> positions;
  std::span<const vFloat3> normals;
  std::span<const vFloat3> textureCoordinates;  // empty: untextured
  std::span<const uint32_t> corners;
};

class vRenderSink {
 public:
  // What a renderer that says nothing else keeps: its default material in
  // slot 0 and fifteen for the materials.
  static constexpr int32_t kDefaultMaterialSlots = 16;

  virtual ~vRenderSink() = default;

  // A straight line from the first vertex to the second.
  virtual void Line(const vFloat3& from, const vFloat3& to, const vColor& color) = 0;
  // A filled triangle.
  virtual void Triangle(const vFloat3& a, const vFloat3& b, const vFloat3& c, const vColor& color) = 0;
  // Indexed triangles in the current material and texture; a renderer that
  // keeps neither draws each as a Triangle in the colour given.
  virtual void Triangles(const vTriangleArrays& arrays, const vColor& color) {
    const std::size_t count = arrays.positions.size();
    for (std::size_t at = 0; at + 3 <= arrays.corners.size(); at += 3) {
      const uint32_t a = arrays.corners[at], b = arrays.corners[at + 1], c = arrays.corners[at + 2];
      if (a >= count || b >= count || c >= count) continue;
      Triangle(arrays.positions[a], arrays.positions[b], arrays.positions[c], color);
    }
  }

  // Materials and textures. A renderer that does not keep them (a recorder
  // of lines and triangles) may leave these as they are: it draws in the
  // triangles' own colours.

  // How many material slots the renderer keeps, slot 0 (its default
  // material) included.
  virtual int32_t MaterialSlots() const { return kDefaultMaterialSlots; }
  // Fills one property of a material slot: red, green and blue, and for the
  // diffuse colours a fourth value, the opacity; the shininess is one value.
  virtual void SetMaterialProperty(int32_t slot, vMaterialProperty property,
                                   std::span<const float> values) {
    (void)slot;
    (void)property;
    (void)values;
  }
  // The slot whose material lights the triangles drawn next.
  virtual void SelectMaterial(int32_t slot) { (void)slot; }
  // Loads a texture picture from its file; the handle, or 0 when it cannot.
  virtual uint32_t TextureFromFile(const std::string& path) {
    (void)path;
    return 0;
  }
  // Textures the triangles drawn next with the handle (0: no texture).
  virtual void BindTexture(uint32_t handle) { (void)handle; }
  // Releases a handle that TextureFromFile gave.
  virtual void FreeTexture(uint32_t handle) { (void)handle; }

 protected:
  vRenderSink() = default;
  vRenderSink(const vRenderSink&) = default;
  vRenderSink& operator=(const vRenderSink&) = default;
};
