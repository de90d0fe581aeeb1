// Tests of the restart file: the byte layout read back by hand, a three-day run against a
// one-day run restarted twice from its records, records that must not be used (short,
// mismatched, missing, not fitting the start, not finite) leaving the state untouched, and
// the file a restart run started from surviving a failed run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "af-density.h"
#include "ctrl-bind.h"
#include "io-fault-hook.h"
#include "ctrl-kinds.h"
#include "le-pack.h"
#include "prj-read.h"
#include "run-mode.h"
#include "test-param-name.h"
#include "test-support.h"
#include "time-convert.h"
#include "test-sim-transient-net.h"
#include "output-batch.h"
#include "run-log.h"

namespace {

std::vector<unsigned char> readAll(const std::string &path) {
  std::vector<unsigned char> b;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return b;
  unsigned char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
  fclose(f);
  return b;
}
void writeAll(const std::string &path, const std::vector<unsigned char> &b) {
  FILE *f = fopen(path.c_str(), "wb");
  if (b.size()) fwrite(b.data(), 1, b.size(), f);
  fclose(f);
}
int32_t i32(const std::vector<unsigned char> &b, size_t at) {
  return (int32_t)((uint32_t)b.at(at) | (uint32_t)b.at(at + 1) << 8 | (uint32_t)b.at(at + 2) << 16 |
                   (uint32_t)b.at(at + 3) << 24);
}
double f64(const std::vector<unsigned char> &b, size_t at) {
  uint64_t u = 0;
  for (int i = 0; i < 8; i++) u |= (uint64_t)b.at(at + i) << (8 * i);
  double v;
  memcpy(&v, &u, 8);
  return v;
}
bool fileExists(const std::string &path) {
  FILE *f = fopen(path.c_str(), "rb");
  if (f) fclose(f);
  return f != nullptr;
}

// The header and the species part of one contaminant: the first record's offset.
const size_t RH = RST_HEADER_BYTES + 4 + RST_NAME_BYTES;
static_assert(RH == 60, "ten header words, the tag and one name");

/* The run log as a temporary file while it lives. */
struct XlogCapture {
  FILE *saved = xlog;
  XlogCapture() { xlog = tmpfile(); }
  ~XlogCapture() {
    fclose(xlog);
    xlog = saved;
  }
  std::string text() {
    fflush(xlog);
    rewind(xlog);
    std::string s;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, xlog)) > 0) s.append(buf, n);
    return s;
  }
};

/* ---- layout --------------------------------------------------------------------------- */

/* Two nodes, two links, one tracer and one eds source: SizeData = 8 + 8 (4 x 2 + 3 x 2 +
 * 1 x 2 + 4 + the flow state block's 4 x 2 + the run block's 3 + 4 x 2) = 320, and every
 * field sits where the layout puts it, little-endian. */
