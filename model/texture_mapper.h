#pragma once
// What a face's mesh asks of the picture that textures it: where a corner
// point lies in the picture (its texture coordinate) and from which direction
// the picture's camera sees it, whether that camera is located, and the point
// of a model edge that the picture sees halfway between two texture
// positions (to cut a textured triangle for perspective).

#include <memory>

#include "geometry/point2d.h"
#include "geometry/vector3d.h"

class vLibraryMaterial;
class vPoint;
class vProjectImage;

class vTextureMapper {
 public:
  virtual ~vTextureMapper() = default;

  // False when the picture has no mark of the point.
  virtual bool CornerTexture(const vPoint& point, v2DPoint& texture, v3DVector& direction) = 0;
  // The picture's camera is located and oriented: its rays may be used.
  virtual bool IsOriented() = 0;
  // For the model segment p1-p2 whose ends lie at the texture positions a
  // and b: the texture position halfway between a and b, the point of the
  // segment seen there and the viewing direction through it.
  virtual void Halfway(const v2DPoint& a, const v3DPoint& p1, const v2DPoint& b,
                       const v3DPoint& p2, v2DPoint& texture, v3DPoint& point,
                       v3DVector& direction) = 0;
};

// The mapper of the material's texture picture; null without a material, a
// texture picture, or when the picture is not one of the project's images
// (only those know where points are marked).
std::unique_ptr<vTextureMapper> MakeTextureMapper(const vLibraryMaterial* material);

// The project image that the material's texture picture is, or null.
vProjectImage* TextureImageOf(const vLibraryMaterial* material);
