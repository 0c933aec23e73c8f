/*
 * Steps a cursor through the list of problems it owns. The cursor names the problem the next step
 * will take, not the one shown, so a change of direction needs two extra steps first.
 */
#include "dialogs/problem_walk.h"

#include "app/document.h"
#include "model/problem.h"

// Defined here, where vProblem is a complete type, as deleting the owned records requires.
vProblemWalk::vProblemWalk() = default;
vProblemWalk::~vProblemWalk() = default;

void vProblemWalk::Gather(int32_t reportUnlocated) {
  std::vector<std::unique_ptr<vProblem>> problems;
  if (vDoc* doc = vDoc::Current()) {
    doc->CheckAxisLineDirections();
    vLinkedList<vProblem> collected;
    doc->CollectProblems(collected, reportUnlocated);
    for (vProblem* problem : collected) problems.emplace_back(problem);
  }
  Assign(std::move(problems));
}

void vProblemWalk::Assign(std::vector<std::unique_ptr<vProblem>> problems) {
  problems_ = std::move(problems);
  current_ = nullptr;
  forward_ = true;
  cursor_ = problems_.empty() ? -1 : 0;
  // Shows the first problem and leaves the cursor on the second, or at -1 if there is only one.
  if (!problems_.empty()) Step(1);
}

void vProblemWalk::Clear() { Assign({}); }

bool vProblemWalk::Step(int direction) {
  const int count = Count();
  if (cursor_ < 0 || cursor_ >= count) {
    current_ = nullptr;
    cursor_ = -1;
    return false;
  }
  current_ = problems_[static_cast<std::size_t>(cursor_)].get();
  cursor_ += direction;
  // Running off either end gives -1, so the next step fails whichever way it goes.
  if (cursor_ >= count) cursor_ = -1;
  return true;
}

// The cursor stands one beyond the problem shown, on the side of the last
// walk; a change of direction first steps back over the shown problem.
const vProblem* vProblemWalk::Next() {
  if (problems_.empty()) return nullptr;
  if (!forward_) {
    Step(1);
    if (!Step(1)) cursor_ = 0;
  }
  forward_ = true;
  if (!Step(1)) {
    cursor_ = 0;
    Step(1);
  }
  return current_;
}

const vProblem* vProblemWalk::Back() { return StepBack(false); }

const vProblem* vProblemWalk::Prior() { return StepBack(true); }

const vProblem* vProblemWalk::StepBack(bool wrap) {
  if (problems_.empty()) return nullptr;
  const int last = Count() - 1;
  // Showing the second of three, the cursor is at index 2. Two steps back show indexes 2 and 1 and
  // leave it at 0, ready for the first problem.
  if (forward_) {
    Step(-1);
    if (!Step(-1)) cursor_ = last;
  }
  forward_ = false;
  if (!Step(-1) && wrap) {
    cursor_ = last;
    Step(-1);
  }
  return current_;
}
