#pragma once
// A line constraint for model and solver tests, standing in for the
// constraint classes of the layer above the model: it keeps its members the
// way they must (adding sets the line's link of its kind, deleting lets go of
// every member left) and answers everything else trivially.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/constraint.h"
#include "model/edge.h"
#include "model/entity_lists.h"

namespace tsy::testing {

class StandInLineConstraint : public vConstraint {
 public:
  // In type-code order, from the perpendicular constraint on.
  enum Kind { kPerpendicular, kParallel, kColinear, kEqualLength, kProportional };

  // Listed, the constraint joins the project's constraint list as the
  // constraint classes do; unlisted, a test may own it outright.
  explicit StandInLineConstraint(Kind k, int32_t constraintId = 0, bool listed = false)
      : kind(k), listed_(listed) {
    id = constraintId;
    ++live;
    if (listed_ && g_constraints) g_constraints->AddTail(this);
  }
  ~StandInLineConstraint() override {
    --live;
    if (listed_ && g_constraints) g_constraints->Remove(this);
    for (vEdge* line : members) {
      if (kind == kPerpendicular) {
        line->perpendiculars.Remove(this);
      } else if (Link(line) == this) {
        Link(line) = nullptr;
      }
    }
  }

  void ShowProperties() override {}
  void Select(int32_t) override {}
  int16_t TypeCode() const override { return static_cast<int16_t>(kCodePerpendicular + kind); }
  void Serialize(vArchive&, vLinkedList<vEdge>&, int32_t) override {}
  int16_t IsIncomplete() const override { return members.size() < 2 ? 1 : 0; }
  void AddLine(vEdge* line) override {
    members.push_back(line);
    if (kind == kPerpendicular) {
      line->perpendiculars.AddTail(this);
    } else {
      Link(line) = this;
    }
  }
  void RemoveLine(vEdge* line) override { std::erase(members, line); }

  vConstraint*& Link(vEdge* line) const {
    switch (kind) {
      case kParallel:
        return line->parallel;
      case kColinear:
        return line->colinear;
      case kEqualLength:
        return line->equalLength;
      default:
        return line->proportional;
    }
  }

  Kind kind;
  std::vector<vEdge*> members;
  // How many stand-ins are alive, for tests of who deletes them.
  inline static int live = 0;

 private:
  bool listed_;
};

}  // namespace tsy::testing