TEST(RestartFile, HeaderAndRecordFieldsAtTheirOffsets) {
  LoopGuard g;
  g.clock(20, 0, 22, 43200, 600);
  TracerNet t(60.0, 0.01, 2.5e-4, 1.0f, 1e-6, 1e-4);
  std::string path = transientTempPath("nv-restart-layout.rst");
  rstPathOverride = path.c_str();
  t.zone->T = 295.0;
  t.zone->P = -1.25;
  t.zone->R = 287.1;
  t.net.links[0]->F0 = 0.01;
  t.net.links[0]->F1 = -0.002;
  t.net.links[0]->dP = 3.5;
  CssState *s = css_state(&t.source->sim);
  s->started = 1;
  s->startDay = 20;
  s->startTime = 600;
  s->G0 = 7.5e-7;
  g.rc.afrcnvg = 0.02f;
  g.rc.afacnvg = 1e-6f;
  runStats.lastStep = 450.0f;
  t.zone->flags |= AFN_VARP | AFN_VOL | AFN_STORE;   // its storage term counts
  t.zone->dMdt = -2.5e-5;
  t.zone->rho = 1.19;
  t.ambt->rho = 1.29;
  t.zone->fillSource = 1e-3;
  t.net.links[0]->stack = -0.75;
  t.net.links[0]->solverState = 0.125f;
  DuctLinkData duct = {};   // link 2 a duct's
  duct.v[DLD_LASTG] = 4.75f;
  duct.v[DLD_LASTRE] = 3125.5f;
  t.net.links[1]->duct = &duct;
  t.net.links[1]->stack = 2.5;
  set_urst_init();
  EXPECT_EQ(rstHeader.SizeData, 320);
  rst_open();
  rstput(21, 86400);
  rstput(22, 43200);
  rst_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  std::vector<unsigned char> b = readAll(path);
  t.net.links[1]->duct = nullptr;
  ASSERT_EQ(b.size(), RH + 2 * 320u);
  const int32_t header[10] = {0, 0, 1, 0, 0, 1, 0, 20, 22, 320};
  for (int i = 0; i < 10; i++) EXPECT_EQ(i32(b, 4 * (size_t)i), header[i]) << "header word " << i;
  // The species part: "NVSF", then the one name "tracer" in a field of 16 zero-padded bytes.
  EXPECT_EQ(std::string(b.begin() + 40, b.begin() + 44), "NVSF");
  EXPECT_EQ(std::string(b.begin() + 44, b.begin() + 60), std::string("tracer\0\0\0\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(i32(b, RH), 21);
  EXPECT_EQ(i32(b, RH + 4), 86400);
  EXPECT_EQ(f64(b, RH + 8), 295.0);        // zone T, P, R, mass
  EXPECT_EQ(f64(b, RH + 16), -1.25);
  EXPECT_EQ(f64(b, RH + 24), 287.1);
  EXPECT_EQ(f64(b, RH + 32), 60.0);
  EXPECT_EQ(f64(b, RH + 72), 0.01);        // link 1 F0, F1, dP after 8 node doubles
  EXPECT_EQ(f64(b, RH + 80), -0.002);
  EXPECT_EQ(f64(b, RH + 88), 3.5);
  EXPECT_EQ(f64(b, RH + 120), 2.5e-4);     // zone tracer after 6 link doubles
  EXPECT_EQ(f64(b, RH + 128), 0.0);        // ambient tracer
  EXPECT_EQ(f64(b, RH + 136), 1.0);        // eds: started, start day, start time, start rate
  EXPECT_EQ(f64(b, RH + 144), 20.0);
  EXPECT_EQ(f64(b, RH + 152), 600.0);
  EXPECT_EQ(f64(b, RH + 160), 7.5e-7);
  EXPECT_EQ(f64(b, RH + 168), -0.75);      // flow state: link 1's stack pressure, its last
  EXPECT_EQ(f64(b, RH + 176), 0.125);      // curve solution, no duct friction starts
  EXPECT_EQ(f64(b, RH + 184), 0.0);
  EXPECT_EQ(f64(b, RH + 192), 0.0);
  EXPECT_EQ(f64(b, RH + 200), 2.5);        // link 2, a duct's: its friction model's starts
  EXPECT_EQ(f64(b, RH + 208), 0.0);
  EXPECT_EQ(f64(b, RH + 216), 4.75);
  EXPECT_EQ(f64(b, RH + 224), 3125.5);
  EXPECT_EQ(f64(b, RH + 232), (double)0.02f);   // run block: afrcnvg, afacnvg, the last step,
  EXPECT_EQ(f64(b, RH + 240), (double)1e-6f);   // no control node, each node's storage term
  EXPECT_EQ(f64(b, RH + 248), 450.0);
  EXPECT_EQ(f64(b, RH + 256), -2.5e-5);    // the zone
  EXPECT_EQ(f64(b, RH + 264), 0.0);        // the ambient: no storage
  EXPECT_EQ(f64(b, RH + 272), 1.19);       // the densities: zone, ambient
  EXPECT_EQ(f64(b, RH + 280), 1.29);
  EXPECT_EQ(f64(b, RH + 288), 1e-3);       // the net air sources the last fill counted
  EXPECT_EQ(f64(b, RH + 296), 0.0);
  EXPECT_EQ(f64(b, RH + 304), 60.0);       // the air masses of the last non-trace step (none
  EXPECT_EQ(f64(b, RH + 312), f64(b, RH + 64));   // here: each node's own)
  EXPECT_EQ(i32(b, RH + 320), 22);         // second record
  EXPECT_EQ(i32(b, RH + 324), 43200);
  remove(path.c_str());
}

struct LastDayCase {
  int d0;
  int32_t t0;
  int d1;
  int32_t t1;
  int date1;   // the day of the run's last record, where a search for a missing date stops
};
class LastDay : public ::testing::TestWithParam<LastDayCase> {};

/* date1 is the day the loop ends on: an end at 00:00 of a later day is 24:00 of the day
 * before; an end not after the start on the same day is one step on that day. */
TEST_P(LastDay, HeaderDate1IsTheDayOfTheLastRecord) {
  const LastDayCase c = GetParam();
  LoopGuard g;
  g.clock(c.d0, c.t0, c.d1, c.t1, 600);
  set_urst_init();
  EXPECT_EQ(rstHeader.date0, c.d0);
  EXPECT_EQ(rstHeader.date1, c.date1);
  rst_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
}

INSTANTIATE_TEST_SUITE_P(Runs, LastDay,
                         ::testing::Values(LastDayCase{1, 0, 2, 0, 1}, LastDayCase{1, 0, 1, 0, 1},
                                           LastDayCase{3, 43200, 3, 0, 3},   // one step, on day 3
                                           LastDayCase{365, 0, 1, 0, 365}, LastDayCase{2, 0, 4, 3600, 4}),
                         ParamName());

/* A run on day 5 of the tracer network with the n control nodes given (numbered 1..n) in the
 * control network's lists, its restart file at a path of this test; the lists freed and the
 * file removed at the end, whatever a test's end. */
struct ControlRecordRun {
  LoopGuard g;
  int clocked;
  TracerNet t;
  std::string path;
  ControlRecordRun(const char *name, ControlNode *nodes, int n)
      : clocked((g.clock(5, 0, 6, 0, 600), 5)), t(60.0, 0.01, 1e-4, 1.0f), path(transientTempPath(name)) {
    rstPathOverride = path.c_str();
    CtLst.count = n;
    CtLst.vec = alc_v<ControlNode *>(1, n, "CtLst");
    CtrlSimLst = alc_v<CtrlSim>(1, n, "CtrlSimLst");
    for (int i = 1; i <= n; i++) CtLst.vec[i] = CtrlSimLst[i].node = &nodes[i - 1];
    ctrl_kinds_init(n);
  }
  ~ControlRecordRun() {
    ctrl_kinds_free();
    CtrlSimLst = free_v(CtrlSimLst, "CtrlSimLst");
    CtLst.vec = free_v(CtLst.vec, "CtLst");
    CtLst.count = 0;
    remove(path.c_str());
  }
};

/* Control nodes: the output of each, the sensor's started flag, the hysteresis position and
 * the PI controller's two values, written and restored. */
TEST(RestartFile, ControlNodeStatesRoundTrip) {
  ControlNode nodes[3] = {};
  CtrlHys hys = {0.1f, 2.0f, 0.4f};
  CtrlPic pic = {0.5f, 0.01f, 0.3f, 0.7f};
  nodes[0].kind = CTRL_SNS;
  nodes[1].kind = 8;   // hys
  nodes[1].data = &hys;
  nodes[2].kind = 34;  // pi1
  nodes[2].data = &pic;
  ControlRecordRun run("nv-restart-ctrl.rst", nodes, 3);
  CtrlSimLst[1].out = 21.5f;
  CtrlSimLst[2].out = 0.8f;
  CtrlSimLst[3].out = 0.3f;
  CtrlStateLst[1].started = 1;
  set_urst_init();
  EXPECT_EQ(rstLayout.doubles[RST_CTRL], 3 + 1 + 1 + 2);
  rst_open();
  rstput(4, 86400);
  rst_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  CtrlSimLst[1].out = CtrlSimLst[2].out = CtrlSimLst[3].out = 0.0f;
  CtrlStateLst[1].started = 0;
  hys.position = 0.0f;
  pic.prevOut = pic.prevIn = 0.0f;
  EXPECT_EQ(rstget(4), 0);
  EXPECT_EQ(CtrlSimLst[1].out, 21.5f);
  EXPECT_EQ(CtrlSimLst[2].out, 0.8f);
  EXPECT_EQ(CtrlSimLst[3].out, 0.3f);
  EXPECT_EQ(CtrlStateLst[1].started, 1);
  EXPECT_EQ(hys.position, 0.4f);
  EXPECT_EQ(pic.prevOut, 0.3f);
  EXPECT_EQ(pic.prevIn, 0.7f);
}

/* The kinds whose memory goes beyond their output keep it in the record after it, so that a
 * run started from it evaluates on as the run that wrote it: dls (5 doubles: its active
 * schedule by which of its two it is), dlx (5), int (4), irs (3) and rav (6 and its N + 1
 * samples; N = int((1800 + 0.5) / 600) = 3 at 10-minute steps). Cleared after the write, every
 * field is back after the read. A record whose running average points outside its samples,
 * or names another N, is refused (the samples are read at those positions). */
TEST(RestartFile, MemoryOfEveryKindRoundTrips) {
  DaySchedule rise = DaySchedule(), fall = DaySchedule();
  CtrlDls dls = {&rise, &fall};
  CtrlInt trapezoid = {1};
  CtrlRav rav = {1800};
  ControlNode nodes[5] = {};
  const int kinds[5] = {11, 12, 13, CTRL_KIND_IRS, CTRL_KIND_RAV};
  void *data[5] = {&dls, nullptr, nullptr, &trapezoid, &rav};
  for (int i = 1; i <= 5; i++) {
    nodes[i - 1].nr = i;
    nodes[i - 1].kind = (int16_t)kinds[i - 1];
    nodes[i - 1].data = data[i - 1];
  }
  ControlRecordRun run("nv-restart-memory.rst", nodes, 5);
  for (int i = 1; i <= 5; i++) CtrlSimLst[i].out = 0.5f * i;
  CtrlState &d = CtrlStateLst[1], &x = CtrlStateLst[2], &n = CtrlStateLst[3], &r = CtrlStateLst[4], &a = CtrlStateLst[5];
  d.started = 1, d.lastIn = 10.0f, d.change = -6.0f, d.start = 6300.0f, d.active = &fall;
  x.started = 1, x.lastIn = 30.0f, x.factor = 0.39346934f, x.tau = 1200.0f, x.factorStep = 600.0f;
  n.started = 1, n.integral = 324000.0, n.prevIn = 60.0f, n.prevGate = 1.0f;
  r.integral = 27000.0, r.elapsed = 1200.0f, r.prevIn = 45.0f;
  a.ravState = 1, a.N = 3, a.count = 3, a.oldest = 2, a.newest = 0, a.sum = 150.0;
  a.ring = alc_v<float>(0, 3, "rav");
  const float samples[4] = {60.0f, 7.0f, 40.0f, 50.0f};
  for (int k = 0; k < 4; k++) a.ring[k] = samples[k];
  set_urst_init();
  EXPECT_EQ(rstLayout.doubles[RST_CTRL], 5 + 5 + 5 + 4 + 3 + 6 + 4);
  rst_open();
  rstput(4, 86400);
  rst_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  ctrl_kinds_free();
  ctrl_kinds_init(5);
  for (int i = 1; i <= 5; i++) CtrlSimLst[i].out = 0.0f;
  EXPECT_EQ(rstget(4), 0);
  for (int i = 1; i <= 5; i++) EXPECT_EQ(CtrlSimLst[i].out, 0.5f * i) << i;
  CtrlState &d2 = CtrlStateLst[1], &x2 = CtrlStateLst[2], &n2 = CtrlStateLst[3], &r2 = CtrlStateLst[4], &a2 = CtrlStateLst[5];
  EXPECT_EQ(d2.started, 1);
  EXPECT_EQ(d2.lastIn, 10.0f);
  EXPECT_EQ(d2.change, -6.0f);
  EXPECT_EQ(d2.start, 6300.0f);
  EXPECT_EQ(d2.active, &fall);
  EXPECT_EQ(x2.started, 1);
  EXPECT_EQ(x2.lastIn, 30.0f);
  EXPECT_EQ(x2.factor, 0.39346934f);
  EXPECT_EQ(x2.tau, 1200.0f);
  EXPECT_EQ(x2.factorStep, 600.0f);
  EXPECT_EQ(n2.started, 1);
  EXPECT_EQ(n2.integral, 324000.0);
  EXPECT_EQ(n2.prevIn, 60.0f);
  EXPECT_EQ(n2.prevGate, 1.0f);
  EXPECT_EQ(r2.integral, 27000.0);
  EXPECT_EQ(r2.elapsed, 1200.0f);
  EXPECT_EQ(r2.prevIn, 45.0f);
  EXPECT_EQ(a2.ravState, 1);
  EXPECT_EQ(a2.N, 3);
  EXPECT_EQ(a2.count, 3);
  EXPECT_EQ(a2.oldest, 2);
  EXPECT_EQ(a2.newest, 0);
  EXPECT_EQ(a2.sum, 150.0);
  ASSERT_TRUE(a2.ring);
  for (int k = 0; k < 4; k++) EXPECT_EQ(a2.ring[k], samples[k]) << k;

  // The running average's head: state, N, count, oldest, newest (after the 5 + 5 + 4 + 3 of
  // the others and the outputs).
  std::vector<unsigned char> b = readAll(run.path);
  size_t ravHead = (size_t)RH + 8 + 8 * ((size_t)rstLayout.doubles[RST_NODES] + rstLayout.doubles[RST_LINKS] +
                                         rstLayout.doubles[RST_MF] + rstLayout.doubles[RST_FILTERS] +
                                         rstLayout.doubles[RST_SOURCES] + rstLayout.doubles[RST_BLS] +
                                         rstLayout.doubles[RST_DVR] + 5 + 5 + 4 + 3 + 5);
  for (auto bad : {std::pair<int, double>{3, 4.0}, {4, -1.0}, {1, 5.0}, {2, 2.5}}) {
    std::vector<unsigned char> damaged = b;
    le_put_f64(&damaged[ravHead + 8 * (size_t)bad.first], bad.second);
    writeAll(run.path, damaged);
    ReportCapture cap;
    EXPECT_EQ(rstget(4), 1) << bad.first;
    EXPECT_TRUE(cap.contains("control node 5 state")) << cap.all;
  }

  // The project's node 1 made a dlx (node 2's kind): the same count of kept values, which the
  // other kind would read by its own fields. The record's run block names the kind it wrote.
  writeAll(run.path, b);
  nodes[0].kind = 12;
  nodes[0].data = nullptr;
  {
    ReportCapture cap;
    EXPECT_EQ(rstget(4), 1);
    EXPECT_TRUE(cap.contains("Data mis-match in restart file")) << cap.all;
    EXPECT_TRUE(cap.contains("nv-restart-memory.rst: control node 1 is dls in the file, dlx in the project")) << cap.all;
  }
  // The engine's own kinds are named as any other: node 4 (irs) made an ars (which keeps as
  // many values).
  nodes[0].kind = 11;
  nodes[0].data = &dls;
  nodes[3].kind = CTRL_KIND_ARS;
  {
    ReportCapture cap;
    EXPECT_EQ(rstget(4), 1);
    EXPECT_TRUE(cap.contains("nv-restart-memory.rst: control node 4 is irs in the file, ars in the project")) << cap.all;
  }
  nodes[3].kind = CTRL_KIND_IRS;
}

/* ---- three days against one day restarted twice ------------------------------------------- */

struct DayRun {
  std::vector<double> listed;    // zone tracer at each listing step
  double zoneMf = 0.0, mass = 0.0;
  CssState source = CssState();
};

std::vector<double> *listedValues = nullptr;
AfNode *listedZone = nullptr;
void recordListing(int32_t t, int listing) {
  if (listing && t != 0) listedValues->push_back(listedZone->Mf[0]);
}

/* A run of days d0 .. d1 - 1 (00:00 to 00:00) of the tracer zone with its decaying source;
 * restartDay > 0 starts it from that day's record. */
DayRun runDays(const std::string &path, int d0, int d1, int restartDay) {
  LoopGuard g;
  g.clock(d0, 0, d1, 0, 600);
  g.rc.restart = (int16_t)(restartDay > 0);
  g.rc.rstDate = restartDay;
  g.rc.rstTime = 86400;   // the end of the day before: the state at 00:00
  TracerNet t(60.0, 60.0 * 2e-5, 1e-3, 0.5f, 2e-7, 2e-5);
  rstPathOverride = path.c_str();
  t.initialFill();
  if (restartDay > 0) {
    EXPECT_EQ(sim_init_restart(), 0);
  }
  set_urst_init();
  rst_open();
  DayRun r;
  listedValues = &r.listed;
  listedZone = t.zone;
  simStepOutputHook = recordListing;
  sim_transient(1);
  rst_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  listedValues = nullptr;
  r.zoneMf = t.zone->Mf[0];
  r.mass = t.zone->mass;
  r.source = *css_state(&t.source->sim);
  return r;
}

/* A steady-airflow run keeps its initialisation's stack pressures while the temperatures and
 * gas constants move, and a restarted run goes on with the record's: derived again from the
 * restored state (here the exponential stack model over the links' heights, whose air has
 * warmed from 293.15 K to 300 K since) they would differ, and the next solve (and every
 * record since) with them. The pressure differences are the record's too. */
TEST(RestartRuns, TheRecordsStackPressuresAreKept) {
  LoopGuard g;
  g.clock(9, 0, 10, 0, 600);
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  afSim.stackD = 1;
  for (auto &L : t.net.links) L->ht = L->hf = 2.5f;
  std::string path = transientTempPath("nv-restart-stack.rst");
  rstPathOverride = path.c_str();
  t.initialFill();
  set_urst_init();
  rst_open();
  t.zone->T = 300.0;
  const double stack[2] = {-0.3125, 0.0625}, dP[2] = {1.5, -0.75};
  for (int i = 0; i < 2; i++) {
    t.net.links[(size_t)i]->stack = stack[i];
    t.net.links[(size_t)i]->dP = dP[i];
  }
  rstput(9, 86400);
  rst_close(0);
  run_output_batch().commit();
  g.clock(10, 0, 11, 0, 600);
  g.rc.restart = 1;
  g.rc.rstDate = 9;
  g.rc.rstTime = 86400;
  t.zone->T = 293.15;
  for (auto &L : t.net.links) L->stack = L->dP = 0.0;
  ReportCapture cap;
  ASSERT_EQ(sim_init_restart(), 0) << cap.all;
  EXPECT_EQ(t.zone->T, 300.0);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(t.net.links[(size_t)i]->stack, stack[i]) << i;
    EXPECT_EQ(t.net.links[(size_t)i]->dP, dP[i]) << i;
    EXPECT_NE(af_link_stack(t.net.links[(size_t)i].get()), stack[i]) << i;   // not what the state derives
  }
  afSim.stackD = 0;
  remove(path.c_str());
}

TEST(RestartRuns, ThreeDaysEqualOneDayRestartedTwice) {
  std::string whole = transientTempPath("nv-restart-whole.rst");
  std::string chain = transientTempPath("nv-restart-chain.rst");
  DayRun all = runDays(whole, 1, 4, 0);
  std::vector<unsigned char> b = readAll(whole);
  ASSERT_EQ(b.size(), RH + 3u * (size_t)i32(b, 36));   // a header and three day records
  DayRun d1 = runDays(chain, 1, 2, 0);
  DayRun d2 = runDays(chain, 2, 3, 1);
  DayRun d3 = runDays(chain, 3, 4, 2);
  ASSERT_EQ(all.listed.size(), 72u);
  std::vector<double> chained = d1.listed;
  chained.insert(chained.end(), d2.listed.begin(), d2.listed.end());
  chained.insert(chained.end(), d3.listed.begin(), d3.listed.end());
  ASSERT_EQ(chained.size(), 72u);
  for (size_t i = 0; i < 72; i++) EXPECT_EQ(chained[i], all.listed[i]) << "listing " << i;
  EXPECT_EQ(memcmp(&d3.zoneMf, &all.zoneMf, sizeof(double)), 0);
  EXPECT_EQ(d3.source.started, all.source.started);
  EXPECT_EQ(d3.source.startDay, 1);
  EXPECT_EQ(d3.source.startTime, 0);   // started by the initial fill at 00:00 of day 1
  EXPECT_EQ(memcmp(&d3.source.G0, &all.source.G0, sizeof(double)), 0);
  // The last record of the chain is day 3 at 24:00 and holds the final state.
  std::vector<unsigned char> c = readAll(chain);
  ASSERT_EQ(c.size(), RH + (size_t)i32(c, 36));
  EXPECT_EQ(i32(c, RH), 3);
  EXPECT_EQ(i32(c, RH + 4), 86400);
  remove(whole.c_str());
  remove(chain.c_str());
}

/* ---- records that must not be used ---------------------------------------------------------- */

enum Damage { CUT_RECORD, MORE_ZONES, OTHER_DAY, NOT_FINITE, HUGE_PRESSURE, HOT_ZONE, COLD_ZONE, HUGE_FLOW, THIN_AIR, DENSE_AIR,
              NEGATIVE_MF, NEGATIVE_SINK, MF_ABOVE_ONE, MF_ROUNDED_ABOVE_ONE, MF_JUST_ABOVE_ONE, OTHER_SPECIES, NO_SPECIES_PART,
              CUT_SPECIES_PART, NO_STEP, LONGER_RECORD, HUGE_STACK, NEGATIVE_DUCT_START };
struct DamageCase {
  Damage damage;
  const char *error;
  const char *logLine;
};
class BadRecord : public ::testing::TestWithParam<DamageCase> {};

/* The tracer zone of 50 m3 (60 kg) with one boundary-layer sink store (2e-4 kg/kg), and the
 * restart file of the run that wrote its state at the end of day 9 (zone tracer 4e-4, 300 K,
 * link 2's flow 0.02 kg/s; the sink's state is the record's last value). */
struct DayNine {
  int writtenOnDay;   // the clock of the run that wrote the file is set before the network
  TracerNet t;
  BlsNode sink = BlsNode();
  DayNine(LoopGuard &g, const std::string &path)
      : writtenOnDay((g.clock(9, 0, 10, 0, 600), 9)), t(60.0, 0.01, 1e-3, 1.0f) {
    sink.zone = t.zone;
    sink.C = 2e-4;
    cssLists.blsAll = &sink;
    cssLists.blsCount = 1;
    rstPathOverride = path.c_str();
    set_urst_init();
    rst_open();
    t.zone->Mf[0] = 4e-4;
    t.zone->T = 300.0;
    t.net.links[1]->F0 = 0.02;
    rstput(9, 86400);   // the state at the end of day 9 starts day 10
    rst_close(0);
    run_output_batch().commit();   // the run's keep: the results take their names
    // The run that reads it, from another state.
    g.clock(10, 0, 11, 0, 600);
    t.zone->Mf[0] = 1e-3;
    t.zone->T = 293.15;
    t.net.links[1]->F0 = 0.01;
    sink.C = 0.0;
  }
  ~DayNine() {
    cssLists.blsAll = nullptr;
    cssLists.blsCount = 0;
  }
};

TEST_P(BadRecord, IsReportedAndLeavesTheStateUntouched) {
  const DamageCase c = GetParam();
  LoopGuard g;
  std::string path = transientTempPath("nv-restart-bad.rst");
  DayNine d(g, path);
  TracerNet &t = d.t;
  std::vector<unsigned char> b = readAll(path);
  int date = 9;
  int32_t time = -1;
  // The record's last values: the flow state block (a stack pressure, a curve solution and two
  // duct friction starts a link), then the run block (afrcnvg, afacnvg, step, a storage term,
  // a density, an air source and the air mass of the last non-trace step a node).
  const size_t run = b.size() - 8 * (size_t)rst_run_parts(0, afNodeCount).doubles;
  const size_t flow = run - 8 * (RSTF_PER_LINK * (size_t)afLinkCount);
  switch (c.damage) {
    case CUT_RECORD: b.resize(b.size() - 12); break;
    case MORE_ZONES: b[0] = 1; break;
    case OTHER_DAY: date = 8; break;
    case NOT_FINITE: b[RH + 120 + 7] = 0x7f; b[RH + 120 + 6] = 0xf8; break;   // zone tracer NaN
    // Finite values that no building holds: the first node's gage pressure 1e300 Pa (it
    // would overflow every float result), its temperature 1e6 K; a link flow of 1e31 kg/s.
    case HUGE_PRESSURE: le_put_f64(&b[RH + 8 + 8], 1e300); break;
    case HOT_ZONE: le_put_f64(&b[RH + 8], 1e6); break;
    // Below the 200 K that a zone's, a schedule's or the weather's temperature may not pass.
    case COLD_ZONE: le_put_f64(&b[RH + 8], 150.0); break;
    case HUGE_FLOW: le_put_f64(&b[RH + 8 + 8 * 4 * (size_t)afNodeCount], 1e31); break;
    // The zone holds 50 m3 (60 kg at 1.2 kg/m3). One changed word makes its air mass a
    // denormal 2.7e-315 kg, far below the 0.5 kg of the thinnest air a node may hold (0.01
    // kg/m3); or 1e9 kg, whose pressure at the record's 300 K (1e9 x 287.055 x 300 / 50 Pa)
    // passes 10^8 Pa some seventeen thousand times.
    case THIN_AIR: le_put_f64(&b[RH + 8 + 24], 2.7e-315); break;
    case DENSE_AIR: le_put_f64(&b[RH + 8 + 24], 1e9); break;
    // A mass fraction and a sink's sorbed concentration below 0.
    case NEGATIVE_MF: le_put_f64(&b[RH + 120], -1e-4); break;
    case NEGATIVE_SINK: le_put_f64(&b[flow - 8], -2e-4); break;   // the last value before the flow state
    // No species is more than the whole of a node's air: 2.0 is refused; 1 + 2e-6 lies beyond
    // the rounding a solver leaves (1e-6), as -2e-6 does below 0.
    case MF_ABOVE_ONE: le_put_f64(&b[RH + 120], 2.0); break;
    case MF_ROUNDED_ABOVE_ONE: le_put_f64(&b[RH + 120], 1.0 + 2e-6); break;
    case MF_JUST_ABOVE_ONE: le_put_f64(&b[RH + 120], 1.0 + 1e-6); break;   // a float holds it above 1
    // The file's one species is another one: its values must not land on the project's.
    case OTHER_SPECIES: memcpy(&b[44], "SF6\0\0\0", 6); break;
    // A file without the species part (as written before it existed): the first record
    // where the part's tag would be.
    case NO_SPECIES_PART: b.erase(b.begin() + 40, b.begin() + (long)RH); break;
    case CUT_SPECIES_PART: b.resize(50); break;
    // A step of 0 s no run takes (the controls would integrate over nothing).
    case NO_STEP: le_put_f64(&b[run + 8 * RSTR_STEP], 0.0); break;
    // A record one value longer than this run's (its size in the header too).
    case LONGER_RECORD:
      le_put_i32(&b[36], i32(b, 36) + 8);
      b.insert(b.end(), 8, 0);
      break;
    // Link 2's stack pressure beyond the 10^8 Pa of any pressure; link 1's friction start
    // 1/sqrt(f) below 0, which no friction factor has.
    case HUGE_STACK: le_put_f64(&b[flow + 8 * (RSTF_PER_LINK + RSTF_STACK)], 1e9); break;
    case NEGATIVE_DUCT_START: le_put_f64(&b[flow + 8 * RSTF_DUCT_G], -5.0); break;
  }
  writeAll(path, b);
  ReportCapture cap;
  XlogCapture log;
  EXPECT_EQ(rstget(date, time), 1);
  EXPECT_TRUE(cap.contains(c.error)) << cap.all;
  if (c.logLine) {
    EXPECT_NE(log.text().find(c.logLine), std::string::npos) << log.text();
  }
  EXPECT_EQ(t.zone->Mf[0], 1e-3);
  EXPECT_EQ(t.zone->T, 293.15);
  EXPECT_EQ(t.zone->mass, 60.0);
  EXPECT_EQ(t.net.links[1]->F0, 0.01);
  EXPECT_EQ(d.sink.C, 0.0);
  remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, BadRecord,
    ::testing::Values(DamageCase{CUT_RECORD, "RST read failed", nullptr},
                      DamageCase{MORE_ZONES, "Data mis-match in restart file ", "  _rhd[0] 1 != 0 nzone\n"},
                      DamageCase{OTHER_DAY, "Restart failed to find date", "search:  date/time Jan09/24:00:00, offset 60"},
                      DamageCase{NOT_FINITE, "Invalid value in restart file", nullptr},
                      DamageCase{HUGE_PRESSURE, "Invalid value in restart file", nullptr},
                      DamageCase{HOT_ZONE, "Invalid value in restart file", nullptr},
                      DamageCase{COLD_ZONE, "node 1 temperature 150 (volume 50 m3)", nullptr},
                      DamageCase{HUGE_FLOW, "Invalid value in restart file", nullptr},
                      DamageCase{THIN_AIR, "node 1 air mass 2.7e-315 (volume 50 m3)", nullptr},
                      DamageCase{DENSE_AIR, "node 1 air mass 1e+09 (volume 50 m3)", nullptr},
                      DamageCase{NEGATIVE_MF, "mass fraction -0.0001 (value 1 of its block)", nullptr},
                      DamageCase{NEGATIVE_SINK, "sink state -0.0002 (value 1 of its block)", nullptr},
                      DamageCase{MF_ABOVE_ONE, "mass fraction 2 (value 1 of its block)", nullptr},
                      DamageCase{MF_ROUNDED_ABOVE_ONE, "mass fraction 1.000002 (value 1 of its block)", nullptr},
                      DamageCase{MF_JUST_ABOVE_ONE, "mass fraction 1.000001 (value 1 of its block)", nullptr},
                      DamageCase{OTHER_SPECIES, "nv-restart-bad.rst: contaminant 1 is SF6 in the file, tracer in the project",
                                 "  species 1 SF6 != tracer\n"},
                      DamageCase{NO_SPECIES_PART,
                                 "nv-restart-bad.rst: it does not name its species (written by an earlier version)", nullptr},
                      DamageCase{CUT_SPECIES_PART, "RST read failed", nullptr},
                      DamageCase{NO_STEP, "nv-restart-bad.rst: run block step 0", nullptr},
                      DamageCase{LONGER_RECORD, "nv-restart-bad.rst: its records are 304 bytes, this run's 296 (+1 values; "
                                 "this run's control nodes keep 0)", nullptr},
                      DamageCase{HUGE_STACK, "nv-restart-bad.rst: link 2 stack pressure 1e+09", nullptr},
                      DamageCase{NEGATIVE_DUCT_START, "nv-restart-bad.rst: link 1 duct friction 1/sqrt(f) -5", nullptr}),
    ParamName());

/* The restart line names a day; its time only tells that day's records apart. A CVODE run
 * that started at Jan09 00:00 and ended at Jan10 12:00 holds its start state (9, 0), the
 * day's end (9, 86400) and the run's end (10, 43200), each with its own zone tracer. The
 * editor writes 24:00:00 for any day and a line set without it keeps 00:00:00: the record at
 * the line's time, else the day's last; the start state only for a run that starts then. */
struct DayLine {
  const char *name;
  int date;
  int32_t time;                  // the restart line's
  int startDay;                  // the run's start, at 00:00 or (with startTime) later
  int32_t startTime;
  double zoneMf;                 // of the record taken; 0: none taken
  const char *logged;            // "Restart record taken: ..." or the ERROR
};
class RestartLine : public ::testing::TestWithParam<DayLine> {};

TEST_P(RestartLine, TakesTheDaysRecord) {
  const DayLine &c = GetParam();
  LoopGuard g;
  std::string path = transientTempPath("nv-restart-line.rst");
  g.clock(9, 0, 10, 43200, 600);
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  rstPathOverride = path.c_str();
  set_urst_init();
  rst_open();
  const std::pair<int, int32_t> stamps[3] = {{9, 0}, {9, 86400}, {10, 43200}};
  const double held[3] = {1e-4, 4e-4, 6e-4};
  for (int k = 0; k < 3; k++) {
    t.zone->Mf[0] = held[k];
    rstput(stamps[k].first, stamps[k].second);
  }
  rst_close(0);
  run_output_batch().commit();
  g.clock(c.startDay, c.startTime, 11, 0, 600);
  t.zone->Mf[0] = 0.0;
  ReportCapture cap;
  XlogCapture log;
  EXPECT_EQ(rstget(c.date, c.time), c.zoneMf > 0.0 ? 0 : 1) << cap.all;
  EXPECT_EQ(t.zone->Mf[0], c.zoneMf);
  EXPECT_TRUE(log.text().find(c.logged) != std::string::npos || cap.contains(c.logged)) << log.text() << cap.all;
  remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RestartLine,
    ::testing::Values(
        DayLine{"DayEndForTheNextDay", 9, 86400, 10, 0, 4e-4, "Restart record taken: Jan09 24:00:00 (restart line Jan09 24:00:00)"},
        DayLine{"DayAloneForTheNextDay", 9, 0, 10, 0, 4e-4, "Restart record taken: Jan09 24:00:00 (restart line Jan09 00:00:00)"},
        DayLine{"OtherTimeOfTheDay", 9, 43200, 10, 0, 4e-4, "Restart record taken: Jan09 24:00:00 (restart line Jan09 12:00:00)"},
        DayLine{"StartStateAtItsOwnTime", 9, 0, 9, 0, 1e-4, "Restart record taken: Jan09 00:00:00 (restart line Jan09 00:00:00)"},
        DayLine{"RunEndAsTheEditorWritesIt", 10, 86400, 10, 43200, 6e-4,
                "Restart record taken: Jan10 12:00:00 (restart line Jan10 24:00:00)"},
        DayLine{"RunEndDayAlone", 10, 0, 10, 43200, 6e-4, "Restart record taken: Jan10 12:00:00 (restart line Jan10 00:00:00)"},
        DayLine{"DayNotHeld", 11, 86400, 12, 0, 0.0,
                "Restart failed to find date Jan11 24:00:00 in "}),
    [](const ::testing::TestParamInfo<DayLine> &i) { return std::string(i.param.name); });

/* The intact record of the same run is taken: the checks above refuse only what no run makes. */
TEST(RestartFile, IntactRecordWithASinkIsRestored) {
  LoopGuard g;
  std::string path = transientTempPath("nv-restart-intact.rst");
  DayNine d(g, path);
  EXPECT_EQ(rstget(9), 0);
  EXPECT_EQ(d.t.zone->Mf[0], 4e-4);
  EXPECT_EQ(d.t.zone->T, 300.0);
  EXPECT_EQ(d.t.zone->mass, 60.0);
  EXPECT_EQ(d.t.net.links[1]->F0, 0.02);
  EXPECT_EQ(d.sink.C, 2e-4);
  remove(path.c_str());
}

/* The links' flow state comes back bit for bit: the stack pressures (a steady-airflow run keeps
 * its initialisation's) and the starts the flow models carry from one solve to the next (a
 * curve solution, a duct's friction starts), floats in the run as in the record. A file
 * written before the block existed ("NVSR": its records end with the run block) is taken all
 * the same, and leaves the links' flow state to the run. */
TEST(RestartFile, FlowStateRoundTripsAndAnEarlierFileLeavesIt) {
  LoopGuard g;
  g.clock(9, 0, 10, 0, 600);
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  DuctLinkData duct = {};
  AfLink *plain = t.net.links[0].get(), *ducted = t.net.links[1].get();
  ducted->duct = &duct;
  std::string path = transientTempPath("nv-restart-flow.rst");
  rstPathOverride = path.c_str();
  set_urst_init();
  rst_open();
  plain->stack = -0.3125;
  plain->solverState = 0.1f;
  ducted->stack = 1.0 / 3.0;
  duct.v[DLD_LASTG] = 5.123f;
  duct.v[DLD_LASTRE] = 2987.3f;
  t.zone->T = 300.0;
  rstput(9, 86400);
  rst_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  // The run that reads it, from its own start values.
  g.clock(10, 0, 11, 0, 600);
  auto startValues = [&] {
    t.zone->T = 293.15;
    plain->stack = ducted->stack = 0.0;
    plain->solverState = 0.04f;
    duct.v[DLD_LASTG] = 5.0f;
    duct.v[DLD_LASTRE] = 2900.0f;
  };
  startValues();
  ASSERT_EQ(rstget(9), 0);
  EXPECT_EQ(rst_restored_flow_state(), 1);
  EXPECT_EQ(t.zone->T, 300.0);
  EXPECT_EQ(plain->stack, -0.3125);
  EXPECT_EQ(plain->solverState, 0.1f);
  EXPECT_EQ(ducted->stack, 1.0 / 3.0);
  EXPECT_EQ(duct.v[DLD_LASTG], 5.123f);
  EXPECT_EQ(duct.v[DLD_LASTRE], 2987.3f);
  EXPECT_EQ(rst_check_balance(600.0), 0);

  // The same file as an earlier version wrote it: its one record without the flow state, which
  // stands before the run block.
  std::vector<unsigned char> b = readAll(path);
  const size_t flowBytes = 8 * RSTF_PER_LINK * (size_t)afLinkCount;
  const size_t runBytes = 8 * (RSTR_FIXED + 4 * (size_t)afNodeCount);
  ASSERT_EQ(b.size(), RH + (size_t)i32(b, 36));
  memcpy(&b[40], "NVSR", 4);
  le_put_i32(&b[36], i32(b, 36) - (int32_t)flowBytes);
  b.erase(b.end() - (long)(runBytes + flowBytes), b.end() - (long)runBytes);
  writeAll(path, b);
  startValues();
  ReportCapture cap;
  ASSERT_EQ(rstget(9), 0) << cap.all;
  EXPECT_EQ(rst_restored_flow_state(), 0);
  EXPECT_EQ(t.zone->T, 300.0);
  EXPECT_EQ(plain->stack, 0.0);
  EXPECT_EQ(plain->solverState, 0.04f);
  EXPECT_EQ(duct.v[DLD_LASTG], 5.0f);
  EXPECT_EQ(duct.v[DLD_LASTRE], 2900.0f);
  EXPECT_EQ(rst_check_balance(600.0), 0);
  ducted->duct = nullptr;
  remove(path.c_str());
}

/* A record's link flows must keep each node whose pressure the airflow solves in balance
 * as a converged solve left it: the tracer zone (variable pressure now) swept by 0.01 kg/s
 * in and out, with link 1's second flow changed in the file by delta. Taken within the
 * afrcnvg the record was written at (its run block; the project's when that is looser) of the
 * flows through the zone (0.02 kg/s plus the change; the solve's own floor is 0 here) and a
 * rounding of 1e-5 of them; beyond it refused, and the state the record replaced is back.
 * Where air storage counts, the zone must balance with the air mass change of the step the
 * record says (its storage term, stored), not with any change a step might make. */
TEST(RestartFile, RecordWhoseLinksMissTheBalanceIsRefused) {
  struct Case {
    float afrcnvg;
    double delta;
    bool store;
    bool taken;
    double stored = 0.0;   // the storage term of the zone in the record (kg/s)
    float now = 0.0f;      // the project's afrcnvg at the restart (0: as written)
  } cases[] = {
      {0.01f, 0.0, false, true},
      {0.01f, 1.5e-4, false, true},    // 0.74 % of 0.02015
      {0.01f, 3e-4, false, false},     // 1.48 % of 0.0203
      {0.02f, 3e-4, false, true},      // a looser solve leaves more
      {0.02f, 4.2e-4, false, false},   // 2.06 % of 0.02042
      {0.1f, 1.9e-3, false, true},     // 8.68 % of 0.0219
      {0.1f, 2.3e-3, false, false},    // 10.3 % of 0.0223
      {1e-5f, 2e-7, false, true},      // 1e-5 of 0.02 plus the rounding: 4e-7
      {1e-5f, 1.5e-4, false, false},   // what 1 % took
      {0.01f, -1.0, false, false},     // the value a damaged file holds
      {0.01f, 1e-3, true, false},                // 5 % of the flows, no storage term in the record
      {0.01f, 1e-3, true, true, 1e-3},           // the record's storage term takes it up
      {0.01f, 1e-3, true, false, -1e-3},         // one of the other sign doubles it
      {0.01f, 1e-3, false, false, 1e-3},         // no storage without air storage
      {0.02f, 3e-4, false, true, 0.0, 1e-5f},    // written at 0.02, read at 1e-5: judged at 0.02
      {0.02f, 4.2e-4, false, false, 0.0, 1e-5f},
      {1e-5f, 3e-4, false, true, 0.0, 0.02f},    // a looser project now: judged at its 0.02
  };
  for (const Case &c : cases) {
    LoopGuard g;
    g.rc.afrcnvg = c.afrcnvg;
    g.clock(9, 0, 10, 0, 600);
    TracerNet t(60.0, 0.01, 1e-3, 1.0f);
    t.zone->flags |= AFN_VARP | AFN_VOL | (c.store ? AFN_STORE : 0u);
    t.zone->dMdt = c.stored;
    std::string path = transientTempPath("nv-restart-balance.rst");
    rstPathOverride = path.c_str();
    set_urst_init();
    rst_open();
    t.zone->Mf[0] = 4e-4;
    t.zone->T = 300.0;
    rstput(9, 86400);
    rst_close(0);
    run_output_batch().commit();   // the run's keep: the results take their names
    g.clock(10, 0, 11, 0, 600);
    if (c.now > 0.0f) g.rc.afrcnvg = c.now;
    t.zone->Mf[0] = 1e-3;
    t.zone->T = 293.15;
    std::vector<unsigned char> b = readAll(path);
    size_t F1 = RH + 8 + 8 * 4 * (size_t)afNodeCount + 8;   // link 1: F0, F1, dP
    le_put_f64(&b[F1], c.delta);
    writeAll(path, b);
    ReportCapture cap;
    ASSERT_EQ(rstget(9), 0) << c.delta;
    EXPECT_EQ(t.zone->Mf[0], 4e-4);
    EXPECT_EQ(rst_check_balance(600.0), c.taken ? 0 : 1) << c.delta;
    EXPECT_EQ(cap.contains("nv-restart-balance.rst: zone 0 links miss balance by"), !c.taken) << cap.all;
    EXPECT_EQ(t.zone->Mf[0], c.taken ? 4e-4 : 1e-3) << c.delta;
    EXPECT_EQ(t.zone->T, c.taken ? 300.0 : 293.15) << c.delta;
    EXPECT_EQ(t.net.links[0]->F1, c.taken ? c.delta : 0.0) << c.delta;
    EXPECT_EQ(rst_check_balance(600.0), 0);   // nothing restored any more
    remove(path.c_str());
  }
}

/* A file of an earlier version ("NVSL": no flow state, no run block) says neither the afrcnvg
 * its solves stopped at nor the net air source they counted. Its refusal advises what can
 * decide: at a zone whose non-trace sources add air (1e-3 kg/s now, which its links do not
 * carry), running that period again (another afrcnvg would not help); at a zone without
 * them whose links miss by 3e-4 kg/s of the 0.0203 through it at an afrcnvg of 0.01, a run
 * whose afrcnvg was 3e-4 / 0.0203 - 1e-5 (the rounding) = 0.0148 or looser. */
TEST(RestartFile, EarlierFilesRefusalAdvisesWhatDecides) {
  struct Case {
    double source, delta;
    const char *advice;
    const char *notSaid;
  } cases[] = {
      {1e-3, 0.0,
       "zone 0 links miss balance by 0.001 kg/s (flows through it 0.02 kg/s); the file does not say the net air "
       "source its airflow was solved with (an earlier version's): the node's non-trace sources add 0.001 kg/s now, "
       "which its flows need not carry; run that period again",
       "afrcnvg"},
      {0.0, 3e-4,
       "zone 0 links miss balance by 0.0003 kg/s (flows through it 0.0203 kg/s); the file does not say the afrcnvg it "
       "was written at (an earlier version's): restart with that run's afrcnvg if it was 0.0148 or looser (this run's "
       "is 0.01), or run that period again",
       "source"},
  };
  for (const Case &c : cases) {
    LoopGuard g;
    g.rc.afrcnvg = 0.01f;
    g.clock(9, 0, 10, 0, 600);
    TracerNet t(60.0, 0.01, 1e-3, 1.0f);
    t.zone->flags |= AFN_VARP | AFN_VOL;
    std::string path = transientTempPath("nv-restart-earlier.rst");
    rstPathOverride = path.c_str();
    set_urst_init();
    rst_open();
    rstput(9, 86400);
    rst_close(0);
    run_output_batch().commit();
    g.clock(10, 0, 11, 0, 600);
    std::vector<unsigned char> b = readAll(path);
    const size_t tail = 8 * (RSTF_PER_LINK * (size_t)afLinkCount + RSTR_FIXED + 4 * (size_t)afNodeCount);
    memcpy(&b[40], "NVSL", 4);
    le_put_i32(&b[36], i32(b, 36) - (int32_t)tail);
    b.resize(b.size() - tail);
    le_put_f64(&b[RH + 8 + 8 * 4 * (size_t)afNodeCount + 8], c.delta);   // link 1's F1
    writeAll(path, b);
    ReportCapture cap;
    ASSERT_EQ(rstget(9), 0) << cap.all;
    t.zone->sourceFlow = c.source;   // as the restart's first fill sets it
    EXPECT_EQ(rst_check_balance(600.0), 1);
    EXPECT_TRUE(cap.contains(std::string("nv-restart-earlier.rst: ") + c.advice)) << cap.all;
    EXPECT_FALSE(cap.contains(std::string(c.notSaid) + " ")) << cap.all;
    t.zone->sourceFlow = 0.0;
    remove(path.c_str());
  }
}

struct FitCase {
  int recDay;
  int32_t recTime;
  int startDay;
  int32_t startTime;
  int cyclic;
  bool fits;
};
class RecordFit : public ::testing::TestWithParam<FitCase> {};

/* The state saved at (D, t) starts a run at (D, t); the state at 24:00 of day D a run at 00:00
 * of the next day (day 1 after day 365); a cyclic run also repeats its own day. A record of
 * another moment is the initial state all the same (a warmed-up state reused for another
 * period), and a NOTE names the record's moment beside the run's start. */
TEST_P(RecordFit, RecordOfTheChosenDateIsTheInitialState) {
  const FitCase c = GetParam();
  LoopGuard g;
  g.rc.sim_mf = (int16_t)(c.cyclic ? 3 : 2);
  g.rc.date_st = c.startDay;
  g.clock(c.recDay, 0, c.recDay, 86400, 600);
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  std::string path = transientTempPath("nv-restart-fit.rst");
  rstPathOverride = path.c_str();
  set_urst_init();
  rst_open();
  t.zone->Mf[0] = 5e-4;
  rstput(c.recDay, c.recTime);
  rst_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  t.zone->Mf[0] = 1e-3;
  if (c.cyclic) {
    sim_plan_run(&g.rc, &runPlan, &simClock);
  } else {
    g.clock(c.startDay, c.startTime, c.startDay, 86400, 600);
  }
  ReportCapture cap;
  EXPECT_EQ(rstget(c.recDay), 0);
  EXPECT_EQ(t.zone->Mf[0], 5e-4);
  EXPECT_EQ(cap.count("ERROR"), 0) << cap.all;
  EXPECT_EQ(cap.contains("Initial state from the restart record of"), !c.fits) << cap.all;
  if (!c.fits) {
    std::string want = std::string("Initial state from the restart record of ") + dayToDate(c.recDay) + " " +
                       secToTime(c.recTime) + "; the run starts at " + dayToDate(c.startDay) + " " +
                       secToTime(c.startTime);
    EXPECT_TRUE(cap.contains(want)) << cap.all;
  }
  remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Fits, RecordFit,
                         ::testing::Values(FitCase{9, 86400, 10, 0, 0, true},
                                           FitCase{9, 43200, 9, 43200, 0, true},
                                           FitCase{365, 86400, 1, 0, 0, true},
                                           FitCase{10, 86400, 10, 0, 1, true},     // cyclic day again
                                           FitCase{10, 86400, 10, 0, 0, false},
                                           FitCase{9, 43200, 10, 0, 0, false},
                                           FitCase{9, 86400, 11, 0, 0, false}), ParamName());

TEST(BadRecord, MissingFileIsAnErrorAndTheRunFallsBack) {
  LoopGuard g;
  g.clock(10, 0, 11, 0, 600);
  std::string path = transientTempPath("nv-restart-none.rst");
  remove(path.c_str());
  rstPathOverride = path.c_str();
  g.rc.rstDate = 9;
  ReportCapture cap;
  EXPECT_EQ(sim_init_restart(), 1);
  EXPECT_TRUE(cap.contains("Failed to open restart file: "));
}

/* ---- the file a restart run starts from ----------------------------------------------------- */

/* held: the transient phase's end (rst_hold_until_kept) and then the run's registry keeping
 * (remove 0) or dropping (remove 1) its results, as a run's last closes do; else rst_close. */
struct EndCase {
  int restart, remove;
  bool oldKept, newKept, held;
};
class RestartEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RestartEnd, OldFileIsReplacedOnlyAtASuccessfulEnd) {
  const EndCase c = GetParam();
  LoopGuard g;
  g.clock(10, 0, 11, 0, 600);
  g.rc.restart = (int16_t)c.restart;
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  std::string path = transientTempPath("nv-restart-end.rst");
  rstPathOverride = path.c_str();
  const std::vector<unsigned char> old = {'O', 'L', 'D'};
  writeAll(path, old);
  set_urst_init();
  rst_open();
  rstput(10, 86400);
  EXPECT_EQ(readAll(path), old);   // untouched while running
  const size_t whole = RH + (size_t)rstHeader.SizeData;
  std::string temp = rst_temp_path();
  if (c.held) {
    rst_hold_until_kept();
    EXPECT_FALSE(rst_is_open());
    EXPECT_EQ(readAll(path), old) << "replaced before the run's other results were kept";
    EXPECT_EQ(readAll(temp).size(), whole) << "the new file is not whole under its temporary name";
    rstPathOverride = nullptr;   // the registry keeps its own copy of the paths
    run_results_close_all(c.remove);
  } else {
    rst_close(c.remove);
    run_output_batch().commit();   // the run's keep: the results take their names
  }
  std::vector<unsigned char> b = readAll(path);
  EXPECT_EQ(b == old, c.oldKept);
  EXPECT_EQ(b.size() == whole, c.newKept);
  EXPECT_FALSE(fileExists(temp));
  remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Ends, RestartEnd,
                         ::testing::Values(EndCase{1, 1, true, false, false},    // restart run fails: old stays
                                           EndCase{1, 0, false, true, false},    // restart run ends: new replaces
                                           EndCase{0, 1, true, false, false},    // plain run fails: old stays
                                           EndCase{0, 0, false, true, false},
                                           // the same ends after the transient phase, in the last closes
                                           EndCase{1, 1, true, false, true}, EndCase{1, 0, false, true, true},
                                           EndCase{0, 1, true, false, true}, EndCase{0, 0, false, true, true}),
                         ParamName());

