// Tests of the SIM results file: a steady run of a small network is read back by a reader
// written here from the file layout alone (little-endian fields at fixed offsets): size,
// header, index tables, the step record's values against the hand solution, the day
// summary and the trailer. Also the removal of an unwanted file and a full disk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "shell-env.h"
#include "mat-set.h"
#include "prep-project.h"
#include "result-check.h"
#include "run-files.h"
#include "sim-calendar.h"
#include "sim-common.h"
#include "sim-out.h"
#include "simulate.h"
#include "solv-af.h"
#include "solver-stats.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

/* ---- an independent reader ---------------------------------------------------------- */

struct SimBytes {
  std::vector<unsigned char> b;
  explicit SimBytes(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return;
    unsigned char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    fclose(f);
  }
  uint32_t u32(size_t at) const {
    return (uint32_t)b.at(at) | (uint32_t)b.at(at + 1) << 8 | (uint32_t)b.at(at + 2) << 16 |
           (uint32_t)b.at(at + 3) << 24;
  }
  int32_t i32(size_t at) const { return (int32_t)u32(at); }
  int16_t i16(size_t at) const { return (int16_t)((uint16_t)b.at(at) | (uint16_t)b.at(at + 1) << 8); }
  float f32(size_t at) const {
    uint32_t u = u32(at);
    float f;
    memcpy(&f, &u, 4);
    return f;
  }
};

const double PB = 101325.0, R_AIR = 287.055, T0 = 293.15;

std::string tempPath(const char *name) { return testScratchPath(name); }

/* One zone fed 0.1 kg/s by a fan from outside and leaking through an orifice (n 0.5). */
struct SteadyRun {
  PrepProject p;
  RunControl *savedRc = simRc;
  SteadyRun(int pf, int zf, int zc, int species) {
    p.rc.afcalc = 1;
    p.rc.afslae = 0;
    p.rc.afmaxi = 50;
    p.rc.afrcnvg = 1e-7f;
    p.rc.afacnvg = 1e-12f;
    p.rc.afrelax = 0.75f;
    p.rc.aflinit = 1;
    p.rc.pfsave = pf;
    p.rc.zfsave = zf;
    p.rc.zcsave = zc;
    p.rc.t_list = 3600;
    p.rc.t_step = 300;
    for (int k = 0; k < species; k++) p.addSpecies(k ? "B" : "A", 0, 1e-6f);
    Zone *z = p.zone();
    FlowElement *fan = p.element(AFE_FAN_CMF, "fan");
    afeData(fan)->v[AFE_FAN_FLOW] = 0.1f;
    FlowElement *orf = p.orifice();
    afeData(orf)->v[AFE_LAM] = 1e-4f;
    p.path(nullptr, z, fan);
    p.path(z, nullptr, orf);
    p.prepare();
    p.rc.zcsave = zc;   // preparation keeps it only for simulated contaminants
    simRc = &p.rc;
    simClock = SimClock{};
    simClock._dayofy = simClock.endDay = 32;
    simClock._stepEndTime = simClock.endTime = simClock.stepStart = 43200;
    runPlan.step = 300;
    runPlan.listStep = 3600;
    simCal.dayType = 3;
    runStats = RunStats{};
    solver_stats_reset();
    run_af_failures_reset();
    dayAmbient = DayAmbientExtremes{};
    facBins = alc_v<int32_t>(0, p.rc.afmaxi + 1, "facBins");
    af_mat_setup(&p.rc, nullptr);
  }
  ~SteadyRun() {
    af_mat_free(afMat);
    facBins = free_v(facBins, "facBins");
    simRc = savedRc;
  }
};

