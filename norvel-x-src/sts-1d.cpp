// sts-1d: one-dimensional zones (cells along an axis, hybrid upwind/central differencing,
// implicit in time) and duct air columns (a fixed grid for slow flows; cells that move with
// the air when a step carries it further than a cell, which keeps a front sharp).
#include "sts-1d.h"

#include <cmath>
#include <cstdio>

#include "af-net.h"
#include "ctrl-bind.h"
#include "error-trap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-lists.h"
#include "run-log.h"
#include "time-convert.h"
#include "run-state.h"

// Scratch rows shared by CDZsim, fixedStep and movingStep. A caller writes its system from row 0
// and solves it before returning, so nothing here lasts between calls. sts_setup sizes the rows by
// the largest zone or duct column plus 3.
static IdxVec<TdRow> Atd;      // "Atd"
static IdxVec<double> Bxtd;    // "Bxtd"

static double max3(double a, double b, double c) {
  double m = a > b ? a : b;
  return m > c ? m : c;
}

/* ---- tridiagonal systems ------------------------------------------------------------- */

int tridiag_factor(TdRow *A, int last) {
  for (int j = 0; j <= last; j++) {
    // The pivot is d(j) - lo(j) up(j-1) / d(j-1). With d = 4 and lo = up = -1, row 0 gives rd =
    // 0.25; row 1 then gets lo = -0.25 and pivot 4 - 0.25 = 3.75. Because lo is overwritten, rows
    // must be filled anew before they are factored again.
    double d = A[j].d;
    if (j > 0) {
      A[j].lo *= A[j - 1].rd;
      d -= A[j].lo * A[j - 1].up;
    }
    // The test is for an exact zero. The rows from j on are then left without a usable rd, so a
    // caller must not go on to solve.
    if (d == 0.0) return j;
    A[j].rd = 1.0 / d;
  }
  return -1;
}

// The factored rows are left unchanged, so one factoring serves many right sides, one per species.
// The system needs at least one row: b[last] is used without a test.
void tridiag_solve(const TdRow *A, double *b, int last) {
  for (int j = 1; j <= last; j++) b[j] -= A[j].lo * b[j - 1];
  b[last] *= A[last].rd;
  for (int j = last - 1; j >= 0; j--) b[j] = (b[j] - A[j].up * b[j + 1]) * A[j].rd;
}

void tridiag_alloc(int n) {
  // Rows that are already long enough are kept. Growing frees the old ones without copying, which
  // does no harm because their contents are never carried over.
  if (n <= 0 || (Atd && Atd.hi >= n - 1)) return;
  tridiag_free();
  Atd = alc_v<TdRow>(0, n - 1, "Atd");
  Bxtd = alc_v<double>(0, n - 1, "Bxtd");
}

void tridiag_free(void) {
  Atd = free_v(Atd, "Atd");
  Bxtd = free_v(Bxtd, "Bxtd");
}

/* ---- one-dimensional zones ------------------------------------------------------------- */


