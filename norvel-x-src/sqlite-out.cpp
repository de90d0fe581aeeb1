// sqlite-out: writer of the SQLite results database. Owns the connection, the table
// layout (one description per table, from which both the CREATE and the INSERT text are
// made) and one prepared insert per data table. The values come from the airflow network
// (af-net) and the clock; the SIM file (sim-out) is written from the same state.
#include "sqlite-out.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "af-net.h"
#include "shell-env.h"
#include "error-trap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "run-files.h"
#include "run-log.h"
#include "sim-calendar.h"
#include "run-state.h"
#include "string-util.h"
#include "text-codepage.h"
#include "time-convert.h"

/* ---- table layout ---------------------------------------------------------------------- */

enum SqlTable {
  T_SIMINFO, T_TIME, T_AMBIENT, T_ZONE_CC, T_DUCT_CC, T_ZONE_FLOW, T_DUCT_FLOW, T_LINK_PATH,
  T_LINK_DUCT_INFO, T_LINK_DUCT, T_COUNT
};

struct SqlColumn {
  const char *name, *type;   // a type with "PRIMARY KEY" is the row id: never inserted
};

struct SqlTableDef {
  const char *name;
  const char *created;        // log line of a successful CREATE
  const SqlColumn *columns;   // fixed columns, then C0..C(n-1) REAL when contaminants is set
  int columnCount;
  bool contaminants;
  bool timeKey;               // FOREIGN KEY(TimeID) REFERENCES TIME(TimeID)
  bool ductLinkKey;           // FOREIGN KEY(DuctLinkNumber) REFERENCES LINKDUCTINFO(...)
  const char *prepareFailed;  // message of a failed insert preparation
};

static const SqlColumn siminfoCols[] = {
    {"id", "INTEGER PRIMARY KEY"}, {"NORVELVersion", "STRING"}, {"nzones", "INTEGER"},
    {"npaths", "INTEGER"},         {"nctms", "INTEGER"},        {"njcts", "INTEGER"},
    {"ndcts", "INTEGER"},          {"ListTimeStep", "INTEGER"}, {"Date0", "INTEGER"},
    {"Time0", "INTEGER"},          {"Date1", "INTEGER"},        {"Time1", "INTEGER"},
    {"pfsave", "INTEGER"},         {"zfsave", "INTEGER"},       {"zcsave", "INTEGER"},
    {"nafnodes", "INTEGER"},       {"nccnodes", "INTEGER"},     {"afpaths", "INTEGER"}};
static const SqlColumn timeCols[] = {
    {"TimeID", "INTEGER PRIMARY KEY"}, {"dayofyear", "INTEGER"}, {"daytype", "INTEGER"}, {"Time", "INTEGER"}};
static const SqlColumn ambientCols[] = {
    {"TimeID", "INTEGER"}, {"Tambt", "REAL"}, {"Pambt", "REAL"}, {"Ws", "REAL"}, {"Wd", "REAL"}};
static const SqlColumn zoneCcCols[] = {{"TimeID", "INTEGER"}, {"ZoneNumber", "INTEGER"}};
static const SqlColumn ductCcCols[] = {{"TimeID", "INTEGER"}, {"DuctNodeNumber", "INTEGER"}};
static const SqlColumn zoneFlowCols[] = {{"TimeID", "INTEGER"}, {"ZoneNumber", "INTEGER"},
                                         {"Temperature", "REAL"}, {"Pressure", "REAL"}, {"Density", "REAL"}};
static const SqlColumn ductFlowCols[] = {{"TimeID", "INTEGER"}, {"DuctNodeNumber", "INTEGER"},
                                         {"Temperature", "REAL"}, {"Pressure", "REAL"}, {"Density", "REAL"}};
static const SqlColumn linkPathCols[] = {
    {"TimeID", "INTEGER"}, {"PathNumber", "INTEGER"}, {"dP", "REAL"}, {"Flow0", "REAL"}, {"Flow1", "REAL"}};
