// test-linsys: small linear systems for the solver tests: random symmetric positive
// definite and non-symmetric diagonally dominant matrices with a chosen solution, held
// densely for reference and in the set-up structure / SaMatrix forms the solvers take.
#ifndef NORVEL_TEST_LINSYS_H
#define NORVEL_TEST_LINSYS_H

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "heap.h"
#include "test-support.h"

/* A view of a std::vector as an index-range vector starting at lo. */
template <class T> IdxVec<T> idx_view(std::vector<T> &v, int lo = 1) {
  IdxVec<T> r;
  r.data = v.data();
  r.lo = lo;
  r.hi = lo + (int)v.size() - 1;
  return r;
}

/* Dense reference matrix (row-major, 1-based through at()) with its SaMatrix forms. */
struct TestSystem {
  int n = 0;
  bool symmetric = false;
  std::vector<double> dense;           // n*n
  std::vector<int> structure;          // set-up structure p[1..]: row starts, columns incl. diagonal
  std::vector<int> ija;                // SaMatrix index [1..length]
  std::vector<double> sa;              // SaMatrix values [1..length]
  std::vector<double> solution;        // [1..n] as vector of n
  std::vector<double> rhs;             // A * solution

  double &at(int i, int j) { return dense[(size_t)(i - 1) * n + (j - 1)]; }
  double at(int i, int j) const { return dense[(size_t)(i - 1) * n + (j - 1)]; }
};

/* Builds p (row starts then ascending columns with the diagonal) from the non-zero
 * pattern of the dense matrix. */
inline std::vector<int> test_structure_of(const TestSystem &s) {
  std::vector<int> p(s.n + 1);
  for (int i = 1; i <= s.n; i++) {
    p[i - 1] = (int)p.size() + 1;
    for (int j = 1; j <= s.n; j++)
      if (i == j || s.at(i, j) != 0.0) p.push_back(j);
  }
  p[s.n] = (int)p.size() + 1;
  return p;
}

/* Fills the SaMatrix vectors (lower triangle only when symmetric) and the right side. */
inline void test_finish(TestSystem &s) {
  int n = s.n;
  s.structure = test_structure_of(s);
  s.ija.assign(n + 1, 0);  // element k - 1 holds position k
  s.sa.assign(n + 1, 0.0);
  for (int i = 1; i <= n; i++) s.sa[i - 1] = s.at(i, i);
  for (int i = 1; i <= n; i++) {
    s.ija[i - 1] = (int)s.ija.size() + 1;
    for (int j = 1; j <= n; j++) {
      if (j == i || s.at(i, j) == 0.0) continue;
      if (s.symmetric && j > i) continue;
      s.ija.push_back(j);
      s.sa.push_back(s.at(i, j));
    }
  }
  s.ija[n] = (int)s.ija.size() + 1;
  s.rhs.assign(n, 0.0);
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++) s.rhs[i - 1] += s.at(i, j) * s.solution[j - 1];
}

/* Random sparse pattern of about `links` neighbours per row. Off-diagonals lie in
 * [-1, -0.1] (symmetric, an M-matrix) or [-1, 1] (non-symmetric); the diagonal is twice
 * the row's off-diagonal magnitude plus 1, so the Gershgorin discs keep the condition
 * number below 3 and the error of an iterative solve within 3 times its tolerance. */
inline TestSystem test_random_system(int n, int links, bool symmetric, unsigned seed,
                                     double solLo = 0.1, double solHi = 1.0) {
  TestSystem s;
  s.n = n;
  s.symmetric = symmetric;
  s.dense.assign((size_t)n * n, 0.0);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(1, n);
  std::uniform_real_distribution<double> mag(0.1, 1.0), sign(-1.0, 1.0), sol(solLo, solHi);
  for (int i = 1; i <= n; i++)
    for (int l = 0; l < links; l++) {
      int j = pick(rng);
      if (j == i) continue;
      if (symmetric) {
        double v = -mag(rng);
        s.at(i, j) = s.at(j, i) = v;
      } else {
        s.at(i, j) = sign(rng) >= 0 ? mag(rng) : -mag(rng);
        if (sign(rng) > 0) s.at(j, i) = -mag(rng);
      }
    }
  for (int i = 1; i <= n; i++) {
    double off = 0.0;
    for (int j = 1; j <= n; j++)
      if (j != i) off += std::fabs(s.at(i, j));
    s.at(i, i) = 2.0 * off + 1.0;
  }
  s.solution.resize(n);
  for (int i = 0; i < n; i++) s.solution[i] = sol(rng);
  test_finish(s);
  return s;
}

/* Relative error max|x - x*| / max|x*| over the first n entries of x (x[1..n]). */
inline double test_rel_error(const IdxVec<double> &x, const std::vector<double> &exact, int n) {
  double e = 0.0, m = 0.0;
  for (int i = 1; i <= n; i++) {
    e = std::fmax(e, std::fabs(x[i] - exact[i - 1]));
    m = std::fmax(m, std::fabs(exact[i - 1]));
  }
  return m > 0 ? e / m : e;
}

/* A scratch log file: a temporary file, or a numbered file in the scratch folder where
 * the C library cannot make one (the Windows C library writes them to the drive root). */
inline FILE *test_log_file() {
  FILE *f = tmpfile();
  if (!f) {
    static int serial = 0;
    char name[64];
    snprintf(name, sizeof name, "linsys-test-%d.log", serial++);
    f = fopen(testScratchPath(name).c_str(), "w+");
  }
  return f;
}

/* Everything written to a temporary log file. */
inline std::string test_read_log(FILE *f) {
  std::string out;
  fflush(f);
  rewind(f);
  char buf[4096];
  size_t k;
  while ((k = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, k);
  return out;
}

inline int64_t test_heap_net() { return (int64_t)heapBytesAllocated - (int64_t)heapBytesFreed; }

#endif
