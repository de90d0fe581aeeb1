// summary: ACH, AGE and CBW summary files. Each keeps one day cell and one run cell per series;
// a day's cells fold into the run's at the day's end. The age of air is the solution of
// M a = m (M the node-to-node outflow matrix without the ambient, m the air masses): one
// sparse skyline factorisation per step over a profile-reducing numbering made at open.
#include "summary.h"

#include <cmath>
#include <cstring>

#include "af-net.h"
#include "cex-srf.h"
#include "error-trap.h"
#include "expos.h"
#include "gpskc.h"
#include "heap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-text.h"
#include "run-files.h"
#include "run-mode.h"
#include "run-state.h"
#include "sky-mat.h"
#include "run-log.h"
#include "time-convert.h"

/* ---- box-whisker cells ---------------------------------------------------------------- */

void bw_sums(BoxWhisker *c, int first, double x, double w) {
  if (!c->hasRef) {
    c->ref = x;
    c->hasRef = 1;
  }
  double d = x - c->ref;
  if (first) {
    c->sum = d * w;
    c->sum2 = d * d * w;
    c->weight = w;
    return;
  }
  c->sum += d * w;
  c->sum2 += d * d * w;
  c->weight += w;
}

void bw_sample(BoxWhisker *c, int count, double x, int32_t t) {
  bw_sums(c, count == 0, x, 1.0);
  if (count == 0) {
    c->min = c->max = x;
    c->tmin = c->tmax = t;
    return;
  }
  if (x < c->min) {
    c->min = x;
    c->tmin = t;
  }
  if (x > c->max) {
    c->max = x;
    c->tmax = t;
  }
}

void bw_fold(BoxWhisker *run, int runCount, const BoxWhisker *day, int dayOfYear) {
  if (runCount == 0) {
    *run = *day;
    run->tmin = run->tmax = dayOfYear;
    return;
  }
  // The day's sums moved to the run's reference (the same one unless a cell was reset).
  double d = day->ref - run->ref;
  run->sum2 += day->sum2 + d * (2.0 * day->sum + d * day->weight);
  run->sum += day->sum + d * day->weight;
  run->weight += day->weight;
  if (day->min < run->min) {
    run->min = day->min;
    run->tmin = dayOfYear;
  }
  if (day->max > run->max) {
    run->max = day->max;
    run->tmax = dayOfYear;
  }
}

void bw_reduce(const BoxWhisker *c, double W, double *avg, double *dev) {
  double m = c->sum / W;   // mean difference from the reference
  *avg = c->ref + m;
  *dev = sqrt(fabs(c->sum2 / W - m * m));
}

static const RunControl *rcOf(void) { return simRc; }
static int listingTime(int32_t t) { return runPlan.listStep > 0 && t % runPlan.listStep == 0; }
static const char *startDate(void) { return dayToMmdd(rcOf() ? rcOf()->date_0 : 1); }
static const char *endDate(void) { return dayToMmdd(rcOf() ? rcOf()->date_1 : 1); }

/* Zones 1..Z are the first nodes; the ambient follows the junctions and terminals. */
static int zoneCount(void) {
  int z = 0;
  for (const AfNode *n = afNodeList; n && n->kind == AFN_KIND_ZONE && n != afAmbient; n = n->next) z++;
  return z;
}

static void noSamples(const char *file, const char *when) {
  errorReport(NOTE, __FILE__, __LINE__, file, " file: no samples ", when, ", no statistics written", "");
}

/* One statistics line tail: average, deviation, when and value of the minimum and maximum.
 * Day cells give times of day, run cells days of the year (m/d). */
static void statTail(ResultText *f, const BoxWhisker *c, int k, bool run) {
  double avg, dev;
  bw_reduce(c, k, &avg, &dev);
  char tmin[24], tmax[24];
  snprintf(tmin, sizeof tmin, "%s", run ? dayToMmdd(c->tmin) : secToTime(c->tmin));
  snprintf(tmax, sizeof tmax, "%s", run ? dayToMmdd(c->tmax) : secToTime(c->tmax));
  rt_printf(f, "\t%.6e\t%.6e\t%s\t%.6e\t%s\t%.6e\n", avg, dev, tmin, c->min, tmax, c->max);
}

