/*
 * Holds the state of one open model and runs the work that spans it: deleting everything in
 * dependency order, counting, gathering problems, editing the selection and building the preview
 * scene. The constructor publishes the lists through the global pointers and then resets; the
 * destructor resets first and withdraws last, so entities are deleted while those pointers still
 * work. Many selection edits look at the global selection counts before they walk a list, so the
 * counts must stay in step with the items' own flags. The scene is built on demand: sceneOutOfDate
 * makes RenderScene and BoundingBox refill the two scene lists.
 */
#include "model/project.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "geometry/curve_tolerance.h"
#include "geometry/shape3d.h"
#include "model/constraint.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/grid.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project_image.h"
#include "model/scene_node.h"
#include "model/station.h"
#include "model/texture.h"
#include "platform/archive.h"

// Non-owning pointers to the lists inside the current project. They are null until a vProject is
// built and again once it is destroyed, so code that follows them needs a live project.
vProject* g_project = nullptr;
vLinkedList<vConstraint>* g_constraints = nullptr;
vLinkedList<vPlaneObject>* g_coplanarConstraints = nullptr;
vLinkedList<vCurveObject>* g_curves = nullptr;
vLinkedList<vEdge>* g_lines = nullptr;
vLinkedList<vFace>* g_faces = nullptr;
vLinkedList<vProjectImage>* g_images = nullptr;
vLinkedList<vPhoto>* g_photos = nullptr;
vLinkedList<vTexture>* g_textures = nullptr;
vLinkedList<vObject>* g_objects = nullptr;
vLinkedList<vGrid>* g_grids = nullptr;
vLinkedList<vPlaneObject>* g_planeObjects = nullptr;
vLinkedList<vPoint>* g_points = nullptr;
vLinkedList<vStation>* g_stations = nullptr;

// Each holds the highest id so far, not the next free one: at 0 the next id is 1.
int32_t g_pointIdCounter = 0;
int32_t g_stationIdCounter = 0;
int32_t g_lineIdCounter = 0;
int32_t g_faceIdCounter = 0;
int32_t g_curveIdCounter = 0;
int32_t g_imageIdCounter = 0;
int32_t g_objectIdCounter = 0;
int32_t g_constraintIdCounter = 0;
int32_t g_planeObjectIdCounter = 0;

// Keeps a counter at or above an id that is already taken. With the counter at 12, id 9 changes
// nothing, while id 20 moves it to 20 and the next id is 21. An id over the limit throws before
// the counter is touched.
void RaiseIdCounter(int32_t& counter, int32_t id, const char* record) {
  if (id > kLargestStoredId) {
    throw vArchiveError(std::string(record) + ": the id " + std::to_string(id) +
                        " is larger than any project holds");
  }
  if (id > counter) counter = id;
}

// Only computes the id and leaves the counter as it is. Throwing at the largest value avoids
// signed overflow, which is undefined in C++.
int32_t NextId(int32_t counter) {
  if (counter == std::numeric_limits<int32_t>::max()) {
    throw std::overflow_error("every id of a kind of item has been handed out");
  }
  return counter + 1;
}

// When NextId throws, the assignment does not happen and the counter keeps its value.
int32_t TakeNextId(int32_t& counter) {
  counter = NextId(counter);
  return counter;
}

// These counts serve as a quick gate: at 0 the matching list is not searched at all, so an item
// flagged as selected but not counted here would be passed over.
int32_t g_selectedLines = 0;
int32_t g_selectedCurves = 0;
int32_t g_selectedFaces = 0;
int32_t g_selectedMarks = 0;
int16_t g_lineSelectionChanged = 0;
int16_t g_curveSelectionChanged = 0;
int16_t g_faceSelectionChanged = 0;
int16_t g_selectionChanged = 0;

// Negative values stand for "no result yet"; Reset restores them.
int32_t g_lastRuleSteps = -1;
int32_t g_lastIterations = -1;
double g_calcTime = 0.0;
double g_startAverageError = -1.0;
double g_startMaximumError = -1.0;

double g_perspectiveThreshold = 0.993;

namespace {

// Deletes the items of a list one by one from the head; each item's
// destructor may unlink it from this list and others.
template <class T>
void DeleteFromHead(vLinkedList<T>& list) {
  // Asks for the head again on every turn instead of iterating, because a destructor may unlink
  // further items and would leave an iterator pointing at a deleted one.
  while (T* item = list.First()) {
    list.Remove(item);
    delete item;
  }
}

}  // namespace