bool CDZsim(Cdzn *z, float dt) {
  runStats.cdzSim++;
  AfNode *n = z->node;
  int N = z->N;
  TdRow *A = &Atd[0];
  double *b = &Bxtd[0];
  double M0 = n->mass0, M = M0;
  // 1. Air mass from the non-trace species' balances.
  if (nctmNonTrace > 0) {
    M = 0.0;
    for (int k = 0; k < nctmNonTrace; k++) {
      double m = M0 * n->Mf0[k];
      // Species mass after the step: start mass plus inflow less outflow at the cell's start
      // fraction. The sum over the non-trace species is the new air mass; with trace species alone
      // M stays M0.
      for (StsCell *c = z->cells; c; c = c->next) m += (c->sFMf[k] - c->Mf0[k] * c->outflow) * dt;
      M += m;
    }
    n->mass = M;
  }
  double V = n->volume;
  double rho = M / V;
  // Must be taken before n->rho is overwritten. solve_STS turns a true result into STEP_DENSITIES,
  // which tells the time loop that the airflow state has moved.
  bool moved = !af_same_bits(rho, n->rho);
  n->rho = rho;
  // 2. Axial mass flows at the cells' east faces; the accumulation is spread evenly so the
  //    far end carries none.
  double q = 0.0;
  for (StsCell *c = z->cells; c; c = c->next) {
    double in = 0.0;
    if (nctmNonTrace > 0)
      for (int k = 0; k < nctmNonTrace; k++) in += c->sFMf[k];
    else
      in = c->inflow;
    // Running net inflow from the first cell on, so q is the air that has to cross the cell's east
    // face. This relies on the cells being chained in axis order.
    q += in - c->outflow;
    b[c->j] = q;
  }
  double qN = q;
  // Face j gives up the share (j + 1) / N of the total. With 0.02 kg/s entering cell 0 of 4 and
  // nothing leaving, the faces go from 0.02 each to 0.015, 0.010, 0.005 and 0.
  for (int j = 0; j < N; j++) b[j] -= (j + 1) * z->rN * qN;
  // 3.-4. Face velocities (m/s) and the hybrid coefficients.
  double rdt = 1.0 / dt, dxdt = z->dx * rdt, LoVr = z->LoV / rho;
  double Fw = 0.0;
  for (StsCell *c = z->cells; c; c = c->next) {
    int j = c->j;
    double Fe = j < N - 1 ? LoVr * b[j] : 0.0;
    // Hybrid weighting: central differencing while the face velocity is below twice Ddx, pure
    // upwind above. With Ddx = 0.001, Fw = 0.001 gives 0.0015 (central) and Fw = 0.01 gives 0.01
    // (upwind). The end faces get 0, so nothing crosses the ends of the axis.
    double aW = j > 0 ? max3(0.0, Fw, z->Ddx + Fw / 2) : 0.0;
    double aE = j < N - 1 ? max3(0.0, -Fe, z->Ddx - Fe / 2) : 0.0;
    A[j].lo = -aW;
    A[j].up = -aE;
    // The row is the cell's mass balance divided by density and cross-section, so its terms are in
    // m/s. Fe - Fw corrects the neighbour coefficients to what really leaves: with pure upwind
    // flow eastwards aW = Fw and aE = 0, which leaves Fe. Air drawn off by links is taken at the
    // cell's new value.
    A[j].d = aW + aE + (Fe - Fw) + dxdt + LoVr * c->outflow;
    // The next cell's west face is this east face. Using one velocity for both sides makes what
    // leaves one cell enter the next.
    Fw = Fe;
  }
  // 5. Factor once for every species.
  if (tridiag_factor(A, N - 1) >= 0)
    errorReportf(FATAL, __FILE__, __LINE__, "Zero on diagonal of 1-D zone %d at time %s", n->itemNr,
                 secToTime(simClock._stepEndTime));
  // 6. Each species.
  for (int k = 0; k < nctm; k++) {
    // b held the face flows until here; they are used up in the coefficients above, so it can now
    // serve as the right side.
    for (StsCell *c = z->cells; c; c = c->next) b[c->j] = LoVr * c->sFMf[k] + c->Mf0[k] * dxdt;
    tridiag_solve(A, b, N - 1);
    for (StsCell *c = z->cells; c; c = c->next) c->Mf[k] = b[c->j];
  }
  // 7. The air's own species sum to 1 in every cell.
  if (nctmNonTrace > 0) {
    for (StsCell *c = z->cells; c; c = c->next) {
      double S = 0.0;
      for (int k = 0; k < nctmNonTrace; k++) S += c->Mf[k];
      if (S > 0.0)
        for (int k = 0; k < nctmNonTrace; k++) c->Mf[k] /= S;
    }
  }
  // 8. The zone's value is the mean over its cells (equal cells, one density).
  for (int k = 0; k < nctm; k++) {
    double s = 0.0;
    for (StsCell *c = z->cells; c; c = c->next) s += c->Mf[k];
    n->Mf[k] = s * z->rN;
  }
  return moved;
}

