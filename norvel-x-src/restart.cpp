// restart: the ".rst" file's header and day records. A record is packed block by block into
// little-endian bytes (one write per block) and read back whole: nothing of the network
// changes until the record has been read to its end and its values checked.
#include "restart.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "air-value-rule.h"
#include "af-density.h"
#include "af-net.h"
#include "ctrl-bind.h"
#include "ctrl-kinds.h"
#include "shell-env.h"
#include "error-trap.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "heap.h"
#include "mf-system.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-lists.h"
#include "run-log.h"
#include "run-mode.h"
#include "sim-calendar.h"
#include "source-sink-models.h"
#include "species-rule.h"
#include "string-util.h"
#include "time-convert.h"
#include "run-state.h"

RstHeader rstHeader;
RstLayout rstLayout;
const char *rstPathOverride = nullptr;

static FILE *rstFile = nullptr;
// The project's item counts as preparation left them: the reader's lists may be released
// once the network is built, so the header never reads them later.
static struct {
  int taken;
  int32_t nzone, npath, njct, ndct, nctrl;
  std::vector<std::string> species;   // the contaminants' names in the contaminants line's order
  std::vector<int> nonTrace;          // 1 for a non-trace one, in the same order
} projectCounts;
// The species part of the header (rst-format) of the current project, as set_urst_init made it,
// and the species it names (in the contaminants line's order) and which are non-trace.
static std::vector<unsigned char> rstSpecies;
static struct {
  std::vector<std::string> names;
  std::vector<int> nonTrace;
} lineSpecies;
static IdxVec<double> rBuf;            // one block of doubles (the largest)
// The record being restored: the species (Ctm index) of each value of a node's or filter's
// species values, in the file's order; and the state it replaced, block by block, until the
// restored one is accepted (rst_check_balance).
static struct {
  std::vector<int32_t> species;
  std::vector<std::vector<double>> replaced;
  std::vector<int32_t> speciesReplaced;   // the same for the replaced state: the line's order
  char path[PRJ_PATH + 8];                // the file the record came from
} restoring;
// The run block of the record restored last (none: a file written before it existed, or no
// record restored): what the balance check and the run's first step go on from.
static struct {
  bool taken;   // a record restored (and not put back)
  bool has;     // its run block read
  bool flowState;   // its flow state block read (the links' stack pressures among them)
  double afrcnvg, afacnvg, step;
  std::vector<double> storage;   // each node's air mass change in the step (kg/s)
  std::vector<double> rho;       // each node's air density (kg/m3)
  std::vector<double> source;    // each node's net air source as the airflow solve counted it (kg/s)
  std::vector<double> speciesMass;   // each node's air mass as the last non-trace step counted it (kg)
  int32_t day, time;             // the record's stamp
  int32_t firstDay;              // the first day of the run that wrote its file (the header's date0)
  bool fitsStart;                // it holds the state at the run's start (recordFitsStart)
} restoredRun;
static char rstPathBuf[PRJ_PATH + 8];
static char rstTempBuf[PRJ_PATH + 16];

// Source/sink element kinds (positions in CseKindKeywords) whose models keep state.
enum { KIND_EDS = 3, KIND_BLS = 4, KIND_BRS = 5, KIND_DVR = 8, KIND_PLM = 10, KIND_PKM = 11, KIND_SXD = 12, KIND_DXD = 13 };
// The check of a restored record's balance recomputes the sums the airflow solve tested, in
// another order and from the restored state's own first fill: a share of the flows through
// a node (some float roundings of the solve's single-precision tolerances, floors and
// source strengths) that no solve's tolerance could leave unnoticed.
static const double balanceRounding = 1e-5;


/* ---- paths -------------------------------------------------------------------------- */

const char *rst_path(void) {
  if (rstPathOverride) return rstPathOverride;
  if (PathMerge(rstPathBuf, (int)sizeof rstPathBuf, _pdrive, _pdir, _prjname, ".rst") < 0) rstPathBuf[0] = '\0';
  return rstPathBuf;
}

const char *rst_temp_path(void) {
  const char *p = rst_path();
  if (!p[0]) return p;
  snprintf(rstTempBuf, sizeof rstTempBuf, "%s.tmp", p);
  return rstTempBuf;
}

/* ---- layout ------------------------------------------------------------------------- */

static int sourceDoubles(const CssSim *c) {
  int kind = c->ss && c->ss->elem ? c->ss->elem->kind : -1;
  switch (kind) {
    case KIND_EDS: return 4;
    case KIND_BRS: case KIND_PLM: case KIND_PKM: case KIND_SXD: case KIND_DXD: return 3;
    case KIND_BLS:
      errorReport(FATAL, __FILE__, __LINE__, "BLS element should not be in this list; call Orvik", "");
      return 0;
    case KIND_DVR:
      errorReport(FATAL, __FILE__, __LINE__, "DVR element should not be in this list; call Orvik", "");
      return 0;
    default: return 0;
  }
}

int rst_count_sources(CssSim *list) {
  int n = 0;
  for (CssSim *c = list; c; c = c->next) n += sourceDoubles(c);
  return n;
}

void rst_write_sources(CssSim *list, double *buf, int *pos) {
  for (CssSim *c = list; c; c = c->next) {
    int n = sourceDoubles(c);
    if (n == 0) continue;
    const CssState *s = css_state(c);
    buf[(*pos)++] = s->started;
    buf[(*pos)++] = s->startDay;
    buf[(*pos)++] = s->startTime;
    if (n == 4) buf[(*pos)++] = s->G0;
  }
}

void rst_read_sources(CssSim *list, const double *buf, int *pos) {
  for (CssSim *c = list; c; c = c->next) {
    int n = sourceDoubles(c);
    if (n == 0) continue;
    CssState *s = css_state(c);
    s->started = (int)buf[(*pos)++];
    s->startDay = (int)buf[(*pos)++];
    s->startTime = (int)buf[(*pos)++];
    if (n == 4) s->G0 = buf[(*pos)++];
  }
}

/* The sink nodes of one kind over its four lists. */
template <class Node> static int sinkCount(Node *all, Node *nonTrace, Node *trace, Node *inactive) {
  int n = 0;
  for (Node *l : {all, nonTrace, trace, inactive})
    for (Node *b = l; b; b = b->next) n++;
  return n;
}
static int blsCount(void) {
  return sinkCount(cssLists.blsAll, cssLists.blsNonTrace, cssLists.blsTrace, cssLists.blsInactive);
}
static int dvrCount(void) {
  return sinkCount(cssLists.dvrAll, cssLists.dvrNonTrace, cssLists.dvrTrace, cssLists.dvrInactive);
}
static int filteredLinks(void) {
  int n = 0;
  for (AfLink *L = afLinkList; L; L = L->next)
    if (L->filter) n++;
  return n;
}

void rst_counts_reset(void) {
  projectCounts.taken = 0;
  projectCounts.nzone = projectCounts.npath = projectCounts.njct = projectCounts.ndct = projectCounts.nctrl = 0;
  projectCounts.species.clear();
  projectCounts.nonTrace.clear();
  restoring.replaced.clear();
  restoredRun = {};
}

/* The simulated species' names in the contaminants line's order (the order of the values in
 * a record), and which of them are non-trace. */
