// csm-file: the CSM summary. The filter totals are filter-models' (flt_summary_step), the
// source and sink totals source-sink-models', the ambient exchange wpc-file's accumulators.
#include "csm-file.h"

#include "af-net.h"
#include "cex-srf.h"
#include "shell-env.h"
#include "error-trap.h"
#include "filter-models.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-lists.h"
#include "source-sink-models.h"
#include "time-convert.h"
#include "wpc-file.h"

// Writes the text summary of a finished contaminant run as tab-separated tables. csm_write opens
// the output and prints the project and contaminant header, then the source/sink and filter
// sections append their tables to the same text, and the ambient exchange with the simulated time
// closes it. The tables print totals already gathered in the simulation lists, with contaminant
// columns or rows in ctmByColumn order. The filter section ends with flt_free, so anything that
// needs the filters' simulation data has to come before that point.
static const char *speciesName(const Species *s) { return s ? s->head.name : ""; }
// Out-of-range kinds give "?". cssRows passes -1 for a source without an element, so its row still
// has every column.
static const char *kindKeyword(int kind) { return kind >= 0 && kind < CSE_KINDS ? CseKindKeywords[kind] : "?"; }
static int zoneNr(const AfNode *n) { return n ? n->itemNr : 0; }
// A missing element or data block yields a shared array of zeros, so callers can index the result
// without a null check.
static const float *elemFloats(const SourceSinkElement *e) {
  static const float none[CSE_MAXFLOAT] = {};
  return e && e->data ? static_cast<const CseParams *>(e->data)->f : none;
}

/* ---- sources and sinks ---------------------------------------------------------------- */

static void locationBox(ResultText *f, const float X0, float X1, float Y0, float Y1, float Z0, float Z1) {
  rt_printf(f, "\t%4g\t%4g\t%4g\t%4g\t%4g\t%4g", X0, X1, Y0, Y1, Z0, Z1);
}

static void cssRows(ResultText *f, CssSim *list) {
  for (CssSim *c = list; c; c = c->next) {
    const SourceSink *ss = c->ss;
    const SourceSinkElement *e = ss ? ss->elem : nullptr;
    CssState *st = css_state(c);
    // The test on the kind matters because f[1] belongs to the parameters of kind 6; other kinds
    // print 0 in the As column.
    float As = e && e->kind == 6 ? elemFloats(e)[1] : 0.0f;   // "dvs": deposition area (m2)
    rt_printf(f, "%d\t%s\t%s\t%d\t%4g\t%4g", ss ? ss->nr : 0, kindKeyword(e ? e->kind : -1),
              speciesName(e ? e->spcs : nullptr), zoneNr(c->node), As, ss ? ss->mult : 0.0f);
    // A record without its source still gets six zero columns, which keeps the masses after them
    // under their headings.
    if (ss) locationBox(f, ss->Xmin, ss->Xmax, ss->Ymin, ss->Ymax, ss->Hmin, ss->Hmax);
    else locationBox(f, 0, 0, 0, 0, 0, 0);
    // These rows have no stored mass to report, so the last column is a literal 0.
    rt_printf(f, "\t%.6e\t%.6e\t0\n", st->released, st->removed);
  }
}

static void blsRows(ResultText *f, BlsNode *list) {
  for (BlsNode *b = list; b; b = b->next) {
    const CssStore *st = css_bls_store(b);
    // Here the As column carries b->mult and the mult column is fixed at 1.
    rt_printf(f, "%d\tbls\t%s\t%d\t%4g\t%4g", b->ssNr, speciesName(b->spcs), zoneNr(b->zone), b->mult, 1.0f);
    // loc holds one corner's X, Y, Z and then the other's, so a minimum and its maximum lie three
    // apart: 0 and 3 give Xmin and Xmax.
    locationBox(f, b->loc[0], b->loc[3], b->loc[1], b->loc[4], b->loc[2], b->loc[5]);
    rt_printf(f, "\t%.6e\t%.6e\t%.6e\n", st->released, st->removed, b->mass * b->C);
  }
}

static void dvrRows(ResultText *f, DvrNode *list) {
  for (DvrNode *d = list; d; d = d->next) {
    const CssStore *st = css_dvr_store(d);
    // The area is f[2] for these elements, not f[1] as for kind 6 in cssRows.
    float As = elemFloats(d->elem)[2];   // deposition area (m2)
    rt_printf(f, "%d\tdvr\t%s\t%d\t%4g\t%4g", d->ssNr, speciesName(d->spcs), zoneNr(d->zone), As, d->mult);
    locationBox(f, d->loc[0], d->loc[3], d->loc[1], d->loc[4], d->loc[2], d->loc[5]);
    // The stored mass is the concentration per area times the total area: C 0.001, As 10 and mult
    // 2 print 0.02.
    rt_printf(f, "\t%.6e\t%.6e\t%.6e\n", st->released, st->removed, d->C * As * d->mult);
  }
}

// Works for any node type linked through next; a null list counts 0.
template <class T> static int lengthOf(T *list) {
  int n = 0;
  for (; list; list = list->next) n++;
  return n;
}

