// cex-srf: envelope exchange, CEX and SRF files, run extremes. The accumulators are
// wpc-file's (made when CSM or a CEX file is wanted); this module only adds to them.
#include "cex-srf.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "af-net.h"
#include "shell-env.h"
#include "error-trap.h"
#include "filter-models.h"
#include "heap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-text.h"
#include "string-util.h"
#include "run-files.h"
#include "run-log.h"
#include "run-lists.h"
#include "time-convert.h"
#include "wpc-file.h"
#include "run-state.h"

// Running total of seconds covered by env_exchange_step. It advances at the end of that function,
// so steps that return early for want of envelope paths or contaminants add nothing to it.
static int32_t envTime = 0;   // s

static const RunControl *rcOf(void) { return simRc; }
// Either option, bcx or dcx, turns on the sums kept between listings, while the per-path table
// needs dcx alone. The null test on simRc comes first, so both questions can be asked before a run
// exists.
static bool cexOn(void) { return rcOf() && (rcOf()->bcx || rcOf()->dcx); }
static bool cexDetailOn(void) { return rcOf() && rcOf()->dcx; }

/* ---- envelope exchange ---------------------------------------------------------------- */

static const double *upstreamFrom(const AfLink *L) { return L->MfFrom ? L->MfFrom : L->from->Mf; }
// Same rule as for the from end: the link's own mass fractions, where set, take precedence over
// those of the node. The result can be null, and callers must test for it.
static const double *upstreamTo(const AfLink *L) { return L->MfTo ? L->MfTo : L->to->Mf; }

// Adds one step of dt seconds to the exchange sums. A link carries two flows, F0 and F1, and each
// is handled separately, so opposite flows through one opening count both as inflow and as outflow
// instead of cancelling.
void env_exchange_step(float dt) {
  if (envPathCount <= 0 || !EnvPaths_All || !Env_MdotIn_step || nctm <= 0) return;
  bool list = cexOn() && Env_MassOut_list, detail = cexDetailOn() && Env_MassPath_list;
  // The step rates start from zero on each call and describe the latest step alone. The sums
  // further down carry on from call to call.
  for (int k = 0; k < nctm; k++) Env_MdotIn_step[k] = Env_MdotOut_step[k] = 0.0;
  for (int i = 0; i < envPathCount; i++) {
    AfLink *L = EnvPaths_All[i];
    const float *p = flt_last_penetration(L);
    double flows[2] = {L->F0, L->F1};
    for (double F : flows) {
      if (F > 0.0) {
        const double *mf = upstreamFrom(L);
        if (!mf) continue;
        // A positive flow runs from the from end to the to end, so it enters the building exactly
        // when the from node is the ambient one. The mass fraction is taken at the upstream end,
        // and p[k] is the share of contaminant k that passes the opening.
        bool in = L->from == afAmbient;
        for (int k = 0; k < nctm; k++) {
          double m = p[k] * F * mf[k];   // kg/s
          if (in) Env_MdotIn_step[k] += m;
          else {
            Env_MdotOut_step[k] += m;
            // Only outflow is kept per path. The table is therefore gross mass leaving through
            // each opening, not the net of in and out.
            if (detail) Env_MassPath_list(k, i) += dt * m;
          }
        }
      } else if (F < 0.0) {
        const double *mf = upstreamTo(L);
        if (!mf) continue;
        // A negative flow runs from the to end to the from end, so the test is reversed: it is
        // inflow when the from node is not ambient.
        bool in = L->from != afAmbient;
        for (int k = 0; k < nctm; k++) {
          // The minus sign makes the mass rate positive, so both directions add positive amounts
          // to the sums.
          double m = -p[k] * F * mf[k];
          if (in) Env_MdotIn_step[k] += m;
          else {
            Env_MdotOut_step[k] += m;
            if (detail) Env_MassPath_list(k, i) += dt * m;
          }
        }
      }
    }
  }
  for (int k = 0; k < nctm; k++) {
    // Rates in kg/s become kg here: 0.002 kg/s over a 300 s step adds 0.6 kg. The _sum arrays are
    // not cleared in this module, whereas Env_MassOut_list restarts at every listing in cex_step.
    Env_MassOut_sum[k] += Env_MdotOut_step[k] * dt;
    Env_MassIn_sum[k] += Env_MdotIn_step[k] * dt;
    if (list) Env_MassOut_list[k] += Env_MdotOut_step[k] * dt;
  }
  envTime += (int32_t)dt;
}