static const SqlColumn linkDuctInfoCols[] = {
    {"DuctLinkNumber", "INTEGER PRIMARY KEY"}, {"Type", "INTEGER"}, {"DuctNumber", "INTEGER"}};
static const SqlColumn linkDuctCols[] = {
    {"TimeID", "INTEGER"}, {"DuctLinkNumber", "INTEGER"}, {"dP", "REAL"}, {"Flow0", "REAL"}, {"Flow1", "REAL"}};

#define COLS(a) a, (int)(sizeof a / sizeof a[0])
static const SqlTableDef tableDefs[T_COUNT] = {
    {"SIMINFO", "Created SIMINFO Table.", COLS(siminfoCols), false, false, false, nullptr},
    {"TIME", "Created TIME Table.", COLS(timeCols), false, false, false,
     "Insert into time prepared statement creation failed."},
    {"AMBIENTCONDITIONS", "Created AMBIENTCONDITIONS Table.", COLS(ambientCols), true, true, false,
     "Insert into ambient conditions prepared statement creation failed."},
    {"NODEZONECCDATA", "Created NodeZoneCCData Table.", COLS(zoneCcCols), true, true, false,
     "Insert into zone CCs prepared statement creation failed."},
    {"NODEDUCTCCDATA", "Created NodeDuctCCData Table.", COLS(ductCcCols), true, true, false,
     "Insert into duct CCs prepared statement creation failed."},
    {"NODEZONEFLOWDATA", "Created NodeZoneFlowData Table.", COLS(zoneFlowCols), false, true, false,
     "Insert into node zone flow prepared statement creation failed."},
    {"NODEDUCTFLOWDATA", "Created NodeDuctFlowData Table.", COLS(ductFlowCols), false, true, false,
     "Insert into node duct flow prepared statement creation failed."},
    {"LINKPATHDATA", "Created LinkPathData Table.", COLS(linkPathCols), false, true, false,
     "Insert into link path data prepared statement creation failed."},
    {"LINKDUCTINFO", "Created LinkDuctInfoData Table.", COLS(linkDuctInfoCols), false, false, false, nullptr},
    {"LINKDUCTDATA", "Created LinkDuctData Table.", COLS(linkDuctCols), false, true, true,
     "Insert into link duct data prepared statement creation failed."},
};
#undef COLS

static bool primaryKey(const SqlColumn &c) { return strstr(c.type, "PRIMARY KEY") != nullptr; }

static std::string createText(const SqlTableDef &t, int nc) {
  std::string s = "CREATE TABLE ";
  s += t.name;
  s += " (";
  for (int i = 0; i < t.columnCount; i++) {
    if (i) s += ", ";
    s += t.columns[i].name;
    s += ' ';
    s += t.columns[i].type;
  }
  for (int k = 0; t.contaminants && k < nc; k++) s += ", C" + std::to_string(k) + " REAL";
  if (t.timeKey) s += ", FOREIGN KEY(TimeID) REFERENCES TIME(TimeID)";
  if (t.ductLinkKey) s += ", FOREIGN KEY(DuctLinkNumber) REFERENCES LINKDUCTINFO(DuctLinkNumber)";
  return s + ")";
}

static std::string insertText(const SqlTableDef &t, int nc) {
  std::string cols, marks;
  for (int i = 0; i < t.columnCount; i++) {
    if (primaryKey(t.columns[i])) continue;
    cols += cols.empty() ? "" : ", ";
    cols += t.columns[i].name;
    marks += marks.empty() ? "?" : ", ?";
  }
  for (int k = 0; t.contaminants && k < nc; k++) {
    cols += ", C" + std::to_string(k);
    marks += ", ?";
  }
  return std::string("INSERT INTO ") + t.name + " (" + cols + ") VALUES (" + marks + ")";
}

/* ---- state --------------------------------------------------------------------------- */

