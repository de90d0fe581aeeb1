// Tests of the short time step transport on small networks with flows set by hand: the
// tridiagonal solver, duct dispersion, junction mixing in flow order (two ducts into one,
// a chain, a loop broken at its weakest link without counting its flow twice), leaks, the
// junction temperature, one-dimensional zone cells (attachment, a source range, plug flow)
// and duct columns (a front's travel, the switch back to the fixed grid with the mass kept).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "af-prep.h"
#include "ctrl-bind.h"
#include "duct-net.h"
#include "shell-env.h"
#include "prep-project.h"
#include "prj-read.h"
#include "simulate.h"
#include "sts-1d.h"
#include "sts.h"
#include "test-support.h"

namespace {

// The length of the step the cases take (s), as the loop hands it to each step.
float stepLength = 0.0f;

TEST(Sts, TridiagonalSolveMatchesAKnownSolution) {
  // 4 x 4: diagonal 4, off-diagonals -1; x = (1, 2, 3, 4) gives b = (2, 4, 6, 13).
  TdRow A[4];
  for (int j = 0; j < 4; j++) A[j] = TdRow{j > 0 ? -1.0 : 0.0, 4.0, j < 3 ? -1.0 : 0.0, 0.0};
  ASSERT_EQ(tridiag_factor(A, 3), -1);
  double b[4] = {2, 4, 6, 13};
  tridiag_solve(A, b, 3);
  for (int j = 0; j < 4; j++) EXPECT_NEAR(b[j], j + 1.0, 1e-12);
  TdRow Z[2] = {{0, 0, 1, 0}, {1, 1, 0, 0}};
  EXPECT_EQ(tridiag_factor(Z, 1), 0);   // a zero pivot is reported by its row
}

TEST(Sts, DuctDispersionLaminarPerSpeciesTurbulentShared) {
  double dh = 0.2, u = 0.5;
  // Taylor: Dm + (dh u)^2 / (192 Dm)
  EXPECT_NEAR(duct_dispersion(1999, u, dh, 2e-5), 2e-5 + 0.01 / (192 * 2e-5), 1e-12);
  EXPECT_NE(duct_dispersion(1999, u, dh, 2e-5), duct_dispersion(1999, u, dh, 1e-5));
  double turb = (1.35 * pow(2000.0, -0.125) + 3e7 * pow(2000.0, -2.1)) * dh * u;
  EXPECT_NEAR(duct_dispersion(2000, u, dh, 2e-5), turb, 1e-12);
  EXPECT_EQ(duct_dispersion(2000, u, dh, 2e-5), duct_dispersion(2000, u, dh, 1e-5));
}

/* A prepared network with the run control as the step reads it. */
struct StsNet {
  PrepProject p;
  FILE *log = nullptr;
  StsNet() {
    p.addSpecies("A");
    p.rc.mf_solver = 1;
    p.rc.sim_mf = 2;
  }
  void prepare(float dt) {
    p.prepare();
    simRc = &p.rc;
    stepLength = dt;
    runPlan.step = (int32_t)dt;
    simClock._stepEndTime = (int32_t)dt;
    log = tmpfile();
    xlog = log;
    runStats = RunStats();
    sts_setup();
    // Zone air as a run holds it (standard air): a zone without air mass would divide 0 by 0.
    for (AfNode *n = afNodeList; n; n = n->next)
      if (n->kind == 0 && n != afAmbient) n->mass = 1.2041 * n->volume;
  }
  ~StsNet() {
    sts_free();
    xlog = nullptr;
    if (log) fclose(log);
  }
  std::string logText() {
    std::string s;
    fflush(log);
    rewind(log);
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, log)) > 0) s.append(buf, n);
    return s;
  }
};

static void flow(AfLink *L, double F) { L->F0 = F, L->F1 = 0.0; }

