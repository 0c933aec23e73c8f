/*
 * Translates the model into fact texts for the rule engine. AssertAllFacts walks the global lists
 * once: objects, positions and coordinates answer through their own virtual calls, which come back
 * here through g_modelFacts, while lines, photos and faces are written directly. The text built
 * for each fact leaves through AssertFact, which shows it to the observer and then hands it to the
 * engine. The sinks must be installed before objects and points are walked, or those calls have no
 * way back. The photo pass also packs the status words that the two refreshers later compare
 * against to decide whether a photo needs a new status fact.
 */
#include "solver/fact_writers.h"

#include <utility>
#include <vector>

#include "model/calibration_grid.h"
#include "model/constraint.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_boundary_entry.h"
#include "model/grid.h"
#include "model/lens.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/project_image.h"
#include "model/station.h"
#include "model/vanishing_direction.h"
#include "solver/fact_texts.h"
#include "solver/rule_engine.h"

namespace {

// Not owned: nothing here deletes the writer, so whoever installs it must keep it alive for as
// long as a pass or a line fact may call it.
vConstraintFactWriter* g_constraintWriter = nullptr;
vFactProgressStep g_progressStep = nullptr;
vFactObserver g_observer;

// The model's objects, coordinates, positions, stations and photos reach
// their writers through their own virtual operations, which call these.
class vSolverModelFacts final : public vPositionFactSink,
                                public vObjectFactSink,
                                public vPhotoFactSink {
 public:
  void AssertFacts(vPointPosition& position) override { AssertPositionFacts(position); }
  // The leading :: matters here and below: these members share their names with the free
  // functions, so an unqualified call would find the member and recurse without end.
  void AssertStationFacts(vStation& station) override { ::AssertStationFacts(station); }
  void AssertChangedFact(vPointPosition& position) override { ::AssertChangedFact(position); }
  void AssertObjectFacts(vObject& object) override { ::AssertObjectFacts(object); }
  void AssertGridFacts(vGrid& grid) override { ::AssertGridFacts(grid); }
  void AssertCalibrationGridFacts(vCalibrationGrid& grid) override {
    ::AssertCalibrationGridFacts(grid);
  }
  void AssertCoordinateFacts(vObjectPointCoord& coordinate) override {
    ::AssertCoordinateFacts(coordinate);
  }
  void AssertGridPointFacts(vGridPoint& lattice) override { ::AssertGridPointFacts(lattice); }
  void RefreshAxisStatus(vPhoto& photo) override { ::RefreshAxisStatus(photo); }
};

// One stateless object with static lifetime serves all three sink interfaces, so the model can
// keep a plain pointer to it until RemoveFactWriters.
vSolverModelFacts g_modelFacts;

void ProgressStep() {
  if (g_progressStep) g_progressStep(1);
}

int32_t Flag(bool set) { return set ? 1 : 0; }

template <class T>
int32_t IdOf(const T* item) {
  // Facts write an absent reference as id 0.
  return item ? item->Id() : 0;
}

int32_t ParentIdOf(const vObject& object) {
  // An object that is its own parent is written like one without a parent, with 0, so no fact
  // names an object as its own parent.
  return object.parent && object.parent != &object ? object.parent->Id() : 0;
}

// The parallel group a line's facts name: its own parallel constraint, else
// the group of its colinear constraint.
int32_t ParallelGroupIdOf(const vEdge& line) {
  // The line's own parallel constraint wins over a colinear one. With parallel 70000 and colinear
  // 11 the group is 70000; with colinear 11 alone it is 11, or whatever group an installed writer
  // names.
  if (line.parallel) return line.parallel->Id();
  if (!line.colinear) return 0;
  if (!g_constraintWriter) return line.colinear->Id();
  return IdOf(g_constraintWriter->FindParallelGroup(*line.colinear));
}

// The end of the line that is not the point; null when the line does not end
// there.
vPoint* FarEnd(const vEdge& line, const vPoint* point) {
  // Ends are compared by address, not by id.
  if (line.pointA == point) return line.pointB;
  if (line.pointB == point) return line.pointA;
  return nullptr;
}

}  // namespace

