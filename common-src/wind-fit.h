// wind-fit: the fits of a wind pressure profile made when a profile is read (periodic
// cubic spline and four-term trigonometric form), the trigonometric evaluation and the
// small dense solver of the spline. Both programs use this one copy; evaluating a spline
// profile at a wind angle belongs to the engine's wind pressure routine.
#ifndef NORVEL_WIND_FIT_H
#define NORVEL_WIND_FIT_H

#include "heap.h"
#include "prj-types.h"  // WPF_MAXPTS: the points a profile record holds

/* Spline rows: rows[j] points at five floats x, y, b, c, d; on [x_j, x_j+1]
 * Cp = y + b t + c t^2 + d t^3 with t = x - x_j in degrees. The last row holds x, y only. */

/* Periodic cubic spline through n points (angles x in degrees, coefficients y), written
 * into rows[0..n-1]. Returns 1 on success, 0 on failure: fewer than 3 points ERROR "too
 * few data points for spline"; more than WPF_MAXPTS, or angles not strictly increasing, a
 * counted ERROR; y[n-1] != y[0] " Wind pressure profile data is not periodic" (an ERROR
 * box in the editor, a counted ERROR in the engine); a singular system (see dense_solve). */
int wpf_spline(int n, const float *x, const float *y, float *const *rows);

/* Trigonometric form from the points at 0, 90, 180, 270 and 360 degrees (within 0.01):
 * coef[0..3] = A0..A3. Returns 1 on success; 0 when those five points are not all there
 * (coef untouched), n < 1, and (counted ERROR) n > WPF_MAXPTS or angles not increasing. */
int wpf_trig(int n, const float *x, const float *y, float *coef);

/* Cp at angle theta [deg]: 0.5 (A0 |c|^0.5 + A1 sign(c) |c|^0.75 + A2 s^4 + A3 s),
 * c = cos theta, s = sin theta. */
float WpfHarmonicValue(double theta, const float *coef);

/* Solves a x = b in place by Gaussian elimination without pivoting: a is [1..m][1..m],
 * b is [1..m] (a wider b is fine) and receives x. A pivot below 2^-23 in magnitude: exactly
 * 0 is ERROR "Zero on the diagonal, row " (returns 1); otherwise WARNING "Near zero on
 * the diagonal, row " and the elimination goes on. Ranges that do not cover 1..m: ERROR,
 * returns 1. Returns 0 on success. a is overwritten by the factors. */
int dense_solve(const IdxMat<double> &a, const IdxVec<double> &b, int m);

#endif
