#pragma once
// The segment of a line drawn in one photo, between the marks of its two end
// points there. It sits in its line record's segment list and in the photo's.
// A line drawn in no photo does not outlive its last segment.

#include <cstdint>
#include <memory>

#include "geometry/direction2d.h"
#include "geometry/rect2d.h"
#include "geometry/segment2d.h"
#include "platform/linked_list.h"

class vArchive;
class vEdge;
class vEdgePosition;
class vPointMark;
class vProjectImage;
class vVanishingLine;

class vPhotoEdge {
 public:
  static constexpr uint16_t kVersion = 1;
  // Flag bit of a line used by more than two faces.
  static constexpr int32_t kFlagTooManyFaces = 32;

  // Joins the record's and the photo's segment lists.
  vPhotoEdge(vEdgePosition* record, vPointMark* a, vPointMark* b, vProjectImage* photo,
             int16_t companion);
  // The loading form: joins only the photo's list until its record is read.
  explicit vPhotoEdge(vProjectImage* photo);
  vPhotoEdge(const vPhotoEdge&) = delete;
  vPhotoEdge& operator=(const vPhotoEdge&) = delete;
  // Repaints its area and leaves both lists. A segment that still belongs to
  // a record deletes its line when that was the line's last segment; the
  // line's own record and mark operations detach a segment before deleting
  // it, so that a line is never deleted from inside itself.
  virtual ~vPhotoEdge();

  // Version 1, the line's id and the companion flag. Loading finds the last
  // line of the list with that id, its record for the key its owner gives
  // this photo, and the marks of its ends here (or their mirror marks, with
  // the companion flag); the segment joins the record only when all are
  // found.
  virtual void Serialize(vArchive& ar, const vLinkedList<vEdge>& lines);

  vEdge* Line() const;
  // The segment belongs to a line record.
  bool IsBound() const { return record != nullptr; }
  bool IsLineSelected() const;
  void SelectLine(int32_t selector);
  void DeselectLine(int32_t selector);

  // Between the marks' measured (selector 1) or computed positions, from A
  // to B when forward.
  v2DSegment GetSegment(int32_t selector, bool forward) const;
  // The unit direction from A's to B's film position, turned round when the
  // line's sense is negative.
  v2DDirection GetImageDirection() const;
  // Both ends strictly inside the rectangle.
  bool IsInRect(const v2DRect& rect, int32_t selector) const;
  // +1 when the segment runs along the photo's direction of the axis at A,
  // -1 when against it, 0 when the photo has no such direction.
  int32_t SenseToward(int32_t axis) const;
  // A weighted candidate line for the photo's vanishing-point fit, or null
  // when the ends nearly coincide.
  std::unique_ptr<vVanishingLine> MakeVanishingCandidate(int32_t selector, int32_t tag) const;

  // The rectangle of both ends, grown by 0.03.
  v2DRect GetBounds(int32_t selector) const;
  void Invalidate(int32_t selector);
  bool EndsAt(const vPointMark* mark) const { return mark && (markA == mark || markB == mark); }

  vEdgePosition* record = nullptr;
  vPointMark* markA = nullptr;
  vPointMark* markB = nullptr;
  int16_t companion = 0;  // the ends are the mirror marks of the points' marks
  vProjectImage* photo = nullptr;
  int32_t flags = 0;

 private:
  int32_t storedLineId_ = 0;  // kept for a record whose line was not found
};
