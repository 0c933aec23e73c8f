/*
 * Ties a triangle or four-corner patch of marks in one photo to the face or plane object it shows.
 * The base class keeps it in the owner's list, while the derived classes keep it in one of two
 * lists of the photo. Loading looks ids up in the global lists, so faces, plane objects, points
 * and their marks must be in place first. Bounds and hit tests then read the positions of the
 * marks at each call.
 */
#include "model/face_triangle.h"

#include <string>

#include "model/entity_lists.h"
#include "model/face.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "platform/archive.h"

vImageTriangle::vImageTriangle(vProjectImage* p, vFace* f) : photo(p), face(f) {
  if (face) face->photoTriangles.AddTail(this);
}

// The repaint reads the photo and the corner marks, so both must still exist when the triangle is
// destroyed.
vImageTriangle::~vImageTriangle() {
  if (photo) Invalidate(1);
  if (face) face->photoTriangles.Remove(this);
  if (plane) plane->photoTriangles.Remove(this);
}

void vImageTriangle::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(0);
    // An owner that was not found keeps the id read for it, so loading and saving again does not
    // lose the reference.
    ar.WriteI32(face ? face->Id() : plane ? plane->Id() : storedOwnerId_);
    ar.WriteI16(cornerCount);
    for (int i = 0; i < cornerCount; ++i) {
      const vPoint* point = corners[i] ? corners[i]->Point() : nullptr;
      ar.WriteI32(point ? point->Id() : storedPointIds_[i]);
    }
    return;
  }
  ar.ReadU16();  // the version says nothing yet
  storedOwnerId_ = ar.ReadI32();
  const int16_t count = ar.ReadI16();
  // Checked before cornerCount changes, because the count bounds the writes into the four slots of
  // storedPointIds_.
  if (count != 3 && count != 4) {
    throw vArchiveError("photo triangle: corner count " + std::to_string(count));
  }
  cornerCount = count;
  for (int i = 0; i < cornerCount; ++i) storedPointIds_[i] = ar.ReadI32();

  // The old owner's list is left first, or loading into a bound triangle would leave it in two
  // lists.
  if (face) face->photoTriangles.Remove(this);
  if (plane) plane->photoTriangles.Remove(this);
  face = g_faces ? g_faces->FindById(storedOwnerId_) : nullptr;
  plane = face || !g_planeObjects ? nullptr : g_planeObjects->FindById(storedOwnerId_);
  if (face) face->photoTriangles.AddTail(this);
  if (plane) plane->photoTriangles.AddTail(this);
  // All four slots are set, so a three-corner record clears a fourth corner left from before.
  for (int i = 0; i < 4; ++i) {
    const vPoint* point =
        i < cornerCount && g_points ? FindPointById(*g_points, storedPointIds_[i]) : nullptr;
    corners[i] = point ? point->FindMarkInPhoto(photo) : nullptr;
  }
}

bool vImageTriangle::UsesMark(const vPointMark* mark) const {
  for (int i = 0; i < cornerCount && i < 4; ++i) {
    if (corners[i] == mark) return true;
  }
  return false;
}

v2DRect vImageTriangle::GetBounds(int32_t selector) const {
  v2DRect box;
  // The box starts at the first mark, since extending a default box would count its own
  // coordinates too.
  bool first = true;
  for (int i = 0; i < cornerCount && i < 4; ++i) {
    if (!corners[i]) continue;
    const v2DPoint p = corners[i]->GetPosition(selector);
    if (first) {
      box = v2DRect(p.x, p.y, p.x, p.y);
      first = false;
    } else {
      box.Extend(p);
    }
  }
  box.Inflate(0.01);
  return box;
}

void vImageTriangle::Invalidate(int32_t selector) {
  if (photo) photo->InvalidateImageRect(GetBounds(selector));
}

namespace {

// True when p lies strictly on the same side of all three sides.
bool InsideTriangle(const v2DPoint& a, const v2DPoint& b, const v2DPoint& c, const v2DPoint& p) {
  // For (0, 0), (1, 0), (0, 1) and p at (0.2, 0.2) the products have sizes 0.2, 0.6 and 0.2 and
  // one sign, so p is inside. Reversed corners flip all three signs, hence the two cases below.
  const double c1 = Cross(FromPoints(b, a), FromPoints(p, a));
  const double c2 = Cross(FromPoints(c, b), FromPoints(p, b));
  const double c3 = Cross(FromPoints(a, c), FromPoints(p, c));
  return (c1 > 0.0 && c2 > 0.0 && c3 > 0.0) || (c1 < 0.0 && c2 < 0.0 && c3 < 0.0);
}

}  // namespace

bool vImageTriangle::HitTest(const v2DPoint& at, int32_t selector) const {
  if (!corners[0] || !corners[1] || !corners[2]) return false;
  const v2DPoint m1 = corners[0]->GetPosition(selector);
  const v2DPoint m2 = corners[1]->GetPosition(selector);
  const v2DPoint m3 = corners[2]->GetPosition(selector);
  if (InsideTriangle(m1, m2, m3, at)) return true;
  // The patch is split along corners 0 and 2, so its corners must run in order around it.
  if (cornerCount > 3 && corners[3]) {
    return InsideTriangle(m1, m3, corners[3]->GetPosition(selector), at);
  }
  return false;
}

void vImageTriangle::SelectFace(int32_t selector) {
  if (face) face->Select(selector);
}

void vImageTriangle::DeselectFace(int32_t selector) {
  if (face) face->Deselect(selector);
}

bool vImageTriangle::IsFaceSelected() const { return face && face->IsSelected(); }

vPhotoFaceTriangle::vPhotoFaceTriangle(vFace* f, vProjectImage* p, vPointMark* m1, vPointMark* m2,
                                       vPointMark* m3)
    : vImageTriangle(p, f) {
  corners[0] = m1;
  corners[1] = m2;
  corners[2] = m3;
  if (photo) photo->faceTriangles.AddTail(this);
}

vPhotoFaceTriangle::vPhotoFaceTriangle(vProjectImage* p) : vImageTriangle(p, nullptr) {
  if (photo) photo->faceTriangles.AddTail(this);
}

vPhotoFaceTriangle::~vPhotoFaceTriangle() {
  if (photo) photo->faceTriangles.Remove(this);
}

vAttachedTriangle::vAttachedTriangle(vProjectImage* p) : vImageTriangle(p, nullptr) {
  if (photo) photo->attachedTriangles.AddTail(this);
}

vAttachedTriangle::~vAttachedTriangle() {
  if (photo) photo->attachedTriangles.Remove(this);
}
