#pragma once
// A node of the 3D preview's solid scene (a mesh of an object's faces). The
// node classes derive from it; the project keeps the nodes it asked for.

#include "geometry/bounding_box.h"

class vRenderSink;

class vSceneNode {
 public:
  virtual ~vSceneNode() = default;
  virtual void Render(vRenderSink& sink, int mode) const = 0;
  virtual vBoundingBox Bounds() const = 0;

 protected:
  vSceneNode() = default;
};