static std::vector<std::string> speciesNames(void) {
  std::vector<std::string> names;
  for (int32_t c = 0; c < nctm && Ctm; c++) {
    const Species *sp = Ctm[ctmAtColumn(c)];
    names.push_back(sp ? sp->head.name : "");
  }
  return names;
}
static std::vector<int> speciesNonTrace(void) {
  std::vector<int> nonTrace;
  for (int32_t c = 0; c < nctm && Ctm; c++) {
    const Species *sp = Ctm[ctmAtColumn(c)];
    nonTrace.push_back(sp && sp->t ? 1 : 0);
  }
  return nonTrace;
}

void rst_take_counts(void) {
  projectCounts.taken = 1;
  projectCounts.nzone = ZnLst.count;
  projectCounts.npath = PthLst.count;
  projectCounts.njct = JctLst.count;
  projectCounts.ndct = DctLst.count;
  projectCounts.nctrl = CtLst.count;
  projectCounts.species = speciesNames();
  projectCounts.nonTrace = speciesNonTrace();
}

/* Control nodes 1..n through the control network's own records, which outlive the reader's
 * list. */
static int ctrlCount(void) { return CtrlSimLst ? CtrlSimLst.hi : 0; }
static ControlNode *ctrlNode(int i) { return CtrlSimLst[i].node; }

// The time step the controls' kept state is sized by (a running average's samples).
static float ctrlStep(void) { return (float)runPlan.step; }
static int ctrlExtra(const ControlNode *c) { return ctrl_state_doubles(c, ctrlStep()); }

void set_urst_init(void) {
  int nodes = 0, links = 0;
  for (AfNode *n = afNodeList; n; n = n->next) nodes++;
  for (AfLink *L = afLinkList; L; L = L->next) links++;
  int ctm = nctm > 0 ? nctm : 0;
  RstLayout &l = rstLayout;
  l.doubles[RST_NODES] = 4 * nodes;
  l.doubles[RST_LINKS] = 3 * links;
  l.doubles[RST_MF] = ctm * nodes;
  l.doubles[RST_FILTERS] = ctm * filteredLinks();
  l.doubles[RST_SOURCES] =
      rst_count_sources(cssLists.all) + rst_count_sources(cssLists.nonTrace) + rst_count_sources(cssLists.trace);
  l.doubles[RST_BLS] = blsCount();
  l.doubles[RST_DVR] = dvrCount();
  int ctrl = 0;
  for (int i = 1; i <= ctrlCount(); i++) ctrl += 1 + ctrlExtra(ctrlNode(i));
  l.doubles[RST_CTRL] = ctrl;
  l.doubles[RST_RUN] = rst_run_doubles(ctrlCount(), nodes);
  l.doubles[RST_FLOW_STATE] = RSTF_PER_LINK * links;

  int largest = 1;
  for (int b = 0; b < RST_BLOCKS; b++)
    if (l.doubles[b] > largest) largest = l.doubles[b];
  RstHeader &h = rstHeader;
  bool taken = projectCounts.taken != 0;
  h.nzone = taken ? projectCounts.nzone : ZnLst.count;
  h.npath = taken ? projectCounts.npath : PthLst.count;
  h.nctm = ctm;
  h.njct = taken ? projectCounts.njct : JctLst.count;
  h.ndct = taken ? projectCounts.ndct : DctLst.count;
  h.nsrc = cssLists.instanceCount + cssLists.blsCount + cssLists.dvrCount;
  h.nctrl = taken ? projectCounts.nctrl : CtLst.count;
  const RunControl *rc = simRc;
  bool cyclic = rc && runMode.mf == MfMode::Cyclic;
  h.date0 = rc ? (cyclic ? rc->date_st : rc->date_0) : simClock._dayofy;
  h.date1 = rc ? (cyclic ? rc->date_st : rc->date_1) : simClock.endDay;
  // A run that ends at 00:00 writes its last record for 24:00 of the day before: that day is
  // the last one in the file, where a search for a missing date must stop.
  if (rc && !cyclic) {
    int32_t endTime = rc->time_1;
    sim_run_end(h.date0, &h.date1, &endTime);
  }
  h.SizeData = (int32_t)rst_record_bytes(l);
  std::vector<std::string> names = taken ? projectCounts.species : speciesNames();
  names.resize((size_t)ctm);
  lineSpecies.names = names;
  lineSpecies.nonTrace = taken ? projectCounts.nonTrace : speciesNonTrace();
  lineSpecies.nonTrace.resize((size_t)ctm);
  std::vector<const char *> namePtrs;
  for (const std::string &n : names) namePtrs.push_back(n.c_str());
  rstSpecies.assign((size_t)rst_species_bytes(ctm), 0);
  rst_encode_species(rstSpecies.data(), namePtrs.data(), ctm);

  if (!rBuf || rBuf.hi < largest) {
    rBuf = free_v(rBuf, "rBuf");
    rBuf = alc_v<double>(0, largest - 1, "rBuf");
  }
  xlog_printf("set_urst_init():\n");
  xlog_printf("  nzone %d, npath %d, nctm %d, njct %d, ndct %d\n", h.nzone, h.npath, h.nctm, h.njct, h.ndct);
  xlog_printf("  ncss+nbls+ndvr %d, nctrl %d, date0 %d, date1 %d\n", h.nsrc, h.nctrl, h.date0, h.date1);
  xlog_printf("  SizeData %d\n", h.SizeData);
}

/* ---- state to and from blocks ------------------------------------------------------- */

/* Whether the airflow solves count node n's air mass change (its storage term). */
static bool storageCounts(const AfNode *n) {
  return (n->flags & (AFN_VARP | AFN_VOL | AFN_STORE)) == (AFN_VARP | AFN_VOL | AFN_STORE);
}


/* The air mass a node's non-trace species equations held at their last step: the step after
 * a restart starts its species masses from it, as the uninterrupted run's next step does. */
