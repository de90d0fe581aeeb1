// Tests of the airflow system set-up: equation numbering (unknowns first), the structure of
// small networks counted by hand, link positions, the fan links that stay out of the
// structure, the method without unknowns, the solver storage and its listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "af-density.h"
#include "mat-set.h"
#include "solv-af.h"
#include "prep-project.h"
#include "test-linsys.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

// Each test builds a small network in a PrepProject, calls prepare, and only then runs the set-up,
// since the links and equation numbers it inspects live in globals such as afPathLinks, afLinkList
// and afAmbient. The matrix and the listing come back together in a Listed, so numbers counted by
// hand can be held against both. Tests end by releasing the matrix with af_mat_free. One test goes
// on to solve the airflow, and the last checks the sorted column lists and the structure array
// made from them.
struct Listed {
  AfMat *m = nullptr;
  std::string log;
};
// Reads the listing back before closing, because the scratch log may vanish on fclose. The caller
// owns the returned matrix and must pass it to af_mat_free.
Listed setUp(PrepProject &p) {
  FILE *f = test_log_file();
  Listed r;
  r.m = af_mat_setup(&p.rc, f);
  r.log = test_read_log(f);
  fclose(f);
  return r;
}

FlowElement *crack(PrepProject &p) {
  FlowElement *e = p.orifice();
  afeData(e)->v[AFE_LAM] = 1e-4f;
  return e;
}

TEST(AfMatSetup, TwoZonesLinkedToEachOtherAndToTheAmbient) {
  PrepProject p;
  Zone *a = p.zone(), *b = p.zone();
  p.path(nullptr, a, crack(p));
  p.path(a, b, crack(p));
  p.path(b, nullptr, crack(p));
  p.prepare();
  Listed l = setUp(p);
  AfMat *m = l.m;
  EXPECT_EQ(m->nv, 2);
  EXPECT_EQ(m->N, 3);
  EXPECT_EQ(afAmbient->equation, 3) << "known pressures come last";
  // Positions 1 to 3 hold the diagonals, 4 the separator and 5 the single entry joining the two
  // zones.
  EXPECT_EQ(m->length, 3 + 1 + 1) << "diagonals, one separator, one lower entry";
  EXPECT_NE(l.log.find("   2 variable pressure nodes\n   1 constant pressure nodes\n"), std::string::npos);
  // The listing counts both halves of the symmetric matrix: 3 diagonals plus the zone pair twice
  // gives 5, and 5 of the 3 x 3 places is 0.556.
  EXPECT_NE(l.log.find("    Non-zero elements: 5\n"), std::string::npos) << l.log;
  EXPECT_NE(l.log.find("Initial fill fraction: 0.556\n"), std::string::npos);
  AfLink *mid = afPathLinks[2];
  int hi = mid->from->equation > mid->to->equation ? mid->from->equation : mid->to->equation;
  ASSERT_GT(mid->offDiag, 0);
  // The zones hold equations 1 and 2 in some order, so hi is 2 and the stored column must be 3 - 2
  // = 1.
  EXPECT_EQ(m->s.ija[mid->offDiag], 3 - hi) << "column of the other zone in the higher row";
  // Paths 1 and 3 end at the ambient, whose pressure is known, so they get no off-diagonal entry
  // and 0 marks that.
  EXPECT_EQ(afPathLinks[1]->offDiag, 0);
  EXPECT_EQ(afPathLinks[3]->offDiag, 0);
  af_mat_free(m);
  EXPECT_EQ(afMat, nullptr);
}

TEST(AfMatSetup, FanBetweenZonesStaysOutOfTheStructure) {
  PrepProject p;
  Zone *a = p.zone(), *b = p.zone();
  p.path(nullptr, a, crack(p));
  p.path(nullptr, b, crack(p));
  FlowElement *fan = p.element(AFE_FAN_CMF, "fan");
  afeData(fan)->v[AFE_FAN_FLOW] = 0.05f;
  p.path(a, b, fan, AFL_NOSTRUCT);   // the path flag the editor sets on such fans
  p.prepare();
  ASSERT_TRUE(afPathLinks[3]->flags & AFL_NOSTRUCT);
  Listed l = setUp(p);
  // Three diagonals and the separator remain. Without the flag the a-b path would add a fifth
  // position, as in the test above.
  EXPECT_EQ(l.m->length, 3 + 1);
  EXPECT_EQ(afPathLinks[3]->offDiag, 0);
  EXPECT_NE(l.log.find("    Non-zero elements: 3\n"), std::string::npos);
  af_mat_free(l.m);
}