/* ---- attachment --------------------------------------------------------------------------- */

static void linkEnd(AfLink *L, bool fromEnd, bool log) {
  AfNode *n = fromEnd ? L->from : L->to;
  if (!n || n->kind != AFN_KIND_ZONE) return;
  void **rec = fromEnd ? &L->stsFrom : &L->stsTo;
  if (n->cdzn) {
    static const char *labels[] = {"Path", "Duct", "Terminal", "Leak"};
    const char *label = labels[L->kind >= 0 && L->kind <= AFL_KIND_LAST ? L->kind : AFL_KIND_PATH];
    // The link's height goes in as an absolute height. Sensors and occupants give relative
    // heights, to which sts_point_cell adds the zone's own.
    int i = cdz_cell_index(n->cdzn, L->X, L->Y, L->height);
    if (i < 0) sts_bad_cell(label, L->itemNr, n->cdzn, L->X, L->Y, L->height);
    StsCell *c = &n->cdzn->cells[i];
    *rec = c;
    // upFrom and upTo prefer these pointers to the node's fractions, so a path leaving the zone
    // carries the air of the cell it touches and not the zone's mean.
    if (fromEnd)
      L->MfFrom = c->Mf;
    else
      L->MfTo = c->Mf;
    if (log)
      xlog_printf(fromEnd ? "    zone N %d, cell %d at %.2f\n" : "    zone M %d, cell %d at %.2f\n", n->itemNr, i, c->x);
  } else if (n->stsCell) {
    *rec = n->stsCell;
    // For the ambient the link's pointer is left as it was; where it is null, upFrom and upTo fall
    // back to the node's own fractions.
    if (n != afAmbient) {
      if (fromEnd)
        L->MfFrom = n->Mf;
      else
        L->MfTo = n->Mf;
    }
  } else {
    errorReport(FATAL, __FILE__, __LINE__, "No Cell", "");
  }
}

static void attachSensors(bool log) {
  if (!CtrlSimLst) return;
  bool head = false;
  for (int i = CtrlSimLst.lo; i <= CtrlSimLst.hi; i++) {
    CtrlSim *cs = &CtrlSimLst[i];
    if (!cs->node || cs->node->kind != CTRL_SNS || !cs->sensed || !cs->item) continue;
    const CtrlSns *d = static_cast<const CtrlSns *>(cs->node->data);
    if (!d || d->type != 1 || d->measure != 0) continue;
    AfNode *n = static_cast<AfNode *>(cs->item);
    // Just the sensors that point into the zone's own fractions are moved. The offset gives the
    // species: sensed = n->Mf + 2 becomes &c->Mf[2]. Afterwards the pointer lies outside n->Mf, so
    // a second call passes the sensor by.
    if (!n->cdzn || !n->Mf || cs->sensed < n->Mf || cs->sensed >= n->Mf + nctm) continue;
    ptrdiff_t k = cs->sensed - n->Mf;
    StsCell *c = sts_point_cell(n, d->X, d->Y, d->relHt, "Sensor", cs->node->nr);
    cs->sensed = &c->Mf[k];
    if (log) {
      if (!head) xlog_printf("Sensors:\n");
      head = true;
      xlog_printf("  Sensor %d: zone %d, cell %d at %.2f\n", cs->node->nr, n->itemNr, c->j, c->x);
    }
  }
}

/* Source and sink boxes and occupancy points: checked here so that a point outside its
 * zone stops the run at set-up rather than in a step. */
