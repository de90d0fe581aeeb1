// Tests of the CFD input file: the fixture's records read back by hand (title, grid
// coordinates, openings of a standalone case, blocks, walls, switches, schedules), a table of
// refused faults each naming the file and line, and the area tables logged once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cfd-input.h"
#include "cfd-openings.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "cfd-ucd.h"
#include "shell-env.h"
#include "test-support.h"

namespace {

/* The fixture (or all) with the value line after the label "! record <label>" replaced by
 * text (which may hold several lines); label "" leaves it as it is. */
std::string fixtureWith(const std::string &label, const std::string &text, std::string all = "") {
  if (all.empty()) all = readFileBytes(fixturePath("cfd-room.CFD"));
  if (label.empty()) return all;
  size_t at = all.find("! record " + label);
  EXPECT_NE(at, std::string::npos) << label;
  size_t start = all.find('\n', at) + 1, end = all.find('\n', start);
  return all.substr(0, start) + text + all.substr(end);
}

/* Writes the case and its schedules into the scratch folder and reads it in mode 0. */
std::string readCase(const std::string &text, int firstRun = 1) {
  cfd_free();
  cfd_state_reset();
  cfdRun.cfd_first_run = firstRun;
  std::string path = writeScratchFile("room.CFD", text);
  writeScratchFile("room.UCD", readFileBytes(fixturePath("cfd-room.UCD")));
  FILE *f = fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  input(0, f, path.c_str());
  cfd_locations(f);
  fclose(f);
  return path;
}

struct Teardown {
  ~Teardown() {
    cfd_free();
    cfd_state_reset();
  }
};

TEST(CfdInput, FixtureRecordsReadBack) {
  Teardown t;
  readCase(fixtureWith("", ""));
  const CfdInput &s = cfdInp;
  EXPECT_STREQ(s.title, "Room test case");   // quotes removed
  EXPECT_EQ(s.ENERGY, 1);
  EXPECT_EQ(s.LAMINAR, 1);                    // "  true"
  EXPECT_EQ(s.VARDTF, 0);                     // "FALSE"
  EXPECT_EQ(s.FLOWMAXIT, 500);
  EXPECT_EQ(cfdRun.cfd_maxit, 500);
  EXPECT_EQ(cfdf.NI, 5);
  EXPECT_EQ(cfdf.NJ, 4);
  EXPECT_EQ(cfdf.NK, 4);
  // widths 1, 2, 3 over XLEN 6
  const double X[] = {0, 0.5, 2.0, 4.5, 6}, XF[] = {0, 1, 3, 6, 6}, DELXC[] = {0.5, 1.5, 2.5, 1.5, 1.5};
  for (int i = 1; i <= 5; i++) {
    EXPECT_DOUBLE_EQ(cfdf.X[i], X[i - 1]) << i;
    EXPECT_DOUBLE_EQ(cfdf.XF[i], XF[i - 1]) << i;
    EXPECT_DOUBLE_EQ(cfdf.DELXC[i], DELXC[i - 1]) << i;
  }
  EXPECT_DOUBLE_EQ(cfdf.DELZ[3], 1.5);        // the z list spans two lines
  EXPECT_DOUBLE_EQ(cfdf.VOL(4, 2, 2), 3 * 2 * 1.5);
  EXPECT_DOUBLE_EQ(cfdf.AREY(3, 2), 2 * 1.5);
  // the standalone openings: kind, value and temperature from their last line
  ASSERT_EQ(cfdInlets.count, 1);
  ASSERT_EQ(cfdOutlets.count, 1);
  EXPECT_STREQ(cfdInlets.NM.row(1), "INLET-A");
  EXPECT_EQ(cfdInlets.PTYPE[1], 1);
  EXPECT_DOUBLE_EQ(cfdInlets.AMASS[1], 0.12);
  EXPECT_DOUBLE_EQ(cfdInlets.TB[1], 291.0);
  EXPECT_EQ(cfdInlets.TY[1], 1);              // i = 1: west
  EXPECT_DOUBLE_EQ(cfdInlets.A[1], 4.0 * 1.5); // j 1..2 (2 m each) x k 1..1 (1.5 m)
  EXPECT_EQ(cfdOutlets.PTYPE[2 - 1], 2);
  EXPECT_DOUBLE_EQ(cfdOutlets.PB[1], -0.5);
  EXPECT_DOUBLE_EQ(cfdOutlets.COE[1], 0.0);
  EXPECT_DOUBLE_EQ(cfdOutlets.EXP[1], 1.0);
  EXPECT_EQ(cfdOutlets.TY[1], 2);             // i = NCELLX: east
  EXPECT_EQ(cfdOutlets.LB(1, 1), 5);          // on the boundary node NI
  EXPECT_DOUBLE_EQ(s.PBCMIN, -0.5);
  EXPECT_DOUBLE_EQ(s.TINIT, 293.0);
  EXPECT_DOUBLE_EQ(s.TREF, 295.0);
  EXPECT_DOUBLE_EQ(s.RHO, 1.2);
  // blocks: "2,150" a 150 W volume source; "-1" solid, from the UCD file
  EXPECT_EQ(cfdObj.FSBLOC[1], 2);
  EXPECT_DOUBLE_EQ(cfdObj.HSOU[1], 150.0);
  EXPECT_STREQ(cfdObj.NMBL.row(1), "Heater");
  EXPECT_DOUBLE_EQ(cfdObj.TSOUU[1], 150.0 / 1000.0 / (2 * 2 * 1.5));
  EXPECT_EQ(cfdObj.FSBLOC[2], -1);
  ASSERT_TRUE((bool)UCDBLOK);
  EXPECT_EQ(UCDBLOK[2].kind, 1);
  EXPECT_EQ(UCDBLOK[2].heat.count, 2);
  EXPECT_EQ(cfdf.ICELL(2, 3, 2), 1);          // the solid block's cells
  EXPECT_EQ(cfdf.ICELL(2, 3, 3), 1);
  // walls: 20 degC -> 293 K; the flux "1e10,3" is scheduled and reads no count
  EXPECT_DOUBLE_EQ(cfdObj.TNAW[1], 293.0);
  EXPECT_EQ(cfdObj.ITTY[1], 4);               // j = NCELLY: north
  EXPECT_DOUBLE_EQ(cfdObj.QNAW[1], 1e10);
  EXPECT_EQ(UCDQCW[1].flux.count, 1);
  EXPECT_EQ(cfdObj.IQTY[1], 1);
  EXPECT_DOUBLE_EQ(cfdObj.AWQ[1], 2 * 2 * 1.5 * 2);
  EXPECT_DOUBLE_EQ(s.RELAX6, 1.0);            // replaced
  EXPECT_DOUBLE_EQ(cfdRun.falseDt[DTF_5], 1e30);
  EXPECT_EQ(s.RETI1, 2);                      // node numbering
  EXPECT_EQ(s.RETI2, 4);
  EXPECT_EQ(s.NXSLICE, 2);
  EXPECT_EQ(s.XSLCF[1], 3);
  EXPECT_EQ(s.NYSLICE, 0);
  EXPECT_DOUBLE_EQ(s.PRANDTL, 0.71);
}

// A later run keeps the false time steps of the first, whatever record 24 holds now.
TEST(CfdInput, FalseTimeStepsOfALaterRunAreIgnored) {
  Teardown t;
  readCase(fixtureWith("24", "0.1,0.1,0.1,0.1,1,1,0.1"));
  EXPECT_DOUBLE_EQ(cfdRun.falseDt[DTF_U], 0.1);
  cfdRun.cfd_first_run = 0;
  std::string path = writeScratchFile("room.CFD", fixtureWith("24", "7,7,7,7,7,7,7"));
  FILE *f = fopen(path.c_str(), "rb");
  input(0, f, path.c_str());
  fclose(f);
  EXPECT_DOUBLE_EQ(cfdRun.falseDt[DTF_U], 0.1);
  EXPECT_DOUBLE_EQ(cfdRun.falseDt[DTF_C], 0.1);
}

// The face-area tables reach the run log at the first call of the process only.
TEST(CfdInput, AreaTablesLoggedOnce) {
  Teardown t;
  LogCapture log;
  readCase(fixtureWith("", ""));
  readCase(fixtureWith("", ""));
  std::string text = log.text();
  size_t first = text.find("AREX = dYdZ");
  EXPECT_EQ(text.find("AREX = dYdZ", first == std::string::npos ? 0 : first + 1), std::string::npos);
  EXPECT_NE(text.find("===== input() ====="), text.rfind("===== input() ====="));
}

struct Refusal {
  const char *what;
  const char *label;
  std::string text;
  const char *message;
  const char *label2 = "";
  const char *text2 = "";
};

// Every fault the reader refuses, with the file and the line in the message.
TEST(CfdInput, RefusedFaultsNameFileAndLine) {
  Teardown t;
  const Refusal cases[] = {
      {"number not converted", "4: airflow", "0.001,abc", "cannot read an integer"},
      {"line too long", "26: residual", std::string(1100, '1'), "longer than 1022"},
      {"opening outside the grid", "12: inlet j", "1,5", "opening range"},
      {"opening not flat", "12: inlet i", "1,2", "not flat", "12: inlet k", "1,2"},
      {"wall outside the grid", "16: wall i", "0,3", "wall range"},
      {"wall not flat", "16: wall j", "1,2", "wall is not flat"},
      {"block outside the grid", "14: block 1 i", "2,4", "block range"},
      {"monitoring cell on the boundary", "27: monitoring", "1,2,2", "monitoring cell"},
      {"reference cell outside", "28: reference", "2,2,9", "reference pressure cell"},
      {"report columns outside", "29: report", "1,9,1  1,2,1", "report columns"},
      {"slice outside", "30: x slices", "1,9", "slice index 9"},
      {"negative block count", "13: blocks", "-1", "below 0"},
      {"cell width 0", "8: widths in x", "1 0 3", "cell width"},
      {"length 0", "6: lengths", "0,4,3", "XLEN must be above 0"},
      {"VISLAM 0", "37: kinematic", "0", "VISLAM must be above 0"},
      {"RHO negative", "36: air density", "-1.2", "RHO must be above 0"},
      {"CP 0", "39: specific heat", "0", "CP must be above 0"},
      {"PRANDTL 0", "40: Prandtl", "0", "PRANDTL must be above 0"},
      {"k-epsilon", "5: laminar", "FALSE\n!\n!\n1", "turbulence model 1"},
      {"comma after a blank", "7: cells", "3 ,2,2", "comma must follow"},
      {"opening kind", "12: inlet kind", "4,0.1,20", "opening kind 4"},
  };
  for (const Refusal &c : cases) {
    ReportCapture cap;
    EXPECT_THROW(readCase(fixtureWith(c.label2, c.text2, fixtureWith(c.label, c.text))), NvFatalExit) << c.what;
    EXPECT_TRUE(cap.contains(c.message)) << c.what << ": " << cap.all;
    EXPECT_TRUE(cap.contains(testScratchPath("room.CFD"))) << c.what << ": " << cap.all;
    EXPECT_TRUE(cap.contains("line ")) << c.what << ": " << cap.all;
  }
}

// The line number in a refusal is the line of the faulty value.
TEST(CfdInput, RefusalGivesTheLineOfTheValue) {
  Teardown t;
  std::string text = fixtureWith("37: kinematic", "0");
  int line = 1;
  size_t at = text.find("! record 37");
  for (size_t p = 0; p < at; p++) line += text[p] == '\n';
  ReportCapture cap;
  EXPECT_THROW(readCase(text), NvFatalExit);
  EXPECT_TRUE(cap.contains("line " + std::to_string(line + 1) + ":")) << cap.all;
}

// A switch scan that meets the end of the file stops with the record, not an endless scan;
// so does a file that ends before a value line.
TEST(CfdInput, EndOfFileBeforeASwitchOrValue) {
  Teardown t;
  std::string full = fixtureWith("", "");
  const char *cuts[] = {"! record 25", "! record 5:", "! record 30"};
  const char *records[] = {"record 25", "record 5", "record 30"};
  for (int n = 0; n < 3; n++) {
    std::string text = full.substr(0, full.find('\n', full.find(cuts[n])) + 1);
    ReportCapture cap;
    EXPECT_THROW(readCase(text), NvFatalExit) << cuts[n];
    EXPECT_TRUE(cap.contains(records[n])) << cap.all;
    EXPECT_TRUE(cap.contains("ends before")) << cap.all;
  }
}

TEST(CfdInput, TitleCleaning) {
  char title[4096] = "\"A\" 'b' \"\"c\n";
  cfd_check_title(title);
  EXPECT_STREQ(title, "A b c");
  std::string longTitle(4095, 'x');
  char big[4096];
  snprintf(big, sizeof big, "%s", longTitle.c_str());
  cfd_check_title(big);
  EXPECT_EQ(std::string(big), longTitle);
}

}  // namespace
