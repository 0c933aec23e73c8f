#pragma once
// The walk through the project's problems that the Calculate 3D dialog and
// the Area Wizard's problems page show one at a time: Next steps forward
// and starts again at the first after the last; Prior steps back round the
// end the same way, while Back answers none before the first (the page then
// returns to the calculation). Turning where a step ran off an end shows
// that problem once more. The walk keeps its own copies of the records.

#include <cstdint>
#include <memory>
#include <vector>

class vProblem;

class vProblemWalk {
 public:
  vProblemWalk();
  ~vProblemWalk();

  // Takes the open project's problems (the unlocated-point kinds only with
  // reportUnlocated) and shows the first; none when there is no project.
  void Gather(int32_t reportUnlocated = 0);
  void Assign(std::vector<std::unique_ptr<vProblem>> problems);
  void Clear();

  bool IsEmpty() const { return problems_.empty(); }
  int Count() const { return static_cast<int>(problems_.size()); }
  // The problem shown, or null.
  const vProblem* Current() const { return current_; }

  // The next problem, circular; null only when there are none.
  const vProblem* Next();
  // The previous problem, or null from the first one.
  const vProblem* Back();
  // The previous problem, circular; null only when there are none.
  const vProblem* Prior();

 private:
  const vProblem* StepBack(bool wrap);
  // Takes the problem at the cursor and moves the cursor one way; false
  // when the cursor had run past an end.
  bool Step(int direction);

  std::vector<std::unique_ptr<vProblem>> problems_;
  // The next problem a step takes; -1 once a step ran past an end.
  int cursor_ = -1;
  const vProblem* current_ = nullptr;
  bool forward_ = true;
};
