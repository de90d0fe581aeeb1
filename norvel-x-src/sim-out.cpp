// sim-out: writer of the SIM results file and keeper of the day extremes. Every record part
// is encoded by sim-format into a byte buffer and written with one call, so the layout is
// the one the editor reads and depends neither on struct layout nor on byte order.
// A short write ends the run: results with holes must never be taken for a whole run.
#include "sim-out.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "af-net.h"
#include "cex-srf.h"
#include "shell-env.h"
#include "error-trap.h"
#include "expos.h"
#include "heap.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-check.h"
#include "run-files.h"
#include "run-log.h"
#include "sim-calendar.h"
#include "run-state.h"
#include "solver-stats.h"
#include "string-util.h"
#include "summary.h"
#include "time-convert.h"

DayAmbientExtremes dayAmbient = {0.0f, 0.0f, 0.0f, 0.0f};
void (*simStepOutputHook)(int32_t t, int listing) = nullptr;

/* The writer's state: the open file and what its header promised. */
struct SimOutState {
  FILE *file;               // null when no SIM file is open
  char path[PRJ_PATH];      // the file being written
  char finalPath[PRJ_PATH]; // the project's ".sim", put in place of path at a complete end;
                            // empty when path is written in place
  int pf, zf, zc;           // save switches of the open file
  int N, Ncc, L, Nc;        // airflow nodes, nodes with concentrations, links, contaminants
  int removing;             // the file is being closed to be deleted: a failure is moot
  /* Scratch for one record part: the largest is a concentration record or a contaminant row. */
  unsigned char *scratch;
  size_t scratchSize;
};
static SimOutState so = {};