static double nonTraceStepMass(const AfNode *n) {
  if (mfNonTrace && n->speciesEqn && mfNonTrace->s0 < mfNonTrace->s1) {
    int eq = n->speciesEqn[mfNonTrace->s0];
    if (eq >= 1 && eq <= mfNonTrace->m) return mfNonTrace->M[eq];
  }
  return n->mass;
}
/* Fills block b of the current state into buf (rstLayout.doubles[b] values). */
static void packBlock(int b, double *buf) {
  int p = 0;
  switch (b) {
    case RST_NODES:
      for (AfNode *n = afNodeList; n; n = n->next) {
        buf[p++] = n->T;
        buf[p++] = n->P;
        buf[p++] = n->R;
        buf[p++] = n->mass;
      }
      break;
    case RST_LINKS:
      for (AfLink *L = afLinkList; L; L = L->next) {
        buf[p++] = L->F0;
        buf[p++] = L->F1;
        buf[p++] = L->dP;
      }
      break;
    case RST_MF:
      for (AfNode *n = afNodeList; n; n = n->next)
        for (int32_t c = 0; c < nctm; c++) buf[p++] = n->Mf ? n->Mf[ctmAtColumn(c)] : 0.0;
      break;
    case RST_FILTERS:
      for (AfLink *L = afLinkList; L; L = L->next) {
        if (!L->filter) continue;
        const FilterData *d = L->filter->sim;
        for (int32_t c = 0; c < nctm; c++) buf[p++] = d && d->loads ? d->loads[ctmAtColumn(c)] : 0.0;
      }
      break;
    case RST_SOURCES:
      rst_write_sources(cssLists.all, buf, &p);
      rst_write_sources(cssLists.nonTrace, buf, &p);
      rst_write_sources(cssLists.trace, buf, &p);
      break;
    case RST_BLS: {
      BlsNode *lists[4] = {cssLists.blsAll, cssLists.blsNonTrace, cssLists.blsTrace, cssLists.blsInactive};
      for (BlsNode *l : lists)
        for (BlsNode *s = l; s; s = s->next) buf[p++] = s->C;
      break;
    }
    case RST_DVR: {
      DvrNode *lists[4] = {cssLists.dvrAll, cssLists.dvrNonTrace, cssLists.dvrTrace, cssLists.dvrInactive};
      for (DvrNode *l : lists)
        for (DvrNode *s = l; s; s = s->next) buf[p++] = s->C;
      break;
    }
    case RST_CTRL:
      for (int i = 1; i <= ctrlCount(); i++) {
        buf[p++] = CtrlSimLst[i].out;
        ctrl_state_save(i, ctrlStep(), buf + p);
        p += ctrlExtra(ctrlNode(i));
      }
      break;
    case RST_RUN: {
      const RstRunParts r = rst_run_parts_of(rstLayout.doubles[RST_RUN], ctrlCount());
      buf[RSTR_AFRCNVG] = simRc ? (double)simRc->afrcnvg : 0.0;
      buf[RSTR_AFACNVG] = simRc ? (double)simRc->afacnvg : 0.0;
      buf[RSTR_STEP] = runStats.lastStep > 0.0f ? (double)runStats.lastStep : (double)runPlan.step;
      for (int i = 0; i < r.nctrl; i++) buf[r.kinds + i] = ctrlNode(i + 1)->kind;
      int i = 0;
      for (AfNode *n = afNodeList; n && i < r.nodes; n = n->next, i++) {
        buf[r.storage + i] = storageCounts(n) ? n->dMdt : 0.0;
        buf[r.rho + i] = n->rho;
        buf[r.source + i] = n->fillSource;
        buf[r.speciesMass + i] = nonTraceStepMass(n);
      }
      break;
    }
    case RST_FLOW_STATE:
      for (AfLink *L = afLinkList; L; L = L->next) {
        buf[p++] = L->stack;
        buf[p++] = L->solverState;
        buf[p++] = L->duct ? L->duct->v[DLD_LASTG] : 0.0;
        buf[p++] = L->duct ? L->duct->v[DLD_LASTRE] : 0.0;
      }
      break;
  }
}

/* Puts block b of a record (checked) back into the network; species[p] is the species (Ctm
 * index) of the record's p-th value of each node's or filter's species values. */
static void unpackBlock(int b, const double *buf, const std::vector<int32_t> &species) {
  int p = 0;
  switch (b) {
    case RST_NODES:
      for (AfNode *n = afNodeList; n; n = n->next) {
        n->T = buf[p++];
        n->P = buf[p++];
        n->R = buf[p++];
        n->mass = buf[p++];
      }
      break;
    case RST_LINKS:
      for (AfLink *L = afLinkList; L; L = L->next) {
        L->F0 = buf[p++];
        L->F1 = buf[p++];
        L->dP = buf[p++];
        L->flow = (float)(L->F0 + L->F1);
      }
      break;
    case RST_MF:
      for (AfNode *n = afNodeList; n; n = n->next)
        for (int32_t k : species) {
          double v = buf[p++];
          if (n->Mf) n->Mf[k] = v;
          if (n->Mf0) n->Mf0[k] = v;
        }
      break;
    case RST_FILTERS:
      for (AfLink *L = afLinkList; L; L = L->next) {
        if (!L->filter) continue;
        FilterData *d = L->filter->sim;
        double added = 0.0;
        for (int32_t k : species) {
          double v = buf[p++];
          if (!d || !d->loads) continue;
          added += v - d->loads[k];
          d->loads[k] = v;
        }
        // The relative loading follows the captured mass (kg / kg of filter).
        if (d && d->elem) d->relLoad += added * d->elem->massInv;
      }
      break;
    case RST_SOURCES:
      rst_read_sources(cssLists.all, buf, &p);
      rst_read_sources(cssLists.nonTrace, buf, &p);
      rst_read_sources(cssLists.trace, buf, &p);
      break;
    case RST_BLS: {
      BlsNode *lists[4] = {cssLists.blsAll, cssLists.blsNonTrace, cssLists.blsTrace, cssLists.blsInactive};
      for (BlsNode *l : lists)
        for (BlsNode *s = l; s; s = s->next) s->C = buf[p++];
      break;
    }
    case RST_DVR: {
      DvrNode *lists[4] = {cssLists.dvrAll, cssLists.dvrNonTrace, cssLists.dvrTrace, cssLists.dvrInactive};
      for (DvrNode *l : lists)
        for (DvrNode *s = l; s; s = s->next) s->C = buf[p++];
      break;
    }
    case RST_CTRL:
      if (ctrlCount() > 0 && (!CtrlStateLst || CtrlStateLst.hi < ctrlCount())) ctrl_kinds_init(ctrlCount());
      for (int i = 1; i <= ctrlCount(); i++) {
        CtrlSimLst[i].out = (float)buf[p++];
        ctrl_state_restore(i, ctrlStep(), buf + p);
        p += ctrlExtra(ctrlNode(i));
      }
      break;
    case RST_RUN:   // how the record was made: read by rstget, nothing of the network
      break;
    case RST_FLOW_STATE:
      // The values were floats in the run that wrote them: back exactly as they were.
      for (AfLink *L = afLinkList; L; L = L->next) {
        L->stack = buf[p++];
        L->solverState = (float)buf[p++];
        float g = (float)buf[p++], re = (float)buf[p++];
        if (L->duct) {
          L->duct->v[DLD_LASTG] = g;
          L->duct->v[DLD_LASTRE] = re;
        }
      }
      break;
  }
}

/* ---- writing ------------------------------------------------------------------------ */

static void closeForRegistry(int remove) { rst_close(remove); }

/* The new file closed whole and waiting under its temporary name for the run's other results
 * (rst_hold_until_kept): both paths copied, a test's override may be gone by then. */
static struct {
  char path[PRJ_PATH + 8], temp[PRJ_PATH + 16];
} held;

int rst_is_open(void) { return rstFile != nullptr; }

void rst_open(void) {
  held.path[0] = held.temp[0] = '\0';
  const RunControl *rc = simRc;
  if (!rc || !(runMode.af == AfMode::Transient || runMode.mfTransient)) return;
  if (rstFile) fclose(rstFile);
  const char *path = rst_temp_path();
  // Made new and exclusively (a link replaced, never followed; nothing waits on a FIFO); the
  // restart file's own name is never a FIFO, a device or a folder it would replace.
  rstFile = path[0] && !refuseNotRegularOutput(rst_path()) ? openNewWorkFile(path, "wb") : nullptr;
  if (!rstFile) errorReport(FATAL, __FILE__, __LINE__, "Could not open RST file; is it already open?", "");
  run_result_register(RESULT_RESTART, closeForRegistry);
  unsigned char bytes[RST_HEADER_BYTES];
  rst_encode_header(bytes, rstHeader);
  if (fwrite(bytes, 1, sizeof bytes, rstFile) != sizeof bytes ||
      fwrite(rstSpecies.data(), 1, rstSpecies.size(), rstFile) != rstSpecies.size())
    errorReport(FATAL, __FILE__, __LINE__, "RST write failed", "");
}