int32_t env_simulated_time(void) { return envTime; }
void env_exchange_start(void) { envTime = 0; }

/* ---- CEX totals ----------------------------------------------------------------------- */

static ResultText cexTotals;

static void cexTotalsClose(int remove) { cex_close(remove); }

void cex_open(void) {
  if (rt_open(&cexTotals, "CEX", ".cex") != 0)
    errorReport(FATAL, __FILE__, __LINE__, "Could not open CEX file ", cexTotals.path, "; is it already open?", "");
  // Registered only once the file is open, with a closing function that passes the remove flag on
  // to cex_close.
  run_result_register(RESULT_CEX, cexTotalsClose);
  rt_printf(&cexTotals, "Project:  %s\nnctm\tunits\n%d\tkg\nDate\tTime", _prjname, (int)nctm);
  // Columns follow ctmByColumn, not the index order of Ctm. cex_step and cex_sum_row walk the same
  // sequence, and all three must stay alike or values land under the wrong name.
  for (int k : ctmByColumn()) rt_printf(&cexTotals, "\t%s", Ctm[k]->head.name);
  rt_printf(&cexTotals, "\n");
}

void cex_close(int remove) {
  rt_close_registered(&cexTotals, RESULT_CEX, ".cex", remove);
}

/* ---- CEX detail ----------------------------------------------------------------------- */

static IdxVec<ResultText> dcexLst;   // 0..nctm-1

// Makes a contaminant name fit for a file name and distinct from those of earlier columns. It
// calls itself for each lower column, so the comparison is with the names those files really get;
// the recursion ends because each call looks only at columns before its own.
void cex_detail_name(int k, char *out, int size) {
  auto safe = [](const char *name, char *to, int n) {
    int i = 0;
    for (; name[i] && i < n - 1; i++) {
      unsigned char c = (unsigned char)name[i];
      // The range test comes before isalnum, so bytes above 127 become '_' whatever the locale.
      bool keep = (c < 0x80 && isalnum(c)) || c == '-' || c == '_' || c == '.';
      to[i] = keep ? (char)c : '_';
    }
    to[i] = 0;
  };
  char mine[64], other[64];
  safe(Ctm[k]->head.name, mine, (int)sizeof mine);
  // A name met before in the contaminants line takes its column's number.
  const int column = ctmColumnOf(k);
  for (int j = 0; j < column; j++) {
    cex_detail_name(ctmAtColumn(j), other, (int)sizeof other);
    // Lengths are compared first, so the loop below can index both strings by the length of one.
    // Case is ignored because some file systems treat names differing only in case as the same
    // file.
    bool same = strlen(other) == strlen(mine);
    for (size_t i = 0; same && mine[i]; i++)
      same = tolower((unsigned char)mine[i]) == tolower((unsigned char)other[i]);
    if (same) {
      char tail[16];
      // The number is the column counted from 1: with "CO2" in column 0 and "co2" in column 1, the
      // second becomes "co2_2".
      snprintf(tail, sizeof tail, "_%d", column + 1);
      strncat(mine, tail, sizeof mine - strlen(mine) - 1);
      break;
    }
  }
  snprintf(out, size, "%s", mine);
}

/* "p_<name>.cex" in the project's folder. */
static int detailPath(int k, char *path, int size) {
  char name[64], file[PRJ_PART + 80];
  cex_detail_name(k, name, (int)sizeof name);
  // Project "demo" and contaminant "CO2" give "demo_CO2.cex". The return value is 0 on success and
  // 1 when the path could not be built.
  snprintf(file, sizeof file, "%s_%s", _prjname, name);
  return PathMerge(path, size, _pdrive, _pdir, file, ".cex") > 0 ? 0 : 1;
}

/* A simple AHS's outdoor-air path counts in the totals but has no column of its own. */
static bool detailColumn(const AfLink *L) { return !(L->kind == AFL_KIND_PATH && (L->flags & AFL_AHS_OA)); }

static void detailRegistryClose(int remove) { cex_detail_close(remove); }