TEST(SimFile, SteadyRunReadsBackRecordByRecord) {
  std::string path = tempPath("nv-test-steady.sim");
  SteadyRun run(1, 1, 1, 1);
  writeSim_open_path(path.c_str());
  sim_init_steady(1);
  int32_t R = sim_record_size();
  writeSim_close(0);

  SimBytes f(path);
  const int N = 2, L = 2, n = 1, nccnd = 2;
  ASSERT_EQ(R, 24 + 4 * n + 16 * L + 16 * (N - 1) + (4 + 4 * n) * (N - 1));
  size_t records = 68 + 8 * N + 8 * nccnd + 8 * L;
  ASSERT_GE(f.b.size(), records + 2 * (size_t)R + 64);
  int h = f.i32(records + 2 * R);
  EXPECT_EQ(f.b.size(), records + 2 * (size_t)R + 64 + 4 * (size_t)(h + 1)) << "header, index, 2 records, trailer";

  int32_t header[17] = {24, 1, 2, n, 0, 0, 3600, 32, 43200, 32, 43200, 1, 1, 1, N, nccnd, L};
  for (int k = 0; k < 17; k++) EXPECT_EQ(f.i32(4 * k), header[k]) << "header word " << k;
  // node kinds and numbers (twice: the concentration index too), then the links'
  int32_t index[] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2};
  for (int k = 0; k < 12; k++) EXPECT_EQ(f.i32(68 + 4 * k), index[k]) << "index word " << k;

  // The step record: the zone pressure follows from 0.1 kg/s = C sqrt(rho) P^0.5.
  double rho = PB / (R_AIR * T0);
  double P = pow(0.1 / (0.01 * sqrt(rho)), 2.0);
  size_t s = records;
  EXPECT_EQ(f.i16(s), 32);
  EXPECT_EQ(f.i16(s + 2), 3);
  EXPECT_EQ(f.i32(s + 4), 43200);
  EXPECT_FLOAT_EQ(f.f32(s + 8), (float)T0);
  EXPECT_FLOAT_EQ(f.f32(s + 12), (float)PB);
  EXPECT_NEAR(f.f32(s + 24), 1e-6, 1e-9) << "ambient mass fraction";
  size_t links = s + 28;
  EXPECT_EQ(f.i32(links), 1);
  EXPECT_NEAR(f.f32(links + 8), 0.1, 1e-6) << "fan flow";
  EXPECT_EQ(f.i32(links + 16), 2);
  EXPECT_NEAR(f.f32(links + 20), P, 2e-4 * P) << "orifice dP: zone to ambient";
  EXPECT_NEAR(f.f32(links + 24), 0.1, 1e-6) << "orifice flow";
  size_t nodes = links + 32;
  EXPECT_EQ(f.i32(nodes), 1);
  EXPECT_FLOAT_EQ(f.f32(nodes + 4), (float)T0);
  EXPECT_NEAR(f.f32(nodes + 8), P, 2e-4 * P) << "zone gage pressure";
  EXPECT_NEAR(f.f32(nodes + 12), rho, 1e-5);
  size_t conc = nodes + 16;
  EXPECT_EQ(f.i32(conc), 1);
  EXPECT_EQ(conc + 8, records + (size_t)R);

  // The day summary: extremes of the one state, ambient extremes not started (0).
  size_t d = records + R;
  EXPECT_EQ(f.i32(d + 4), 43200);
  for (int k = 0; k < 4; k++) EXPECT_EQ(f.f32(d + 8 + 4 * k), 0.0f);
  EXPECT_NEAR(f.f32(d + 28 + 16 + 4), P, 2e-4 * P) << "largest |dP| of the orifice";
  EXPECT_NEAR(f.f32(d + 28 + 16 + 8), 0.1, 1e-6);
  EXPECT_EQ(f.i32(d + 28 + 16 + 12), 0);
  EXPECT_NEAR(f.f32(d + 28 + 32 + 4), P, 2e-4 * P);
  EXPECT_NEAR(f.f32(d + 28 + 32 + 8), P, 2e-4 * P);

  // Trailer: one airflow solve whose iteration count is the top bin.
  size_t t = records + 2 * R;
  EXPECT_GT(h, 0);
  EXPECT_EQ(f.i32(t + 16), 1) << "calls to SolveAf";
  EXPECT_GE(f.i32(t + 20), h + 1) << "fills: the start and one per trial";
  EXPECT_EQ(f.i32(t + 24), h + 1) << "skyline factorisations: the linear start and one per Newton step";
  for (int k = 0; k < h; k++) EXPECT_EQ(f.i32(t + 64 + 4 * k), 0);
  EXPECT_EQ(f.i32(t + 64 + 4 * h), 1);
  remove(path.c_str());
}

TEST(SimFile, OnlyConcentrationsWithoutContaminants) {
  std::string path = tempPath("nv-test-zc.sim");
  SteadyRun run(0, 0, 1, 0);
  writeSim_open_path(path.c_str());
  EXPECT_EQ(sim_record_size(), 24 + 4 * (2 - 1)) << "a concentration record is its number alone";
  writeSim_stepTime(43200);
  writeSim_close(0);
  SimBytes f(path);
  // header, index (nodes twice, links), one record, trailer with one bin (all zero: h = 0)
  EXPECT_EQ(f.b.size(), 68u + 16 + 16 + 16 + 28 + 64 + 4);
  EXPECT_EQ(f.i32(60), 2) << "nccnd";
  remove(path.c_str());
}