/* Samples of series 0..n-1 in day cells, run cells and their counts. */
struct BwSeries {
  IdxVec<BoxWhisker> day, run;
  int dayCount, runCount;
};
static void seriesAlloc(BwSeries *s, int n, const char *dayName, const char *runName) {
  if (!s->day && n > 0) {
    s->day = alc_v<BoxWhisker>(0, n - 1, dayName);
    s->run = alc_v<BoxWhisker>(0, n - 1, runName);
  }
}
static void seriesFree(BwSeries *s, const char *dayName, const char *runName) {
  s->day = free_v(s->day, dayName);
  s->run = free_v(s->run, runName);
  s->dayCount = s->runCount = 0;
}
/* The day's cells into the run's; the day count back to 0. */
static void seriesFold(BwSeries *s, int n) {
  for (int i = 0; i < n; i++) bw_fold(&s->run[i], s->runCount, &s->day[i], simClock._dayofy);
  s->runCount += s->dayCount;
  s->dayCount = 0;
}

/* ---- ACH ------------------------------------------------------------------------------ */

static const char *const achNames[3] = {"path", "duct", "total"};
static struct {
  ResultText f;
  int rows, bw;
  double V, factor;      // m3; 3600 / (dens V) (h/s per kg/m3... m3/kg x s/h)
  BoxWhisker day[3], run[3];
  int dayCount, runCount;
  double maxImbalance;
  int imbDay;
  int32_t imbTime;
} ach;

static void achRegistryClose(int remove) { ach_close(remove); }

void ach_open(void) {
  const RunControl *rc = rcOf();
  double V = 0.0;
  for (const AfNode *n = afNodeList; n; n = n->next)
    if (n != afAmbient) V += n->volume;
  if (!(V > 0.0)) errorReport(FATAL, __FILE__, __LINE__, "Building conditioned volume = 0", "");
  ach.V = V;
  ach.factor = 3600.0 / ((double)rc->dens * V);
  ach.rows = rc->ach != 0;
  ach.bw = rc->achBW != 0;
  ach.dayCount = ach.runCount = 0;
  for (int i = 0; i < 3; i++) ach.day[i] = ach.run[i] = BoxWhisker();
  ach.maxImbalance = 0.0;
  ach.imbDay = rc->date_0;
  ach.imbTime = rc->time_0;
  if (rt_open(&ach.f, "ACH", ".ach") != 0)
    errorReport(FATAL, __FILE__, __LINE__, "Could not open ACH file; is it already open?", "");
  run_result_register(RESULT_ACH, achRegistryClose);
  char start[24];
  snprintf(start, sizeof start, "%s", startDate());
  rt_printf(&ach.f, "%s\t%s\t%d\t%d\t%d\t%.2f\n", start, endDate(), (int)rc->t_list, (int)rc->ach, (int)rc->achBW, V);
  if (ach.rows) rt_printf(&ach.f, "day\ttime\tpath\tduct\ttotal\n");
  if (ach.bw) rt_printf(&ach.f, "day\tb-w\tavg\tdev\tmin\tmin\tmax\tmax\n");
}

void ach_close(int remove) {
  rt_close_registered(&ach.f, RESULT_ACH, ".ach", remove);
}

void ach_step(int32_t t) {
  if (!ach.f.f) return;
  double pathIn = 0, pathOut = 0, ductIn = 0, ductOut = 0;   // kg/s
  const uint32_t system = AFL_AHS_SR | AFL_AHS_REC | AFL_AHS_OA | AFL_AHS_EXH;
  for (const AfLink *L = afLinkList; L; L = L->next) {
    if (L->ambtSide == 0) continue;
    bool duct = L->kind != AFL_KIND_PATH || (L->flags & system);
    double c = L->ambtSide * L->F0;
    double &in = duct ? ductIn : pathIn, &out = duct ? ductOut : pathOut;
    if (c >= 0.0) in += c;
    else out -= c;
    if (L->F1 != 0.0) {
      c = L->ambtSide * L->F1;
      if (c >= 0.0) pathIn += c;
      else pathOut -= c;
    }
  }
  double S = pathIn + pathOut + ductIn + ductOut;
  if (S * ach.factor > 0.001) {
    double imbalance = 2.0 * fabs(pathIn + ductIn - pathOut - ductOut) / S;
    if (imbalance > ach.maxImbalance) {
      ach.maxImbalance = imbalance;
      ach.imbDay = simClock._dayofy;
      ach.imbTime = t;
    }
  }
  float x[3] = {(float)(ach.factor * pathIn), (float)(ach.factor * ductIn), (float)(ach.factor * (pathIn + ductIn))};
  if (ach.rows && listingTime(t))
    rt_printf(&ach.f, "%s\t%s\t%.6e\t%.6e\t%.6e\n", dayToMmdd(simClock._dayofy), secToTime(t), x[0], x[1], x[2]);
  if (ach.bw) {
    for (int i = 0; i < 3; i++) bw_sample(&ach.day[i], ach.dayCount, x[i], t);
    ach.dayCount++;
  }
}

