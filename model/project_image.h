#pragma once
// The common base of the project's pictures, photos and textures: an image id,
// a position key, a name, the picture itself and the lists of everything
// drawn on it (point marks, line segments, curve traces, face triangles,
// fiducial marks) and of the views that show it. The picture owns what is
// drawn on it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/direction2d.h"
#include "geometry/image_set.h"
#include "geometry/point2d.h"
#include "geometry/vector3d.h"
#include "model/model_entity.h"
#include "model/photo_image.h"
#include "platform/linked_list.h"

class vAttachedTriangle;
class vCertainty;
class vCurveTrace;
class vFace;
class vFiducialMark;
class vImageViewSink;
class vLine3d;
class vPhotoEdge;
class vPhotoFaceTriangle;
class vPoint;
class vPointMark;
class vPointPosition;
class vStation;
class v2DRect;

class vProjectImage : public vModelEntity, public vPhotoImage {
 public:
  vProjectImage(const vProjectImage&) = delete;
  vProjectImage& operator=(const vProjectImage&) = delete;
  // Deletes everything drawn on the picture, and the textures cut from it.
  ~vProjectImage() override;

  int32_t Id() const { return id; }

  // The image operations that the point model asks a picture; a photo
  // answers them from its camera, a texture through its source.
  virtual int32_t CountMarkInCell(const vPointMark& mark) = 0;
  // Sets the mark's computed position from the position's coordinate.
  virtual void ProjectMark(vPointPosition& position, vPointMark& mark) = 0;
  virtual v2DPoint WorldToImage(const v3DPoint& point) = 0;
  // Recomputes the computed positions of the marks (all, or the stale ones).
  virtual void UpdateComputedMarks(int16_t all) = 0;
  // The model-space direction of the viewing ray through the mark.
  virtual v3DUnitVector MarkWorldRay(const vPointMark& mark) = 0;
  // Where the point is marked here and, when the image is solved, the ray
  // through that mark; 0 when the image has no mark of the point.
  virtual int16_t MarkRayOfPoint(const vPoint& point, v2DPoint& position, v3DVector& direction,
                                 int32_t selector);
  // The mark's ray from the station; null when the image cannot give one.
  virtual std::unique_ptr<vLine3d> MarkRayLine(const vPointMark& mark) = 0;
  virtual vStation* GetStation() const { return nullptr; }
  // Oriented, with a located station: the image's rays may be used.
  virtual int16_t IsSolved() const = 0;
  // Rates two candidate positions of C's point by the winding of the
  // triangle A, B, C marked here; 0 when the image cannot judge.
  virtual int16_t RateCandidates(const vPointPosition& a, const vPointPosition& b,
                                 const vPointPosition& c, const v3DPoint& candidate1,
                                 vCertainty& rating1, const v3DPoint& candidate2,
                                 vCertainty& rating2) = 0;
  // Repaints that rectangle (picture fractions) in every view of the image.
  virtual void InvalidateImageRect(const v2DRect& rect);
  // A point marked here has moved: what the image derived from its marks'
  // points is stale.
  virtual void InvalidateCoverage() {}
  // The picture direction of a model axis (1 X, 2 Y, 3 Z) at an image
  // position, as the image's axis lines give it; null when it has none.
  virtual std::unique_ptr<v2DDirection> AxisImageDirection(const v2DPoint& at, int32_t axis) {
    (void)at;
    (void)axis;
    return nullptr;
  }
  // The axis lines changed: the image's axis status must be brought up to date.
  virtual void RefreshAxisStatus() {}

  // ---- Locating and solver services ----
  // The viewing ray through the middle of the picture positions a and b,
  // that middle, and the point of the 3D line through p1 and p2 nearest to
  // the ray.
  virtual void NearestPointToMidRay(const v2DPoint& a, const v3DPoint& p1, const v2DPoint& b,
                                    const v3DPoint& p2, v2DPoint& midpoint, v3DPoint& point,
                                    v3DUnitVector& direction) = 0;
  // ---- end of locating and solver services ----