static int listLevel(void) { return simRc ? simRc->list : 0; }
static void logf(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
static void logf(const char *format, ...) {
  if (!xlog || listLevel() != 2) return;
  va_list ap;
  va_start(ap, format);
  vfprintf(xlog, format, ap);
  va_end(ap);
}

/* A part written short: the file is closed first (so that the exit routine's close does
 * not write into it again) but stays registered, so that the exit routine deletes it;
 * then the run ends. */
static void put(const unsigned char *buf, size_t n) {
  if (!so.file || n == 0) return;
  if (fwrite(buf, 1, n, so.file) == n) return;
  fclose(so.file);
  so.file = nullptr;
  if (!so.removing) errorReport(FATAL, __FILE__, __LINE__, "fwrite failed: SIM file ", so.path, "");
}

static unsigned char *buffer(size_t n) {
  if (n > so.scratchSize) {
    if (so.scratch) free_e(so.scratch, so.scratchSize);
    so.scratchSize = n;
    so.scratch = static_cast<unsigned char *>(alc_e(n, "ambC"));
  }
  return so.scratch;
}

/* ---- counts of the network ------------------------------------------------------------ */

static void countNetwork(int *zones, int *jcts, int *paths, int *ducts) {
  *zones = *jcts = *paths = *ducts = 0;
  for (const AfNode *n = afNodeList; n; n = n->next) {
    if (n == afAmbient) continue;
    if (n->kind == AFN_KIND_ZONE) (*zones)++;
    else (*jcts)++;
  }
  for (const AfLink *L = afLinkList; L; L = L->next) {
    if (L->kind == AFL_KIND_PATH) (*paths)++;
    else if (L->kind == AFL_KIND_DUCT) (*ducts)++;
  }
}

int32_t sim_record_size(void) {
  int N = afNodeCount;
  const RunControl *rc = simRc;
  int pf = so.file ? so.pf : (rc && rc->pfsave), zf = so.file ? so.zf : (rc && rc->zfsave),
      zc = so.file ? so.zc : (rc && rc->zcsave);
  return (int32_t)sim_step_layout(nctm, N, zc ? N : 0, afLinkCount, pf, zf, zc).step;
}

int writeSim_is_open(void) { return so.file != nullptr; }

/* ---- open, index, close --------------------------------------------------------------- */

static void closeForRegistry(int remove) { writeSim_close(remove); }

static void openSim(const char *path, const char *finalPath);

void writeSim_open(void) {
  // Written as ".sim.tmp" and renamed at the end: a run cut short (even killed) never leaves
  // a part of a SIM file where the last complete one was.
  char path[PRJ_PATH], tmp[PRJ_PATH];
  if (PathMerge(path, sizeof path, _pdrive, _pdir, _prjname, ".sim") < 0 ||
      PathMerge(tmp, sizeof tmp, _pdrive, _pdir, _prjname, ".sim.tmp") < 0)
    errorReport(FATAL, __FILE__, __LINE__, "Could not open SIM file; is it already open?", "");
  openSim(tmp, path);
}

void writeSim_open_path(const char *path) { openSim(path, ""); }

static void openSim(const char *path, const char *finalPath) {
  const RunControl *rc = simRc;
  snprintf(so.path, sizeof so.path, "%s", path);
  snprintf(so.finalPath, sizeof so.finalPath, "%s", finalPath);
  // Made new and exclusively (a link there replaced, never followed; nothing waits on a FIFO);
  // the SIM file's own name is never a FIFO, a device or a folder it would replace.
  if (finalPath[0] && refuseNotRegularOutput(finalPath)) so.file = nullptr;
  else so.file = openNewWorkFile(so.path, "wb");
  if (!so.file) errorReport(FATAL, __FILE__, __LINE__, "Could not create SIM file ", so.path, "", "");
  run_result_register(RESULT_SIM, closeForRegistry);
  so.pf = rc->pfsave ? 1 : 0;
  so.zf = rc->zfsave ? 1 : 0;
  so.zc = rc->zcsave ? 1 : 0;
  so.N = afNodeCount;
  so.L = afLinkCount;
  so.Nc = nctm;
  so.Ncc = so.zc ? so.N : 0;
  int zones, jcts, paths, ducts;
  countNetwork(&zones, &jcts, &paths, &ducts);
  // The end the loop stops at: a reader finds the last day block by these two words.
  int endDay = simClock.endDay;
  int32_t endTime = simClock.endTime;
  sim_run_end(simClock._dayofy, &endDay, &endTime);
  int32_t w[SIM_HEADER_WORDS] = {};
  w[SIMH_VERSION] = SIM_VERSION;
  w[SIMH_ZONES] = zones;
  w[SIMH_PATHS] = paths;
  w[SIMH_NCTM] = so.Nc;
  w[SIMH_JCTS] = jcts;
  w[SIMH_DUCTS] = ducts;
  w[SIMH_DT] = rc->t_list;
  w[SIMH_DATE0] = simClock._dayofy;
  w[SIMH_TIME0] = simClock._stepEndTime;
  w[SIMH_DATE1] = endDay;
  w[SIMH_TIME1] = endTime;
  w[SIMH_PF] = rc->pfsave;
  w[SIMH_ZF] = rc->zfsave;
  w[SIMH_ZC] = rc->zcsave;
  w[SIMH_NAFND] = so.N;
  w[SIMH_NCCND] = so.Ncc;
  w[SIMH_NAFPT] = so.L;
  unsigned char *b = buffer(SIM_HEADER_BYTES);
  sim_encode_header(b, w);
  put(b, SIM_HEADER_BYTES);
  logf("SIM: nnode %d, npath %d, ncont %d, step %d\n", zones, paths, so.Nc, rc->t_list);
  logf("     date0 %d, time0 %d, date1 %d, time1 %d\n", w[SIMH_DATE0], w[SIMH_TIME0], w[SIMH_DATE1], w[SIMH_TIME1]);
  logf("     pfres %d, zfres %d, zcres %d\n", rc->pfsave, rc->zfsave, rc->zcsave);
  logf("     nafnd %d, nccnd %d, nafpt %d\n", so.N, so.Ncc, so.L);
  writeSim_index(1);
  logf("offset: %ld\n", so.file ? ftell(so.file) : -1L);
}

static void putInts(const IdxVec<int32_t> &v, int count) {
  if (count <= 0) return;
  unsigned char *b = buffer((size_t)count * 4);
  for (int i = 1; i <= count; i++) sim_encode_word(b + 4 * (i - 1), v[i]);
  put(b, (size_t)count * 4);
}

void writeSim_index(int links) {
  if (!so.file) return;
  int size = so.N > so.L ? so.N : so.L;
  if (size < 1) size = 1;
  IdxVec<int32_t> kinds = alc_v<int32_t>(1, size, "styp-s");
  IdxVec<int32_t> nrs = alc_v<int32_t>(1, size, "s_nr-s");
  int i = 0;
  for (const AfNode *n = afNodeList; n && i < so.N; n = n->next) {
    i++;
    kinds[i] = n->kind;
    nrs[i] = n == afAmbient ? 0 : n->itemNr;
    logf("AF node: %d %u %u\n", i, (unsigned)kinds[i], (unsigned)nrs[i]);
  }
  putInts(kinds, so.N);
  putInts(nrs, so.N);
  if (so.Ncc > 0) {
    putInts(kinds, so.N);
    putInts(nrs, so.N);
  }
  if (links) {
    i = 0;
    for (const AfLink *L = afLinkList; L && i < so.L; L = L->next) {
      i++;
      kinds[i] = L->kind;
      nrs[i] = L->itemNr;
      logf("AF path: %d %u %u  nd %u %u\n", i, (unsigned)kinds[i], (unsigned)nrs[i], (unsigned)L->from->nr,
           (unsigned)L->to->nr);
    }
    putInts(kinds, so.L);
    putInts(nrs, so.L);
  }
  free_v(kinds, "styp-s");
  free_v(nrs, "s_nr-s");
}

void writeSim_close(int mode) {
  so.removing = mode == 1;
  if (so.file) {
    int top = 0;
    if (facBins)
      for (int k = facBins.hi; k >= facBins.lo; k--)
        if (facBins[k] != 0) {
          top = k;
          break;
        }
    const RunStats &r = runStats;
    const SolverStats &s = solverStats;
    int32_t w[SIM_TRAILER_WORDS] = {top,          r.timeSteps,  r.stepIterations, r.solveSts, r.solveAf, r.fillAf,
                                    s.lufSkyS,    s.saPcg,      s.saPcgIter,      r.solveMft, r.solveMfn,
                                    s.lufSkyN,    s.saBcg,      s.saBcgIter,      0,          0};
    logf("performance at %7ld - %d %d %d %d %d\n", ftell(so.file), top, r.timeSteps, r.stepIterations, r.solveSts,
         r.solveAf);
    unsigned char *b = buffer((size_t)(SIM_TRAILER_WORDS + top + 1) * 4);
    for (int k = 0; k < SIM_TRAILER_WORDS; k++) sim_encode_word(b + 4 * k, w[k]);
    for (int k = 0; k <= top; k++)
      sim_encode_word(b + 4 * (SIM_TRAILER_WORDS + k), facBins && k <= facBins.hi ? facBins[k] : 0);
    put(b, (size_t)(SIM_TRAILER_WORDS + top + 1) * 4);
    if (so.file && fclose(so.file) != 0) {
      so.file = nullptr;
      if (so.finalPath[0]) removeWorkFile(so.path);   // the temporary of a file that is not whole
      so.finalPath[0] = '\0';
      if (!so.removing) errorReport(FATAL, __FILE__, __LINE__, "fwrite failed: SIM file ", so.path, "");
    }
    so.file = nullptr;
    if (so.finalPath[0] && !so.removing && run_output_batch().add(so.path, so.finalPath) != 0) {
      char target[PRJ_PATH];
      snprintf(target, sizeof target, "%s", so.finalPath);
      removeWorkFile(so.path);
      so.finalPath[0] = '\0';
      errorReport(FATAL, __FILE__, __LINE__, "Could not put the SIM file in place: ", so.path, " to ", target, "");
    }
  }
  // The temporary of a file that is not kept (also one a short write closed already).
  if (so.finalPath[0] && so.removing) removeWorkFile(so.path);
  so.finalPath[0] = '\0';
  run_result_unregister(RESULT_SIM);
  // A removal drops only what this run wrote: the project's ".sim" of an earlier run stays
  // as it was, and a path handed to writeSim_open_path (anything: a device, another
  // program's file) is never deleted.
  so.removing = 0;
  if (so.scratch) {
    free_e(so.scratch, so.scratchSize);
    so.scratch = nullptr;
    so.scratchSize = 0;
  }
}

void sim_out_state_reset(void) {
  // A file a run left open is abandoned without its trailer: the registry of that run has
  // already removed or kept it.
  if (so.file) fclose(so.file);
  if (so.scratch) free_e(so.scratch, so.scratchSize);
  so = SimOutState{};
  dayAmbient = DayAmbientExtremes{0.0f, 0.0f, 0.0f, 0.0f};
}

void writeSim_open_or_remove(const RunControl *rc) {
  if (rc->pfsave || rc->zfsave || rc->zcsave) {
    writeSim_open();
    return;
  }
  writeSim_close(1);
  // An earlier run's SIM file must not pass for this run's: it goes once the run is kept.
  char path[PRJ_PATH];
  if (_prjname[0] && PathMerge(path, sizeof path, _pdrive, _pdir, _prjname, ".sim") >= 0) output_obsolete(path);
}

/* ---- records ------------------------------------------------------------------------ */

/* A value for a float field of the file: one that is not finite or does not fit a float
 * ends the run (the file is then removed) rather than being written as inf or NaN. */
static double field(double v, const char *item, int nr, const char *what) {
  if (!result_fits_float(v)) result_value_refused("SIM", item, nr, what, v);
  return v;
}

static const char *const stepAmbientNames[4] = {"temperature", "barometric pressure", "wind speed", "wind direction"};
static const char *const dayAmbientNames[4] = {"day's highest temperature", "day's lowest temperature",
                                               "day's highest wind speed", "day's lowest wind speed"};

static void putTime(int day, int dayType, int32_t t, const char *const names[4], double a, double b, double c,
                    double d) {
  unsigned char *buf = buffer(SIM_TIME_BYTES);
  double v[4] = {a, b, c, d};
  for (int k = 0; k < 4; k++) v[k] = field(v[k], "the ambient", 0, names[k]);
  sim_encode_time(buf, day, dayType, t, v);
  put(buf, SIM_TIME_BYTES);
}

/* A row of n mass fractions; row from _Mfmax when given, else the node's current ones. The
 * columns follow the project's contaminants line. */
static void putRow(int count, const AfNode *n, bool fromMax, bool withNumber) {
  size_t bytes = (size_t)so.Nc * 4 + (withNumber ? 4 : 0);
  if (bytes == 0) return;
  unsigned char *buf = buffer(bytes);
  unsigned char *p = buf;
  if (withNumber) {
    sim_encode_word(p, count);
    p += 4;
  }
  for (int c = 0; c < so.Nc; c++) {
    const int k = ctmAtColumn(c);
    double v = 0.0;
    if (fromMax) v = _Mfmax(count, k);
    else if (n->Mf) v = n->Mf[k];
    if (!result_fits_float(v)) {
      char what[64];
      snprintf(what, sizeof what, "mass fraction of %s", Ctm && k <= Ctm.hi && Ctm[k] ? Ctm[k]->head.name : "?");
      field(v, withNumber ? "node" : "the ambient", withNumber ? count : 0, what);
    }
    sim_encode_floats(p + 4 * c, &v, 1);
  }
  put(buf, bytes);
}

static void putQuad(const char *item, const char *const names[3], int32_t nr, double a, double b, double c) {
  unsigned char *buf = buffer(SIM_LINK_BYTES);
  double v[3] = {a, b, c};
  for (int k = 0; k < 3; k++) v[k] = field(v[k], item, nr, names[k]);
  sim_encode_quad(buf, nr, v[0], v[1], v[2]);
  put(buf, SIM_LINK_BYTES);
}

static const char *const linkStepNames[3] = {"pressure difference", "flow F0", "flow F1"};
static const char *const nodeStepNames[3] = {"temperature", "gage pressure", "density"};
static const char *const linkDayNames[3] = {"day's largest pressure difference", "day's largest flow", "spare"};
static const char *const nodeDayNames[3] = {"day's highest gage pressure", "day's lowest gage pressure", "spare"};

/* Node walk shared by steps and summaries: the ambient (position N) has no record. */
static bool nodeRecord(const AfNode *n, int count) {
  if (n->nr != count) errorReport(ERROR_SEV, __FILE__, __LINE__, "Node number", "");
  return count != so.N;
}

static bool maxTable(void) { return _Mfmax && _Mfmax.r1 >= so.N && so.Nc > 0; }

void writeSim_stepTime(int32_t t) {
  if (!so.file || !(so.pf || so.zf || so.zc)) return;
  logf("writeSim_stepTime(): time %s at %ld\n", secToTime(t), ftell(so.file));
  putTime(simClock._dayofy, simCal.dayType, t, stepAmbientNames, afAmbient ? afAmbient->T : 0.0, afSim.Pb, afSim.Ws,
          afSim.Wd);
  if (afAmbient) putRow(so.N, afAmbient, false, false);
  if (so.pf) {
    int i = 0;
    for (const AfLink *L = afLinkList; L && i < so.L; L = L->next) putQuad("link", linkStepNames, ++i, L->dP, L->F0, L->F1);
  }
  if (so.zf) {
    int i = 0;
    for (const AfNode *n = afNodeList; n && i < so.N; n = n->next)
      if (nodeRecord(n, ++i)) putQuad("node", nodeStepNames, i, n->T, n->Pgage, n->rho);
  }
  if (so.zc) {
    int i = 0;
    for (const AfNode *n = afNodeList; n && i < so.N; n = n->next)
      if (nodeRecord(n, ++i)) putRow(i, n, false, true);
  }
}

void writeSim_daySummary(void) {
  if (!so.file || !(so.pf || so.zf || so.zc)) return;
  logf("writeSim_daySummary: time %s at %ld\n", secToTime(simClock._stepEndTime), ftell(so.file));
  const DayAmbientExtremes &a = dayAmbient;
  putTime(simClock._dayofy, simCal.dayType, simClock._stepEndTime, dayAmbientNames, a.Tmax, a.Tmin, a.Wmax, a.Wmin);
  bool fromMax = maxTable();
  if (afAmbient) putRow(so.N, afAmbient, fromMax, false);
  if (so.pf) {
    int i = 0;
    for (const AfLink *L = afLinkList; L && i < so.L; L = L->next) putQuad("link", linkDayNames, ++i, L->dayMaxDp, L->dayMaxFlow, 0.0);
  }
  if (so.zf) {
    int i = 0;
    for (const AfNode *n = afNodeList; n && i < so.N; n = n->next)
      if (nodeRecord(n, ++i)) putQuad("node", nodeDayNames, i, n->PgageMax, n->PgageMin, 0.0);
  }
  if (so.zc) {
    int i = 0;
    for (const AfNode *n = afNodeList; n && i < so.N; n = n->next)
      if (nodeRecord(n, ++i)) putRow(i, n, fromMax, true);
  }
}

/* ---- day extremes ------------------------------------------------------------------- */

static bool ahsSystemLink(const AfLink *L) { return (L->flags & (AFL_AHS_REC | AFL_AHS_OA | AFL_AHS_EXH)) != 0; }
static float linkFlowMax(const AfLink *L) { return (float)fmax(fabs(L->F0), fabs(L->F1)); }

/* The loop's step when the links' and nodes' extremes last took the state in; 0: never since
 * they were last set. */
static StepSeen extremesSeen;

void extremes_set_steady(int nodes) {
  extremesSeen = StepSeen{};
  for (AfLink *L = afLinkList; L; L = L->next) {
    if (ahsSystemLink(L)) continue;
    L->dayMaxDp = (float)fabs(L->dP);
    L->dayMaxFlow = linkFlowMax(L);
  }
  if (!nodes) return;
  for (AfNode *n = afNodeList; n; n = n->next) n->PgageMax = n->PgageMin = n->Pgage;
}

void day_extremes_init(void) {
  float Ta = afAmbient ? (float)afAmbient->T : 0.0f;
  dayAmbient = DayAmbientExtremes{Ta, Ta, afSim.Ws, afSim.Ws};
  extremesSeen = StepSeen{};
  for (AfLink *L = afLinkList; L; L = L->next) {
    L->dayMaxDp = (float)fabs(L->dP);
    L->dayMaxFlow = linkFlowMax(L);
  }
  for (AfNode *n = afNodeList; n; n = n->next) n->PgageMax = n->PgageMin = n->Pgage;
  if (_Mfmax)
    for (int r = _Mfmax.r0; r <= _Mfmax.r1; r++)
      for (int c = _Mfmax.c0; c <= _Mfmax.c1; c++) _Mfmax(r, c) = 0.0f;
}

void extremes_update(const StepChanges &ch) {
  float Ta = afAmbient ? (float)afAmbient->T : 0.0f;
  DayAmbientExtremes &a = dayAmbient;
  if (Ta > a.Tmax) a.Tmax = Ta;
  else if (Ta < a.Tmin) a.Tmin = Ta;
  if (afSim.Ws > a.Wmax) a.Wmax = afSim.Ws;
  else if (afSim.Ws < a.Wmin) a.Wmin = afSim.Ws;
  // The flows, pressures and densities the rest takes in are those it took in last: every
  // comparison would come out as it did then (none records anything new).
  if (step_still_holds(extremesSeen, ch, STEP_STATE)) {
    afSkipCounts.extremes++;
    return;
  }
  for (AfLink *L = afLinkList; L; L = L->next) {
    if (ahsSystemLink(L)) continue;
    float dP = (float)fabs(L->dP), F = linkFlowMax(L);
    if (dP > L->dayMaxDp) L->dayMaxDp = dP;
    if (F > L->dayMaxFlow) L->dayMaxFlow = F;
  }
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!(n->flags & AFN_VARP)) continue;
    if (n->Pgage > n->PgageMax) n->PgageMax = n->Pgage;
    else if (n->Pgage < n->PgageMin) n->PgageMin = n->Pgage;
  }
  run_extremes_update();
}

/* ---- step output driver ------------------------------------------------------------- */

void sim_output_step(int32_t t, float dt, const StepChanges &ch) {
  int listing = runPlan.listStep > 0 && t % runPlan.listStep == 0;
  if (listing) writeSim_stepTime(t);
  extremes_update(ch);
  summary_after_step(t, listing);   // SRF at listing steps; ACH, CBW, AGE samples every step
  expos_write_step(t, dt);          // EBW step lines and samples
  if (simStepOutputHook) simStepOutputHook(t, listing);
}