struct MethodCase {
  int afcalc, afslae;
  const char *nonlinear, *linear;
};
class AfMatListing : public ::testing::TestWithParam<MethodCase> {};

TEST_P(AfMatListing, MethodsAreNamedAndStorageMade) {
  const MethodCase &c = GetParam();
  PrepProject p;
  p.rc.afcalc = (int16_t)c.afcalc;
  p.rc.afslae = (int16_t)c.afslae;
  p.rc.aflcnvg = 1e-6f;
  Zone *a = p.zone(), *b = p.zone();
  p.path(nullptr, a, crack(p));
  p.path(a, b, crack(p));
  p.path(b, nullptr, crack(p));
  p.prepare();
  Listed l = setUp(p);
  EXPECT_NE(l.log.find(std::string("Solve nonlinear equations by Newton-Raphson with ") + c.nonlinear),
            std::string::npos)
      << l.log;
  EXPECT_NE(l.log.find(std::string("Solve Jacobian SLAE by ") + c.linear), std::string::npos) << l.log;
  EXPECT_EQ(l.m->s.n, 2);
  EXPECT_EQ(l.m->s.pcgLimit, 3 + 10);
  // Each linear solver has storage of its own, so only the fields belonging to the chosen afslae
  // are checked.
  if (c.afslae == 0) {
    EXPECT_EQ(l.m->s.sky.n, 2);
  } else if (c.afslae == 1) {
    EXPECT_TRUE(l.m->s.p && l.m->s.zz && l.m->s.pcg.iu);
  } else {
    EXPECT_TRUE(l.m->s.aa);
  }
  af_mat_free(l.m);
}

// The last case pairs an afcalc of 5 with a valid linear solver: the set-up lists "no method." and
// carries on, whereas an unknown afslae is fatal.
INSTANTIATE_TEST_SUITE_P(
    Choices, AfMatListing,
    ::testing::Values(MethodCase{0, 0, "simple under relaxation.\n", "symmetric SKYline method.\n"},
                      MethodCase{1, 1, "variable trust region.\n", "Preconditioned Conjugate Gradient method.\n"},
                      MethodCase{1, 2, "variable trust region.\n", "Cholesky method.\n"},
                      MethodCase{5, 0, "no method.\n", "symmetric SKYline method.\n"}), ParamName());

TEST(AfMatSetup, NoVariableNodeMeansNoMethod) {
  PrepProject p;
  p.rc.afcalc = 1;
  // The 0 leaves the zone without a variable pressure, so the network has no unknowns at all.
  Zone *a = p.zone(0);
  p.path(nullptr, a, crack(p));
  p.prepare();
  Listed l = setUp(p);
  EXPECT_EQ(l.m->nv, 0);
  // afcalc asks for method 1, but with nothing to solve the set-up replaces it by -1.
  EXPECT_EQ(l.m->method, -1);
  EXPECT_NE(l.log.find("no method.\n"), std::string::npos);
  // The skyline listing still reports the (empty) profile of the unknowns.
  EXPECT_EQ(l.m->s.slae, 0);
  EXPECT_NE(l.log.find(" Matrix Profile Analysis:\n      Average Profile: 0.00\n            Bandwidth: 0\n"),
            std::string::npos)
      << l.log;
  af_mat_free(l.m);
}

TEST(AfMatSetup, UnknownLinearSolverIsFatal) {
  PrepProject p;
  p.rc.afslae = 7;
  Zone *a = p.zone();
  p.path(nullptr, a, crack(p));
  p.prepare();
  ReportCapture cap;
  EXPECT_THROW(af_mat_setup(&p.rc, nullptr), NvFatalExit);
  EXPECT_TRUE(cap.contains("Invalid method: 7"));
  // The throw means no pointer was returned, so what was built so far is released through the
  // global afMat.
  af_mat_free(afMat);
}