TEST(SimFile, NothingSavedRemovesAnOldFileWhenTheRunIsKept) {
  SteadyRun run(0, 0, 0, 0);
  std::string dir = tempPath("");
  snprintf(_pdrive, sizeof _pdrive, "%s", "");
  snprintf(_pdir, sizeof _pdir, "%s", dir.c_str());
  snprintf(_prjname, sizeof _prjname, "%s", "nv-test-old");
  std::string path = dir + "nv-test-old.sim";
  FILE *old = fopen(path.c_str(), "wb");
  ASSERT_TRUE(old);
  fputs("old results", old);
  fclose(old);
  writeSim_open_or_remove(&run.p.rc);
  EXPECT_FALSE(writeSim_is_open());
  run_results_close_all(1);   // a run that does not end leaves it
  EXPECT_TRUE(fileExists(path));
  writeSim_open_or_remove(&run.p.rc);
  run_results_close_all(0);
  EXPECT_FALSE(fileExists(path));
  _pdir[0] = _prjname[0] = 0;
}

TEST(SimFile, FullDiskEndsTheRun) {
#if defined(_WIN32)
  GTEST_SKIP() << "no file size limit there";
#else
  // A file of the test's folder that may not grow past 256 bytes: a full disk.
  const std::string full = testScratchPath("full.sim");
  remove(full.c_str());
  SteadyRun run(1, 1, 0, 0);
  ReportCapture cap;
  {
    FileSizeLimit limit(256);
    EXPECT_THROW(
        {
          writeSim_open_path(full.c_str());
          for (int i = 0; i < 2000; i++) writeSim_stepTime(0);
          writeSim_close(0);
        },
        NvFatalExit);
  }
  EXPECT_TRUE(cap.contains("fwrite failed"));
  EXPECT_FALSE(writeSim_is_open());
  EXPECT_TRUE(run_result_is_open(RESULT_SIM)) << "the exit routine must still find it to delete it";
  writeSim_close(1);  // as the exit routine does: only the project's own file may go
  EXPECT_FALSE(run_result_is_open(RESULT_SIM));
  EXPECT_TRUE(fileExists(full)) << "a removal must never touch a path that is not the project's SIM file";
#endif
}

/* ---- values that do not fit -------------------------------------------------------------- */

/* A value bound for a float field that is not finite or beyond the float range (3.4e38) is
 * never written as inf or NaN: the run ends with a FATAL naming the item, the day and the
 * time (the SIM file is then removed by the exit routine). */
struct OverflowCase {
  const char *what;
  void (*spoil)(void);
  const char *message;   // null: only the FATAL's start is checked (NaN prints differently)
};
void PrintTo(const OverflowCase &c, std::ostream *os) { *os << c.what; }
class SimOverflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(SimOverflow, IsFatalNamingItemDayAndTime) {
  const OverflowCase &c = GetParam();
  std::string path = tempPath("nv-test-overflow.sim");
  SteadyRun run(1, 1, 1, 1);
  sim_init_steady(0);
  writeSim_open_path(path.c_str());
  c.spoil();
  ReportCapture cap;
  EXPECT_THROW(writeSim_stepTime(43200), NvFatalExit);
  EXPECT_TRUE(cap.contains("FATAL")) << cap.all;
  EXPECT_TRUE(cap.contains("SIM value out of range: ")) << cap.all;
  EXPECT_TRUE(cap.contains(" on Feb01 12:00:00")) << cap.all;
  if (c.message) EXPECT_TRUE(cap.contains(c.message)) << cap.all;
  writeSim_close(1);
  remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SimOverflow,
    ::testing::Values(
        OverflowCase{"zone temperature 1e39 K", [] { afZoneNodes[1]->T = 1e39; }, "temperature of node 1 = 1e+39"},
        OverflowCase{"orifice pressure difference inf", [] { afPathLinks[2]->dP = HUGE_VAL; },
                     "pressure difference of link 2 = inf"},
        OverflowCase{"fan flow -3.5e38", [] { afPathLinks[1]->F0 = -3.5e38; }, "flow F0 of link 1 = -3.5e+38"},
        OverflowCase{"barometric pressure 1e300", [] { afSim.Pb = 1e300; },
                     "barometric pressure of the ambient = 1e+300"},
        OverflowCase{"zone mass fraction NaN", [] { afZoneNodes[1]->Mf[0] = std::nan(""); },
                     "mass fraction of A of node 1"}), ParamName());