static void achFold(void) {
  for (int i = 0; i < 3; i++) bw_fold(&ach.run[i], ach.runCount, &ach.day[i], simClock._dayofy);
  ach.runCount += ach.dayCount;
  ach.dayCount = 0;
}

void ach_write_day(void) {
  if (!ach.f.f || !ach.bw) return;
  char date[24];
  snprintf(date, sizeof date, "%s", dayToMmdd(simClock._dayofy));
  if (ach.dayCount == 0) {
    noSamples("ACH", date);
    return;
  }
  int k = ach.dayCount;
  achFold();
  for (int i = 0; i < 3; i++) {
    rt_printf(&ach.f, "%s\t%s", date, achNames[i]);
    statTail(&ach.f, &ach.day[i], k, false);
  }
}

void ach_write_final(void) {
  if (!ach.f.f || !ach.bw) return;
  // Samples of a day not closed (the steady run's one set) count in the run.
  if (ach.dayCount > 0) achFold();
  if (ach.runCount == 0) {
    noSamples("ACH", "in the run");
  } else {
    for (int i = 0; i < 3; i++) {
      rt_printf(&ach.f, "final\t%s", achNames[i]);
      statTail(&ach.f, &ach.run[i], ach.runCount, true);
    }
  }
  char text[160];
  snprintf(text, sizeof text, "Max relative imbalance in air exchange flows: %g %s %s", ach.maxImbalance,
           dayToDate(ach.imbDay), secToTime(ach.imbTime));
  if (ach.maxImbalance > 5.0 * rcOf()->afrcnvg) errorReport(WARNING, __FILE__, __LINE__, text, "");
  else xlog_printf("%s\n", text);
}

/* ---- AGE: the outflow matrix and its solve -------------------------------------------- */

static struct {
  ResultText f;
  int rows, bw, Z;
  BwSeries s;
  int N, n;                        // nodes with the ambient; unknowns (the ambient left out)
  IdxVec<AfNode *> nodes;          // 1..N by node number
  IdxVec<float> age;               // "age" 1..N (h)
  IdxVec<double> rowchk, colchk, maxdif;
  IdxVec<int> perm;                // new equation of node i (1..n)
  IdxVec<int> ija;                 // structure of M in the new numbering
  IdxVec<double> sa;               // values of M
  IdxVec<int> at;                  // per link: position of M[to][from] and M[from][to]
  IdxVec<double> x;                // right side m, then the ages (s)
  SkyMat sky;
  int ready;
} ag;

/* Position of column c in row r of ija, or 0. */
static int entryAt(int r, int c) {
  for (int k = ag.ija[r]; k < ag.ija[r + 1]; k++)
    if (ag.ija[k] == c) return k;
  return 0;
}

/* The structure of M over the unknowns (every link between two nodes that are not the
 * ambient couples them both ways), its numbering and the skyline storage. */
