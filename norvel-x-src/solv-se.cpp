// solv-se: linear solver selection. Owns the airflow solver record and the contaminant
// solver storage SasnSolver, and turns the run control's choice into calls of the
// skyline, dense and iterative solvers through one operations table per side (AfSlaeTable,
// SasnMethodTable).
#include "solv-se.h"

#include <cstring>

#include "error-trap.h"
#include "solver-stats.h"
#include "string-util.h"

/* ---------------------------------------------------------------- airflow system */

static int af_solve_skyline(AfSlae *af) {
  for (int i = 1; i <= af->n; i++) af->x[i] = af->b[i];
  sky_fill_s(af->sa, af->ija, &af->sky);
  luf_sky_s(&af->sky);
  lus_sky_s(&af->sky, af->x);
  return 0;
}

static int af_solve_pcg(AfSlae *af) {
  PcgFactor *f = &af->pcg;
  for (int i = 1; i <= af->n; i++) f->ad[i] = af->sa[i];
  for (int k = 1; k <= f->nnz; k++) f->au[k] = af->sa[f->atou[k]];
  if (pcg_factor(f) != 0) errorReport(FATAL, __FILE__, __LINE__, "Matrix factorization failed", "");
  for (int k = 1; k <= f->nnz; k++) f->al[f->utol[k]] = f->au[k];
  return sa_pcg(af);
}

static int af_solve_dense(AfSlae *af) {
  int n = af->n;
  for (int i = 1; i <= n; i++) af->x[i] = af->b[i];
  std::memset(af->aa.data, 0, sizeof(double) * (size_t)n * (size_t)n);
  for (int i = 1; i <= n; i++) {
    af->aa(i, i) = af->sa[i];
    for (int k = af->ija[i]; k < af->ija[i + 1]; k++) {
      int j = af->ija[k];
      if (j < i) af->aa(i, j) = af->aa(j, i) = af->sa[k];
    }
  }
  luf_ge(af->aa, n);
  lus_ge(af->aa, af->x, n);
  return 0;
}

/* Storage of each method for the nv unknowns; the structure p of the PCG's factor. */
static void sky_alloc_af(AfSlae *af, int nv, const IdxVec<int> &p, FILE *log) {
  if (nv > 0) sky_setup(nv, af->ija, 1, &af->sky, log);
}
static void sky_release_af(AfSlae *af) { sky_free(&af->sky); }
static void sky_describe_af(const AfSlae *, FILE *log) { fputs("symmetric SKYline method.\n", log); }

static void pcg_alloc_af(AfSlae *af, int nv, const IdxVec<int> &p, FILE *) {
  if (nv <= 0) return;
  pcg_xref(&af->pcg, nv, af->ija, p);
  af->p = alc_v<double>(1, nv, "af-p");
  af->pp = alc_v<double>(1, nv, "af-pp");
  af->r = alc_v<double>(1, nv, "af-r");
  af->rr = alc_v<double>(1, nv, "af-rr");
  af->z = alc_v<double>(1, nv, "af-z");
  af->zz = alc_v<double>(1, nv, "af-zz");
}
static void pcg_release_af(AfSlae *af) {
  af->p = free_v(af->p, "af-p");
  af->pp = free_v(af->pp, "af-pp");
  af->r = free_v(af->r, "af-r");
  af->rr = free_v(af->rr, "af-rr");
  af->z = free_v(af->z, "af-z");
  af->zz = free_v(af->zz, "af-zz");
  pcg_xref_free(&af->pcg);
}
static void pcg_describe_af(const AfSlae *af, FILE *log) {
  fputs("Preconditioned Conjugate Gradient method.\n", log);
  fprintf(log, "  cnvg = %g, itmax = %d\n", af->pcgTol, af->pcgLimit);
}

static void dense_alloc_af(AfSlae *af, int nv, const IdxVec<int> &, FILE *) {
  if (nv > 0) af->aa = alc_m<double>(1, nv, 1, nv, "af-aa");
}
static void dense_release_af(AfSlae *af) { af->aa = free_m(af->aa, "af-aa"); }
static void dense_describe_af(const AfSlae *, FILE *log) { fputs("Cholesky method.\n", log); }

/* One row per airflow method, indexed by AfSlae.slae (afslae). */
struct AfSlaeOps {
  void (*alloc)(AfSlae *af, int nv, const IdxVec<int> &p, FILE *log);
  void (*release)(AfSlae *af);
  int (*solve)(AfSlae *af);
  void (*describe)(const AfSlae *af, FILE *log);   // the rest of the log's "Solve ... by " line
};
static const AfSlaeOps AfSlaeTable[] = {
    {sky_alloc_af, sky_release_af, af_solve_skyline, sky_describe_af},
    {pcg_alloc_af, pcg_release_af, af_solve_pcg, pcg_describe_af},
    {dense_alloc_af, dense_release_af, af_solve_dense, dense_describe_af},
};
enum { AF_METHODS = (int)(sizeof AfSlaeTable / sizeof AfSlaeTable[0]) };

