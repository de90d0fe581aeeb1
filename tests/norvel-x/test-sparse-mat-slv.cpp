// Iterative sparse solvers and their kernels: lookup, products, the incomplete Cholesky
// factor, preconditioned CG, scaled biconjugate gradients and SOR.
#include <gtest/gtest.h>

#include "gpskc.h"
#include "solv-se.h"
#include "solver-stats.h"
#include "sparse-index.h"
#include "sparse-mat-slv-nonsym.h"
#include "test-linsys.h"
#include "test-support.h"

namespace {

/* An airflow solver record over a test system, PCG storage built as the set-up does. */
struct PcgRig {
  // The vectors own the storage and af only views it, so a test that changes b or x in place
  // changes what the solver reads. Resizing a vector, or copying or moving the rig, would leave af
  // pointing at the wrong memory.
  TestSystem s;
  AfSlae af = {};
  std::vector<double> b, x, p, pp, r, rr, z, zz;

  explicit PcgRig(TestSystem sys, int limit, float tol) : s(std::move(sys)) {
    int n = s.n;
    b = s.rhs;
    x.assign(n, 0.0);
    // Copies the zeroed x, so this must follow its assign: each work vector then has n entries
    // before its view is taken.
    p = pp = r = rr = z = zz = x;
    af.n = n;
    // Method 1 is PCG, so slae_solve_s takes the preconditioned CG path and uses the
    // cross-reference built below.
    af.slae = 1;
    af.pcgLimit = limit;
    af.pcgTol = tol;
    af.ija = idx_view(s.ija);
    af.sa = idx_view(s.sa);
    af.b = idx_view(b);
    af.x = idx_view(x);
    af.p = idx_view(p);
    af.pp = idx_view(pp);
    af.r = idx_view(r);
    af.rr = idx_view(rr);
    af.z = idx_view(z);
    af.zz = idx_view(zz);
    EXPECT_EQ(pcg_xref(&af.pcg, n, idx_view(s.ija), idx_view(s.structure)), 0);
  }
  // Only the cross-reference is released by hand; everything else af refers to belongs to the
  // vectors.
  ~PcgRig() { pcg_xref_free(&af.pcg); }
};

/* A contaminant solver record over a test system (all N rows unknown unless m given). */
struct SparseSolverRig {
  TestSystem s;
  SasnSolver sv;
  std::vector<double> b, x;
  SparseSolverRig(TestSystem sys, int method, int m, int maxi, float rel, float abs, float relax) : s(std::move(sys)) {
    // The reset has to come first: sasn_setup releases the storage of a previous method, so it
    // must find a defined, empty record.
    sasn_reset(&sv);
    sasn_setup(&sv, s.n, m, (int)s.ija.size(), idx_view(s.ija), method, maxi, rel, abs, relax, nullptr);
    b = s.rhs;
    x.assign(s.n, 0.0);
  }
  ~SparseSolverRig() { sasn_free(&sv); }
};

}  // namespace

TEST(SaKernels, FindAndProductsMatchTheDenseMatrix) {
  TestSystem ns = test_random_system(25, 3, false, 8);
  TestSystem sy = test_random_system(25, 3, true, 9);
  std::vector<double> x(25), y(25);
  // Unequal values from 0.5 to 6.26, so a product that picks the wrong column gives a different
  // sum.
  for (int i = 0; i < 25; i++) x[i] = 0.5 + 0.01 * i * i;
  struct {
    TestSystem *s;
    void (*fn)(const IdxVec<double> &, const IdxVec<int> &, const IdxVec<double> &, const IdxVec<double> &, int);
    bool transpose;
  } cases[] = {{&ns, sa_matvec, false}, {&ns, sa_matvec_t, true}, {&sy, sa_matvec_sym, false}};
  for (auto &c : cases) {
    c.fn(idx_view(c.s->sa), idx_view(c.s->ija), idx_view(x), idx_view(y), 25);
    for (int i = 1; i <= 25; i++) {
      double want = 0;
      // Dense reference product: at() counts from 1 and x from 0. The transposed case swaps the
      // indices and so sums down column i.
      for (int j = 1; j <= 25; j++) want += (c.transpose ? c.s->at(j, i) : c.s->at(i, j)) * x[j - 1];
      EXPECT_NEAR(y[i - 1], want, 1e-12);
    }
  }
  for (int i = 1; i <= 25; i++)
    for (int j = 1; j <= 25; j++) {
      if (i == j) continue;
      // The result is a position counted from 1, hence the k - 1 below, and 0 means that no entry
      // is stored. The two cannot clash: with 25 equations the first off-diagonal sits at position
      // 27, after the diagonal.
      int k = sa_find(idx_view(ns.ija), i, j);
      if (ns.at(i, j) != 0.0) {
        ASSERT_GT(k, 0);
        EXPECT_EQ(ns.ija[k - 1], j);
        EXPECT_EQ(ns.sa[k - 1], ns.at(i, j));
      } else {
        EXPECT_EQ(k, 0);
      }
    }
}