static void ageSetup(void) {
  ag.N = afNodeCount;
  ag.n = ag.N - 1;
  ag.nodes = alc_v<AfNode *>(1, ag.N, "age-nodes");
  for (AfNode *n = afNodeList; n; n = n->next)
    if (n->nr >= 1 && n->nr <= ag.N) ag.nodes[n->nr] = n;
  ag.age = alc_v<float>(1, ag.N, "age");
  int n = ag.n;
  if (n <= 0) return;
  // Neighbours per unknown, duplicates removed: the structure p of gpskc (diagonal included).
  IdxVec<int> deg = alc_v<int>(1, n, "age-deg");
  for (int i = 1; i <= n; i++) deg[i] = 1;
  auto unknown = [](const AfNode *x) { return x && x != afAmbient && x->nr >= 1 && x->nr <= ag.n; };
  for (const AfLink *L = afLinkList; L; L = L->next)
    if (unknown(L->from) && unknown(L->to) && L->from != L->to) {
      deg[L->from->nr]++;
      deg[L->to->nr]++;
    }
  int size = n + 1;
  for (int i = 1; i <= n; i++) size += deg[i];
  IdxVec<int> p = alc_v<int>(1, size, "age-p");
  int next = n + 2;
  for (int i = 1; i <= n; i++) {
    p[i] = next;
    p[next++] = i;
    next += deg[i] - 1;
    deg[i] = 1;   // now: entries filled
  }
  p[n + 1] = next;
  for (const AfLink *L = afLinkList; L; L = L->next) {
    if (!(unknown(L->from) && unknown(L->to)) || L->from == L->to) continue;
    int a = L->from->nr, b = L->to->nr;
    p[p[a] + deg[a]++] = b;
    p[p[b] + deg[b]++] = a;
  }
  // Rows ascending without repeats; the spare places at a row's end hold columns above n,
  // which every structure user skips.
  for (int i = 1; i <= n; i++) {
    int lo = p[i], hi = p[i] + deg[i];
    for (int k = lo + 1; k < hi; k++)
      for (int j = k; j > lo && p[j - 1] > p[j]; j--) {
        int tmp = p[j];
        p[j] = p[j - 1];
        p[j - 1] = tmp;
      }
    int w = lo;
    for (int k = lo; k < hi; k++)
      if (k == lo || p[k] != p[w - 1]) p[w++] = p[k];
    for (int k = w; k < p[i + 1]; k++) p[k] = n + 1;
  }
  ag.perm = alc_v<int>(1, n, "age-perm");
  for (int i = 1; i <= n; i++) ag.perm[i] = i;
  if (sa_reorder(p, ag.perm, size, n, n, nullptr)) sa_permute(p, ag.perm, size, n);
  int length = sa_count_struct(p, n, 0);
  ag.ija = alc_v<int>(1, length, "age-ija");
  sa_lower_struct(p, ag.ija, n, 0);
  free_v(p, "age-p");
  free_v(deg, "age-deg");
  ag.sa = alc_v<double>(1, length, "age-sa");
  ag.x = alc_v<double>(1, n, "age-x");
  ag.sky = SkyMat();
  sky_setup(n, ag.ija, 0, &ag.sky, nullptr);
  ag.at = alc_v<int>(0, 2 * afLinkCount + 1, "age-at");
  for (const AfLink *L = afLinkList; L; L = L->next) {
    int k = 2 * (L->nr - 1);
    ag.at[k] = ag.at[k + 1] = 0;
    if (!(unknown(L->from) && unknown(L->to)) || L->from == L->to) continue;
    int a = ag.perm[L->from->nr], b = ag.perm[L->to->nr];
    ag.at[k] = entryAt(b, a);
    ag.at[k + 1] = entryAt(a, b);
  }
  ag.ready = 1;
}

void age_free(void) {
  ag.nodes = free_v(ag.nodes, "age-nodes");
  ag.age = free_v(ag.age, "age");
  ag.perm = free_v(ag.perm, "age-perm");
  ag.ija = free_v(ag.ija, "age-ija");
  ag.sa = free_v(ag.sa, "age-sa");
  ag.x = free_v(ag.x, "age-x");
  ag.at = free_v(ag.at, "age-at");
  if (ag.ready) sky_free(&ag.sky);
  ag.rowchk = free_v(ag.rowchk, "rowchk");
  ag.colchk = free_v(ag.colchk, "colchk");
  ag.maxdif = free_v(ag.maxdif, "maxdif");
  ag.ready = 0;
  ag.N = ag.n = 0;
}

