// Equation ordering and sparse structure utilities: structure conversion, the
// profile-reducing renumbering, permutation, profile listing and the fill picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "gpskc.h"
#include "sky-mat.h"
#include "test-linsys.h"
#include "test-support.h"

namespace {

/* Structure vector from per-row neighbour lists (diagonal added, columns sorted). */
std::vector<int> structure_from(std::vector<std::vector<int>> rows) {
  int n = (int)rows.size() - 1;  // rows[1..n]
  std::vector<int> p(n + 1);
  for (int i = 1; i <= n; i++) {
    auto r = rows[i];
    r.push_back(i);
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    p[i - 1] = (int)p.size() + 1;
    for (int c : r) p.push_back(c);
  }
  p[n] = (int)p.size() + 1;
  return p;
}

/* Undirected edges -> symmetric structure of n rows. */
std::vector<int> graph_structure(int n, const std::vector<std::pair<int, int>> &edges) {
  std::vector<std::vector<int>> rows(n + 1);
  for (auto e : edges) {
    rows[e.first].push_back(e.second);
    rows[e.second].push_back(e.first);
  }
  return structure_from(rows);
}

/* Relabels the edges by a random permutation of 1..n. */
std::vector<std::pair<int, int>> shuffled(int n, std::vector<std::pair<int, int>> edges, unsigned seed) {
  std::vector<int> map(n + 1);
  std::iota(map.begin(), map.end(), 0);
  std::mt19937 rng(seed);
  std::shuffle(map.begin() + 1, map.end(), rng);
  for (auto &e : edges) e = {map[e.first], map[e.second]};
  return edges;
}

std::vector<std::pair<int, int>> chain_edges(int n) {
  std::vector<std::pair<int, int>> e;
  for (int i = 1; i < n; i++) e.push_back({i, i + 1});
  return e;
}

/* nx by ny grid numbered row by row. */
std::vector<std::pair<int, int>> grid_edges(int nx, int ny) {
  std::vector<std::pair<int, int>> e;
  for (int y = 0; y < ny; y++)
    for (int x = 0; x < nx; x++) {
      int k = y * nx + x + 1;
      if (x + 1 < nx) e.push_back({k, k + 1});
      if (y + 1 < ny) e.push_back({k, k + nx});
    }
  return e;
}

int64_t profile_sum(int n, std::vector<int> &p) {
  int64_t s = 0;
  IdxVec<int> v = idx_view(p);
  for (int i = 1; i <= n; i++) {
    int rb = 0;
    for (int k = v[i]; k < v[i + 1]; k++) rb = std::max(rb, i - v[k]);
    s += rb;
  }
  return s;
}

int bandwidth(int n, std::vector<int> &p) {
  float avg;
  return sa_profile(n, idx_view(p), &avg, nullptr);
}

/* sa_reorder then, when it renumbers, sa_permute; returns perm. */
std::vector<int> reorder(int n, std::vector<int> &p, int *changed) {
  std::vector<int> perm(n);
  *changed = sa_reorder(idx_view(p), idx_view(perm), (int)p.size(), n, n, nullptr);
  if (*changed) sa_permute(idx_view(p), idx_view(perm), (int)p.size(), n);
  return perm;
}

}  // namespace

TEST(SaStruct, CountAndLowerStructOfSmallMatrix) {
  // Row 1: 1 3; row 2: 2 3; row 3: 1 2 3 4 (4 is a known-value column beyond n = 3 when
  // only three rows are converted).
  std::vector<int> p = {5, 7, 9, 13, 1, 3, 2, 3, 1, 2, 3, 4};
  IdxVec<int> pv = idx_view(p);
  EXPECT_EQ(sa_count_struct(pv, 3, 1), 3 + 1 + 2);
  EXPECT_EQ(sa_count_struct(pv, 3, 0), 3 + 1 + 4);
  std::vector<int> ija(8);
  sa_lower_struct(pv, idx_view(ija), 3, 0);
  EXPECT_EQ(ija, (std::vector<int>{5, 6, 7, 9, 3, 3, 1, 2}));
  std::vector<int> low(6);
  sa_lower_struct(pv, idx_view(low), 3, 1);
  EXPECT_EQ(low, (std::vector<int>{5, 5, 5, 7, 1, 2}));
}

