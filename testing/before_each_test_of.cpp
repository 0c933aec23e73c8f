/*
 * Hooks a set-up function into GoogleTest's event listeners and calls it only when the starting
 * test was defined in the given source file.
 */
#include "testing/before_each_test_of.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tsy::testing {

namespace {

class BeforeEachTest : public ::testing::EmptyTestEventListener {
 public:
  BeforeEachTest(std::string file, std::function<void()> setUp)
      : file_(std::move(file)), setUp_(std::move(setUp)) {}

  void OnTestStart(const ::testing::TestInfo& test) override {
    // The paths are compared as text, so another spelling of the same file would not match.
    if (test.file() != nullptr && file_ == test.file()) setUp_();
  }

 private:
  std::string file_;
  std::function<void()> setUp_;
};

}  // namespace

bool BeforeEachTestOf(const char* file, std::function<void()> setUp) {
  // The listener list owns what is appended to it.
  ::testing::UnitTest::GetInstance()->listeners().Append(new BeforeEachTest(file, std::move(setUp)));
  return true;
}

}  // namespace tsy::testing
