// ctrl-sim: one evaluation of the control network per step in the user's sequence, the
// control log of the report nodes and the zones' occupancy for occupancy sensors. A node
// placed after its inputs sees their values of this step, one before them the step before's.
#include "ctrl-sim.h"

#include <cstdio>
#include <cstring>

#include "ctrl-bind.h"
#include "ctrl-kinds.h"
#include "schedules.h"
#include "shell-env.h"
#include "error-trap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-log.h"
#include "run-lists.h"
#include "run-state.h"
#include "string-util.h"
#include "time-convert.h"

enum { CTRL_LOG_HEADER = 32, CTRL_LOG_UNITS = 16 };   // fields of a report node's texts

static FILE *ctrlLog = nullptr;

void ctrl_eval_chain(CtrlSim *head, float dt) {
  for (CtrlSim *s = head; s; s = s->next) ctrl_eval(s, dt);
}

static int logNodeCount(void) { return CtrlLogs ? CtrlLogs.count() : 0; }

void ctrl_write_log_line(void) {
  if (!ctrlLog) return;
  int32_t t = simClock._stepEndTime;
  fprintf(ctrlLog, "%s\t%s\t%d", dayToMmdd(simClock._dayofy), secToTime(t), (int)t);
  for (int k = 0; k < logNodeCount(); k++) fprintf(ctrlLog, "\t%.6e", (double)CtrlLogs[CtrlLogs.lo + k]->out);
  fputc('\n', ctrlLog);
}

void ctrl_step(uint8_t logFlag, float dt) {
  ctrl_eval_chain(ctrlChain, dt);
  if (logFlag && ctrlLog && runPlan.listStep > 0 && simClock._stepEndTime % runPlan.listStep == 0)
    ctrl_write_log_line();
}

int ctrl_log_path(char *out, int size) { return PathMerge(out, size, _pdrive, _pdir, _prjname, ".log") < 0 ? -1 : 0; }

int ctrl_log_is_open(void) { return ctrlLog != nullptr; }

static void ctrlLogResultClose(int remove) { ctrl_close_log((uint8_t)remove, runStats.lastStep); }

/* A report node's text as far as its field holds it; one that fills the whole field (no
 * terminator inside) is refused with an ERROR and written cut to the field. */
static void logText(const CtrlSim *s, const char *text, int field, char *out, const char *what) {
  const char *end = static_cast<const char *>(memchr(text, '\0', (size_t)field));
  size_t n = end ? (size_t)(end - text) : (size_t)field;
  if (n == (size_t)field) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Control log ", what, " too long; control: ",
                fmtInt(s->node ? s->node->nr : 0), "");
    n = (size_t)field - 1;
  }
  memcpy(out, text, n);
  out[n] = '\0';
}

void ctrl_open_log(void) {
  char path[PRJ_PATH];
  if (ctrl_log_path(path, sizeof path) < 0 || !(ctrlLog = open_output_file(path, "w"))) {
    errorReport(FATAL, __FILE__, __LINE__, "Could not open control LOG file; is it already open?", "");
    return;
  }
  run_result_register(RESULT_CTRL_LOG, ctrlLogResultClose);
  char header[CTRL_LOG_HEADER], units[CTRL_LOG_UNITS];
  fputs("!\t \t ", ctrlLog);
  for (int k = 0; k < logNodeCount(); k++) {
    const CtrlSim *s = CtrlLogs[CtrlLogs.lo + k];
    const CtrlLog *d = s->node ? static_cast<const CtrlLog *>(s->node->data) : nullptr;
    logText(s, d ? d->header : "", CTRL_LOG_HEADER, header, "header");
    fprintf(ctrlLog, "\t%s", header);
  }
  fputs("\n!Date\tTime\t[s]", ctrlLog);
  for (int k = 0; k < logNodeCount(); k++) {
    const CtrlSim *s = CtrlLogs[CtrlLogs.lo + k];
    const CtrlLog *d = s->node ? static_cast<const CtrlLog *>(s->node->data) : nullptr;
    logText(s, d ? d->units : "", CTRL_LOG_UNITS, units, "units");
    fprintf(ctrlLog, "\t%s", units);
  }
  fputc('\n', ctrlLog);
}

