// bench-linsolve: the linear solvers on the systems of synthetic buildings. A building is
// a grid of cells on each of many levels; one cell per level is the shaft, every other cell
// a zone joined to its grid neighbours, to the zones above and below, to the shaft of its
// level and, through exterior walls and the roof, to the ambient (a known pressure, so only
// the diagonal sees it). Shaft cells
// are joined level to level. Sizes: 1,000, 10,000 and 100,000 unknowns.
//
// Timed: skyline L D Lt factor + solve in the natural (level by level, banded) numbering,
// in a random numbering as is, and in that random numbering after the ordering; IC(0)
// preconditioned CG on the airflow Jacobian; scaled BiCG on a transport-shaped
// non-symmetric matrix of the same network. Counters: profile (stored lower envelope),
// fill (envelope positions that are not matrix entries), bandwidth, iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "gpskc.h"
#include "solv-se.h"
#include "solver-stats.h"
#include "sparse-index.h"

namespace {

struct Building {
  int n = 0;                                  // unknowns
  std::vector<std::pair<int, int>> links;     // between unknowns, 1-based
  std::vector<double> conductance;            // per link, kg/s/Pa (linearised)
  std::vector<double> flow;                   // per link, kg/s from first to second node
  std::vector<double> ambient;                // per node: conductance to the ambient
};

struct Layout {
  int levels, nx, ny;
};

/* Sizes of the three buildings: levels x (nx * ny) nodes. */
const Layout kLayouts[] = {{10, 10, 10}, {25, 20, 20}, {100, 25, 40}};

Layout layout_for(int unknowns) {
  for (const Layout &l : kLayouts)
    if (l.levels * l.nx * l.ny == unknowns) return l;
  return kLayouts[0];
}

Building make_building(int unknowns) {
  Layout L = layout_for(unknowns);
  Building b;
  int perLevel = L.nx * L.ny;
  b.n = L.levels * perLevel;
  int shaftCell = (L.ny / 2) * L.nx + L.nx / 2;
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> g(0.5, 1.5), f(0.01, 0.1), dir(-1.0, 1.0);
  auto node = [&](int level, int cell) { return level * perLevel + cell + 1; };
  auto link = [&](int a, int c) {
    b.links.push_back({a, c});
    b.conductance.push_back(g(rng));
    b.flow.push_back(dir(rng) >= 0 ? f(rng) : -f(rng));
  };
  b.ambient.assign(b.n + 1, 0.0);
  for (int lv = 0; lv < L.levels; lv++)
    for (int y = 0; y < L.ny; y++)
      for (int x = 0; x < L.nx; x++) {
        int cell = y * L.nx + x;
        int k = node(lv, cell);
        if (lv + 1 < L.levels) link(k, node(lv + 1, cell));  // floor leakage, or the shaft itself
        if (cell == shaftCell) continue;
        if (x + 1 < L.nx && cell + 1 != shaftCell) link(k, node(lv, cell + 1));
        if (y + 1 < L.ny && cell + L.nx != shaftCell) link(k, node(lv, cell + L.nx));
        link(k, node(lv, shaftCell));
        // Exterior walls and the roof leak to the ambient; interior zones see it only
        // through the others, which makes the Jacobian far less diagonally dominant.
        bool exterior = x == 0 || y == 0 || x == L.nx - 1 || y == L.ny - 1 || lv == L.levels - 1;
        if (exterior) b.ambient[k] = 0.2 * g(rng);
      }
  return b;
}

/* Random relabelling of the unknowns (perm[k] = new number of node k). */
std::vector<int> random_numbering(int n) {
  std::vector<int> perm(n + 1);
  std::iota(perm.begin(), perm.end(), 0);
  std::mt19937 rng(777);
  std::shuffle(perm.begin() + 1, perm.end(), rng);
  return perm;
}

template <class T> IdxVec<T> view(std::vector<T> &v) {
  IdxVec<T> r;
  r.data = v.data();
  r.lo = 1;
  r.hi = (int)v.size();
  return r;
}

/* The set-up structure (rows with their diagonal, ascending) in numbering perm. */
std::vector<int> structure_of(const Building &b, const std::vector<int> &perm) {
  std::vector<std::vector<int>> rows(b.n + 1);
  for (int i = 1; i <= b.n; i++) rows[perm[i]].push_back(perm[i]);
  for (auto l : b.links) {
    rows[perm[l.first]].push_back(perm[l.second]);
    rows[perm[l.second]].push_back(perm[l.first]);
  }
  std::vector<int> p(b.n + 1);
  for (int i = 1; i <= b.n; i++) {
    std::sort(rows[i].begin(), rows[i].end());
    p[i - 1] = (int)p.size() + 1;
    p.insert(p.end(), rows[i].begin(), rows[i].end());
  }
  p[b.n] = (int)p.size() + 1;
  return p;
}

/* The airflow Jacobian (symmetric, lower triangle) or the transport matrix (full) of the
 * building in numbering perm, over the SaMatrix structure of p. */
struct System {
  int n = 0;
  std::vector<int> p, ija;
  std::vector<double> sa, b, x;
};

System make_system(const Building &bd, const std::vector<int> &perm, bool symmetric) {
  System s;
  s.n = bd.n;
  s.p = structure_of(bd, perm);
  IdxVec<int> pv = view(s.p);
  int len = sa_count_struct(pv, s.n, symmetric);
  s.ija.assign(len, 0);
  s.sa.assign(len, 0.0);
  sa_lower_struct(pv, view(s.ija), s.n, symmetric);
  IdxVec<int> ija = view(s.ija);
  IdxVec<double> sa = view(s.sa);
  for (int k = 1; k <= s.n; k++) sa[perm[k]] = symmetric ? bd.ambient[k] : 0.5 + bd.ambient[k];
  for (size_t e = 0; e < bd.links.size(); e++) {
    int i = perm[bd.links[e].first], j = perm[bd.links[e].second];
    if (symmetric) {  // d(flow)/d(p): +g on both diagonals, -g between
      double g = bd.conductance[e];
      sa[i] += g;
      sa[j] += g;
      sa[sa_find(ija, std::max(i, j), std::min(i, j))] -= g;
    } else {  // mass balance: outflow on the source's diagonal, inflow off it
      double F = bd.flow[e];
      int from = F >= 0 ? i : j, to = F >= 0 ? j : i;
      sa[from] += std::fabs(F);
      sa[sa_find(ija, to, from)] -= std::fabs(F);
    }
  }
  // Right side for a known positive solution.
  std::vector<double> exact(s.n + 1);
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  for (int k = 1; k <= s.n; k++) exact[k - 1] = u(rng);
  s.b.assign(s.n, 0.0);
  s.x.assign(s.n, 0.0);
  IdxVec<double> ex = view(exact), bv = view(s.b);
  if (symmetric) sa_matvec_sym(sa, ija, ex, bv, s.n);
  else sa_matvec(sa, ija, ex, bv, s.n);
  return s;
}

int64_t profile_of(System &s, int *band) {
  IdxVec<int> p = view(s.p);
  int64_t sum = 0;
  int bw = 0;
  for (int i = 1; i <= s.n; i++) {
    int rb = 0;
    for (int k = p[i]; k < p[i + 1]; k++) rb = std::max(rb, i - p[k]);
    sum += rb;
    bw = std::max(bw, rb);
  }
  *band = bw;
  return sum;
}

enum Numbering { NATURAL, RANDOM, ORDERED };

/* Skyline L D Lt, timed per factor + solve; set-up (and ordering) outside the timing. */
void BM_Skyline(benchmark::State &state) {
  int n = (int)state.range(0);
  Numbering how = (Numbering)state.range(1);
  Building bd = make_building(n);
  std::vector<int> perm(n + 1);
  std::iota(perm.begin(), perm.end(), 0);
  if (how != NATURAL) perm = random_numbering(n);
  System s = make_system(bd, perm, true);
  int band = 0;
  double orderSeconds = 0;
  if (how == ORDERED) {
    int bandBefore = 0;
    state.counters["profile_random"] = (double)profile_of(s, &bandBefore);
    std::vector<int> newNum(n);
    auto t0 = std::chrono::steady_clock::now();
    int changed = sa_reorder(view(s.p), view(newNum), (int)s.p.size(), n, n, nullptr);
    orderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (changed)
      for (int k = 1; k <= n; k++) perm[k] = newNum[perm[k] - 1];
    s = make_system(bd, perm, true);
  }
  std::vector<int> natural(n + 1);
  std::iota(natural.begin(), natural.end(), 0);
  System banded = make_system(bd, natural, true);
  int bandNatural = 0;
  state.counters["profile_banded"] = (double)profile_of(banded, &bandNatural);
  int64_t profile = profile_of(s, &band);
  int nnzLower = (int)s.ija.size() - n - 1;
  state.counters["profile"] = (double)profile;
  state.counters["fill"] = (double)(profile - nnzLower);
  state.counters["bandwidth"] = band;
  if (how == ORDERED) state.counters["order_s"] = orderSeconds;
  // A random numbering of the large buildings would need n^2/6 doubles: measured only.
  if (how == RANDOM && n > 1000) {
    for (auto _ : state) state.SkipWithError("random numbering too large to factor");
    return;
  }
  SkyMat sky = {};
  sky_setup(n, view(s.ija), 1, &sky, nullptr);
  std::vector<double> x(n);
  double err = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; i++) x[i] = s.b[i];
    sky_fill_s(view(s.sa), view(s.ija), &sky);
    luf_sky_s(&sky);
    lus_sky_s(&sky, view(x));
    benchmark::DoNotOptimize(x.data());
  }
  // Check against the product with the solution's generator (same seed).
  std::vector<double> r(n);
  IdxVec<double> rv = view(r);
  sa_matvec_sym(view(s.sa), view(s.ija), view(x), rv, n);
  for (int i = 0; i < n; i++) err = std::max(err, std::fabs(r[i] - s.b[i]));
  state.counters["residual"] = err;
  sky_free(&sky);
}