TEST(Sts, JunctionMixesTwoDuctsAndAChainPassesItsUpstreamValue) {
  StsNet n;
  Zone *z = n.p.zone();
  n.p.path(nullptr, z, n.p.orifice());
  FlowElement *e = n.p.duct("d", 0.2f, 0.0314f);
  Junction *a = n.p.junction(z, 0), *b = n.p.junction(z, 0), *c = n.p.junction(z, 0), *d = n.p.junction(nullptr, 1);
  n.p.segment(a, c, e, 1.0f);   // 1: a -> c
  n.p.segment(b, c, e, 1.0f);   // 2: b -> c
  n.p.segment(c, d, e, 1.0f);   // 3: c -> d
  n.prepare(60.0f);
  for (int j = 1; j <= 4; j++) afJctNodes[j]->mass = 0.0;   // pure mixing points
  afJctNodes[1]->Mf[0] = 1e-4;
  afJctNodes[2]->Mf[0] = 3e-4;
  afJctNodes[3]->Mf[0] = 0.0;
  afJctNodes[4]->Mf[0] = 0.0;
  flow(afDuctLinks[3], 0.4);   // listed first: the order must come from the flows
  flow(afDuctLinks[1], 0.1);
  flow(afDuctLinks[2], 0.3);
  solve_STS(stepLength);
  double mix = (0.1 * 1e-4 + 0.3 * 3e-4) / 0.4;
  EXPECT_NEAR(afJctNodes[3]->Mf[0], mix, 1e-15);
  EXPECT_NEAR(afJctNodes[4]->Mf[0], mix, 1e-15);   // the chain's end in the same step
  EXPECT_DOUBLE_EQ(afJctNodes[1]->Mf[0], 1e-4);
}

TEST(Sts, ResultThatIsNotFiniteIsFatalNamingNodeSpeciesAndTime) {
  // A NaN passes the test for negative mass fractions; the step must not hand it on.
  StsNet n;
  Zone *z = n.p.zone();
  n.p.path(nullptr, z, n.p.orifice());
  n.p.path(z, nullptr, n.p.orifice());
  n.prepare(60.0f);
  simClock._dayofy = 32;
  AfNode *zn = afZoneNodes[1];
  zn->mass = 120.0;
  zn->sumAbsF = 0.2;
  zn->Mf[0] = NAN;
  flow(afPathLinks[1], 0.1);
  flow(afPathLinks[2], 0.1);
  ReportCapture r;
  EXPECT_THROW(solve_STS(stepLength), NvFatalExit);
  EXPECT_TRUE(r.contains("FATAL Solution is not finite: mass fraction of A in node " + std::to_string(zn->nr) + " = "))
      << r.all;
  EXPECT_TRUE(r.contains(" on Feb01 00:01:00")) << r.all;
}

TEST(Sts, NegativeFractionIsFatalAfterEveryValueWasFoundFinite) {
  // Zone 1 goes negative in the step, zone 2 (later in the list) holds a NaN: the finite
  // test comes first and names zone 2; without the NaN the negative zone is named.
  for (bool withNaN : {true, false}) {
    StsNet n;
    Zone *a = n.p.zone();
    Zone *b = n.p.zone();
    n.p.path(nullptr, a, n.p.orifice());
    n.p.path(a, b, n.p.orifice());
    n.p.path(b, nullptr, n.p.orifice());
    n.prepare(60.0f);
    AfNode *za = afZoneNodes[1], *zb = afZoneNodes[2];
    for (AfNode *z : {za, zb}) {
      z->mass = 120.0;
      z->sumAbsF = 0.2;
    }
    za->Mf[0] = -1e-3;
    zb->Mf[0] = withNaN ? NAN : 0.0;
    for (int i = 1; i <= 3; i++) flow(afPathLinks[i], 0.1);
    ReportCapture r;
    EXPECT_THROW(solve_STS(stepLength), NvFatalExit);
    if (withNaN) {
      EXPECT_TRUE(r.contains("Solution is not finite: mass fraction of A in node " + std::to_string(zb->nr))) << r.all;
      EXPECT_FALSE(r.contains("Mf < 0")) << r.all;
    } else {
      EXPECT_TRUE(r.contains("FATAL Mf < 0, node " + std::to_string(za->nr))) << r.all;
    }
  }
}

