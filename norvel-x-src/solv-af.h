// solv-af: the airflow Newton solvers (simple under-relaxation and variable trust region),
// the no-iteration solve, the linear start FillAfLinear, the convergence test and the
// non-convergence report. The fill is afe-sim's, the linear solves solv-se's.
#ifndef NORVEL_SOLV_AF_H
#define NORVEL_SOLV_AF_H

#include "mat-set.h"

/* Each returns the number of Newton iterations; node P, link dP and flows are updated. */
int SolveAfSUR(AfMat *m);
int SolveAfSTR(AfMat *m);
/* One fill, no iteration (no variable node, or an unknown method); returns 0. */
int SolveAfNone(AfMat *m);
/* The solver of m->method through the method table. */
int SolveAf(AfMat *m);

/* The airflow fill of the network into the matrix values of m (FillAfTarget). */
void FillAf(AfMat *m);

/* Linear start: every element as a linear conductance (or a constant flow); with aflinit
 * and a method other than -1 the system is solved and node P and link dP set. */
void FillAfLinear(AfMat *m);

/* 1 when every node passes the convergence test, else 0. */
int af_converged(float relcnvg);
/* Sum over all nodes of sumF^2 ((kg/s)^2). */
double af_residual_sq(void);
/* Reports a solve that ran out of iterations (WARNING with the failing nodes the first time,
 * a log line afterwards; in dialog mode the user may stop the run). */
void af_not_converged(float relcnvg);

/* Further failures are only logged (set after the first console report or by the user). */
extern int ignoreAfFailures;
/* Airflow solves that ended unconverged in this run (the end of the run reports them). */
extern int afFailureCount;
/* Clears both (start of a run). */
void solv_af_reset(void);

#endif
