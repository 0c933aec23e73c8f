#pragma once
// The module-wide state beside the project container: the registry pointers
// to the open project's entity lists (null while no project exists), the id
// counters of the entity classes, the selection bookkeeping and the figures
// of the last calculation. One project exists at a time, which is what makes
// plain globals enough.

#include <cstdint>

#include "platform/linked_list.h"

class vConstraint;
class vCurveObject;
class vEdge;
class vFace;
class vGrid;
class vObject;
class vPhoto;
class vPlaneObject;
class vPoint;
class vProject;
class vProjectImage;
class vStation;
class vTexture;

extern vProject* g_project;

extern vLinkedList<vConstraint>* g_constraints;
extern vLinkedList<vPlaneObject>* g_coplanarConstraints;
extern vLinkedList<vCurveObject>* g_curves;
extern vLinkedList<vEdge>* g_lines;
extern vLinkedList<vFace>* g_faces;
extern vLinkedList<vProjectImage>* g_images;
extern vLinkedList<vPhoto>* g_photos;
extern vLinkedList<vTexture>* g_textures;
extern vLinkedList<vObject>* g_objects;
extern vLinkedList<vGrid>* g_grids;
extern vLinkedList<vPlaneObject>* g_planeObjects;
extern vLinkedList<vPoint>* g_points;
extern vLinkedList<vStation>* g_stations;

// Each holds the largest id handed out or read; a new item takes it plus 1
// (TakeNextId), a record read raises it to its id (RaiseIdCounter).
extern int32_t g_pointIdCounter;
extern int32_t g_stationIdCounter;
extern int32_t g_lineIdCounter;
extern int32_t g_faceIdCounter;
extern int32_t g_curveIdCounter;
extern int32_t g_imageIdCounter;
extern int32_t g_objectIdCounter;
extern int32_t g_constraintIdCounter;
extern int32_t g_planeObjectIdCounter;

// The largest id a record may hold. No project holds anywhere near a billion
// items of one kind, and the ids above it leave every counter more new ids
// than any session makes, so that counting on from an id read never passes
// the largest int.
constexpr int32_t kLargestStoredId = (int32_t{1} << 30) - 1;

// Raises a counter to an id read from a file. An id above kLargestStoredId
// is damage: it fails with the archive error, naming the record ("line
// record").
void RaiseIdCounter(int32_t& counter, int32_t id, const char* record);

// The id a counter hands out next, without taking it, and the same taken.
// A counter that has handed out the largest int has no id left: both fail
// with std::overflow_error, leaving the counter as it was.
int32_t NextId(int32_t counter);
int32_t TakeNextId(int32_t& counter);

// Numbers of selected items, and words set whenever a selection changes; the
// document's idle update reads and clears the words.
extern int32_t g_selectedLines;
extern int32_t g_selectedCurves;
extern int32_t g_selectedFaces;
extern int32_t g_selectedMarks;
extern int16_t g_lineSelectionChanged;
extern int16_t g_curveSelectionChanged;
extern int16_t g_faceSelectionChanged;
extern int16_t g_selectionChanged;

// Figures of the last calculation, kept between calculations and in the file.
extern int32_t g_lastRuleSteps;
extern int32_t g_lastIterations;
extern double g_calcTime;
extern double g_startAverageError;
extern double g_startMaximumError;

// The threshold of the texture perspective correction, set from the
// project's perspective-correction mode (-1 when the correction is off).
extern double g_perspectiveThreshold;
