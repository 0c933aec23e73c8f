#pragma once
// Real roots of a polynomial of degree three or lower, for crossing a cubic
// Bezier segment with a line.

// The distinct real roots of c[0] + c[1] x + c[2] x^2 + c[3] x^3 = 0 in
// roots; returns how many there are (0 to 3). A vanishing cubic coefficient
// (a straight or quadratic segment) leaves the quadratic or linear equation.
int SolveCubic(const double c[4], double roots[3]);
