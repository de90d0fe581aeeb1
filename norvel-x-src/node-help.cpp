// node-help: composition-dependent node properties and the node <-> system vector moves.
#include "node-help.h"

#include <cmath>
#include <cstdio>

#include "af-net.h"
#include "error-trap.h"
#include "prj-read.h"
#include "source-sink-models.h"
#include "species-rule.h"

// Walks the global node list to derive air properties from the non-trace mass fractions, and
// copies fractions between nodes, stores and a solver's vectors. A node's speciesEqn gives the
// vector index for a species, while a boundary-layer or deposition store has a single equation.
// The put functions fill the vectors before a solution, and the scatter functions bring the result
// back. mf_node_mass reads the R that mf_node_gas_const writes, so after a change of composition
// the gas constant comes first.
static bool nonTrace(int k) { return Ctm[k] && Ctm[k]->t; }

void mf_node_gas_const(void) {
  // Without non-trace species the sum would be 0 and wipe out the R the nodes already hold.
  if (nctmNonTrace <= 0) return;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf) continue;
    double R = 0.0;
    for (int k = 0; k < nctm; k++)
      if (nonTrace(k)) R += n->Mf[k] * Ctm[k]->Rs;
    n->R = R;
  }
}

void mf_node_cp(void) {
  if (nctmNonTrace <= 0) return;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf) continue;
    double cp = 0.0;
    for (int k = 0; k < nctm; k++)
      if (nonTrace(k)) cp += n->Mf[k] * Ctm[k]->Cp;
    n->cp = (float)cp;
  }
}

void mf_node_mass(void) {
  // Nodes without volume, or with R or T not above 0, keep their old mass, which also avoids
  // dividing by zero. With P = 0, Pb = 101325, V = 50, R = 287.055 and T = 293.15 the mass is
  // about 60.2 kg.
  for (AfNode *n = afNodeList; n; n = n->next)
    if (n->volume > 0.0f && n->R > 0.0 && n->T > 0.0) n->mass = (n->P + afSim.Pb) * n->volume / (n->R * n->T);
}

// The node must have an Mf array; the callers test that first.
static double nonTraceSum(const AfNode *n) {
  double S = 0.0;
  for (int k = 0; k < nctm; k++)
    if (nonTrace(k)) S += n->Mf[k];
  return S;
}

void mf_normalize(void) {
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf) continue;
    double S = nonTraceSum(n);
    // Written as a negation so that a NaN sum is skipped as well as zero or less. Fractions 0.6
    // and 0.2 give S = 0.8 and become 0.75 and 0.25; trace species stay as they are.
    if (!(S > 0.0)) continue;
    for (int k = 0; k < nctm; k++)
      if (nonTrace(k)) n->Mf[k] /= S;
  }
}

void node_init_mf(void) {
  if (nctmNonTrace <= 0) return;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf) continue;
    double S = nonTraceSum(n);
    // By the limits in the header, S = 0.99 is rescaled silently, 0.95 is rescaled and logged, and
    // 0.5 is logged and then fatal before any division.
    if (fabs(1.0 - S) <= SPECIES_SUM_EXACT) continue;
    FILE *log = errLogStream();
    if (fabs(1.0 - S) > SPECIES_SUM_LOGGED && log)
      fprintf(log, "Adjusting node %d%c mass fractions because sum(Mf) = %.6f\n", n->nr,
              af_node_letter(n->kind), S);
    if (!species_initial_sum_ok(S)) {
      errorReport(FATAL, __FILE__, __LINE__, SPECIES_INITIAL_SUM_TEXT, "");
      return;
    }
    for (int k = 0; k < nctm; k++)
      if (nonTrace(k)) n->Mf[k] /= S;
  }
}

void mf_put_mass(const IdxVec<double> &M, BlsNode *bls, DvrNode *dvr, int s0, int s1) {
  for (AfNode *n = afNodeList; n; n = n->next) {
    // Fixed nodes are passed over, so their entries in M keep whatever the caller put there.
    if (!(n->flags & AFN_VARC) || !n->speciesEqn) continue;
    for (int k = s0; k < s1; k++) M[n->speciesEqn[k]] = n->mass;
  }
  for (BlsNode *b = bls; b; b = b->next) {
    CssStore *st = css_bls_store(b);
    M[st->eqn] = st->mass;
  }
  for (DvrNode *d = dvr; d; d = d->next) {
    CssStore *st = css_dvr_store(d);
    M[st->eqn] = st->mass;
  }
}

void mf_put_mf(const IdxVec<double> &x, BlsNode *bls, DvrNode *dvr, int s0, int s1) {
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf || !n->speciesEqn) continue;
    for (int k = s0; k < s1; k++) x[n->speciesEqn[k]] = n->Mf[k];
  }
  mf_put_store_mf(x, bls, dvr);
}

void mf_put_store_mf(const IdxVec<double> &x, BlsNode *bls, DvrNode *dvr) {
  for (BlsNode *b = bls; b; b = b->next) x[css_bls_store(b)->eqn] = b->C;
  for (DvrNode *d = dvr; d; d = d->next) x[css_dvr_store(d)->eqn] = d->C;
}

void node_scatter_mf(const IdxVec<double> &x, BlsNode *bls, DvrNode *dvr, int s0, int s1, int remainder) {
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf || !n->speciesEqn) continue;
    if (remainder) {
      // Species 0 takes what the others leave, so the fractions of the air add up to 1.
      double rest = 1.0;
      // The solver's value for species 0 is ignored: with 0.01 and 0.23 for the others it becomes
      // 0.76. Starting at 1 relies on s0 being 0.
      for (int k = 1; k < s1; k++) {
        n->Mf[k] = x[n->speciesEqn[k]];
        rest -= n->Mf[k];
      }
      n->Mf[0] = rest;
    } else {
      for (int k = s0; k < s1; k++) n->Mf[k] = x[n->speciesEqn[k]];
    }
  }
  node_scatter_store_mf(x, bls, dvr);
}

void node_scatter_store_mf(const IdxVec<double> &x, BlsNode *bls, DvrNode *dvr) {
  for (BlsNode *b = bls; b; b = b->next) b->C = x[css_bls_store(b)->eqn];
  for (DvrNode *d = dvr; d; d = d->next) d->C = x[css_dvr_store(d)->eqn];
}

void mf_check_negative(int m, const IdxVec<double> &x, int s0, int s1) {
  bool negative = false;
  // The vector is 1-based, so index 0 is not looked at.
  for (int i = 1; i <= m; i++) negative = negative || x[i] < 0.0;
  if (!negative) return;
  FILE *log = errLogStream();
  if (log) {
    fprintf(log, " node\\k:");
    for (int k = s0; k < s1; k++) fprintf(log, " %12s", Ctm[k] ? Ctm[k]->head.name : "?");
    fprintf(log, "\n");
    for (AfNode *n = afNodeList; n; n = n->next) {
      if (!n->Mf) continue;
      fprintf(log, " %4d   ", n->nr);
      // Prints the nodes' own fractions, not x, so a negative solution shows here only if it was
      // scattered before the call.
      for (int k = s0; k < s1; k++) fprintf(log, " %12.4e", n->Mf[k]);
      fprintf(log, "\n");
    }
  }
  errorReport(FATAL, __FILE__, __LINE__, "Mass fraction(s) < 0", "");
}
