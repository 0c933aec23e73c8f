#pragma once
// A 3D point of the model: a thing the user marks in several photos. It has
// one position per position key (key 0 the ordinary one, others for objects
// that move between photos), knows the lines that end at it, the objects,
// constraints and curve it belongs to, and the photos it is marked in.

#include <cstdint>

#include "geometry/image_set.h"
#include "platform/linked_list.h"

class vArchive;
class vCoincidenceGroup;
class vConstraint;
class vCurveObject;
class vCurveTrace;
class vEdge;
class vObject;
class vObjectPointCoord;
class vPlaneObject;
class vPointMark;
class vPointPosition;
class vProjectImage;
class vStation;

// Point types.
enum vPointType : int32_t { kPointOrdinary = 1, kPointStation = 8 };

class vPoint {
 public:
  // A point for loading: id -1 until its record is read.
  vPoint();
  // Joins the point list and raises the point id counter to the id.
  explicit vPoint(int32_t id);
  vPoint(const vPoint&) = delete;
  vPoint& operator=(const vPoint&) = delete;
  // Deletes the point's object coordinates, lines and positions, leaves its
  // constraints (deleting those left incomplete) and the point list.
  virtual ~vPoint();

  virtual void Redraw(int32_t selector);
  // Version 1, id, type, verified, then the position (or station) records.
  virtual void Serialize(vArchive& ar);

  int32_t Id() const { return id_; }
  bool IsStation() const { return type == kPointStation; }

  // The last position with the key, made when there is none.
  vPointPosition* GetPosition(int32_t key);
  // The last position with the key, or null.
  vPointPosition* FindPosition(int32_t key) const;
  vPointMark* FindMarkInPhoto(const vProjectImage* photo) const;
  // The id of the first image (in image-list order) that shows both points; 0.
  int32_t FindCommonImage(const vPoint& other) const;
  vEdge* FindLineTo(const vPoint* other) const;
  vEdge* FindOrCreateLine(vPoint* other, vObject* object);
  vObjectPointCoord* FindObjectCoord(const vObject* object) const;
  vObjectPointCoord* FirstObjectCoord() const;
  bool IsInObject(const vObject* object) const;
  bool IsInExportedObject() const;
  // Whether anything besides its marks depends on the point: then a change of
  // its coordinate is news for the rule engine.
  bool IsReferenced() const;
  bool HasNoMarks() const;
  int32_t CountMarksInOpenPhotos() const;
  // Whether one of its marks is snapped to a trace of the point's own curve.
  bool HasMarkOnOwnCurve() const;
  // Makes the point a camera station.
  vStation* NewStation();

  // Places (or re-places) the point's mark in the photo.
  vPointMark* PlaceMark(vProjectImage* photo, int32_t status, double x, double y, int32_t selector,
                        vCurveTrace* trace);
  void SelectMark(int32_t selector, vPointMark* mark);
  void DeselectMarks(int32_t selector);
  // Every mark becomes its photo's end-mark slot of that index.
  void SetHighlightSlot(int index);
  void ShowLinesInAllPhotos(int32_t selector);
  void NotifyLinesInPhoto(vProjectImage* photo, int32_t selector);
  // Moves the point to the curve's point list; with no curve every mark of
  // the point is unsnapped.
  void SetCurve(vCurveObject* newCurve);
  void UpdateVerified();
  // Clears the photo's bit in the photo set unless another mark is still there.
  void ForgetPhotoUnlessMarked(const vProjectImage* photo);

  void ResetPositions();
  void ClearAuxValues();
  // Places the point where two line lengths from located ends put it, on the
  // position's constraint plane: 0 nothing, 1 chosen by the photos, 2 unique.
  int32_t LocateFromTwoLineLengths(int32_t key, vEdge* line1, vEdge* line2);

  // Merge tool support.
  void ComputeMergeDistances();
  // The largest image distance by which the two points disagree; -1 when
  // both are marked in one photo (they cannot be one point).
  double MergeSeparation(vPoint& other);
  // Absorbs the other point; the caller deletes it afterwards.
  void Merge(vPoint* other, int32_t selector);

  vLinkedList<vPointPosition> positions;  // owned
  vLinkedList<vEdge> linesFrom;           // lines whose first end is here
  vLinkedList<vEdge> linesTo;             // lines whose second end is here
  vLinkedList<vObjectPointCoord> objectCoords;
  vLinkedList<vPlaneObject> planeObjects;
  vLinkedList<vConstraint> colinearConstraints;
  vCoincidenceGroup* coincidenceGroup = nullptr;
  vCurveObject* curve = nullptr;
  vLinkedList<vCurveObject> attachedItems;  // owned; they die with the point
  vImageSet photoSet;                       // bit n: marked in the image with id n
  int32_t type = kPointOrdinary;
  double mergeSeparation = 0.0;
  int16_t verified = 0;

 private:
  void MergePositions(vPoint* other);
  void MergeLines(vPoint* other, int32_t selector);
  void MergeConstraints(vPoint* other);

  int32_t id_ = -1;
  // Set while SetCurve lets go of the marks' snaps.
  bool unsnapping_ = false;
};

// A group of points known to coincide.
class vCoincidenceGroup {
 public:
  vLinkedList<vPoint> points;
};

// The last point of the list with the id, or null.
vPoint* FindPointById(const vLinkedList<vPoint>& list, int32_t id);

// A new point (next id) with a position for the key and its first mark,
// snapped to the trace when one is given.
vPointMark* CreatePointWithMark(vProjectImage* photo, int32_t key, int32_t status, double x,
                                double y, vCurveTrace* trace = nullptr);
