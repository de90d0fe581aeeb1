// Tests of the summary files' building blocks: the box-whisker rules as one table, the safe
// names of the per-contaminant CEX files, and a text result file that cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cex-srf.h"
#include "shell-env.h"
#include "heap.h"
#include "prep-project.h"
#include "run-files.h"
#include "simulate.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-text.h"
#include "summary.h"
#include "test-support.h"
#include "output-batch.h"
#include "run-log.h"

namespace {

struct BwCase {
  const char *what;
  std::vector<double> day1, day2;   // samples of each day, at t = 600, 1200, ...
  double avg, dev, min, max;        // of the run
  int tmin, tmax;                   // day 1's times of its extremes (s)
  int rmin, rmax;                   // the run's days of its extremes
};

TEST(BoxWhisker, RulesOfTheTable) {
  const BwCase cases[] = {
      {"one sample: deviation 0, both extremes at its time", {2.5}, {}, 2.5, 0.0, 2.5, 2.5, 600, 600, 1, 1},
      {"ties keep the first occurrence", {2, 1, 1, 3, 3}, {}, 2.0, std::sqrt(0.8), 1, 3, 1200, 2400, 1, 1},
      {"a later day's equal extremes keep the first day", {1, 3}, {3, 1}, 2.0, 1.0, 1, 3, 600, 1200, 1, 1},
      {"a later day's lower minimum moves the run's", {2, 3}, {0.5}, 5.5 / 3, std::sqrt((4 + 9 + 0.25) / 3 - (5.5 / 3) * (5.5 / 3)),
       0.5, 3, 600, 1200, 2, 1},
  };
  for (const BwCase &c : cases) {
    BoxWhisker day{}, run{};
    int k = 0, K = 0;
    for (size_t i = 0; i < c.day1.size(); i++) bw_sample(&day, k++, c.day1[i], (int32_t)(600 * (i + 1)));
    EXPECT_EQ(day.tmin, c.tmin) << c.what;
    EXPECT_EQ(day.tmax, c.tmax) << c.what;
    bw_fold(&run, K, &day, 1);
    K += k;
    k = 0;
    if (!c.day2.empty()) {
      for (size_t i = 0; i < c.day2.size(); i++) bw_sample(&day, k++, c.day2[i], (int32_t)(600 * (i + 1)));
      bw_fold(&run, K, &day, 2);
      K += k;
    }
    double avg, dev;
    bw_reduce(&run, K, &avg, &dev);
    EXPECT_NEAR(avg, c.avg, 1e-12) << c.what;
    EXPECT_NEAR(dev, c.dev, 1e-12) << c.what;
    EXPECT_EQ(run.min, c.min) << c.what;
    EXPECT_EQ(run.max, c.max) << c.what;
    EXPECT_EQ(run.tmin, c.rmin) << c.what;
    EXPECT_EQ(run.tmax, c.rmax) << c.what;
  }
}

TEST(BoxWhisker, ConstantSeriesKeepsItsMeanAndNoDeviation) {
  // A zone held at 1e-5 for two days of 5-minute steps: sums of the samples themselves
  // would leave a deviation of sqrt(rounding) of the mean, some 1e-8 of it.
  for (double x : {1e-5, 0.1, 3.3e-7, 1234.5678}) {
    BoxWhisker day{}, run{};
    int K = 0;
    for (int d = 1; d <= 2; d++) {
      for (int i = 0; i < 288; i++) bw_sample(&day, i, x, 300 * (i + 1));
      double avg, dev;
      bw_reduce(&day, 288, &avg, &dev);
      EXPECT_EQ(avg, x);
      EXPECT_LT(dev, 1e-12 * x) << x;
      bw_fold(&run, K, &day, d);
      K += 288;
    }
    double avg, dev;
    bw_reduce(&run, K, &avg, &dev);
    EXPECT_EQ(avg, x);
    EXPECT_LT(dev, 1e-12 * x) << x;
  }
}

TEST(BoxWhisker, DaysWithOtherReferencesFoldExactly) {
  // Day 2's cell starts afresh (another reference): the run's sums are moved to its own.
  BoxWhisker day{}, run{};
  for (int i = 0; i < 2; i++) bw_sample(&day, i, i == 0 ? 1.0 : 2.0, 600);
  bw_fold(&run, 0, &day, 1);
  day = BoxWhisker{};
  bw_sample(&day, 0, 10.0, 600);
  bw_sample(&day, 1, 20.0, 1200);
  bw_fold(&run, 2, &day, 2);
  double avg, dev;
  bw_reduce(&run, 4, &avg, &dev);
  EXPECT_DOUBLE_EQ(avg, 33.0 / 4);
  EXPECT_NEAR(dev, std::sqrt((1 + 4 + 100 + 400) / 4.0 - (33.0 / 4) * (33.0 / 4)), 1e-12);
  // Weighted samples (an occupant's exposure over its occupied time): 1 for 600 s, 3 for 200 s.
  BoxWhisker w{};
  bw_sums(&w, 1, 1.0, 600);
  bw_sums(&w, 0, 3.0, 200);
  bw_reduce(&w, 800, &avg, &dev);
  EXPECT_DOUBLE_EQ(avg, 1.5);
  EXPECT_NEAR(dev, std::sqrt((600 + 9 * 200) / 800.0 - 2.25), 1e-12);
}

/* The simulated species table with the given names (restored afterwards). */
struct SpeciesTable {
  std::vector<std::unique_ptr<Species>> species;
  IdxVec<Species *> savedCtm = Ctm;
  int32_t savedN = nctm;
  explicit SpeciesTable(const std::vector<const char *> &names) {
    nctm = (int32_t)names.size();
    Ctm = alc_v<Species *>(0, nctm - 1, "ctm");
    for (int k = 0; k < nctm; k++) {
      species.push_back(std::make_unique<Species>());
      snprintf(species.back()->head.name, sizeof species.back()->head.name, "%s", names[(size_t)k]);
      Ctm[k] = species.back().get();
    }
  }
  ~SpeciesTable() {
    Ctm = free_v(Ctm, "ctm");
    Ctm = savedCtm;
    nctm = savedN;
  }
};

TEST(CexDetailNames, StayInTheFolderAndApart) {
  SpeciesTable t({"a/b", "A", "a", "x:y\\z", "ok-1.2_", "..", "A"});
  const char *want[] = {"a_b", "A", "a_3", "x_y_z", "ok-1.2_", "..", "A_7"};
  for (int k = 0; k < nctm; k++) {
    char name[64];
    cex_detail_name(k, name, (int)sizeof name);
    EXPECT_STREQ(name, want[k]) << "contaminant " << k + 1;
  }
}

TEST(ResultText, FullDiskIsFatalAndLeavesNoFile) {
#if defined(_WIN32)
  GTEST_SKIP() << "no file size limit there";
#else
  std::string path = testScratchPath("full.srf");
  remove(path.c_str());
  ResultText t{};
  ASSERT_EQ(rt_open_path(&t, "SRF", path.c_str()), 0);
  ReportCapture cap;
  {
    FileSizeLimit limit(256);   // the disk fills after 256 bytes
    EXPECT_THROW(
        {
          for (int i = 0; i < 2000; i++) rt_printf(&t, "1/1\t01:00:00\t%13.6e\n", 1.0);
          rt_close(&t, 0);
        },
        NvFatalExit);
  }
  EXPECT_TRUE(cap.contains("Could not write SRF file"));
  EXPECT_EQ(t.f, nullptr);
  FILE *left = fopen(path.c_str(), "rb");
  EXPECT_EQ(left, nullptr) << "a file that could not be written whole must not stay";
  if (left) fclose(left);
  rt_close(&t, 1);   // the exit routine's close after the report: nothing more happens
#endif
}

/* ACH of one room of 100 m3 fed by a fan and leaking through a two-way path, flows set by
 * hand: the fan brings 0.12 kg/s in; the leak takes 0.1 out as its first flow and brings
 * 0.02 in as its second, which counts as "path". path inflow 0.14 kg/s, outflow 0.1:
 * ACH = 3600 x 0.14 / (dens 1.0 x 100) = 5.04 /h; imbalance 2 |0.14 - 0.1| / 0.24 = 1/3, far
 * above 5 afrcnvg: a WARNING. */
TEST(AchFile, TwoWaySecondFlowIsPathAndAnImbalanceWarns) {
  PrepProject p;
  Zone *z = p.zone(AFN_VARP | AFN_VARC, 100.0f);
  p.path(nullptr, z, p.element(AFE_FAN_CMF, "fan"));
  p.path(z, nullptr, p.orifice());
  p.prepare();
  p.rc.ach = 1;
  p.rc.achBW = 1;
  p.rc.dens = 1.0f;
  p.rc.afrcnvg = 1e-5f;
  p.rc.date_0 = p.rc.date_1 = 1;
  p.rc.t_list = 3600;
  simRc = &p.rc;
  SimClock savedClock = simClock;
  simClock._dayofy = 1;
  runPlan.listStep = 3600;
  std::string dir = makeScratchFolder("ach");
  snprintf(_pdir, sizeof _pdir, "%s/", dir.c_str());
  _pdrive[0] = '\0';   // the folder is a full path
  snprintf(_prjname, sizeof _prjname, "%s", "room");
  AfLink *fan = afLinkList, *leak = afLinkList->next;
  fan->F0 = 0.12;
  leak->F0 = 0.1;
  leak->F1 = -0.02;
  ReportCapture cap;
  ach_open();
  ach_step(3600);
  ach_write_day();
  ach_write_final();
  EXPECT_EQ(cap.count("WARNING"), 1);
  EXPECT_TRUE(cap.contains("Max relative imbalance in air exchange flows: 0.333333"));
  ach_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  FILE *f = fopen((dir + "/room.ach").c_str(), "r");
  ASSERT_TRUE(f);
  char line[256];
  std::vector<std::string> lines;
  while (fgets(line, sizeof line, f)) lines.push_back(line);
  fclose(f);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "1/1\t1/1\t3600\t1\t1\t100.00\n");
  EXPECT_EQ(lines[3], "1/1\t01:00:00\t5.040000e+00\t0.000000e+00\t5.040000e+00\n");
  EXPECT_EQ(lines.back(), "final\ttotal\t5.040000e+00\t0.000000e+00\t1/1\t5.040000e+00\t1/1\t5.040000e+00\n");
  simClock = savedClock;
  _pdir[0] = _prjname[0] = 0;
}

}  // namespace