// The lists are walked twice, first to count and then to print, because the total stands in the
// heading above the rows.
void csm_css_summary(ResultText *f) {
  CssSim *css[3] = {cssLists.all, cssLists.trace, cssLists.nonTrace};
  SinkLists sl = sink_lists();
  int ordinary = 0, sinks = 0;
  for (CssSim *l : css) ordinary += lengthOf(l);
  for (BlsNode *l : sl.bls) sinks += lengthOf(l);
  for (DvrNode *l : sl.dvr) sinks += lengthOf(l);
  // Without any source or sink the whole section is left out, heading included.
  if (ordinary + sinks == 0) return;
  rt_printf(f, "\nContaminant source/sink summary.\n%d\tsource/sinks\n", ordinary + sinks);
  rt_printf(f, "s/s#\ttype\tspecies\tzn#\tAs\tmult\tXmin\tXmax\t");
  rt_printf(f, "Ymin\tYmax\tZmin\tZmax\treleased\tremoved\tstored [kg]\n");
  for (CssSim *l : css) cssRows(f, l);
  for (BlsNode *l : sl.bls) blsRows(f, l);
  for (DvrNode *l : sl.dvr) dvrRows(f, l);
}

/* ---- filters -------------------------------------------------------------------------- */

static const char *elemName(const FilterData *d) { return d && d->elem ? d->elem->head.name : ""; }
static bool superFilter(const FilterData *d) { return d && d->elem && d->elem->kind == FLT_SPF; }
static char linkLetter(const AfLink *L) { return af_link_letter(L->kind); }
// The head is not counted: a head followed by two sub-filters gives 2.
static int subCount(const FilterData *head) {
  int n = 0;
  for (const FilterData *d = head->next; d; d = d->next) n++;
  return n;
}
// Only kind 2 data may be read as FltGf0, so the kind is tested before the cast. 0 stands for "no
// breakthrough value", and callers test for greater than 0.
static float breakthroughValue(const FilterData *d, int k) {
  if (!d->elem || !d->elem->breakthrough || d->elem->kind != 2 || !d->elem->data) return 0.0f;
  const FltGf0 *g = static_cast<const FltGf0 *>(d->elem->data);
  return g->spcBthru ? g->spcBthru[k] : 0.0f;
}
// bkday is part of the test because the breakthrough rows index it without a further check.
static bool tracksBreakthrough(const FilterData *d) { return d->elem && d->elem->breakthrough && d->bkday; }