/* A chain of zones numbered so that the skyline profile is poor: the renumbering is tried
 * for transient airflow, and pressures are then numbered by it; a steady run with a small
 * profile keeps the list order. */
TEST(AfMatSetup, RenumberingIsTriedForTransientAirflowOnly) {
  // Row 0 keeps the steady run's pressures and row 1 the transient run's, both in zone creation
  // order, so they compare directly even when the equations are numbered differently.
  double pressures[2][6];
  for (int transient : {0, 1}) {
    PrepProject p;
    p.rc.afrs = 1;
    p.rc.sim_af = (int16_t)transient;
    p.rc.afcalc = 1;
    p.rc.afmaxi = 50;
    p.rc.afrcnvg = 1e-8f;
    p.rc.afacnvg = 1e-12f;
    p.rc.aflinit = 1;
    Zone *z[6];
    for (Zone *&q : z) q = p.zone();
    // Neighbours in the chain lie two or three apart in creation order (0-3, 3-1, 1-4, 4-2, 2-5),
    // which spreads the entries away from the diagonal.
    int order[6] = {0, 3, 1, 4, 2, 5};
    for (int i = 0; i + 1 < 6; i++) p.path(z[order[i]], z[order[i + 1]], crack(p));
    p.path(nullptr, z[0], crack(p));
    p.path(z[5], nullptr, crack(p));
    p.prepare();
    Listed l = setUp(p);
    bool tried = l.log.find("Determining equation reordering") != std::string::npos;
    EXPECT_EQ(tried, transient == 1);
    // Every link between unknowns still finds its entry after any renumbering.
    for (AfLink *L = afLinkList; L; L = L->next)
      if ((L->from->flags & AFN_VARP) && (L->to->flags & AFN_VARP)) {
        ASSERT_GT(L->offDiag, 0);
        int a = L->from->equation, b = L->to->equation;
        // Only the lower triangle is stored, so the entry sits in the row of the larger equation
        // number and its column is the smaller one.
        EXPECT_EQ(l.m->s.ija[L->offDiag], a < b ? a : b);
      }
    // The numbering must not change the solution: drive the chain by a wind pressure.
    static float wind = 25.0f;
    // Links count from 1 in the order the paths were added: five make up the chain, so the sixth
    // is the one from the ambient into z[0]. The link keeps the address, hence the static
    // variable.
    afPathLinks[6]->windP = &wind;
    af_density();
    FillAfLinear(l.m);
    SolveAf(l.m, 0.0f);
    EXPECT_TRUE(af_converged(l.m->relcnvg));
    for (int i = 0; i < 6; i++) pressures[transient][i] = af_zone_node(z[i])->P;
    af_mat_free(l.m);
  }
  for (int i = 0; i < 6; i++) {
    EXPECT_NEAR(pressures[1][i], pressures[0][i], 1e-6) << "zone " << i + 1;
    // Guards against a hollow match, since two runs that left every pressure at zero would also
    // agree.
    EXPECT_NE(pressures[0][i], 0.0);
  }
}

TEST(SpCol, RowsStayAscendingWithoutDuplicates) {
  IdxVec<SpCol *> heads = alc_v<SpCol *>(1, 2, "spc");
  BlockPool *pool = blk_new(2000, "spcol");
  // The columns arrive out of order and 5 comes twice, so row 1 must end up as 1, 2, 3, 5.
  for (int c : {5, 1, 3, 5, 2}) spcol_insert(heads, &pool, 1, c);
  spcol_insert(heads, &pool, 2, 2);
  int size = 0;
  IdxVec<int> p = spcol_struct(heads, 2, &size);
  // Three row starts (two rows and the end mark) come before the five columns. Row 1 therefore
  // starts at 4, row 2 at 4 + 4 = 8, and the end mark is 9, one past the last column.
  ASSERT_EQ(size, 3 + 5);
  EXPECT_EQ(p[1], 4);
  EXPECT_EQ(p[2], 8);
  EXPECT_EQ(p[3], 9);
  int want[5] = {1, 2, 3, 5, 2};
  for (int k = 0; k < 5; k++) EXPECT_EQ(p[4 + k], want[k]);
  free_v(p, "ijf");
  blk_free(pool, "spcol");
  free_v(heads, "spc");
}

}  // namespace
