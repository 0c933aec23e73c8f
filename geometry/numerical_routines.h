#pragma once
// Single-precision numerical routines on 1-based vectors and matrices: the
// Powell and conjugate-gradient minimisers over a shared line minimisation
// (golden-section bracketing, then Brent), and cyclic Jacobi for symmetric
// matrices. The minimisers take their iteration cap as an argument, end
// quietly when they reach it and poll an abort callback once per iteration.
//
// Not re-entrant: the line minimisation keeps its state module-wide, so one
// minimisation runs at a time on one thread.

#include <cstdint>
#include <stdexcept>

// Raised by every failure of the routines (allocation, a routine that does not
// converge, a value that is not a finite number). The calculation that ran
// them is abandoned; the caller reports it and keeps the open project.
class vNumericalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Value function f(p[1..n]), gradient function df(p, g[1..n]) and the abort
// poll (non-zero stops the minimiser after its current iteration).
using vValueFunction = float (*)(float* p);
using vGradientFunction = void (*)(float* p, float* g);
using vAbortFunction = int32_t (*)();
using vLineFunction = float (*)(float x);

// The failure report: writes the diagnostic to the standard error stream and
// raises vNumericalError with the message.
[[noreturn]] void nr_error(const char* message);

// A float vector addressed v[lo..hi] (the routines use lo = 1), and a float
// matrix addressed m[rl..rh][cl..ch]: a block of row pointers into one block
// holding all rows. The free routines take the same bounds.
float* vector(long lo, long hi);
float** matrix(long rl, long rh, long cl, long ch);
void free_vector(float* v, long lo, long hi);
void free_matrix(float** m, long rl, long rh, long cl, long ch);

// Minimises f from p[1..n] with the initial directions in the columns of
// xi[1..n][1..n]; p returns the minimum, fret the value there, iter the count
// of iterations. At most itmax - 1 direction-set sweeps run.
void powell_minimize(float* p, float** xi, int n, float ftol, int* iter, int itmax, float* fret,
                     vValueFunction f, vAbortFunction abort);

// Polak-Ribiere conjugate gradients from p[1..n].
void conjgrad_minimize(float* p, int n, float ftol, int* iter, int itmax, float* fret,
                       vValueFunction f, vGradientFunction df, vAbortFunction abort);

// Moves p to the minimum of f along xi and replaces xi by the step taken.
void line_minimize(float* p, float* xi, int n, float* fret, vValueFunction f);

// Brackets a minimum of f1 starting from ax, bx: on return f(bx) is below
// both f(ax) and f(cx).
void bracket_minimum(float* ax, float* bx, float* cx, float* fa, float* fb, float* fc,
                     vLineFunction f1);

// Brent's method inside the bracket (ax, bx, cx) to the fractional tolerance
// tol; returns the minimum value and its abscissa in xmin.
float brent(float ax, float bx, float cx, vLineFunction f1, float tol, float* xmin);

// The function of the running line minimisation at start + x * direction.
float line_function(float x);

// Eigenvalues of the symmetric a[1..n][1..n] into d[1..n], eigenvectors into
// the columns of v, rotation count into nrot. Destroys a's upper triangle.
void jacobi(float** a, int n, float* d, float** v, int* nrot);
