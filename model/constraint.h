#pragma once
// The base of the geometric line constraints of the project's constraint list
// (perpendicular, parallel, colinear, equal length, proportional length).
// The constraint classes derive from it; the project model stores them
// through their type codes, and points keep the colinear constraints they
// belong to.

#include <cstdint>
#include <memory>

#include "geometry/shape3d.h"
#include "geometry/vector3d.h"
#include "model/model_entity.h"
#include "platform/linked_list.h"

class vArchive;
class vAxisStateCoord;
class vEdge;
class vPoint;

// The common length of an equal-length constraint as the solver's steps
// carry it between lines: its axis state, whether it is known, the length
// and the adjustment's gradient accumulator for it.
struct vConstraintLength {
  int32_t axisState = 0;
  int16_t lengthKnown = 0;
  double length = 0.0;
  double gradient = 0.0;
};

// The common direction of a parallel or colinear constraint, with its
// gradient accumulators and whether a step has set it.
struct vConstraintDirection {
  v3DUnitVector direction;
  v3DVector gradient;
  int16_t directionSet = 0;
};

class vConstraint : public vModelEntity {
 public:
  static constexpr int16_t kCodePerpendicular = 50;
  static constexpr int16_t kCodeParallel = 51;
  static constexpr int16_t kCodeColinear = 52;
  static constexpr int16_t kCodeEqualLength = 53;
  static constexpr int16_t kCodeProportionalLength = 54;

  // A constraint leaves the constraint list and lets go of its members.
  ~vConstraint() override = default;

  int32_t Id() const { return id; }
  virtual int16_t TypeCode() const = 0;
  // When storing, the type code word first.
  virtual void Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t projectVersion) = 0;
  // Fewer than two members.
  virtual int16_t IsIncomplete() const = 0;
  // Whether the constraint has become incomplete after losing a member, so
  // that the caller must delete it.
  virtual int16_t Check() const { return IsIncomplete(); }

  // Line members. Adding also sets the line's link to the constraint;
  // removing only drops the line from the members.
  virtual void AddLine(vEdge* line) { (void)line; }
  virtual void RemoveLine(vEdge* line) { (void)line; }

  // Point members, which only the colinear constraint has.
  virtual void AddPoint(vPoint* point) { (void)point; }
  // Drops the point; true when the constraint has become degenerate and the
  // caller must delete it.
  virtual bool RemovePoint(vPoint* point) {
    (void)point;
    return false;
  }
  // The constraint's 3D line for the key when it is known, else null.
  virtual std::unique_ptr<vLine3d> LineFor(int32_t key) {
    (void)key;
    return nullptr;
  }

  // The quantities the solver's steps read and write: the common length of
  // an equal-length constraint, the common direction of a parallel or
  // colinear one; null for the other kinds.
  virtual vConstraintLength* CommonLength() { return nullptr; }
  virtual vConstraintDirection* CommonDirection() { return nullptr; }
  // The colinear constraint's anchor point: the solver's steps share its
  // values and axis states with the member points' coordinates, and its
  // second value triple holds its gradient; null for the other kinds.
  virtual vAxisStateCoord* ColinearAnchor() { return nullptr; }
  // Clears the adjustment's gradient accumulators before a gradient pass.
  virtual void ClearGradient() {}
  // Forgets what the last calculation computed, before the next one.
  virtual void ResetComputed() {}

  int32_t id = 0;

 protected:
  vConstraint() = default;
};