void cex_detail_open(void) {
  if (nctm <= 0) return;
  dcexLst = alc_v<ResultText>(0, nctm - 1, "dcexLst");
  int columns = 0;
  // The header states the number of path columns before naming them, so they are counted in
  // advance with the same filter that the header and the rows use.
  for (int i = 0; i < envPathCount && EnvPaths_All; i++) columns += detailColumn(EnvPaths_All[i]);
  // Every entry gets a null file and an empty path before the closing function is registered. A
  // close that comes when only some files are open can then tell which entries were never opened.
  for (int k = 0; k < nctm; k++) dcexLst[k] = ResultText{nullptr, {0}, "CEX"};
  run_result_register(RESULT_CEX_DETAIL, detailRegistryClose);
  for (int k = 0; k < nctm; k++) {
    ResultText *t = &dcexLst[k];
    char path[PRJ_PATH] = "";
    if (detailPath(k, path, (int)sizeof path) != 0 || rt_open_path(t, "CEX", path) != 0)
      errorReport(FATAL, __FILE__, __LINE__, "Could not open CEX file ", path, "; is it already open?", "");
    rt_printf(t, "Project:  %s\nnpath\tctm_name\tunits\n%d\t%s\t%s\nDate\tTime", _prjname, columns, Ctm[k]->head.name,
              "kg");
    for (int i = 0; i < envPathCount && EnvPaths_All; i++) {
      const AfLink *L = EnvPaths_All[i];
      if (!detailColumn(L)) continue;
      // The letter keeps item numbers of different kinds apart, so duct 3 is "d3" and leak 3 is
      // "l3". The exhaust path of a simple AHS is labelled with the AHS number, and its test must
      // precede the one for ordinary paths.
      if (L->kind == AFL_KIND_DUCT) rt_printf(t, "\td%d", L->itemNr);
      else if (L->kind == AFL_KIND_TERMINAL) rt_printf(t, "\tt%d", L->itemNr);
      else if (L->kind == AFL_KIND_LEAK) rt_printf(t, "\tl%d", L->itemNr);
      else if (L->kind == AFL_KIND_PATH && (L->flags & AFL_AHS_EXH)) rt_printf(t, "\ta%d", L->ahs);
      else if (L->kind == AFL_KIND_PATH) rt_printf(t, "\tp%d", L->itemNr);
      else errorReport(FATAL, __FILE__, __LINE__, "Invalid path type", "");
    }
    rt_printf(t, "\n");
  }
}

// Works whether or not the files were opened in this run. With remove set, entries without an open
// file have their path rebuilt from the contaminant name and handed to output_obsolete.
void cex_detail_close(int remove) {
  bool open = (bool)dcexLst;
  if (open) run_result_unregister(RESULT_CEX_DETAIL);
  for (int k = 0; k < nctm; k++) {
    if (open) rt_close(&dcexLst[k], remove);
    if (remove && (!open || !dcexLst[k].path[0])) {
      char path[PRJ_PATH];
      if (detailPath(k, path, (int)sizeof path) == 0) output_obsolete(path);
    }
  }
  // Leaves the list empty, which makes cex_step skip the detail part and a second close skip
  // rt_close.
  dcexLst = free_v(dcexLst, "dcexLst");
}

void cex_step(int32_t t) {
  // Rows are due only at multiples of the listing step: with 3600 s, t = 7200 writes a row and t =
  // 7500 does not. The test for a step of zero or less also guards the modulo.
  if (runPlan.listStep <= 0 || t % runPlan.listStep != 0) return;
  char date[24], time[24];
  snprintf(date, sizeof date, "%s", dayToMmdd(simClock._dayofy));
  snprintf(time, sizeof time, "%s", secToTime(t));
  bool sums = Env_MassOut_list && envPathCount > 0;
  if (cexTotals.f) {
    rt_printf(&cexTotals, "%s\t%s", date, time);
    for (int k : ctmByColumn()) {
      rt_printf(&cexTotals, "\t%.5e", sums ? Env_MassOut_list[k] : 0.0);
      // Cleared once written, so each row holds the mass that left since the row before.
      if (sums) Env_MassOut_list[k] = 0.0;
    }
    rt_printf(&cexTotals, "\n");
  }
  if (dcexLst) {
    bool paths = Env_MassPath_list && envPathCount > 0;
    for (int k = 0; k < nctm; k++) {
      ResultText *f = &dcexLst[k];
      rt_printf(f, "%s\t%s", date, time);
      for (int i = 0; i < envPathCount && EnvPaths_All; i++) {
        if (!detailColumn(EnvPaths_All[i])) continue;
        rt_printf(f, "\t%.5e", paths ? Env_MassPath_list(k, i) : 0.0);
      }
      rt_printf(f, "\n");
      // Clears every path, including those without a column, after the whole row is written.
      for (int i = 0; paths && i < envPathCount; i++) Env_MassPath_list(k, i) = 0.0;
    }
  }
}