void rstput(int day, int32_t time) {
  if (!rstFile) return;
  unsigned char stamp[RST_STAMP_BYTES];
  rst_encode_stamp(stamp, day, time);
  if (fwrite(stamp, 1, sizeof stamp, rstFile) != sizeof stamp) errorReport(FATAL, __FILE__, __LINE__, "RST write failed", "");
  std::vector<unsigned char> bytes;
  for (int b = 0; b < RST_BLOCKS; b++) {
    int n = rstLayout.doubles[b];
    if (n <= 0) continue;
    double *buf = rBuf.at(0);
    packBlock(b, buf);
    bytes.resize((size_t)n * RST_VALUE_BYTES);
    rst_encode_values(bytes.data(), buf, n);
    if (fwrite(bytes.data(), 1, bytes.size(), rstFile) != bytes.size()) {
      const char *what = b == RST_BLS ? "RST write failed, BLS" : b == RST_DVR ? "RST write failed, DVR" : "RST write failed";
      errorReport(FATAL, __FILE__, __LINE__, what, "");
    }
  }
  if (fflush(rstFile) != 0) errorReport(FATAL, __FILE__, __LINE__, "RST write failed", "");
}

/* Frees the buffer and closes the new file (1 when one was open). A close that fails while
 * the file is to be kept removes the temporary (finish no longer sees it; the previous file
 * stays) and is FATAL. */
static int closeNew(int del) {
  rBuf = free_v(rBuf, "rBuf");
  if (!rstFile) return 0;
  int bad = fclose(rstFile) != 0;
  rstFile = nullptr;
  run_result_unregister(RESULT_RESTART);
  if (bad && !del) {
    const char *temp = rst_temp_path();
    if (temp[0]) removeWorkFile(temp);
    errorReport(FATAL, __FILE__, __LINE__, "RST write failed", "");
  }
  return 1;
}

/* The whole new file temp in place of path: one step from the old file to the new, so a
 * failure leaves the old one whole. */
static void keepNew(const char *temp, const char *path) {
  if (run_output_batch().add(temp, path) == 0) return;
  removeWorkFile(temp);
  errorReport(FATAL, __FILE__, __LINE__, "RST write failed: could not put the new restart file in place of ", path,
              "", "");
}

/* The new file temp dropped; the project's path stays as it was (an earlier run's restart
 * file, whole, or the one this run started from). */
static void dropNew(const char *temp, const char *) {
  if (temp) removeWorkFile(temp);
}

void rst_close(int del) {
  int wasOpen = closeNew(del);
  const char *path = rst_path();
  if (!path[0]) return;
  if (del) dropNew(wasOpen ? rst_temp_path() : nullptr, path);
  else if (wasOpen) keepNew(rst_temp_path(), path);
}

static void keepHeldForRegistry(int remove) {
  char path[sizeof held.path], temp[sizeof held.temp];
  snprintf(path, sizeof path, "%s", held.path);
  snprintf(temp, sizeof temp, "%s", held.temp);
  held.path[0] = held.temp[0] = '\0';   // before a failed rename's FATAL
  if (remove) dropNew(temp, path);
  else keepNew(temp, path);
}

void rst_hold_until_kept(void) {
  if (!closeNew(0)) return;
  const char *path = rst_path();
  if (!path[0]) return;
  snprintf(held.path, sizeof held.path, "%s", path);
  snprintf(held.temp, sizeof held.temp, "%s", rst_temp_path());
  run_result_register(RESULT_RESTART, keepHeldForRegistry);
}

/* ---- reading ------------------------------------------------------------------------ */

static const char *dateText(int day) { return day >= 1 && day <= 365 ? dayToDate(day) : fmtInt(day); }
static const char *timeText(int32_t t) { return t >= 0 && t <= 86400 ? secToTime(t) : fmtInt(t); }

/* The record (day, time) is the run's start when it holds the state at that very moment:
 * the clock's start day and time, or 24:00 of the day before a start at 00:00. A cyclic run
 * repeats its day, so the end of that same day is its start too. Any other record still
 * serves as the initial state (a warmed-up state reused for another period); the log then
 * says which moment it holds. */
static bool recordFitsStart(int day, int32_t time) {
  int startDay = simClock._dayofy;
  int32_t startTime = simClock.stepStart;
  if (day == startDay && time == startTime) return true;
  if (time == 86400 && startTime == 0) {
    if ((day < 365 ? day + 1 : 1) == startDay) return true;
    if (simRc && runMode.mf == MfMode::Cyclic && day == startDay) return true;
  }
  return false;
}

/* The non-trace mass fractions of every node of a record's species block (nodes in list
 * order, the species of each in the file's order, restoring.species) add to 1: every
 * solver keeps them so (the air's remainder species takes what the others leave, or the
 * air's fractions are scaled to 1), and the project's initial ones stand as they are only
 * within SPECIES_SUM_EXACT of 1. A sum further off than that and a float's rounding of it
 * is a damaged record: the run would go on from air that is not air (taken as it stands, a
 * node whose fractions add to 2 leaves its remainder species negative). The project
 * reader divides initial fractions by their sum instead, since a user types them; a
 * record is the engine's own state, which no division would restore. */
static bool nonTraceSumsUsable(const double *v, int n, char *why, size_t size) {
  const double sumRounding = SPECIES_SUM_EXACT + 1e-6;
  int32_t count = rstHeader.nctm;
  if (count <= 0 || restoring.species.size() != (size_t)count) return true;
  int node = 0;
  for (const AfNode *a = afNodeList; a && (node + 1) * count <= n; a = a->next, node++) {
    if (!a->Mf) continue;
    double S = 0.0;
    int nonTrace = 0;
    for (int32_t k = 0; k < count; k++) {
      const Species *sp = Ctm[restoring.species[(size_t)k]];
      if (!sp || !sp->t) continue;
      S += v[node * count + k];
      nonTrace++;
    }
    if (nonTrace == 0 || fabs(S - 1.0) <= sumRounding) continue;
    snprintf(why, size, "node %d non-trace mass fractions add to %.9g", node + 1, S);
    return false;
  }
  return true;
}

/* Each control node's kept state (after its output) one its kind can go on from. */
static bool ctrlStatesUsable(const double *v, int n, char *why, size_t size) {
  int p = 0;
  for (int i = 1; i <= ctrlCount() && p < n; i++) {
    const ControlNode *c = ctrlNode(i);
    int extra = ctrlExtra(c);
    if (p + 1 + extra > n) break;
    if (!ctrl_state_usable(c, ctrlStep(), v + p + 1)) {
      snprintf(why, size, "control node %d state (values %d to %d of its block)", i, p + 2, p + 1 + extra);
      return false;
    }
    p += 1 + extra;
  }
  return true;
}

