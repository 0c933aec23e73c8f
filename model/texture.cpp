#include "model/texture.h"

#include <string>

#include "geometry/shape3d.h"
#include "model/entity_lists.h"
#include "model/library_material.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kRecordVersion = 2;

// The cut needs the source's full picture, which may not be decoded yet.
vProjectImage& Decoded(vProjectImage& source) {
  source.EnsureBuffer();
  return source;
}

bool InUnitRange(double v) { return v >= 0.0 && v <= 1.0; }

// Whether `candidate` can be the source of `texture`: not the texture
// itself, nor a texture cut (at any remove) from it, whose camera questions
// would come back here.
bool CanBeSourceOf(const vProjectImage* candidate, const vTexture* texture) {
  // The walk back through the sources ends within the image count unless
  // the sources loop.
  int32_t limit = (g_images ? g_images->Count() : 0) + 1;
  for (const vProjectImage* image = candidate; image;) {
    if (image == texture || limit-- <= 0) return false;
    const auto* cut = dynamic_cast<const vTexture*>(image);
    image = cut ? cut->source : nullptr;
  }
  return true;
}

vProjectImage* FindSourceByPath(const std::string& path, const vTexture* texture) {
  if (path.empty() || !g_images) return nullptr;
  for (vProjectImage* image : *g_images) {
    if (image->Path() == path) return CanBeSourceOf(image, texture) ? image : nullptr;
  }
  return nullptr;
}

vObject* LastObjectNamed(const std::string& name) {
  if (name.empty() || !g_objects) return nullptr;
  vObject* found = nullptr;
  for (vObject* object : *g_objects) {
    if (object->name == name) found = object;
  }
  return found;
}

}  // namespace

vTexture::vTexture() {
  if (g_textures) g_textures->AddTail(this);
}

vTexture::vTexture(vProjectImage& from, const v2DRect& cut, vPictureSize size,
                   const std::string& textureName)
    : vProjectImage(Decoded(from), cut, size, textureName), region(cut) {
  // The id is the one the image took (the lowest free one): a texture cut
  // again takes the id its predecessor freed, so cuts never use the ids up.
  source = &from;
  if (g_textures) g_textures->AddTail(this);
  if (from.IsInverted()) ToggleInvert();
}

vTexture::~vTexture() {
  while (vImageViewSink* view = views.First()) {
    view->ShowNoPicture();
    views.Remove(view);
  }
  if (g_textures) g_textures->Remove(this);
  for (vLibraryMaterial* material : g_materials) {
    if (material->textureImage == static_cast<vPhotoImage*>(this)) material->textureImage = nullptr;
  }
}

void vTexture::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

v2DPoint vTexture::ToTexture(const v2DPoint& p) const {
  return v2DPoint((p.x - region.left) / (region.right - region.left),
                  (p.y - region.top) / (region.bottom - region.top));
}

v2DPoint vTexture::FromTexture(const v2DPoint& p) const {
  return v2DPoint(region.left + (region.right - region.left) * p.x,
                  region.top + (region.bottom - region.top) * p.y);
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

int16_t vTexture::MarkRayOfPoint(const vPoint& point, v2DPoint& position, v3DVector& direction,
                                 int32_t selector) {
  if (!source) return 0;
  v2DPoint onSource;
  if (!source->MarkRayOfPoint(point, onSource, direction, selector)) return 0;
  position = ToTexture(onSource);
  return InUnitRange(position.x) && InUnitRange(position.y) ? 1 : 0;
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

void vTexture::NearestPointToMidRay(const v2DPoint& a, const v3DPoint& p1, const v2DPoint& b,
                                    const v3DPoint& p2, v2DPoint& midpoint, v3DPoint& point,
                                    v3DUnitVector& direction) {
  if (!source) return;
  v2DPoint onSource;
  source->NearestPointToMidRay(FromTexture(a), p1, FromTexture(b), p2, onSource, point, direction);
  midpoint = ToTexture(onSource);
}

void vTexture::Serialize(vArchive& ar) {
  vPhotoImage::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kRecordVersion << id << (source ? source->Path() : std::string()) << region.left
       << region.top << region.right << region.bottom << name << flagA << flagB
       << (owner ? owner->name : std::string());
    return;
  }
  uint16_t version = 0;
  int32_t readId = 0;
  std::string sourcePath;
  ar >> version >> readId;
  // The id is the image's bit in the points' photo sets; one past them is
  // given a free id once the whole project is read.
  if (readId < 0) {
    throw vArchiveError("texture record: image id " + std::to_string(readId) +
                        " is outside the photo sets");
  }
  ar >> sourcePath >> region.left >> region.top >> region.right >> region.bottom;
  if (version >= 1) ar >> name;
  std::string ownerName;
  flagA = 0;
  flagB = 1;
  if (version >= 2) ar >> flagA >> flagB >> ownerName;
  id = readId;
  source = FindSourceByPath(sourcePath, this);
  owner = LastObjectNamed(ownerName);
  RaiseIdCounter(g_imageIdCounter, readId, "texture record");
}