float ageOfAir(int nodeNr) { return ag.age && nodeNr >= ag.age.lo && nodeNr <= ag.age.hi ? ag.age[nodeNr] : 0.0f; }

/* One flow F (kg/s) from node a to node b (F > 0) or back (F < 0): into the balance and,
 * between unknowns, into M. */
static void bookFlow(const AfLink *L, double F) {
  if (F == 0.0) return;
  int k = 2 * (L->nr - 1);
  AfNode *src = F > 0.0 ? L->from : L->to, *dst = F > 0.0 ? L->to : L->from;
  double q = fabs(F);
  if (src == dst) return;
  ag.rowchk[dst->nr] += q;   // inflow of dst from another node
  ag.colchk[src->nr] += q;   // outflow of src to another node
  if (src != afAmbient && src->nr <= ag.n) ag.sa[ag.perm[src->nr]] += q;
  int pos = F > 0.0 ? ag.at[k] : ag.at[k + 1];
  if (pos) ag.sa[pos] -= q;
}

void age_compute(void) {
  if (!ag.ready) ageSetup();
  if (!ag.rowchk) {
    ag.rowchk = alc_v<double>(1, ag.N, "rowchk");
    ag.colchk = alc_v<double>(1, ag.N, "colchk");
    ag.maxdif = alc_v<double>(1, ag.N, "maxdif");
  }
  for (int i = 1; i <= ag.N; i++) ag.age[i] = 0.0f;
  if (ag.n <= 0) return;
  for (int k = ag.sa.lo; k <= ag.sa.hi; k++) ag.sa[k] = 0.0;
  for (const AfLink *L = afLinkList; L; L = L->next) {
    bookFlow(L, L->F0);
    bookFlow(L, L->F1);
  }
  for (int i = 1; i <= ag.N; i++) {
    double s = ag.rowchk[i] + ag.colchk[i];
    if (s != 0.0) {
      double d = fabs(ag.rowchk[i] - ag.colchk[i]) / s;
      if (d > ag.maxdif[i]) ag.maxdif[i] = d;
    }
  }
  for (int i = 1; i <= ag.n; i++) {
    if (ag.sa[i] < 1e-6) ag.sa[i] = 1e-6;   // a node without outflow: a very old age, no zero pivot
    ag.x[ag.perm[i]] = ag.nodes[i] ? ag.nodes[i]->mass : 0.0;   // kg
  }
  sky_fill_n(&ag.sky, ag.n, ag.ija, ag.sa);
  luf_sky_n(&ag.sky);
  lus_sky_n(&ag.sky, ag.x);
  for (int i = 1; i <= ag.n; i++) ag.age[i] = (float)ag.x[ag.perm[i]] * 0.0002777778f;   // s to h
}

void age_balance_report(void) {
  if (!ag.maxdif) return;
  xlog_printf("Age-of-air balance data: |row[n] - col[n]|/(row[n] + col[n])\n");
  bool review = false;
  double limit = 2.0 * rcOf()->afrcnvg;
  for (int i = 1; i <= ag.N; i++) {
    bool zone = i <= ag.Z;
    xlog_printf("  %.6e %c %d\n", ag.maxdif[i], zone ? 'z' : 'j', zone ? i : i - ag.Z);
    if (ag.maxdif[i] > limit) review = true;
  }
  if (review) errorReport(WARNING, __FILE__, __LINE__, "Review age-of-air balance data in XLog file", "");
  ag.rowchk = free_v(ag.rowchk, "rowchk");
  ag.colchk = free_v(ag.colchk, "colchk");
  ag.maxdif = free_v(ag.maxdif, "maxdif");
}

/* ---- AGE file ------------------------------------------------------------------------- */

static void ageRegistryClose(int remove) { age_close(remove); }