static void checkRanges(void) {
  for (CssSim *c = cssLists.all; c; c = c->next) {
    const SourceSink *s = c->ss;
    if (!s || !c->node || !c->node->cdzn) continue;
    float lo[3] = {s->Xmin, s->Ymin, s->Hmin}, hi[3] = {s->Xmax, s->Ymax, s->Hmax};
    // The returned range is dropped; the call is made for its fatal error when a corner lies
    // outside the cells.
    sts_range(c->node, lo, hi, "Source", s->nr);
  }
  for (BlsNode *b = cssLists.blsAll; b; b = b->next)
    if (b->zone && b->zone->cdzn) sts_range(b->zone, b->loc, b->loc + 3, "Source", b->ssNr);
  for (DvrNode *v = cssLists.dvrAll; v; v = v->next)
    if (v->zone && v->zone->cdzn) sts_range(v->zone, v->loc, v->loc + 3, "Source", v->ssNr);
  for (OccSchedSim *o = occLists.schedules; o; o = o->next) {
    OccupancySchedule *os = o->osch;
    if (!os || !o->nodes || !os->cell) continue;
    for (int p = 0; p < os->npts; p++) {
      AfNode *n = o->nodes[p];
      os->cell[p] = 0;
      if (!n || !n->cdzn) continue;
      StsCell *c = sts_point_cell(n, os->X ? os->X[p] : 0.0f, os->Y ? os->Y[p] : 0.0f, os->relHt ? os->relHt[p] : 0.0f,
                                  "OccSched", os->head.nr);
      os->cell[p] = c->j;
    }
  }
}

void sts_link_cells(void) {
  bool log = simRc && simRc->list > 0 && stsCdznList;
  if (log) xlog_printf("\nLinks to 1-D zone cells\nAirflow paths:\n");
  for (AfLink *L = afLinkList; L; L = L->next) {
    if (L->kind == AFL_KIND_DUCT) continue;
    bool touches = (L->from && L->from->cdzn) || (L->to && L->to->cdzn);
    if (log && touches) xlog_printf("  %s %d\n", L->kind == AFL_KIND_PATH ? "Path" : L->kind == AFL_KIND_TERMINAL ? "Terminal" : "Leak", L->itemNr);
    // Both ends are attached for well-mixed zones too, since the path and duct end flows reach
    // their records through stsFrom and stsTo. Logging alone depends on touches.
    linkEnd(L, true, log && touches);
    linkEnd(L, false, log && touches);
  }
  attachSensors(log);
  checkRanges();
}

/* ---- duct air columns ---------------------------------------------------------------------- */

static IdxVec<LagCell *> lagPtr;   // "lagptr": the active cells of one column in order
static double *lagValues = nullptr;   // resampling: (N + 2) x nctm values
static size_t lagValuesSize = 0;
static int lagLargest = 0;

double duct_dispersion(double Re, double u, double dh, double Dm) {
  double au = fabs(u);
  // Laminar example: dh = 0.2, u = 0.05 and Dm = 2e-5 give 0.01 squared / 0.00384 + 2e-5, about
  // 0.026 m2/s. The turbulent formula does not use Dm, which lets the duct steps share one
  // factoring among all species.
  if (Re < 2000.0) return Dm + (dh * au) * (dh * au) / (192.0 * Dm);
  return (1.35 * pow(Re, -0.125) + 3e7 * pow(Re, -2.1)) * dh * au;
}

static const double *junctionMf(const StsJunction *j) { return j && j->node ? j->node->Mf : nullptr; }

