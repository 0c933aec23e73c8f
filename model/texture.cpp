#include "model/texture.h"

#include "geometry/shape3d.h"
#include "model/entity_lists.h"
#include "model/model_hooks.h"

vTexture::vTexture() {
  if (g_textures) g_textures->AddTail(this);
}

vTexture::~vTexture() {
  while (vImageViewSink* view = views.First()) {
    view->ShowNoPicture();
    views.Remove(view);
  }
  if (g_textures) g_textures->Remove(this);
}

void vTexture::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

int32_t vTexture::CountMarkInCell(const vPointMark& mark) {
  return source ? source->CountMarkInCell(mark) : 0;
}

void vTexture::ProjectMark(vPointPosition& position, vPointMark& mark) {
  if (source) source->ProjectMark(position, mark);
}

v2DPoint vTexture::WorldToImage(const v3DPoint& point) {
  return source ? source->WorldToImage(point) : v2DPoint(0.0, 0.0);
}

void vTexture::UpdateComputedMarks(int16_t all) {
  if (source) source->UpdateComputedMarks(all);
}

v3DUnitVector vTexture::MarkWorldRay(const vPointMark& mark) {
  return source ? source->MarkWorldRay(mark) : v3DUnitVector();
}

std::unique_ptr<vLine3d> vTexture::MarkRayLine(const vPointMark& mark) {
  return source ? source->MarkRayLine(mark) : nullptr;
}

vStation* vTexture::GetStation() const { return source ? source->GetStation() : nullptr; }

int16_t vTexture::IsSolved() const { return source ? source->IsSolved() : 0; }

int16_t vTexture::RateCandidates(const vPointPosition& a, const vPointPosition& b,
                                 const vPointPosition& c, const v3DPoint& candidate1,
                                 vCertainty& rating1, const v3DPoint& candidate2,
                                 vCertainty& rating2) {
  return source ? source->RateCandidates(a, b, c, candidate1, rating1, candidate2, rating2) : 0;
}