TEST(PcgFactor, TwoByTwoIsTheExactCholeskyFactor) {
  // A = [4 2; 2 5] = Ut U with U = [2 1; 0 2]: ad = 1/2, 1/2 and u12 = 1.
  TestSystem s = test_random_system(2, 0, true, 1);
  s.at(1, 1) = 4;
  s.at(2, 2) = 5;
  s.at(1, 2) = s.at(2, 1) = 2;
  // Rebuilds the sparse arrays and the right side from the dense entries and the solution, so it
  // has to follow every edit of either.
  s.solution = {1, 1};
  test_finish(s);
  PcgRig rig(s, 10, 1e-6f);
  PcgFactor &f = rig.af.pcg;
  ASSERT_EQ(f.nnz, 1);
  // pcg_factor works in place: ad and au hold the matrix on entry and the factor on return.
  f.ad[1] = 4;
  f.ad[2] = 5;
  f.au[1] = 2;
  EXPECT_EQ(pcg_factor(&f), 0);
  // ad returns the reciprocals of the pivots: u11 = sqrt(4) = 2, u12 = 2 / 2 = 1, u22 = sqrt(5 - 1
  // * 1) = 2, so both are 1/2.
  EXPECT_DOUBLE_EQ(f.ad[1], 0.5);
  EXPECT_DOUBLE_EQ(f.ad[2], 0.5);
  EXPECT_DOUBLE_EQ(f.au[1], 1.0);
}

TEST(PcgFactor, NonPositivePivotGivesItsEquation) {
  TestSystem s = test_random_system(5, 0, true, 2);
  for (int i = 1; i < 5; i++) s.at(i, i + 1) = s.at(i + 1, i) = -0.1;
  // Elimination only subtracts squares from a diagonal, so a start of -1 cannot become positive
  // and equation 3 must fail.
  s.at(3, 3) = -1.0;
  test_finish(s);
  PcgRig rig(s, 10, 1e-6f);
  for (int i = 1; i <= 5; i++) rig.af.pcg.ad[i] = s.at(i, i);
  // Loads the upper triangle by hand, because pcg_factor is called without the solver. atou gives
  // the position in sa of each upper entry, counted from 1.
  for (int k = 1; k <= rig.af.pcg.nnz; k++) rig.af.pcg.au[k] = s.sa[rig.af.pcg.atou[k] - 1];
  EXPECT_EQ(pcg_factor(&rig.af.pcg), 3);
}

TEST(SaPcg, RandomSpdSystemsConverge) {
  for (unsigned seed = 1; seed <= 4; seed++) {
    SCOPED_TRACE(seed);
    const float tol = 1e-10f;
    PcgRig rig(test_random_system(120, 3, true, seed), 130, tol);
    solver_stats_reset();
    int its = slae_solve_s(&rig.af);
    EXPECT_GT(its, 0);
    // Half the number of unknowns: a weakened preconditioner would show up here before it reached
    // the limit of 130.
    EXPECT_LT(its, 60);
    EXPECT_EQ(solverStats.saPcg, 1);
    EXPECT_EQ(solverStats.saPcgIter, its);
    EXPECT_LE(test_rel_error(rig.af.x, rig.s.solution, 120), 3 * tol);
  }
}

TEST(SaPcg, TridiagonalIsSolvedInOnePass) {
  // IC(0) of a tridiagonal matrix has no dropped fill: it is exact and one pass suffices,
  // as it does for the identity.
  for (int offDiag : {0, 1}) {
    TestSystem s = test_random_system(30, 0, true, 3);
    for (int i = 1; i < 30; i++) s.at(i, i + 1) = s.at(i + 1, i) = offDiag ? -1.0 : 0.0;
    // With neighbours of -1 a diagonal of 2.5 exceeds their sum of 2, which keeps the matrix
    // positive definite.
    for (int i = 1; i <= 30; i++) s.at(i, i) = offDiag ? 2.5 : 1.0;
    test_finish(s);
    PcgRig rig(s, 40, 1e-6f);
    EXPECT_EQ(slae_solve_s(&rig.af), 1);
    EXPECT_LT(test_rel_error(rig.af.x, rig.s.solution, 30), 1e-12);
  }
}

TEST(SaPcg, ZeroRightSideGivesZero) {
  PcgRig rig(test_random_system(20, 3, true, 5), 30, 1e-8f);
  for (auto &v : rig.b) v = 0.0;
  for (auto &v : rig.x) v = 3.0;  // a stale previous solution
  EXPECT_EQ(slae_solve_s(&rig.af), 0);
  for (double v : rig.x) EXPECT_EQ(v, 0.0);
}