TEST(Sts, LoopIsBrokenAtTheWeakestLinkWithoutCountingItsFlowTwice) {
  // Terminal 1 takes 0.8 kg/s from the zone into junction 2; duct 1 carries 1.0 kg/s from
  // junction 2 to junction 3 and duct 2 returns 0.2 kg/s (a fan loop); 0.8 kg/s leaves
  // junction 3 through terminal 4. Both junctions wait for each other: duct 2, with 0.2 of
  // junction 2's 1.0 kg/s inflow, is the weakest link.
  StsNet n;
  Zone *z = n.p.zone();
  n.p.path(nullptr, z, n.p.orifice());
  FlowElement *e = n.p.duct("d", 0.2f, 0.0314f);
  Junction *t1 = n.p.junction(z, 1), *j2 = n.p.junction(z, 0), *j3 = n.p.junction(z, 0), *t4 = n.p.junction(z, 1);
  n.p.segment(t1, j2, e, 1.0f);
  n.p.segment(j2, j3, e, 1.0f);
  n.p.segment(j3, j2, e, 1.0f);
  n.p.segment(j3, t4, e, 1.0f);
  n.prepare(60.0f);
  for (int j = 1; j <= 4; j++) afJctNodes[j]->mass = 0.0;
  AfNode *zn = afZoneNodes[1];
  zn->Mf[0] = 5e-4;
  zn->mass = 120.0;
  zn->sumAbsF = 1.6;
  afJctNodes[3]->Mf[0] = 1e-4;   // what junction 3 held before the step
  flow(afTermLinks[1], -0.8);    // zone into terminal 1
  flow(afDuctLinks[1], 0.8);
  flow(afDuctLinks[2], 1.0);
  flow(afDuctLinks[3], 0.2);
  flow(afDuctLinks[4], 0.8);
  flow(afTermLinks[4], 0.8);     // terminal 4 into the zone
  solve_STS(stepLength);
  // The zone is updated first: 0.8 kg/s out, 0.8 kg/s of junction 4's 0 in:
  // Cz = M C0 / (M + dt F) = 120 x 5e-4 / 168. Junction 2 is finished when duct 3 (the
  // weakest link) is in: (0.8 Cz + 0.2 x 1e-4) / 1.0; its inflow is 1.0 kg/s, not 1.2.
  double Cz = 120 * 5e-4 / 168;
  EXPECT_NEAR(zn->Mf[0], Cz, 1e-15);
  double j2Mf = (0.8 * Cz + 0.2 * 1e-4) / 1.0;
  EXPECT_NEAR(afJctNodes[2]->Mf[0], j2Mf, 1e-15);
  EXPECT_NEAR(afJctNodes[3]->Mf[0], j2Mf, 1e-15);
  EXPECT_NE(n.logText().find("Weakest Link: 3, ratio 0.20000"), std::string::npos) << n.logText();
}

TEST(Sts, LeakCarriesTheJunctionsMassFractionsIntoTheZone) {
  StsNet n;
  Zone *z = n.p.zone(AFN_VARP | AFN_VARC, 10.0f);
  n.p.path(nullptr, z, n.p.orifice());
  FlowElement *e = n.p.duct("d", 0.2f, 0.0314f, 1.0f, 10.0f);
  Junction *a = n.p.junction(z, 0), *b = n.p.junction(nullptr, 1);
  n.p.segment(a, b, e, 10.0f);
  n.prepare(10.0f);
  ASSERT_TRUE(stsDuctLists.leaks);
  AfLink *leak = stsDuctLists.leaks->link;
  AfNode *zn = afZoneNodes[1];
  zn->Mf[0] = 0.0;
  zn->mass = 12.0;
  zn->sumAbsF = 0.02;
  leak->from->Mf[0] = 2e-3;
  leak->from->mass = 0.0;
  flow(leak, 0.01);
  flow(afPathLinks[1], -0.01);   // out to the ambient
  solve_STS(stepLength);
  // C = dt F Cj / (M + dt F)
  EXPECT_NEAR(zn->Mf[0], 10.0 * 0.01 * 2e-3 / (12.0 + 0.1), 1e-15);
}

TEST(Sts, JunctionTemperatureIsTheHeatCapacityWeightedMean) {
  StsNet n;
  n.p.rc.sim_vjt = 1;
  Zone *z = n.p.zone();
  n.p.path(nullptr, z, n.p.orifice());
  FlowElement *e = n.p.duct("d", 0.2f, 0.0314f);
  Junction *a = n.p.junction(z, 0), *b = n.p.junction(z, 0), *c = n.p.junction(nullptr, 1);
  n.p.segment(a, c, e, 1.0f);
  n.p.segment(b, c, e, 1.0f);
  n.prepare(60.0f);
  for (int j = 1; j <= 3; j++) afJctNodes[j]->mass = 0.0;
  afJctNodes[1]->T = 300.0, afJctNodes[1]->cp = 1000.0f;
  afJctNodes[2]->T = 280.0, afJctNodes[2]->cp = 1100.0f;
  flow(afDuctLinks[1], 0.1);
  flow(afDuctLinks[2], 0.3);
  solve_STS(stepLength);
  double want = (0.1 * 1000 * 300 + 0.3 * 1100 * 280) / (0.1 * 1000 + 0.3 * 1100);
  EXPECT_NEAR(afJctNodes[3]->T, want, 1e-9);
}

