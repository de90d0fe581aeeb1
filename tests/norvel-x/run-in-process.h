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

#endif
