/*
 * Builds, links, saves and loads the constraints that tie lines together. A new constraint takes
 * an id and joins g_constraints; loading then appends the lines its record names, and FixUpLinks
 * or LinkLines sets the links from those lines back to it. Later changes go through AddLine and
 * RemoveLine, which update the member list and the back link together. LinkOf picks the link field
 * in the edge for the kinds with a single link. Serialize appends to what is there, so it expects
 * a freshly made constraint.
 */
#include "objects/line_constraint.h"

#include <vector>

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/model_hooks.h"
#include "model/point.h"
#include "platform/archive.h"

namespace {

// The smallest member-id record: one 32-bit id.
constexpr std::size_t kIdBytes = 4;

}  // namespace

vLineConstraint::vLineConstraint() {
  id = TakeNextId(g_constraintIdCounter);
  if (g_constraints) g_constraints->AddTail(this);
}

vLineConstraint::~vLineConstraint() {
  members.FreeNodes();
  if (g_constraints) g_constraints->Remove(this);
}

// RemoveLine must take the line out of members, or the loop does not end. The call is virtual, so
// it has to come from the destructor of the concrete class: one level up, a colinear constraint
// would already clear the parallel link instead of the colinear one.
void vLineConstraint::ReleaseMembers() {
  while (vEdge* line = members.First()) RemoveLine(line);
}

// Serialize does not read this code back, so a caller that loads must consume it first to choose
// the class to make.
void vLineConstraint::StoreCode(vArchive& ar) const { ar.WriteI16(TypeCode()); }

void vLineConstraint::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vLineConstraint::Select(int32_t selector) {
  for (vEdge* line : members) line->Select(selector);
}

vConstraint* vLineConstraint::FindParallelGroup() {
  vConstraint* group = this;
  for (vEdge* line : members) {
    if (line->parallel) group = line->parallel;
  }
  return group;
}

void vLineConstraint::SerializeMembers(vArchive& ar, vLinkedList<vEdge>& lines) {
  if (ar.IsStoring()) {
    ar.WriteI32(id);
    ar.WriteI32(members.Count());
    for (vEdge* line : members) ar.WriteI32(line->Id());
    return;
  }
  id = ar.ReadI32();
  // Raising the counter keeps the next new constraint from taking an id that this record already
  // uses.
  RaiseIdCounter(g_constraintIdCounter, id, "constraint record");
  const uint32_t count = ar.ReadU32();
  ar.CheckCount(count, kIdBytes, "constraint lines");
  for (uint32_t i = 0; i < count; ++i) {
    if (vEdge* line = lines.FindById(ar.ReadI32())) members.AddTail(line);
  }
}

void vLineConstraint::FixUpLinks() {
  // Lines to drop are collected first, since removing them inside the loop would change the list
  // being walked.
  std::vector<vEdge*> taken;
  for (vEdge* line : members) {
    vConstraint** link = LinkOf(*line);
    if (!link) continue;
    if (!*link || *link == this) {
      *link = this;
    } else {
      taken.push_back(line);
    }
  }
  for (vEdge* line : taken) members.Remove(line);
}

void vLineConstraint::AppendLinked(vEdge* line) {
  if (!line) return;
  members.AddTail(line);
  // The newest constraint takes the link even when another held it, unlike FixUpLinks, which
  // leaves it with the earlier one.
  if (vConstraint** link = LinkOf(*line)) *link = this;
}

void vLineConstraint::DropLinked(vEdge* line) {
  if (!line) return;
  members.Remove(line);
  vConstraint** link = LinkOf(*line);
  // The link is cleared only when it points here, so a line linked to another constraint keeps
  // that link.
  if (link && *link == this) *link = nullptr;
}

// Perpendicular.

vPerpendicularConstraint::~vPerpendicularConstraint() { ReleaseMembers(); }

void vPerpendicularConstraint::Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t) {
  if (ar.IsStoring()) {
    StoreCode(ar);
    ar.WriteU16(0);
    SerializeMembers(ar, lines);
    return;
  }
  ar.ReadU16();
  SerializeMembers(ar, lines);
  LinkLines();
}