/* A block's values must be usable as a state that some building can hold, and one that some
 * run can have made:
 * - finite and far inside a float (the results are written as floats);
 * - node temperatures in [200, 10^4] K (the project's, a schedule's or the weather's lowest),
 *   gas constants positive (a zero would divide the
 *   densities), gage pressures and link pressure differences within 10^8 Pa (a thousand
 *   atmospheres), node masses not negative;
 * - the air mass of a node with a volume what that volume holds at an air density the
 *   network accepts: at least AF_DENSITY_MIN, and at most the density whose pressure at the
 *   record's own temperature and gas constant, mass R T / V, stays within the 10^8 Pa;
 * - mass fractions, filter loadings and sink states not negative, and mass fractions not
 *   above 1 as a float holds them (the precision the results are written in); a solver that
 *   bounds none of them (CVODE) may leave a rounding below 0, far smaller than
 *   amountRounding, and one above 1 that a float does not hold;
 * - a node's non-trace mass fractions adding to 1 (nonTraceSumsUsable), and each control
 *   node's kept state one its kind can go on from (ctrlStatesUsable).
 * On a refusal *why names the value (for the ERROR). */
static bool blockUsable(int b, const double *v, int n, char *why, size_t size) {
  const double anyMax = 1e30, pressureMax = 1e8, temperatureMax = 1e4, amountRounding = 1e-6;
  static const char *const amounts[RST_BLOCKS] = {nullptr, nullptr, "mass fraction", "filter loading",
                                                  nullptr, "sink state", "sink state", nullptr};
  const AfNode *node = afNodeList;
  for (int i = 0; i < n; i++) {
    if (!std::isfinite(v[i]) || fabs(v[i]) > anyMax) {
      snprintf(why, size, "value %d of its block is %g", i + 1, v[i]);
      return false;
    }
    if (b == RST_NODES) {
      int field = i % 4;   // T, P, R, mass
      bool ok = field == 0   ? air_temperature_ok(v[i]) && v[i] <= temperatureMax
                : field == 1 ? fabs(v[i]) <= pressureMax
                : field == 2 ? v[i] > 0.0
                             : v[i] >= 0.0;
      if (ok && field == 3 && node && node->volume > 0.0f) {
        double V = node->volume, T = v[i - 3], R = v[i - 1];
        ok = v[i] >= AF_DENSITY_MIN * V && v[i] * R * T / V <= pressureMax;
      }
      if (!ok) {
        static const char *const fields[4] = {"temperature", "gage pressure", "gas constant", "air mass"};
        snprintf(why, size, "node %d %s %g (volume %g m3)", i / 4 + 1, fields[field], v[i],
                 node ? (double)node->volume : 0.0);
        return false;
      }
      if (field == 3 && node) node = node->next;
    }
    if (b == RST_LINKS && i % 3 == 2 && fabs(v[i]) > pressureMax) {
      snprintf(why, size, "link %d pressure difference %g Pa", i / 3 + 1, v[i]);
      return false;
    }
    // A stack pressure within the pressures' bound; the friction model's 1/sqrt(f) is never
    // negative (0: a link without it), and the other starts any solve can go on from.
    if (b == RST_FLOW_STATE && ((i % RSTF_PER_LINK == RSTF_STACK && fabs(v[i]) > pressureMax) ||
                                (i % RSTF_PER_LINK == RSTF_DUCT_G && v[i] < 0.0))) {
      snprintf(why, size, "link %d %s %g", i / RSTF_PER_LINK + 1,
               i % RSTF_PER_LINK == RSTF_STACK ? "stack pressure" : "duct friction 1/sqrt(f)", v[i]);
      return false;
    }
    if (b < RST_BLOCKS && amounts[b] && (v[i] < -amountRounding || (b == RST_MF && (float)v[i] > 1.0f))) {
      snprintf(why, size, "%s %.9g (value %d of its block)", amounts[b], v[i], i + 1);
      return false;
    }
  }
  if (b == RST_MF) return nonTraceSumsUsable(v, n, why, size);
  if (b == RST_CTRL) return ctrlStatesUsable(v, n, why, size);
  return true;
}

/* The record of a day and time sought in the restart file (findRecord): where it stands, or
 * why it cannot be read. The search itself reports nothing: rstget reports its log and its
 * fault. */
struct RecordSearch {
  enum Outcome { FOUND, FAULT } outcome = FAULT;
  FILE *file = nullptr;           // FOUND: open, at the record's first block
  std::string fault;              // FAULT: the ERROR's text
  std::string log;                // the lines of the header's check and of the search
  RstLayout layout{};             // FOUND: the file's blocks (no run block in a file written before it existed)
  int64_t size = 0;               // FOUND: bytes of one of its records
  bool runBlock = false;          // FOUND: its records end with the run block
  bool flowState = false;         // FOUND: its records hold the links' flow state block
  int32_t day = 0, time = 0;      // FOUND: the record's stamp
  int32_t firstDay = 0;           // FOUND: the header's date0, the first day of the run that wrote it
  std::vector<int32_t> species;   // FOUND: the species (Ctm index) of each of a node's species values
};

/* ERROR what, the file closed. */
static int readFailed(FILE *f, const char *what) {
  errorReport(ERROR_SEV, __FILE__, __LINE__, what, "");
  fclose(f);
  rBuf = free_v(rBuf, "rBuf");
  return 1;
}

/* "Data mis-match in restart file <path><why>". */
static std::string mismatchText(const char *path, const std::string &why) {
  return std::string("Data mis-match in restart file ") + path + why;
}

/* The file's species part against the project's (the header's counts already agree), by the
 * rule the editor shares (rst_species_fit): the offset of the first record, with s->runBlock
 * and s->species; or -1 with s->fault. */
static int64_t speciesFit(FILE *f, const char *path, RecordSearch *s) {
  int32_t count = rstHeader.nctm > 0 ? rstHeader.nctm : 0;
  std::vector<unsigned char> got((size_t)rst_species_bytes(count));
  size_t n = fread(got.data(), 1, got.size(), f);
  std::vector<const char *> names;
  for (const std::string &name : lineSpecies.names) names.push_back(name.c_str());
  names.resize((size_t)count + 1, "");
  lineSpecies.nonTrace.resize((size_t)count);
  std::vector<int32_t> column((size_t)count + 1);
  RstSpeciesFit fit;
  switch (rst_species_fit(got.data(), n, count, names.data(), lineSpecies.nonTrace.data(), &fit, column.data())) {
    case RST_SPECIES_FIT:
      s->runBlock = fit.runBlock != 0;
      s->species.clear();
      for (int32_t k = 0; k < count; k++) s->species.push_back(ctmAtColumn(column[(size_t)k]));
      s->flowState = fit.flowState != 0;
      return fit.recordsOffset;
    case RST_SPECIES_UNNAMED:
      s->fault = mismatchText(path, ": it does not name its species (written by an earlier version)");
      return -1;
    case RST_SPECIES_OTHER:
      s->log += "  species " + std::to_string(fit.differs + 1) + " " + fit.inFile + " != " + fit.inProject + "\n";
      s->fault = mismatchText(path, std::string(": contaminant ") + std::to_string(fit.differs + 1) + " is " +
                                        fit.inFile + " in the file, " + fit.inProject + " in the project");
      return -1;
    default:
      s->fault = "RST read failed";
      return -1;
  }
}

/* Why a file's record size is not this run's (the counts of the header agree): the sizes, and
 * the blocks whose size hangs on the run's settings rather than on the project's counts. */