// Writes three tables from the same path list: challenge, loading, breakthrough. With no filter
// paths it returns at once, without a heading and without reaching flt_free.
void csm_filter_summary(ResultText *f) {
  if (fltPathCount <= 0 || !FltPathLst) return;
  if (!f->f) errorReport(FATAL, __FILE__, __LINE__, "File not open", "");
  int n = fltPathCount;
  rt_printf(f, "\nFilter challenge summary.\n%d\tfilters\npath", n);
  for (int k : ctmByColumn()) rt_printf(f, "\t%s", Ctm[k]->head.name);
  rt_printf(f, "\telement\n");
  for (int i = 1; i <= n; i++) {
    const AfLink *L = FltPathLst[i];
    const FilterData *h = L->filter->sim;
    rt_printf(f, "%d%c", L->itemNr, linkLetter(L));
    // Each filter takes two lines: the mass that reached it, then a "--" line with the mass that
    // left it downstream.
    for (int k : ctmByColumn()) rt_printf(f, "\t%.6e", h->Min[k]);
    rt_printf(f, "\t%s\n--", elemName(h));
    for (int k : ctmByColumn()) rt_printf(f, "\t%.6e", h->Mout[k]);
    rt_printf(f, "\tdownstream\n");
  }

  rt_printf(f, "\nFilter loading summary.\n%d\tfilters\npath", n);
  for (int k : ctmByColumn()) rt_printf(f, "\t%s", Ctm[k]->head.name);
  rt_printf(f, "\telement\tns\n");
  for (int i = 1; i <= n; i++) {
    const AfLink *L = FltPathLst[i];
    FilterData *h = L->filter->sim;
    rt_printf(f, "%d%c", L->itemNr, linkLetter(L));
    if (superFilter(h)) {
      // The super filter's loading is the sum of its sub-filters' (each took what the ones
      // before it let through, so the sum is what the filter removed).
      for (int k : ctmByColumn()) {
        // The sum starts from the head's own load: 0 at the head with 0.002 and 0.001 in two
        // sub-filters prints 0.003.
        double sum = h->loads[k];
        for (const FilterData *d = h->next; d; d = d->next) sum += d->loads[k];
        rt_printf(f, "\t%.6e", sum);
      }
      // The ns column tells a reader how many "--" rows follow; plain filters and the sub-filter
      // rows write 0.
      rt_printf(f, "\t%s\t%d\n", elemName(h), subCount(h));
      for (const FilterData *d = h->next; d; d = d->next) {
        rt_printf(f, "--");
        for (int k : ctmByColumn()) rt_printf(f, "\t%.6e", d->loads[k]);
        rt_printf(f, "\t%s\t0\n", elemName(d));
      }
    } else {
      for (int k : ctmByColumn()) rt_printf(f, "\t%.6e", h->loads[k]);
      rt_printf(f, "\t%s\t0\n", elemName(h));
    }
  }

  // Counted in a pass of its own because the heading prints the number before the first row.
  int tracking = 0;
  for (int i = 1; i <= n; i++) {
    const FilterData *h = FltPathLst[i]->filter->sim;
    bool any = tracksBreakthrough(h);
    for (const FilterData *d = h->next; d && superFilter(h); d = d->next) any = any || tracksBreakthrough(d);
    tracking += any;
  }
  rt_printf(f, "\nFilter breakthrough summary.\n%d\tfilters\npath\telement\tnc", tracking);
  rt_printf(f, "\tcontaminant\tdate\ttime\tefficiency\n");
  for (int i = 1; i <= n; i++) {
    const AfLink *L = FltPathLst[i];
    const FilterData *h = L->filter->sim;
    // first and end bound the filters to look at: a super filter covers its sub-filters up to the
    // list's end, any other filter just itself.
    const FilterData *first = superFilter(h) ? h->next : h;
    const FilterData *end = superFilter(h) ? nullptr : h->next;
    int nc = 0;
    bool any = false;
    for (const FilterData *d = first; d != end; d = d->next) {
      if (!tracksBreakthrough(d)) continue;
      any = true;
      // Counts one per sub-filter and contaminant, so a contaminant with a value in two
      // sub-filters adds 2, matching the detail rows below.
      for (int k : ctmByColumn()) nc += breakthroughValue(d, k) > 0.0f;
    }
    if (!any) continue;
    rt_printf(f, "%d%c\t%s\t%d\n", L->itemNr, linkLetter(L), elemName(h), nc);
    for (const FilterData *d = first; d != end; d = d->next) {
      if (!tracksBreakthrough(d)) continue;
      for (int k : ctmByColumn()) {
        // Written as a negated comparison so that a NaN is skipped too, just as the count above
        // leaves it out.
        if (!(breakthroughValue(d, k) > 0.0f)) continue;
        rt_printf(f, "--\t%s", Ctm[k]->head.name);
        // Day 0 means no breakthrough was recorded; dashes hold the date and time columns and the
        // efficiency is still printed.
        if (d->bkday[k] != 0) {
          char date[24];
          // The date is copied before secToTime runs, so the row does not depend on dayToDate's
          // text surviving another conversion call.
          snprintf(date, sizeof date, "%s", dayToDate(d->bkday[k]));
          rt_printf(f, "\t%s\t%s\t%g\n", date, secToTime(d->bktime[k]), d->eff[k]);
        } else {
          rt_printf(f, "\t--\t--\t%g\n", d->eff[k]);
        }
      }
    }
  }
  // Must stay last: all three tables read the filters' simulation data.
  flt_free();
}

/* ---- the file ------------------------------------------------------------------------- */

/* The summary written whole waits under its work name until the run's results are kept: a run
 * stopped after its last step (its summary written) leaves an earlier run's as it was. */
static ResultText csmFile{};

// Also handed to the result registry as the callback that finishes the file, which is why it takes
// the remove choice as a parameter.
static void csmClose(int remove) {
  run_result_unregister(RESULT_CSM);
  rt_close(&csmFile, remove);
}

void csm_write(void) {
  ResultText &f = csmFile;
  // A summary still open from an earlier call is discarded before the single static record is used
  // again.
  if (f.f) csmClose(1);
  if (rt_open(&f, "CSM", ".csm") != 0)
    errorReport(FATAL, __FILE__, __LINE__, "Could not open CSM file; is it already open?", "");
  rt_printf(&f, "Project:  %s\n", _file_name);
  rt_printf(&f, "\n%d\tcontaminants\nName\tEffDens\tMeanDiameter\n", (int)nctm);
  for (int k : ctmByColumn()) rt_printf(&f, "%s\t%6g\t%6g\n", Ctm[k]->head.name, Ctm[k]->edens, Ctm[k]->mdiam);
  csm_css_summary(&f);
  csm_filter_summary(&f);
  // The simulation time sits inside this condition, so a run without ambient paths or accumulators
  // prints neither block.
  if (envPathCount > 0 && Env_MassIn_sum && Env_MassOut_sum) {
    rt_printf(&f, "\nInteractions with ambient.\ncontaminant\tmass from\tmass to [kg]\n");
    for (int k : ctmByColumn())
      rt_printf(&f, "%s\t%.5e\t%.5e\n", Ctm[k]->head.name, Env_MassIn_sum[k], Env_MassOut_sum[k]);
    int32_t s = env_simulated_time();
    // The floating divisors keep fractions: 5400 seconds print as 1.5 hours and 0.0625 days.
    rt_printf(&f, "\nSimulation time:\n%d\tseconds\n%g\thours\n%g\tdays\n\n", (int)s, s / 3600.0, s / 86400.0);
  }
  // The file is still open on return; csmClose finishes it later.
  run_result_register(RESULT_CSM, csmClose);
}
