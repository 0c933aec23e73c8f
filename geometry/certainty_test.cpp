/*
 * Pins the combining rule for two certainties at its limits and its general trend, along with the
 * default value and assignment. Cases on both sides of each threshold show which comparison is
 * strict.
 */
#include "geometry/certainty.h"

#include <gtest/gtest.h>

namespace certainty_test {

namespace {

TEST(Certainty, NewAndAssigned) {
  EXPECT_EQ(vCertainty().value, 0.5);
  vCertainty c;
  const vCertainty result = c.Assign(vCertainty(0.8));
  EXPECT_EQ(c.value, 0.8);
  EXPECT_EQ(result.value, 0.8);
}

// For two halves the exponent is 1 - 1/2, and 0.25^0.5 is 0.5 again.
TEST(Certainty, Combine) {
  struct Case {
    double a, b, expected;
  };
  // Expected values worked out separately from (a·b)^(1 − (a + b)/2).
  const Case cases[] = {
      {0.5, 0.5, 0.5},
      {0.9, 0.9, 0.9791483623609768},  // 0.81^0.1
      {1.0, 1.0, 1.0},
      {0.0005, 0.9, 0.0},  // veto
      {0.9, 0.0005, 0.0},
      {0.0, 0.0, 0.0},
      {0.001, 0.5, 0.0033564332773322854},  // at the veto limit: combined
      {1.0, 0.999, 0.9999994997499584},     // sum exactly 1.999: still combined
      {1.0, 0.9991, 1.0},                   // just above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
    EXPECT_NEAR(vCertainty::Combine(vCertainty(c.a), vCertainty(c.b)).value, c.expected, 1e-12);
  }
}

TEST(Certainty, HigherCertaintiesReinforce) {
  for (double a : {0.6, 0.75, 0.95}) {
    const double combined = vCertainty::Combine(vCertainty(a), vCertainty(a)).value;
    EXPECT_GT(combined, a);
    EXPECT_LE(combined, 1.0);
  }
  for (double a : {0.1, 0.3, 0.45}) {
    EXPECT_LT(vCertainty::Combine(vCertainty(a), vCertainty(a)).value, a);
  }
}

}  // namespace

}  // namespace certainty_test