vProject::vProject() {
  PublishLists();
  Reset();
}

vProject::~vProject() {
  // Runs before the lists are withdrawn, since destructors called from here may still reach them
  // through the registry.
  Reset();
  WithdrawLists();
}

void vProject::PublishLists() {
  g_constraints = &constraints;
  g_coplanarConstraints = &coplanarConstraints;
  g_curves = &curves;
  g_lines = &lines;
  g_faces = &faces;
  g_images = &images;
  g_photos = &photos;
  g_textures = &textures;
  g_objects = &objects;
  g_grids = &grids;
  g_planeObjects = &planeObjects;
  g_points = &points;
  g_stations = &stations;
  g_project = this;
}

void vProject::WithdrawLists() {
  if (g_project == this) g_project = nullptr;
  g_constraints = nullptr;
  g_coplanarConstraints = nullptr;
  g_curves = nullptr;
  g_lines = nullptr;
  g_faces = nullptr;
  g_images = nullptr;
  g_photos = nullptr;
  g_textures = nullptr;
  g_objects = nullptr;
  g_grids = nullptr;
  g_planeObjects = nullptr;
  g_points = nullptr;
  g_stations = nullptr;
}

void vProject::Reset() {
  reserved = vReservedSettings();
  reservedWord = 0;
  imagesCropped = 0;
  newStationPerImage = 1;
  turntable = 0;
  textureFolder.clear();
  imagesLeftOut.clear();
  namesCleaned.clear();
  namesNumbered = 0;
  imagesRenumbered.clear();
  measurementsExact = 1;
  approximationTolerance = 1.0;
  snapLines = 0;
  snapAngle = 0.05;
  perspectiveCorrection_ = 2;
  curveTessellation_ = 0;
  // Cleared before projectLenses is deleted below, so that AddPhoto cannot fall back on a lens
  // that is gone.
  defaultLens = nullptr;
  // The setters are called although the members were just assigned, because they also restore the
  // module-wide curve tolerances and the perspective threshold.
  SetCurveTessellation(0);
  SetPerspectiveCorrection(2);
  g_calcTime = 0.0;
  g_lastRuleSteps = g_lastIterations = -1;
  g_startAverageError = g_startMaximumError = -1.0;
  for (std::string& text : texts_) text.clear();

  // Whatever refers to something goes before what it refers to: constraints
  // before lines, faces before points, marks and photos before points.
  DeleteFromHead(coplanarConstraints);
  // Zeroing the id counters is sound only because the items go as well; otherwise new items would
  // repeat the ids of old ones.
  g_planeObjectIdCounter = 0;
  DeleteFromHead(planeObjects);
  DeleteFromHead(faces);
  g_faceIdCounter = 0;
  DeleteFromHead(constraints);
  g_constraintIdCounter = 0;
  DeleteFromHead(lines);
  g_lineIdCounter = 0;
  DeleteFromHead(curves);
  g_curveIdCounter = 0;
  DeleteFromHead(images);  // photos and textures leave their own lists
  g_imageIdCounter = 0;
  projectLenses.DeleteAll();  // no photo uses them any more
  DeleteFromHead(points);
  g_pointIdCounter = 0;
  stations.DeleteAll();
  g_stationIdCounter = 0;
  objects.DeleteAll();  // grids leave the grid list
  g_objectIdCounter = 0;
  solidScene.DeleteAll();
  wireScene.DeleteAll();

  // The scene lists are empty now, so the next render has to fill them again.
  sceneOutOfDate = 1;
  reportUnlocated = 0;
  // Set after the deletions, so the counts end at 0 whatever the destructors did to them.
  g_selectedLines = g_selectedCurves = g_selectedFaces = g_selectedMarks = 0;
  g_lineSelectionChanged = g_faceSelectionChanged = g_selectionChanged = 1;
}

void vProject::NewProject(const std::string& name1, const std::string& name2) {
  Reset();
  vObject* first = new vObject(name1, -1);
  currentObject = first;
  new vObjectFrame(first, 0);
  vObject* second = new vObject(name2, -1);
  // Keeps the second object out of the object part of CheckExportNames until the flag is set.
  second->exportFlag = 0;
  new vObjectFrame(second, 0);
  reservedWord = 0;
}

