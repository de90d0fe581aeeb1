// nxcv-jac-intfc: the engine's own linear solver inside CVODE's Newton iteration. CVODE asks
// for A = I - gamma J, J = d(dq/dt)/dq the Jacobian of the species-mass balances, which is the
// rate matrix K of the contaminant system with each column divided by the mass that turns the
// state entry into the concentration K acts on. A is built in the combined system's own
// storage and factorised and solved by that system's skyline, SOR or dense solver.
#ifndef NORVEL_NXCV_JAC_INTFC_H
#define NORVEL_NXCV_JAC_INTFC_H

#include <exception>

#include "heap.h"
#include "source-sink-models.h"
#include "step-changes.h"

struct MfMat;

/* What the linear solver hooks work on (CVODE's user record of the linear solver). */
struct CvodeLinSys {
  MfMat *mf;                // the combined system: ija, K (of the last right side), A, x, solver
  CssSet set;               // its source/sink lists (the stores' masses scale their columns)
  IdxVec<double> scale;     // "cvode-jscale" 1..N: column factors of the last Jacobian
  double gamma;             // CVODE's step factor of the last set-up (s)
  long setups;              // linear set-ups since the solver was initialised
  long solves;
  // The driver's step record while it runs (the column factors' air masses are read from the
  // nodes again only when it says the airflow state may have moved); null: every set-up
  // reads them.
  const StepChanges *changes;
};

/* Storage of the column factors for the system; cvode_lsys_free releases it. */
void cvode_lsys_init(CvodeLinSys *ls, MfMat *mf, const CssSet &set);
void cvode_lsys_free(CvodeLinSys *ls);

/* J = K with every column scaled (see the head of this file) into J (1..length). 0. */
int cvode_jac(CvodeLinSys *ls, const IdxVec<double> &J);
/* A = I - gamma J in mf->A over every stored value, the identity on all N diagonal entries
 * (J's columns scaled as the values are written, the same products as cvode_jac's). */
void cvode_lsys_build(CvodeLinSys *ls, double gamma);
/* Factorises A for the solves; 0, or 1 after a near-zero pivot (CVODE retries with a smaller
 * step). */
int cvode_lsys_setup(CvodeLinSys *ls);
/* Solves A d = r for a Newton correction: r and d are CVODE's arrays of N entries (from 0),
 * the known equations' values (fixed nodes) taken as 0, since a correction never changes a
 * fixed concentration. d may be r. 0, or 1 when the solver failed. No scaling: CVODE itself
 * scales a correction when gamma has changed since the set-up. */
int cvode_lsys_solve(CvodeLinSys *ls, const double *r, double *d);

/* A callback runs inside CVODE's C frames, which must never be unwound: a failure there (a
 * FATAL report, which throws in the tests) is kept here and the callback returns -1
 * (unrecoverable); the driver raises it after CVode has returned. */
extern std::exception_ptr cvodeCallbackFailure;
template <class F> int cvode_guarded(F f) {
  try {
    return f();
  } catch (...) {
    if (!cvodeCallbackFailure) cvodeCallbackFailure = std::current_exception();
    return -1;
  }
}

/* CVODE's side: a custom SUNLinearSolver of type DIRECT (its set-up and solve are the two
 * routines above) over an empty custom SUNMatrix, attached to the CVODE memory with the
 * linear system routine that builds A. The handles keep the two objects for the release. */
struct CvodeLsHandles {
  void *solver;
  void *matrix;
};
/* 0 attached; otherwise the CVODE error code (the cause reported through the error handler). */
int cvode_attach_lsolver(void *cvodeMem, void *sunContext, CvodeLinSys *ls, CvodeLsHandles *h);
void cvode_detach_lsolver(CvodeLsHandles *h);

#endif
