// Tests of the results database, read back through a second SQLite connection: the rows of
// a step against the network's state, the keeping and removal of the file, a species name
// that would be SQL if it were ever pasted into a statement, and a step that cannot be
// written (another connection holds the database locked): one ERROR, no later rows, the
// database removed at the end, and the run going on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "af-net.h"
#include "result-net.h"
#include "sqlite-out.h"
#include "output-batch.h"
#include "run-log.h"

namespace {

/* A second connection to the database, as an outside tool would open it. */
struct Reader {
  sqlite3 *db = nullptr;
  explicit Reader(const std::string &path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK); }
  ~Reader() { sqlite3_close(db); }
  /* The rows of a query, fields joined by " ", rows by "|". */
  std::string q(const char *sql) {
    std::string out;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return std::string("error: ") + sqlite3_errmsg(db);
    while (sqlite3_step(s) == SQLITE_ROW) {
      if (!out.empty()) out += "|";
      for (int c = 0; c < sqlite3_column_count(s); c++) {
        if (c) out += " ";
        const unsigned char *t = sqlite3_column_text(s, c);
        out += t ? (const char *)t : "null";
      }
    }
    sqlite3_finalize(s);
    return out;
  }
  int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

void allSwitches(RunControl &rc) { rc.pfq = rc.zfq = rc.zcq = 1; }

TEST(ResultsDatabase, AStepHoldsTheNetworkStateAndTheCloseKeepsIt) {
  ResultNet net({"A"});
  allSwitches(net.p.rc);
  sqlout_init();
  EXPECT_TRUE(run_result_is_open(RESULT_DATABASE));
  net.zone->T = 295.5;
  net.zone->Pgage = 12.25f;
  net.zone->rho = 1.1875;
  net.zone->Mf[0] = 0.375;
  afSim.Ws = 2.5f;
  sqlout_step();
  simClock._stepEndTime = 7200;
  sqlout_step();
  sqlout_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  EXPECT_FALSE(run_result_is_open(RESULT_DATABASE));
  Reader r(net.file(".sqlite3"));
  EXPECT_EQ(r.q("SELECT * FROM TIME"), "1 32 3 3600|2 32 3 7200");
  EXPECT_EQ(r.q("SELECT TimeID, Ws FROM AMBIENTCONDITIONS"), "1 2.5|2 2.5");
  EXPECT_EQ(r.q("SELECT * FROM NODEZONEFLOWDATA WHERE TimeID = 2"), "2 1 295.5 12.25 1.1875");
  EXPECT_EQ(r.q("SELECT * FROM NODEZONECCDATA WHERE TimeID = 1"), "1 1 0.375");
  EXPECT_EQ(r.q("SELECT TimeID, PathNumber FROM LINKPATHDATA"), "1 1|1 2|2 1|2 2");
  // 32 at 3600 s to the end 00:00 of day 33, which is 24:00 of day 32
  EXPECT_EQ(r.q("SELECT Date0, Time0, Date1, Time1, nzones, npaths, nctms, nafnodes, afpaths FROM SIMINFO"),
            "32 3600 32 86400 1 2 1 2 2");
  EXPECT_EQ(r.q("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE '%DUCT%'"), "");
}

TEST(ResultsDatabase, ModeOneDropsTheWorkFileAndARunWithoutSwitchesRemovesAnOldOneWhenKept) {
  ResultNet net;
  net.p.rc.zfq = 1;
  sqlout_open_or_remove(&net.p.rc);
  sqlout_close(1);
  EXPECT_FALSE(fileExists(net.file(".sqlite3")));
  EXPECT_FALSE(fileExists(net.file(".sqlite3.tmp")));
  writeFileBytes(net.file(".sqlite3"), "an earlier run's");
  net.p.rc.zfq = 0;
  sqlout_open_or_remove(&net.p.rc);
  run_results_close_all(1);   // a run that does not end leaves it
  EXPECT_EQ(readFileBytes(net.file(".sqlite3")), "an earlier run's");
  sqlout_open_or_remove(&net.p.rc);
  run_results_close_all(0);
  EXPECT_FALSE(fileExists(net.file(".sqlite3")));
}

TEST(ResultsDatabase, ProjectTextNeverBecomesSql) {
  ResultNet net({"x REAL); DROP TABLE TIME; --", "B'"});
  allSwitches(net.p.rc);
  sqlout_init();
  sqlout_step();
  sqlout_close(0);
  run_output_batch().commit();   // the run's keep: the results take their names
  Reader r(net.file(".sqlite3"));
  EXPECT_EQ(r.q("SELECT group_concat(name, ',') FROM pragma_table_info('AMBIENTCONDITIONS')"),
            "TimeID,Tambt,Pambt,Ws,Wd,C0,C1");
  EXPECT_EQ(r.q("SELECT count(*) FROM TIME"), "1");
}

TEST(ResultsDatabase, ADatabaseThatCannotBeOpenedIsFatal) {
  ResultNet net;
  net.p.rc.pfq = 1;
  snprintf(_pdir, PRJ_PART, "%s/no-such-folder/", net.dir.c_str());
  ReportCapture cap;
  EXPECT_THROW(sqlout_init(), NvFatalExit);
  EXPECT_TRUE(cap.contains("Error opening SQLite3 database: ")) << cap.all;
  sqlout_close(1);
}

TEST(ResultsDatabase, ALockedStepIsOneErrorThenNoRowsAndTheFileGoes) {
  ResultNet net({"A"});
  allSwitches(net.p.rc);
  std::string path = net.file(".sqlite3");
  sqlout_init();
  sqlout_step();
  simClock._stepEndTime = 7200;
  sqlout_step();
  {
    Reader other(path + ".tmp");   // the database while the run writes it
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    {
      ReportCapture cap;
      simClock._stepEndTime = 10800;
      sqlout_step();
      simClock._stepEndTime = 14400;
      sqlout_step();
      EXPECT_EQ(cap.count("ERROR"), 1) << cap.all;
      EXPECT_EQ(cap.count("FATAL"), 0) << cap.all;
      EXPECT_TRUE(cap.contains(path)) << cap.all;
      EXPECT_TRUE(cap.contains("Feb01 03:00:00")) << cap.all;
      EXPECT_TRUE(cap.contains("locked")) << cap.all;
    }
    EXPECT_TRUE(sqlout_failed());
    ASSERT_EQ(other.exec("ROLLBACK"), SQLITE_OK);
    simClock._stepEndTime = 18000;
    sqlout_step();   // the lock is gone, but the database has a hole: nothing more goes in
    EXPECT_EQ(other.q("SELECT group_concat(Time) FROM TIME"), "3600,7200");
    EXPECT_EQ(other.q("SELECT count(*) FROM NODEZONECCDATA"), "2");
  }   // the other connection goes: Windows removes no file that is open
  sqlout_close(0);   // the driver's keep at a successful end
  run_output_batch().commit();   // the run's keep: the results take their names
  EXPECT_FALSE(fileExists(path));
  EXPECT_FALSE(fileExists(path + ".tmp"));
}

}  // namespace
