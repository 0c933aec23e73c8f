#pragma once
// A least-squares adjustment as one objective: variable blocks copy slices
// of the parameter vector into model quantities and gather the gradient
// back, solver steps derive further quantities from those (and pass
// derivatives back), and terms are summed. The objective owns its blocks,
// steps and terms and evaluates them in a fixed order.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/objective.h"

class vAdjustTerm;
class vAdjustVariable;
class vSolverStep;

class vAdjustObjective : public vObjective {
 public:
  // The last value before the first evaluation.
  static constexpr double kNoValue = 9e20;
  // Room a packed vector must keep beyond the parameters.
  static constexpr int32_t kSpareEntries = 3;

  // Made with no parameters; becomes the current objective.
  vAdjustObjective();
  // Deletes the steps, then the blocks, then the terms.
  ~vAdjustObjective() override;

  // Blocks write x into the model, the steps run in order, the terms are
  // summed; the sum becomes the last value.
  double Evaluate(const double* x) override;
  int16_t HasGradient() override { return 1; }
  // Clears the model's accumulators, sets and applies as Evaluate does, has
  // every term add its derivatives, runs the steps backwards from the last
  // and has every block copy its accumulators into its slice of g. Entries
  // that no block owns are left alone.
  void Gradient(const double* x, double* g) override;
  // Logs the total that Evaluate would give, without keeping it.
  virtual void DumpTotal(const double* x);
  // Writes every block's start values into x and returns the parameter
  // count, which also becomes the current parameter count. When the
  // parameters and the spare entries do not fit in the capacity nothing is
  // written and the count is -1.
  virtual int32_t PackStart(double* x, int32_t capacity);
  // Returns the model's computed state to its entered state.
  virtual void ResetSolution();

  // Appends the step and applies it at once.
  void AddStep(std::unique_ptr<vSolverStep> step);
  // Puts the step before every other, without applying it.
  void InsertStepFirst(std::unique_ptr<vSolverStep> step);
  void AddTerm(std::unique_ptr<vAdjustTerm> term);
  void AddVariable(std::unique_ptr<vAdjustVariable> variable);
  // Makes a block of the given kind numbered from the parameter counter and
  // appends it.
  template <class Block, class... Args>
  Block* MakeVariable(Args&&... args) {
    auto block = std::make_unique<Block>(parameterCounter_, std::forward<Args>(args)...);
    Block* made = block.get();
    AddVariable(std::move(block));
    return made;
  }
  // Deletes every block; the counter starts again from 0.
  void DeleteVariables();

  // The index of the next free parameter; after the blocks are built, the
  // number of parameters.
  int32_t& ParameterCounter() { return parameterCounter_; }
  double LastValue() const { return lastValue_; }
  const std::vector<std::unique_ptr<vSolverStep>>& Steps() const { return steps_; }
  const std::vector<std::unique_ptr<vAdjustVariable>>& Variables() const { return variables_; }
  const std::vector<std::unique_ptr<vAdjustTerm>>& Terms() const { return terms_; }

 protected:
  // Blocks, then steps, then the sum of the terms.
  double Total(const double* x);

 private:
  void ClearModelAccumulators();

  std::vector<std::unique_ptr<vSolverStep>> steps_;
  std::vector<std::unique_ptr<vAdjustVariable>> variables_;
  std::vector<std::unique_ptr<vAdjustTerm>> terms_;
  int32_t parameterCounter_ = 0;
  double lastValue_ = kNoValue;
};