void ctrl_close_log(uint8_t remove, float dt) {
  run_result_unregister(RESULT_CTRL_LOG);
  if (!remove) {
    if (!ctrlLog) return;
    ctrl_eval_chain(ctrlChain, dt);
    ctrl_write_log_line();
    FILE *f = ctrlLog;
    ctrlLog = nullptr;
    if (close_output_file(f, 1) != 0) {
      char path[PRJ_PATH];
      if (ctrl_log_path(path, sizeof path) < 0) path[0] = '\0';
      run_result_lost(path);
    }
    return;
  }
  if (ctrlLog) {
    // What this run wrote goes; an earlier run's log stays as it was.
    close_output_file(ctrlLog, 0);
    ctrlLog = nullptr;
    return;
  }
  char path[PRJ_PATH];
  if (ctrl_log_path(path, sizeof path) == 0) output_obsolete(path);
}

/* ---- questions of the driver and the integrator ------------------------------------------ */

static int listingKind(const ControlNode *n) { return n && (n->kind == CTRL_KIND_IRS || n->kind == CTRL_KIND_ARS); }

int ctrl_needs_list_steps(void) {
  if (ctrlLog) return 1;
  // The integrator asks during the run, when the project's node index is already gone; the
  // engine state of the nodes lives on to the end.
  if (CtrlSimLst) {
    for (int i = CtrlSimLst.lo; i <= CtrlSimLst.hi; i++)
      if (listingKind(CtrlSimLst[i].node)) return 1;
    return 0;
  }
  for (int i = 1; CtLst.vec && i <= CtLst.count && i <= CtLst.vec.hi; i++) {
    if (listingKind(CtLst.vec[i])) return 1;
  }
  return 0;
}

template <class T> static int listUses(const PrjList<T> &list, int code) {
  for (int i = 1; list.vec && i <= list.count && i <= list.vec.hi; i++)
    if (list.vec[i] && list.vec[i]->cdvf == code) return 1;
  return 0;
}

int ctrl_uses_value_file(int kind) {
  int code = kind == CTRL_KIND_CVF ? 1 : kind == CTRL_KIND_DVF ? 2 : 0;
  if (!code) return 0;
  for (int i = 1; CtLst.vec && i <= CtLst.count && i <= CtLst.vec.hi; i++)
    if (CtLst.vec[i] && CtLst.vec[i]->kind == kind) return 1;
  if (listUses(ZnLst, code) || listUses(JctLst, code) || listUses(PthLst, code) || listUses(DctLst, code) ||
      listUses(CssLst, code))
    return 1;
  // Occupant generations bind to columns as well; a file they need must be opened too.
  for (int i = 1; PxLst.vec && i <= PxLst.count && i <= PxLst.vec.hi; i++) {
    const Exposure *x = PxLst.vec[i];
    for (const OccGeneration *g = x ? x->gens : nullptr; g; g = g->next)
      if (g->cdvf == code) return 1;
  }
  return 0;
}

/* ---- zone occupancy for the occupancy sensors ------------------------------------------ */

void ctrl_zone_occupancy(int dayType, int32_t t, float dt) {
  for (AfNode *n = afNodeList; n; n = n->next) n->occupancy = 0.0f;
  if (!(dt > 0.0f) || dayType < 0 || dayType > 11 || !CtrlOccExposures) return;
  float end = t > 0 ? (float)t : dt;
  for (int i = CtrlOccExposures.lo; i <= CtrlOccExposures.hi; i++) {
    const Exposure *x = CtrlOccExposures[i];
    const OccupancySchedule *os = x ? x->osch[dayType] : nullptr;
    AfNode *const *nodes = os && os->npts > 1 ? occ_sched_nodes(os) : nullptr;
    if (!nodes || !os->time) continue;
    int cursor = 0;
    float at = end - dt;
    while (at < end) {   // one interval of the schedule per pass: [time_i, time_i+1) within the step
      float d = time_list_advance(&cursor, &at, end, os->time, os->npts);
      if (!(d > 0.0f)) break;
      AfNode *n = cursor >= 0 && cursor < os->npts ? nodes[cursor] : nullptr;
      if (n && n != afAmbient) n->occupancy += d / dt * x->mult;
    }
  }
}

void ctrl_sim_free(void) { ctrl_kinds_free(); }
