#include "model/object.h"

#include "geometry/shape3d.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/model_hooks.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/project_image.h"
#include "model/scene_node.h"

vObjectFrame::vObjectFrame(vObject* o, int32_t k) : key(k), object(o) {
  if (object) object->frames.AddTail(this);
}

vObjectFrame::~vObjectFrame() {
  if (object) object->frames.Remove(this);
}

vObjectPointCoord::vObjectPointCoord(vObject* o, vPoint* p) : object(o), point(p) {
  if (object) object->pointCoords.AddTail(this);
  if (point) point->objectCoords.AddTail(this);
}

vObjectPointCoord::~vObjectPointCoord() {
  if (object) object->pointCoords.Remove(this);
  if (point) point->objectCoords.Remove(this);
}

vObject::vObject(const std::string& objectName, int32_t id) : name(objectName) {
  if (id == -1) {
    id_ = ++g_objectIdCounter;
  } else {
    id_ = id;
    RaiseIdCounter(g_objectIdCounter, id);
  }
  if (g_objects) g_objects->AddTail(this);
}

vObject::~vObject() {
  while (vObjectPointCoord* coord = pointCoords.First()) {
    pointCoords.Remove(coord);
    coord->object = nullptr;
    delete coord;
  }
  while (vEdge* line = lines.First()) {
    lines.Remove(line);
    line->owner = nullptr;
    delete line;
  }
  while (vObjectFrame* frame = frames.First()) {
    frames.Remove(frame);
    frame->object = nullptr;
    delete frame;
  }
  // Faces outlive their object; they must not keep pointing at it.
  for (vFace* face : faces) face->owner = nullptr;
  if (g_objects) g_objects->Remove(this);
  if (g_project && g_project->currentObject == this) g_project->currentObject = nullptr;
}

void vObject::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vObject::Select(int32_t selector) {
  for (vEdge* line : lines) line->Select(selector);
  for (vFace* face : faces) face->Select(selector);
}

int32_t vObject::PositionKey(const vProjectImage* photo) const {
  return moving && photo ? photo->positionKey : 0;
}

std::unique_ptr<vSceneNode> vObject::BuildMesh(int32_t key, int16_t subdivide) {
  (void)key;
  (void)subdivide;
  return nullptr;
}

namespace {

// The located coordinate of the point's position for the key, if any.
const vPointPosition* LocatedPosition(const vPoint* point, int32_t key) {
  if (!point) return nullptr;
  const vPointPosition* position = point->FindPosition(key);
  return position && position->IsCoordinateKnown() ? position : nullptr;
}

}  // namespace

void vObject::CollectLineSegments(vLinkedList<vShape3d>& scene, int32_t key) {
  for (vEdge* line : lines) {
    const vPointPosition* a = LocatedPosition(line->pointA, key);
    const vPointPosition* b = LocatedPosition(line->pointB, key);
    if (a && b) scene.AddTail(new vSegment3d(a->coordinate, b->coordinate));
  }
}

void vObject::CollectTriangleEdges(vLinkedList<vShape3d>& scene, int32_t key) {
  (void)scene;
  (void)key;
}

void vObject::CheckExportNames(vLinkedList<vProblem>& problems, int16_t longNamesAllowed) {
  if (!longNamesAllowed && name.size() > 10) {
    problems.AddTail(new vProblem(39, name, name.substr(name.size() - 10)));
  }
}

int32_t vObject::CountFacesWithMaterial(const vLibraryMaterial* mat) const {
  int32_t count = 0;
  for (const vFace* face : faces) {
    if (face->material == mat || (!face->material && mat == material)) ++count;
  }
  return count;
}

bool vObject::UsesMaterial(const vLibraryMaterial* mat) const {
  return mat && (material == mat || CountFacesWithMaterial(mat) > 0);
}
