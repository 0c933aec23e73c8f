/*
 * Connects the line and coplanar constraints to the rest of the model: makers that create them by
 * type code, and a writer that states them as solver facts. RegisterConstraintClasses installs
 * both, and has to run before either is asked for. The writer picks the facts by type code, and
 * lines and points appear in them by id.
 */
#include "objects/constraint_classes.h"

#include <set>

#include "model/edge.h"
#include "model/point.h"
#include "model/record_registry.h"
#include "objects/coplanar_constraint.h"
#include "objects/line_constraint.h"
#include "solver/fact_texts.h"

namespace {

// One instance per class gives the registry plain function pointers of the same signature.
template <class T>
vConstraint* Make() {
  return new T();
}

vPlaneObject* MakeCoplanar() { return new vCoplanarConstraint(); }

void AssertPerpendicular(vLineConstraint& constraint) {
  // Without members there would be no last line to take an id from. Lines between the first and
  // the last are not named in the fact.
  if (constraint.members.IsEmpty()) return;
  vEdge* last = nullptr;
  for (vEdge* line : constraint.members) last = line;
  AssertFact(PerpendicularFactText(constraint.members.First()->Id(), last->Id()));
}

void AssertColinear(vColinearConstraint& constraint) {
  vConstraint* group = constraint.FindParallelGroup();
  // A constraint that is its own group has to state the parallel fact itself. Constraint 5 alone
  // gives parallel 5, then colinear 5 with 5; inside group 3 it gives just colinear 5 with 3.
  if (group == &constraint) AssertFact(ParallelFactText(constraint.Id()));
  AssertFact(ColinearFactText(constraint.Id(), group->Id()));
  // Every point of the common line once: the member points, then the ends.
  std::set<int32_t> written;
  auto write = [&](vPoint* point) {
    if (!point || !written.insert(point->Id()).second) return;
    AssertFact(ColinearPointFactText(point->Id(), constraint.Id()));
  };
  for (vPoint* point : constraint.points) write(point);
  for (vEdge* line : constraint.members) {
    write(line->pointA);
    write(line->pointB);
  }
}

void AssertProportional(vProportionalLengthConstraint& constraint) {
  vEdge* first = constraint.GetFirstLine();
  vEdge* second = constraint.GetSecondLine();
  // The ratio relates two lines in this order, so nothing is stated until both exist.
  if (!first || !second) return;
  AssertFact(ProportionalLengthFactText(constraint.ratio, first->Id(), second->Id()));
}

// Installed by address, hence static: it must outlive every use of the hook.
vLineConstraintFactWriter g_writer;

}  // namespace

void vLineConstraintFactWriter::AssertFacts(vConstraint& constraint) {
  // The type code is what justifies the static casts below, so each class must report its own
  // code. Other codes state nothing.
  switch (constraint.TypeCode()) {
    case vConstraint::kCodePerpendicular:
      AssertPerpendicular(static_cast<vLineConstraint&>(constraint));
      break;
    case vConstraint::kCodeParallel:
      AssertFact(ParallelFactText(constraint.Id()));
      break;
    case vConstraint::kCodeColinear:
      AssertColinear(static_cast<vColinearConstraint&>(constraint));
      break;
    case vConstraint::kCodeEqualLength:
      AssertFact(EqualLengthFactText(constraint.Id(),
                                     static_cast<vEqualLengthConstraint&>(constraint).measuredSet));
      break;
    case vConstraint::kCodeProportionalLength:
      AssertProportional(static_cast<vProportionalLengthConstraint&>(constraint));
      break;
    default:
      break;
  }
}

void vLineConstraintFactWriter::AssertFacts(vPlaneObject& coplanar) {
  // Plane objects of other classes are ignored.
  if (auto* constraint = dynamic_cast<vCoplanarConstraint*>(&coplanar)) constraint->AssertFacts();
}

vConstraint* vLineConstraintFactWriter::FindParallelGroup(vConstraint& constraint) {
  if (auto* line = dynamic_cast<vLineConstraint*>(&constraint)) return line->FindParallelGroup();
  // A constraint that is not a line constraint counts as its own group.
  return &constraint;
}

void RegisterConstraintClasses() {
  RegisterConstraintMaker(vConstraint::kCodePerpendicular, &Make<vPerpendicularConstraint>);
  RegisterConstraintMaker(vConstraint::kCodeParallel, &Make<vParallelConstraint>);
  RegisterConstraintMaker(vConstraint::kCodeColinear, &Make<vColinearConstraint>);
  RegisterConstraintMaker(vConstraint::kCodeEqualLength, &Make<vEqualLengthConstraint>);
  RegisterConstraintMaker(vConstraint::kCodeProportionalLength,
                          &Make<vProportionalLengthConstraint>);
  // Coplanar constraints are plane objects, so they have a separate registry and maker type.
  RegisterPlaneObjectMaker(vPlaneObject::kCodeCoplanar, &MakeCoplanar);
  InstallConstraintFactWriter(&g_writer);
}
