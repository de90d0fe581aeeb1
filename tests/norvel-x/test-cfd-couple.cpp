// Tests of the CFD zone coupling: set-up flags and refusals, the hand-over of the network's
// state (outnorvel), the CFD openings made from it (incfd), the passes and their convergence
// tests, the boundary values the passes write into the links (pressure feedback and
// contaminant sources, as the network reads them) and the line reader. The CFD model is
// a fake behind cfdModel: each run reads the opening blocks through incfd and answers with
// the flows and pressures a case asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "af-density.h"
#include "af-net.h"
#include "cfd-couple.h"
#include "cfd-exchange.h"
#include "cfd-input.h"
#include "cfd-openings.h"
#include "cfd-place.h"
#include "mf-system.h"
#include "shell-env.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-mode.h"
#include "run-state.h"
#include "test-param-name.h"
#include "test-support.h"

namespace {

const double G_CFD = 9.8055;   // the CFD model's gravity, m/s2

/* The opening blocks of the CFD input as incfd reads them: a free line, the ID, then the
 * three ranges each after a free line, a free line and a line not read. */
std::string blocks(std::initializer_list<const char *> ids) {
  std::string s;
  for (const char *id : ids)
    s += std::string("! opening\n") + id + "\n! i\n1,1\n! j\n2,3\n! k\n1,2\n! type\nnot read\n";
  return s;
}

/* The fake CFD model: every run reads the blocks through incfd, makes the opening sets and
 * lets the case set the results. */
struct FakeModel {
  static FakeModel *current;
  std::string blockFile;
  int runs = 0;
  std::function<void(CfdCase &)> answer;
  CfdCase lastCase;
  static int run(int mode) {
    FakeModel &m = *current;
    m.runs++;
    FILE *f = fopen(m.blockFile.c_str(), "rb");
    if (!f) return 1;
    int line = 0;
    CfdCase c;
    incfd(f, m.blockFile.c_str(), &line, c);
    fclose(f);
    cfd_set_openings(c.openings);
    cfdRun.cfd_niter = 7;
    if (m.answer) m.answer(c);
    m.lastCase = c;
    if (mode == 1) outcfd();   // as the model does after a coupled run
    return mode == 1 ? 0 : 1;
  }
};
FakeModel *FakeModel::current = nullptr;

/* A room (the CFD zone), a hall and the outdoors. Path "out1" (link 1) leads from the room to
 * the outdoors, path "in1" (link 2) from the hall into the room; link 3 from the outdoors to
 * the hall is not coupled and shares the orifice element of the two coupled paths. */
struct Coupled {
  AfNode room{}, hall{}, amb{};
  AfLink out{}, in{}, feed{};
  FlowElement orf{};
  AfeData orfData{};
  float wind = 0.0f, zero = 0.0f;
  RunControl rc{};
  double MfRoom[6] = {}, MfHall[6] = {}, MfAmb[6] = {};
  int eqRoom[6] = {1, 2, 3, 4, 5, 6}, eqHall[6] = {7, 8, 9, 10, 11, 12}, eqAmb[6] = {13, 14, 15, 16, 17, 18};
  FakeModel model;
  RunControl *savedRc;
  CfdModelOps savedOps;
  int savedNctm;

