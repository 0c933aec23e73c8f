#pragma once
// What the 3D shapes and scene nodes draw through: straight lines and filled
// triangles in one colour each, and the renderer's material slots and
// textures that the materials fill. The 3D preview supplies the real drawing;
// tests record the primitives.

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
  kBackAmbient = 6,
  kBackDiffuse = 7,
  kBackSpecular = 8,
  kBackEmissive = 9,
};

class vRenderSink {
 public:
  virtual ~vRenderSink() = default;

  // A straight line from the first vertex to the second.
  virtual void Line(const vFloat3& from, const vFloat3& to, const vColor& color) = 0;
  // A filled triangle.
  virtual void Triangle(const vFloat3& a, const vFloat3& b, const vFloat3& c, const vColor& color) = 0;

  // Materials and textures. A renderer that does not keep them (a recorder
  // of lines and triangles) may leave these as they are: it draws in the
  // triangles' own colours.

  // Fills one colour property of a material slot (1 to 15): red, green and
  // blue, and for the diffuse colours a fourth value, the opacity.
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
