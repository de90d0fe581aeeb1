// Tests of the RET report: the text of a two-opening case compared with a text written here
// from the report's formats, the run-log lines, and a second, shorter report that leaves no
// tail of the first and keeps its own run's balance.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "cfd-ctm.h"
#include "cfd-field-out.h"
#include "cfd-input.h"
#include "cfd-openings.h"
#include "cfd-place.h"
#include "cfd-ret.h"
#include "cfd-store.h"
#include "shell-env.h"
#include "test-cfd-grid.h"
#include "test-cfd-text.h"
#include "test-support.h"

namespace {

double ninetySeconds(void) { return 90000.0; }   // 1.5 minutes of process time


/* 2 x 2 x 7 unit cells: a mass-flow inlet west, a pressure outlet east, species 1. */
struct RetCase {
  RetCase() {
    cfd_free();
    cfd_state_reset();
    cfd_ctm_reset();
    cfd_ret_close();
    cpl.cpl_nctm = 1;
    cpl.cpl_species_on[0] = 1;
    CfdCase c = cfd_case_box(3, 2, 7, 1, 1, 1);
    c.set.RHO = 1.2;
    CfdOpeningSpec in = cfdTestOpening(1, CfdRange{1, 1, 1, 2, 1, 7}, CFD_OPEN_MASS, 0.5, 293.0 + 2.5);
    CfdOpeningSpec out = cfdTestOpening(0, CfdRange{3, 3, 1, 2, 1, 7}, CFD_OPEN_PRESSURE, -1.25, 293.0);
    in.name = "supply";
    out.name = "exhaust";
    c.openings = {in, out};
    cfd_setup(c);
    cfd_locations();
    cfdInp.RETI1 = 2, cfdInp.RETI2 = 4, cfdInp.RETISTEP = 2;   // cells 1 and 3
    cfdInp.RETJ1 = 2, cfdInp.RETJ2 = 3, cfdInp.RETJSTEP = 1;   // cells 1 and 2
    CfdTestGrid::each([](int i, int j, int k) {
      cfdf.UP(i, j, k) = 0.01 * i + 0.001 * k;
      cfdf.VP(i, j, k) = -0.02 * j;
      cfdf.WP(i, j, k) = 0.003 * k;
      cfdf.VTT(i, j, k) = 1.0 + k;
      cfdf.T(i, j, k) = 290.0 + k;
      cfdf.C[1](i, j, k) = 1e-6 * i * k;
    });
    cfdRun.cfd_niter = 42;
    cfdRetClockMs = ninetySeconds;
    path = testScratchPath(testCaseFileName("case", ".ret"));
    cfd_ret_open(path.c_str());
  }
  ~RetCase() {
    cfd_ret_close();
    cfd_free();
    cfd_state_reset();
  }
  std::string path;
};

/* One block of a slice by the formats: a wrap "\n" + pad before the 7th value. */
std::string block(int j, const char *label, const Idx3d<double> &f, const char *pad) {
  std::string s;
  for (int i = 2; i <= 4; i += 2) {
    s += cfdTestFmt(" I=%-3ld\n", (long)(i - 1));
    s += label;
    for (int k = 2; k <= 8; k++) {
      if (k == 8) s += pad;
      s += cfdTestFmt("%13.5le  ", f(i, j, k));
    }
    s += "\n";
  }
  return s;
}

std::string expectedReport(int lastJ) {
  std::string s = "\n\n\t\tNUMERICAL VALUES OF FLOW PARAMETERS\n\n";
  s += cfdTestFmt("Iterations:%d, Time:%lf(minutes)\n\n", 42, 1.5);
  s += "\nNames    Area(m**2)  Mass Flow(kg/s)  T(C)       POUT(pa)       Pcoexp(pa)       Pmean(pa)\n";
  s += cfdTestFmt("Inlet#%-2ld: %s\n         %-12.6lf%-17.6lf%-8.6lf", 1L, "supply", 14.0, 0.5, 22.5);
  s += "\n\n";   // a mass-flow inlet has no pressure column
  s += cfdTestFmt("Outlet#%-2ld: %s\n         %-12.6lf%-17.6lf%-8.6lf", 1L, "exhaust", 14.0, cfdOutlets.AMASS[1], 20.0);
  s += cfdTestFmt("  %-16.6lf", -1.25);
  s += "\n\n";
  s += "\n\n";
  for (int j = 2; j <= lastJ; j++) {
    s += cfdTestFmt("\t\t\t\tJ=%-2ld\n\n", (long)(j - 1));
    s += block(j, " U=", cfdf.UP, "\n   ") + "\n";
    s += block(j, " V=", cfdf.VP, "\n   ") + "\n";
    s += block(j, " W=", cfdf.WP, "\n   ") + "\n";
    s += block(j, " T=", cfdf.T, "\n   ");
    s += "\n" + block(j, " C1=", cfdf.C[1], "\n   ");
    s += "\n" + block(j, " VTT=", cfdf.VTT, "\n     ") + "\n";
  }
  return s;
}

TEST(CfdRet, ReportThenTheRunsBalance) {
  RetCase g;
  std::string logged, balance;
  {
    LogCapture log;
    cfd_ctm_report();
    balance = cfd_ret_balances();
    EXPECT_EQ(readTextFile(g.path), balance) << "the balance is in the file at once";
    cfd_write_ret();
    EXPECT_EQ(readTextFile(g.path), expectedReport(3) + balance);
    logged = log.text();
  }
  EXPECT_EQ(logged, cfdTestFmt("CFD Inlet %s %g\nCFD Outlet %s %g\n\n", "supply", 14.0, "exhaust", 14.0));

  // The next run: one slice, its own balance at another time; nothing of the first remains.
  cfdInp.RETJ2 = 2;
  cpl.cpl_time = 600.0;
  cfd_ctm_report();
  const std::string second = cfd_ret_balances();
  EXPECT_NE(second, balance);
  cfd_write_ret();
  EXPECT_EQ(readTextFile(g.path), expectedReport(2) + second);
  // a run without contaminants leaves the report alone
  cfd_write_ret();
  EXPECT_EQ(readTextFile(g.path), expectedReport(2));
}

// One cell in x or y: the report shows cell 1 in that direction, whatever was asked; an
// empty J range leaves only the tables.
TEST(CfdRet, SingleCellDirectionsAndEmptyRanges) {
  RetCase g;
  cfdInp.ONECELLX = 1;
  cfdInp.ONECELLY = 1;
  cfd_write_ret();
  EXPECT_EQ(cfdInp.RETI1, 2);
  EXPECT_EQ(cfdInp.RETI2, 2);
  EXPECT_EQ(cfdInp.RETISTEP, 1);
  EXPECT_EQ(cfdInp.RETJ2, 2);
  std::string text = readTextFile(g.path);
  EXPECT_NE(text.find("\t\t\t\tJ=1 \n\n I=1  \n U="), std::string::npos) << text;
  EXPECT_EQ(text.find(" I=3"), std::string::npos);
  cfdInp.ONECELLX = cfdInp.ONECELLY = 0;
  cfdInp.RETJ1 = 3, cfdInp.RETJ2 = 2;
  cfd_write_ret();
  text = readTextFile(g.path);
  EXPECT_EQ(text.find("J="), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "\n\n\n\n");
}

TEST(CfdRet, UncreatableAndFailedReportsAreFatal) {
  RetCase g;
  const std::string missing = testScratchPath("no-such-folder/case.ret");
  {
    ReportCapture cap;
    EXPECT_THROW(cfd_ret_open(missing.c_str()), NvFatalExit);
    EXPECT_TRUE(cap.contains("Unable to create CFD result (RET) file " + missing)) << cap.all;
  }
#ifndef _WIN32
  {
    const std::string full = testScratchPath("full.ret");   // may not grow past 16 bytes
    cfd_ret_open(full.c_str());
    ReportCapture cap;
    {
      FileSizeLimit limit(16);
      EXPECT_THROW(cfd_write_ret(), NvFatalExit);
    }
    EXPECT_TRUE(cap.contains("Failed writing CFD result (RET) file " + full)) << cap.all;
    EXPECT_EQ(cfd_ret_file(), nullptr);
  }
#endif
}

#ifndef _WIN32   // an open file and its folder cannot be removed there
TEST(CfdRet, AReportThatCannotBeMadeAgainLeavesNoStreamBehind) {
  // The report is cut by opening its file again; when that fails (the folder went away), the
  // closed stream is not kept for the run's end to close a second time.
  RetCase g;
  const std::string folder = makeScratchFolder(testCaseFileName("gone", ""));
  const std::string path = folder + "/case.ret";
  cfd_ret_open(path.c_str());
  ASSERT_NE(cfd_ret_file(), nullptr);
  std::remove(path.c_str());
  std::remove(folder.c_str());
  ReportCapture cap;
  EXPECT_THROW(cfd_write_ret(), NvFatalExit);
  EXPECT_TRUE(cap.contains("Unable to create CFD result (RET) file " + path)) << cap.all;
  EXPECT_EQ(cfd_ret_file(), nullptr);
  cfd_ret_close();   // the run's end: nothing left to close
  cfd_ret_close(1);
}
#endif

}  // namespace
