#pragma once
// One side of a face's boundary: the line it runs along and which way. An
// entry sits in its face's boundary list and in its line's face-entry list,
// so that a line knows the faces it bounds.

#include <cstdint>

#include "platform/linked_list.h"

class vArchive;
class vEdge;
class vFace;
class vPoint;

class vFaceBoundaryEntry {
 public:
  // Joins the face's boundary (at its end) and the line's face entries.
  vFaceBoundaryEntry(vFace* face, vEdge* line, int16_t sense);
  // The loading form: sense 1 and no line until the record names one.
  explicit vFaceBoundaryEntry(vFace* face);
  vFaceBoundaryEntry(const vFaceBoundaryEntry&) = delete;
  vFaceBoundaryEntry& operator=(const vFaceBoundaryEntry&) = delete;
  // Leaves both lists.
  virtual ~vFaceBoundaryEntry();

  // Version 0, the line's id and the sense. Loading takes the last line of
  // the list with that id and joins its face entries.
  virtual void Serialize(vArchive& ar, const vLinkedList<vEdge>& lines);

  // Moves the entry to another line's face entries.
  void SetLine(vEdge* newLine);
  // The corner the boundary leaves from (A when the sense is 1, else B) and
  // the one it reaches.
  vPoint* StartCorner() const;
  vPoint* EndCorner() const;

  vFace* face = nullptr;
  vEdge* line = nullptr;
  int16_t sense = 1;  // 1 from the line's A to its B, 0 from B to A

 private:
  int32_t storedLineId_ = 0;  // kept for a record whose line was not found
};