void InstallConstraintFactWriter(vConstraintFactWriter* writer) { g_constraintWriter = writer; }
vConstraintFactWriter* GetConstraintFactWriter() { return g_constraintWriter; }

void InstallFactProgressStep(vFactProgressStep step) { g_progressStep = step; }

// Passing nullptr leaves the function empty, which AssertFact tests for before calling it.
void SetFactObserver(vFactObserver observer) { g_observer = std::move(observer); }

// False covers an empty text as well as one the engine refuses, such as a duplicate or any text
// while no rule base is loaded. Apart from AssertTriangulateFact the writers here ignore the
// result, so a refused fact does not stop a pass.
bool AssertFact(const std::string& text) {
  if (text.empty()) return false;
  if (g_observer) g_observer(text);
  return AssertFactString(text);
}

void InstallFactWriters() {
  InstallPositionFactSink(&g_modelFacts);
  InstallObjectFactSink(&g_modelFacts);
  InstallPhotoFactSink(&g_modelFacts);
}

// Has to mirror InstallFactWriters: a sink installed there and not cleared here would go on
// writing.
void RemoveFactWriters() {
  InstallPositionFactSink(nullptr);
  InstallObjectFactSink(nullptr);
  InstallPhotoFactSink(nullptr);
}

// ---------------------------------------------------------------------------
// The whole model

void AssertAllFacts() {
  InstallFactWriters();
  // Written even when there are no lists at all, so an empty project still yields this one fact.
  AssertFact(StartFactText());
  if (g_objects) {
    for (vObject* object : *g_objects) object->AssertFacts();
  }
  if (g_points) {
    for (vPoint* point : *g_points) AssertPointFacts(*point);
  }
  if (g_lines) {
    for (vEdge* line : *g_lines) AssertLineFacts(*line);
  }
  // Without a writer this step is skipped, yet the line facts above still carry the ids of their
  // constraints.
  if (g_constraints && g_constraintWriter) {
    for (vConstraint* constraint : *g_constraints) g_constraintWriter->AssertFacts(*constraint);
  }
  if (g_photos) {
    // The whole list goes along because a photo's lens key and its pair facts depend on the other
    // photos.
    for (vPhoto* photo : *g_photos) AssertPhotoFacts(*photo, *g_photos);
  }
  if (g_faces) {
    for (vFace* face : *g_faces) AssertFaceFacts(*face);
  }
  // The plane-object list would come next, but it never holds a face: the
  // program adds nothing to it.
  if (g_coplanarConstraints && g_constraintWriter) {
    for (vPlaneObject* coplanar : *g_coplanarConstraints)
      g_constraintWriter->AssertFacts(*coplanar);
  }
}

// ---------------------------------------------------------------------------
// Objects, grids and the calibration grid

void AssertObjectFacts(vObject& object) {
  // An object without frames writes nothing. With frames for keys 0 and 3 it writes two facts that
  // differ only in the key and the frame's own flag.
  for (const vObjectFrame* frame : object.frames) {
    AssertFact(ObjectFrameFactText(object.Id(), ParentIdOf(object), object.moving,
                                   object.secondWord, frame->key, object.sameAsParentX,
                                   object.sameAsParentY, object.sameAsParentZ, frame->flag));
  }
}

void AssertGridFacts(vGrid& grid) {
  // The rule base names the spacings after the lattice lines they separate:
  // its column spacing runs along the grid's row axis, which is the spacing
  // the model keeps as the second one (rowSpacing), and the other way round.
  AssertFact(GridFactText(grid.Id(), ParentIdOf(grid), grid.moving, grid.planeKind,
                          grid.rowSpacingKnown, grid.columnSpacingKnown, grid.thirdFlag));
}

void AssertCalibrationGridFacts(vCalibrationGrid& grid) {
  AssertFact(CalibrationGridFactText(grid.Id()));
}

