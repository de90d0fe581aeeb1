// node-help-mass-state: node values <-> species masses for the CVODE integrator.
#include "node-help-mass-state.h"

#include "af-net.h"
#include "mat-set.h"
#include "prj-read.h"

static bool variableNode(const AfNode *n) { return (n->flags & AFN_VARC) && n->speciesEqn && n->Mf; }
static bool nonTraceSpecies(int k) { return Ctm[k] && Ctm[k]->t; }

/* Every store of the set with its own equation, as (store record, value) pairs. */
template <class F> static void eachStore(const CssSet &set, F f) {
  for (BlsNode *b = set.bls; b; b = b->next) f(css_bls_store(b), b->C);
  for (DvrNode *d = set.dvr; d; d = d->next) f(css_dvr_store(d), d->C);
}

void cvode_mf_to_state(const MfMat *mf, const CssSet &set, const IdxVec<double> &q) {
  for (int i = 1; i <= mf->N; i++) q[i] = 0.0;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!variableNode(n)) continue;
    for (int k = mf->s0; k < mf->s1; k++) q[n->speciesEqn[k]] = n->mass * n->Mf[k];
  }
  eachStore(set, [&](CssStore *st, double &C) { q[st->eqn] = st->mass * C; });
}

/* The nodes with equations and mass fractions, in list order: found once per structure (a
 * system built by hand, without a structure version, has them found at every call). */
static const std::vector<AfNode *> &systemNodes(MfMat *mf) {
  MfKeptTerms &k = mf->kept;
  if (mf->structure == 0 || k.nodesStructure != mf->structure) {
    k.nodes.clear();
    for (AfNode *n = afNodeList; n; n = n->next)
      if (n->speciesEqn && n->Mf) k.nodes.push_back(n);
    k.nodesStructure = mf->structure;
  }
  return k.nodes;
}

void cvode_state_to_mf(MfMat *mf, const CssSet &set, const IdxVec<double> &q) {
  const IdxVec<double> &x = mf->x;
  for (AfNode *n : systemNodes(mf)) {
    if (!(n->flags & AFN_VARC)) {
      for (int k = mf->s0; k < mf->s1; k++) x[n->speciesEqn[k]] = n->Mf[k];
      continue;
    }
    if (nctmNonTrace > 0) {
      // The air is what its non-trace species add up to (kg).
      double M = 0.0;
      for (int k = mf->s0; k < mf->s1; k++)
        if (nonTraceSpecies(k)) M += q[n->speciesEqn[k]];
      n->mass = M;
    }
    double rM = n->mass > 0.0 ? 1.0 / n->mass : 0.0;
    for (int k = mf->s0; k < mf->s1; k++) {
      int i = n->speciesEqn[k];
      n->Mf[k] = q[i] * rM;
      x[i] = n->Mf[k];
    }
  }
  for (BlsNode *b = set.bls; b; b = b->next) {
    CssStore *st = css_bls_store(b);
    b->C = st->mass > 0.0 ? q[st->eqn] / st->mass : 0.0;
    x[st->eqn] = b->C;
  }
  for (DvrNode *d = set.dvr; d; d = d->next) {
    CssStore *st = css_dvr_store(d);
    d->C = st->mass > 0.0 ? q[st->eqn] / st->mass : 0.0;
    x[st->eqn] = d->C;
  }
}

void cvode_fix_known(const MfMat *mf, const IdxVec<double> &dq) {
  for (int i = mf->m + 1; i <= mf->N; i++) dq[i] = 0.0;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if ((n->flags & AFN_VARC) || !n->speciesEqn) continue;
    for (int k = mf->s0; k < mf->s1; k++) dq[n->speciesEqn[k]] = 0.0;
  }
}

const AfNode *cvode_massless_node(void) {
  for (const AfNode *n = afNodeList; n; n = n->next)
    if (variableNode(n) && !(n->volume > 0.0f)) return n;
  return nullptr;
}

void cvode_column_scale(const MfMat *mf, const CssSet &set, const IdxVec<double> &s) {
  for (int i = 1; i <= mf->N; i++) s[i] = 0.0;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!variableNode(n)) continue;
    double r = n->mass > 0.0 ? 1.0 / n->mass : 0.0;
    for (int k = mf->s0; k < mf->s1; k++) s[n->speciesEqn[k]] = r;
  }
  eachStore(set, [&](CssStore *st, double &) { s[st->eqn] = st->mass > 0.0 ? 1.0 / st->mass : 0.0; });
}
