// node-help-mass-state: node values <-> species masses for the CVODE integrator.
#include "node-help-mass-state.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "af-net.h"
#include "mat-set.h"
#include "prj-read.h"
#include "result-check.h"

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

namespace {

/* One node with equations, in list order. */
struct PackedNode {
  double *Mf;     // its mass fractions from the system's first species; null when it has none
  double rM;      // 1 / air mass of a variable node with air, else 0
  bool varc;      // variable concentration (flag)
  bool variable;  // variable concentration with mass fractions: its state entries are masses
};

/* The system's nodes as the moves need them. What comes from the structure is found when the
 * structure is new (a system built by hand, with structure 0, at every call); the flags and
 * air masses when the airflow state may have moved since they were read. */
struct PackedNodes {
  const MfMat *mf = nullptr;
  uint64_t structure = 0;          // 0: nothing found
  int s0 = 0, s1 = 0, m = 0;
  std::vector<AfNode *> nodes;     // the nodes with equations
  std::vector<PackedNode> packed;  // per node
  std::vector<int> eqn;            // per node, its equations of s0..s1-1
  std::vector<char> nonTrace;      // per species of the range
  bool coversAll = false;          // every node with mass fractions has equations of all species
  // The fixed nodes' equations among the unknowns (a zone the CFD coupling holds); whether
  // the flags and masses were read, and the last look at them since: the loop's step and
  // what had moved by then.
  std::vector<int> fixedUnknowns;
  bool read = false;
  long readStep = 0;
  unsigned readBits = 0;
};

PackedNodes packedNodes;

void readNodeState(PackedNodes &c) {
  const int ns = c.s1 - c.s0;
  c.fixedUnknowns.clear();
  for (size_t j = 0; j < c.nodes.size(); j++) {
    const AfNode *n = c.nodes[j];
    PackedNode &p = c.packed[j];
    p.varc = (n->flags & AFN_VARC) != 0;
    p.variable = p.varc && p.Mf;
    p.rM = p.variable && n->mass > 0.0 ? 1.0 / n->mass : 0.0;
    if (!p.varc)
      for (int k = 0; k < ns; k++)
        if (c.eqn[j * ns + k] <= c.m) c.fixedUnknowns.push_back(c.eqn[j * ns + k]);
  }
}

/* The flags and air masses still hold: the last look was in this step and nothing of the
 * airflow state was added since, or in the step before and nothing of it moved in the two
 * (each look that holds carries the reading forward, as step_still_holds does). */
bool nodeStateHolds(const PackedNodes &c, const StepChanges &ch) {
  if (!c.read || ch.step <= 0 || c.readStep <= 0) return false;
  if (ch.step == c.readStep) return (ch.bits & ~c.readBits & STEP_STATE) == 0;
  return ch.step == c.readStep + 1 && (ch.bits & STEP_STATE) == 0;
}

PackedNodes &nodesOf(const MfMat *mf, const StepChanges &ch) {
  PackedNodes &c = packedNodes;
  if (mf->structure == 0 || c.structure != mf->structure || c.mf != mf || c.s0 != mf->s0 || c.s1 != mf->s1) {
    c.mf = mf;
    c.structure = mf->structure;
    c.s0 = mf->s0;
    c.s1 = mf->s1;
    c.m = mf->m;
    c.nodes.clear();
    c.packed.clear();
    c.eqn.clear();
    c.coversAll = mf->s0 == 0 && mf->s1 == nctm;
    for (AfNode *n = afNodeList; n; n = n->next) {
      if (!n->speciesEqn) {
        if (n->Mf) c.coversAll = false;
        continue;
      }
      c.nodes.push_back(n);
      c.packed.push_back(PackedNode{n->Mf ? &n->Mf[mf->s0] : nullptr, 0.0, false, false});
      for (int k = mf->s0; k < mf->s1; k++) c.eqn.push_back(n->speciesEqn[k]);
    }
    c.nonTrace.clear();
    for (int k = mf->s0; k < mf->s1; k++) c.nonTrace.push_back(nonTraceSpecies(k));
    c.read = false;
  }
  if (!nodeStateHolds(c, ch)) {
    readNodeState(c);
    c.read = true;
  }
  // This look: what had moved by now is what the next one compares with.
  c.readStep = ch.step;
  c.readBits = ch.bits;
  return c;
}

}  // namespace

void cvode_state_to_mf(MfMat *mf, const CssSet &set, const IdxVec<double> &q, const StepChanges &ch) {
  PackedNodes &c = nodesOf(mf, ch);
  const int ns = c.s1 - c.s0;
  const IdxVec<double> &x = mf->x;
  const int *eqn = c.eqn.data();
  const bool airOfSpecies = nctmNonTrace > 0;
  for (size_t j = 0; j < c.packed.size(); j++, eqn += ns) {
    PackedNode &p = c.packed[j];
    double *Mf = p.Mf;
    if (!Mf) continue;
    if (!p.variable) {
      for (int k = 0; k < ns; k++) x[eqn[k]] = Mf[k];
      continue;
    }
    if (airOfSpecies) {
      // The air is what its non-trace species add up to (kg).
      double M = 0.0;
      for (int k = 0; k < ns; k++)
        if (c.nonTrace[(size_t)k]) M += q[eqn[k]];
      c.nodes[j]->mass = M;
      p.rM = M > 0.0 ? 1.0 / M : 0.0;
    }
    const double rM = p.rM;
    for (int k = 0; k < ns; k++) {
      int i = eqn[k];
      Mf[k] = q[i] * rM;
      x[i] = Mf[k];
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

void cvode_fix_known(MfMat *mf, const IdxVec<double> &dq, const StepChanges &ch) {
  for (int i = mf->m + 1; i <= mf->N; i++) dq[i] = 0.0;
  // The fixed nodes' equations after m are among those; each entry is its own, so the order
  // is free.
  for (int i : nodesOf(mf, ch).fixedUnknowns) dq[i] = 0.0;
}

void cvode_check_finite(MfMat *mf, const CssSet &set) {
  const PackedNodes &c = packedNodes;
  if (c.mf == mf && c.structure != 0 && c.structure == mf->structure && c.coversAll) {
    // Every node's fractions of every species and every store's value went to x with the
    // last move: while x is finite the walk over the nodes and stores finds nothing.
    bool finite = true;
    for (int i = 1; i <= mf->N; i++) finite &= std::isfinite(mf->x[i]);
    if (finite) return;
  }
  mf_check_finite(0, nctm, set.bls, set.dvr);
}

const AfNode *cvode_massless_node(void) {
  for (const AfNode *n = afNodeList; n; n = n->next)
    if (variableNode(n) && !(n->volume > 0.0f)) return n;
  return nullptr;
}

void cvode_column_scale(MfMat *mf, const CssSet &set, const IdxVec<double> &s, const StepChanges &ch) {
  PackedNodes &c = nodesOf(mf, ch);
  const int ns = c.s1 - c.s0;
  for (int i = 1; i <= mf->N; i++) s[i] = 0.0;
  const int *eqn = c.eqn.data();
  for (size_t j = 0; j < c.packed.size(); j++, eqn += ns)
    if (c.packed[j].variable)
      for (int k = 0; k < ns; k++) s[eqn[k]] = c.packed[j].rM;
  eachStore(set, [&](CssStore *st, double &) { s[st->eqn] = st->mass > 0.0 ? 1.0 / st->mass : 0.0; });
}

void cvode_state_release(void) { packedNodes = PackedNodes(); }