struct SqlOut {
  sqlite3 *db;
  sqlite3_stmt *insert[T_COUNT];   // null for a table the run does not make
  bool made[T_COUNT];
  int pf, zf, zc;                  // switches of the open database
  int nc;                          // contaminants
  int failed;                      // a step failed: nothing more is written, removed at close
  char path[PRJ_PATH];             // as the C library names it
  char work[PRJ_PATH + 8];         // the database while written: path and ".tmp"
};
static SqlOut sq;

static int listLevel(void) { return simRc ? simRc->list : 0; }

int sqlout_is_open(void) { return sq.db != nullptr; }
int sqlout_failed(void) { return sq.failed; }

/* The network's counts: zones and junction nodes (ambient left out), paths, duct segments
 * and the links that are not paths (duct segments, terminal and leak links). */
struct NetCounts {
  int zones, jcts, paths, ducts, nonPath;
};
static NetCounts netCounts(void) {
  NetCounts c = {0, 0, 0, 0, 0};
  for (const AfNode *n = afNodeList; n; n = n->next)
    if (n != afAmbient) (n->kind == AFN_KIND_ZONE ? c.zones : c.jcts)++;
  for (const AfLink *L = afLinkList; L; L = L->next) {
    if (L->kind == AFL_KIND_PATH) c.paths++;
    else c.nonPath++;
    if (L->kind == AFL_KIND_DUCT) c.ducts++;
  }
  return c;
}

/* ---- open, tables, statements ------------------------------------------------------------ */

static void closeForRegistry(int remove) { sqlout_close(remove); }

static void exec(const char *sql, const char *logLine) {
  char *err = nullptr;
  if (sqlite3_exec(sq.db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    sqlite3_free(err);
    errorReport(FATAL, __FILE__, __LINE__, "Error executing SQLite3 statement: ", sqlite3_errmsg(sq.db), "");
  }
  if (logLine && listLevel() > 2) xlog_printf("%s\n", logLine);
}

int sqlout_file_name(const char *path, char *out, int size) {
  // SQLite takes a name beginning with "file:" for a URI (its query part could name another
  // database or open options); "./" before it keeps it a plain relative file name.
  bool uriLike = true;
  for (int i = 0; i < 5 && uriLike; i++) uriLike = path[i] && tolower((unsigned char)path[i]) == "file:"[i];
  if (size < 3) return 1;
  int at = 0;
  if (uriLike) {
    out[0] = '.', out[1] = '/';
    at = 2;
  }
  return narrow_to_utf8(path, out + at, size - at);
}

void sqlout_open(const char *path) {
  snprintf(sq.path, sizeof sq.path, "%s", path);
  xlog_printf("sqlite: Opening %s ...\n", sq.path);
  // Written as its work file, made new and exclusively (a link replaced, never followed;
  // nothing waits on a FIFO), and put in place of the database only when closed whole.
  output_work_path(sq.path, sq.work, (int)sizeof sq.work);
  FILE *made = refuseNotRegularOutput(sq.path) ? nullptr : openNewWorkFile(sq.work, "wb");
  if (!made || fclose(made) != 0) {
    sq.work[0] = '\0';
    errorReport(FATAL, __FILE__, __LINE__, "Error opening SQLite3 database: ", sq.path, "");
  }
  // SQLite takes UTF-8 names; the run's names are in the narrow code page.
  char name[4 * PRJ_PATH + 2];
  if (sqlout_file_name(sq.work, name, (int)sizeof name) != 0)
    errorReport(FATAL, __FILE__, __LINE__, "Error opening SQLite3 database: ", sq.path, "");
  if (sqlite3_open(name, &sq.db) != SQLITE_OK) {
    std::string msg = sq.db ? sqlite3_errmsg(sq.db) : "out of memory";
    sqlite3_close(sq.db);
    sq.db = nullptr;
    errorReport(FATAL, __FILE__, __LINE__, "Error opening SQLite3 database: ", msg.c_str(), "");
  }
  run_result_register(RESULT_DATABASE, closeForRegistry);
  // A reader (another program showing the results) holds its lock briefly: the step waits
  // for it rather than failing at once.
  sqlite3_busy_timeout(sq.db, SQLOUT_BUSY_MS);
  xlog_printf("sqlite: Opened %s.\n", sq.path);
  static const char *const pragmas[3][2] = {
      {" PRAGMA foreign_keys = ON ", "sqlite: Foreign keys enabled."},
      {"PRAGMA synchronous = OFF", "sqlite: Synchronous disk writes are off."},
      {"PRAGMA journal_mode = MEMORY", "sqlite: Journaling set to MEMORY."}};
  for (const auto &p : pragmas)
    if (sqlite3_exec(sq.db, p[0], nullptr, nullptr, nullptr) == SQLITE_OK) xlog_printf("%s\n", p[1]);
}

static sqlite3_stmt *prepare(const std::string &sql, const char *failed) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(sq.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    errorReport(FATAL, __FILE__, __LINE__, failed, " ", sqlite3_errmsg(sq.db), "");
  }
  return s;
}