static const AfSlaeOps *af_ops(const AfSlae *af) {
  return (af->slae >= 0 && af->slae < AF_METHODS) ? &AfSlaeTable[af->slae] : nullptr;
}

int af_slae_known(int slae) { return slae >= 0 && slae < AF_METHODS; }

void af_slae_alloc(AfSlae *af, int nv, const IdxVec<int> &p, FILE *log) {
  const AfSlaeOps *ops = af_ops(af);
  if (!ops) errorReport(FATAL, __FILE__, __LINE__, "Invalid method: ", fmtInt(af->slae), "");
  ops->alloc(af, nv, p, log);
}

void af_slae_free(AfSlae *af) {
  const AfSlaeOps *ops = af_ops(af);
  if (ops) ops->release(af);
}

void af_slae_describe(const AfSlae *af, FILE *log) {
  const AfSlaeOps *ops = af_ops(af);
  if (ops) ops->describe(af, log);
}

int slae_solve_s(AfSlae *af) {
  const AfSlaeOps *ops = af_ops(af);
  if (af->n <= 0 || !ops) return 0;
  return ops->solve(af);
}

/* ---------------------------------------------------------------- contaminant systems */

/* Known values of the equations after m, held in x, move to the right side of rows 1..m. */
static void sasn_known_to_rhs(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x) {
  if (s->knownIja != s->ija.data || s->knownM != s->m) {
    s->known.clear();
    for (int i = 1; i <= s->m; i++)
      for (int k = s->ija[i]; k < s->ija[i + 1]; k++)
        if (s->ija[k] > s->m) s->known.emplace_back(i, k);
    s->knownIja = s->ija.data;
    s->knownM = s->m;
  }
  for (const auto &ik : s->known) b[ik.first] -= s->values[ik.second] * x[s->ija[ik.second]];
  for (int i = 1; i <= s->N; i++) x[i] = b[i];
}

static void sky_alloc(SasnSolver *s, FILE *log) { sky_setup(s->m, s->ija, 0, &s->skyline, log); }
static void sky_release(SasnSolver *s) { sky_free(&s->skyline); }
static int sky_prepare(SasnSolver *s) { return sky_factor_n(&s->skyline, s->m, s->ija, s->values); }
static void sky_keep(SasnSolver *) { solverStats.lufSkyN++; }
static int sky_solve(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x) {
  sasn_known_to_rhs(s, b, x);
  lus_sky_n(&s->skyline, x);
  return 0;
}

static void bcg_alloc(SasnSolver *s, FILE *log) {
  if (s->N > 0) s->work = alc_v<double>(1, 6 * s->N, "sasn-bcg");
  s->maxi = s->N + 10;
}
static void bcg_release(SasnSolver *s) {
  if (s->work.data) s->work = free_v(s->work, "sasn-bcg");
  sky_free(&s->skyline);
}
static int bcg_prepare(SasnSolver *s) { return 0; }
static void no_keep(SasnSolver *) {}
/* A system the biconjugate gradients broke down on is solved by the skyline, over all N
 * equations as they stand (scaled by their diagonals, the known values' identity rows
 * among them). Its envelopes are made on the first such system and kept with the BiCG's
 * storage. */
static void bcg_direct(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x) {
  solverStats.saBcgDirect++;
  if (s->skyline.n != s->N || !s->skyline.ad.data) sky_setup(s->N, s->ija, 0, &s->skyline, nullptr);
  sky_factor_n(&s->skyline, s->N, s->ija, s->values);
  for (int i = 1; i <= s->N; i++) x[i] = b[i];
  lus_sky_n(&s->skyline, x);
}
/* Twelve attempts, each from the last (clipped) iterate with a tolerance 32 times
 * tighter than the one before; a breakdown that a restart did not mend goes to the
 * skyline at once: a new attempt would start from the same iterate the same way. */
static int bcg_solve(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x) {
  float tol = s->relcnvg;
  for (int attempt = 1; attempt <= 12; attempt++) {
    int accepted = sa_bcg(s, attempt == 1, tol, b, x);
    if (accepted == BCG_BROKE_DOWN) {
      bcg_direct(s, b, x);
      return 0;
    }
    if (accepted) return 0;
    tol *= 0.03125f;
  }
  return 1;
}

static void sor_alloc(SasnSolver *s, FILE *log) {
  if (s->m > 0) s->work = alc_v<double>(1, s->m, "sasn-sor");
}
static void sor_release(SasnSolver *s) {
  if (s->work.data) s->work = free_v(s->work, "sasn-sor");
}
static int sor_prepare(SasnSolver *s) {
  int nearZero = 0;
  for (int i = 1; i <= s->m; i++) {
    nearZero |= sky_pivot_test(s->values[i], i, "eqn ", 0);
    s->work[i] = s->relax / s->values[i];
  }
  return nearZero;
}
static int sor_solve(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x) {
  sa_sor(s, b, x);
  return 0;
}

