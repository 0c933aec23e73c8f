/*
 * Compares the eigenvector routine with a table of known results read from a fixture file, then
 * checks how it handles ties and non-finite input.
 */
#include "geometry/eigen4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "geometry/numerical_routines.h"
#include "testing/test_support.h"

namespace eigen4_test {

namespace {

struct Case4 {
  double a[16];
  double values[4];   // ascending
  double vectors[16]; // row order, eigenvectors in the columns
};

// The 4x4 cases of the independently computed eigen table.
std::vector<Case4> ReadCases() {
  std::ifstream in(tsy::testing::FixturePath("numerics/eigen_table.txt"));
  std::vector<Case4> cases;
  std::string word;
  while (in >> word) {
    if (word[0] == '#') {
      std::getline(in, word);
      continue;
    }
    int n = 0;
    in >> n;
    // A record holds the n×n matrix, n eigenvalues and n×n eigenvector entries: 16 + 4 + 16 = 36
    // numbers for n = 4.
    std::vector<double> numbers(2 * n * n + n);
    for (double& x : numbers) in >> x;
    if (!in) break;
    // Other sizes are skipped only after their numbers are read, so the stream stands at the next
    // record.
    if (n != 4) continue;
    Case4 c;
    std::copy_n(numbers.begin(), 16, c.a);
    std::copy_n(numbers.begin() + 16, 4, c.values);
    std::copy_n(numbers.begin() + 20, 16, c.vectors);
    cases.push_back(c);
  }
  return cases;
}

TEST(LargestEigenvector4, AgreesWithAnIndependentTable) {
  const auto cases = ReadCases();
  // Without this count, an unreadable fixture would give an empty list and the loop would pass
  // without testing anything.
  ASSERT_EQ(cases.size(), 8u);
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    const double* a = cases[k].a;
    double x[4];
    // Entry (row, column) sits at 4·row + column, so these indices pick out the upper triangle.
    LargestEigenvector4(a[0], a[1], a[2], a[3], a[5], a[6], a[7], a[10], a[11], a[15], x[0], x[1],
                        x[2], x[3]);
    // The largest eigenvalue is the last of the ascending list.
    double dot = 0.0;
    for (int i = 0; i < 4; ++i) dot += x[i] * cases[k].vectors[i * 4 + 3];
    // An eigenvector's sign is arbitrary, so the expected one is flipped to point the same way
    // before comparing.
    const double sign = dot < 0.0 ? -1.0 : 1.0;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], sign * cases[k].vectors[i * 4 + 3], 2e-5) << i;
  }
}

TEST(LargestEigenvector4, TieGoesToTheFirstInIndexOrder) {
  double x[4];
  // The diagonal is 2, 5, 5, 1: the second and third eigenvalues tie, and the second axis must
  // win.
  LargestEigenvector4(2, 0, 0, 0, 5, 0, 0, 5, 0, 1, x[0], x[1], x[2], x[3]);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[1], 1.0);
  EXPECT_EQ(x[2], 0.0);
  EXPECT_EQ(x[3], 0.0);
}

TEST(LargestEigenvector4, NonFiniteMatrixIsAnError) {
  double x[4];
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(LargestEigenvector4(1, nan, 0, 0, 1, 0, 0, 1, 0, 1, x[0], x[1], x[2], x[3]),
               vNumericalError);
}

}  // namespace

}  // namespace eigen4_test