  // Finders; each returns null when nothing matches.
  vPointMark* FindMarkOfPoint(const vPoint* point) const;
  vPhotoFaceTriangle* FindTriangleOfFace(const vFace* face) const;
  vFiducialMark* FindFiducial(int32_t index) const;
  // The nearest fiducial closer than distance, which is lowered to it.
  vFiducialMark* NearestFiducial(const v2DPoint& at, double& distance) const;
  vAttachedTriangle* HitTestAttachedTriangles(const v2DPoint& at, int32_t selector) const;
  vPointMark* FirstSelectedMark() const;
  vPhotoEdge* FirstSelectedEdge() const;
  vCurveTrace* FirstSelectedTrace() const;
  vPhotoFaceTriangle* FirstSelectedTriangle() const;
  vFiducialMark* FirstSelectedFiducial() const;

  // Deletes the selected marks, lines, traces, faces and fiducials.
  void DeleteSelected(int32_t selector);
  void SelectAll(int32_t selector);
  void DeselectAll(int32_t selector);
  // Moves the triangles of selected faces to the front of the drawing list,
  // so that they are drawn first and end up behind the others.
  void PutSelectedTrianglesBehind();

  // The number of views that show the picture.
  int32_t CountViews() const { return views.Count(); }

  // An image's id is its bit in the points' photo sets, and id 0 is never
  // handed out: a project holds at most this many photos and textures.
  static constexpr int32_t kLargestId = vImageSet::kSize - 1;
  // The lowest id from 1 to kLargestId that no image holds. When every one is
  // taken it counts on past kLargestId, an image that no project file can
  // hold: callers that make images ask HasFreeId first.
  static int32_t NewId();
  // Whether one more image would still find an id in the photo sets.
  static bool HasFreeId();

  // Turns the pixel buffers a quarter and leaves the stored count as it was;
  // photos turn through their own rotate operation instead.
  void RotateQuarter() override;

  int32_t id = 0;
  int32_t positionKey = 0;
  std::string name;
  vLinkedList<vPointMark> marks;
  vLinkedList<vPhotoEdge> segments;
  vLinkedList<vCurveTrace> curveTraces;
  vLinkedList<vPhotoFaceTriangle> faceTriangles;
  vLinkedList<vAttachedTriangle> attachedTriangles;
  vLinkedList<vFiducialMark> fiducials;
  vLinkedList<vImageViewSink> views;
  // Scratch slots of the line display: the marks of a line's two end points.
  vPointMark* endMarkSlot[2] = {nullptr, nullptr};
  int16_t segmentSeen = 0;
  int16_t shown = 0;
  int16_t verification = 1;

 protected:
  // An empty picture.
  vProjectImage();
  explicit vProjectImage(const std::string& path);
  // A texture: the region (picture fractions) of the source's picture at the
  // given size, under the given name.
  vProjectImage(const vPhotoImage& source, const v2DRect& region, vPictureSize size,
                const std::string& textureName);

 private:
  void JoinImageList();
};

// The first image whose picture path equals the text, ignoring case.
vProjectImage* FindImageByPath(const std::string& path);

// What FitImageIdsIntoPhotoSets did, by picture path in list order.
struct vImageIdFitting {
  // Images that shared their id with an image before them and took a free
  // one.
  std::vector<std::string> renumbered;
  // Images for which no id was left: they went.
  std::vector<std::string> leftOut;
};

// After a project file was read: an image whose id lies past the photo sets
// (older versions wrote such files), or that holds the id of an image before
// it (a damaged file), takes the lowest free id, and the points' photo sets
// are read again from their marks. An image for which no id is left is
// deleted with what hangs on it, as if the person had deleted it.
vImageIdFitting FitImageIdsIntoPhotoSets();
