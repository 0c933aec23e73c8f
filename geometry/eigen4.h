#pragma once
// The eigenvector of the largest eigenvalue of a symmetric 4x4 matrix, as the
// absolute orientation needs it: single precision, Jacobi rotations.

// Takes the ten entries of the upper triangle. On a tie the first of the
// largest eigenvalues in the Jacobi routine's order wins; the vector comes
// as the rotations left it (unit length to single precision, either sign),
// with no further normalisation. Raises
// vNumericalError (numerical_routines.h) when the matrix is not finite.
void LargestEigenvector4(double a11, double a12, double a13, double a14, double a22, double a23,
                         double a24, double a33, double a34, double a44, double& x1, double& x2,
                         double& x3, double& x4);