int sts_duct_cells_setup(void) {
  int bad = 0;
  for (int k = 0; k < nctm; k++) {
    if (Ctm[k] && !(Ctm[k]->Dm > 0.0f)) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "1-D ducts need a molecular diffusion coefficient above 0: species ",
                  Ctm[k]->head.name, "");
      bad++;
    }
  }
  if (bad) errorReport(FATAL, __FILE__, __LINE__, "Laminar duct dispersion divides by the molecular diffusion coefficient", "");
  float celldx = simRc ? simRc->celldx : 0.0f;
  int total = 0;
  lagLargest = 0;
  for (StsDuct *d = stsDuctLists.ducts; d; d = d->next) {
    LagData *g = d->lag;
    g->first = g->last = nullptr;
    g->mode = 0;
    // A column of a million cells or more is not made; without a word the duct would pass
    // its inflow straight through while the run reports success.
    double wanted = celldx > 0.0f ? std::floor((double)g->L / celldx + 0.9) : 0.0;
    if (wanted >= STS_MAX_ZONE_CELLS) {
      errorReportf(ERROR_SEV, __FILE__, __LINE__,
                   "1-D duct %d: a length of L=%.3f m in cells of celldx=%g m needs %.0f cells; at most %d cells can "
                   "be made (a larger cell length)",
                   d->nr, (double)g->L, (double)celldx, wanted, STS_MAX_ZONE_CELLS - 1);
      bad++;
    }
    // Rounds up unless the excess is a tenth of a cell or less: L = 3 with celldx = 0.4 gives
    // int(7.5 + 0.9) = 8 cells of 0.375 m. A segment shorter than about a tenth of celldx gets
    // none, and sts_duct_outflow then hands on its upstream junction's values.
    g->N = celldx > 0.0f && wanted < STS_MAX_ZONE_CELLS ? (int)(g->L / celldx + 0.9f) : 0;
    if (g->N <= 0 || nctm <= 0) {
      g->N = 0;
      continue;
    }
    int R = g->N + 3;
    LagCell *ring = static_cast<LagCell *>(alc_v_raw(0, R - 1, sizeof(LagCell), "lagcell"));
    double *mf = static_cast<double *>(alc_v_raw(0, R * nctm - 1, sizeof(double), "lagmf"));
    g->dx = (double)g->L / g->N;
    g->rdx = 1.0 / g->dx;
    // The link's flows are read directly because d->F is first set by the sequencing within a
    // step.
    double F = d->link ? d->link->F0 + d->link->F1 : 0.0;
    const double *C = junctionMf(F >= 0.0 ? d->n : d->m);
    for (int i = 0; i < R; i++) {
      LagCell *c = &ring[i];
      c->next = &ring[(i + 1) % R];
      c->prev = &ring[(i + R - 1) % R];
      c->Mf = mf + (size_t)i * nctm;
      c->x = -g->dx / 2 + i * g->dx;
      c->len = g->dx;
      c->rdist = g->rdx;
      for (int k = 0; k < nctm; k++) c->Mf[k] = C ? C[k] : 0.0;
    }
    g->first = &ring[0];
    g->last = &ring[g->N + 1];
    for (int k = 0; k < nctm; k++) g->Mf0[k] = g->MfL[k] = g->Mf[k] = C ? C[k] : 0.0;
    total += R;
    if (g->N > lagLargest) lagLargest = g->N;
  }
  if (bad) errorReport(FATAL, __FILE__, __LINE__, "1-D ducts that need too many cells", "");
  if (lagLargest > 0) {
    // Room for N + 3 pointers, the whole ring.
    lagPtr = alc_v<LagCell *>(0, lagLargest + 2, "lagptr");
    lagValuesSize = (size_t)(lagLargest + 2) * nctm;
    lagValues = static_cast<double *>(alc_v_raw(0, (int)lagValuesSize - 1, sizeof(double), "lagtmp"));
  }
  return total;
}

int sts_duct_cells_largest(void) { return lagLargest; }

void sts_duct_cells_free(void) {
  for (StsDuct *d = stsDuctLists.ducts; d; d = d->next) {
    LagData *g = d->lag;
    if (!g || g->N <= 0 || !g->first) continue;
    // The ring was allocated as one block: its lowest address is the block's start.
    LagCell *base = g->first;
    for (LagCell *c = g->first->next; c != g->first; c = c->next)
      if (c < base) base = c;
    // The sizes are worked out again from N and nctm, so both must still be as they were at
    // set-up, and N may be cleared only after the blocks are freed.
    int R = g->N + 3;
    double *mf = base->Mf;
    for (LagCell *c = g->first->next; c != g->first; c = c->next)
      if (c->Mf < mf) mf = c->Mf;
    free_v_raw(mf, 0, R * nctm - 1, sizeof(double), "lagmf");
    free_v_raw(base, 0, R - 1, sizeof(LagCell), "lagcell");
    g->first = g->last = nullptr;
    g->N = 0;
  }
  lagPtr = free_v(lagPtr, "lagptr");
  if (lagValues) free_v_raw(lagValues, 0, (int)lagValuesSize - 1, sizeof(double), "lagtmp");
  lagValues = nullptr;
  lagValuesSize = 0;
  lagLargest = 0;
}

