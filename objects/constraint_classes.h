#pragma once
// Installs what the model and the solver need of the constraint classes: the
// makers of their project-file records and the writer of their facts.

#include "solver/fact_writers.h"

// The facts of the line and coplanar constraints for the rule base.
class vLineConstraintFactWriter : public vConstraintFactWriter {
 public:
  void AssertFacts(vConstraint& constraint) override;
  void AssertFacts(vPlaneObject& coplanar) override;
  vConstraint* FindParallelGroup(vConstraint& constraint) override;
};

// Registers the record makers of codes 50 to 55 and installs the fact writer.
void RegisterConstraintClasses();