TEST(SaPcg, IterationLimitRunsOutWithAnError) {
  // limit 1 allows two passes; a random system needs more at this tolerance.
  PcgRig rig(test_random_system(60, 4, true, 6), 1, 1e-12f);
  ReportCapture cap;
  // The count is the limit plus one, while the message quotes the limit itself. Running out is an
  // error but not fatal, so the call still returns.
  EXPECT_EQ(slae_solve_s(&rig.af), 2);
  EXPECT_TRUE(cap.contains("ERROR PCG did not converge in 1 iterations")) << cap.all;
}

TEST(SaPcg, StartsFromThePreviousSolution) {
  PcgRig rig(test_random_system(60, 3, true, 7), 70, 1e-10f);
  for (int i = 0; i < 60; i++) rig.x[i] = rig.s.solution[i];
  // One pass is allowed because the solver's residual may differ from zero by rounding even at the
  // exact solution.
  EXPECT_LE(slae_solve_s(&rig.af), 1);
  // A start that is exact to the last bit leaves nothing to do (no zero denominator).
  TestSystem d = test_random_system(3, 0, true, 1);
  // Small whole numbers make the right side (2, 8, 24) and the residual exact, so zero passes can
  // be demanded.
  d.at(1, 1) = 2;
  d.at(2, 2) = 4;
  d.at(3, 3) = 8;
  d.solution = {1, 2, 3};
  test_finish(d);
  PcgRig exact(d, 10, 1e-6f);
  // The sizes are equal, so the assignment reuses the buffer that af.x views.
  exact.x = d.solution;
  ReportCapture cap;
  EXPECT_EQ(slae_solve_s(&exact.af), 0);
  EXPECT_EQ(exact.x, d.solution);
  EXPECT_EQ(cap.all, "");
}

TEST(SaBcg, ExactStartOnALaterCallIsAccepted) {
  // A single equation 4 x = 2 solved again from its own solution: the residual is exactly 0.
  TestSystem s = test_random_system(1, 0, false, 1);
  s.at(1, 1) = 4;
  s.solution = {0.5};
  test_finish(s);
  SparseSolverRig rig(s, SASN_BCG, 1, 0, 1e-6f, 1e-12f, 1.0f);
  std::vector<double> values = rig.s.sa;
  // sa_bcg is called directly, without slae_setup_n, so the matrix values have to be attached
  // here.
  rig.sv.values = idx_view(values);
  ReportCapture cap;
  // The flag 1 marks the first call, which scales the matrix and right side in place: 4 x = 2
  // becomes 1 x = 0.5. The next call passes 0 and works on the scaled system.
  EXPECT_EQ(sa_bcg(&rig.sv, 1, 1e-6f, idx_view(rig.b), idx_view(rig.x)), 1);
  rig.x[0] = 0.5;  // scaled system: 1 x = 0.5
  EXPECT_EQ(sa_bcg(&rig.sv, 0, 1e-6f, idx_view(rig.b), idx_view(rig.x)), 1);
  EXPECT_EQ(rig.x[0], 0.5);
  EXPECT_EQ(cap.all, "");
}

TEST(SlaeSolveS, NotPositiveDefiniteIsFatal) {
  TestSystem s = test_random_system(4, 0, true, 8);
  // With no off-diagonals this entry is the pivot itself, so the factorization stops at equation
  // 2.
  s.at(2, 2) = -2.0;
  test_finish(s);
  PcgRig rig(s, 10, 1e-6f);
  ReportCapture cap;
  EXPECT_THROW(slae_solve_s(&rig.af), NvFatalExit);
  EXPECT_TRUE(cap.contains("FATAL Matrix factorization failed"));
}

TEST(BcgStart, StartingGuess) {
  std::vector<double> sa = {2, 4, 0};
  std::vector<double> b = {1, 2}, x = {0, 0};
  EXPECT_EQ(bcg_start(idx_view(sa), idx_view(b), idx_view(x), 2), 0);
  // An all-zero x is replaced by b over the diagonal plus 1e-12: 1 / 2 and 2 / 4 both give 0.5.
  EXPECT_DOUBLE_EQ(x[0], 0.5 + 1e-12);
  EXPECT_DOUBLE_EQ(x[1], 0.5 + 1e-12);
  // One nonzero entry is enough: the zero beside it is kept too.
  x = {0, 7};  // a guess of the caller is kept
  EXPECT_EQ(bcg_start(idx_view(sa), idx_view(b), idx_view(x), 2), 0);
  EXPECT_EQ(x, (std::vector<double>{0, 7}));
  b = {0, 0};
  // A result of 1 tells the caller that b = 0 and x, cleared here from (0, 7), is already the
  // solution.
  EXPECT_EQ(bcg_start(idx_view(sa), idx_view(b), idx_view(x), 2), 1);
  EXPECT_EQ(x, (std::vector<double>{0, 0}));
}