int32_t vProject::SetCurveTessellation(int32_t level) {
  static const double kCoarseness[3] = {1.0, 3.0, 9.0};
  // Rejects a bad level before anything is written, so member and tolerances stay in agreement.
  if (level < 0 || level > 2) return 1;
  curveTessellation_ = level;
  // Both tolerances grow by the same factor: level 1 allows three times the default deviation and
  // level 2 nine times, which gives coarser curves.
  g_curveTolerance[0] = kDefaultCurveDistanceTolerance * kCoarseness[level];
  g_curveTolerance[1] = kDefaultCurveSineTolerance * kCoarseness[level];
  return 0;
}

// The mode belongs to the project, but the threshold it selects is module-wide. Assigning the
// member alone would leave the old threshold in force.
void vProject::SetPerspectiveCorrection(int16_t mode) {
  perspectiveCorrection_ = mode;
  switch (mode) {
    case 0: g_perspectiveThreshold = -1.0; break;
    case 1: g_perspectiveThreshold = 0.93; break;
    case 2: g_perspectiveThreshold = 0.993; break;
    default: break;
  }
}

void vProject::CountLocated(int32_t& locatedPoints, int32_t& locatedPhotos,
                            int32_t& unlocatedPoints, int32_t& unlocatedPhotos) const {
  locatedPoints = locatedPhotos = unlocatedPoints = unlocatedPhotos = 0;
  for (const vPoint* point : points) {
    if (point->IsStation()) continue;
    for (const vPointPosition* position : point->positions) {
      // Counts positions, not points: a point with three positions, two of them known, adds 2 to
      // the located and 1 to the unlocated.
      ++(position->IsCoordinateKnown() ? locatedPoints : unlocatedPoints);
    }
  }
  for (const vPhoto* photo : photos) ++(photo->IsSolved() ? locatedPhotos : unlocatedPhotos);
}

void vProject::ErrorSummary(double& average, double& maximum) {
  average = maximum = 0.0;
  double sum = 0.0;
  int32_t count = 0;
  for (vPhoto* photo : photos) {
    photo->UpdateComputedMarks(1);
    // Sum, maximum and count run on across the photos, so the average weighs each residual alike.
    // Sums of 6 over 3 and 4 over 1 give 10 / 4 = 2.5, not the mean of 2 and 4. With nothing
    // counted, the average stays 0.
    photo->SumResiduals(sum, maximum, count);
  }
  if (count > 0) average = sum / count;
}

void vProject::CollectProblems(vLinkedList<vProblem>& list, int16_t flag) {
  vLinkedList<vProblem> fromPhotos;
  // The photos are checked first, although their records are appended after those of the rules,
  // because the filter below needs their results.
  for (vPhoto* photo : photos) photo->CollectProblems(fromPhotos, flag);
  // The rules report a photo they could not locate knowing nothing of its
  // marks; when the photo's own checks found something, theirs is the more
  // exact word and the rules' report would only repeat or contradict it. A
  // focal length that merely disagrees with the axes says nothing of why a
  // photo was not located.
  constexpr int32_t kFocalDisagrees = 45;
  const auto checked = [&fromPhotos](const vPhoto* photo) {
    for (const vProblem* problem : fromPhotos) {
      if (problem->photo == photo && problem->kind != kFocalDisagrees) return true;
    }
    return false;
  };
  for (const vProblem* problem : g_ruleProblems) {
    // A rule record that also names a face or a line says more than "this photo failed", so it is
    // kept even when the photo has findings of its own.
    const bool aboutPhotoOnly = problem->photo && !problem->face && !problem->line;
    if (aboutPhotoOnly && checked(problem->photo)) continue;
    // Copied because g_ruleProblems keeps its own records, which are deleted separately; sharing
    // them would delete them twice.
    list.AddTail(new vProblem(*problem));
  }
  // The records move to the caller's list, which owns them from now on.
  for (vProblem* problem : fromPhotos) list.AddTail(problem);
  for (vEdge* line : lines) line->CheckFaceCount(list);
  for (vCurveObject* curve : curves) curve->CollectProblems(list);
}

