// run-in-process: a whole engine run of a project in the test process, as the engine's shell
// runs it, for tests that read the run's own state afterwards (counters, SIM bytes).
#ifndef NORVEL_TEST_RUN_IN_PROCESS_H
#define NORVEL_TEST_RUN_IN_PROCESS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "prj-types.h"
#include "shell-env.h"
#include "simulate.h"
#include "test-support.h"

/* Runs the project dir + name (".prj", relative to the scratch folder) in the project's
 * folder (its inputs are named relative to it, as when the engine is started there) and
 * returns its SIM file; the run must end normally. */
inline std::string run_in_process(const std::string &dir, const std::string &name) {
  namespace fs = std::filesystem;
  nx_reset_options();
  std::string path = testScratchPath(dir + name);
  EXPECT_EQ(nx_set_project(path.c_str()), 0);
  std::string sim = path + ".sim";
  remove(sim.c_str());
  fs::path was = fs::current_path();
  fs::current_path(testScratchPath(dir));
  int status = 0;
  try {
    run_sim();
  } catch (const NvFatalExit &e) {
    status = e.status;
    free_sim();
  }
  fs::current_path(was);
  simRc = nullptr;
  EXPECT_EQ(status, 0) << name;
  return readFileBytes(sim);
}

/* The room of e2e time-cyclic as a transient run by the skyline, its source also a sink of
 * R0 = 0.005 kg/s that a schedule switches on at 12:00: the contaminant matrix changes once. */
inline std::string scheduled_sink_project() {
  std::string p = readFileBytes(e2ePath("time-cyclic.prj"));
  p = replacedOnce(p, "    3             30  1.00e-06", "    2             30  1.00e-06");
  p = replacedOnce(p, "          1   1  100  1.00e-04  1.00e-15 1.100 0.500   0 ! (trace",
                   "          0   1  100  1.00e-04  1.00e-15 1.100 0.500   0 ! (trace");
  p = replacedOnce(p, "  1    4    0    1    0 Work\nsource on from 08:00 to 17:00 (steps)\n 00:00:00 0\n 08:00:00 1\n"
                      " 17:00:00 0\n 24:00:00 0\n",
                   "  1    3    0    1    0 Work\non from 12:00\n 00:00:00 0\n 12:00:00 1\n 24:00:00 1\n");
  return replacedOnce(p, " 1e-06 0 0 0\n", " 1e-06 0.005 0 0\n");
}

#endif