void age_open(void) {
  const RunControl *rc = rcOf();
  ag.rows = rc->age != 0;
  ag.bw = rc->ageBW != 0;
  ag.Z = zoneCount();
  ag.s.dayCount = ag.s.runCount = 0;
  if (rt_open(&ag.f, "AGE", ".age") != 0)
    errorReport(FATAL, __FILE__, __LINE__, "Could not open AGE file; is it already open?", "");
  run_result_register(RESULT_AGE, ageRegistryClose);
  char start[24];
  snprintf(start, sizeof start, "%s", startDate());
  rt_printf(&ag.f, "%d\t%s\t%s\t%d\t%d\t%d\n", ag.Z, start, endDate(), (int)rc->t_list, (int)rc->age, (int)rc->ageBW);
  if (ag.rows) {
    rt_printf(&ag.f, "day\ttime");
    for (int z = 1; z <= ag.Z; z++) rt_printf(&ag.f, "\t%d", z);
    rt_printf(&ag.f, "\n");
  }
  if (ag.bw) rt_printf(&ag.f, "day\tzone\tavg\tdev\tmin\tmin\tmax\tmax\n");
}

void age_close(int remove) {
  seriesFree(&ag.s, "age_day", "age_run");
  age_free();
  rt_close_registered(&ag.f, RESULT_AGE, ".age", remove);
}

void age_step(int32_t t) {
  if (!ag.f.f) return;
  age_compute();
  if (ag.rows && listingTime(t)) {
    rt_printf(&ag.f, "%s\t%s", dayToMmdd(simClock._dayofy), secToTime(t));
    for (int z = 1; z <= ag.Z; z++) rt_printf(&ag.f, "\t%.6e", ag.age[z]);
    rt_printf(&ag.f, "\n");
  }
  if (ag.bw && ag.Z > 0) {
    seriesAlloc(&ag.s, ag.Z, "age_day", "age_run");
    for (int z = 1; z <= ag.Z; z++) bw_sample(&ag.s.day[z - 1], ag.s.dayCount, ag.age[z], t);
    ag.s.dayCount++;
  }
}

void age_write_day(void) {
  if (!ag.f.f || !ag.bw) return;
  char date[24];
  snprintf(date, sizeof date, "%s", dayToMmdd(simClock._dayofy));
  if (ag.s.dayCount == 0) {
    noSamples("AGE", date);
    return;
  }
  int k = ag.s.dayCount;
  seriesFold(&ag.s, ag.Z);
  for (int z = 1; z <= ag.Z; z++) {
    rt_printf(&ag.f, "%s\t%d", date, z);
    statTail(&ag.f, &ag.s.day[z - 1], k, false);
  }
}

void age_write_final(void) {
  if (!ag.f.f) return;
  if (ag.bw) {
    if (ag.s.dayCount > 0) seriesFold(&ag.s, ag.Z);
    if (ag.s.runCount == 0) {
      noSamples("AGE", "in the run");
    } else {
      for (int z = 1; z <= ag.Z; z++) {
        rt_printf(&ag.f, "final\t%d", z);
        statTail(&ag.f, &ag.s.run[z - 1], ag.s.runCount, true);
      }
    }
    seriesFree(&ag.s, "age_day", "age_run");
  }
  age_balance_report();
}

/* ---- CBW ------------------------------------------------------------------------------ */

static struct {
  ResultText f;
  int Z, n;
  BwSeries s;   // series z * n + k
} cbw;

static void cbwRegistryClose(int remove) { cbw_close(remove); }

void cbw_open(void) {
  cbw.Z = zoneCount();
  cbw.n = nctm;
  cbw.s.dayCount = cbw.s.runCount = 0;
  if (nctm <= 0) return;
  if (rt_open(&cbw.f, "CBW", ".cbw") != 0)
    errorReport(FATAL, __FILE__, __LINE__, "Could not open CBW file; is it already open?", "");
  run_result_register(RESULT_CBW, cbwRegistryClose);
  char start[24];
  snprintf(start, sizeof start, "%s", startDate());
  rt_printf(&cbw.f, "%d\t%d\t%s\t%s\n", cbw.Z, cbw.n, start, endDate());
  rt_printf(&cbw.f, "day\tzone\tctm\tavg\tdev\tmin\tmin\tmax\tmax\n");
}

void cbw_close(int remove) {
  seriesFree(&cbw.s, "ctm_day", "ctm_run");
  rt_close_registered(&cbw.f, RESULT_CBW, ".cbw", remove);
}

