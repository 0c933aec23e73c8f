#pragma once
// A term of the adjustment: one summand of the objective that can also add
// the derivatives of its value to the gradient accumulators of the model
// quantities it reads.

class vAdjustTerm {
 public:
  vAdjustTerm() = default;
  vAdjustTerm(const vAdjustTerm&) = delete;
  vAdjustTerm& operator=(const vAdjustTerm&) = delete;
  virtual ~vAdjustTerm() = default;

  virtual double Value() = 0;
  virtual void AddGradient() = 0;
};
