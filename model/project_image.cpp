#include "model/project_image.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <utility>
#include <vector>

#include "geometry/rect2d.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/fiducial_mark.h"
#include "model/library_material.h"
#include "model/model_hooks.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/texture.h"

namespace {

// A project holds at most kLargestId images; only a file being read can hold
// more, and the reader gives them their ids (FitImageIdsIntoPhotoSets). Past
// this count no id is looked for, so that reading such a file stays linear.
constexpr int32_t kImagesSearchedForAFreeId = 2 * vProjectImage::kLargestId;

// The ids from 1 to kLargestId that no image holds, lowest first.
std::vector<int32_t> FreeImageIds() {
  std::array<bool, vProjectImage::kLargestId + 1> used{};
  if (g_images) {
    for (const vProjectImage* image : *g_images) {
      if (image->id > 0 && image->id <= vProjectImage::kLargestId) {
        used[static_cast<std::size_t>(image->id)] = true;
      }
    }
  }
  std::vector<int32_t> free;
  for (int32_t id = 1; id <= vProjectImage::kLargestId; ++id) {
    if (!used[static_cast<std::size_t>(id)]) free.push_back(id);
  }
  return free;
}

// The lowest free id; 0 when every one is taken.
int32_t LowestFreeImageId() {
  if (g_images && g_images->Count() > kImagesSearchedForAFreeId) return 0;
  const std::vector<int32_t> free = FreeImageIds();
  return free.empty() ? 0 : free.front();
}

}  // namespace

vProjectImage::vProjectImage() { JoinImageList(); }

vProjectImage::vProjectImage(const std::string& path) : vPhotoImage(path) { JoinImageList(); }

vProjectImage::vProjectImage(const vPhotoImage& source, const v2DRect& region, vPictureSize size,
                             const std::string& textureName)
    : vPhotoImage(source, region, size, textureName), name(textureName) {
  JoinImageList();
}

void vProjectImage::JoinImageList() {
  id = NewId();
  if (g_images) g_images->AddTail(this);
}

vProjectImage::~vProjectImage() {
  while (vPhotoFaceTriangle* triangle = faceTriangles.First()) {
    faceTriangles.Remove(triangle);
    triangle->photo = nullptr;
    delete triangle;
  }
  while (vAttachedTriangle* triangle = attachedTriangles.First()) {
    attachedTriangles.Remove(triangle);
    triangle->photo = nullptr;
    delete triangle;
  }
  while (vFiducialMark* fiducial = fiducials.First()) {
    fiducials.Remove(fiducial);
    fiducial->photo = nullptr;
    delete fiducial;
  }
  while (vCurveTrace* trace = curveTraces.First()) {
    curveTraces.Remove(trace);
    trace->photo = nullptr;
    delete trace;
  }
  while (vPhotoEdge* segment = segments.First()) {
    segments.Remove(segment);
    segment->photo = nullptr;
    delete segment;
  }
  while (vPointMark* mark = marks.First()) {
    marks.Remove(mark);
    if (vPoint* point = mark->Point()) point->photoSet.Set(id, 0);
    mark->photo = nullptr;
    delete mark;
  }
  for (vLibraryMaterial* material : g_materials) {
    if (material->textureImage == static_cast<vPhotoImage*>(this)) material->textureImage = nullptr;
  }
  // Textures cut from this picture go with it.
  for (bool found = true; found && g_textures;) {
    found = false;
    for (vTexture* texture : *g_textures) {
      if (texture != this && texture->source == this) {
        delete texture;
        found = true;
        break;
      }
    }
  }
  if (g_images) g_images->Remove(this);
  if (id == g_imageIdCounter) --g_imageIdCounter;
}

void vProjectImage::InvalidateImageRect(const v2DRect& rect) {
  for (vImageViewSink* view : views) view->InvalidateImageRect(rect);
}

int16_t vProjectImage::MarkRayOfPoint(const vPoint& point, v2DPoint& position,
                                      v3DVector& direction, int32_t selector) {
  const vPointMark* mark = FindMarkOfPoint(&point);
  if (!mark) return 0;
  mark->CopyPosition(selector, position);
  if (IsSolved()) {
    const v3DUnitVector ray = MarkWorldRay(*mark);
    direction.x = ray.x;
    direction.y = ray.y;
    direction.z = ray.z;
  }
  return 1;
}

vPointMark* vProjectImage::FindMarkOfPoint(const vPoint* point) const {
  vPointMark* found = nullptr;
  for (vPointMark* mark : marks) {
    if (mark->position && mark->position->point == point) found = mark;
  }
  return found;
}

