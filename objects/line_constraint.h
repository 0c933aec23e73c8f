#pragma once
// The geometric line constraints: perpendicular, parallel, colinear, equal
// length and proportional length. Each keeps its member lines (not owned),
// the lines keep a link back to it, and the solver's steps read and write
// the common quantities it carries.

#include <cstdint>

#include "model/axis_state_coord.h"
#include "model/constraint.h"
#include "platform/linked_list.h"

class vFace;

// What the line constraints share: the id, the member lines and the common
// record layout.
class vLineConstraint : public vConstraint {
 public:
  ~vLineConstraint() override;

  void ShowProperties() override;
  void Select(int32_t selector) override;
  int16_t IsIncomplete() const override { return members.Count() < 2 ? 1 : 0; }
  virtual int32_t GetKind() const = 0;
  // Empty except for the equal-length constraint.
  virtual void Commit() {}

  int32_t GetMemberCount() const { return members.Count(); }
  // The parallel constraint linked from the last member line that has one;
  // the constraint itself when none has.
  vConstraint* FindParallelGroup();

  vLinkedList<vEdge> members;

 protected:
  // Takes the next constraint id and joins the project's constraint list.
  vLineConstraint();
  // Every subclass destructor lets go of its members through its own
  // RemoveLine; this only leaves the list.
  void ReleaseMembers();
  // Id, count and line ids; loading looks each id up (last match) and skips
  // ids without a line.
  void SerializeMembers(vArchive& ar, vLinkedList<vEdge>& lines);
  void StoreCode(vArchive& ar) const;
  // The line's single link of this kind (parallel to proportional); null for
  // the perpendicular constraint, which the lines hold in a list.
  virtual vConstraint** LinkOf(vEdge& line) = 0;
  // After loading: a line already linked to another constraint of the kind
  // leaves this one, the others get the link.
  void FixUpLinks();
  void AppendLinked(vEdge* line);
  void DropLinked(vEdge* line);
};

class vPerpendicularConstraint : public vLineConstraint {
 public:
  vPerpendicularConstraint() = default;
  ~vPerpendicularConstraint() override;
  int16_t TypeCode() const override { return kCodePerpendicular; }
  int32_t GetKind() const override { return 16; }
  void Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t projectVersion) override;
  // Appends the line and puts the constraint in the line's list.
  void AddLine(vEdge* line) override;
  void RemoveLine(vEdge* line) override;
  // Puts the constraint in the perpendicular list of every member line.
  void LinkLines();

 protected:
  vConstraint** LinkOf(vEdge&) override { return nullptr; }
};

class vParallelConstraint : public vLineConstraint {
 public:
  vParallelConstraint() = default;
  ~vParallelConstraint() override;
  int16_t TypeCode() const override { return kCodeParallel; }
  int32_t GetKind() const override { return 11; }
  void Select(int32_t selector) override;
  void Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t projectVersion) override;
  void AddLine(vEdge* line) override { AddLine(line, true); }
  void AddLine(vEdge* line, bool refresh);
  void RemoveLine(vEdge* line) override;
  vConstraintDirection* CommonDirection() override { return &common; }
  void ClearGradient() override;
  void ResetComputed() override;
  // The common axis from the members' axis types: 0 none, 1 they agree, 2
  // they conflict; when any has one, every member senses the first found.
  int32_t UpdateAxisType();

  vConstraintDirection common;
  int32_t commonAxis = 0;
  vLinkedList<vFace> faces;

 protected:
  vConstraint** LinkOf(vEdge& line) override;
};

class vColinearConstraint : public vParallelConstraint {
 public:
  vColinearConstraint() = default;
  ~vColinearConstraint() override;
  int16_t TypeCode() const override { return kCodeColinear; }
  int32_t GetKind() const override { return 12; }
  void Select(int32_t selector) override;
  void Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t projectVersion) override;
  // Lines and points together.
  int16_t IsIncomplete() const override {
    return members.Count() + points.Count() < 2 ? 1 : 0;
  }
  void AddLine(vEdge* line) override;
  void RemoveLine(vEdge* line) override;
  void AddPoint(vPoint* point) override;
  bool RemovePoint(vPoint* point) override;
  int32_t GetPointCount() const { return points.Count(); }
  vAxisStateCoord* ColinearAnchor() override { return &anchor; }
  void ClearGradient() override;

  // A point of the common line, as the calculation places it.
  vAxisStateCoord anchor;
  vLinkedList<vPoint> points;

 protected:
  vConstraint** LinkOf(vEdge& line) override;
};

class vEqualLengthConstraint : public vLineConstraint {
 public:
  vEqualLengthConstraint() = default;
  ~vEqualLengthConstraint() override;
  int16_t TypeCode() const override { return kCodeEqualLength; }
  int32_t GetKind() const override { return 13; }
  void Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t projectVersion) override;
  void AddLine(vEdge* line) override { AppendLinked(line); }
  void RemoveLine(vEdge* line) override { DropLinked(line); }
  vConstraintLength* CommonLength() override { return &common; }
  void ClearGradient() override { common.gradient = 0.0; }
  // The working length starts from the entered one, or from nothing.
  void Commit() override;
  void ResetComputed() override { Commit(); }

  double measuredLength = 0.0;
  int16_t measuredSet = 0;
  // The calculation's state word, working length and length gradient.
  vConstraintLength common;

 protected:
  vConstraint** LinkOf(vEdge& line) override;
};

class vProportionalLengthConstraint : public vLineConstraint {
 public:
  vProportionalLengthConstraint() = default;
  // The first line's length over the second's is the ratio.
  vProportionalLengthConstraint(vEdge* first, vEdge* second, double ratio);
  ~vProportionalLengthConstraint() override;
  int16_t TypeCode() const override { return kCodeProportionalLength; }
  int32_t GetKind() const override { return 13; }
  void Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t projectVersion) override;
  void AddLine(vEdge* line) override { AppendLinked(line); }
  void RemoveLine(vEdge* line) override { DropLinked(line); }
  vEdge* GetFirstLine() const { return members.First(); }
  vEdge* GetSecondLine() const;

  double ratio = 1.0;

 protected:
  vConstraint** LinkOf(vEdge& line) override;
};