void AssertCoordinateFacts(vObjectPointCoord& coordinate) {
  // The fact needs both ids, so a coordinate that lacks its point or its object is passed over.
  if (!coordinate.point || !coordinate.object) return;
  AssertFact(ObjectPointFactText(coordinate.point->Id(), coordinate.object->Id(), coordinate.fixedX,
                                 coordinate.fixedY, coordinate.fixedZ));
}

void AssertGridPointFacts(vGridPoint& lattice) {
  if (!lattice.point || !lattice.object) return;
  // As with the spacings: the rule base's column index counts along the
  // grid's row axis, the model's second index.
  AssertFact(
      GridPointFactText(lattice.point->Id(), lattice.object->Id(), lattice.row, lattice.column));
}

// ---------------------------------------------------------------------------
// Points and positions

void AssertPointFacts(vPoint& point) {
  // Tested before the progress step, so only points that are written count as progress.
  if (!point.IsReferenced()) return;
  ProgressStep();
  for (vPointPosition* position : point.positions) position->AssertFacts();
  for (vObjectPointCoord* coordinate : point.objectCoords) coordinate->AssertFacts();
}

// The last value turns 1 from the second mark on; a position with no mark or a single one gives 0.
void AssertPositionFacts(vPointPosition& position) {
  if (!position.point) return;
  AssertFact(PositionFactText(position.point->Id(), position.key, position.enteredX,
                              position.enteredY, position.enteredZ,
                              Flag(position.marks.Count() > 1)));
}

void AssertStationFacts(vStation& station) {
  if (!station.point) return;
  // A station's axis counts as known by its state as well as by its entered
  // flag.
  AssertFact(PositionFactText(station.point->Id(), station.key, Flag(station.IsAxisKnown(0)),
                              Flag(station.IsAxisKnown(1)), Flag(station.IsAxisKnown(2)),
                              Flag(station.marks.Count() > 1)));
}

// The text holds only the point's id, not the position's key, so a second change of the same point
// repeats the text and the engine treats it as a duplicate.
void AssertChangedFact(vPointPosition& position) {
  if (!position.point) return;
  AssertFact(PointChangedFactText(position.point->Id()));
}

// ---------------------------------------------------------------------------
// Lines

void AssertLineFacts(vEdge& line) {
  // The question is put to the line as a whole: a known length on one of three records makes all
  // three write a fact.
  if (!line.HasConstraints()) return;
  int32_t axisKind = 0;
  int32_t planeKind = 0;
  // Derived once and shared by all records. An XY-plane line that bounds a face in the ZX plane,
  // for example, narrows to the X axis.
  line.DeriveAxisFromFaces(axisKind, planeKind);
  for (vEdgePosition* record : line.records) AssertLineRecordFact(*record, axisKind, planeKind);
}

// Only the key, the known length and the direction factor come from the record; the rest describes
// the line and repeats in each of its facts.
void AssertLineRecordFact(vEdgePosition& record, int32_t axisKind, int32_t planeKind) {
  if (!record.line) return;
  const vEdge& line = *record.line;
  vLineFactValues values;
  values.lineId = line.Id();
  values.ownerId = IdOf(line.owner);
  values.firstEndId = IdOf(line.pointA);
  values.secondEndId = IdOf(line.pointB);
  values.axisKind = axisKind;
  // Any nonzero sense counts, so -1 gives 1 just as +1 does; the sign is not passed on.
  values.sensed = Flag(line.sense != 0);
  values.plainLine = Flag(line.representation == 0);
  values.planeKind = planeKind;
  values.key = record.key;
  values.lengthKnown = record.lengthKnown;
  values.directionFactorSet = Flag(record.directionFactor != 0);
  values.parallelGroupId = ParallelGroupIdOf(line);
  values.equalLengthId = IdOf(line.equalLength);
  values.proportionalId = IdOf(line.proportional);
  values.colinearId = IdOf(line.colinear);
  // The perpendicular constraints form a list, so the fact says only whether there are any, where
  // the other constraints give an id.
  values.inPerpendicular = Flag(!line.perpendiculars.IsEmpty());
  AssertFact(LineFactText(values));
}