vPhotoFaceTriangle* vProjectImage::FindTriangleOfFace(const vFace* face) const {
  for (vPhotoFaceTriangle* triangle : faceTriangles) {
    if (triangle->face == face) return triangle;
  }
  return nullptr;
}

vFiducialMark* vProjectImage::FindFiducial(int32_t index) const {
  for (vFiducialMark* fiducial : fiducials) {
    if (fiducial->index == index) return fiducial;
  }
  return nullptr;
}

vFiducialMark* vProjectImage::NearestFiducial(const v2DPoint& at, double& distance) const {
  vFiducialMark* nearest = nullptr;
  for (vFiducialMark* fiducial : fiducials) {
    const double d = fiducial->v2DPoint::DistanceTo(at);
    if (d < distance) {
      distance = d;
      nearest = fiducial;
    }
  }
  return nearest;
}

vAttachedTriangle* vProjectImage::HitTestAttachedTriangles(const v2DPoint& at,
                                                           int32_t selector) const {
  for (vAttachedTriangle* triangle : attachedTriangles) {
    if (triangle->HitTest(at, selector)) return triangle;
  }
  return nullptr;
}

vPointMark* vProjectImage::FirstSelectedMark() const {
  for (vPointMark* mark : marks) {
    if (mark->selection == kMarkSelected) return mark;
  }
  return nullptr;
}

vPhotoEdge* vProjectImage::FirstSelectedEdge() const {
  for (vPhotoEdge* segment : segments) {
    if (segment->IsLineSelected()) return segment;
  }
  return nullptr;
}

vCurveTrace* vProjectImage::FirstSelectedTrace() const {
  for (vCurveTrace* trace : curveTraces) {
    if (trace->IsSelected()) return trace;
  }
  return nullptr;
}

vPhotoFaceTriangle* vProjectImage::FirstSelectedTriangle() const {
  for (vPhotoFaceTriangle* triangle : faceTriangles) {
    if (triangle->IsFaceSelected()) return triangle;
  }
  return nullptr;
}

vFiducialMark* vProjectImage::FirstSelectedFiducial() const {
  for (vFiducialMark* fiducial : fiducials) {
    if (fiducial->state == 2) return fiducial;
  }
  return nullptr;
}

void vProjectImage::DeleteSelected(int32_t selector) {
  while (vPointMark* mark = FirstSelectedMark()) {
    mark->Invalidate(selector);
    delete mark;
  }
  while (vPhotoEdge* segment = FirstSelectedEdge()) {
    vEdge* line = segment->Line();
    // Deleting a selected segment deletes its whole line, in every photo.
    for (vEdgePosition* record : line->records) {
      for (vPhotoEdge* each : record->segments) each->Invalidate(selector);
    }
    delete line;
  }
  while (vCurveTrace* trace = FirstSelectedTrace()) {
    trace->RedrawInPhoto(selector);
    curveTraces.Remove(trace);
    trace->photo = nullptr;
    delete trace;
  }
  while (vPhotoFaceTriangle* triangle = FirstSelectedTriangle()) {
    vFace* face = triangle->face;
    face->Redraw(selector);
    delete face;
  }
  while (vFiducialMark* fiducial = FirstSelectedFiducial()) {
    fiducial->Invalidate();
    delete fiducial;
  }
}

void vProjectImage::SelectAll(int32_t selector) {
  for (vPointMark* mark : marks) {
    if (vPoint* point = mark->Point()) point->SelectMark(selector, mark);
  }
  for (vPhotoEdge* segment : segments) segment->SelectLine(selector);
  for (vCurveTrace* trace : curveTraces) trace->Select(selector);
  for (vPhotoFaceTriangle* triangle : faceTriangles) triangle->SelectFace(selector);
  for (vAttachedTriangle* triangle : attachedTriangles) triangle->SelectFace(selector);
  for (vFiducialMark* fiducial : fiducials) fiducial->state = 2;
}

void vProjectImage::DeselectAll(int32_t selector) {
  for (vPointMark* mark : marks) mark->Deselect(selector);
  for (vPhotoEdge* segment : segments) segment->DeselectLine(selector);
  for (vCurveTrace* trace : curveTraces) trace->Deselect(selector);
  auto deselect = [selector](vImageTriangle* triangle) {
    if (!triangle->IsFaceSelected()) return;
    triangle->Invalidate(selector);
    triangle->DeselectFace(selector);
  };
  for (vPhotoFaceTriangle* triangle : faceTriangles) deselect(triangle);
  for (vAttachedTriangle* triangle : attachedTriangles) deselect(triangle);
  for (vFiducialMark* fiducial : fiducials) {
    if (fiducial->state != 0) fiducial->Invalidate();
    fiducial->state = 0;
  }
}