/* A row of the fixed part of the database: any failure is FATAL, as for the tables. */
static void insertFixed(sqlite3_stmt *s) {
  if (sqlite3_step(s) != SQLITE_DONE)
    errorReport(FATAL, __FILE__, __LINE__, "Error executing SQLite3 statement: ", sqlite3_errmsg(sq.db), "");
  sqlite3_clear_bindings(s);
  sqlite3_reset(s);
}

static void writeSiminfo(const NetCounts &c) {
  const RunControl *rc = simRc;
  int endDay = simClock.endDay;
  int32_t endTime = simClock.endTime;
  sim_run_end(simClock._dayofy, &endDay, &endTime);
  const int values[] = {c.zones, c.paths, nctm, c.jcts, c.ducts, rc->t_list, simClock._dayofy,
                        simClock._stepEndTime, endDay, endTime, rc->pfq, rc->zfq, rc->zcq,
                        afNodeCount, afNodeCount, afLinkCount};
  sqlite3_stmt *s = prepare(insertText(tableDefs[T_SIMINFO], 0), "Error executing SQLite3 statement:");
  sqlite3_bind_text(s, 1, "3.4.0.0", -1, SQLITE_STATIC);
  for (int i = 0; i < (int)(sizeof values / sizeof values[0]); i++) sqlite3_bind_int(s, i + 2, values[i]);
  insertFixed(s);
  sqlite3_finalize(s);
  if (listLevel() <= 2) return;
  xlog_printf("Inserted record into SIMINFO Table.\nNORVELVersion: 3.4.0.0.\n");
  for (int i = 0; i < (int)(sizeof values / sizeof values[0]); i++)
    xlog_printf("%s: %d.\n", siminfoCols[i + 2].name, values[i]);
}

static void writeLinkDuctInfo(void) {
  sqlite3_stmt *s = prepare(insertText(tableDefs[T_LINK_DUCT_INFO], 0), "Error executing SQLite3 statement:");
  for (const AfLink *L = afLinkList; L; L = L->next) {
    if (L->kind == AFL_KIND_PATH) continue;
    sqlite3_bind_int(s, 1, L->kind);
    sqlite3_bind_int(s, 2, L->itemNr);
    insertFixed(s);
    if (listLevel() > 2)
      xlog_printf("Inserted record into LINKDUCTINFO Table.\nDuctLinkNumber: %" PRId64 ".\nType: %d.\nDuctNumber: %d.\n",
                  (int64_t)sqlite3_last_insert_rowid(sq.db), L->kind, L->itemNr);
  }
  sqlite3_finalize(s);
}

