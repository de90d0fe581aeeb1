// solv-af: the airflow Newton solvers (simple under-relaxation and variable trust region),
// the no-iteration solve, the linear start FillAfLinear, the convergence test and the
// non-convergence report. The fill is afe-sim's, the linear solves solv-se's.
#ifndef NORVEL_SOLV_AF_H
#define NORVEL_SOLV_AF_H

#include "mat-set.h"

struct AfNode;

/* Each returns the number of Newton iterations; node P, link dP and flows are updated, and
 * m->converged says whether the solve passed its test. rdt is the reciprocal time step of
 * the storage term (1/s), 0 for a steady solve. A solve that stopped at the iteration limit
 * is only marked: the caller reports it and decides (sim_solve_af, below). */
int SolveAfSUR(AfMat *m, float rdt);
int SolveAfSTR(AfMat *m, float rdt);
/* One fill, no iteration (no variable node, or an unknown method); returns 0. */
int SolveAfNone(AfMat *m, float rdt);
/* The solver of m->method through the method table. */
int SolveAf(AfMat *m, float rdt);
/* m->method names a Newton solver of the table. */
int af_method_known(const AfMat *m);

/* The airflow fill of the network into the matrix values of m (FillAfTarget). */
void FillAf(AfMat *m, float rdt);

/* Linear start: every element as a linear conductance (or a constant flow); with aflinit
 * and a method other than -1 the system is solved and node P and link dP set. */
void FillAfLinear(AfMat *m);

/* 1 when every node passes the convergence test, else 0. */
int af_converged(float relcnvg);
/* Sum over all nodes of sumF^2 ((kg/s)^2). */
double af_residual_sq(void);
/* The node whose mass balance fails the convergence test at relcnvg by the largest relative
 * error after a solve of m, with its flow sum F and magnitude sum S (kg/s); node null when
 * every balance holds (with isolatedOnly: the isolated nodes' balances). Besides the variable-pressure nodes this tests the nodes a fill
 * isolated (isolated 1): their pressure is held, so flows that do not balance there stay
 * unbalanced whatever the solver does. */
struct AfImbalance {
  const AfNode *node;
  double F, S;
  int isolated;
};
AfImbalance af_worst_imbalance(const AfMat *m, float relcnvg, int isolatedOnly);
/* The nodes that fail the test at relcnvg (isolated ones included), as a table in the run
 * log. */
void af_log_unconverged_nodes(const AfMat *m, float relcnvg);
/* 'z', 'j' or 't' for a node's kind. */
char af_node_letter(const AfNode *n);

/* The airflow solve of the run: SolveAf at reciprocal time step rdt (1/s; 0 steady), then
 * a solve that stopped at the iteration limit reported (WARNING with the failing nodes the
 * first time, a log line afterwards; in dialog mode the user may stop the run or ignore
 * further failures), then every result checked finite (FATAL otherwise), then the balance
 * of every node the fill isolated checked at m->relcnvg (FATAL naming the worst: its held
 * pressure cannot balance it). Returns the Newton iterations. */
int sim_solve_af(AfMat *m, float rdt);
/* The report of a solve that did not converge at relcnvg (sim_solve_af). */
void sim_af_not_converged(const AfMat *m, float relcnvg);

#endif
