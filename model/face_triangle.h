#pragma once
// The triangles that photos keep of faces: a face's per-photo triangle on the
// marks of its corners, and the attached triangles read with a photo record.
// The photo views draw and hit-test them; the photo record writes them.

#include <cstdint>

#include "geometry/point2d.h"
#include "geometry/rect2d.h"

class vArchive;
class vFace;
class vPlaneObject;
class vPointMark;
class vProjectImage;

class vImageTriangle {
 public:
  vImageTriangle(const vImageTriangle&) = delete;
  vImageTriangle& operator=(const vImageTriangle&) = delete;
  // Repaints its area and leaves the face's (or plane's) per-photo list.
  virtual ~vImageTriangle();

  // Version 0, the face's id, the corner count and the point id of each
  // corner mark. Loading binds the triangle to the last face with the id (or
  // else the last plane object) and its corners to the marks of those points
  // in its photo; what is not found stays empty.
  virtual void Serialize(vArchive& ar);

  bool UsesMark(const vPointMark* mark) const;
  // The rectangle of the corner marks, grown by 0.01.
  v2DRect GetBounds(int32_t selector) const;
  void Invalidate(int32_t selector);
  // Strictly inside the triangle (or either half of a four-corner one).
  bool HitTest(const v2DPoint& at, int32_t selector) const;
  void SelectFace(int32_t selector);
  void DeselectFace(int32_t selector);
  bool IsFaceSelected() const;

  int16_t cornerCount = 3;
  vPointMark* corners[4] = {nullptr, nullptr, nullptr, nullptr};
  vProjectImage* photo = nullptr;
  vFace* face = nullptr;
  // Only for a triangle read from a file that names a plane object.
  vPlaneObject* plane = nullptr;

 protected:
  vImageTriangle(vProjectImage* photo, vFace* face);

 private:
  // The ids read, written back when what they name was not found.
  int32_t storedOwnerId_ = 0;
  int32_t storedPointIds_[4] = {0, 0, 0, 0};
};

// A face's triangle in one photo; joins the photo's face-triangle list and
// the face's per-photo list.
class vPhotoFaceTriangle : public vImageTriangle {
 public:
  vPhotoFaceTriangle(vFace* face, vProjectImage* photo, vPointMark* m1, vPointMark* m2,
                     vPointMark* m3);
  explicit vPhotoFaceTriangle(vProjectImage* photo);
  ~vPhotoFaceTriangle() override;
};

// A triangle read with a photo record; joins the photo's attached list.
class vAttachedTriangle : public vImageTriangle {
 public:
  explicit vAttachedTriangle(vProjectImage* photo);
  ~vAttachedTriangle() override;
};