/* IC(0) CG on the airflow Jacobian in the natural numbering, from x = 0. */
void BM_Pcg(benchmark::State &state) {
  int n = (int)state.range(0);
  Building bd = make_building(n);
  std::vector<int> perm(n + 1);
  std::iota(perm.begin(), perm.end(), 0);
  System s = make_system(bd, perm, true);
  AfSlae af = {};
  std::vector<double> w[6];
  for (auto &v : w) v.assign(n, 0.0);
  af.n = n;
  af.slae = 1;
  af.pcgLimit = n + 10;
  af.pcgTol = 1e-8f;
  af.ija = view(s.ija);
  af.sa = view(s.sa);
  af.b = view(s.b);
  af.x = view(s.x);
  IdxVec<double> *vecs[6] = {&af.p, &af.pp, &af.r, &af.rr, &af.z, &af.zz};
  for (int k = 0; k < 6; k++) *vecs[k] = view(w[k]);
  pcg_xref(&af.pcg, n, af.ija, view(s.p));
  int its = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(s.x.begin(), s.x.end(), 0.0);
    state.ResumeTiming();
    its = slae_solve_s(&af);
  }
  state.counters["iterations"] = its;
  state.counters["nonzeros"] = (double)(2 * ((int)s.ija.size() - n - 1) + n);
  pcg_xref_free(&af.pcg);
}

