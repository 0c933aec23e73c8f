#pragma once
// What the 3D shapes and scene nodes draw through: straight lines and filled
// triangles in one colour each. The 3D preview supplies the real drawing;
// tests record the primitives.

#include "geometry/color.h"
#include "geometry/vector3d.h"

class vRenderSink {
 public:
  virtual ~vRenderSink() = default;

  // A straight line from the first vertex to the second.
  virtual void Line(const vFloat3& from, const vFloat3& to, const vColor& color) = 0;
  // A filled triangle.
  virtual void Triangle(const vFloat3& a, const vFloat3& b, const vFloat3& c, const vColor& color) = 0;

 protected:
  vRenderSink() = default;
  vRenderSink(const vRenderSink&) = default;
  vRenderSink& operator=(const vRenderSink&) = default;
};