/* A corridor 10 m long along x (volume 20 m3) in 10 cells of 1 m; path 1 from outdoors at
 * x = 0, path 2 out at x = 10 (the far end of the axis). */
struct Corridor : StsNet {
  Zone *z;
  FlowPath *in, *out;
  Corridor() {
    z = p.zone(AFN_VARP | AFN_VARC, 20.0f);
    z->axs = 1;
    z->X1 = 0, z->X2 = 10, z->H1 = z->H2 = 1.0f;
    z->celldx = 1.0f;
    in = p.path(nullptr, z, p.orifice());
    out = p.path(z, nullptr, p.orifice());
    in->X = 0.0f;
    out->X = 10.0f;
  }
  /* Zone node zn (24 kg of air, every cell at 1e-3) swept end to end by 0.024 kg/s of clean air. */
  static void flush(AfNode *zn) {
    zn->mass = 24.0;
    zn->sumAbsF = 0.048;
    for (StsCell *cell = zn->cdzn->cells; cell; cell = cell->next) cell->Mf[0] = 1e-3;
    zn->Mf[0] = 1e-3;
    flow(afPathLinks[1], 0.024);
    flow(afPathLinks[2], 0.024);
  }
};

TEST(Sts, OneDimZoneAttachesLinksAtTheAxisEndsToTheEndCells) {
  Corridor c;
  c.prepare(10.0f);
  AfNode *zn = afZoneNodes[1];
  ASSERT_TRUE(zn->cdzn);
  EXPECT_EQ(zn->cdzn->N, 10);
  EXPECT_EQ(afPathLinks[1]->stsTo, &zn->cdzn->cells[0]);
  EXPECT_EQ(afPathLinks[2]->stsFrom, &zn->cdzn->cells[9]);   // x = L: the last cell
  EXPECT_EQ(afPathLinks[2]->MfFrom, zn->cdzn->cells[9].Mf);
  StsRange r = sts_range(zn, (const float[3]){2.5f, 0, 0}, (const float[3]){5.5f, 0, 0}, "Source", 1);
  EXPECT_EQ(r.first, &zn->cdzn->cells[2]);
  EXPECT_EQ(r.count, 4);   // cells 2..5, a quarter each
}

TEST(Sts, OneDimZoneOfManyCellsIsServedByThePreparationPool) {
  // 2000 cells of 5 mm: their records (over 100 kB) are far more than one pool block holds.
  Corridor c;
  c.z->celldx = 0.005f;
  c.prepare(10.0f);
  AfNode *zn = afZoneNodes[1];
  ASSERT_TRUE(zn->cdzn);
  ASSERT_EQ(zn->cdzn->N, 2000);
  EXPECT_GT(sizeof(StsCell) * 2000, (size_t)32000);
  EXPECT_EQ(afPathLinks[2]->stsFrom, &zn->cdzn->cells[1999]);
  EXPECT_EQ(zn->cdzn->cells[1998].next, &zn->cdzn->cells[1999]);
  // Flushed with clean air: the mean falls as C0 (1 - F dt / M) while the front is inside.
  c.flush(zn);
  solve_STS(stepLength);
  EXPECT_NEAR(zn->Mf[0], 1e-3 * (1 - 0.024 * 10.0 / 24.0), 1e-9);
}

TEST(Sts, OneDimZoneSensorReadsItsCell) {
  Corridor c;
  CtrlSns *d = c.p.sensor(1, 0, 1, &c.p.species[0]);
  d->X = 7.2f;   // relative height 0 above the zone: on the axis
  c.p.control(CTRL_SNS, 1, d);
  c.prepare(10.0f);
  ASSERT_TRUE(CtrlSimLst);
  AfNode *zn = afZoneNodes[1];
  EXPECT_EQ(CtrlSimLst[1].sensed, &zn->cdzn->cells[7].Mf[0]);
}

TEST(Sts, OneDimZonePointBeyondTheAxisIsFatal) {
  Corridor c;
  c.out->X = 12.0f;
  ReportCapture r;
  EXPECT_THROW(c.prepare(10.0f), NvFatalExit);
  EXPECT_TRUE(r.contains("Invalid zone cell index: Path 2 in zone 1, indx=12 max=10")) << r.all;
}