/* The new file takes the old one's place in one rename; when that fails the run ends with a
 * FATAL, the old restart file (here a folder in its place) stays, and no temporary file is
 * left behind. */
TEST(RestartEnd, FailedReplacementIsFatalAndKeepsTheOldFile) {
  LoopGuard g;
  g.clock(10, 0, 11, 0, 600);
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  std::string path = makeScratchFolder("nv-restart-blocked.rst");
  std::string inside = path + "/keep";
  writeAll(inside, {'O', 'L', 'D'});
  rstPathOverride = path.c_str();
  set_urst_init();
  {
    // A folder at the name from the start is refused before anything is written.
    ReportCapture cap;
    EXPECT_THROW(rst_open(), NvFatalExit);
    EXPECT_TRUE(cap.contains("Not a regular file, not written: " + path)) << cap.all;
    EXPECT_FALSE(fileExists(rst_temp_path()));
    rst_close(1);
  }
  // One made there while the run writes: the replacement fails.
  std::filesystem::remove_all(path);
  set_urst_init();
  rst_open();
  rstput(10, 86400);
  std::filesystem::create_directory(path);
  writeAll(inside, {'O', 'L', 'D'});
  ReportCapture cap;
  EXPECT_THROW(rst_close(0), NvFatalExit);
  EXPECT_TRUE(cap.contains("RST write failed")) << cap.all;
  EXPECT_EQ(readAll(inside), std::vector<unsigned char>({'O', 'L', 'D'}));
  EXPECT_FALSE(fileExists(rst_temp_path()));
  std::filesystem::remove_all(path);
}