void cbw_step(int32_t t) {
  if (!cbw.f.f) return;
  int series = (cbw.Z + 1) * cbw.n;
  seriesAlloc(&cbw.s, series, "ctm_day", "ctm_run");
  for (const AfNode *nd = afNodeList; nd; nd = nd->next) {
    if (nd->kind != AFN_KIND_ZONE || !nd->Mf) continue;
    int z = nd == afAmbient ? 0 : nd->itemNr;
    if (z < 0 || z > cbw.Z) continue;
    // series by the column of the contaminants line, which the file numbers from 1
    for (int c = 0; c < cbw.n; c++) bw_sample(&cbw.s.day[z * cbw.n + c], cbw.s.dayCount, nd->Mf[ctmAtColumn(c)], t);
  }
  cbw.s.dayCount++;
}

static void cbwLines(const char *date, int k, bool run) {
  for (int z = 0; z <= cbw.Z; z++)
    for (int c = 0; c < cbw.n; c++) {
      rt_printf(&cbw.f, "%s\t%d\t%d", date, z, c + 1);
      statTail(&cbw.f, run ? &cbw.s.run[z * cbw.n + c] : &cbw.s.day[z * cbw.n + c], k, run);
    }
}

void cbw_write_day(void) {
  if (!cbw.f.f) return;
  char date[24];
  snprintf(date, sizeof date, "%s", dayToMmdd(simClock._dayofy));
  if (cbw.s.dayCount == 0) {
    noSamples("CBW", date);
    return;
  }
  int k = cbw.s.dayCount;
  seriesFold(&cbw.s, (cbw.Z + 1) * cbw.n);
  cbwLines(date, k, false);
}

void cbw_write_final(void) {
  if (!cbw.f.f) return;
  if (cbw.s.dayCount > 0) seriesFold(&cbw.s, (cbw.Z + 1) * cbw.n);
  if (cbw.s.runCount == 0) noSamples("CBW", "in the run");
  else cbwLines("final", cbw.s.runCount, true);
  seriesFree(&cbw.s, "ctm_day", "ctm_run");
}

/* ---- the run's calls ------------------------------------------------------------------ */

void summary_envelope_step(float dt) { env_exchange_step(dt); }

void summary_files_open(void) {
  const RunControl *rc = rcOf();
  if (rc->ach || rc->achBW) ach_open();
  else ach_close(1);
  if (rc->cbw && nctm > 0) cbw_open();
  else cbw_close(1);
  if (rc->age || rc->ageBW) age_open();
  else age_close(1);
  srf_file(runMode.mf != MfMode::None && srf_sink_count() > 0 && rc->srf ? 1 : 3);
  if (runMode.mfTransient && rc->bcx) cex_open();
  else cex_close(1);
  if (runMode.mfTransient && rc->dcx) cex_detail_open();
  else cex_detail_close(1);
  env_exchange_start();
  // The CSM is written only at a run's end: an old one must not pass for this run's.
  rt_remove_project_file(".csm");
}

static int srfWanted(int steady) {
  const RunControl *rc = rcOf();
  return rc && rc->srf && (steady ? runMode.mf != MfMode::None : runMode.mfTransient) && srf_sink_count() > 0;
}

void summary_after_step(int32_t t, int listing) {
  const RunControl *rc = rcOf();
  if (!rc) return;
  if (listing && srfWanted(0)) srf_step(t);
  if (rc->ach || rc->achBW) ach_step(t);
  if (rc->cbw) cbw_step(t);
  if (rc->age || rc->ageBW) age_step(t);
}

void summary_start_record(int32_t t) {
  if (srfWanted(0)) srf_step(t);
}

void summary_day_lines(void) {
  ach_write_day();
  cbw_write_day();
  age_write_day();
  expos_write_day();
}

void summary_run_finals(void) {
  const RunControl *rc = rcOf();
  if (rc && rc->achBW) ach_write_final();
  if (rc && rc->cbw) cbw_write_final();
  age_write_final();
  expos_write_final();
}

void summary_steady_results(void) {
  const RunControl *rc = rcOf();
  if (!rc) return;
  int32_t t = simClock._stepEndTime;
  if (srfWanted(1)) srf_step(t);
  if (rc->ach) ach_step(t);
  if (rc->achBW) ach_write_final();
  if (rc->age) {
    age_step(t);
    age_write_final();
  }
}
