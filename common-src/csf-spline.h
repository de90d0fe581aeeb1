// csf-spline: cubic-spline curves of the curve-fit element kinds and of filter curves: the fit
// through measured points, its check, evaluation and inversion. The point record CsfPoint
// belongs to the element records (prj-afe).
#ifndef NORVEL_CSF_SPLINE_H
#define NORVEL_CSF_SPLINE_H

#include "prj-afe.h"

/* Fits b, c, d of every segment of n points (x increasing); end segments are straight.
 * Returns 0, or 1 after ERROR "Multiple data points  at x = " / "Data points out of order
 * at x = ". Fewer than 2 points: 1 with ERROR "Too few data points for spline". */
int CSFfit(int n, CsfPoint *pts);

/* y(x); *seg is the cached segment (in and out); dy and d2y receive y' and y'' when not
 * null. Beyond the data the end segments continue straight. */
double CSFeval(double x, int n, const CsfPoint *pts, int *seg, double *dy, double *d2y);

/* Checks a fitted curve and writes its table to the run log. type 1 airflow curve (y must
 * rise), 2 and 3 filter curves (0 <= y <= 1; 3 also falling). flags and labels, when not
 * null, receive per segment 1 and the problem's label. Returns 1 when a problem was found.
 * A type outside 1..3 is FATAL "Invalid value for equation type: ". */
int CSFchk(const char *name, int n, const CsfPoint *pts, int type, int *flags, const char **labels);

/* x with y(x) = Y from the start *x. Newton: 0, or 1 when the steps stop contracting.
 * Bisection: 0, or 1 after 1000 halvings or when no bracket is found. dy gets y'(x). */
int CSFinvNewton(double Y, int n, const CsfPoint *pts, int *seg, double *x, double *dy);
int CSFinvBisect(double Y, int n, const CsfPoint *pts, int *seg, double *x, double *dy);

#endif
