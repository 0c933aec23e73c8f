/*
 * Finds the dominant eigenvector by copying the entries into a full float matrix, running the
 * Jacobi routine and picking the column of the largest eigenvalue.
 */
#include "geometry/eigen4.h"

#include "geometry/numerical_routines.h"

namespace {

// The routines' 1-based 4x4 matrix, freed however the call ends.
class Matrix4 {
 public:
  Matrix4() : m_(matrix(1, 4, 1, 4)) {}
  ~Matrix4() { free_matrix(m_, 1, 4, 1, 4); }
  Matrix4(const Matrix4&) = delete;
  // Copying is barred because two owners would free the same matrix twice.
  Matrix4& operator=(const Matrix4&) = delete;
  float** get() const { return m_; }

 private:
  float** m_;
};

}  // namespace

void LargestEigenvector4(double a11, double a12, double a13, double a14, double a22, double a23,
                         double a24, double a33, double a34, double a44, double& x1, double& x2,
                         double& x3, double& x4) {
  Matrix4 a;
  Matrix4 v;
  float** m = a.get();
  const double upper[4][4] = {
      {a11, a12, a13, a14}, {0, a22, a23, a24}, {0, 0, a33, a34}, {0, 0, 0, a44}};
  for (int i = 1; i <= 4; ++i) {
    // Starting j at i means the zero fillers below the diagonal are never read.
    for (int j = i; j <= 4; ++j) m[i][j] = m[j][i] = static_cast<float>(upper[i - 1][j - 1]);
  }
  float d[5] = {};  // 1-based eigenvalues
  int rotations = 0;
  jacobi(m, 4, d, v.get(), &rotations);

  int best = 1;
  for (int i = 2; i <= 4; ++i) {
    // The strict comparison keeps the earlier index on a tie.
    if (d[i] > d[best]) best = i;
  }
  float** e = v.get();
  x1 = e[1][best];
  x2 = e[2][best];
  x3 = e[3][best];
  x4 = e[4][best];
}