/* A close of the new file that fails (a full disk) is a FATAL that leaves neither the
 * temporary beside the project nor a part of a file in place of the old one. */
TEST(RestartEnd, FailedCloseLeavesNoTemporaryAndKeepsTheOldFile) {
  if (!io_fault_available()) GTEST_SKIP() << "no close fault hook in this build";
  LoopGuard g;
  g.clock(10, 0, 11, 0, 600);
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  std::string path = transientTempPath("nv-restart-close.rst");
  writeAll(path, {'O', 'L', 'D'});
  rstPathOverride = path.c_str();
  set_urst_init();
  rst_open();
  rstput(10, 86400);
  ReportCapture cap;
  {
    IoFaultCloses fault(".rst.tmp");
    EXPECT_THROW(rst_close(0), NvFatalExit);
    EXPECT_EQ(io_fault_closes_failed(), 1);
  }
  EXPECT_TRUE(cap.contains("RST write failed")) << cap.all;
  EXPECT_FALSE(fileExists(rst_temp_path()));
  EXPECT_EQ(readAll(path), std::vector<unsigned char>({'O', 'L', 'D'}));
  remove(path.c_str());
}

/* A link where the temporary goes is replaced, never written through: the file it points to
 * keeps its bytes and the restart file is a file of its own. */
