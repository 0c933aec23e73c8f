#pragma once
// A texture: a picture cut from a region of another project image (its
// source) for a material's texture map. It has no camera of its own: camera
// questions go to the source.

#include <cstdint>

#include "geometry/rect2d.h"
#include "model/project_image.h"

class vObject;

class vTexture : public vProjectImage {
 public:
  // The empty texture a project reader fills; joins the texture list.
  vTexture();
  // Tells its views to let go and leaves the texture list.
  ~vTexture() override;

  void ShowProperties() override;
  void Select(int32_t selector) override { (void)selector; }

  // Camera questions are answered by the source image.
  int32_t CountMarkInCell(const vPointMark& mark) override;
  void ProjectMark(vPointPosition& position, vPointMark& mark) override;
  v2DPoint WorldToImage(const v3DPoint& point) override;
  void UpdateComputedMarks(int16_t all) override;
  v3DUnitVector MarkWorldRay(const vPointMark& mark) override;
  std::unique_ptr<vLine3d> MarkRayLine(const vPointMark& mark) override;
  vStation* GetStation() const override;
  int16_t IsSolved() const override;
  int16_t RateCandidates(const vPointPosition& a, const vPointPosition& b, const vPointPosition& c,
                         const v3DPoint& candidate1, vCertainty& rating1,
                         const v3DPoint& candidate2, vCertainty& rating2) override;

  int16_t flagA = 0;
  vObject* owner = nullptr;
  vProjectImage* source = nullptr;  // not owned
  v2DRect region;
  int16_t flagB = 1;
};