// Writes the outflow of the whole run under the same columns, with the time field left empty. It
// has to run while the totals file is still open; otherwise it does nothing.
void cex_sum_row(void) {
  if (!cexTotals.f) return;
  rt_printf(&cexTotals, "Sum\t");
  for (int k : ctmByColumn()) rt_printf(&cexTotals, "\t%.5e", Env_MassOut_sum ? Env_MassOut_sum[k] : 0.0);
  rt_printf(&cexTotals, "\n");
}

/* ---- SRF ------------------------------------------------------------------------------ */

static ResultText srf;

// Gathers the eight list heads so that one index 0 to 3 selects the same class in both kinds: all,
// trace, non-trace, inactive. This order must match listClass.
SinkLists sink_lists(void) {
  return SinkLists{{cssLists.blsAll, cssLists.blsTrace, cssLists.blsNonTrace, cssLists.blsInactive},
                   {cssLists.dvrAll, cssLists.dvrTrace, cssLists.dvrNonTrace, cssLists.dvrInactive}};
}
/* Class names of the lists ("" for the combined list: by the contaminant). */
static const char *const listClass[4] = {"", "trace", "non-trace", "inactive"};
static const char *classOf(int list, const Species *s) {
  // Lists 1 to 3 name their class themselves. In list 0 the species decides, and a missing species
  // is reported as trace.
  if (list > 0) return listClass[list];
  return s && s->t ? "non-trace" : "trace";
}
static const char *nameOf(const Species *s) { return s ? s->head.name : ""; }

int srf_sink_count(void) {
  int n = 0;
  for (int l = 0; l < 4; l++) {
    for (BlsNode *b = sink_lists().bls[l]; b; b = b->next) n++;
    for (DvrNode *d = sink_lists().dvr[l]; d; d = d->next) n++;
  }
  return n;
}

static void srfRegistryClose(int remove) { srf_file(remove ? 3 : 2); }

// Mode 1 opens the file and writes its header, mode 3 closes and removes it, and other values just
// close it. Without contaminants no file is opened, and srf_step then writes nothing.
void srf_file(int mode) {
  if (mode == 1) {
    if (nctm <= 0) return;
    if (rt_open(&srf, "SRF", ".srf") != 0)
      errorReport(FATAL, __FILE__, __LINE__, "Could not open SRF file; is it already open?", "");
    run_result_register(RESULT_SRF, srfRegistryClose);
    rt_printf(&srf, "Project:  %s\n\nnr\tzone\ttype\tspecies\tunits\ttrace/non-trace\n", _prjname);
    // The sinks are walked as all bls lists, then all dvr lists. The description table, the column
    // heads and the rows of srf_step share this order, so a change to one needs the same change in
    // the others.
    for (int l = 0; l < 4; l++)
      for (BlsNode *b = sink_lists().bls[l]; b; b = b->next)
        rt_printf(&srf, "%d\t%d\t%s\t%s\t%s\t%s\n", b->ssNr, b->zone ? b->zone->itemNr : 0, "bls", nameOf(b->spcs),
                  "kg/kg", classOf(l, b->spcs));
    for (int l = 0; l < 4; l++)
      for (DvrNode *d = sink_lists().dvr[l]; d; d = d->next)
        rt_printf(&srf, "%d\t%d\t%s\t%s\t%s\t%s\n", d->ssNr, d->zone ? d->zone->itemNr : 0, "dvr", nameOf(d->spcs),
                  "kg/m2", classOf(l, d->spcs));
    rt_printf(&srf, "\ndate\ttime");
    for (int l = 0; l < 4; l++)
      for (BlsNode *b = sink_lists().bls[l]; b; b = b->next) rt_printf(&srf, "\tbls%d", b->ssNr);
    for (int l = 0; l < 4; l++)
      for (DvrNode *d = sink_lists().dvr[l]; d; d = d->next) rt_printf(&srf, "\tdvr%d", d->ssNr);
    rt_printf(&srf, "\n");
    return;
  }
  rt_close_registered(&srf, RESULT_SRF, ".srf", mode == 3);
}

