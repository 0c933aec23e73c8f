#include "model/face_boundary_entry.h"

#include "model/edge.h"
#include "model/face.h"
#include "platform/archive.h"

vFaceBoundaryEntry::vFaceBoundaryEntry(vFace* f, vEdge* l, int16_t s) : face(f), sense(s) {
  if (face) face->boundary.AddTail(this);
  SetLine(l);
}

vFaceBoundaryEntry::vFaceBoundaryEntry(vFace* f) : face(f) {
  if (face) face->boundary.AddTail(this);
}

vFaceBoundaryEntry::~vFaceBoundaryEntry() {
  if (face) face->boundary.Remove(this);
  if (line) {
    line->faceEntries.Remove(this);
  } else if (face) {
    // The line is being deleted (it lets go of its entries first). The face
    // is left with a gap, and its triangles may name the line's ends, which
    // may be deleted next: the face goes with its line.
    vFace* gapped = face;
    face = nullptr;
    delete gapped;
  }
}

void vFaceBoundaryEntry::SetLine(vEdge* newLine) {
  if (line == newLine) return;
  if (line) line->faceEntries.Remove(this);
  line = newLine;
  if (line) line->faceEntries.AddTail(this);
}

vPoint* vFaceBoundaryEntry::StartCorner() const {
  if (!line) return nullptr;
  return sense ? line->pointA : line->pointB;
}

vPoint* vFaceBoundaryEntry::EndCorner() const {
  if (!line) return nullptr;
  return sense ? line->pointB : line->pointA;
}

void vFaceBoundaryEntry::Serialize(vArchive& ar, const vLinkedList<vEdge>& lines) {
  if (ar.IsStoring()) {
    ar.WriteU16(0);
    ar.WriteI32(line ? line->Id() : storedLineId_);
    ar.WriteI16(sense);
    return;
  }
  ar.ReadU16();  // the version says nothing yet
  storedLineId_ = ar.ReadI32();
  sense = ar.ReadI16();
  SetLine(lines.FindById(storedLineId_));
}
