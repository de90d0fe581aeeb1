// test-second-run: two different projects run one after the other in one process. The
// second run of a project must write the same SIM file, byte for byte, as its first run in
// this (fresh) test process: nothing a run leaves in the readers (weather, contaminant and
// WPC files), the network preparation or the SIM writer may reach the next one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shell-env.h"
#include "module-state.h"
#include "prj-types.h"
#include "simulate.h"
#include "run-in-process.h"
#include "test-support.h"

namespace {

/* The WPC file of the e2e case time-wpc (version 2.4, two locations, no contaminants). */
const char *const timeWpc =
    "WPCfile NorvelW 2.4 ! two locations, pressures\n"
    "second run: wind pressures of two openings\n"
    "2 0 1 0          ! locations, contaminants, pressure flag, unused\n"
    "1/1 1/2          ! first and last day\n"
    "1 5.0 5.0 2.0 0  ! number, X, Y, Z, mapping flag\n"
    "2 8.0 5.0 4.0 0\n"
    "1/1 00:00:00 101325 1.20\n10 -5\n"
    "1/1 06:00:00 100800 1.25\n30 -15\n"
    "1/1 12:00:00 101600 1.18\n20 -10\n"
    "1/1 24:00:00 101325 1.21\n5 0\n";

/* A project of the e2e folder set up in a folder of the scratch folder (dir, relative to
 * it, ending in '/') under its own name, with the input it reads beside it. */
struct Project {
  const char *name;
  void (*setUp)(const std::string &dir);
};

void copyTo(const std::string &dir, const char *file, const char *as) {
  writeScratchFile(dir + as, readFileBytes(e2ePath(file)));
}

void weatherProject(const std::string &dir) {
  copyTo(dir, "time-weather.prj", "weather.prj");
  copyTo(dir, "time-weather.wth", "time-weather.wth");
}

void wpcProject(const std::string &dir) {
  copyTo(dir, "time-wpc.prj", "wpc.prj");
  writeScratchFile(dir + "time-wpc.wpc", timeWpc);
}

void ctmProject(const std::string &dir) {
  std::string prj = readFileBytes(e2ePath("mf-room.prj"));
  const std::string none = "null ! contaminant file";
  size_t at = prj.find("\n" + none);
  ASSERT_NE(at, std::string::npos);
  prj.replace(at + 1, 4, "mf-ctm.ctm");
  writeScratchFile(dir + "ctm.prj", prj);
  copyTo(dir, "mf-ctm.ctm", "mf-ctm.ctm");
}

const Project weather = {"weather", weatherProject};
const Project wpc = {"wpc", wpcProject};
const Project ctm = {"ctm", ctmProject};

std::string runProject(const std::string &dir, const Project &p) { return run_in_process(dir, p.name); }

struct Order {
  const Project *later;     // run first (fresh), then after `between`
  const Project *between;
};

struct SecondRun : ::testing::TestWithParam<Order> {
  // The cases after this one in the same process (one program of every case under wine
  // and the sanitizers) must not see these runs either.
  void TearDown() override { run_modules_reset(); }
};

TEST_P(SecondRun, WritesTheSameResultsAsTheFirst) {
  const Order &o = GetParam();
  std::string dir = testCaseFileName("second-run-", "") + "/";
  makeScratchFolder(dir);
  o.later->setUp(dir);
  o.between->setUp(dir);
  std::string fresh = runProject(dir, *o.later);
  ASSERT_FALSE(fresh.empty()) << o.later->name << ": no SIM file";
  std::string other = runProject(dir, *o.between);
  ASSERT_FALSE(other.empty()) << o.between->name << ": no SIM file";
  std::string again = runProject(dir, *o.later);
  EXPECT_EQ(again.size(), fresh.size());
  size_t at = 0;
  while (at < again.size() && at < fresh.size() && again[at] == fresh[at]) at++;
  EXPECT_TRUE(again == fresh) << o.later->name << " after " << o.between->name << ": SIM files differ from byte "
                              << at << " of " << fresh.size();
}

// Each reader after another one's run and after a run that did not use it.
INSTANTIATE_TEST_SUITE_P(Inputs, SecondRun,
                         ::testing::Values(Order{&weather, &wpc}, Order{&wpc, &ctm}, Order{&ctm, &weather},
                                           Order{&wpc, &weather}),
                         [](const ::testing::TestParamInfo<Order> &i) {
                           return std::string(i.param.later->name) + "_after_" + i.param.between->name;
                         });

}  // namespace