  Coupled(int method, int sim_mf = 0, bool transient = false, int var = 0) {
    savedRc = simRc;
    savedOps = cfdModel;
    savedNctm = nctm;
    FakeModel::current = &model;
    cfdModel = CfdModelOps();
    cfdModel.run = FakeModel::run;
    model.blockFile = writeScratchFile(testCaseFileName("blocks", ".txt"), blocks({"out1", "in1"}));
    std::string dir = makeScratchFolder(testCaseFileName("prj", ""));
    snprintf(_pdrive, sizeof _pdrive, "%s", "");
    snprintf(_pdir, sizeof _pdir, "%s/", dir.c_str());
    snprintf(_prjname, sizeof _prjname, "%s", "cpl");

    AfNode *nodes[3] = {&room, &hall, &amb};
    const char *names[3] = {"Room", "Hall", ""};
    double T[3] = {293.15, 295.15, 283.15}, rho[3] = {1.2, 1.19, 1.25}, P[3] = {0.0, 2.0, 0.0};
    float z[3] = {0.0f, 0.5f, 0.0f}, V[3] = {30.0f, 40.0f, 0.0f};
    double *Mf[3] = {MfRoom, MfHall, MfAmb};
    int *eq[3] = {eqRoom, eqHall, eqAmb};
    for (int i = 0; i < 3; i++) {
      AfNode *n = nodes[i];
      n->nr = i + 1;
      n->T = T[i];
      n->rho = rho[i];
      n->P = P[i];
      n->height = z[i];
      n->volume = V[i];
      n->Mf = Mf[i];
      n->speciesEqn = eq[i];
      n->flags = i < 2 ? (AFN_VARP | AFN_VARC | AFN_VOL) : AFN_AMBT;
      snprintf(n->name, sizeof n->name, "%s", names[i]);
      if (i < 2) n->next = nodes[i + 1];
    }
    room.cfdZone = 1;
    snprintf(room.cfdName, sizeof room.cfdName, "%s", "room1");

    orf.kind = AFE_PLR_ORFC;
    orf.data = &orfData;
    orf.dataSize = sizeof orfData;
    orfData.v[AFE_EXPT] = 0.5f;
    AfLink *links[3] = {&out, &in, &feed};
    AfNode *from[3] = {&room, &hall, &amb}, *to[3] = {&amb, &room, &hall};
    const char *ids[3] = {"out1", "in1", ""};
    const int16_t cfd[3][3] = {{1, 0, 1}, {1, 1, 1}, {0, 0, 0}};
    float hf[3] = {1.0f, 0.8f, 0.5f}, ht[3] = {1.5f, 1.2f, 0.0f};
    for (int i = 0; i < 3; i++) {
      AfLink *L = links[i];
      L->nr = i + 1;
      L->itemNr = i + 1;
      L->from = from[i];
      L->to = to[i];
      L->element = &orf;
      L->mult = 1.0;
      L->hf = hf[i];
      L->ht = ht[i];
      L->windP = i == 0 ? &wind : &zero;
      for (int k = 0; k < 3; k++) L->cfd[k] = cfd[i][k];
      snprintf(L->cfdName, sizeof L->cfdName, "%s", ids[i]);
      if (i < 2) L->next = links[i + 1];
    }
    // The solved network: 0.02 kg/s from the hall through the room to the outdoors.
    setFlow(out, 4.0, 0.02);
    setFlow(in, 1.0, 0.02);
    setFlow(feed, 3.0, 0.02);

    afNodeList = &room;
    afAmbient = &amb;
    afLinkList = &out;
    afNodeCount = 3;
    afLinkCount = 3;
    nctm = sim_mf > 0 ? 2 : 0;
    rc.cfd = (int16_t)method;
    rc.sim_af = transient ? 1 : 0;
    rc.sim_mf = (int16_t)sim_mf;
    rc.var = (int16_t)var;
    rc.maxi = 5;
    rc.dtcmo = 1;
    rc.cfdcnvg = 0.01f;
    rc.cnvgSS = rc.densZP = rc.stackD = 1;
    simRc = &rc;
    runMode = run_mode_decode_numbers(rc.sim_af, rc.sim_mf, 0);
    simClock = SimClock();
    runPlan.steady = transient ? 0 : 1;
    runPlan.step = 300;
  }
  ~Coupled() {
    cfd_couple_free();
    run_results_close_all(0);
    afNodeList = nullptr;
    afAmbient = nullptr;
    afLinkList = nullptr;
    afNodeCount = afLinkCount = 0;
    simRc = savedRc;
    cfdModel = savedOps;
    nctm = savedNctm;
    FakeModel::current = nullptr;
    runMode = run_mode_decode_numbers(0, 0, 0);
  }
  static void setFlow(AfLink &L, double dP, double F) {
    L.dP = dP;
    L.F0 = F;
    L.F1 = 0.0;
    L.flow = (float)F;
  }
  CouplingPath *path(const char *id) {
    for (CouplingPath *p = cpl.cpl_zones[1].paths; p; p = p->next)
      if (strcmp(p->cfd_id, id) == 0) return p;
    return nullptr;
  }
  std::string file(const char *ext) { return std::string(_pdir) + "cpl" + ext; }
  /* The CFD answers each opening with the network's own flow times factor (kg/s). */
  void answerWithNetworkFlows(double factor) {
    model.answer = [factor](CfdCase &) {
      for (int z = 1; z <= cpl.cpl_zone_count; z++)
        for (CouplingPath *p = cpl.cpl_zones[z].paths; p; p = p->next) {
          CfdOpeningSet &s = p->cfd_in_outlets ? cfdOutlets : cfdInlets;
          s.AMASS[p->cfd_index] = p->m_net * factor;
        }
    };
  }
};

/* ---- set-up ------------------------------------------------------------------------- */

struct SetupCase {
  int method, sim_mf, transient, var;
  bool cprFile;                // a ".cpr" file lies beside the project
  const char *fatal;           // the refusal, or null
  int cplMethod, exchange, ctmSteady, readVar, cprActive, engineTrace, concGiven, maxIter, bcKindIn, feedback;
};

class CfdSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(CfdSetup, FlagsAndRefusals) {
  const SetupCase &k = GetParam();
  Coupled c(k.method, k.sim_mf, k.transient != 0, k.var);
  if (k.cprFile) writeFileBytes(c.file(".cpr"), "in1\n 0 1 1 1\nout1\n 1 1 1 1\n");
  ReportCapture cap;
  if (k.fatal) {
    EXPECT_THROW(cfd_couple_init(), NvFatalExit);
    EXPECT_TRUE(cap.contains(k.fatal)) << cap.all;
    return;
  }
  cfd_couple_init();
  EXPECT_EQ(cpl.cpl_active, 1);
  EXPECT_EQ(cpl.cpl_method, k.cplMethod);
  EXPECT_EQ(cpl.cpl_ctm_exchange, k.exchange);
  EXPECT_EQ(cpl.cfd_ctm_steady, k.ctmSteady);
  EXPECT_EQ(cpl.cfd_read_var, k.readVar);
  EXPECT_EQ(cpl.cpl_cpr_active, k.cprActive);
  EXPECT_EQ(cfd_engine_trace_on(), k.engineTrace);
  EXPECT_EQ((c.room.flags & AFN_VARC) == 0, k.concGiven != 0);
  EXPECT_EQ(cpl.cpl_max_iter, k.maxIter);
  EXPECT_EQ(cpl.cpl_nctm, k.sim_mf > 0 ? 2 : 0);
  EXPECT_EQ(cpl.cfd_af_steady, k.transient ? 0 : 1);
  ASSERT_EQ(cpl.cpl_zone_count, 1);
  EXPECT_EQ(cpl.cpl_ref_zone->node_number, 3);
  CouplingPath *in = c.path("in1"), *out = c.path("out1");
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->bc_kind, k.bcKindIn);
  EXPECT_EQ(in->feedback, k.feedback);
  EXPECT_EQ(in->p_bc_type, 1);
  EXPECT_EQ(cpl.cfdniter.hi, k.maxIter + 1);
  // The stack and density switches are off for the whole run.
  EXPECT_EQ(c.rc.cnvgSS + c.rc.densZP + c.rc.stackD, 0);
  EXPECT_EQ(afSim.densZP + afSim.stackD, 0);
  // Written under their work names until the run's outputs are kept.
  EXPECT_TRUE(fileExists(std::string(_pdir) + "cpl_room1.cmo.tmp"));
  EXPECT_TRUE(fileExists(std::string(_pdir) + "cpl_room1.mon.tmp"));
  EXPECT_FALSE(fileExists(std::string(_pdir) + "cpl_room1.cmo"));
  EXPECT_TRUE(run_result_is_open(RESULT_CFD));
  EXPECT_EQ(cap.count("FATAL"), 0) << cap.all;
}

