#!/usr/bin/python3
"""Writes the table of symmetric eigen-decompositions that the Jacobi and
largest-eigenvector tests compare against, computed independently with numpy
in double precision.

Usage: /usr/bin/python3 tools/make_eigen_table.py > testing/fixtures/numerics/eigen_table.txt
"""
import numpy as np

# Eigenvalues closer than this (relative to the matrix's scale) would leave
# the eigenvectors ill-defined in single precision; such draws are skipped.
MIN_GAP = 0.05


def draw(rng, n, scale):
    while True:
        m = rng.uniform(-1.0, 1.0, size=(n, n))
        a = scale * (m + m.T) / 2.0
        values, vectors = np.linalg.eigh(a)
        spread = max(abs(values[0]), abs(values[-1]))
        if np.min(np.diff(values)) >= MIN_GAP * spread:
            return a, values, vectors


def main():
    rng = np.random.default_rng(20240611)
    cases = []
    for n, scale in [(2, 1.0), (3, 1.0), (3, 50.0), (5, 1.0), (6, 0.01), (8, 1.0)]:
        cases.append(draw(rng, n, scale))
    # The absolute-orientation matrices are 4x4: more of them, and a few
    # scales, including one whose largest eigenvalue is negative.
    for scale in [1.0, 1.0, 1.0, 1.0, 10.0, 1000.0, 0.001]:
        cases.append(draw(rng, 4, scale))
    a = -(np.diag([1.0, 2.0, 3.0, 4.0]) + 0.1 * np.ones((4, 4)))
    values, vectors = np.linalg.eigh(a)
    cases.append((a, values, vectors))

    print("# Symmetric matrices with their eigenvalues (ascending) and unit")
    print("# eigenvectors (the columns of the last block), from numpy.linalg.eigh.")
    print("# Each case: 'case n', n rows of the matrix, one row of eigenvalues,")
    print("# n rows of the eigenvector matrix.")
    for a, values, vectors in cases:
        n = a.shape[0]
        print("case %d" % n)
        for row in a:
            print(" ".join("%.17g" % x for x in row))
        print(" ".join("%.17g" % x for x in values))
        for row in vectors:
            print(" ".join("%.17g" % x for x in row))


if __name__ == "__main__":
    main()