const double *sts_duct_outflow(const StsDuct *d) {
  const LagData *g = d->lag;
  if (g->N > 0) return g->Mf;
  return junctionMf(d->F >= 0.0 ? d->n : d->m);
}

/* Linear interpolation of the active cells' values at position x into out. */
static void interpolateAt(const LagData *g, double x, double *out) {
  // Needs positions that rise from first to last. Outside them the weight is clamped, so the end
  // cell's value is taken and nothing is extrapolated.
  const LagCell *a = g->first;
  while (a != g->last && a->next->x < x) a = a->next;
  const LagCell *b = a == g->last ? a : a->next;
  double w = b != a && b->x != a->x ? (x - a->x) / (b->x - a->x) : 0.0;
  if (w < 0.0) w = 0.0;
  if (w > 1.0) w = 1.0;
  for (int k = 0; k < nctm; k++) out[k] = a->Mf[k] + (b->Mf[k] - a->Mf[k]) * w;
}

void duct_cells_resample(LagData *g) {
  int N = g->N;
  // All new values are gathered in lagValues before a cell is written, because the interpolation
  // reads the same cells that the second loop overwrites. The two ghosts take the end values that
  // movingStep stored in Mf0 and MfL.
  for (int i = 0; i <= N + 1; i++) {
    double *v = lagValues + (size_t)i * nctm;
    if (i == 0)
      for (int k = 0; k < nctm; k++) v[k] = g->Mf0[k];
    else if (i == N + 1)
      for (int k = 0; k < nctm; k++) v[k] = g->MfL[k];
    else
      interpolateAt(g, -g->dx / 2 + i * g->dx, v);
  }
  LagCell *c = g->first;
  for (int i = 0; i <= N + 1; i++, c = c->next) {
    c->x = -g->dx / 2 + i * g->dx;
    c->len = g->dx;
    c->rdist = g->rdx;
    for (int k = 0; k < nctm; k++) c->Mf[k] = lagValues[(size_t)i * nctm + k];
    g->last = c;
  }
}

static void zeroPivot(const StsDuct *d) {
  errorReportf(FATAL, __FILE__, __LINE__, "Zero on diagonal of 1-D duct %d at time %s", d->nr,
               secToTime(simClock._stepEndTime));
}