TEST(RestartEnd, TemporaryThatIsALinkIsReplacedNotWrittenThrough) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links need privileges on Windows";
#else
  LoopGuard g;
  g.clock(10, 0, 11, 0, 600);
  TracerNet t(60.0, 0.01, 1e-3, 1.0f);
  std::string path = transientTempPath("nv-restart-link.rst");
  std::string other = transientTempPath("nv-restart-link-other.dat");
  remove(path.c_str());
  writeAll(other, {'K', 'E', 'E', 'P'});
  rstPathOverride = path.c_str();
  std::filesystem::remove(rst_temp_path());
  std::filesystem::create_symlink(other, rst_temp_path());
  set_urst_init();
  rst_open();
  rstput(10, 86400);
  rst_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  EXPECT_EQ(readAll(other), std::vector<unsigned char>({'K', 'E', 'E', 'P'}));
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(readAll(path).size(), RH + (size_t)rstHeader.SizeData);
  EXPECT_FALSE(fileExists(rst_temp_path()));
  remove(path.c_str());
  remove(other.c_str());
#endif
}

TEST(RestartEnd, SteadyRunsWriteNoFile) {
  LoopGuard g;
  g.rc.sim_af = 0;
  g.rc.sim_mf = 1;
  runMode = run_mode_decode(&g.rc);   // as the driver's plan settles it
  std::string path = transientTempPath("nv-restart-steady.rst");
  remove(path.c_str());
  rstPathOverride = path.c_str();
  set_urst_init();
  rst_open();
  EXPECT_FALSE(rst_is_open());
  rstput(1, 86400);
  rst_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  EXPECT_FALSE(fileExists(path));
}

}  // namespace