int32_t AssertTriangulateFact(vPoint* point, int32_t unused, vEdge* first, vEdge* second) {
  (void)unused;
  if (!point || !first || !second || !g_images) return 0;
  const vPoint* farFirst = FarEnd(*first, point);
  const vPoint* farSecond = FarEnd(*second, point);
  // Both lines must end at the point, otherwise there is no far end to look for and nothing is
  // written.
  if (!farFirst || !farSecond) return 0;
  int32_t asserted = 0;
  for (const vProjectImage* image : *g_images) {
    // All three marks must be in the same image; marks spread over different images do not add up
    // to a request.
    if (!image->FindMarkOfPoint(point) || !image->FindMarkOfPoint(farFirst) ||
        !image->FindMarkOfPoint(farSecond)) {
      continue;
    }
    if (AssertFact(TriangulateFactText(point->Id(), first->Id(), second->Id(), image->Id()))) {
      // Stays 1 once any request is taken, even if later ones are refused. A result of 0 may still
      // mean that texts were written and seen by the observer.
      asserted = 1;
    }
  }
  return asserted;
}

// ---------------------------------------------------------------------------
// Photos

namespace {

// Copies the codes as they stand and computes nothing, so the caller brings the photo's status up
// to date first. The photo fact and the status fact both use it and so report the same set of
// codes.
vPhotoFactCodes FactCodesOf(const vPhoto& photo) {
  vPhotoFactCodes codes;
  const vAxisVanishingPoint* sets[3] = {&photo.axisSetX, &photo.axisSetY, &photo.axisSetZ};
  for (int axis = 0; axis < 3; ++axis) {
    codes.axisStatus[axis] = photo.axisStatusCode[axis];
    codes.pointMode[axis] = sets[axis]->pointMode;
    codes.grade[axis] = photo.axisQuality[axis];
    codes.tilt[axis] = photo.tiltClass[axis];
  }
  // The pairs run XY, YZ, ZX, and index 2 is ZX.
  codes.pairGrade[0] = photo.minQualityXY;
  codes.pairGrade[1] = photo.minQualityYZ;
  codes.pairGrade[2] = photo.minQualityZX;
  codes.smallestGrade = photo.minQualityXYZ;
  codes.spreadClass = photo.spreadClass;
  codes.areaClass = photo.areaClass;
  return codes;
}

// The photos that share a lens share its key: the smallest id among the
// photos in the calculation that use it.
int32_t LensKeyOf(const vPhoto& photo, vLinkedList<vPhoto>& photos) {
  const vLens* lens = photo.GetLens();
  if (!lens) return 0;
  // Starting from the photo's own id, a photo that shares its lens with no other used photo is its
  // own key. If used photos 1, 2 and 3 share a lens, all three get 1; with photo 1 left out, the
  // others get 2.
  int32_t key = photo.Id();
  for (const vPhoto* other : photos) {
    if (other->useInCalculation && other->GetLens() == lens && other->Id() < key) key = other->Id();
  }
  return key;
}

int32_t StationPointIdOf(const vPhoto& photo) {
  const vStation* station = photo.GetStation();
  return station ? IdOf(station->point) : 0;
}

}  // namespace