TEST(SaBcg, RandomNonSymmetricSystemsConverge) {
  for (unsigned seed = 1; seed <= 4; seed++) {
    SCOPED_TRACE(seed);
    const float rel = 1e-9f;
    SparseSolverRig rig(test_random_system(100, 3, false, seed), SASN_BCG, 100, 0, rel, 1e-15f, 1.0f);
    EXPECT_EQ(rig.sv.maxi, 110);  // N + 10 whatever the run control says
    // A copy, since the solver scales the values in place and rig.s.sa should keep the original
    // system.
    std::vector<double> values = rig.s.sa;
    solver_stats_reset();
    EXPECT_EQ(slae_setup_n(&rig.sv, idx_view(values)), 0);
    EXPECT_EQ(slae_solve_n(&rig.sv, idx_view(rig.b), idx_view(rig.x)), 0);
    // Each attempt is counted, and slae_solve_n may retry a rejected one, so the number can exceed
    // 1.
    EXPECT_GE(solverStats.saBcg, 1);
    EXPECT_LE(test_rel_error(idx_view(rig.x), rig.s.solution, 100), 3 * rel);
  }
}

TEST(SaBcg, ZeroRightSideOnFirstCallLeavesTheMatrixUnscaled) {
  SparseSolverRig rig(test_random_system(10, 2, false, 3), SASN_BCG, 10, 0, 1e-6f, 1e-12f, 1.0f);
  for (auto &v : rig.b) v = 0.0;
  std::vector<double> values = rig.s.sa;
  rig.sv.values = idx_view(values);
  EXPECT_EQ(sa_bcg(&rig.sv, 1, 1e-6f, idx_view(rig.b), idx_view(rig.x)), 1);
  for (double v : rig.x) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(values, rig.s.sa);
}

TEST(SaBcg, NegativeComponentIsClippedAndRejected) {
  TestSystem s = test_random_system(12, 2, false, 4);
  s.solution[3] = -0.5;
  test_finish(s);
  SparseSolverRig rig(s, SASN_BCG, 12, 0, 1e-8f, 1e-12f, 1.0f);
  std::vector<double> values = rig.s.sa;
  rig.sv.values = idx_view(values);
  // 0 means rejected. The retry with a tighter tolerance belongs to slae_solve_n, so a direct call
  // shows a single attempt.
  EXPECT_EQ(sa_bcg(&rig.sv, 1, 1e-8f, idx_view(rig.b), idx_view(rig.x)), 0);
  EXPECT_EQ(rig.x[3], 0.0);
  for (double v : rig.x) EXPECT_GE(v, 0.0);
}

TEST(SaSor, GaussSeidelOnADiagonalSystemStopsAfterTheSecondSweep) {
  TestSystem s = test_random_system(6, 0, false, 5);
  for (int i = 1; i <= 6; i++) s.at(i, i) = 0.5 * i;
  test_finish(s);
  // Relaxation 1 makes SOR plain Gauss-Seidel. The first sweep solves a diagonal system exactly;
  // the second finds no change and ends the solve.
  SparseSolverRig rig(s, SASN_SOR, 6, 50, 1e-6f, 0.0f, 1.0f);
  std::vector<double> values = rig.s.sa;
  ASSERT_EQ(slae_setup_n(&rig.sv, idx_view(values)), 0);
  solver_stats_reset();
  EXPECT_EQ(slae_solve_n(&rig.sv, idx_view(rig.b), idx_view(rig.x)), 0);
  EXPECT_EQ(solverStats.saSor, 1);
  EXPECT_EQ(solverStats.saSorIter, 2);
  EXPECT_LT(test_rel_error(idx_view(rig.x), rig.s.solution, 6), 1e-15);
}

TEST(SaSor, StopsAtItsSweepLimitSilently) {
  SparseSolverRig rig(test_random_system(40, 3, false, 6), SASN_SOR, 40, 3, 1e-12f, 0.0f, 1.0f);
  std::vector<double> values = rig.s.sa;
  slae_setup_n(&rig.sv, idx_view(values));
  solver_stats_reset();
  ReportCapture cap;
  // The result is not checked, only the sweep count and the silence. Unlike PCG, SOR stops at
  // exactly its limit, here 3, and reports nothing.
  slae_solve_n(&rig.sv, idx_view(rig.b), idx_view(rig.x));
  EXPECT_EQ(solverStats.saSorIter, 3);
  EXPECT_EQ(cap.all, "");
}