static void dense_alloc(SasnSolver *s, FILE *log) {
  if (s->m > 0) s->dense = alc_m<double>(1, s->m, 1, s->m, "sasn-aa");
}
static void dense_release(SasnSolver *s) {
  if (s->dense.data) s->dense = free_m(s->dense, "sasn-aa");
}
static int dense_prepare(SasnSolver *s) {
  int m = s->m;
  std::memset(s->dense.data, 0, sizeof(double) * (size_t)m * (size_t)m);
  for (int i = 1; i <= m; i++) {
    s->dense(i, i) = s->values[i];
    for (int k = s->ija[i]; k < s->ija[i + 1]; k++) {
      int j = s->ija[k];
      if (j <= m) s->dense(i, j) = s->values[k];
    }
  }
  return luf_ge(s->dense, m);
}
static void dense_keep(SasnSolver *) { solverStats.lufGe++; }
static int dense_solve(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x) {
  sasn_known_to_rhs(s, b, x);
  lus_ge(s->dense, x, s->m);
  return 0;
}

/* One row per method, indexed by SasnSolver.method. */
struct SasnMethodOps {
  void (*alloc)(SasnSolver *s, FILE *log);
  void (*release)(SasnSolver *s);
  int (*prepare)(SasnSolver *s);
  void (*keep)(SasnSolver *s);   // counts a set-up that keeps the last preparation
  int (*solve)(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x);
};
static const SasnMethodOps SasnMethodTable[] = {
    {sky_alloc, sky_release, sky_prepare, sky_keep, sky_solve},
    {bcg_alloc, bcg_release, bcg_prepare, no_keep, bcg_solve},
    {sor_alloc, sor_release, sor_prepare, no_keep, sor_solve},
    {dense_alloc, dense_release, dense_prepare, dense_keep, dense_solve},
};
enum { SASN_METHODS = (int)(sizeof SasnMethodTable / sizeof SasnMethodTable[0]) };

static const SasnMethodOps *sasn_ops(const SasnSolver *s) {
  return (s->method >= 0 && s->method < SASN_METHODS) ? &SasnMethodTable[s->method] : nullptr;
}

void sasn_reset(SasnSolver *s) {
  *s = SasnSolver{};
  s->method = SASN_NONE;
}

void sasn_free(SasnSolver *s) {
  const SasnMethodOps *ops = sasn_ops(s);
  if (ops) ops->release(s);
  s->method = SASN_NONE;
  s->prepared = std::vector<double>();
  s->known = std::vector<std::pair<int, int>>();
  s->knownIja = nullptr;
}

void sasn_setup(SasnSolver *s, int N, int m, int length, const IdxVec<int> &ija, int method, int maxi,
                float relcnvg, float abscnvg, float relax, FILE *log) {
  sasn_free(s);
  s->N = N;
  s->m = m;
  s->length = length;
  s->ija = ija;
  s->method = method;
  s->maxi = maxi;
  s->relcnvg = relcnvg;
  s->abscnvg = abscnvg;
  s->relax = relax;
  s->values = IdxVec<double>();
  s->prepared.clear();
  s->preparedNearZero = 0;
  const SasnMethodOps *ops = sasn_ops(s);
  if (ops) ops->alloc(s, log);
}

int sasnKeepFactors = 1;

/* 1 when values[1..length] are bit for bit the ones last prepared (-0.0 and 0.0, or two
 * NaNs, differ or match by their bits, never by comparison). */
static bool sameAsPrepared(const SasnSolver *s, const IdxVec<double> &values) {
  size_t n = (size_t)s->length;
  return s->prepared.size() == n && std::memcmp(s->prepared.data(), values.at(1), n * sizeof(double)) == 0;
}

int slae_setup_n(SasnSolver *s, const IdxVec<double> &values) {
  if (s->m <= 0) return 0;
  s->values = values;
  const SasnMethodOps *ops = sasn_ops(s);
  if (!ops) return 0;
  if (sasnKeepFactors && !s->preparedNearZero && sameAsPrepared(s, values)) {
    ops->keep(s);
    solverStats.factorsKept++;
    return 0;
  }
  s->preparedNearZero = ops->prepare(s);
  s->prepared.assign(values.at(1), values.at(1) + s->length);
  return s->preparedNearZero;
}

int slae_solve_n(SasnSolver *s, const IdxVec<double> &b, const IdxVec<double> &x) {
  if (s->m <= 0) return 0;
  const SasnMethodOps *ops = sasn_ops(s);
  return ops ? ops->solve(s, b, x) : -1;
}

int slae_solve_n_pair(SasnSolver *s, const IdxVec<double> &b1, const IdxVec<double> &x1, const IdxVec<double> &b2,
                      const IdxVec<double> &x2) {
  if (s->m <= 0 || s->method != SASN_SKYLINE) {
    int r1 = slae_solve_n(s, b1, x1), r2 = slae_solve_n(s, b2, x2);
    return r1 ? r1 : r2;
  }
  sasn_known_to_rhs(s, b1, x1);
  sasn_known_to_rhs(s, b2, x2);
  lus_sky_n_pair(&s->skyline, x1, x2);
  return 0;
}