void AssertPhotoFacts(vPhoto& photo, vLinkedList<vPhoto>& photos) {
  // A photo left out writes neither its own fact nor its pairs, but it can still appear as the
  // second photo in a pair written by a used photo with a smaller id.
  if (!photo.useInCalculation) return;
  ProgressStep();
  // Both updates must come before FactCodesOf reads the codes below, or the fact would carry the
  // previous ones.
  photo.UpdateAxisStatus();
  photo.ClassifyMarkCoverage();
  const vLens* lens = photo.GetLens();
  AssertFact(PhotoFactText(photo.Id(), StationPointIdOf(photo),
                           Flag(photo.orientationKnown || photo.secondKnown), LensKeyOf(photo, photos),
                           Flag(photo.GetCamera() || lens), Flag(lens && lens->focalLength > 0.0),
                           photo.cropped, FactCodesOf(photo)));
  // Sets the baseline for RefreshCoverageStatus and RefreshAxisStatus. Without it their first
  // comparison would run against an outdated word and could repeat codes this fact has just given.
  photo.PackStatusFlags();
  // Each pair once, from the photo with the smaller id.
  for (vPhoto* other : photos) {
    // Also skips the photo itself. Of photos 1, 2 and 3, the first writes 1-2 and 1-3, the second
    // 2-3 and the third none.
    if (other->Id() <= photo.Id()) continue;
    int32_t areaClass = 0;
    int32_t spreadClass = 0;
    photo.PairWithPhoto(other, areaClass, spreadClass);
    // A spread class of 0 means no pair fact, whatever the area class is.
    if (spreadClass > 0)
      AssertFact(PhotoPairFactText(photo.Id(), other->Id(), areaClass, spreadClass));
  }
}

void AssertStatusFact(vPhoto& photo) {
  AssertFact(PhotoStatusFactText(photo.Id(), FactCodesOf(photo)));
}

void RefreshCoverageStatus(vPhoto& photo) {
  if (photo.IsSolved()) return;
  // Read before the update, since packing overwrites it. The word is spreadClass * 64 + areaClass
  // * 256, so classes 1 and 2 give 64 + 512 = 576, and a change in either one shows.
  const int32_t before = photo.packedStatus2;
  photo.ClassifyMarkCoverage();
  photo.PackStatusFlags();
  if (photo.packedStatus2 != before) AssertStatusFact(photo);
}

// Works like RefreshCoverageStatus but compares the other packed word, so a change in coverage
// alone does not trigger a fact here. The model also calls it through the photo sink, for instance
// when a line measures its axis sense.
void RefreshAxisStatus(vPhoto& photo) {
  if (photo.IsSolved()) return;
  const int32_t before = photo.packedStatus1;
  photo.UpdateAxisStatus();
  photo.PackStatusFlags();
  if (photo.packedStatus1 != before) AssertStatusFact(photo);
}

// ---------------------------------------------------------------------------
// Faces

void AssertFaceFacts(vFace& face) {
  if (!face.HasConstraints()) return;
  AssertFact(FaceFactText(face.Id(), IdOf(face.owner), face.globalPlaneKind, face.localPlaneKind,
                          IdOf(face.coplanar)));
  std::vector<const vEdge*> sides;
  for (const vFaceBoundaryEntry* entry : face.boundary) {
    // Entries without a line drop out, so the indices below count the remaining lines in boundary
    // order.
    if (entry->line) sides.push_back(entry->line);
  }
  // The size test protects the indices up to 3. The sides go round the face: 0 and 1 are
  // neighbours, as are 2 and 3, while 0 faces 2 and 1 faces 3. An untied rectangle of four sides
  // writes 1 + 2 + 2 + 4 = 9 facts.
  if (face.rectangular && sides.size() >= 4) {
    AssertFact(PerpendicularFactText(sides[0]->Id(), sides[1]->Id()));
    AssertFact(PerpendicularFactText(sides[2]->Id(), sides[3]->Id()));
    // Opposite sides whose lengths a constraint already ties need no fact.
    const auto untied = [](const vEdge* side) { return !side->parallel && !side->equalLength; };
    // Each opposite pair is judged by itself: a parallel constraint on sides 0 and 2 drops their
    // fact and leaves that of 1 and 3. One tied side is enough to drop its pair.
    if (untied(sides[0]) && untied(sides[2])) {
      AssertFact(OppositeSidesFactText(sides[0]->Id(), sides[2]->Id()));
    }
    if (untied(sides[1]) && untied(sides[3])) {
      AssertFact(OppositeSidesFactText(sides[1]->Id(), sides[3]->Id()));
    }
  }
  // Written for any face that got this far, rectangular or not.
  for (const vEdge* side : sides) AssertFact(FaceBoundaryFactText(face.Id(), side->Id()));
}
