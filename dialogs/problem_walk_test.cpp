// The problems walk: Next wraps, Back ends at the first problem, Prior wraps
// back round, and a turn where the walk ran off an end shows that problem
// again.

#include "dialogs/problem_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "model/problem.h"

namespace problem_walk_test {

namespace {

// Walks the buttons ("n" Next, "b" Back, "p" Prior) over three problems numbered 1 to
// 3 and writes what each shows ("-" for none).
std::string Walk(const std::string& buttons) {
  vProblemWalk walk;
  std::vector<std::unique_ptr<vProblem>> problems;
  for (int32_t number = 1; number <= 3; ++number)
    problems.push_back(std::make_unique<vProblem>(1, nullptr, number));
  std::vector<const vProblem*> order;
  for (const auto& p : problems) order.push_back(p.get());
  walk.Assign(std::move(problems));
  auto name = [&](const vProblem* p) {
    for (std::size_t i = 0; i < order.size(); ++i)
      if (order[i] == p) return std::to_string(i + 1);
    return std::string("-");
  };
  std::string shown = name(walk.Current());
  for (char button : buttons) {
    shown += name(button == 'n' ? walk.Next() : button == 'p' ? walk.Prior() : walk.Back());
  }
  return shown;
}

TEST(ProblemWalk, ButtonsStepAsThePageShows) {
  const struct {
    const char* buttons;
    const char* shown;
  } cases[] = {
      {"", "1"},
      {"nnn", "1231"},    // Next wraps from the last to the first
      {"b", "1-"},        // Back from the first leaves the page
      {"nb", "121"},
      {"nbb", "121-"},
      {"nnnb", "1231-"},  // the first again after wrapping: Back leaves
      // Turning at an end where the cursor ran off shows that problem once
      // more, as the Calculate 3D dialog's walk does.
      {"nnb", "1233"},
      {"nnbbb", "123321"},
      {"nbn", "1211"},
      // Prior wraps from the first to the last, as the Calculate 3D
      // dialog's Prior does.
      {"p", "13"},
      {"pp", "132"},
      {"nnnp", "12313"},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(c.buttons), c.shown) << c.buttons;
}

TEST(ProblemWalk, EmptyWalkShowsNothing) {
  vProblemWalk walk;
  walk.Assign({});
  EXPECT_EQ(walk.Current(), nullptr);
  EXPECT_EQ(walk.Next(), nullptr);
  EXPECT_EQ(walk.Back(), nullptr);
  EXPECT_EQ(walk.Prior(), nullptr);
}

}  // namespace

}  // namespace problem_walk_test