TEST(Sts, OneDimZoneFlushedEndToEndIsAPlugFlow) {
  // F = 0.024 kg/s through M = 24 kg of clean-swept tracer: the front leaves at M/F = 1000 s.
  // Before it nears the far end the mean falls as C0 (1 - F t / M), exactly what flows out
  // at C0; long after it, nothing is left.
  Corridor c;
  c.prepare(10.0f);
  AfNode *zn = afZoneNodes[1];
  c.flush(zn);
  for (int s = 1; s <= 10; s++) {
    solve_STS(stepLength);
    EXPECT_NEAR(zn->Mf[0], 1e-3 * (1 - 0.024 * 10.0 * s / 24.0), 1e-9) << "step " << s;
  }
  for (int s = 11; s <= 400; s++) solve_STS(stepLength);
  EXPECT_LT(zn->Mf[0], 1e-6);
  EXPECT_EQ(runStats.cdzSim, 400);
}

/* One duct 10 m long (A = 0.0314 m2) between an outdoor terminal and a junction. */
struct DuctColumn : StsNet {
  DuctColumn() {
    Zone *z = p.zone();
    p.path(nullptr, z, p.orifice());
    FlowElement *e = p.duct("d", 0.2f, 0.0314f);
    Junction *a = p.junction(nullptr, 1), *b = p.junction(z, 0);
    p.segment(a, b, e, 10.0f);
    p.rc.sim_1dd = 1;
    p.rc.celldx = 1.0f;
  }
  StsDuct *duct() { return stsDuctLists.ducts; }
  double mass() {   // tracer per unit of density and area in the active interior (m kg/kg)
    LagData *g = duct()->lag;
    double s = 0;
    for (LagCell *c = g->first->next; c != g->last; c = c->next) s += c->Mf[0] * c->len;
    return s;
  }
};

TEST(Sts, DuctColumnSpeciesWithoutDiffusionIsRefused) {
  DuctColumn d;
  d.p.species[0].Dm = 0.0f;
  ReportCapture r;
  EXPECT_THROW(d.prepare(1.0f), NvFatalExit);
  EXPECT_TRUE(r.contains("molecular diffusion coefficient above 0: species A")) << r.all;
}

TEST(Sts, DuctColumnCarriesAFrontAndReturnsToTheFixedGridWithItsMass) {
  DuctColumn d;
  d.p.species[0].Dm = 2e-5f;
  d.prepare(1.0f);
  ASSERT_EQ(d.duct()->lag->N, 10);
  AfNode *from = afJctNodes[1], *to = afJctNodes[2];
  from->rho = to->rho = 1.2;
  from->mu = to->mu = 1.81625e-5f;
  from->mass = to->mass = 0.0;
  from->Mf[0] = 1e-3;
  to->Mf[0] = 0.0;
  for (LagCell *c = d.duct()->lag->first;; c = c->next) {
    c->Mf[0] = 0.0;
    if (c == d.duct()->lag->last) break;
  }
  // u = F / (rho A) = 2.5 m/s: 2.5 cells a step, cells move. L rho A / F = 10 / 2.5 = 4 s.
  double F = 2.5 * 1.2 * 0.0314;
  flow(afDuctLinks[1], F);
  afZoneNodes[1]->sumAbsF = 0.0;
  solve_STS(stepLength);
  EXPECT_EQ(d.duct()->lag->mode, 1);
  EXPECT_LT(to->Mf[0], 1e-9);   // the front is 2.5 m in
  for (int s = 2; s <= 3; s++) solve_STS(stepLength);
  EXPECT_LT(to->Mf[0], 1e-5);   // 7.5 m in, spread over about sqrt(2 D t) = 1 m
  for (int s = 4; s <= 6; s++) solve_STS(stepLength);
  EXPECT_GT(to->Mf[0], 0.98e-3);   // arrived after 4 s
  for (int s = 7; s <= 16; s++) solve_STS(stepLength);
  EXPECT_NEAR(to->Mf[0], 1e-3, 1e-9);   // the column is all outdoor air
  EXPECT_GT(runStats.ductsLagrangian, 0);
  // The flow falls to a tenth of a cell per step: resampled onto the fixed grid, mass kept.
  double before = 10.0 * 1e-3;
  flow(afDuctLinks[1], F / 25);
  from->Mf[0] = 1e-3;
  solve_STS(stepLength);
  EXPECT_EQ(d.duct()->lag->mode, 0);
  EXPECT_GT(runStats.ductsEulerian, 0);
  EXPECT_NEAR(d.mass(), before, 1e-9 * before);
}

}  // namespace