void vPerpendicularConstraint::AddLine(vEdge* line) {
  if (!line) return;
  members.AddTail(line);
  if (!line->perpendiculars.Contains(this)) line->perpendiculars.AddTail(this);
}

void vPerpendicularConstraint::RemoveLine(vEdge* line) {
  if (!line) return;
  members.Remove(line);
  line->perpendiculars.Remove(this);
}

void vPerpendicularConstraint::LinkLines() {
  for (vEdge* line : members) {
    // A line named twice in the record is a member twice but gets the constraint in its own list
    // once.
    if (!line->perpendiculars.Contains(this)) line->perpendiculars.AddTail(this);
  }
}

// Parallel.

vParallelConstraint::~vParallelConstraint() {
  ReleaseMembers();
  faces.FreeNodes();
}

vConstraint** vParallelConstraint::LinkOf(vEdge& line) { return &line.parallel; }

void vParallelConstraint::Select(int32_t selector) {
  vLineConstraint::Select(selector);
  for (vFace* face : faces) face->Select(selector);
}

void vParallelConstraint::Serialize(vArchive& ar, vLinkedList<vEdge>& lines,
                                    int32_t projectVersion) {
  if (ar.IsStoring()) {
    StoreCode(ar);
    ar.WriteU16(1);
    SerializeMembers(ar, lines);
    return;
  }
  // Files before version 3 have no version word in this record.
  if (projectVersion > 2) ar.ReadU16();
  SerializeMembers(ar, lines);
  // This comes before UpdateAxisType so that lines held by another parallel constraint are gone
  // and cannot influence the common axis.
  FixUpLinks();
  UpdateAxisType();
}

void vParallelConstraint::AddLine(vEdge* line, bool refresh) {
  AppendLinked(line);
  if (refresh) UpdateAxisType();
}

void vParallelConstraint::RemoveLine(vEdge* line) {
  DropLinked(line);
  // The removed line may have supplied the common axis, so it is worked out again from the lines
  // left.
  UpdateAxisType();
}

void vParallelConstraint::ClearGradient() { common.gradient = v3DVector(0.0, 0.0, 0.0); }

void vParallelConstraint::ResetComputed() { common.directionSet = 0; }

int32_t vParallelConstraint::UpdateAxisType() {
  commonAxis = 0;
  int32_t state = 0;
  for (vEdge* line : members) {
    const int32_t axis = line->GetAxisType();
    if (!IsAxisKind(axis)) continue;
    if (state == 0) {
      commonAxis = axis;
      state = 1;
    } else if (axis != commonAxis) {
      // The first axis found stays in commonAxis: members with none, X, Y and X pass through
      // states 0, 1, 2 and 2 and leave X.
      state = 2;
    }
  }
  if (state != 0) {
    for (vEdge* line : members) line->UpdateAxisSense(commonAxis);
  }
  return state;
}

// Colinear.

vColinearConstraint::~vColinearConstraint() {
  ReleaseMembers();
  while (vPoint* point = points.First()) RemovePoint(point);
}

vConstraint** vColinearConstraint::LinkOf(vEdge& line) { return &line.colinear; }

void vColinearConstraint::Select(int32_t selector) {
  vLineConstraint::Select(selector);
  for (vPoint* point : points) point->SelectMark(selector, nullptr);
}

