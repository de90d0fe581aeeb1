// Tests of the zone detail files: the RXR words and the RZF, RZM and RZ1 records read back
// from their little-endian layout, the files a run without contaminants or one-dimensional
// zones leaves, and a write that fails (FATAL, the RZ files and the RXR removed).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "result-net.h"
#include "zone-detail.h"
#include "output-batch.h"
#include "run-log.h"

namespace {

std::vector<int32_t> words(const std::string &path) {
  std::string b = readFileBytes(path);
  std::vector<int32_t> w;
  for (size_t i = 0; i + 4 <= b.size(); i += 4) {
    uint32_t u = 0;
    for (int k = 0; k < 4; k++) u |= (uint32_t)(unsigned char)b[i + k] << (8 * k);
    w.push_back((int32_t)u);
  }
  return w;
}
float asFloat(int32_t w) {
  float f;
  memcpy(&f, &w, 4);
  return f;
}

struct RzSwitches {
  RzSwitches(RunControl &rc, int rzf, int rzm, int rz1) {
    rc.rzf = rzf;
    rc.rzm = rzm;
    rc.rz1 = rz1;
  }
};

TEST(ZoneDetail, RxrWordsAndStepRecordsByHand) {
  ResultNet net({"A"});
  RzSwitches(net.p.rc, 1, 1, 1);
  rxr_files(RZ_OPEN);
  // Written under their work names until the run's results are kept.
  EXPECT_FALSE(fileExists(net.file(".rxr")));
  EXPECT_TRUE(fileExists(net.file(".rxr.tmp")));
  net.zone->T = 295.5;
  net.zone->P = 12.25;
  net.zone->Pgage = 99.0f;   // never written: RZF holds the solved pressure
  net.zone->rho = 1.1875;
  net.zone->Mf[0] = 0.375;
  rz_step(3600);
  net.zone->Mf[0] = 0.5;
  rz_step(7200);
  rxr_files(RZ_CLOSE);
  run_output_batch().commit();   // the run's keep: the results take their names
  EXPECT_FALSE(run_result_is_open(RESULT_ZONE));
  // start day 32 at 3600 s; the end 00:00 of day 33 is 24:00 of day 32; no one-dimensional
  // zone, so RZ1 counts as closed and is left empty.
  EXPECT_EQ(words(net.file(".rxr")), (std::vector<int32_t>{24, 3600, 32, 3600, 32, 86400, 1, 1, 0, 1, 1, 0, 0}));
  EXPECT_TRUE(fileExists(net.file(".rz1")));
  EXPECT_EQ(readFileBytes(net.file(".rz1")).size(), 0u);
  EXPECT_FALSE(fileExists(net.file(".rxr.tmp")));
  std::vector<int32_t> f = words(net.file(".rzf")), m = words(net.file(".rzm"));
  ASSERT_EQ(f.size(), 10u);
  EXPECT_EQ(f[0], 32);
  EXPECT_EQ(f[1], 3600);
  EXPECT_EQ(asFloat(f[2]), 295.5f);
  EXPECT_EQ(asFloat(f[3]), 12.25f);
  EXPECT_EQ(asFloat(f[4]), 1.1875f);
  EXPECT_EQ(f[6], 7200);
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(asFloat(m[2]), 0.375f);
  EXPECT_EQ(m[4], 7200);
  EXPECT_EQ(asFloat(m[5]), 0.5f);
}

TEST(ZoneDetail, WhatARunWithoutContaminantsWrites) {
  struct Case {
    int rzf, rzm, rz1;
    bool rxr;
  } cases[] = {{1, 1, 1, true}, {0, 1, 1, false}, {0, 0, 0, false}};
  for (const Case &c : cases) {
    ResultNet net;
    RzSwitches(net.p.rc, c.rzf, c.rzm, c.rz1);
    rxr_files(RZ_OPEN);
    rz_step(3600);
    rxr_files(RZ_CLOSE);
    run_output_batch().commit();   // the run's keep: the results take their names
    EXPECT_EQ(fileExists(net.file(".rxr")), c.rxr) << c.rzf << c.rzm << c.rz1;
    EXPECT_EQ(fileExists(net.file(".rzf")), c.rzf == 1);
    EXPECT_FALSE(fileExists(net.file(".rzm")));
    EXPECT_FALSE(fileExists(net.file(".rz1")));
    if (c.rxr) EXPECT_EQ(words(net.file(".rxr")), (std::vector<int32_t>{24, 3600, 32, 3600, 32, 86400, 1, 0, 0, 0, 1, 0, 0}));
  }
}

/* A zone of two cells along an axis from (1, 2, 3) to (4, 5, 6), two species per cell. */
const double cellMf[4] = {0.125, 0.25, 0.5, 0.75};
int twoCells(const AfNode *n, OneDimZoneView *v) {
  if (n->kind != 0 || n->itemNr != 1) return 0;
  *v = OneDimZoneView{2, {1, 2, 3}, {4, 5, 6}, cellMf};
  return 1;
}

TEST(ZoneDetail, OneDimensionalZonesComeFromTheirQuery) {
  ResultNet net({"A", "B"});
  RzSwitches(net.p.rc, 0, 0, 1);
  auto saved = oneDimZoneQuery;
  oneDimZoneQuery = twoCells;
  rxr_files(RZ_OPEN);
  rz_step(3600);
  rxr_files(RZ_CLOSE);
  run_output_batch().commit();   // the run's keep: the results take their names
  oneDimZoneQuery = saved;
  std::vector<int32_t> x = words(net.file(".rxr"));
  ASSERT_EQ(x.size(), 13u + 8u);
  EXPECT_EQ(std::vector<int32_t>(x.begin() + 6, x.begin() + 13), (std::vector<int32_t>{0, 0, 1, 2, 1, 1, 2}));
  EXPECT_EQ(x[13], 1);
  EXPECT_EQ(x[14], 2);
  for (int k = 0; k < 6; k++) EXPECT_EQ(asFloat(x[15 + k]), (float)(k + 1));
  std::vector<int32_t> r = words(net.file(".rz1"));
  ASSERT_EQ(r.size(), 2u + 4u);
  for (int k = 0; k < 4; k++) EXPECT_EQ(asFloat(r[2 + k]), (float)cellMf[k]);
}

TEST(ZoneDetail, OldFilesOfTheProjectGoOnlyWhenTheRunIsKept) {
  ResultNet net;
  for (const char *ext : {".rzf", ".rzm", ".rz1", ".rxr"}) writeFileBytes(net.file(ext), "old");
  rz_remove_old();
  run_results_close_all(1);   // a run that does not end leaves them
  for (const char *ext : {".rzf", ".rzm", ".rz1", ".rxr"}) EXPECT_EQ(readFileBytes(net.file(ext)), "old") << ext;
  rz_remove_old();
  run_results_close_all(0);
  for (const char *ext : {".rzf", ".rzm", ".rz1", ".rxr"}) EXPECT_FALSE(fileExists(net.file(ext))) << ext;
}

#ifndef _WIN32
TEST(ZoneDetail, AFullDiskIsFatalTheRzFilesGoAndTheRxrWithThem) {
  ResultNet net({"A"});
  RzSwitches(net.p.rc, 1, 1, 0);
  const std::string full = testScratchPath("full.rzf");   // a redirected path: never removed
  writeFileBytes(full, "an earlier run's");
  rz_redirect(".rzf", full.c_str());
  rxr_files(RZ_OPEN);
  rz_step(3600);
  {
    ReportCapture cap;
    {
      FileSizeLimit limit(0);
      EXPECT_THROW(rxr_files(RZ_CLOSE), NvFatalExit);   // the buffered record meets the full disk
    }
    EXPECT_TRUE(cap.contains("fwrite failed: RZF file " + full)) << cap.all;
  }
  rz_redirect(".rzf", nullptr);
  run_results_close_all(1);   // as finish does
  EXPECT_FALSE(fileExists(net.file(".rzm")));
  EXPECT_FALSE(fileExists(net.file(".rxr")));
  for (const char *ext : {".rzm.tmp", ".rxr.tmp"}) EXPECT_FALSE(fileExists(net.file(ext))) << ext;
  EXPECT_FALSE(fileExists(full + ".tmp"));
  EXPECT_EQ(readFileBytes(full), "an earlier run's");
}

TEST(ZoneDetail, AnRxrThatCannotBeWrittenWholeIsDroppedAndTheEarlierOneStays) {
  ResultNet net({"A"});
  RzSwitches(net.p.rc, 1, 0, 0);
  writeFileBytes(net.file(".rxr"), "an earlier run's");
  const std::string full = testScratchPath("full.rxr");
  rz_redirect(".rxr", full.c_str());
  {
    ReportCapture cap;
    {
      FileSizeLimit limit(8);
      EXPECT_THROW(rxr_files(RZ_OPEN), NvFatalExit);
    }
    EXPECT_TRUE(cap.contains("fwrite failed: RXR file " + full)) << cap.all;
  }
  rz_redirect(".rxr", nullptr);
  run_results_close_all(1);
  EXPECT_EQ(readFileBytes(net.file(".rxr")), "an earlier run's");
  EXPECT_FALSE(fileExists(full + ".tmp"));
  EXPECT_FALSE(fileExists(net.file(".rzf")));
  EXPECT_FALSE(fileExists(net.file(".rzf.tmp")));
}
#endif

}  // namespace