static std::string sizeWhy(int32_t inFile, const RstLayout &l) {
  int64_t mine = rst_record_bytes(l);
  char text[400];
  int n = snprintf(text, sizeof text, ": its records are %ld bytes, this run's %ld (%+ld values", (long)inFile, (long)mine,
                   (long)(((int64_t)inFile - mine) / RST_VALUE_BYTES));
  // The control nodes' kept values: a running average keeps one a time step of its span.
  int kept = l.doubles[RST_CTRL];
  n += snprintf(text + n, sizeof text - (size_t)n, "; this run's control nodes keep %d", kept);
  for (int i = 1; i <= ctrlCount() && n < (int)sizeof text - 80; i++) {
    const ControlNode *c = ctrlNode(i);
    if (c->kind >= 0 && c->kind < CTRL_KINDS && strcmp(CtrlKindKeywords[c->kind], "rav") == 0)
      n += snprintf(text + n, sizeof text - (size_t)n, ", running average %d %d at a %g s time step", i, ctrlExtra(c),
                    (double)ctrlStep());
  }
  snprintf(text + n, sizeof text - (size_t)n, ")");
  return text;
}

/* The control node kinds of a record's run block against the project's: "" when they agree,
 * else why not. */
static std::string kindsWhy(const double *run, int n) {
  const RstRunParts r = rst_run_parts_of(n, ctrlCount());
  for (int i = 1; i <= r.nctrl && r.kinds + i - 1 < n; i++) {
    double k = run[r.kinds + i - 1];
    int mine = ctrlNode(i)->kind;
    if (k == (double)mine) continue;
    // Every kind the engine reads by its keyword, its own integrating ones (irs, ars) too.
    const int kinds = ctrlKindCount();
    const char *theirs = k >= 0.0 && k < kinds && k == floor(k) ? CtrlKindKeywords[(int)k] : "unknown";
    return std::string(": control node ") + std::to_string(i) + " is " + theirs + " in the file, " +
           (mine >= 0 && mine < kinds ? CtrlKindKeywords[mine] : "unknown") + " in the project";
  }
  return "";
}

/* The run block's fixed values one some run can have written: tolerances not negative and
 * below 1, a step of a second to a day. */
static bool runValuesUsable(const double *v, int n, char *why, size_t size) {
  if (n < RSTR_FIXED) return true;
  static const char *const names[RSTR_FIXED] = {"afrcnvg", "afacnvg", "step"};
  for (int k = 0; k < RSTR_FIXED; k++) {
    bool ok = k == RSTR_STEP ? v[k] >= 1.0 && v[k] <= 86400.0 : v[k] >= 0.0 && v[k] < 1.0;
    if (ok) continue;
    snprintf(why, size, "run block %s %g", names[k], v[k]);
    return false;
  }
  // The densities: what the network accepts.
  const RstRunParts r = rst_run_parts_of(n, ctrlCount());
  for (int i = 0; i < r.nodes; i++) {
    double rho = v[r.rho + i];
    if (rho >= AF_DENSITY_MIN && rho <= 1e4) continue;
    snprintf(why, size, "run block node %d density %g", i + 1, rho);
    return false;
  }
  return true;
}

/* The stamps a file holds, as "Jan01 24:00:00, Jan02 24:00:00" (a long list cut in the middle). */
static std::string stampsText(const std::vector<std::pair<int, int32_t>> &stamps) {
  if (stamps.empty()) return "no record";
  std::string text;
  size_t n = stamps.size();
  for (size_t i = 0; i < n; i++) {
    if (n > 8 && i == 4) {
      text += ", ... (" + std::to_string(n - 7) + " more)";
      i = n - 3;
    }
    if (!text.empty()) text += ", ";
    text += std::string(dateText(stamps[i].first)) + " " + timeText(stamps[i].second);
  }
  return text;
}

/* Which of the stamps (in the file's order) the restart line (date, time) takes, -1 none.
 * The line names a day; a day holds one record, its end (or the run's end), except the day a
 * CVODE run started, which holds the state at that start before it. The editor writes the
 * line's time as the day's end (24:00:00) and a line set without the editor may keep
 * 00:00:00, so the time only tells the day's records apart: the one at the line's time, else
 * the day's last. The state at a start serves a run restarted at that very moment only;
 * taken for a line meant for the day (a run of the next day restarted from 00:00:00) it
 * would go on from the day's beginning. */
static int dayRecord(const std::vector<std::pair<int, int32_t>> &stamps, int date, int32_t time) {
  int last = -1, atTime = -1;
  for (size_t i = 0; i < stamps.size(); i++) {
    if (stamps[i].first != date) continue;
    last = (int)i;
    if (stamps[i].second == time) atTime = (int)i;
  }
  if (atTime < 0 || atTime == last) return last;
  return recordFitsStart(date, time) ? atTime : last;
}

/* The record the restart line (date, time; -1: the day's, whatever its time) takes in the
 * file at path (dayRecord), the file's header and species part checked on the way
 * (set_urst_init makes this run's). */
static RecordSearch findRecord(const char *path, int date, int32_t time) {
  RecordSearch s;
  FILE *f = path[0] ? fopen(path, "rb") : nullptr;
  if (!f) {
    s.fault = std::string("Failed to open restart file: ") + path;
    return s;
  }
  set_urst_init();
  s.log = "rstget(" + std::to_string(date) + "):  date " + dateText(date) + "\n";
  auto failed = [&](RecordSearch::Outcome outcome, std::string why) {
    fclose(f);
    rBuf = free_v(rBuf, "rBuf");
    s.outcome = outcome;
    s.fault = std::move(why);
    return s;
  };

  unsigned char hb[RST_HEADER_BYTES];
  RstHeader file;
  if (rst_decode_header(hb, fread(hb, 1, sizeof hb, f), &file)) return failed(RecordSearch::FAULT, "RST read failed");
  int32_t rhd[RST_HEADER_WORDS], mine[RST_HEADER_WORDS];
  rst_header_words(file, rhd);
  rst_header_words(rstHeader, mine);
  static const char *const names[RST_COUNT_WORDS] = {"nzone", "npath", "nctm", "njct", "ndct", "ncss + nbls + _ndvr", "nctrl"};
  static const char *const what[RST_COUNT_WORDS] = {"zones", "paths", "contaminants", "junctions", "duct segments",
                                                    "source/sinks and sinks", "control nodes"};
  std::string countWhy;
  for (int i = 0; i < RST_COUNT_WORDS; i++)
    if (rhd[i] != mine[i]) {
      s.log += "  _rhd[" + std::to_string(i) + "] " + std::to_string(rhd[i]) + " != " + std::to_string(mine[i]) + " " +
               names[i] + "\n";
      if (countWhy.empty())
        countWhy = std::string(": it holds ") + std::to_string(rhd[i]) + " " + what[i] + ", the project " + std::to_string(mine[i]);
    }
  if (!countWhy.empty()) return failed(RecordSearch::FAULT, mismatchText(path, countWhy));
  s.firstDay = file.date0;
  int64_t recordsAt = speciesFit(f, path, &s);
  if (recordsAt < 0) return failed(RecordSearch::FAULT, s.fault);
  // A file written before the run block (or the flow state block) existed holds every
  // other block of this run.
  s.layout = rstLayout;
  if (!s.runBlock) s.layout.doubles[RST_RUN] = 0;
  if (!s.flowState) s.layout.doubles[RST_FLOW_STATE] = 0;
  s.size = rst_record_bytes(s.layout);
  if (file.SizeData != s.size) return failed(RecordSearch::FAULT, mismatchText(path, sizeWhy(file.SizeData, s.layout)));

  // Every stamp first: the record of the line's day is chosen among all of that day's.
  long offset = (long)recordsAt;
  std::vector<std::pair<int, int32_t>> stamps;
  std::vector<long> offsets;
  for (;;) {
    if (fseek(f, offset, SEEK_SET) != 0) return failed(RecordSearch::FAULT, "RST read failed");
    unsigned char stamp[RST_STAMP_BYTES];
    size_t got = fread(stamp, 1, RST_STAMP_BYTES, f);
    if (got == 0 && feof(f)) break;
    if (got != RST_STAMP_BYTES) return failed(RecordSearch::FAULT, "RST read failed");
    int32_t day = 0, t = 0;
    rst_decode_stamp(stamp, &day, &t);
    stamps.emplace_back(day, t);
    offsets.push_back(offset);
    s.log += std::string("search:  date/time ") + dateText(day) + "/" + timeText(t) + ", offset " + std::to_string(offset) +
             "\n";
    offset += (long)s.size;
  }
  int taken = dayRecord(stamps, date, time);
  if (taken < 0) {
    std::string text = std::string("Restart failed to find date ") + dateText(date) + (time >= 0 ? " " : "") +
                       (time >= 0 ? timeText(time) : "") + " in " + path + "; it holds " + stampsText(stamps);
    return failed(RecordSearch::FAULT, text);
  }
  if (fseek(f, offsets[(size_t)taken] + RST_STAMP_BYTES, SEEK_SET) != 0) return failed(RecordSearch::FAULT, "RST read failed");
  s.outcome = RecordSearch::FOUND;
  s.file = f;
  s.day = stamps[(size_t)taken].first;
  s.time = stamps[(size_t)taken].second;
  s.log += std::string("Restart record taken: ") + dateText(s.day) + " " + timeText(s.time) + " (restart line " +
           dateText(date) + (time >= 0 ? " " : "") + (time >= 0 ? timeText(time) : "") + ")\n";
  return s;
}

