#pragma once
// The problems page's walk through the project's problems: Next steps
// forward and starts again at the first after the last; Back steps back
// and, before the first, answers none (the page then returns to the
// calculation). The walk keeps its own copies of the problem records.

#include <memory>
#include <vector>

class vProblem;

class vProblemWalk {
 public:
  vProblemWalk();
  ~vProblemWalk();

  // Takes the open project's problems, without the unlocated-point kinds,
  // and shows the first; none when there is no project.
  void Gather();
  void Assign(std::vector<std::unique_ptr<vProblem>> problems);

  bool IsEmpty() const { return problems_.empty(); }
  int Count() const { return static_cast<int>(problems_.size()); }
  // The problem shown, or null.
  const vProblem* Current() const { return current_; }

  // The next problem, circular; null only when there are none.
  const vProblem* Next();
  // The previous problem, or null from the first one.
  const vProblem* Back();

 private:
  // Takes the problem at the cursor and moves the cursor one way; false
  // when the cursor had run past an end.
  bool Step(int direction);

  std::vector<std::unique_ptr<vProblem>> problems_;
  // The next problem a step takes; -1 once a step ran past an end.
  int cursor_ = -1;
  const vProblem* current_ = nullptr;
  bool forward_ = true;
};