const SetupCase setupCases[] = {
    // method, sim_mf, transient, var, cpr file, fatal | method, exchange, ctm steady, read var, cpr
    // active, engine trace, concentrations given, max iter, bc kind of "in1", feedback
    {1, 0, 0, 0, false, nullptr, 1, 0, 1, 0, 0, 1, 0, 1, 1, 6},
    {2, 1, 0, 0, false, nullptr, 2, 0, 1, 0, 1, 0, 1, 1, 0, 6},   // method 2: mass-flow boundaries
    {3, 1, 0, 0, false, nullptr, 3, 0, 1, 0, 1, 0, 1, 5, 1, 1},
    {3, 1, 0, 1, true, nullptr, 2, 1, 1, 1, 1, 0, 1, 5, 1, 1},    // steady restart runs as method 2
    {1, 2, 0, 0, false, nullptr, 1, 1, 0, 0, 0, 1, 0, 1, 1, 6},
    {2, 2, 1, 0, false, nullptr, 2, 0, 0, 0, 1, 0, 1, 1, 0, 6},
    {1, 0, 1, 0, false, nullptr, 1, 0, 1, 0, 0, 1, 0, 1, 1, 6},
    {3, 1, 0, 1, false, "Unable to open restart file (cpr)", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 1, false, "Restart file (cpr) should be used for contaminant calculation only", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 3, 0, 0, false, "Contaminant coupling does not apply to cyclic", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 3, 1, 0, false, "Contaminant coupling does not apply to cyclic", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 2, 1, 1, false, "Restart is not allowed for coupled unsteady flow calculation", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 1, 1, 0, false, "Contaminant calculation is not enabled while trying to couple contaminant", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Table, CfdSetup, ::testing::ValuesIn(setupCases), ParamName());

TEST(CfdSetupRefusal, MoreThanFiveContaminantsNamesTheCount) {
  Coupled c(2, 1);
  nctm = 6;
  ReportCapture cap;
  EXPECT_THROW(cfd_couple_init(), NvFatalExit);
  EXPECT_TRUE(cap.contains("at most 5 contaminants; the project simulates 6")) << cap.all;
  nctm = 5;
  EXPECT_NO_THROW(cfd_couple_init());
}

/* The coupled contaminant passes belong to the default solver's step: transient
 * contaminants stepped by the short time step or CVODE are refused; steady contaminants
 * (solved by the default steady solve whatever the solver setting) are not. */
TEST(CfdSetupRefusal, CoupledContaminantsNeedTheDefaultSolver) {
  for (int solver : {1, 2}) {
    Coupled c(2, 2, true);
    runMode = run_mode_decode_numbers(1, 2, solver);
    ReportCapture cap;
    EXPECT_THROW(cfd_couple_init(), NvFatalExit) << solver;
    EXPECT_TRUE(cap.contains("needs the default contaminant solver")) << cap.all;
  }
  Coupled c(2, 1);
  runMode = run_mode_decode_numbers(0, 1, 1);
  EXPECT_NO_THROW(cfd_couple_init());
}

TEST(CfdSetupRefusal, SecondCfdZoneNamesBothZones) {
  Coupled c(1);
  c.hall.cfdZone = 1;
  snprintf(c.hall.cfdName, sizeof c.hall.cfdName, "%s", "hall1");
  ReportCapture cap;
  EXPECT_THROW(cfd_couple_init(), NvFatalExit);
  EXPECT_TRUE(cap.contains("Only one CFD zone per project: zones Room and Hall")) << cap.all;
}

TEST(CfdSetupRefusal, ZoneIdThatCannotBeAFileName) {
  const char *bad[] = {"../up", "a/b", "a\\b", "c:d", "a*b", "a?b", "a|b", "a\"b", "a<b", "tab\tid"};
  for (const char *id : bad) {
    Coupled c(1);
    snprintf(c.room.cfdName, sizeof c.room.cfdName, "%s", id);
    ReportCapture cap;
    EXPECT_THROW(cfd_couple_init(), NvFatalExit) << id;
    EXPECT_TRUE(cap.contains("Zone Room: its CFD zone ID")) << id << cap.all;
  }
  const char *good[] = {"room-1", "Room_2.a", "r 1"};
  for (const char *id : good) {
    Coupled c(1);
    snprintf(c.room.cfdName, sizeof c.room.cfdName, "%s", id);
    EXPECT_NO_THROW(cfd_couple_init()) << id;
    EXPECT_TRUE(fileExists(std::string(_pdir) + "cpl_" + id + ".cmo.tmp")) << id;
  }
}

TEST(CfdSetupRefusal, MethodZeroAllocatesNothing) {
  Coupled c(0);
  cfd_couple_init();
  EXPECT_EQ(cpl.cpl_active, 0);
  EXPECT_FALSE(cpl.cpl_pool);
  EXPECT_FALSE(run_result_is_open(RESULT_CFD));
}

TEST(CfdSetupPool, RecordsOfAnySizeFromTheCouplingPool) {
  // Two records larger than the pool's 8000-byte blocks and one small one after them: all
  // zero-filled, all released with the pool.
  cfd_state_reset();
  int64_t alloc0 = heapBytesAllocated, freed0 = heapBytesFreed;
  unsigned char *a = static_cast<unsigned char *>(cpl_alloc(9000, "table"));
  unsigned char *b = static_cast<unsigned char *>(cpl_alloc(20000, "table"));
  unsigned char *c = static_cast<unsigned char *>(cpl_alloc(16, "entry"));
  ASSERT_TRUE(a && b && c && cpl.cpl_pool);
  EXPECT_EQ(a[8999] | b[0] | b[19999] | c[15], 0);
  memset(a, 1, 9000);
  memset(b, 2, 20000);
  cfd_state_reset();
  EXPECT_FALSE(cpl.cpl_pool);
  EXPECT_EQ(heapBytesFreed - freed0, heapBytesAllocated - alloc0);
}

/* ---- outnorvel ---------------------------------------------------------------------- */

struct HandOverCase {
  const char *id;      // the path whose link gets dP
  double dP;           // Pa
  int direction;       // expected: 0 inlet, 1 outlet
};

class CfdOutnorvel : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(CfdOutnorvel, OrientationAndPowerLaw) {
  const HandOverCase &k = GetParam();
  Coupled c(1);
  cfd_couple_init();
  AfLink &L = strcmp(k.id, "out1") == 0 ? c.out : c.in;
  // F0 = 0.01 (|dP|)^0.5 kg/s, with the sign of dP
  Coupled::setFlow(L, k.dP, (k.dP < 0 ? -0.01 : 0.01) * std::sqrt(std::fabs(k.dP)));
  L.stack = 2.5;
  outnorvel();
  CouplingPath *p = c.path(k.id);
  EXPECT_EQ(p->direction, k.direction);
  bool zoneFrom = L.from == &c.room;
  EXPECT_EQ(p->other_node, zoneFrom ? L.to : L.from);
  EXPECT_FLOAT_EQ(p->dh_zone, zoneFrom ? L.hf : L.ht);
  EXPECT_FLOAT_EQ(p->dh_other, zoneFrom ? L.ht : L.hf);
  EXPECT_FLOAT_EQ(p->stack, zoneFrom ? 2.5f : -2.5f);
  if (std::fabs(k.dP) > 1e-10) {
    EXPECT_NEAR(p->coef, 0.01, 1e-9);   // |F0| / |dP|^0.5
    EXPECT_DOUBLE_EQ(p->expo, 0.5);
  } else {
    EXPECT_EQ(p->coef, 1e10);
    EXPECT_EQ(p->expo, 1.0);
    EXPECT_EQ(p->flow_net, 0.0f);
  }
  EXPECT_EQ(p->coef0, p->coef);   // the first pass keeps them
  double m = std::fabs(p->flow_net);
  EXPECT_DOUBLE_EQ(p->m_net, k.direction == 0 ? m : -m);
  EXPECT_EQ(cpl.cpl_zones[1].n_inlets + cpl.cpl_zones[1].n_outlets, 2);
}

const HandOverCase handOverCases[] = {
    {"out1", 4.0, 1},  {"out1", 0.0, 1}, {"out1", -4.0, 0},   // the room is the from-node
    {"in1", 4.0, 0},   {"in1", 0.0, 1},  {"in1", -4.0, 1},    // the room is the to-node
    {"out1", 1e-11, 1},
};
INSTANTIATE_TEST_SUITE_P(Table, CfdOutnorvel, ::testing::ValuesIn(handOverCases),
                         [](const ::testing::TestParamInfo<HandOverCase> &i) {
                           return std::string(i.param.id) + "_" + std::to_string(i.index);
                         });

TEST(CfdOutnorvelKinds, NoFlowOpeningBecomesDirectionThree) {
  Coupled c(1);
  cfd_couple_init();
  Coupled::setFlow(c.in, 0.0, 0.0);
  outnorvel();
  cpl.cpl_iter = 1;
  ASSERT_EQ(FakeModel::run(1), 0);
  CouplingPath *p = c.path("in1");
  EXPECT_EQ(p->direction, 3);
  ASSERT_EQ(cfdOutlets.count, 2);   // dP 0 with the room as to-node: an outlet
  EXPECT_EQ(cfdOutlets.COE[p->cfd_index], -1e10);
  EXPECT_EQ(cfdOutlets.MTYPE[p->cfd_index], 1);
  EXPECT_EQ(cfdOutlets.AMASS[p->cfd_index], 0.0);
}

TEST(CfdOutnorvelKinds, FansAirHandlingAndUnsupported) {
  Coupled c(3);
  cfd_couple_init();
  FlowElement fan{}, ahs{}, door{};
  AfeData fanData{};
  fan.kind = AFE_FAN_CMF;
  fan.data = &fanData;
  ahs.kind = AFE_AHS_SR;
  door.kind = AFE_DOR_DOOR;
  c.in.element = &fan;   // a supply fan from the hall into the room: an inlet
  Coupled::setFlow(c.in, 0.0, 0.01);
  c.out.element = &ahs;  // an air-handling return point in the room: an outlet
  Coupled::setFlow(c.out, 0.0, 0.03);
  outnorvel();
  CouplingPath *in = c.path("in1"), *out = c.path("out1");
  EXPECT_EQ(in->direction, 0);
  EXPECT_EQ(in->feedback, 6);
  EXPECT_EQ(in->p_bc_type, 1);
  EXPECT_DOUBLE_EQ(in->m_net, (double)0.01f);
  EXPECT_EQ(out->direction, 1);
  EXPECT_EQ(out->bc_kind, 0);
  EXPECT_EQ(out->feedback, 6);
  EXPECT_DOUBLE_EQ(out->F0, -0.03);
  EXPECT_DOUBLE_EQ(out->m_net, -(double)0.03f);
  c.out.element = &door;
  ReportCapture cap;
  EXPECT_THROW(outnorvel(), NvFatalExit);
  EXPECT_TRUE(cap.contains("outnorvel(): this flow element is not supported currently"));
  c.in.element = c.out.element = &c.orf;
}

/* ---- incfd ---------------------------------------------------------------------------- */

TEST(CfdIncfd, BoundaryPressuresAndAirOfTheZone) {
  Coupled c(1);
  c.wind = 3.0f;
  cfd_couple_init();
  outnorvel();
  cpl.cpl_iter = 1;
  ASSERT_EQ(FakeModel::run(1), 0);
  CouplingPath *out = c.path("out1"), *in = c.path("in1");
  // The other node's column down to the opening is the network's own stack term (the
  // engine's gravity); the height term of the CFD frame takes the CFD model's.
  const double ge = afSim.grav;
  // out1: the outdoors (P 0, rho 1.25, z 0) lies 1.5 m below the opening; the room is the
  // link's from-node, so the link's wind pressure of 3 Pa (signed from room to outdoors) is a
  // suction of 3 Pa outside the opening.
  double pOut = 0.0 - 1.25 * ge * 1.5 - 3.0 + (0.0 + 1.5) * G_CFD * 1.25;
  // in1: the hall (P 2, rho 1.19, z 0.5) lies 0.8 m below the opening.
  double pIn = 2.0 - 1.19 * ge * 0.8 + 0.0 + (0.5 + 0.8) * G_CFD * 1.25;
  EXPECT_NEAR(out->p_bc, pOut, 1e-9);
  EXPECT_NEAR(in->p_bc, pIn, 1e-5);   // heights are single precision
  EXPECT_NEAR(out->pcomputed[1], pOut, 1e-9);
  EXPECT_NEAR(out->pused[1], pOut, 1e-9);
  EXPECT_NEAR(cfdInlets.PB[in->cfd_index], pIn, 1e-5);
  EXPECT_NEAR(cfdOutlets.PB[out->cfd_index], pOut, 1e-9);
  EXPECT_EQ(cfdInlets.PTYPE[in->cfd_index], CFD_OPEN_PRESSURE);   // boundary kind 1
  EXPECT_EQ(cfdOutlets.PTYPE[out->cfd_index], CFD_OPEN_MASS);
  EXPECT_NEAR(cfdOutlets.AMASS[out->cfd_index], -0.02, 1e-8);
  EXPECT_DOUBLE_EQ(cfdInlets.TB[in->cfd_index], 295.15);   // the hall's air
  EXPECT_DOUBLE_EQ(cfdOutlets.TB[out->cfd_index], 283.15);
  EXPECT_DOUBLE_EQ(cfdInp.TREF, 293.15);   // the one coupled zone's temperature
  EXPECT_DOUBLE_EQ(cfdInp.TINIT, 293.15);
  EXPECT_DOUBLE_EQ(cfdInp.RHO, 1.25);      // the outdoor density
  EXPECT_EQ(cfdInlets.LB(1, 1), 1);
  EXPECT_EQ(cfdInlets.LB(1, 4), 3);
  EXPECT_STREQ(cfdInlets.NM.row(1), "in1");
}

TEST(CfdIncfd, FreeOutletGetsTheFreeKind) {
  Coupled c(1);
  c.out.cfd[1] = 4;
  cfd_couple_init();
  outnorvel();
  cpl.cpl_iter = 1;
  ASSERT_EQ(FakeModel::run(1), 0);
  EXPECT_EQ(cfdOutlets.PTYPE[c.path("out1")->cfd_index], CFD_OPEN_FREE);
}

TEST(CfdIncfd, UnmatchedBlockOrPathIsFatalNamingIdAndFile) {
  struct {
    std::initializer_list<const char *> ids;
    const char *message;
  } cases[] = {
      {{"out1", "door7"}, "the opening \"door7\" is not the CFD path ID of a coupled path"},
      {{"out1", "out1"}, "the opening \"out1\" is given twice"},
  };
  for (auto &k : cases) {
    Coupled c(1);
    cfd_couple_init();
    outnorvel();
    cpl.cpl_iter = 1;
    c.model.blockFile = writeScratchFile(testCaseFileName("bad", ".txt"), blocks(k.ids));
    ReportCapture cap;
    EXPECT_THROW(FakeModel::run(1), NvFatalExit);
    EXPECT_TRUE(cap.contains(k.message)) << cap.all;
    EXPECT_TRUE(cap.contains(c.model.blockFile)) << cap.all;
  }
  // A coupled path without its block: the file ends first.
  Coupled c(1);
  cfd_couple_init();
  outnorvel();
  cpl.cpl_iter = 1;
  c.model.blockFile = writeScratchFile(testCaseFileName("short", ".txt"), blocks({"out1"}));
  ReportCapture cap;
  EXPECT_THROW(FakeModel::run(1), NvFatalExit);
  EXPECT_TRUE(cap.contains(c.model.blockFile)) << cap.all;
}

TEST(CfdIncfd, RestartValuesInTheFirstRunOnly) {
  Coupled c(3, 1, false, 1);
  // CR LF line ends: the IDs still match.
  writeFileBytes(c.file(".cpr"), "out1\r\n 1 5.0 0.1 0.5 1 7 0 0 0 0 0 0\r\nin1\r\n 0 12.5 0.02 0.6 1 7 0 0 0 0 0 0\r\n");
  cfd_couple_init();
  outnorvel();
  CouplingPath *in = c.path("in1"), *out = c.path("out1");
  EXPECT_EQ(out->direction, 1);   // read from the ".cpr" file
  cpl.cpl_iter = 1;
  ASSERT_EQ(FakeModel::run(1), 0);
  const CfdOpeningSpec *inSpec = nullptr;
  for (const CfdOpeningSpec &s : c.model.lastCase.openings)
    if (s.name == "in1") inSpec = &s;
  ASSERT_TRUE(inSpec);
  EXPECT_EQ(inSpec->kind, CFD_OPEN_PRESSURE);
  EXPECT_DOUBLE_EQ(cfdInlets.PB[in->cfd_index], 12.5);
  EXPECT_DOUBLE_EQ(cfdInlets.COE[in->cfd_index], 0.02);
  EXPECT_DOUBLE_EQ(cfdInlets.EXP[in->cfd_index], 0.6);
  EXPECT_DOUBLE_EQ(in->pused[1], 12.5);
  EXPECT_DOUBLE_EQ(cfdOutlets.PB[out->cfd_index], 0.0);   // a mass-flow opening keeps 0
  EXPECT_EQ(cpl.cpl_cpr_active, 0);
  // The second run takes the network's pressure.
  outnorvel();
  cpl.cpl_iter = 2;
  ASSERT_EQ(FakeModel::run(1), 0);
  EXPECT_NEAR(cfdInlets.PB[in->cfd_index], in->p_bc, 1e-12);
  EXPECT_NE(cfdInlets.PB[in->cfd_index], 12.5);
}

TEST(CfdIncfd, RestartPathMissingFromCpr) {
  Coupled c(3, 1, false, 1);
  writeFileBytes(c.file(".cpr"), "in1\n 0 12.5 0.02 0.6\n");
  cfd_couple_init();
  ReportCapture cap;
  EXPECT_THROW(outnorvel(), NvFatalExit);   // out1's orientation comes from the file
  EXPECT_TRUE(cap.contains("The path in restart file (cpr) mismatches that in couple definition file (cpl0)"));
}

/* ---- passes --------------------------------------------------------------------------- */

TEST(CfdPasses, MethodThreeWithOnePassRunsOnce) {
  Coupled c(3);
  c.rc.maxi = 1;
  cfd_couple_init();
  c.answerWithNetworkFlows(2.0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cfd_couple_af(), 1);
  EXPECT_EQ(cfd_couple_af(), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.model.runs, 1);
  EXPECT_NE(out.find("Airflow coupling converge at iteration 1\n"), std::string::npos) << out;
  EXPECT_EQ(cpl.cpl_converged, 1);
  EXPECT_EQ(cfd_couple_af(), 0);   // steady airflow: it stays converged
  EXPECT_EQ(c.model.runs, 1);
}

struct ConvergenceCase {
  const char *name;
  double factor;          // CFD flow = network flow x factor
  float tolerance;        // cfdcnvg
  int runs;               // CFD runs before the coupling ends (maxi 5)
  bool zeroFlows;
  bool warns;             // the pass limit ended it: a WARNING says so
};

class CfdMethod3 : public ::testing::TestWithParam<ConvergenceCase> {};

TEST_P(CfdMethod3, ConvergenceTest) {
  const ConvergenceCase &k = GetParam();
  Coupled c(3);
  c.rc.cfdcnvg = k.tolerance;
  if (k.zeroFlows) {
    Coupled::setFlow(c.out, 0.0, 0.0);
    Coupled::setFlow(c.in, 0.0, 0.0);
  } else {
    // 0.5 kg/s in and out: S / D = 2 |factor - 1|, exact in binary
    Coupled::setFlow(c.out, 4.0, 0.5);
    Coupled::setFlow(c.in, 1.0, 0.5);
  }
  cfd_couple_init();
  c.answerWithNetworkFlows(k.factor);
  ReportCapture cap;
  testing::internal::CaptureStdout();
  int calls = 0;
  while (cfd_couple_af() == 1 && calls < 20) calls++;
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.model.runs, k.runs) << k.name;
  EXPECT_EQ(cpl.cpl_converged, 1);
  EXPECT_EQ(cap.contains("WARNING"), k.warns) << k.name << cap.all;
  EXPECT_EQ(cap.contains("did not converge in 5 passes"), k.warns) << k.name << cap.all;
  EXPECT_EQ(cap.count("FATAL"), 0) << cap.all;
}