TEST(SaReorder, ShuffledChainReordersToBandwidthOne) {
  const int n = 60;
  for (unsigned seed : {1u, 2u, 3u}) {
    std::vector<int> p = graph_structure(n, shuffled(n, chain_edges(n), seed));
    ASSERT_GT(bandwidth(n, p), 1);
    int changed = 0;
    reorder(n, p, &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(bandwidth(n, p), 1) << "seed " << seed;
    EXPECT_EQ(profile_sum(n, p), n - 1);
  }
}

TEST(SaReorder, BandwidthVariantAlsoStraightensAChain) {
  const int n = 40;
  std::vector<int> p = graph_structure(n, shuffled(n, chain_edges(n), 7));
  std::vector<int> perm(n);
  std::iota(perm.begin(), perm.end(), 1);
  EXPECT_EQ(gpskc_order(n, idx_view(p), idx_view(p), idx_view(perm), 0), 0);
  sa_permute(idx_view(p), idx_view(perm), (int)p.size(), n);
  EXPECT_EQ(bandwidth(n, p), 1);
}

TEST(SaReorder, GridOfRandomNumberingComesNearItsBandedProfile) {
  const int nx = 12, ny = 15, n = nx * ny;
  std::vector<int> banded = graph_structure(n, grid_edges(nx, ny));
  int64_t bandedProfile = profile_sum(n, banded);  // first row 1 each, later rows nx each
  EXPECT_EQ(bandedProfile, (int64_t)(nx - 1) + (int64_t)(ny - 1) * nx * nx);
  std::vector<int> p = graph_structure(n, shuffled(n, grid_edges(nx, ny), 11));
  int64_t before = profile_sum(n, p);
  int changed = 0;
  reorder(n, p, &changed);
  int64_t after = profile_sum(n, p);
  EXPECT_EQ(changed, 1);
  EXPECT_LT(after * 5, before);
  EXPECT_LE(after, bandedProfile * 11 / 10);
}

TEST(SaReorder, AlreadyOptimalOrderIsKept) {
  const int n = 8;
  std::vector<int> p = graph_structure(n, chain_edges(n));
  std::vector<int> perm(n);
  FILE *log = test_log_file();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(sa_reorder(idx_view(p), idx_view(perm), (int)p.size(), n, n, log), 0);
  for (int k = 1; k <= n; k++) EXPECT_EQ(perm[k - 1], k);
  EXPECT_EQ(test_read_log(log), "Determining equation reordering:\nEquations will not be reordered.\n");
  fclose(log);
}

TEST(SaReorder, TwoEquationsAreLeftAloneSilently) {
  std::vector<int> p = graph_structure(2, {{1, 2}});
  std::vector<int> perm = {9, 9};
  FILE *log = test_log_file();
  EXPECT_EQ(sa_reorder(idx_view(p), idx_view(perm), (int)p.size(), 2, 2, log), 0);
  EXPECT_EQ(test_read_log(log), "");
  EXPECT_EQ(perm, (std::vector<int>{9, 9}));
  fclose(log);
}

TEST(SaReorder, KnownValueEquationsKeepTheirNumbers) {
  // Equations 1..6 form a shuffled chain; 7 and 8 are known-value nodes tied to it.
  const int n = 6, count = 8;
  auto edges = shuffled(n, chain_edges(n), 5);
  edges.push_back({1, 7});
  edges.push_back({3, 8});
  std::vector<int> p = graph_structure(count, edges);
  std::vector<int> perm(count);
  EXPECT_EQ(sa_reorder(idx_view(p), idx_view(perm), (int)p.size(), count, n, nullptr), 1);
  EXPECT_EQ(perm[6], 7);
  EXPECT_EQ(perm[7], 8);
  std::vector<int> seen(perm.begin(), perm.begin() + n);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(SaReorder, DisconnectedGroupsAreNumberedGroupByGroup) {
  // Two chains of 10 interleaved: odd numbers form one, even numbers the other.
  const int n = 20;
  std::vector<std::pair<int, int>> edges;
  for (int i = 1; i + 2 <= n; i++) edges.push_back({i, i + 2});
  std::vector<int> p = graph_structure(n, edges);
  int changed = 0;
  std::vector<int> perm = reorder(n, p, &changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(bandwidth(n, p), 1);
  int oddMin = n, oddMax = 0;
  for (int k = 1; k <= n; k += 2) {
    oddMin = std::min(oddMin, perm[k - 1]);
    oddMax = std::max(oddMax, perm[k - 1]);
  }
  EXPECT_EQ(oddMax - oddMin, 9);  // one group holds ten consecutive numbers
}

TEST(GpskcOrder, SecondGroupIsNotMisledByTheFirstGroupsLevels) {
  // A chain 1-2-3-4, then a ring 5-6-7-8-5. From 5 the ring's last level is {7} with
  // degree 3 (two neighbours and the diagonal); the chain leaves numbers of its own in
  // the scratch the ring's far-end search reads for degrees 0..3, so a stale entry must
  // not be taken for a candidate end (that gave up with the WARNING "? error").
  std::vector<int> p = graph_structure(8, {{1, 2}, {2, 3}, {3, 4}, {5, 6}, {6, 7}, {7, 8}, {8, 5}});
  std::vector<int> rstart(9), connec(p.begin() + 9, p.end());
  for (int i = 0; i < 9; i++) rstart[i] = p[i] - 9;
  std::vector<int> perm = {1, 2, 3, 4, 5, 6, 7, 8};
  ReportCapture cap;
  EXPECT_EQ(gpskc_order(8, idx_view(rstart), idx_view(connec), idx_view(perm), 1), 0) << cap.all;
  EXPECT_EQ(cap.count("WARNING"), 0) << cap.all;
  EXPECT_FALSE(cap.contains("Equations were not reordered")) << cap.all;
  // Whatever numbering wins, each group keeps its own block of numbers.
  for (int k = 1; k <= 4; k++) EXPECT_LE(perm[k - 1], 4) << "chain node " << k;
  for (int k = 5; k <= 8; k++) EXPECT_GE(perm[k - 1], 5) << "ring node " << k;
}

TEST(GpskcOrder, ConsistentRandomStructuresAreNeverGivenUp) {
  // Sparse random graphs of up to 30 nodes fall into several groups (and loners); a
  // consistent structure must always be ordered to the end, by either method, into a
  // permutation of 1..n.
  std::mt19937 rng(7);
  for (int trial = 0; trial < 300; trial++) {
    int n = 1 + (int)(rng() % 30);
    std::vector<std::pair<int, int>> edges;
    for (int e = (int)(rng() % (2 * n + 1)); e > 0; e--) {
      int a = 1 + (int)(rng() % n), b = 1 + (int)(rng() % n);
      if (a != b) edges.push_back({a, b});
    }
    std::vector<int> p = graph_structure(n, edges);
    std::vector<int> rstart(n + 1), connec(p.begin() + n + 1, p.end());
    for (int i = 0; i <= n; i++) rstart[i] = p[i] - (n + 1);
    for (int profile : {0, 1}) {
      SCOPED_TRACE("trial " + std::to_string(trial) + ", profile " + std::to_string(profile));
      std::vector<int> perm(n);
      std::iota(perm.begin(), perm.end(), 1);
      ReportCapture cap;
      ASSERT_EQ(gpskc_order(n, idx_view(rstart), idx_view(connec), idx_view(perm), profile), 0) << cap.all;
      std::sort(perm.begin(), perm.end());
      for (int k = 1; k <= n; k++) ASSERT_EQ(perm[k - 1], k);
    }
  }
}

/* Ordering never worsens the profile and never changes a solution. */
struct OrderCase {
  const char *name;
  int n;
  std::vector<std::pair<int, int>> edges;
};

TEST(SaReorder, NeverWorsensProfileNorChangesTheSolution) {
  std::vector<OrderCase> cases = {
      {"banded grid", 48, grid_edges(6, 8)},
      {"shuffled grid", 48, shuffled(48, grid_edges(6, 8), 3)},
      {"star", 12, {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}, {1, 11}, {1, 12}}},
      {"two groups and a loner", 9, {{1, 5}, {5, 9}, {2, 4}, {4, 6}, {6, 8}}},
  };
  std::mt19937 rng(42);
  std::vector<std::pair<int, int>> rnd;
  for (int k = 0; k < 90; k++) rnd.push_back({(int)(rng() % 40) + 1, (int)(rng() % 40) + 1});
  rnd.erase(std::remove_if(rnd.begin(), rnd.end(), [](auto e) { return e.first == e.second; }), rnd.end());
  cases.push_back({"random graph", 40, rnd});

  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    int n = c.n;
    std::vector<int> p = graph_structure(n, c.edges);
    // Symmetric positive definite values on the pattern: -1 off the diagonal, degree + 1 on it.
    TestSystem s;
    s.n = n;
    s.symmetric = true;
    s.dense.assign((size_t)n * n, 0.0);
    for (auto e : c.edges) s.at(e.first, e.second) = s.at(e.second, e.first) = -1.0;
    for (int i = 1; i <= n; i++) {
      double d = 1.0;
      for (int j = 1; j <= n; j++)
        if (j != i && s.at(i, j) != 0.0) d += 1.0;
      s.at(i, i) = d;
    }
    s.solution.resize(n);
    for (int i = 0; i < n; i++) s.solution[i] = 1.0 + 0.1 * i;
    test_finish(s);

    int64_t before = profile_sum(n, p);
    int changed = 0;
    std::vector<int> perm = reorder(n, p, &changed);
    EXPECT_LE(profile_sum(n, p), before);
    if (!changed) continue;

    // The permuted system, solved by skyline, gives the same unknowns renumbered.
    TestSystem t;
    t.n = n;
    t.symmetric = true;
    t.dense.assign((size_t)n * n, 0.0);
    for (int i = 1; i <= n; i++)
      for (int j = 1; j <= n; j++) t.at(perm[i - 1], perm[j - 1]) = s.at(i, j);
    t.solution.resize(n);
    for (int i = 1; i <= n; i++) t.solution[perm[i - 1] - 1] = s.solution[i - 1];
    test_finish(t);
    EXPECT_EQ(t.structure, p);
    SkyMat sky = {};
    sky_setup(n, idx_view(t.ija), 1, &sky, nullptr);
    sky_fill_s(idx_view(t.sa), idx_view(t.ija), &sky);
    luf_sky_s(&sky);
    std::vector<double> x = t.rhs;
    lus_sky_s(&sky, idx_view(x));
    for (int i = 1; i <= n; i++) EXPECT_NEAR(x[perm[i - 1] - 1], s.solution[i - 1], 1e-12);
    sky_free(&sky);
  }
}

/* Input checks: each finding a WARNING, then the NOTE, perm untouched and result 1. */
struct BadInput {
  const char *name;
  std::vector<int> rstart;  // [1..n+1]
  std::vector<int> connec;
  const char *warning;
};

TEST(GpskcOrder, RejectsInconsistentInput) {
  std::vector<BadInput> cases = {
      {"missing mirror", {1, 3, 6, 7}, {1, 2, 1, 2, 3, 3}, "WARNING Missing column entry, row 3, col 2"},
      {"column out of range", {1, 3, 5, 7}, {1, 2, 1, 2, 3, 9}, "WARNING Invalid column entry, row 3, col 9"},
      {"column twice", {1, 3, 6, 7}, {1, 2, 1, 2, 2, 3}, "WARNING Duplicate column entry, row 2, col 2"},
      {"no diagonal", {1, 3, 5, 6}, {1, 2, 1, 2, 1}, "WARNING No entry for diagonal of row 3"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> perm = {1, 2, 3};
    ReportCapture cap;
    EXPECT_EQ(gpskc_order(3, idx_view(c.rstart), idx_view(c.connec), idx_view(perm), 1), 1);
    EXPECT_TRUE(cap.contains(c.warning)) << cap.all;
    EXPECT_TRUE(cap.contains("NOTE Equations were not reordered")) << cap.all;
    EXPECT_EQ(perm, (std::vector<int>{1, 2, 3}));
  }
}

TEST(SaReorder, GivingUpIsLogged) {
  // Row 2 lists column 3, row 3 does not list column 2.
  std::vector<int> p = {5, 7, 10, 11, 1, 2, 1, 2, 3, 3};
  std::vector<int> perm(3);
  FILE *log = test_log_file();
  ReportCapture cap;
  EXPECT_EQ(sa_reorder(idx_view(p), idx_view(perm), (int)p.size(), 3, 3, log), 0);
  EXPECT_TRUE(cap.contains("WARNING Missing column entry, row 3, col 2"));
  EXPECT_NE(test_read_log(log).find("Equations will not be reordered."), std::string::npos);
  fclose(log);
}

TEST(SaProfile, DiagonalAndTridiagonal) {
  std::vector<int> diag = graph_structure(4, {});
  FILE *log = test_log_file();
  float avg = -1;
  EXPECT_EQ(sa_profile(4, idx_view(diag), &avg, log), 0);
  EXPECT_EQ(avg, 0.0f);
  EXPECT_EQ(test_read_log(log), "      Average Profile: 0.00\n            Bandwidth: 0\n");
  fclose(log);
  std::vector<int> tri = graph_structure(5, chain_edges(5));
  EXPECT_EQ(sa_profile(5, idx_view(tri), &avg, nullptr), 1);
  EXPECT_FLOAT_EQ(avg, 4.0f / 5.0f);
}

/* sa_fill_count: the picture and its counts. */
struct FillCase {
  const char *name;
  int n;
  std::vector<std::pair<int, int>> edges;
  std::string expected;
};

TEST(SaFillCount, PicturesAndCounts) {
  std::vector<FillCase> cases = {
      {"tridiagonal 5", 5, chain_edges(5),
       "\n+------\n|**   |\n|***  |\n| *** |\n|  ***|\n|   **|\n+------\n\n"
       "5 by 5 matrix, 13 non-zeroes, 0 fill\n\n"},
      {"corners of 3", 3, {{1, 3}},
       "\n+----\n|* *|\n| *+|\n|*+*|\n+----\n\n3 by 3 matrix, 5 non-zeroes, 2 fill\n\n"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> p = graph_structure(c.n, c.edges);
    FILE *log = test_log_file();
    sa_fill_count(c.n, idx_view(p), log);
    EXPECT_EQ(test_read_log(log), c.expected);
    fclose(log);
  }
}

TEST(SaFillCount, TenthRowsCarryTheRulerMark) {
  const int n = 12;
  std::vector<int> p = graph_structure(n, {});
  FILE *log = test_log_file();
  sa_fill_count(n, idx_view(p), log);
  std::string out = test_read_log(log);
  fclose(log);
  EXPECT_NE(out.find("\n+---------+---\n"), std::string::npos);
  EXPECT_NE(out.find("\n+         *  +\n"), std::string::npos);  // row 10
  EXPECT_NE(out.find("12 by 12 matrix, 12 non-zeroes, 0 fill"), std::string::npos);
}

TEST(SaFillCount, LargeMatricesAreNotDrawn) {
  const int n = 4095;
  std::vector<int> p = graph_structure(n, {});
  FILE *log = test_log_file();
  sa_fill_count(n, idx_view(p), log);
  EXPECT_EQ(test_read_log(log), "");
  fclose(log);
}

TEST(SaPermute, RewritesRowsInTheNewNumbering) {
  // Chain 1-3-2 renumbered by perm (1->1, 3->2, 2->3) becomes the chain 1-2-3.
  std::vector<int> p = graph_structure(3, {{1, 3}, {3, 2}});
  std::vector<int> perm = {1, 3, 2};
  sa_permute(idx_view(p), idx_view(perm), (int)p.size(), 3);
  EXPECT_EQ(p, graph_structure(3, {{1, 2}, {2, 3}}));
}
