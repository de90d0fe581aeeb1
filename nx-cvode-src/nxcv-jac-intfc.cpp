// nxcv-jac-intfc: the Jacobian, A = I - gamma J and the SUNDIALS linear solver object around
// the engine's sparse solvers.
#include "nxcv-jac-intfc.h"

#include <cvode/cvode.h>
#include <cvode/cvode_ls.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_linearsolver.h>
#include <sundials/sundials_matrix.h>

#include "mat-set.h"
#include "node-help-mass-state.h"
#include "solv-se.h"

std::exception_ptr cvodeCallbackFailure;

void cvode_lsys_init(CvodeLinSys *ls, MfMat *mf, const CssSet &set) {
  *ls = CvodeLinSys();
  ls->mf = mf;
  ls->set = set;
  if (mf->N > 0) ls->scale = alc_v<double>(1, mf->N, "cvode-jscale");
}

void cvode_lsys_free(CvodeLinSys *ls) {
  if (ls->scale) ls->scale = free_v(ls->scale, "cvode-jscale");
}

static StepChanges changesOf(const CvodeLinSys *ls) { return ls->changes ? *ls->changes : StepChanges::outside(); }

int cvode_jac(CvodeLinSys *ls, const IdxVec<double> &J) {
  MfMat *mf = ls->mf;
  cvode_column_scale(mf, ls->set, ls->scale, changesOf(ls));
  const IdxVec<double> &s = ls->scale;
  for (int i = 1; i <= mf->N; i++) {
    J[i] = mf->K[i] * s[i];
    for (int p = mf->ija[i]; p < mf->ija[i + 1]; p++) J[p] = mf->K[p] * s[mf->ija[p]];
  }
  return 0;
}

void cvode_lsys_build(CvodeLinSys *ls, double gamma) {
  MfMat *mf = ls->mf;
  ls->gamma = gamma;
  const int N = mf->N;
  if (N <= 0) return;
  cvode_column_scale(mf, ls->set, ls->scale, changesOf(ls));
  const IdxVec<double> &s = ls->scale, &K = mf->K, &A = mf->A;
  const IdxVec<int> &ija = mf->ija;
  const double g = -gamma;
  // Each value is J's (K times its column's factor) times -gamma, plus 1 on the diagonal.
  for (int i = 1; i <= N; i++) A[i] = K[i] * s[i] * g + 1.0;
  for (int p = ija[1]; p < ija[N + 1]; p++) A[p] = K[p] * s[ija[p]] * g;
  // The stored values outside the rows (the unused one after the diagonals) are scaled as
  // they stand.
  for (int p = N + 1; p < ija[1]; p++) A[p] *= g;
  for (int p = ija[N + 1]; p <= mf->length; p++) A[p] *= g;
}

int cvode_lsys_setup(CvodeLinSys *ls) {
  ls->setups++;
  return mf_system_setup(ls->mf) != 0 ? 1 : 0;
}

int cvode_lsys_solve(CvodeLinSys *ls, const double *r, double *d) {
  MfMat *mf = ls->mf;
  int m = mf->m, N = mf->N;
  ls->solves++;
  for (int i = 1; i <= N; i++) {
    mf->b[i] = i <= m ? r[i - 1] : 0.0;
    mf->x[i] = mf->b[i];   // the known values 0; the right side as the iterative start
  }
  int failed = mf_system_solve_prepared(mf);
  for (int i = 1; i <= N; i++) d[i - 1] = i <= m ? mf->x[i] : 0.0;
  return failed != 0 ? 1 : 0;
}

/* ---- the SUNDIALS objects -------------------------------------------------------------- */

static CvodeLinSys *lsOf(SUNLinearSolver S) { return static_cast<CvodeLinSys *>(S->content); }

static SUNLinearSolver_Type lsType(SUNLinearSolver) { return SUNLINEARSOLVER_DIRECT; }
static int lsInit(SUNLinearSolver S) {
  lsOf(S)->setups = 0;
  return SUNLS_SUCCESS;
}
static int lsSetup(SUNLinearSolver S, SUNMatrix) {
  return cvode_guarded([&] { return cvode_lsys_setup(lsOf(S)) ? SUNLS_PACKAGE_FAIL_REC : SUNLS_SUCCESS; });
}
static int lsSolve(SUNLinearSolver S, SUNMatrix, N_Vector x, N_Vector b, realtype) {
  return cvode_guarded([&] {
    int r = cvode_lsys_solve(lsOf(S), N_VGetArrayPointer(b), N_VGetArrayPointer(x));
    return r ? SUNLS_PACKAGE_FAIL_REC : SUNLS_SUCCESS;
  });
}
static int lsFree(SUNLinearSolver S) {
  if (!S) return SUNLS_SUCCESS;
  S->content = nullptr;
  SUNLinSolFreeEmpty(S);
  return SUNLS_SUCCESS;
}
static SUNMatrix_ID matId(SUNMatrix) { return SUNMATRIX_CUSTOM; }
static void matDestroy(SUNMatrix A) {
  if (!A) return;
  A->content = nullptr;
  SUNMatFreeEmpty(A);
}

/* A = I - gamma J from the K of the right-side call at y (CVODE evaluates f(t, y) just before
 * it asks for the set-up). J is always rebuilt: it costs one pass over K. */
static int linSys(realtype, N_Vector, N_Vector, SUNMatrix A, booleantype, booleantype *jcur, realtype gamma,
                  void *, N_Vector, N_Vector, N_Vector) {
  *jcur = SUNTRUE;
  return cvode_guarded([&] {
    cvode_lsys_build(static_cast<CvodeLinSys *>(A->content), gamma);
    return 0;
  });
}

int cvode_attach_lsolver(void *cvodeMem, void *sunContext, CvodeLinSys *ls, CvodeLsHandles *h) {
  cvode_detach_lsolver(h);
  SUNContext ctx = static_cast<SUNContext>(sunContext);
  SUNLinearSolver S = SUNLinSolNewEmpty(ctx);
  SUNMatrix A = SUNMatNewEmpty(ctx);
  if (!S || !A) {
    if (S) SUNLinSolFreeEmpty(S);
    if (A) SUNMatFreeEmpty(A);
    return CVLS_MEM_FAIL;
  }
  S->content = ls;
  S->ops->gettype = lsType;
  S->ops->initialize = lsInit;
  S->ops->setup = lsSetup;
  S->ops->solve = lsSolve;
  S->ops->free = lsFree;
  A->content = ls;
  A->ops->getid = matId;
  A->ops->destroy = matDestroy;
  h->solver = S;
  h->matrix = A;
  int r = CVodeSetLinearSolver(cvodeMem, S, A);
  if (r == CVLS_SUCCESS) r = CVodeSetLinSysFn(cvodeMem, linSys);
  return r;
}

void cvode_detach_lsolver(CvodeLsHandles *h) {
  if (h->solver) SUNLinSolFree(static_cast<SUNLinearSolver>(h->solver));
  if (h->matrix) SUNMatDestroy(static_cast<SUNMatrix>(h->matrix));
  h->solver = h->matrix = nullptr;
}