const ConvergenceCase convergenceCases[] = {
    {"exact agreement converges at the third call", 1.0, 0.01f, 2, false, false},
    {"a change of exactly cfdcnvg converges", 1.25, 0.5f, 2, false, false},
    {"a change above cfdcnvg runs to maxi", 1.25, 0.4f, 5, false, true},
    {"a zero inlet sum never converges", 1.0, 0.01f, 5, true, true},
};
INSTANTIATE_TEST_SUITE_P(Table, CfdMethod3, ::testing::ValuesIn(convergenceCases), ParamName());

/* Transient airflow couples at every time step: a pass limit reached at each of them is
 * warned once per run. */
TEST(CfdPasses, PassLimitWarnedOncePerRun) {
  Coupled c(3, 0, true);
  c.rc.cfdcnvg = 0.4f;
  Coupled::setFlow(c.out, 4.0, 0.5);
  Coupled::setFlow(c.in, 1.0, 0.5);
  cfd_couple_init();
  c.answerWithNetworkFlows(1.25);
  ReportCapture cap;
  testing::internal::CaptureStdout();
  for (int step = 0; step < 2; step++) {
    simClock._stepEndTime = 300 * (step + 1);
    int calls = 0;
    while (cfd_couple_af() == 1 && calls < 20) calls++;
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.model.runs, 10);   // five passes at each step
  EXPECT_EQ(cap.count("WARNING"), 1) << cap.all;
  EXPECT_TRUE(cap.contains("did not converge in 5 passes at 300 s of day")) << cap.all;
}

