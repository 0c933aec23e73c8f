#pragma once
// A line of the model: a straight edge between two points, with one record
// per position key and, where both ends are marked in a photo, a segment
// drawn there. Lines link themselves into their points' and owner's lists.

#include <cstdint>

#include "model/model_entity.h"
#include "platform/linked_list.h"

class vArchive;
class vEdge;
class vObject;
class vPhotoEdge;
class vPoint;
class vPointMark;
class vProblem;
class vProjectImage;

// The line's data for one position key, with the segments drawn for it.
class vEdgePosition {
 public:
  // Joins the line's record list.
  vEdgePosition(vEdge* line, int32_t key);
  vEdgePosition(const vEdgePosition&) = delete;
  vEdgePosition& operator=(const vEdgePosition&) = delete;
  // Deletes the record's segments.
  virtual ~vEdgePosition();

  // The length state (0 none, 2 known, 3 computed from located ends) and the
  // length; computes and stores the length when the ends are located.
  int32_t GetLength(double& out);

  int32_t key = 0;
  vEdge* line = nullptr;
  vLinkedList<vPhotoEdge> segments;
  double length = 0.0;
  double enteredLength = 0.0;
  int32_t lengthState = 0;
  int16_t lengthKnown = 0;
};

class vEdge : public vModelEntity {
 public:
  // A new line with the next line id; joins the points', the owner's and the
  // line list and gets its first record for the key.
  vEdge(int32_t axisKind, int32_t planeKind, vPoint* a, vPoint* b, vObject* owner,
        int32_t representation, int32_t key);
  // The loading form: next id, no ends, joins the line list.
  vEdge();
  vEdge(const vEdge&) = delete;
  vEdge& operator=(const vEdge&) = delete;
  // Deletes the records and their segments and leaves every list.
  ~vEdge() override;

  void ShowProperties() override;
  void Select(int32_t selector) override;
  void Deselect(int32_t selector);

  int32_t Id() const { return id_; }
  bool IsSelected() const { return selected != 0; }

  vEdgePosition* FindPosition(int32_t key) const;
  vPhotoEdge* FindSegmentInPhoto(const vProjectImage* photo) const;
  int32_t CountSegments() const;

  // Repaints every segment (and the end points).
  void Redraw(int32_t selector);
  // Repaints the key-0 segments in one photo.
  void InvalidateInPhoto(const vProjectImage* photo, int32_t selector);
  // A mark is going away: segments that end at it are deleted. True when the
  // line had segments and has none left, so that the caller deletes it.
  bool ForgetMark(const vPointMark* mark, int32_t selector);
  // Draws the line in every photo where both ends are marked.
  void ShowInAllPhotos(int32_t selector);
  // Takes over another line between the same points (points being merged).
  void AbsorbLine(vEdge* other, int32_t selector);
  // The faces that use the line replace one corner point by another.
  void ReplacePointInFaces(vPoint* newPoint, vPoint* oldPoint);
  // Whether the line carries geometric information of its own.
  bool HasConstraints() const;
  // Moves an end of the line to another point, relinking the point lists.
  void SetFirstEnd(vPoint* point);
  void SetSecondEnd(vPoint* point);
  // Merges the line into the common properties of a selection.
  void MergeSelectionProperties(int32_t& axis, int32_t& representationFilter,
                                vObject*& object) const;
  bool SetOwner(vObject* object);
  // Sets the axis kind and hint; a kind that is not an axis makes the line firm.
  void SetAxisType(int32_t kind);
  void ReverseSense() { sense = -sense; }
  void ClearSegmentFlags();
  void OrSegmentFlags(int32_t bits);
  void CheckFaceCount(vLinkedList<vProblem>& problems);

  vPoint* pointA = nullptr;
  vPoint* pointB = nullptr;
  vLinkedList<vEdgePosition> records;  // owned
  int32_t sense = 0;
  int32_t imageSense = 0;
  int32_t objectSense = 0;
  vObject* owner = nullptr;
  int16_t selected = 0;
  int32_t axisKind = 0;
  int32_t planeKind = 0;
  int32_t axisHint = 0;
  int32_t representation = 2;
  int32_t representation2 = 0;

 private:
  int32_t id_ = 0;
};