/* Fixed grid: cells 0..N+1 with the ghosts at both ends; upwind-weighted (hybrid) faces. */
static void fixedStep(StsDuct *d, double u, double Re, float dt, const double *Cin) {
  runStats.ductsEulerian++;
  LagData *g = d->lag;
  int N = g->N;
  LagCell *c = g->first;
  for (int i = 0; i <= N + 1; i++, c = c->next) lagPtr[i] = c;
  // The ghost at the inlet is left out, as Cin stands in for it; the one at the outlet is solved
  // for. Either direction gives N + 1 rows.
  int r0 = u >= 0.0 ? 1 : 0, r1 = u >= 0.0 ? N + 1 : N;
  int last = r1 - r0;
  TdRow *A = &Atd[0];
  double *b = &Bxtd[0];
  double dxdt = g->dx / dt, au = fabs(u);
  bool laminar = Re < 2000.0;
  for (int k = 0; k < nctm; k++) {
    if (k == 0 || laminar) {
      double D = duct_dispersion(Re, u, g->Dh, Ctm[k] ? Ctm[k]->Dm : 0.0);
      double aW = max3(0.0, u, D * g->rdx + u / 2), aE = max3(0.0, -u, D * g->rdx - u / 2);
      for (int r = 0; r <= last; r++) {
        A[r].lo = r > 0 ? -aW : 0.0;
        A[r].up = r < last ? -aE : 0.0;
        // The end rows carry the air through their outer face but no dispersion. With u = 0.1 and
        // D / dx = 0.08, aW = 0.13 and aE = 0.03, so the end diagonal of 0.13 is 0.03 exchanged
        // inwards plus 0.1 of flow.
        A[r].d = (r == 0 || r == last) ? (u > 0.0 ? aW : aE) + dxdt : aW + aE + dxdt;
      }
      if (tridiag_factor(A, last) >= 0) zeroPivot(d);
    }
    for (int r = 0; r <= last; r++) b[r] = lagPtr[r + r0]->Mf[k] * dxdt;
    if (u >= 0.0)
      b[0] += au * Cin[k];
    else
      b[last] += au * Cin[k];
    tridiag_solve(A, b, last);
    for (int r = 0; r <= last; r++) lagPtr[r + r0]->Mf[k] = b[r];
    if (u > 0.0) {
      // Cells N and N + 1 lie half a cell either side of the outlet, so their mean is the value at
      // x = L.
      g->Mf[k] = 0.5 * (lagPtr[N]->Mf[k] + lagPtr[N + 1]->Mf[k]);
      lagPtr[0]->Mf[k] = lagPtr[1]->Mf[k];
    } else if (u < 0.0) {
      g->Mf[k] = 0.5 * (lagPtr[0]->Mf[k] + lagPtr[1]->Mf[k]);
      lagPtr[N + 1]->Mf[k] = lagPtr[N]->Mf[k];
    } else {
      g->Mf[k] = 0.0;
      lagPtr[0]->Mf[k] = lagPtr[1]->Mf[k];
    }
  }
}

/* Moving cells: the cells ride with the air by e = u dt; the air that entered in the step
 * fills a slot at the inlet, then the cells disperse among themselves. */
