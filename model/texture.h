#pragma once
// A texture: a picture cut from a region of another project image (its
// source) for a material's texture map, and saved as a picture file of its
// own. It has no camera of its own: camera questions go to the source, with
// positions converted between the texture and its region of the source.

#include <cstdint>

#include "geometry/rect2d.h"
#include "model/project_image.h"

class vArchive;
class vObject;

class vTexture : public vProjectImage {
 public:
  // The empty texture a project reader fills; joins the texture list.
  vTexture();
  // Cuts `region` (fractions of the source's picture) out of the source at
  // `size` under `name`, decoding the source's full picture first when it
  // has none; joins the texture list with a fresh image id.
  vTexture(vProjectImage& source, const v2DRect& region, vPictureSize size, const std::string& name);
  // Tells its views to let go, leaves the texture list and the materials
  // that use it.
  ~vTexture() override;

  void ShowProperties() override;
  void Select(int32_t selector) override { (void)selector; }

  // Positions between the source's picture and the texture's.
  v2DPoint ToTexture(const v2DPoint& source) const;
  v2DPoint FromTexture(const v2DPoint& texture) const;

  // Camera questions are answered by the source image.
  int32_t CountMarkInCell(const vPointMark& mark) override;
  void ProjectMark(vPointPosition& position, vPointMark& mark) override;
  v2DPoint WorldToImage(const v3DPoint& point) override;
  void UpdateComputedMarks(int16_t all) override;
  v3DUnitVector MarkWorldRay(const vPointMark& mark) override;
  // Where the source marks the point, in the texture; 0 when the source has
  // no mark of it or the mark lies outside the texture's region.
  int16_t MarkRayOfPoint(const vPoint& point, v2DPoint& position, v3DVector& direction,
                         int32_t selector) override;
  std::unique_ptr<vLine3d> MarkRayLine(const vPointMark& mark) override;
  vStation* GetStation() const override;
  int16_t IsSolved() const override;
  int16_t RateCandidates(const vPointPosition& a, const vPointPosition& b, const vPointPosition& c,
                         const v3DPoint& candidate1, vCertainty& rating1,
                         const v3DPoint& candidate2, vCertainty& rating2) override;
  // The source answers with a and b taken onto its picture, and its middle
  // is brought back into the texture; nothing without a source.
  void NearestPointToMidRay(const v2DPoint& a, const v3DPoint& p1, const v2DPoint& b,
                            const v3DPoint& p2, v2DPoint& midpoint, v3DPoint& point,
                            v3DUnitVector& direction) override;

  // The texture record: the picture's record, then the texture's own
  // fields. Loading finds the source by its picture path and the owner
  // object by its name.
  void Serialize(vArchive& ar) override;

  // While 0, exporting a material with this texture reports a source that
  // is not a located photo.
  int16_t flagA = 0;
  vObject* owner = nullptr;         // not owned
  vProjectImage* source = nullptr;  // not owned
  v2DRect region;
  // Stored and loaded; nothing reads it.
  int16_t flagB = 1;
};
