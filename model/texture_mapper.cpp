#include "model/texture_mapper.h"

#include "geometry/closest_approach.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/project_image.h"
#include "model/station.h"
#include "model/texture.h"

namespace {

// Where a photo sees the halfway point of a model segment: the point of the
// segment nearest to the viewing ray through the middle of the two picture
// positions.
void PhotoHalfway(vPhoto& photo, const v2DPoint& a, const v3DPoint& p1, const v2DPoint& b,
                  const v3DPoint& p2, v2DPoint& middle, v3DPoint& point, v3DVector& direction) {
  middle = v2DPoint((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
  const v3DUnitVector ray = photo.ImageToWorldRay(middle);
  direction.SetXYZ(ray.x, ray.y, ray.z);
  const v3DVector along = p2.Minus(p1);
  // Ends that (nearly) coincide leave no line to meet the ray.
  if (along.LengthSquared() <= 1e-7) {
    point.SetXYZ((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0, (p1.z + p2.z) / 2.0);
    return;
  }
  const v3DUnitVector unit(along);
  const v3DPoint station = photo.station ? v3DPoint(photo.station->coordinate) : v3DPoint();
  double t = 0.0;
  double rayT = 0.0;
  LineLineClosestApproach(p1, unit, station, ray, t, rayT);
  point = p1.Plus(v3DVector::Scaled(t, unit));
}

// A texture's positions are fractions of its region of the source picture.
v2DPoint FromTexture(const vTexture& texture, const v2DPoint& p) {
  const v2DRect& r = texture.region;
  return v2DPoint(r.left + (r.right - r.left) * p.x, r.top + (r.bottom - r.top) * p.y);
}

v2DPoint ToTexture(const vTexture& texture, const v2DPoint& p) {
  const v2DRect& r = texture.region;
  const double w = r.right - r.left;
  const double h = r.bottom - r.top;
  return v2DPoint(w != 0.0 ? (p.x - r.left) / w : 0.0, h != 0.0 ? (p.y - r.top) / h : 0.0);
}

class vImageTextureMapper final : public vTextureMapper {
 public:
  explicit vImageTextureMapper(vProjectImage& image) : image_(image) {}

  bool CornerTexture(const vPoint& point, v2DPoint& texture, v3DVector& direction) override {
    // The measured position: where the picture itself shows the point.
    return image_.MarkRayOfPoint(point, texture, direction, 1) != 0;
  }

  bool IsOriented() override { return image_.IsSolved() != 0; }

  void Halfway(const v2DPoint& a, const v3DPoint& p1, const v2DPoint& b, const v3DPoint& p2,
               v2DPoint& texture, v3DPoint& point, v3DVector& direction) override {
    if (auto* photo = dynamic_cast<vPhoto*>(&image_)) {
      PhotoHalfway(*photo, a, p1, b, p2, texture, point, direction);
      return;
    }
    auto* cut = dynamic_cast<vTexture*>(&image_);
    auto* source = cut ? dynamic_cast<vPhoto*>(cut->source) : nullptr;
    if (source) {
      v2DPoint middle;
      PhotoHalfway(*source, FromTexture(*cut, a), p1, FromTexture(*cut, b), p2, middle, point,
                   direction);
      texture = ToTexture(*cut, middle);
      return;
    }
    // A picture without a camera: the plain middle, seen from nowhere.
    texture = v2DPoint((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
    point.SetXYZ((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0, (p1.z + p2.z) / 2.0);
    direction.SetXYZ(0.0, 0.0, 0.0);
  }

 private:
  vProjectImage& image_;
};

}  // namespace

vProjectImage* TextureImageOf(const vLibraryMaterial* material) {
  if (!material || !material->textureImage) return nullptr;
  return dynamic_cast<vProjectImage*>(material->textureImage);
}

std::unique_ptr<vTextureMapper> MakeTextureMapper(const vLibraryMaterial* material) {
  vProjectImage* image = TextureImageOf(material);
  if (!image) return nullptr;
  return std::make_unique<vImageTextureMapper>(*image);
}