void sqlout_create_tables(void) {
  const RunControl *rc = simRc;
  NetCounts c = netCounts();
  sq.pf = rc->pfq ? 1 : 0;
  sq.zf = rc->zfq ? 1 : 0;
  sq.zc = rc->zcq ? 1 : 0;
  sq.nc = nctm;
  // Terminal and leak links exist only with junctions; their rows need the duct-link
  // tables whenever any link is not a path, duct segments or not.
  bool jcts = c.jcts > 0, ductLinks = c.nonPath > 0;
  bool zc = sq.zc != 0, zf = sq.zf != 0, pf = sq.pf != 0;
  const bool made[T_COUNT] = {true, true, true, zc, zc && jcts, zf, zf && jcts, pf, pf && ductLinks, pf && ductLinks};
  exec("BEGIN TRANSACTION", nullptr);
  for (int t = 0; t < T_COUNT; t++) {
    sq.made[t] = made[t];
    if (made[t]) exec(createText(tableDefs[t], sq.nc).c_str(), tableDefs[t].created);
  }
  writeSiminfo(c);
  if (made[T_LINK_DUCT_INFO]) writeLinkDuctInfo();
  exec("END TRANSACTION", nullptr);
}

static void prepareInserts(void) {
  for (int t = T_TIME; t < T_COUNT; t++)
    if (sq.made[t] && tableDefs[t].prepareFailed)
      sq.insert[t] = prepare(insertText(tableDefs[t], sq.nc), tableDefs[t].prepareFailed);
}

void sqlout_init_path(const char *path) {
  sqlout_close(0);
  sq = SqlOut();
  sqlout_open(path);
  sqlout_create_tables();
  prepareInserts();
}

void sqlout_init(void) {
  char path[PRJ_PATH];
  if (PathMerge(path, sizeof path, _pdrive, _pdir, _prjname, ".sqlite3") < 0)
    errorReport(FATAL, __FILE__, __LINE__, "Error opening SQLite3 database: ", _prjname, "");
  sqlout_init_path(path);
}

void sqlout_open_or_remove(const RunControl *rc) {
  if (rc->pfq || rc->zfq || rc->zcq) sqlout_init();
  else sqlout_close(1);
}

/* ---- steps -------------------------------------------------------------------------------- */