TEST(CfdPasses, CmoHoldsThePassAndResultTables) {
  Coupled c(3);
  c.rc.cfdcnvg = 0.01f;
  cfd_couple_init();
  c.answerWithNetworkFlows(1.0);
  testing::internal::CaptureStdout();
  while (cfd_couple_af() == 1) {
  }
  testing::internal::GetCapturedStdout();
  run_results_close_all(0);
  std::string cmo = readTextFile(std::string(_pdir) + "cpl_room1.cmo");
  EXPECT_NE(cmo.find("CPL   Ostrel_NITER   Path"), std::string::npos) << cmo;
  EXPECT_NE(cmo.find("Path  NORVEL_Run  Ostrel_NITER"), std::string::npos) << cmo;
  // one result table per path: passes 1 and 2 and the final row (pass_count + 1)
  EXPECT_NE(cmo.find("\n1         3         7"), std::string::npos) << cmo;
}

TEST(CfdPasses, MethodOneNeverAsksForAnotherContaminantSolve) {
  Coupled c(1, 1);
  cfd_couple_init();
  c.answerWithNetworkFlows(1.0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cfd_couple_af(), 0);   // method 1: one run, done
  EXPECT_EQ(cpl.cpl_ctm_pending, 1);
  for (int n = 0; n < 3; n++) EXPECT_EQ(cfd_couple_ctm(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.model.runs, 4);
}

TEST(CfdPasses, ZeroConcentrationsConvergeAtOnce) {
  Coupled c(2, 2, true);
  cfd_couple_init();
  c.answerWithNetworkFlows(1.0);
  simClock._stepEndTime = 600;   // past the start
  testing::internal::CaptureStdout();
  EXPECT_EQ(cfd_couple_af(), 0);
  EXPECT_EQ(cpl.cpl_ctm_exchange, 1);
  EXPECT_EQ(c.model.runs, 1);
  EXPECT_EQ(cfd_couple_ctm(), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(c.model.runs, 1);
  EXPECT_NE(out.find("Contaminant coupling converge at iteration 0"), std::string::npos) << out;
  EXPECT_EQ(cpl.cpl_ctm_pending, 0);
}

TEST(CfdPasses, ContaminantPassesUntilTheInletsAgree) {
  Coupled c(2, 1);
  c.MfHall[0] = 1e-3;
  cfd_couple_init();
  // The CFD model hands the inlet's mass fraction back as 0 in its first run, then as the
  // hall's own value.
  c.model.answer = [&c](CfdCase &) {
    CouplingPath *in = c.path("in1");
    cfdInlets.CB(in->cfd_index, 1) = c.model.runs > 2 ? 1e-3 : 0.0;
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(cfd_couple_af(), 0);
  int passes = 0;
  while (cfd_couple_ctm() == 1 && passes < 10) passes++;
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(passes, 2);
  EXPECT_NE(out.find("Contaminant coupling converge at iteration 2"), std::string::npos) << out;
}

/* ---- boundary values in the links ------------------------------------------------------ */

/* The coupling's boundary values written, then link L's stack terms as the densities take them. */
void cfdLinkTerms(AfLink *L, double *to, double *from) {
  cfd_couple_write_links();
  for (int i = 0; i < afCfdBoundaryCount; i++)
    if (afCfdBoundaries[i].link == L && afCfdBoundaries[i].zone) af_link_cfd_boundary(L, &afCfdBoundaries[i], to, from);
}
/* The coupling's boundary values written, then the CFD zone's outflow added to rhs. */
void cfdOutflow(const IdxVec<double> &rhs, int s0, int s1) {
  cfd_couple_write_links();
  mf_add_cfd_outflow(rhs, s0, s1);
}

TEST(CfdPathDp, ReplacedStackTermAndOwnElement) {
  Coupled c(3);
  c.out.cfd[1] = 1;   // a pressure boundary: the opening feeds its pressure back
  cfd_couple_init();
  ASSERT_NE(c.out.element, &c.orf);   // the coupled links have their own copies
  ASSERT_NE(c.in.element, &c.orf);
  c.model.answer = [](CfdCase &) {
    for (int n = 1; n <= cfdOutlets.count; n++) cfdOutlets.P1[n] = 0.004, cfdOutlets.P2[n] = 5.0;
    for (int n = 1; n <= cfdInlets.count; n++) cfdInlets.P1[n] = 0.004, cfdInlets.P2[n] = 5.0;
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(cfd_couple_af(), 1);
  testing::internal::GetCapturedStdout();
  cfdPlace.domainMean = 1.5;
  cfdInp.RHO = 1.25;
  cfdInp.GRAV = G_CFD;
  CouplingPath *p = c.path("out1");
  double to = 7.0, from = 8.0;
  cfdLinkTerms(&c.out, &to, &from);
  // The room is the from-node: its side becomes p_ref - (p_local - (z_amb + dh_other) G_CFD RHO).
  EXPECT_NEAR(from, 1.5 - (5.0 - (0.0 + 1.5) * G_CFD * 1.25), 1e-9);
  EXPECT_EQ(to, 7.0);
  EXPECT_EQ(c.room.P, 1.5);
  EXPECT_EQ(c.room.flags & AFN_VARP, 0u);   // the room's pressure is given
  EXPECT_EQ(afeData(c.out.element)->v[AFE_EXPT], 1.0f);
  EXPECT_NEAR(c.out.mult, std::fabs(0.004 / p->coef) * 1.0, 1e-12);
  // The uncoupled link of the same element keeps its flow law.
  EXPECT_EQ(c.feed.element, &c.orf);
  EXPECT_EQ(c.orfData.v[AFE_EXPT], 0.5f);
  cfd_couple_free();
  EXPECT_EQ(c.out.element, &c.orf);   // the shared element back
}

/* A mass-flow opening's pressure level is the CFD model's own choice: its path keeps the
 * network's law and the zone its mass balance. */
TEST(CfdPathDp, MassFlowOpeningTakesNoFeedback) {
  Coupled c(3);   // out1: boundary kind 0, mass flow
  cfd_couple_init();
  CouplingPath *p = c.path("out1");
  EXPECT_EQ(p->feedback, 6);
  EXPECT_EQ(c.out.element, &c.orf);
  c.model.answer = [](CfdCase &) {
    for (int n = 1; n <= cfdOutlets.count; n++) cfdOutlets.P1[n] = 0.004, cfdOutlets.P2[n] = 5.0;
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(cfd_couple_af(), 1);
  testing::internal::GetCapturedStdout();
  const uint32_t flags = c.room.flags;
  double to = 7.0, from = 8.0;
  cfdLinkTerms(&c.out, &to, &from);
  EXPECT_EQ(to, 7.0);
  EXPECT_EQ(from, 8.0);
  EXPECT_EQ(c.out.mult, 1.0);
  EXPECT_EQ(c.room.flags, flags);
  EXPECT_EQ(c.orfData.v[AFE_EXPT], 0.5f);
}

/* The pressure feedback closes the loop: with the CFD local pressure p_local beside an
 * opening, the link's pressure difference as the engine forms it (P_from - P_to + wind +
 * to-side term - from-side term, one side term replaced) is p_local - p_bc when the zone is
 * the from-node and p_bc - p_local when it is the to-node, whatever the wind, the heights
 * and the densities; so the network's linear law W dP gives the CFD model's own flow. */
TEST(CfdPathDp, LinkDpIsLocalPressureAgainstBoundaryPressure) {
  for (double wind : {0.0, 3.0, -2.5}) {
    Coupled c(3);
    c.out.cfd[1] = 1;
    c.wind = (float)wind;
    cfd_couple_init();
    c.model.answer = [](CfdCase &) {
      for (int n = 1; n <= cfdOutlets.count; n++) cfdOutlets.P1[n] = 0.02, cfdOutlets.P2[n] = 0.3;
      for (int n = 1; n <= cfdInlets.count; n++) cfdInlets.P1[n] = 0.05, cfdInlets.P2[n] = 0.7;
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(cfd_couple_af(), 1);
    testing::internal::GetCapturedStdout();
    cfdPlace.domainMean = 0.4;
    const double ge = afSim.grav;
    for (AfLink *L : {&c.out, &c.in}) {
      CouplingPath *p = c.path(L == &c.out ? "out1" : "in1");
      double to = L->ht * L->to->rho * ge, from = L->hf * L->from->rho * ge;
      cfdLinkTerms(L, &to, &from);
      double dP = L->from->P - L->to->P + (L->windP ? *L->windP : 0.0) + (to - from);
      double want = L->from == &c.room ? p->p_local_cfd - p->p_bc : p->p_bc - p->p_local_cfd;
      EXPECT_NEAR(dP, want, 1e-12) << p->cfd_id << " wind " << wind;
    }
  }
}

TEST(CfdCtmBc, CfdOutflowIsASourceOfTheNeighbour) {
  Coupled c(2, 1);
  cfd_couple_init();
  outnorvel();
  cpl.cpl_ctm_exchange = 1;
  CouplingPath *in = c.path("in1"), *out = c.path("out1");
  in->crate[1] = 2e-3;
  in->crate[2] = 1e-3;
  out->crate[1] = 5.0;
  IdxVec<double> rhs = alc_v<double>(1, 18, "rhs");
  // The CFD flow runs back into the hall through in1: a source of 0.02 x C kg/s there;
  // out1 leads outdoors and adds nothing.
  in->cfd_reversed = 1;
  cfdOutflow(rhs, 0, 2);
  EXPECT_NEAR(rhs[c.eqHall[0]], 0.02 * 2e-3, 1e-12);
  EXPECT_NEAR(rhs[c.eqHall[1]], 0.02 * 1e-3, 1e-12);
  EXPECT_EQ(rhs[c.eqAmb[0]], 0.0);
  // only the species of the system being assembled
  rhs[c.eqHall[0]] = rhs[c.eqHall[1]] = 0.0;
  cfdOutflow(rhs, 1, 2);
  EXPECT_EQ(rhs[c.eqHall[0]], 0.0);
  EXPECT_NEAR(rhs[c.eqHall[1]], 0.02 * 1e-3, 1e-12);
  // Into the CFD zone: nothing.
  rhs[c.eqHall[1]] = 0.0;
  in->cfd_reversed = 0;
  cfdOutflow(rhs, 0, 2);
  EXPECT_EQ(rhs[c.eqHall[0]] + rhs[c.eqHall[1]], 0.0);
  rhs = free_v(rhs, "rhs");
}

/* ---- the line reader ------------------------------------------------------------------- */

TEST(CplGetline, LinesCarriageReturnsAndOverflow) {
  struct {
    const char *text;
    int len;
    const char *lines[4];   // expected, null-ended
  } cases[] = {
      {"a\nbc\n", 16, {"a", "bc", nullptr}},
      {"a\r\nbc", 16, {"a", "bc", nullptr}},   // the last line without its line end
      {"\n\nx", 16, {"", "", "x", nullptr}},
      {"12345678\n", 10, {"12345678", nullptr}},   // len - 2 characters fit
      {"", 16, {nullptr}},
  };
  for (auto &k : cases) {
    std::string path = writeScratchFile(testCaseFileName("getline", ".txt"), k.text);
    FILE *f = fopen(path.c_str(), "rb");
    char buf[16];
    int n = 0;
    for (; k.lines[n]; n++) {
      const char *got = cpl_getline(f, buf, k.len);
      ASSERT_TRUE(got) << k.text;
      EXPECT_STREQ(got, k.lines[n]);
    }
    EXPECT_EQ(cpl_getline(f, buf, k.len), nullptr) << k.text;
    fclose(f);
  }
  std::string path = writeScratchFile(testCaseFileName("long", ".txt"), "123456789\n");
  FILE *f = fopen(path.c_str(), "rb");
  char buf[10];
  ReportCapture cap;
  EXPECT_THROW(cpl_getline(f, buf, 10), NvFatalExit);
  EXPECT_TRUE(cap.contains("Buffer overflow: 123456789"));
  EXPECT_STREQ(cpl_getline(f, buf, 0), "");
  fclose(f);
}

}  // namespace
