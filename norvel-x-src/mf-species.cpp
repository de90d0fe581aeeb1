// mf-species: the species groups of a contaminant system, each solved as a system of its own
// when no entry joins it to another (see the header).
#include "mf-species.h"

#include <cstring>
#include <numeric>
#include <vector>

#include "af-net.h"
#include "mat-set.h"
#include "run-mode.h"
#include "source-sink-models.h"
#include "solver-stats.h"

int mfSplitSpecies = 1;

/* The species (0-based in the system's range) of every equation 1..N; false when an
 * equation has none (then the system is not split). */
static bool equationSpecies(const MfMat *mf, BlsNode *bls, DvrNode *dvr, std::vector<int> &spc) {
  spc.assign((size_t)mf->N + 1, -1);
  const int ns = mf->s1 - mf->s0;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->speciesEqn) continue;
    for (int k = 0; k < ns; k++) {
      int i = n->speciesEqn[mf->s0 + k];
      if (i >= 1 && i <= mf->N) spc[(size_t)i] = k;
    }
  }
  auto store = [&](const CssStore *st) {
    if (st->eqn >= 1 && st->eqn <= mf->N) spc[(size_t)st->eqn] = st->species - mf->s0;
  };
  for (BlsNode *b = bls; b; b = b->next) store(css_bls_store(b));
  for (DvrNode *d = dvr; d; d = d->next) store(css_dvr_store(d));
  for (int i = 1; i <= mf->N; i++)
    if (spc[(size_t)i] < 0 || spc[(size_t)i] >= ns) return false;
  return true;
}

static int findRoot(std::vector<int> &up, int k) {
  while (up[(size_t)k] != k) k = up[(size_t)k] = up[(size_t)up[(size_t)k]];
  return k;
}

/* Group of each species: species joined by an entry of the structure share one; groups are
 * numbered by their first species. Returns the number of groups. */
static int speciesGroups(const MfMat *mf, const std::vector<int> &spc, std::vector<int> &group) {
  const int ns = mf->s1 - mf->s0;
  std::vector<int> up((size_t)ns);
  std::iota(up.begin(), up.end(), 0);
  for (int i = 1; i <= mf->N; i++)
    for (int k = mf->ija[i]; k < mf->ija[i + 1]; k++) {
      int a = findRoot(up, spc[(size_t)i]), b = findRoot(up, spc[(size_t)mf->ija[k]]);
      if (a != b) up[(size_t)(a > b ? a : b)] = a < b ? a : b;
    }
  group.assign((size_t)ns, -1);
  int groups = 0;
  for (int k = 0; k < ns; k++) {
    int r = findRoot(up, k);
    group[(size_t)k] = r == k ? groups++ : group[(size_t)r];
  }
  return groups;
}

/* The part of the equations whose species is in group g, in the whole system's order. */
static void buildPart(const MfMat *mf, const std::vector<int> &eqGroup, int g, std::vector<int> &local,
                      MfPart &p) {
  const IdxVec<int> &ija = mf->ija;
  int N = 0, m = 0, off = 0;
  for (int i = 1; i <= mf->N; i++) {
    if (eqGroup[(size_t)i] != g) continue;
    local[(size_t)i] = ++N;
    if (i <= mf->m) m++;
    off += ija[i + 1] - ija[i];
  }
  p.N = N;
  p.m = m;
  p.length = N + 1 + off;
  p.eqn = alc_v<int>(1, N, "mfpart-eqn");
  p.pos = alc_v<int>(1, p.length, "mfpart-pos");
  p.ija = alc_v<int>(1, p.length, "mfpart-ija");
  p.A = alc_v<double>(1, p.length, "mfpart-A");
  p.b = alc_v<double>(1, N, "mfpart-b");
  p.x = alc_v<double>(1, N, "mfpart-x");
  int next = N + 2;
  for (int i = 1; i <= mf->N; i++) {
    if (eqGroup[(size_t)i] != g) continue;
    int r = local[(size_t)i];
    p.eqn[r] = i;
    p.pos[r] = i;
    p.ija[r] = next;
    for (int k = ija[i]; k < ija[i + 1]; k++) {   // the restriction keeps columns ascending
      p.ija[next] = local[(size_t)ija[k]];
      p.pos[next++] = k;
    }
  }
  p.ija[N + 1] = next;
  p.pos[N + 1] = mf->N + 1;   // the unused value between the diagonals and the entries
}

static bool sameStructure(const MfPart &a, const MfPart &b) {
  return a.N == b.N && a.m == b.m && a.length == b.length &&
         std::memcmp(a.ija.data, b.ija.data, sizeof(int) * (size_t)a.length) == 0;
}