void srf_step(int32_t t) {
  if (!srf.f) return;
  rt_printf(&srf, "%s\t%s", dayToMmdd(simClock._dayofy), secToTime(t));
  for (int l = 0; l < 4; l++)
    for (BlsNode *b = sink_lists().bls[l]; b; b = b->next) rt_printf(&srf, "\t%13.6e", b->C);
  for (int l = 0; l < 4; l++)
    for (DvrNode *d = sink_lists().dvr[l]; d; d = d->next) rt_printf(&srf, "\t%13.6e", d->C);
  rt_printf(&srf, "\n");
}

/* ---- run extremes --------------------------------------------------------------------- */

struct RunExtreme {
  float value;
  int nr;
  int32_t time;
  int day;
};
// Indexes both runExtremes and the formats in extremes_print, so the order of the two must agree.
enum { RX_ACH, RX_ZONE_MAX, RX_ZONE_MIN, RX_JCT_MAX, RX_JCT_MIN, RX_COUNT };
static RunExtreme runExtremes[RX_COUNT];

// Values start at zero, so a maximum is recorded only above zero and a minimum only below it. The
// number -999 stands until something is recorded.
void extremes_reset(void) {
  const RunControl *rc = rcOf();
  for (RunExtreme &x : runExtremes) x = RunExtreme{0.0f, -999, rc ? rc->time_0 : 0, rc ? rc->date_0 : 1};
}

static void record(RunExtreme *x, float v, int nr) {
  *x = RunExtreme{v, nr, simClock._stepEndTime, simClock._dayofy};
}

// Comparisons are strict, so when a value is reached again the first occurrence keeps its time and
// day.
void run_extremes_update(void) {
  const AfNode *n = afNodeList;
  // Relies on the zones standing together at the head of the node list. The second loop goes on
  // from where this one stops and treats all remaining nodes as junctions.
  for (; n && n->kind == AFN_KIND_ZONE; n = n->next) {
    if (n->flags & AFN_VARP) {
      if (n->Pgage > runExtremes[RX_ZONE_MAX].value) record(&runExtremes[RX_ZONE_MAX], n->Pgage, n->itemNr);
      if (n->Pgage < runExtremes[RX_ZONE_MIN].value) record(&runExtremes[RX_ZONE_MIN], n->Pgage, n->itemNr);
    }
    // The zone's own air: sum of |flows| counts every kg twice (in and out), hence 1800 s/h.
    if (n->volume > 0.0f && n->rho > 0.0) {
      // For example, 0.1 kg/s in and 0.1 kg/s out give a sum of 0.2; with 300 m3 at 1.2 kg/m3, 0.2
      // * 1800 / 360 is 1 air change per hour.
      float rate = (float)(n->sumAbsF * 1800.0 / (n->volume * n->rho));
      if (rate > runExtremes[RX_ACH].value) record(&runExtremes[RX_ACH], rate, n->itemNr);
    }
  }
  for (; n; n = n->next) {
    if (n->Pgage > runExtremes[RX_JCT_MAX].value) record(&runExtremes[RX_JCT_MAX], n->Pgage, n->itemNr);
    if (n->Pgage < runExtremes[RX_JCT_MIN].value) record(&runExtremes[RX_JCT_MIN], n->Pgage, n->itemNr);
  }
}

void extremes_print(FILE *out) {
  if (!out) return;
  static const char *const formats[RX_COUNT] = {
      "Maximum air exchange rate: ~%.1f ACH in zone %d at %s on %s\n",
      "Maximum gage pressure: %.1f Pa in zone %d at %s on %s\n",
      "Minimum gage pressure: %.1f Pa in zone %d at %s on %s\n",
      "Maximum gage pressure: %.1f Pa in junction %d at %s on %s\n",
      "Minimum gage pressure: %.1f Pa in junction %d at %s on %s\n"};
  for (int i = 0; i < RX_COUNT; i++) {
    const RunExtreme &x = runExtremes[i];
    bool minimum = i == RX_ZONE_MIN || i == RX_JCT_MIN;
    // Skips an extreme that never left its starting zero, so the -999 placeholder is not printed.
    // A run whose zone gage pressures stay positive shows no minimum line for zones.
    if (minimum ? !(x.value < 0.0f) : !(x.value > 0.0f)) continue;
    fprintf(out, formats[i], x.value, x.nr, secToTime(x.time), dayToDate(x.day));
  }
  fprintf(out, "\n");
  fflush(out);
}