void vColinearConstraint::Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t) {
  if (ar.IsStoring()) {
    StoreCode(ar);
    ar.WriteU16(3);
    ar.WriteI16(static_cast<int16_t>(commonAxis));
    SerializeMembers(ar, lines);
    ar.WriteI32(points.Count());
    for (vPoint* point : points) ar.WriteI32(point->Id());
    return;
  }
  const uint16_t version = ar.ReadU16();
  // The axis word is present from version 3 and the point list from version 2. A version 1 record
  // has an extra word between the count and the line ids, so SerializeMembers cannot read it.
  commonAxis = version >= 3 ? ar.ReadI16() : 0;
  if (version > 1) {
    SerializeMembers(ar, lines);
    const uint32_t count = ar.ReadU32();
    ar.CheckCount(count, kIdBytes, "colinear points");
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t pointId = ar.ReadI32();
      vPoint* point = g_points ? g_points->FindById(pointId) : nullptr;
      // AddPoint does not check for duplicates, so a repeated id is filtered out here.
      if (point && !points.Contains(point)) AddPoint(point);
    }
  } else {
    id = ar.ReadI32();
    RaiseIdCounter(g_constraintIdCounter, id, "constraint record");
    const uint32_t count = ar.ReadU32();
    ar.ReadI32();  // an old field that nothing uses
    ar.CheckCount(count, kIdBytes, "constraint lines");
    for (uint32_t i = 0; i < count; ++i) {
      if (vEdge* line = lines.FindById(ar.ReadI32())) members.AddTail(line);
    }
  }
  FixUpLinks();
}

void vColinearConstraint::AddLine(vEdge* line) { AppendLinked(line); }

void vColinearConstraint::RemoveLine(vEdge* line) { DropLinked(line); }

void vColinearConstraint::AddPoint(vPoint* point) {
  if (!point) return;
  points.AddTail(point);
  point->colinearConstraints.AddTail(this);
}

bool vColinearConstraint::RemovePoint(vPoint* point) {
  if (!point) return false;
  points.Remove(point);
  point->colinearConstraints.Remove(this);
  // True tells the caller that fewer than two members remain; the constraint does not delete
  // itself.
  return IsIncomplete() != 0;
}

void vColinearConstraint::ClearGradient() {
  anchor.ClearAuxValues();
  vParallelConstraint::ClearGradient();
}

// Equal length.

vEqualLengthConstraint::~vEqualLengthConstraint() { ReleaseMembers(); }

vConstraint** vEqualLengthConstraint::LinkOf(vEdge& line) { return &line.equalLength; }

void vEqualLengthConstraint::Serialize(vArchive& ar, vLinkedList<vEdge>& lines,
                                       int32_t projectVersion) {
  if (ar.IsStoring()) {
    StoreCode(ar);
    ar.WriteU16(2);
    ar.WriteDouble(measuredLength);
    ar.WriteI16(measuredSet);
    SerializeMembers(ar, lines);
    return;
  }
  const uint16_t version = projectVersion >= 3 ? ar.ReadU16() : 0;
  // Version 0 or 1 goes straight to the member list and leaves the measured fields as they were.
  if (version > 1) {
    measuredLength = ar.ReadDouble();
    measuredSet = ar.ReadI16();
  }
  SerializeMembers(ar, lines);
  FixUpLinks();
}

void vEqualLengthConstraint::Commit() {
  // The entered length counts only while its flag is set: 5.0 with measuredSet 0 still starts the
  // calculation from 0.0, marked as not known.
  common.length = measuredSet ? measuredLength : 0.0;
  common.lengthKnown = measuredSet ? 1 : 0;
  common.axisState = 0;
  common.gradient = 0.0;
}

// Proportional length.

vProportionalLengthConstraint::vProportionalLengthConstraint(vEdge* first, vEdge* second,
                                                             double value)
    : ratio(value) {
  AppendLinked(first);
  AppendLinked(second);
}

vProportionalLengthConstraint::~vProportionalLengthConstraint() { ReleaseMembers(); }

vConstraint** vProportionalLengthConstraint::LinkOf(vEdge& line) { return &line.proportional; }

vEdge* vProportionalLengthConstraint::GetSecondLine() const {
  // With one member this is the same line that GetFirstLine returns; with none it is null.
  vEdge* last = nullptr;
  for (vEdge* line : members) last = line;
  return last;
}

void vProportionalLengthConstraint::Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t) {
  if (ar.IsStoring()) {
    StoreCode(ar);
    ar.WriteU16(0);
    ar.WriteDouble(ratio);
    SerializeMembers(ar, lines);
    return;
  }
  ar.ReadU16();
  ratio = ar.ReadDouble();
  SerializeMembers(ar, lines);
  FixUpLinks();
}