static void partSolverSetup(const MfMat *mf, MfPart &p, FILE *log) {
  const SasnSolver &w = mf->solver;
  sasn_reset(&p.solver);
  sasn_setup(&p.solver, p.N, p.m, p.length, p.ija, mf->partMethod, w.maxi, w.relcnvg, w.abscnvg, w.relax, log);
  p.solver.skyline.eqnName = p.eqn;   // pivot reports name the whole system's equations
  p.ready = 1;
}

int mf_parts_setup(MfMat *mf, BlsNode *bls, DvrNode *dvr, int method, int maxi, float relcnvg, float abscnvg,
                   float relax, FILE *log) {
  mf_parts_free(mf);
  // The iterative methods stop on a test over the whole system: solved apart, each species
  // would stop at its own sweep and the results would move by up to the tolerance; and they
  // gain nothing from a split, as their work per sweep follows the entries, which a split
  // does not change. The dense method is left whole as well.
  // CVODE prepares and solves the system in calls of its own (mf_system_setup and
  // mf_system_solve_prepared); the short time step has no system.
  if (!mfSplitSpecies || method != SASN_SKYLINE || runMode.solver == MfSolver::ShortStep || mf->N <= 0 ||
      mf->s1 - mf->s0 < 2)
    return 0;
  std::vector<int> spc, group;
  if (!equationSpecies(mf, bls, dvr, spc)) return 0;
  int groups = speciesGroups(mf, spc, group);
  if (groups < 2) return 0;
  // The whole system keeps its settings (the counters and the reports read them); its
  // storage is the parts'.
  SasnSolver &w = mf->solver;
  sasn_reset(&w);
  w.N = mf->N;
  w.m = mf->m;
  w.length = mf->length;
  w.ija = mf->ija;
  w.method = SASN_NONE;
  w.maxi = maxi;
  w.relcnvg = relcnvg;
  w.abscnvg = abscnvg;
  w.relax = relax;
  std::vector<int> eqGroup((size_t)mf->N + 1, -1), local((size_t)mf->N + 1, 0);
  for (int i = 1; i <= mf->N; i++) eqGroup[(size_t)i] = group[(size_t)spc[(size_t)i]];
  mf->parts.resize((size_t)groups);
  if (log) fprintf(log, "Species solved apart: %d systems\n", groups);
  for (int g = 0; g < groups; g++) {
    MfPart &p = mf->parts[(size_t)g];
    buildPart(mf, eqGroup, g, local, p);
    p.first = g;
    for (int h = 0; h < g; h++)
      if (mf->parts[(size_t)h].first == h && sameStructure(mf->parts[(size_t)h], p)) {
        p.first = h;
        break;
      }
  }
  // The first part of each structure is set up now and lists its skyline; the others when
  // a step first needs a factor of their own.
  mf->partMethod = method;
  for (int g = 0; g < groups; g++)
    if (mf->parts[(size_t)g].first == g) partSolverSetup(mf, mf->parts[(size_t)g], log);
  return 1;
}

void mf_parts_free(MfMat *mf) {
  for (MfPart &p : mf->parts) {
    sasn_free(&p.solver);
    p.eqn = free_v(p.eqn, "mfpart-eqn");
    p.pos = free_v(p.pos, "mfpart-pos");
    p.ija = free_v(p.ija, "mfpart-ija");
    p.A = free_v(p.A, "mfpart-A");
    p.b = free_v(p.b, "mfpart-b");
    p.x = free_v(p.x, "mfpart-x");
  }
  mf->parts = std::vector<MfPart>();
  mf->partsA = std::vector<double>();
}

static void gatherValues(const MfMat *mf, MfPart &p) {
  const double *A = mf->A.data - mf->A.lo;
  const int *pos = p.pos.data;
  double *a = p.A.data;
  for (int k = 0; k < p.length; k++) a[k] = A[pos[k]];
}

static void gatherSides(const MfMat *mf, MfPart &p) {
  for (int i = 1; i <= p.N; i++) {
    p.b[i] = mf->b[p.eqn[i]];
    p.x[i] = mf->x[p.eqn[i]];
  }
}

static void scatter(const MfMat *mf, const MfPart &p) {
  for (int i = 1; i <= p.N; i++) {
    mf->b[p.eqn[i]] = p.b[i];
    mf->x[p.eqn[i]] = p.x[i];
  }
}

/* An earlier part of the same structure that factorised values bit-identical to part g's
 * in this step, or -1. */
static int sharedFactor(MfMat *mf, size_t g) {
  MfPart &p = mf->parts[g];
  for (size_t h = (size_t)p.first; h < g; h++) {
    MfPart &q = mf->parts[h];
    if (q.use == (int)h && q.first == p.first &&
        std::memcmp(q.A.data, p.A.data, sizeof(double) * (size_t)p.length) == 0)
      return (int)h;
  }
  return -1;
}