/* One step's rows; false at the first call that did not succeed. */
struct StepWriter {
  bool ok = true;
  void bind(sqlite3_stmt *s, int i, double v) { ok = ok && sqlite3_bind_double(s, i, v) == SQLITE_OK; }
  void bindInt(sqlite3_stmt *s, int i, int v) { ok = ok && sqlite3_bind_int(s, i, v) == SQLITE_OK; }
  void bindId(sqlite3_stmt *s, int i, sqlite3_int64 v) { ok = ok && sqlite3_bind_int64(s, i, v) == SQLITE_OK; }
  /* Columns C0.. follow the project's contaminants line. */
  void bindRow(sqlite3_stmt *s, int first, const double *Mf, int nc) {
    for (int c = 0; c < nc; c++) bind(s, first + c, Mf ? Mf[ctmAtColumn(c)] : 0.0);
  }
  void row(sqlite3_stmt *s) {
    if (!ok) return;
    ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_clear_bindings(s);
    // After a failed step reset repeats its error; after a good one it must succeed.
    if (sqlite3_reset(s) != SQLITE_OK) ok = false;
  }
  void exec(const char *sql) { ok = ok && sqlite3_exec(sq.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

static void writeNodes(StepWriter &w, sqlite3_int64 timeId, SqlTable zoneTable, SqlTable ductTable, bool state) {
  for (const AfNode *n = afNodeList; n && w.ok; n = n->next) {
    if (n == afAmbient) continue;
    sqlite3_stmt *s = sq.insert[n->kind == AFN_KIND_ZONE ? zoneTable : ductTable];
    if (!s) continue;
    w.bindId(s, 1, timeId);
    w.bindInt(s, 2, n->itemNr);
    if (state) {
      w.bind(s, 3, n->T);
      w.bind(s, 4, n->Pgage);
      w.bind(s, 5, n->rho);
    } else {
      w.bindRow(s, 3, n->Mf, sq.nc);
    }
    w.row(s);
  }
}

static void stepFailed(const char *message) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__,
               "SQLite3 results database %s: the step of %s %s was not written (%s); no later step is written "
               "and the database is removed at the end of the run",
               sq.path, dayToDate(simClock._dayofy), secToTime(simClock._stepEndTime), message);
  sqlite3_exec(sq.db, "ROLLBACK", nullptr, nullptr, nullptr);   // none open is no harm
  sq.failed = 1;
}

void sqlout_step(void) {
  if (!sq.db || sq.failed) return;
  StepWriter w;
  w.exec("BEGIN TRANSACTION");
  sqlite3_stmt *s = sq.insert[T_TIME];
  w.bindInt(s, 1, simClock._dayofy);
  w.bindInt(s, 2, simCal.dayType);
  w.bindInt(s, 3, simClock._stepEndTime);
  w.row(s);
  sqlite3_int64 timeId = sqlite3_last_insert_rowid(sq.db);

  s = sq.insert[T_AMBIENT];
  w.bindId(s, 1, timeId);
  w.bind(s, 2, afAmbient ? afAmbient->T : 0.0);
  w.bind(s, 3, afSim.Pb);
  w.bind(s, 4, afSim.Ws);
  w.bind(s, 5, afSim.Wd);
  w.bindRow(s, 6, afAmbient ? afAmbient->Mf : nullptr, sq.nc);
  w.row(s);

  if (sq.zc) writeNodes(w, timeId, T_ZONE_CC, T_DUCT_CC, false);
  if (sq.zf) writeNodes(w, timeId, T_ZONE_FLOW, T_DUCT_FLOW, true);
  if (sq.pf) {
    int ductLink = 0;
    for (const AfLink *L = afLinkList; L && w.ok; L = L->next) {
      bool path = L->kind == AFL_KIND_PATH;
      s = sq.insert[path ? T_LINK_PATH : T_LINK_DUCT];
      w.bindId(s, 1, timeId);
      w.bindInt(s, 2, path ? L->itemNr : ++ductLink);
      w.bind(s, 3, L->dP);
      w.bind(s, 4, L->F0);
      w.bind(s, 5, L->F1);
      w.row(s);
    }
  }
  if (w.ok) {
    w.exec("END TRANSACTION");
    if (w.ok) return;
  }
  stepFailed(sqlite3_errmsg(sq.db));
}

/* ---- close ------------------------------------------------------------------------------- */

void sqlout_close(int mode) {
  if (sq.db) {
    for (int t = 0; t < T_COUNT; t++) {
      sqlite3_finalize(sq.insert[t]);   // a null statement is a harmless no-op
      sq.insert[t] = nullptr;
    }
    if (sqlite3_close(sq.db) != SQLITE_OK) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not close SQLite3 results database ", sq.path, ": ",
                  sqlite3_errmsg(sq.db), "");
      sqlite3_close_v2(sq.db);   // closes once nothing holds it; the file is removed below
      sq.failed = 1;
    }
    sq.db = nullptr;
    if (listLevel() > 2) xlog_printf("sqlite: Closed %s\n", sq.path);
    if (sq.failed) {
      mode = 1;
      run_result_lost(sq.path);   // the run must not end as a success without it
    }
  }
  run_result_unregister(RESULT_DATABASE);
  if (mode != 1 && sq.work[0] && run_output_batch().add(sq.work, sq.path) != 0) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not put the SQLite3 results database in place: ", sq.path, "");
    run_result_lost(sq.path);
    mode = 1;
  }
  if (mode == 1) {
    // What this run wrote (its work file) goes; an earlier run's database stays as it was
    // until this run's results are kept.
    char path[PRJ_PATH];
    if (sq.work[0]) {
      // Rows with a hole must not pass for the run's results: say so when they stay.
      if (removeWorkFile(sq.work) != 0 && sq.failed && errno != ENOENT)
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not remove the incomplete SQLite3 results database ",
                    sq.work, "");
    } else if (!sq.path[0] && _prjname[0] && PathMerge(path, sizeof path, _pdrive, _pdir, _prjname, ".sqlite3") >= 0)
      output_obsolete(path);
  }
  sq = SqlOut();
}
