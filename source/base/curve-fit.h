// curve-fit: the editor's numeric routines for element data given as points: a linear
// solve with row scaling and partial pivoting, the point sort, and the least-squares
// polynomial with its evaluation. The cubic spline itself is the core's (csf-spline).
#ifndef NORVEL_CURVE_FIT_H
#define NORVEL_CURVE_FIT_H

#include "csf-spline.h"

/* Solves n linear equations in place: rows[i][0..n-1] the coefficients, rows[i][n] the
 * right side, which holds x[i] after a return of 0. Each row is first scaled by its largest
 * coefficient. A pivot below the smallest normal float (a row without coefficients
 * included) is the ERROR "Zero pivot element, row " with the step; result 1. */
int GaussSolve(double **rows, int n);

/* Points into ascending x (a stable insertion sort: equal x keep their order). */
void SortDataPoints(int count, float *x, float *y);

/* Coefficients a[0..degree] of the least-squares polynomial through n points. 1 when there
 * are fewer than degree + 1 points (nothing written, no message) or the normal equations
 * are singular (GaussSolve's ERROR); else 0. */
int PolyFitLeastSquares(double *a, const float *x, const float *y, int n, int degree);
/* a[0] + a[1] x + ... + a[degree] x^degree by Horner's rule; 0 for a negative degree. */
double PolyEval(double x, const double *a, int degree);

/* The element dialogs' shape check of a fitted curve (the core's CSFchk, its lines in the
 * editor's log): modes 1..3 as there; any other mode checks nothing and gives 0, where
 * the engine stops. */
int CheckFittedCurve(const char *title, int n, const CsfPoint *pts, int mode, int *flags, const char **messages);

#endif