/* The whole matrix is bit-identical to the one the parts were last prepared from (and no
 * preparation met a near-zero pivot, whose report each preparation repeats): every part
 * keeps the factor it used. */
static bool partsUnchanged(const MfMat *mf) {
  size_t n = (size_t)mf->length;
  if (!sasnKeepFactors || mf->partsA.size() != n || std::memcmp(mf->partsA.data(), mf->A.at(1), n * sizeof(double)))
    return false;
  for (const MfPart &p : mf->parts)
    if (p.use < 0 || mf->parts[(size_t)p.use].solver.preparedNearZero) return false;
  return true;
}

/* Prepares every part from A (a factor of its own, or an earlier part's with the same
 * values); 1 when a part factorised. nearZero, when given, is set when a preparation met a
 * near-zero pivot. */
static int partsPrepare(MfMat *mf, int *nearZero) {
  int factorised = 0;
  bool unchanged = partsUnchanged(mf);
  if (!unchanged) mf->partsA.assign(mf->A.at(1), mf->A.at(1) + mf->length);
  const size_t n = mf->parts.size();
  for (size_t g = 0; g < n; g++) {
    MfPart &p = mf->parts[g];
    p.solved = 0;
    if (unchanged) continue;
    gatherValues(mf, p);
    p.use = sasnKeepFactors ? sharedFactor(mf, g) : -1;
    if (p.use >= 0) continue;
    if (!p.ready) partSolverSetup(mf, p, nullptr);
    int kept = solverStats.factorsKept;
    int near = slae_setup_n(&p.solver, p.A);
    if (nearZero && near) *nearZero = 1;
    if (solverStats.factorsKept == kept && p.m > 0) {
      factorised = 1;
      solverStats.partFactors++;
    }
    p.use = (int)g;
  }
  for (size_t g = 0; g < n; g++)
    if (mf->parts[g].use != (int)g) solverStats.factorsShared++;
  return factorised;
}

/* Solves every part on the factor it was prepared with, b into x; nonzero when a solve
 * failed. */
static int partsSolve(MfMat *mf) {
  const size_t n = mf->parts.size();
  int failed = 0;
  for (size_t g = 0; g < n; g++) mf->parts[g].solved = 0;
  // Parts on one factor are solved two at a time, in one pass over it.
  for (size_t g = 0; g < n; g++) {
    MfPart &p = mf->parts[g];
    if (p.solved) continue;
    SasnSolver *s = &mf->parts[(size_t)p.use].solver;
    MfPart *q = nullptr;
    for (size_t h = g + 1; h < n && !q; h++)
      if (!mf->parts[h].solved && mf->parts[h].use == p.use) q = &mf->parts[h];
    gatherSides(mf, p);
    if (q) {
      gatherSides(mf, *q);
      if (slae_solve_n_pair(s, p.b, p.x, q->b, q->x)) failed = 1;
      scatter(mf, *q);
      q->solved = 1;
    } else if (slae_solve_n(s, p.b, p.x)) {
      failed = 1;
    }
    scatter(mf, p);
    p.solved = 1;
  }
  solverStats.partSolves += (int)n;
  return failed;
}

void mf_system_solve(MfMat *mf) {
  if (mf->parts.empty()) {
    slae_setup_n(&mf->solver, mf->A);
    slae_solve_n(&mf->solver, mf->b, mf->x);
    return;
  }
  if (mf->m <= 0) return;
  const SolverStats before = solverStats;
  int factorised = partsPrepare(mf, nullptr);
  partsSolve(mf);
  // One set-up and one solve of the system, kept when no part factorised.
  solverStats.lufSkyN = before.lufSkyN + 1;
  solverStats.lusSkyN = before.lusSkyN + 1;
  solverStats.factorsKept = before.factorsKept + (factorised ? 0 : 1);
}

int mf_system_setup(MfMat *mf) {
  if (mf->parts.empty()) return slae_setup_n(&mf->solver, mf->A);
  if (mf->m <= 0) return 0;
  const SolverStats before = solverStats;
  int nearZero = 0;
  int factorised = partsPrepare(mf, &nearZero);
  // One set-up of the system, kept when no part factorised.
  solverStats.lufSkyN = before.lufSkyN + 1;
  solverStats.factorsKept = before.factorsKept + (factorised ? 0 : 1);
  return nearZero;
}

int mf_system_solve_prepared(MfMat *mf) {
  if (mf->parts.empty()) return slae_solve_n(&mf->solver, mf->b, mf->x);
  if (mf->m <= 0) return 0;
  const SolverStats before = solverStats;
  int failed = partsSolve(mf);
  solverStats.lusSkyN = before.lusSkyN + 1;   // one solve of the system
  return failed;
}