void vProjectImage::PutSelectedTrianglesBehind() {
  std::vector<vPhotoFaceTriangle*> selected;
  std::vector<vPhotoFaceTriangle*> others;
  for (vPhotoFaceTriangle* triangle : faceTriangles) {
    (triangle->IsFaceSelected() ? selected : others).push_back(triangle);
  }
  // Each selected triangle in turn goes to the head, so they end up first in
  // reverse order, before the others.
  while (vPhotoFaceTriangle* triangle = faceTriangles.First()) faceTriangles.Remove(triangle);
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) faceTriangles.AddTail(*it);
  for (vPhotoFaceTriangle* triangle : others) faceTriangles.AddTail(triangle);
}

void vProjectImage::RotateQuarter() {
  const int32_t before = rotation_;
  rotation_ = before + 1;
  Rotate(before > 3 ? 0 : before);
}

int32_t vProjectImage::NewId() {
  // Freed ids are handed out again, however many were handed out before:
  // the photo sets have room for no more, and a texture cut again and again
  // would use them all up. Deleting an image cleared its bit in the photo
  // sets of its marks' points, so the next image finds it clear.
  const int32_t id = LowestFreeImageId();
  if (id == 0) return TakeNextId(g_imageIdCounter);
  g_imageIdCounter = std::max(g_imageIdCounter, id);
  return id;
}

bool vProjectImage::HasFreeId() { return LowestFreeImageId() != 0; }

vProjectImage* FindImageByPath(const std::string& path) {
  if (!g_images) return nullptr;
  auto sameIgnoringCase = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (vProjectImage* image : *g_images) {
    if (sameIgnoringCase(image->Path(), path)) return image;
  }
  return nullptr;
}

namespace {

// The images that the reader must give another id, in list order: those past
// the photo sets, and those whose id an image before them already holds
// (their marks then noted their points under that image's bit).
std::vector<vProjectImage*> ImagesWithoutAnIdOfTheirOwn() {
  std::vector<vProjectImage*> found;
  std::array<bool, vProjectImage::kLargestId + 1> held{};
  for (vProjectImage* image : *g_images) {
    if (image->id > vProjectImage::kLargestId) {
      found.push_back(image);
    } else if (image->id >= 0) {
      bool& taken = held[static_cast<std::size_t>(image->id)];
      if (taken) found.push_back(image);
      taken = true;
    }
  }
  return found;
}

// A mark in a photo says that its point is seen there, and nothing else
// does: the point's set is read again from its marks.
void NotePhotosOfMarks(vPoint& point) {
  point.photoSet = vImageSet();
  for (const vPointPosition* position : point.positions) {
    for (const vPointMark* mark : position->marks) {
      if (mark->photo) point.photoSet.Set(mark->photo->Id(), 1);
    }
  }
}

}  // namespace

vImageIdFitting FitImageIdsIntoPhotoSets() {
  vImageIdFitting fitting;
  if (!g_images) return fitting;
  const std::vector<vProjectImage*> moving = ImagesWithoutAnIdOfTheirOwn();
  if (moving.empty()) return fitting;

  const std::vector<int32_t> free = FreeImageIds();
  const std::size_t fitted = std::min(moving.size(), free.size());
  for (std::size_t i = 0; i < fitted; ++i) {
    vProjectImage* image = moving[i];
    if (image->id <= vProjectImage::kLargestId) fitting.renumbered.push_back(image->Path());
    image->id = free[i];
  }

  if (fitted < moving.size()) {
    std::vector<std::pair<const vProjectImage*, std::string>> before;
    for (const vProjectImage* image : *g_images) before.emplace_back(image, image->Path());
    // A texture is read after its source: going from the back, the textures
    // cut from an image have gone before it, and none is deleted twice.
    // Deleting one that shared its id clears that id's bit in its marks'
    // points, which the sets are read again for below.
    for (std::size_t i = moving.size(); i-- > fitted;) delete moving[i];
    std::set<const vProjectImage*> kept;
    for (const vProjectImage* image : *g_images) kept.insert(image);
    for (const auto& [image, path] : before) {
      if (kept.count(image) == 0) fitting.leftOut.push_back(path);
    }
  }

  // The marks were bound under the ids the file gave: past the sets they
  // noted nothing, and under a shared id they noted the other image's bit.
  if (g_points) {
    for (vPoint* point : *g_points) NotePhotosOfMarks(*point);
  }
  // The counter follows the ids that are left.
  g_imageIdCounter = 0;
  for (const vProjectImage* image : *g_images) g_imageIdCounter = std::max(g_imageIdCounter, image->id);
  return fitting;
}