void vProject::PrepareProblemCheck() {
  for (vEdge* line : lines) line->ClearSegmentFlags();
  for (vCurveObject* curve : curves) curve->ClearFlags();
  for (vFace* face : faces) face->ClearProblemFlags();
}

void vProject::CheckExportNames(vLinkedList<vProblem>& list, int32_t formatCode) {
  // Only the 3D Studio format (code 0) limits the length of names.
  const int16_t longNamesAllowed = formatCode != 0;
  for (vObject* object : objects) {
    if (object->exportFlag) object->CheckExportNames(list, longNamesAllowed);
  }
  for (vLibraryMaterial* material : g_materials) {
    // Use by any object counts here, even by one whose exportFlag is off.
    if (CountMaterialUsers(material) > 0) material->CheckExportNames(list, formatCode);
  }
}

int32_t vProject::CountLensUses(const vLens* lens) const {
  int32_t count = 0;
  // Compares addresses, so another lens record with the same name or calibration is not counted.
  for (const vPhoto* photo : photos) count += photo->lens == lens ? 1 : 0;
  return count;
}

int32_t vProject::CountMaterialUsers(const vLibraryMaterial* material) const {
  int32_t count = 0;
  for (const vObject* object : objects) count += object->UsesMaterial(material) ? 1 : 0;
  return count;
}

int32_t vProject::CountMaterialUses() const {
  int32_t count = 0;
  // Adds up object and material pairs: one object that uses two materials counts twice.
  for (const vLibraryMaterial* material : g_materials) count += CountMaterialUsers(material);
  return count;
}

int32_t vProject::CountOpenImageViews() const {
  int32_t count = 0;
  for (const vProjectImage* image : images) count += image->CountViews();
  return count;
}

void vProject::BindMaterialTextures() {
  for (vLibraryMaterial* material : g_materials) {
    // Materials already bound, or with no texture name, are skipped, so a repeated call only tries
    // those still unresolved.
    if (!material->textureImage && !material->textureName.empty()) material->ResolveTextureImage();
  }
}

vPhoto* vProject::AddPhoto(const std::string& path, vCamera* camera, vLens* lens) {
  // After a Reset there is no default lens, so a null argument then passes null on to the photo.
  vPhoto* photo = new vPhoto(path, camera, lens ? lens : defaultLens, 0);
  photo->SetStation(NewStationPoint());
  return photo;
}

vStation* vProject::NewStationPoint() {
  // The station counter is asked first, so that a full one leaves no point.
  NextId(g_stationIdCounter);
  vPoint* point = new vPoint(NextId(g_pointIdCounter));
  return point->NewStation();
}

// Selection.

void vProject::GetSelectionProperties(int32_t& axisKind, int32_t& representation,
                                      vObject*& object, vLibraryMaterial*& material) const {
  // 7 means both "nothing selected" and "mixed", and SetSelectedAxisType ignores it, so a value
  // read here and handed straight back changes nothing in a mixed selection.
  axisKind = 7;
  representation = 0;
  object = nullptr;
  material = nullptr;
  bool haveKind = false;
  bool haveObject = false;
  bool haveLine = false;
  if (g_selectedLines > 0) {
    for (const vEdge* line : lines) {
      if (!line->IsSelected()) continue;
      if (!haveLine) {
        axisKind = line->axisKind;
        // Shifted by one so that 0 can mean that no line is selected: a stored 0 is reported as 1,
        // any other value as 2.
        representation = line->representation ? 2 : 1;
        object = line->owner;
        haveLine = haveKind = haveObject = true;
      } else {
        line->MergeSelectionProperties(axisKind, representation, object);
      }
    }
  }
  if (g_selectedCurves > 0) {
    for (const vCurveObject* curve : curves) {
      if (!curve->IsSelected()) continue;
      // If a line was selected, its kind is already in place and the curves are compared with it;
      // a line of kind 4 and a curve of kind 5 give 7.
      if (!haveKind) {
        axisKind = curve->GetPlaneKind();
        haveKind = true;
      } else if (axisKind != curve->GetPlaneKind()) {
        axisKind = 7;
      }
    }
  }
  if (g_selectedFaces > 0) {
    bool haveMaterial = false;
    for (const vFace* face : faces) {
      if (!face->IsSelected()) continue;
      // With a line in the selection, the faces have no say in the kind; they still count for the
      // object and the material.
      if (!haveLine) {
        if (!haveKind) {
          axisKind = face->globalPlaneKind;
          haveKind = true;
        } else if (axisKind != face->globalPlaneKind) {
          axisKind = 7;
        }
      }
      if (!haveObject) {
        object = face->owner;
        haveObject = true;
      } else if (object != face->owner) {
        // Null stands for "differs" as well as for "none". haveObject keeps the two apart during
        // the loop, so a first face without an owner is not mistaken for an empty start.
        object = nullptr;
      }
      if (!haveMaterial) {
        material = face->material;
        haveMaterial = true;
      } else if (material != face->material) {
        material = nullptr;
      }
    }
  }
}