/* Scaled BiCG (with the retry schedule) on the transport matrix, from x = 0. */
void BM_Bcg(benchmark::State &state) {
  int n = (int)state.range(0);
  Building bd = make_building(n);
  std::vector<int> perm(n + 1);
  std::iota(perm.begin(), perm.end(), 0);
  System s = make_system(bd, perm, false);
  SasnSolver sv;
  sasn_reset(&sv);
  sasn_setup(&sv, n, n, (int)s.ija.size(), view(s.ija), SASN_BCG, 0, 1e-8f, 1e-15f, 1.0f, nullptr);
  std::vector<double> values, b, x;
  int its = 0, calls = 0, failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    values = s.sa;  // the solve scales matrix and right side in place
    b = s.b;
    x.assign(n, 0.0);
    solver_stats_reset();
    state.ResumeTiming();
    slae_setup_n(&sv, view(values));
    failed = slae_solve_n(&sv, view(b), view(x));
    its = solverStats.saBcgIter;
    calls = solverStats.saBcg;
  }
  state.counters["iterations"] = its;
  state.counters["attempts"] = calls;
  state.counters["failed"] = failed;
  sasn_free(&sv);
}

void SkylineArgs(benchmark::internal::Benchmark *b) {
  for (int n : {1000, 10000, 100000})
    for (int how : {NATURAL, RANDOM, ORDERED}) b->Args({n, how});
}

}  // namespace

BENCHMARK(BM_Skyline)->Apply(SkylineArgs)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Pcg)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Bcg)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

BENCHMARK_MAIN();