/* The airflow solve's results are checked where they are computed: a fan flow that is not a
 * number is caught in the fill, naming the link and the step's day and time; a pressure that
 * overflowed is caught after the solve, naming the node, before the densities, the transport
 * or a result file take it. */
TEST(SolveFinite, NaNAirflowIsFatalNamingLinkDayAndTime) {
  SteadyRun run(1, 1, 0, 0);
  afeData(run.p.elems[0].kind == AFE_FAN_CMF ? &run.p.elems[0] : &run.p.elems[1])->v[AFE_FAN_FLOW] = std::nanf("");
  ReportCapture cap;
  EXPECT_THROW(sim_init_steady(0), NvFatalExit);
  EXPECT_TRUE(cap.contains("Non-finite airflow in link 1 ")) << cap.all;
  EXPECT_TRUE(cap.contains(" on Feb01 12:00:00")) << cap.all;
}

TEST(SolveFinite, OverflowedPressureIsFatalNamingNodeDayAndTime) {
  SteadyRun run(1, 1, 0, 0);
  sim_init_steady(0);
  ReportCapture quiet;
  af_check_finite();
  EXPECT_EQ(quiet.count("FATAL"), 0) << "a converged solution passes";
  afZoneNodes[1]->P = HUGE_VAL;
  ReportCapture cap;
  EXPECT_THROW(af_check_finite(), NvFatalExit);
  EXPECT_TRUE(cap.contains("Solution is not finite: pressure of node 1 = inf on Feb01 12:00:00")) << cap.all;
  afZoneNodes[1]->P = 0.0;
  afPathLinks[2]->F1 = std::nan("");
  ReportCapture link;
  EXPECT_THROW(af_check_finite(), NvFatalExit);
  EXPECT_TRUE(link.contains("Solution is not finite: flow F1 of link 2 = ")) << link.all;
}

/* The contaminant check names the node and the species: the test for negative mass fractions
 * (x < 0) lets NaN through. */
TEST(SolveFinite, NaNMassFractionIsFatalNamingNodeAndSpecies) {
  SteadyRun run(0, 0, 0, 2);
  ReportCapture quiet;
  mf_check_finite(0, 2, nullptr, nullptr);   // all finite: nothing
  EXPECT_EQ(quiet.count("FATAL"), 0);
  afZoneNodes[1]->Mf[1] = std::nan("");
  ReportCapture cap;
  EXPECT_THROW(mf_check_finite(0, 2, nullptr, nullptr), NvFatalExit);
  EXPECT_TRUE(cap.contains("Solution is not finite: mass fraction of B in node 1 = ")) << cap.all;
  EXPECT_TRUE(cap.contains(" on Feb01 12:00:00")) << cap.all;
  afZoneNodes[1]->Mf[1] = 0.0;
  ReportCapture other;
  EXPECT_NO_THROW(mf_check_finite(0, 1, nullptr, nullptr)) << "species B is not in this system";
}

/* ---- extremes ------------------------------------------------------------------------ */

TEST(DayExtremes, GrowWithEachStepAndStartAgain) {
  SteadyRun run(1, 1, 0, 0);
  AfLink *orf = afPathLinks[2];
  AfNode *z = afZoneNodes[1];
  afSim.Ws = 3.0f;
  orf->dP = 4.0;
  orf->F0 = -0.2;
  orf->F1 = 0.05;
  z->Pgage = 4.0f;
  day_extremes_init();
  EXPECT_EQ(dayAmbient.Wmax, 3.0f);
  EXPECT_FLOAT_EQ(orf->dayMaxFlow, 0.2f);
  afSim.Ws = 5.0f;
  orf->dP = -6.0;
  z->Pgage = -1.0f;
  extremes_update();
  afSim.Ws = 1.0f;
  z->Pgage = 9.0f;
  extremes_update();
  EXPECT_EQ(dayAmbient.Wmax, 5.0f);
  EXPECT_EQ(dayAmbient.Wmin, 1.0f);
  EXPECT_FLOAT_EQ(orf->dayMaxDp, 6.0f);
  EXPECT_EQ(z->PgageMax, 9.0f);
  EXPECT_EQ(z->PgageMin, -1.0f);
  afSim.Ws = 0.0f;
}

}  // namespace