int32_t vProject::SetSelectedAxisType(int32_t kind, int16_t flag, int32_t selector) {
  if (kind == 7) return 0;
  int32_t changed = 0;
  if (g_selectedLines > 0) {
    for (vEdge* line : lines) {
      if (!line->IsSelected()) continue;
      // With flag set, every selected line goes to 0. Without it, 0 becomes 2, while 1 and 2 stay
      // as they are.
      if (line->representation != 1 || flag) {
        const int32_t representation = flag ? 0 : 2;
        if (line->representation != representation) changed = 1;
        line->representation = representation;
      }
      line->Redraw(selector);
      if (line->axisKind != kind) {
        line->SetAxisType(kind);
        changed = 1;
      }
    }
  }
  // Axis directions belong to lines only; planes also to curves and faces.
  if (kind >= 1 && kind <= 3) return changed;
  // Reached only for kinds outside 1 to 3, so choosing an axis direction in a mixed selection
  // alters its lines and leaves its curves and faces alone.
  if (g_selectedCurves > 0) {
    for (vCurveObject* curve : curves) {
      if (curve->IsSelected() && curve->GetPlaneKind() != kind) {
        curve->SetPlaneKind(kind);
        changed = 1;
      }
    }
  }
  if (g_selectedFaces > 0) {
    for (vFace* face : faces) {
      if (face->IsSelected() && face->globalPlaneKind != kind) {
        face->globalPlaneKind = kind;
        face->Redraw(selector);
        changed = 1;
      }
    }
  }
  return changed;
}

// Relies on SetOwner returning non-zero for a real change. Selected curves and marks are not
// moved.
int32_t vProject::MoveSelectionToObject(vObject* object) {
  int32_t changed = 0;
  if (g_selectedLines > 0) {
    for (vEdge* line : lines) {
      if (line->IsSelected() && line->SetOwner(object)) changed = 1;
    }
  }
  if (g_selectedFaces > 0) {
    for (vFace* face : faces) {
      if (face->IsSelected() && face->SetOwner(object)) changed = 1;
    }
  }
  return changed;
}

int32_t vProject::SetSelectedFacesMaterial(vLibraryMaterial* material, int32_t selector) {
  int32_t changed = 0;
  if (g_selectedFaces <= 0) return changed;
  for (vFace* face : faces) {
    // Faces that already have the material are skipped, so they are neither redrawn nor reported
    // as changed.
    if (!face->IsSelected() || face->material == material) continue;
    face->material = material;
    face->Redraw(selector);
    changed = 1;
  }
  return changed;
}

// Unlike SetSelectedFacesMaterial, neither redraws nor tells whether anything changed; a caller
// that needs either must see to it.
void vProject::AssignMaterialToSelectedFaces(vLibraryMaterial* material) {
  if (g_selectedFaces <= 0) return;
  for (vFace* face : faces) {
    if (face->IsSelected()) face->material = material;
  }
}

// Covers only photos with an open view and marks strictly inside the picture: a mark at x = 1.0 is
// skipped. Clearing the flag turns approximate marks into exact ones and leaves marks of other
// statuses as they were, though each one that passes the checks is invalidated.
int32_t vProject::SetSelectedMarksApproximate(int16_t approximate, int32_t selector) {
  int32_t changed = 0;
  if (g_selectedMarks > 0) {
    for (vPhoto* photo : photos) {
      if (photo->CountViews() == 0) continue;
      for (vPointMark* mark : photo->marks) {
        if (mark->selection != kMarkSelected) continue;
        // Marks outside the picture are left alone.
        if (!(mark->measuredX > 0.0 && mark->measuredX < 1.0 && mark->measuredY > 0.0 &&
              mark->measuredY < 1.0)) {
          continue;
        }
        if (approximate) {
          if (mark->status != kMarkApproximate) changed = 1;
          mark->status = kMarkApproximate;
        } else if (mark->status == kMarkApproximate) {
          mark->status = kMarkExact;
          changed = 1;
        }
        mark->Invalidate(selector);
      }
    }
  }
  // Set even when no mark changed, so the return value is the one to ask about changes.
  g_selectionChanged = 1;
  return changed;
}

