// test-wpc: envelope numbering, the opening location list and the WPC file: version 2.1
// absolute pressures turned into wind pressures, a shared location with openings facing
// either way, the triggered re-solve, mass fractions by location and the refused files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "af-net.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-types.h"
#include "simulate.h"
#include "test-input-file.h"
#include "test-param-name.h"
#include "test-support.h"
#include "weather.h"
#include "wpc-file.h"

namespace {

/* A small building: one zone, paths and terminals placed by hand, and their links. Paths 1
 * and 2 share the place (5, 5, 10); path 1 has the ambient on its from side, path 2 on its
 * to side; path 3 stands at (8, 5, 3). */
struct WpcTest : InputFileTest {
  PrjList<FlowPath> savedPaths;
  PrjList<Junction> savedJunctions;
  AfNode *savedNodes = nullptr;
  AfLink *savedLinks = nullptr;

  Level level{};
  Zone zone{};
  FlowPath paths[4]{};
  Junction junctions[3]{};
  AfNode ambt{}, room{};
  AfLink links[4]{};
  const char *names[2] = {"A", "B"};
  double defaults[2] = {0.5, 0.25};

  void SetUp() override {
    InputFileTest::SetUp();
    rc.grav = 9.81f;
    savedPaths = PthLst;
    savedJunctions = JctLst;
    savedNodes = afNodeList;
    savedLinks = afLinkList;
    zone.nr = 1;
    zone.level = &level;
    setPath(1, &AmbientZone, &zone, 0x02, 5.0f, 5.0f, 10.0f);
    setPath(2, &zone, &AmbientZone, 0x04, 5.0f, 5.0f, 10.0f);
    setPath(3, &AmbientZone, &zone, 0x02, 8.0f, 5.0f, 3.0f);
    PthLst.vec = alc_v<FlowPath *>(1, 3, "test paths");
    PthLst.count = 3;
    for (int i = 1; i <= 3; i++) PthLst.vec[i] = &paths[i];
    JctLst.vec = IdxVec<Junction *>();
    JctLst.count = 0;
    ambt.R = 287.055;
    ambt.nr = 2;
    room.nr = 1;
    room.next = &ambt;
    afNodeList = &room;
    afAmbient = &ambt;
    for (int i = 1; i <= 3; i++) {
      links[i].kind = 0;
      links[i].itemNr = i;
      links[i].nr = i;
      links[i].from = paths[i].from == &AmbientZone ? &ambt : &room;
      links[i].to = paths[i].to == &AmbientZone ? &ambt : &room;
      links[i].next = i < 3 ? &links[i + 1] : nullptr;
    }
    afLinkList = &links[1];
    inputSpecies = InputSpecies{2, 0, -1, names, defaults};
    afResolveFlag = 1;
  }
  void TearDown() override {
    wpc_close();
    PLDlist_create(0);
    env_paths_free();
    PthLst.vec = free_v(PthLst.vec, "test paths");
    JctLst.vec = free_v(JctLst.vec, "test junctions");
    PthLst = savedPaths;
    JctLst = savedJunctions;
    afNodeList = savedNodes;
    afLinkList = savedLinks;
    InputFileTest::TearDown();
  }
  void setPath(int i, Zone *from, Zone *to, int flags, float x, float y, float z) {
    FlowPath &p = paths[i];
    p.nr = i;
    p.from = from;
    p.to = to;
    p.f = (int16_t)flags;
    p.X = x;
    p.Y = y;
    p.relHt = z;
    p.level = &level;
  }
  void useJunctions(int n) {
    JctLst.vec = alc_v<Junction *>(1, n, "test junctions");
    JctLst.count = n;
    for (int i = 1; i <= n; i++) {
      junctions[i].nr = i;
      JctLst.vec[i] = &junctions[i];
    }
  }
  void use(const std::string &path) { setFile(rc.wpcFile, path); }
  float windP(int link) { return links[link].windP ? *links[link].windP : NAN; }
};

TEST_F(WpcTest, EnvelopeIndicesSkipTheAirHandlingPathsButNotOutdoorAir) {
  paths[2].f = 0x08;   // an AHS supply path: inside the system
  paths[3].f = 0x20;   // its outdoor-air path: open to the outside
  useJunctions(2);
  junctions[1].t = 1;
  junctions[1].zone = &AmbientZone;
  junctions[2].t = 1;
  junctions[2].zone = &zone;   // a terminal inside the zone faces no wind
  EXPECT_EQ(env_wpc_setup(0), 3);
  EXPECT_EQ(env_path_index(1), 1);
  EXPECT_EQ(env_path_index(2), 0);
  EXPECT_EQ(env_path_index(3), 2);
  EXPECT_EQ(env_terminal_index(1), 3);
  EXPECT_EQ(env_terminal_index(2), 0);
  ASSERT_TRUE(ENV_wP);
  EXPECT_EQ(ENV_wP.hi, 3);
  EXPECT_FALSE(ENV_Mf);
  // The bridge's outdoor mass fractions start from the default ambient values.
  env_wpc_setup(1);
  ASSERT_TRUE(ENV_Mf);
  EXPECT_DOUBLE_EQ(ENV_Mf(3, 1), 0.25);
}

TEST_F(WpcTest, ExchangeListHoldsEveryLinkAtTheAmbient) {
  rc.csm = 1;
  EXPECT_EQ(env_paths_setup(), 3);
  ASSERT_TRUE(EnvPaths_All);
  EXPECT_EQ(EnvPaths_All[2], &links[3]);
  EXPECT_TRUE(Env_MdotOut_step);
  EXPECT_FALSE(Env_MassPath_list);
}

TEST_F(WpcTest, ExchangeListsLeaveTheEnvelopeWindPressuresInPlace) {
  rc.csm = 1;
  rc.dcx = 1;
  env_wpc_setup(0);
  ASSERT_TRUE(ENV_wP);
  const float *slots = ENV_wP.data;   // what the envelope links point into
  EXPECT_EQ(env_paths_setup(), 3);
  ASSERT_TRUE(ENV_wP);
  EXPECT_EQ(ENV_wP.data, slots);
  EXPECT_TRUE(ENV_wPs);
  EXPECT_EQ(env_path_index(3), 3);
  ASSERT_TRUE(Env_MassPath_list);
  // Made again (a second preparation), the lists are replaced, the envelope vectors kept.
  EXPECT_EQ(env_paths_setup(), 3);
  EXPECT_EQ(ENV_wP.data, slots);
}

TEST_F(WpcTest, SharedPlacesMakeOneLocation) {
  LogCapture log;
  EXPECT_EQ(PLDlist_create(1), 2);
  EXPECT_EQ(pld_path_location(1), 1);
  EXPECT_EQ(pld_path_location(2), 1);
  EXPECT_EQ(pld_path_location(3), 2);
  EXPECT_NE(log.text().find("  1 duplicate locations"), std::string::npos) << log.text();
}

TEST_F(WpcTest, DoorLocationIsTheMiddleOfTheOpening) {
  AfeData data{};
  data.v[AFE_DOOR_HT] = 2.0f;
  FlowElement door{};
  door.kind = AFE_DOR_DOOR;
  door.data = &data;
  level.refHt = 3.0f;
  paths[3].elem = &door;
  paths[3].relHt = 0.5f;
  PLDlist_create(1);
  // Level 3 m + relative height 0.5 m + half of a 2 m door.
  EXPECT_FLOAT_EQ(PLDlist[2]->Z, 4.5f);
}

TEST_F(WpcTest, UndefinedPlaceIsFatal) {
  paths[3].X = paths[3].Y = 0.0f;
  ReportCapture reports;
  EXPECT_THROW(PLDlist_create(1), NvFatalExit);
  EXPECT_TRUE(reports.contains("Undefined path/duct locations, call Orvik"));
}

TEST_F(WpcTest, Version21AbsolutePressuresBecomeWindPressures) {
  rc.wp = 1;
  PLDlist_create(1);
  use(fixturePath("absolute-21.wpc"));
  wpc_open(1, 1, 1);
  wpc_read_step(1, 0, 0);
  // g rho Z + (p - P): 9.81 x 1.2 x 10 + 0 = 117.72 Pa at (5, 5, 10), and
  // 9.81 x 1.2 x 3 + (101300 - 101325) = 10.316 Pa at (8, 5, 3).
  EXPECT_NEAR(wpc_location_pressure(1), 117.72f, 1e-3);
  EXPECT_NEAR(wpc_location_pressure(2), 10.316f, 1e-3);
  // One place, two openings: each applies the sign of its own ambient side.
  EXPECT_NEAR(windP(1), 117.72f, 1e-3);
  EXPECT_NEAR(windP(2), -117.72f, 1e-3);
  EXPECT_NEAR(windP(3), 10.316f, 1e-3);
  EXPECT_EQ(wpc_link_location(&links[2]), 1);
  // The ambient state follows from P and rho: T = P / (rho R).
  EXPECT_NEAR(ambient.T, 101325.0 / (1.2 * 287.055), 1e-3);
  EXPECT_DOUBLE_EQ(ambient.Pb, 101325.0);
  EXPECT_NEAR(ambt.T, ambient.T, 1e-9);
}

TEST_F(WpcTest, TriggeredResolveOnlyWhenThePressuresChange) {
  rc.wp = 1;
  rc.wpctrig = 1;
  PLDlist_create(1);
  use(fixturePath("absolute-21.wpc"));
  wpc_open(1, 1, 1);
  afResolveFlag = 0;   // the airflow step has solved and cleared it
  wpc_read_step(1, 3600, 0);   // 01:00 repeats 00:00
  EXPECT_EQ(afResolveFlag, 0);
  wpc_read_step(1, 5400, 0);   // reads 02:00, where (5, 5, 10) rises by 20 Pa
  EXPECT_EQ(afResolveFlag, 1);
  // Until the clock reaches 02:00 the airflow keeps the entry before.
  EXPECT_NEAR(windP(1), 117.72f, 1e-3);
  wpc_read_step(1, 7200, 0);
  EXPECT_NEAR(windP(1), 137.72f, 1e-3);
  EXPECT_NEAR(windP(2), -137.72f, 1e-3);
}

TEST_F(WpcTest, StepWarningNamesTheWpcFile) {
  rc.wp = 1;
  PLDlist_create(1);
  use(fixturePath("absolute-21.wpc"));
  wpc_open(1, 1, 1);
  ReportCapture reports;
  wpc_step(1, 7200, 7200);
  EXPECT_TRUE(reports.contains("Timestep ending 1/1, 02:00:00 spans multiple entries in WPC file"));
}

TEST_F(WpcTest, Version24PressuresInterpolateWithoutTrigger) {
  rc.wp = 1;
  PLDlist_create(1);
  use(writeScratchFile("wind.wpc", "WPCfile NorvelW 2.4\nwind pressures\n2 0 1 0\n1/1 1/1\n"
                            "1 5 5 10 0\n2 8 5 3 0\n"
                            "1/1 00:00:00 101325 1.2\n40 0\n"
                            "1/1 01:00:00 101325 1.2\n60 -10\n"));
  wpc_open(1, 1, 1);
  wpc_read_step(1, 1800, 0);
  EXPECT_NEAR(windP(1), 50.0f, 1e-4);
  EXPECT_NEAR(windP(2), -50.0f, 1e-4);
  EXPECT_NEAR(windP(3), -5.0f, 1e-4);
}

TEST_F(WpcTest, StarEndsTheDataButTheInputStaysInUse) {
  rc.wp = 1;
  PLDlist_create(1);
  use(writeScratchFile("star.wpc", "WPCfile NorvelW 2.4\nwind pressures\n2 0 1 0\n1/1 1/1\n"
                            "1 5 5 10 0\n2 8 5 3 0\n"
                            "1/1 00:00:00 101325 1.2\n40 0\n"
                            "1/1 01:00:00 101325 1.2\n60 -10\n"
                            "*\n"));
  wpc_open(1, 1, 1);
  ReportCapture reports;
  wpc_read_step(1, 7200, 0);
  EXPECT_TRUE(reports.contains("End of WPC file before end of simulation"));
  EXPECT_NEAR(windP(1), 60.0f, 1e-4);
  // Still stepped and read again at the year's end, though the "*" closed the FILE.
  EXPECT_TRUE(wpc_is_open());
  wpc_open(1, 1, 0);
  wpc_read_step(1, 0, 0);
  EXPECT_NEAR(windP(1), 40.0f, 1e-4);
  wpc_close();
  EXPECT_FALSE(wpc_is_open());
}

TEST_F(WpcTest, LastEntryBeforeTheStartDayStartsTheInterpolation) {
  rc.wp = 1;
  PLDlist_create(1);
  use(writeScratchFile("sparse.wpc", "WPCfile NorvelW 2.4\nsparse\n2 0 1 0\n1/1 1/2\n"
                              "1 5 5 10 0\n2 8 5 3 0\n"
                              "1/1 00:00:00 101325 1.2\n40 0\n"
                              "1/1 12:00:00 101325 1.2\n60 -10\n"
                              "1/2 12:00:00 101325 1.2\n100 30\n"));
  wpc_open(2, 2, 1);
  // 1/2 00:00 is halfway between the 1/1 12:00 and 1/2 12:00 entries.
  EXPECT_EQ(wpc_read_step(2, 0, 1), 43200);
  EXPECT_NEAR(windP(1), 80.0f, 1e-4);
  EXPECT_NEAR(windP(2), -80.0f, 1e-4);
  EXPECT_NEAR(windP(3), 10.0f, 1e-4);
}

TEST_F(WpcTest, DensityOfZeroIsRefusedNamingTheLine) {
  rc.wp = 1;
  PLDlist_create(1);
  use(writeScratchFile("rho.wpc", "WPCfile NorvelW 2.4\nbad density\n2 0 1 0\n1/1 1/1\n"
                           "1 5 5 10 0\n2 8 5 3 0\n"
                           "1/1 00:00:00 101325 1.2\n40 0\n"
                           "1/1 01:00:00 101325 0\n60 -10\n"));
  wpc_open(1, 1, 1);
  ReportCapture reports;
  wpc_read_step(1, 3600, 0);
  EXPECT_EQ(reports.count("ERROR"), 1);
  EXPECT_TRUE(reports.contains(withScratchPath("WPC air density must be above 0: 0 (line 9 of rho.wpc)", "rho.wpc")))
      << reports.all;
  EXPECT_TRUE(std::isfinite(ambient.T));
  EXPECT_NEAR(ambient.T, 101325.0 / (1.2 * 287.055), 1e-3);
}

TEST_F(WpcTest, MassFractionsByLocationAndSpeciesName) {
  rc.mf = 1;
  PLDlist_create(1);
  // Columns B then A; one line of location values per species.
  use(writeScratchFile("mf.wpc", "WPCfile NorvelW 2.4\noutdoor air\n2 2 0 0\n1/1 1/1\nB A\n"
                          "1 5 5 10 0\n2 8 5 3 0\n"
                          "1/1 00:00:00\n0.002 0.004\n0.001 0.003\n"
                          "1/1 01:00:00\n0.006 0.008\n0.005 0.007\n"));
  wpc_open(1, 1, 1);
  wpc_read_step(1, 1800, 0);
  const double *at1 = wpc_location_mf(1);
  ASSERT_NE(at1, nullptr);
  EXPECT_NEAR(at1[0], 0.003, 1e-7);   // A halfway between 0.001 and 0.005
  EXPECT_NEAR(at1[1], 0.004, 1e-7);   // B halfway between 0.002 and 0.006
  // Each link takes its ambient side from its location's row.
  EXPECT_EQ(links[1].MfFrom, at1);
  EXPECT_EQ(links[2].MfTo, at1);
  EXPECT_EQ(links[3].MfFrom, wpc_location_mf(2));
  // Reopened at the year's end, the rows are made anew: the links take the new ones (the
  // time loop counts the year's wrap as a new structure, so the lists its steps keep of the
  // links' outdoor values are found again).
  wpc_open(1, 1, 0);
  EXPECT_EQ(links[1].MfFrom, wpc_location_mf(1));
}

struct Refused {
  const char *name;
  const char *text;
  const char *expected;
  const char *logged;
};
// Shown in the test names: the file or the message, never the struct's bytes.
void PrintTo(const Refused &c, std::ostream *os) { *os << c.name; }
class WpcRefused : public WpcTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(WpcRefused, IsFatalWithItsMessage) {
  rc.wp = 1;
  PLDlist_create(1);
  use(writeScratchFile(GetParam().name, GetParam().text));
  ReportCapture reports;
  LogCapture log;
  EXPECT_THROW(wpc_open(1, 1, 1), NvFatalExit);
  EXPECT_TRUE(reports.contains(withScratchPath(GetParam().expected, GetParam().name))) << reports.all;
  EXPECT_NE(log.text().find(GetParam().logged), std::string::npos) << log.text();
}

INSTANTIATE_TEST_SUITE_P(
    Files, WpcRefused,
    ::testing::Values(
        Refused{"numbers.wpc",
                "WPCfile NorvelW 2.4\nx\n3 0 1 0\n1/1 1/1\n1 5 5 10 0\n3 8 5 3 0\n2 1 1 1 0\n",
                "Mapping errors in WPC file, see XLog file", " map (  3   2 8.000 5.000 3.000 0)"},
        Refused{"missing.wpc", "WPCfile NorvelW 2.4\nx\n1 0 1 0\n1/1 1/1\n1 5 5 10 0\n",
                "Missing locations in WPC file, see XLog file", " path 3:   2 at (8.000 5.000 3.000)"},
        Refused{"flags.wpc", "WPCfile NorvelW 2.4\nx\n2 1 1 0\n1/1 1/1\nA\n1 5 5 10 0\n2 8 5 3 0\n",
                "WPC and PRJ contaminant flags do not match", "Mapping errors in WPC file:"},
        Refused{"version.wpc", "WPCfile NorvelW 2.2\nx\n", "Invalid header: WPCfile NorvelW 2.2", ""},
        Refused{"big.wpc", "WPCfile NorvelW 2.4\nx\n32767 32767 1 0\n1/1 1/1\n",
                "WPC file too large: 32767 locations x 32767 contaminants (line 3 of big.wpc)", "Testing WPC file"},
        Refused{"counts.wpc", "WPCfile NorvelW 2.4\nx\n-2 0 1 0\n1/1 1/1\n", "Invalid WPC location or contaminant count",
                "Testing WPC file"}), ParamName());

TEST_F(WpcTest, NoLocationListIsFatal) {
  rc.wp = 1;
  use(fixturePath("absolute-21.wpc"));
  ReportCapture reports;
  EXPECT_THROW(wpc_open(1, 1, 1), NvFatalExit);
  EXPECT_TRUE(reports.contains("No list of envelope openings; call Orvik"));
}

}  // namespace