int rstget(int date, int32_t time) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  const char *path = rst_path();
  restoring.replaced.clear();
  restoredRun = {};
  snprintf(restoring.path, sizeof restoring.path, "%s", path);
  RecordSearch found = findRecord(path, date, time);
  xlog_printf("%s", found.log.c_str());
  if (found.outcome != RecordSearch::FOUND) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, found.fault.c_str(), "");
    return 1;
  }
  FILE *f = found.file;
  const RstLayout &layout = found.layout;
  restoring.species = found.species;

  // The whole record before anything changes.
  std::vector<unsigned char> rec((size_t)found.size - RST_STAMP_BYTES);
  size_t got = fread(rec.data(), 1, rec.size(), f);
  if (got != rec.size()) {
    // Name the block the data ran out in.
    int b = rst_block_at(layout, (int64_t)got);
    const char *what = b == RST_BLS ? "RST read failed, BLS" : b == RST_DVR ? "RST read failed, DVR" : "RST read failed";
    return readFailed(f, what);
  }
  std::vector<std::vector<double>> blocks(RST_BLOCKS);
  const unsigned char *p = rec.data();
  for (int b = 0; b < RST_BLOCKS; b++) {
    int n = layout.doubles[b];
    blocks[b].resize((size_t)n);
    rst_decode_values(p, blocks[b].data(), n);
    p += (size_t)n * RST_VALUE_BYTES;
  }
  // The control nodes' kinds first: another kind's kept values would be judged, and taken, by
  // the wrong rule.
  const std::vector<double> &run = blocks[RST_RUN];
  std::string kinds = kindsWhy(run.data(), (int)run.size());
  if (!kinds.empty()) return readFailed(f, mismatchText(path, kinds).c_str());
  for (int b = 0; b < RST_BLOCKS; b++) {
    char why[160];
    int n = layout.doubles[b];
    if (!blockUsable(b, blocks[b].data(), n, why, sizeof why) ||
        (b == RST_RUN && !runValuesUsable(blocks[b].data(), n, why, sizeof why))) {
      std::string text = std::string("Invalid value in restart file ") + path + ": " + why;
      return readFailed(f, text.c_str());
    }
  }

  // The state the record replaces, kept until the restored one is accepted.
  std::vector<int32_t> byColumn;
  for (int32_t c = 0; c < rstHeader.nctm; c++) byColumn.push_back(ctmAtColumn(c));
  restoring.replaced.assign(RST_BLOCKS, {});
  for (int b = 0; b < RST_BLOCKS; b++)
    if (b != RST_RUN && rstLayout.doubles[b] > 0) {
      restoring.replaced[(size_t)b].resize((size_t)rstLayout.doubles[b]);
      packBlock(b, restoring.replaced[(size_t)b].data());
    }
  restoring.speciesReplaced = byColumn;
  for (int b = 0; b < RST_BLOCKS; b++)
    if (b != RST_RUN && layout.doubles[b] > 0) unpackBlock(b, blocks[b].data(), restoring.species);
  restoredRun.taken = true;
  restoredRun.flowState = layout.doubles[RST_FLOW_STATE] > 0;
  if (found.runBlock && (int)run.size() >= RSTR_FIXED) {
    restoredRun.has = true;
    restoredRun.afrcnvg = run[RSTR_AFRCNVG];
    restoredRun.afacnvg = run[RSTR_AFACNVG];
    restoredRun.step = run[RSTR_STEP];
    const RstRunParts r = rst_run_parts_of((int32_t)run.size(), ctrlCount());
    auto part = [&](int32_t at) { return std::vector<double>(run.begin() + at, run.begin() + at + r.nodes); };
    restoredRun.storage = part(r.storage);
    restoredRun.rho = part(r.rho);
    restoredRun.source = part(r.source);
    restoredRun.speciesMass = part(r.speciesMass);
  }
  restoredRun.day = found.day;
  restoredRun.firstDay = found.firstDay;
  restoredRun.time = found.time;
  restoredRun.fitsStart = recordFitsStart(found.day, found.time);
  rBuf = free_v(rBuf, "rBuf");
  fclose(f);
  if (!restoredRun.fitsStart) {
    char text[200];
    snprintf(text, sizeof text, "Initial state from the restart record of %s %s; the run starts at %s %s",
             dateText(found.day), timeText(found.time), dateText(simClock._dayofy), timeText(simClock.stepStart));
    errorReport(NOTE, __FILE__, __LINE__, text, "");
  }
  return 0;
}

void rst_restored_species_masses(MfMat *mf) {
  if (!mf || !restoredRun.taken || restoredRun.speciesMass.empty()) return;
  size_t i = 0;
  for (AfNode *n = afNodeList; n && i < restoredRun.speciesMass.size(); n = n->next, i++) {
    if (!n->speciesEqn || !(restoredRun.speciesMass[i] > 0.0)) continue;
    for (int k = mf->s0; k < mf->s1; k++) {
      int eq = n->speciesEqn[k];
      if (eq >= 1 && eq <= mf->m) mf->M[eq] = restoredRun.speciesMass[i];
    }
  }
}