void vProject::FlipSelectedLinesAndCurves(int32_t selector) {
  if (g_selectedLines > 0) {
    for (vEdge* line : lines) {
      if (!line->IsSelected()) continue;
      line->ReverseSense();
      line->Redraw(selector);
    }
  }
  if (g_selectedCurves > 0) {
    // Curves are reversed through their traces, photo by photo, so only the traces selected in a
    // photo turn round.
    for (vPhoto* photo : photos) {
      for (vCurveTrace* trace : photo->curveTraces) {
        if (!trace->IsSelected()) continue;
        trace->Reverse();
        trace->RedrawInPhoto(selector);
      }
    }
  }
}

void vProject::PutSelectedFacesBehind() {
  if (g_selectedFaces <= 0) return;
  for (vProjectImage* image : images) image->PutSelectedTrianglesBehind();
}

void vProject::DeleteSelected(int32_t selector) {
  for (vProjectImage* image : images) image->DeleteSelected(selector);
}

void vProject::ClearSelectionCounts(int32_t selector) {
  for (vProjectImage* image : images) image->DeselectAll(selector);
  // The counts are set outright rather than left to the images, so they end at 0 even if the
  // project has no image.
  g_selectedLines = g_selectedCurves = g_selectedFaces = g_selectedMarks = 0;
}

void vProject::CheckAxisLineDirections() {
  for (vPhoto* photo : photos) photo->CollectAxisLines();
}

// Scene.

void vProject::RebuildScene(int32_t key, int16_t solid, int16_t wire, int16_t edges) {
  // Emptied first, so a rebuild replaces the scene instead of adding to it.
  solidScene.DeleteAll();
  wireScene.DeleteAll();
  for (vObject* object : objects) {
    if (!object->showFlag) continue;
    if (solid) {
      // A null mesh adds nothing. Otherwise release() hands the node to solidScene, which owns it
      // until the next DeleteAll.
      if (std::unique_ptr<vSceneNode> mesh = object->BuildMesh(key, 1)) {
        solidScene.AddTail(mesh.release());
      }
    }
    if (wire) object->CollectLineSegments(wireScene, key);
    if (edges) object->CollectTriangleEdges(wireScene, key);
  }
  // Added once after the object loop, so hiding objects does not hide curves. Asking for edges
  // alone does not bring them in.
  if (wire) {
    for (vCurveObject* curve : curves) curve->AddShapes(wireScene, key);
  }
  sceneOutOfDate = 0;
}

void vProject::RenderScene(vRenderSink& sink, int mode, int16_t solid, int16_t wire,
                           int16_t edges) {
  // The three choices matter only when a rebuild is due. With an up-to-date scene they are ignored
  // and the last one built is drawn, so changing a choice means setting sceneOutOfDate first.
  if (sceneOutOfDate) RebuildScene(0, solid, wire, edges);
  for (const vSceneNode* node : solidScene) node->Render(sink, mode);
  for (const vShape3d* shape : wireScene) shape->Render(sink, mode);
}

vBoundingBox vProject::BoundingBox(int16_t solid, int16_t wire) {
  if (sceneOutOfDate) {
    // Leaves out the triangle edges, so this scene may lack shapes that the view wants. That is
    // why the flag is raised again below.
    RebuildScene(0, solid, wire, 0);
    // The 3D view's next render must still rebuild with its own choices.
    sceneOutOfDate = 1;
  }
  vBoundingBox box;
  bool any = false;
  auto take = [&box, &any](const vBoundingBox& other) {
    // The first box replaces the default one instead of being joined with it, so the default
    // extent cannot widen the result. An empty scene returns the default box.
    box = any ? box.Union(other) : other;
    any = true;
  };
  for (const vSceneNode* node : solidScene) take(node->Bounds());
  for (const vShape3d* shape : wireScene) take(shape->Bounds());
  return box;
}