static void movingStep(StsDuct *d, double u, double Re, float dt, const double *Cin) {
  runStats.ductsLagrangian++;
  LagData *g = d->lag;
  double e = u * dt, L = g->L;
  bool fwd = g->mode > 0;
  // The ghost at the inlet end is reused for the entering air. The caller has already matched mode
  // to the sign of u.
  LagCell *slot = fwd ? g->first : g->last;
  for (LagCell *c = g->first;; c = c->next) {
    if (c != slot) c->x += e;
    if (c == g->last) break;
  }
  // The entering air fills the length |e| inside the inlet, so its centre is half of that in: with
  // L = 3 and e = -0.6 it sits at 2.7.
  slot->x = fwd ? e / 2 : L + e / 2;
  slot->len = fabs(e);
  if (fwd)
    slot->rdist = 1.0 / (slot->next->x - slot->x);
  else
    slot->prev->rdist = 1.0 / (slot->x - slot->prev->x);
  int n = 0;
  for (LagCell *c = g->first;; c = c->next) {
    lagPtr[n++] = c;
    if (c == g->last) break;
  }
  int last = n - 1;
  TdRow *A = &Atd[0];
  double *b = &Bxtd[0];
  bool laminar = Re < 2000.0;
  for (int k = 0; k < nctm; k++) {
    if (k == 0 || laminar) {
      double D = duct_dispersion(Re, u, g->Dh, Ctm[k] ? Ctm[k]->Dm : 0.0);
      for (int r = 0; r <= last; r++) {
        double lo = r > 0 ? -D * dt * lagPtr[r - 1]->rdist : 0.0;
        double up = r < last ? -D * dt * lagPtr[r]->rdist : 0.0;
        A[r].lo = lo;
        A[r].up = up;
        // Rows are balances in metres of duct. Neighbours share one rdist, so what one cell loses
        // by dispersion the other gains, and the sum of len times fraction is kept.
        A[r].d = lagPtr[r]->len - lo - up;
      }
      if (tridiag_factor(A, last) >= 0) zeroPivot(d);
    }
    for (int r = 0; r <= last; r++)
      b[r] = lagPtr[r] == slot ? fabs(e) * Cin[k] : lagPtr[r]->Mf[k] * lagPtr[r]->len;
    tridiag_solve(A, b, last);
    for (int r = 0; r <= last; r++) lagPtr[r]->Mf[k] = b[r];
  }
  double *endIn = fwd ? g->Mf0 : g->MfL, *endOut = fwd ? g->MfL : g->Mf0;
  for (int k = 0; k < nctm; k++) endIn[k] = slot->Mf[k];
  // The delivered value is read at the middle of the air that left, for L = 3 and e = 0.6 at 3.3.
  // This has to come before the cells beyond the outlet are dropped below.
  interpolateAt(g, fwd ? L + e / 2 : e / 2, endOut);
  for (int k = 0; k < nctm; k++) g->Mf[k] = endOut[k];
  if (fwd) {
    // Cells past the outlet go back to the ring, but the innermost of them.
    LagCell *c = g->first;
    while (c != g->last && !(c->x > L)) c = c->next;
    g->last = c;
    // A free ring member becomes the new inlet ghost, which the next step in this direction fills
    // as its slot. When none is free the ring is full and the test at the end resamples.
    LagCell *ghost = g->first->prev;
    if (ghost != g->last) {
      ghost->x = -g->dx / 2;
      ghost->len = g->dx;
      ghost->rdist = g->rdx;
      for (int k = 0; k < nctm; k++) ghost->Mf[k] = g->first->Mf[k];
      g->first = ghost;
    }
  } else {
    LagCell *c = g->last;
    while (c != g->first && !(c->x < 0.0)) c = c->prev;
    g->first = c;
    LagCell *ghost = g->last->next;
    if (ghost != g->first) {
      g->last->rdist = g->rdx;
      ghost->x = L + g->dx / 2;
      ghost->len = g->dx;
      ghost->rdist = g->rdx;
      for (int k = 0; k < nctm; k++) ghost->Mf[k] = g->last->Mf[k];
      g->last = ghost;
    }
  }
  // All N + 3 members are in use, so the next step would have no spare. Going back to the grid
  // frees one, and sts_duct_1d chooses the mode anew at the next step.
  if (g->first->prev == g->last) {
    duct_cells_resample(g);
    g->mode = 0;
  }
}

void sts_duct_1d(StsDuct *d, float dt) {
  LagData *g = d->lag;
  if (g->N <= 0 || !g->first) return;
  StsJunction *up = d->F >= 0.0 ? d->n : d->m;
  const AfNode *un = up ? up->node : nullptr;
  const double *Cin = junctionMf(up);
  if (!un || !Cin) return;
  double rho = un->rho > 0.0 ? un->rho : 1.2041, mu = un->mu > 0.0f ? un->mu : 1.81625e-5;
  double u = d->F / (g->A * rho);
  double Re = rho * fabs(u) * g->Dh / mu;
  // Entering and leaving the moving mode use different limits, so a flow near one cell per step
  // does not keep switching and smearing the front by resampling. With dx = 0.5, e = 0.6 starts
  // it, 0.3 keeps it and 0.2 ends it.
  double e = u * dt, reach = g->dx + 2e-6;
  if (g->mode == 0) {
    if (e > reach)
      g->mode = 1;
    else if (e < -reach)
      g->mode = -1;
  } else if (g->dx / 2 > fabs(e)) {
    duct_cells_resample(g);
    g->mode = 0;
  } else if ((g->mode > 0 && u < 0.0) || (g->mode < 0 && u > 0.0)) {
    // On a reversal the cells stay where they are and travel back; the inlet slot is then taken
    // from the other end.
    g->mode = -g->mode;
  }
  if (g->mode == 0)
    fixedStep(d, u, Re, dt, Cin);
  else
    movingStep(d, u, Re, dt, Cin);
}
