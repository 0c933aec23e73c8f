#pragma once
// The fact writers: they tell the rule base what the model holds, one or more
// facts per entity in the texts of solver/fact_texts.h, once for the whole
// model before the first rule fires and again for the few things that change
// while the rules fire (a point given coordinates, a photo's status codes, a
// triangulation request). The texts reach the engine through the bridge, which
// takes them only while a rule base is loaded.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/linked_list.h"

class vCalibrationGrid;
class vConstraint;
class vEdge;
class vEdgePosition;
class vFace;
class vGrid;
class vGridPoint;
class vObject;
class vObjectPointCoord;
class vPhoto;
class vPlaneObject;
class vPoint;
class vPointPosition;
class vStation;

// The writers of the constraint classes, which live with those classes: the
// whole-model pass asks them for the facts of every line constraint and every
// coplanar constraint, and the line facts ask for the parallel group of a
// colinear constraint. While none is installed the constraints write nothing
// and a colinear constraint counts as its own parallel group.
class vConstraintFactWriter {
 public:
  virtual ~vConstraintFactWriter() = default;
  // The facts of a line constraint (perpendicular, parallel, colinear, equal
  // or proportional length).
  virtual void AssertFacts(vConstraint& constraint) = 0;
  // The facts of a coplanar constraint.
  virtual void AssertFacts(vPlaneObject& coplanar) = 0;
  // The parallel constraint of the constraint's last member line that has
  // one, else the constraint itself.
  virtual vConstraint* FindParallelGroup(vConstraint& constraint) = 0;
};

void InstallConstraintFactWriter(vConstraintFactWriter* writer);
vConstraintFactWriter* GetConstraintFactWriter();

// The progress step that the whole-model pass takes (kind 1) before each point
// and photo it writes, so that a long pass keeps the window alive; the
// calculation installs its own (its result is not used). Nothing is called
// while none is installed.
using vFactProgressStep = int32_t (*)(int32_t kind);
void InstallFactProgressStep(vFactProgressStep step);

// Sees every fact text on its way to the engine, accepted or not (the tests
// read the texts there); none by default.
using vFactObserver = std::function<void(const std::string& text)>;
void SetFactObserver(vFactObserver observer);

// Hands one fact text to the engine, through the observer; true when the
// engine took it as a new fact. An empty text is no fact and is dropped.
bool AssertFact(const std::string& text);

// Makes the model's objects, grids, point positions and stations write their
// facts, the positions their changed-point facts and the photos their axis
// status refreshes through these writers.
void InstallFactWriters();
// Takes them away again: the model writes no facts.
void RemoveFactWriters();

// The whole model, in a fixed order: the start fact, the objects (with grids
// and calibration grids), the points, the lines, the line constraints, the
// photos, the faces, the coplanar constraints. Installs the model's writers
// first, so that the changed-point facts of the calculation that follows
// reach the engine too.
void AssertAllFacts();

// The writers of the single entities. Objects, point positions, stations and
// coordinates are reached through their own virtual operations, which call
// these once the writers are installed.

// One fact per frame of an object, in frame order.
void AssertObjectFacts(vObject& object);
void AssertGridFacts(vGrid& grid);
void AssertCalibrationGridFacts(vCalibrationGrid& grid);
// A point's coordinate in an object, and a lattice point of a grid (or a
// calibration target).
void AssertCoordinateFacts(vObjectPointCoord& coordinate);
void AssertGridPointFacts(vGridPoint& lattice);
// A point that something refers to: its positions (a station as a station)
// and its object coordinates and grid points. Other points write nothing.
void AssertPointFacts(vPoint& point);
void AssertPositionFacts(vPointPosition& position);
void AssertStationFacts(vStation& station);
// A line that carries geometric information: one fact per per-key record,
// with its kinds narrowed by its faces.
void AssertLineFacts(vEdge& line);
// One record of a line with the line's narrowed kinds.
void AssertLineRecordFact(vEdgePosition& record, int32_t axisKind, int32_t planeKind);
// A photo used in the calculation: its status brought up to date, its fact,
// and a pair fact for every photo of the list with a larger id that it
// overlaps.
void AssertPhotoFacts(vPhoto& photo, vLinkedList<vPhoto>& photos);
// A face that carries geometric information: its fact, the perpendicular and
// opposite sides of a rectangle, and its boundary lines.
void AssertFaceFacts(vFace& face);

// The photo's current status codes as a status fact.
void AssertStatusFact(vPhoto& photo);
// While the photo is not solved: recomputes its coverage classes (its axis
// status) and writes its status fact when they changed.
void RefreshCoverageStatus(vPhoto& photo);
void RefreshAxisStatus(vPhoto& photo);

// The position's point was given coordinates.
void AssertChangedFact(vPointPosition& position);

// Requests to locate the point from the lengths of two lines that end at it:
// one per image in which the point and both far ends are marked. The integer
// is not used. 1 when the engine took at least one request, else 0.
int32_t AssertTriangulateFact(vPoint* point, int32_t unused, vEdge* first, vEdge* second);