int rst_restored_densities(void) {
  if (!restoredRun.taken || restoredRun.rho.empty()) return 0;
  size_t i = 0;
  for (AfNode *n = afNodeList; n && i < restoredRun.rho.size(); n = n->next, i++) n->rho = restoredRun.rho[i];
  return 1;
}

int rst_restored_moment(int *day, int32_t *time, int *firstDay) {
  if (!restoredRun.taken || !restoredRun.fitsStart) return 0;
  *day = restoredRun.day;
  *time = restoredRun.time;
  *firstDay = restoredRun.firstDay;
  return 1;
}

int rst_restored_flow_state(void) { return restoredRun.taken && restoredRun.flowState ? 1 : 0; }

void rst_restored_fill_terms(void) {
  if (!restoredRun.taken) return;
  size_t i = 0;
  for (AfNode *n = afNodeList; n; n = n->next, i++) {
    bool held = restoredRun.has && i < restoredRun.source.size();
    n->fillSource = held ? restoredRun.source[i] : n->sourceFlow;
    if (restoredRun.has && i < restoredRun.storage.size() && storageCounts(n)) n->dMdt = restoredRun.storage[i];
  }
  // The record's flows were solved with the multipliers its controls restore.
  for (AfLink *L = afLinkList; L; L = L->next) L->fillMult = L->multValue ? *L->multValue : 1.0f;
}

float rst_restored_step(void) {
  if (!restoredRun.taken) return 0.0f;
  return restoredRun.has ? (float)restoredRun.step : (float)runPlan.step;
}

/* The state the restored record replaced put back. */
static void undoRestore(void) {
  for (int b = 0; b < RST_BLOCKS && (size_t)b < restoring.replaced.size(); b++)
    if (!restoring.replaced[(size_t)b].empty()) unpackBlock(b, restoring.replaced[(size_t)b].data(), restoring.speciesReplaced);
  restoring.replaced.clear();
  restoredRun = {};
}

/* 1 when non-trace sources, sinks or occupants may add air at node n: its net air source now,
 * or one of them in its zone (an occupant may be in any). */
static bool airSourceAt(const AfNode *n) {
  if (n->sourceFlow != 0.0 || occLists.nonTrace) return true;
  for (const CssSim *c = cssLists.nonTrace; c; c = c->next)
    if (c->node == n) return true;
  for (const BlsNode *b = cssLists.blsNonTrace; b; b = b->next)
    if (b->zone == n) return true;
  for (const DvrNode *v = cssLists.dvrNonTrace; v; v = v->next)
    if (v->zone == n) return true;
  return false;
}

int rst_check_balance(double step) {
  if (restoring.replaced.empty()) return 0;
  InputErrorScope inputErrors;
  struct Sums {
    double net = 0.0;       // into the node (kg/s)
    double through = 0.0;   // magnitudes (kg/s)
  };
  std::unordered_map<const AfNode *, Sums> at;
  // The tolerances the record's solves converged to where it says them (a record written at a
  // looser afrcnvg than the project's now is judged by what its run could leave); a file of an
  // earlier version is judged by the project's.
  double relative = simRc && simRc->afrcnvg > 0.0f ? (double)simRc->afrcnvg : 0.0;
  double floorScale = 1.0;
  if (restoredRun.has) {
    if (restoredRun.afrcnvg > relative) relative = restoredRun.afrcnvg;
    double mine = simRc ? (double)simRc->afacnvg : 0.0;
    if (mine > 0.0 && restoredRun.afacnvg > mine) floorScale = restoredRun.afacnvg / mine;
  }
  int nodeIndex = -1;
  for (const AfLink *L = afLinkList; L; L = L->next) {
    double F = L->F0 + L->F1, S = fabs(L->F0) + fabs(L->F1);
    Sums &from = at[L->from], &to = at[L->to];
    from.net -= F;
    to.net += F;
    from.through += S;
    to.through += S;
  }
  for (const AfNode *n = afNodeList; n; n = n->next) {
    nodeIndex++;
    if (!(n->flags & AFN_VARP) || (n->flags & AFN_ISOL)) continue;
    const Sums &s = at[n];
    // What a converged solve leaves (solv-af's test): |sum F| <= afrcnvg x sum |F|, or sum |F|
    // at or below the node's floor (afacnvg x 2.4 x its volume). Its sums count the net air
    // source and, where air storage counts, the mass change of the step, which no record
    // holds: at most a tenth of the node's air mass in a step.
    // A record with the run block says that change (the solve's own storage term), and the
    // node must balance with it; a file of an earlier version is allowed a tenth of the
    // node's air mass in a step, either way.
    // The net air source the record's solve counted, where it says it: the sources of the
    // restart's moment need not be those its (steady) airflow was solved with.
    double source = n->sourceFlow;
    if (restoredRun.has && (size_t)nodeIndex < restoredRun.source.size()) source = restoredRun.source[(size_t)nodeIndex];
    double stored = 0.0, change = 0.0;
    if (restoredRun.has) {
      if ((size_t)nodeIndex < restoredRun.storage.size()) change = restoredRun.storage[(size_t)nodeIndex];
    } else if ((n->flags & (AFN_STORE | AFN_VOL)) == (AFN_STORE | AFN_VOL) && step > 0.0) {
      stored = 0.1 * n->mass / step;
    }
    double magnitudes = s.through + fabs(source) + fabs(change) + stored;
    double allowed = (relative + balanceRounding) * magnitudes + stored +
                     (double)n->absThreshold * floorScale * (1.0 + balanceRounding);
    double off = s.net + source - change;
    if (std::isfinite(off) && fabs(off) <= allowed) continue;
    char why[400];
    int w = snprintf(why, sizeof why, "%s %d links miss balance by %g kg/s (flows through it %g kg/s)",
                     n->kind == AFN_KIND_ZONE ? "zone" : n->kind == AFN_KIND_JUNCTION ? "junction" : "terminal", n->itemNr,
                     off, s.through);
    // A file of an earlier version says neither the afrcnvg its solves stopped at nor the net
    // air source they counted. Advice only where it can decide: at a node whose non-trace
    // sources add air, their rate when its airflow was solved (a steady airflow's, at the
    // start) may not be the one now, which no afrcnvg mends; elsewhere the afrcnvg, when some
    // run's (below 1) leaves the miss.
    if (!restoredRun.has && w > 0 && w < (int)sizeof why) {
      double floorAllowed = stored + (double)n->absThreshold * floorScale * (1.0 + balanceRounding);
      double needed = (fabs(off) - floorAllowed) / magnitudes - balanceRounding;
      if (airSourceAt(n))
        snprintf(why + w, sizeof why - (size_t)w,
                 "; the file does not say the net air source its airflow was solved with (an earlier version's): "
                 "the node's non-trace sources add %g kg/s now, which its flows need not carry; run that period again",
                 source);
      else if (std::isfinite(needed) && needed < 1.0)
        snprintf(why + w, sizeof why - (size_t)w,
                 "; the file does not say the afrcnvg it was written at (an earlier version's): restart with that run's "
                 "afrcnvg if it was %.3g or looser (this run's is %g), or run that period again",
                 needed, relative);
    }
    std::string text = std::string("Invalid value in restart file ") + restoring.path + ": " + why;
    undoRestore();
    errorReport(ERROR_SEV, __FILE__, __LINE__, text.c_str(), "");
    return 1;
  }
  restoring.replaced.clear();
  return 0;
}
