// sts: the short time step transport. A step gathers each node's inflows (air in kg/s and
// species in kg/s) from its upstream nodes' start-of-step values, then updates every zone
// implicitly in its own outflow, then the duct junctions in flow order.
#include "sts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "af-density.h"
#include "af-net.h"
#include "duct-net.h"
#include "error-trap.h"
#include "filter-models.h"
#include "mat-set.h"
#include "mf-system.h"
#include "node-help.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-check.h"
#include "run-log.h"
#include "run-mode.h"
#include "run-state.h"
#include "solv-af.h"
#include "string-util.h"
#include "source-sink-models.h"
#include "sts-1d.h"
#include "time-convert.h"
#include "wpc-file.h"
#include "zone-detail.h"

Cdzn *stsCdznList = nullptr;
IdxVec<AfNode *> stsZones;
int stsZoneCount = 0;

// Storage of the step's sums and the cells' values (zones x species, cells x species).
static IdxMat<double> sFMfZ, sFMfC, MfC, MfCi, sFMfJ;
static IdxMat<double> Akr;              // reaction system n_c x n_c (augmented with the right side)
static IdxVec<StsDuct *> ductOrder;     // 0..D-1: ducts in flow order ("dctOrder")
static IdxVec<StsDuct *> ductWait;      // 0..D-1: ducts still to be ordered
static int ductCount = 0, cellTotal = 0;

/* The paths that carry a flow, in list order, with what step 6 takes from them: found again
 * whenever the airflow state may have moved (the step's changes) and at every step outside
 * the time loop. The upstream values are read through their pointers at every step. */
struct StsPathFlow {
  AfLink *link;
  StsCell *a, *b;          // the records at the from and to ends
  double F0, F1;           // kg/s
  const double *Cfrom, *Cto;
  bool filtered;           // its filter's model runs at every step (a loading changes it);
                           // the others take the one vector of 1s
};
static std::vector<StsPathFlow> pathList;
static StepSeen pathListSeen;

/* The packed lists of the short time step (see "the step over packed lists" below). */
struct StsTerm {
  const double *C;   // the upstream mass fractions, read at every step
  double F;          // kg/s
  int filter;        // the filtered path's place in the step's penetrations; -1: none
};
struct StsOperator {
  std::vector<StsCell *> cells;          // every record a path with a flow ends at
  std::vector<double *> sums;            // their species inflow sums (sFMf)
  std::vector<double> inflow, outflow;   // the air the paths bring in and take out (kg/s)
  std::vector<int> rowStart;             // each record's terms: rowStart[i] .. rowStart[i + 1]
  std::vector<StsTerm> terms;
  std::vector<AfLink *> filtered;        // the filtered paths, in the paths' order
  std::vector<float> penetrations;       // their penetrations of the step (nctm each)
};
/* A zone of the step: its record's and its node's vectors, its start air mass and the air the
 * paths take out of it (which only the airflow state moves). */
struct StsZoneEntry {
  AfNode *node;
  StsCell *cell;
  double *Mf, *Mf0;     // the record's
  double *nMf, *nMf0;   // the node's (a well-mixed zone's record holds the node's own)
  double *sums;         // the record's species inflow sums
  double M0, outflow;
  bool varies, reacts;
  int row;              // its row of the operator; -1: no path with a flow ends at it
};
/* A node with mass fractions, in list order, for the checks of the step's results. */
struct StsNodeMf {
  const double *Mf;
  int nr;
};
/* A run of values lying one after the other (whole rows of nctm): copied in one go. */
struct StsCopyRun {
  const double *from;
  double *to;
  size_t count;
};
/* One species inflow term of the fused pass: the upstream start-of-step mass fractions and
 * the flow (kg/s). */
struct StsFusedTerm {
  const double *C0;
  double F;
};
/* Zones in "Znode" order whose rows lie one after the other in their mass fractions, start
 * values and inflow sums (rows of nctm): one segment of the fused pass. */
enum StsRowKind { STS_ROW_UPDATE, STS_ROW_FIXED, STS_ROW_REACTS };
struct StsSegment {
  int r0, r1;           // rows r0 .. r1 - 1 of the pass
  double *Mf, *Mf0, *Sums;   // row r0's
  StsRowKind kind;      // UPDATE: varies without reactions, updated within the pass; FIXED:
                        // its concentration is fixed; REACTS: updated after the pass
};
/* The paths' terms and the zones' update in one pass (without leaks and terminals, which add
 * to the zones' sums after the paths): each zone's start values are taken (Mf0), its sum of
 * the step and its new mass fractions at once. A term reads its upstream zone's start values
 * where they are at that moment: in Mf0 when the pass has passed that zone (a row before its
 * own), else still in Mf. Every sum is added in the walk's order. The sums are left at 0 once
 * used (a reacting zone's after its update), so the next step needs no clearing of them. */
struct StsFused {
  bool on = false;
  bool sumsClear = false;               // the pass left every zone's sums at 0
  bool filters = false;                 // some term is filtered (filter holds their places)
  std::vector<int> start;               // row r's terms: start[r] .. start[r + 1]
  std::vector<StsFusedTerm> terms;
  std::vector<int> filter;              // per term: the filtered path's place; -1 none
  std::vector<double> M0, den;          // per row: start air mass, dt outflow + M0
  float dt = 0.0f;                      // the step den was made for
  std::vector<StsSegment> segments;
  std::vector<int> reacting;            // rows of varying zones that react, in "Znode" order
  std::vector<StsNodeMf> others;        // nodes the pass does not check (in list order)
};
static struct {
  StepSeen seen;      // the loop's step the lists were last found or used at
  bool cellsRead;     // leaks or terminals add to the records' air flows: they are kept there
  StsOperator op;
  std::vector<StsZoneEntry> zones;
  std::vector<StsNodeMf> nodes;
  std::vector<StsCopyRun> startCopies;   // the zones' Mf to their Mf0
  StsFused fused;
} packed;

static int logLevel(void) { return simRc ? simRc->list : 0; }
static bool oneDimDucts(void) { return simRc && simRc->sim_1dd; }
static bool junctionTemps(void) { return simRc && simRc->sim_vjt; }

/* ---- records made with the nodes -------------------------------------------------- */

StsCell *sts_make_cell(AfNode *n) {
  StsCell *c = static_cast<StsCell *>(af_prep_alloc(sizeof(StsCell), "cdc"));
  c->Mf = n->Mf;
  c->Mf0 = n->Mf0;
  n->stsCell = c;
  return c;
}

Cdzn *sts_make_cdzn(AfNode *n, const float p1[3], const float p2[3], float dx, float D) {
  Cdzn *z = static_cast<Cdzn *>(af_prep_alloc(sizeof(Cdzn), "cdzn"));
  z->node = n;
  z->x1 = p1[0], z->y1 = p1[1], z->z1 = p1[2];
  z->x2 = p2[0], z->y2 = p2[1], z->z2 = p2[2];
  double ex = p2[0] - p1[0], ey = p2[1] - p1[1], ez = p2[2] - p1[2];
  double L = sqrt(ex * ex + ey * ey + ez * ez);
  int N = dx > 0.0f && L / dx < STS_MAX_ZONE_CELLS ? (int)(L / dx + 0.5) : 1;
  if (N < 1) N = 1;
  z->L = (float)L;
  z->N = N;
  z->rN = 1.0 / N;
  z->dx = (float)(L / N);
  // A zero-length axis has no cells to speak of: keep 1/dx finite; preparation stops the run.
  z->rdx = z->dx > 0.0f ? 1.0f / z->dx : 0.0f;
  z->LoV = n->volume > 0.0f ? (float)(L / n->volume) : 0.0f;
  z->Ddx = D * z->rdx;
  if (L > 0.0) {
    z->ux = (float)(ex / L);
    z->uy = (float)(ey / L);
    z->uz = (float)(ez / L);
  }
  z->cells = static_cast<StsCell *>(af_prep_alloc(sizeof(StsCell) * (size_t)N, "cdcVec"));
  for (int j = 0; j < N; j++) {
    z->cells[j].j = j;
    z->cells[j].x = (float)((j + 0.5) * z->dx);
    z->cells[j].next = j + 1 < N ? &z->cells[j + 1] : nullptr;
  }
  n->cdzn = z;
  Cdzn **tail = &stsCdznList;
  while (*tail) tail = &(*tail)->next;
  *tail = z;
  return z;
}

void sts_forget_records(void) { stsCdznList = nullptr; }

/* The zone detail files' view of a one-dimensional zone: its cells' mass fractions lie one
 * cell after the other in "MfC" (rows of nctm), from the axis' first end. */
static int stsOneDimZone(const AfNode *n, OneDimZoneView *view) {
  const Cdzn *z = n ? n->cdzn : nullptr;
  if (!z) return 0;
  view->cells = z->N;
  view->end1[0] = z->x1, view->end1[1] = z->y1, view->end1[2] = z->z1;
  view->end2[0] = z->x2, view->end2[1] = z->y2, view->end2[2] = z->z2;
  view->Mf = z->cells[0].Mf;
  return 1;
}

/* ---- set-up --------------------------------------------------------------------------- */

static void setupJunctions(void) {
  int J = 0;
  for (StsJunction *j = stsDuctLists.junctions; j; j = j->next) J++;
  if (J == 0) return;
  if (nctm > 0) sFMfJ = alc_m<double>(1, J, 0, nctm - 1, "sFMfJ");
  int i = 0;
  for (StsJunction *j = stsDuctLists.junctions; j; j = j->next) {
    j->Mf = j->node->Mf;
    j->sFMf = sFMfJ ? sFMfJ.row(++i) : nullptr;
  }
  ductCount = 0;
  for (StsDuct *d = stsDuctLists.ducts; d; d = d->next) ductCount++;
  xlog_printf("Junctions:      %5d\n", J);
  xlog_printf("Duct segments:  %5d\n", ductCount);
  if (ductCount > 0) {
    ductOrder = alc_v<StsDuct *>(0, ductCount - 1, "dctOrder");
    ductWait = alc_v<StsDuct *>(0, ductCount - 1, "dctWait");
  }
}

static void zoneVolumeError(const AfNode *n) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, (n->flags & AFN_AHSZ) ? "AHS zone %d: volume = %.3f m^3" : "Zone %d: volume = %.3f m^3",
               n->itemNr, n->volume);
}

/* "Znode", the zones' sums and the cells' storage; every zone whose concentration varies
 * needs a volume: its mass is what the step divides by. */
static void sts_zone_volumes(void) {
  int Z = 0, bad = 0;
  cellTotal = 0;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (n->kind != AFN_KIND_ZONE) continue;
    Z++;
    if ((n->flags & AFN_VARC) && !(n->volume > 0.0f)) {
      zoneVolumeError(n);
      bad++;
    }
    if (n->cdzn) cellTotal += n->cdzn->N;
  }
  if (bad) errorReport(FATAL, __FILE__, __LINE__, "STS method requires zone volumes for numerical stability", "");
  stsZoneCount = Z;
  if (Z > 0) stsZones = alc_v<AfNode *>(1, Z, "Znode");
  if (Z > 0 && nctm > 0) sFMfZ = alc_m<double>(1, Z, 0, nctm - 1, "sFMfZ");
  if (cellTotal > 0 && nctm > 0) {
    MfC = alc_m<double>(1, cellTotal, 0, nctm - 1, "MfC");
    MfCi = alc_m<double>(1, cellTotal, 0, nctm - 1, "MfCi");
    sFMfC = alc_m<double>(1, cellTotal, 0, nctm - 1, "sFMfC");
  }
  int z = 0, c = 0;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (n->kind != AFN_KIND_ZONE) continue;
    stsZones[++z] = n;
    if (n->cdzn) {
      for (int j = 0; j < n->cdzn->N; j++) {
        StsCell *cell = &n->cdzn->cells[j];
        c++;
        cell->Mf = MfC ? MfC.row(c) : nullptr;
        cell->Mf0 = MfCi ? MfCi.row(c) : nullptr;
        cell->sFMf = sFMfC ? sFMfC.row(c) : nullptr;
        for (int k = 0; k < nctm; k++) cell->Mf[k] = cell->Mf0[k] = n->Mf[k];
      }
    } else if (n->stsCell) {
      StsCell *cell = static_cast<StsCell *>(n->stsCell);
      cell->Mf = n->Mf;
      cell->Mf0 = n->Mf0;
      cell->sFMf = sFMfZ ? sFMfZ.row(z) : nullptr;
    }
  }
}

static int pathCount(void) {
  int P = 0;
  for (AfLink *L = afLinkList; L; L = L->next)
    if (L->kind == AFL_KIND_PATH) P++;
  return P;
}

void sts_setup(void) {
  xlog_printf("\nSet up structures for STS simulation.\n");
  oneDimZoneQuery = stsOneDimZone;
  runStats.maxStableStep = 100000.0f;
  setupJunctions();
  if (oneDimDucts()) {
    int cells = sts_duct_cells_setup();
    if (cells > 0) xlog_printf("Duct cells:   %7d\n", cells);
  }
  int T = 0, Lk = 0;
  for (StsDuctEnd *e = stsDuctLists.terminals; e; e = e->next) T++;
  for (StsDuctEnd *e = stsDuctLists.leaks; e; e = e->next) Lk++;
  xlog_printf("Duct terminals: %5d\n", T);
  xlog_printf("Duct leaks:     %5d\n", Lk);
  sts_zone_volumes();
  xlog_printf("Total Zones:    %5d\n", stsZoneCount);
  int oneDim = 0;
  for (Cdzn *z = stsCdznList; z; z = z->next) oneDim++;
  if (oneDim > 0) {
    if (logLevel() > 0) {
      xlog_printf(" 1-D C-D zones:\n");
      xlog_printf(" zone  cells  dx [m]\n");
      for (Cdzn *z = stsCdznList; z; z = z->next) xlog_printf("%5d %5d %7.3f\n", z->node->itemNr, z->N, z->dx);
    }
    xlog_printf("1D CD Zones:    %5d\n", oneDim);
    xlog_printf("Zone cells:   %7d\n", cellTotal);
  }
  sts_link_cells();
  xlog_printf("Paths:          %5d\n", pathCount());
  int largest = 0;
  for (Cdzn *z = stsCdznList; z; z = z->next)
    if (z->N > largest) largest = z->N;
  int ductLargest = sts_duct_cells_largest();
  if (ductLargest > largest) largest = ductLargest;
  if (largest > 0) tridiag_alloc(largest + 3);
  if (nctm > 0) Akr = alc_m<double>(0, nctm - 1, 0, nctm, "Akr");
  xlog_printf("STS initialization complete.\n\n");
  xlog_flush();
}

void sts_free(void) {
  sFMfZ = free_m(sFMfZ, "sFMfZ");
  sFMfC = free_m(sFMfC, "sFMfC");
  MfC = free_m(MfC, "MfC");
  MfCi = free_m(MfCi, "MfCi");
  sFMfJ = free_m(sFMfJ, "sFMfJ");
  Akr = free_m(Akr, "Akr");
  stsZones = free_v(stsZones, "Znode");
  ductOrder = free_v(ductOrder, "dctOrder");
  ductWait = free_v(ductWait, "dctWait");
  tridiag_free();
  sts_duct_cells_free();
  stsZoneCount = ductCount = cellTotal = 0;
  pathList = std::vector<StsPathFlow>();
  pathListSeen = StepSeen{};
  packed.seen = StepSeen();
  packed.op = StsOperator();
  packed.zones = std::vector<StsZoneEntry>();
  packed.nodes = std::vector<StsNodeMf>();
  packed.startCopies = std::vector<StsCopyRun>();
  packed.fused = StsFused();
}

/* ---- reactions -------------------------------------------------------------------------- */

void sts_react(AfNode *n, double *C, float dt) {
  const KineticReaction *r = n->reactions;
  if (!r || nctm <= 0 || !Akr) return;
  int nc = nctm;
  double rdt = 1.0 / dt;
  for (int i = 0; i < nc; i++) {
    for (int j = 0; j < nc; j++) Akr(i, j) = i == j ? rdt : 0.0;
    Akr(i, nc) = C[i] * rdt;
  }
  for (int t = 0; t < r->nterms; t++) {
    int p = r->prod[t], s = r->src[t];
    if (p < 0 || p >= nc || s < 0 || s >= nc) continue;
    Akr(p, s) -= r->coef[t];
  }
  for (int i = 0; i < nc; i++) {
    double piv = Akr(i, i);
    if (piv == 0.0) errorReport(FATAL, __FILE__, __LINE__, "Zero on diagonal, row ", fmtInt(i), "; call Ferrin");
    if (fabs(piv) < 1.1754943508222875e-38)
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Near-zero on diagonal, row ", fmtInt(i), "");
    for (int j = i + 1; j < nc; j++) {
      double f = Akr(j, i) / piv;
      if (f == 0.0) continue;
      for (int c = i; c <= nc; c++) Akr(j, c) -= f * Akr(i, c);
    }
  }
  for (int i = nc - 1; i >= 0; i--) {
    double s = Akr(i, nc);
    for (int j = i + 1; j < nc; j++) s -= Akr(i, j) * C[j];
    C[i] = s / Akr(i, i);
  }
}

/* ---- step pieces ------------------------------------------------------------------------ */

static StsCell *fromCell(const AfLink *L) { return static_cast<StsCell *>(L->stsFrom); }
static StsCell *toCell(const AfLink *L) { return static_cast<StsCell *>(L->stsTo); }
static const double *upFrom(const AfLink *L) { return L->MfFrom ? L->MfFrom : L->from->Mf; }
static const double *upTo(const AfLink *L) { return L->MfTo ? L->MfTo : L->to->Mf; }

static void clearMat(const IdxMat<double> &m) {
  if (!m) return;
  std::fill(m.row(m.r0), m.row(m.r1) + m.cols(), 0.0);   // the rows lie one after the other
}

static void clearJunctions(void) {
  for (StsJunction *j = stsDuctLists.junctions; j; j = j->next) {
    j->inflow = j->outflow = j->cpIn = j->hIn = 0.0;
    if (j->sFMf)
      for (int k = 0; k < nctm; k++) j->sFMf[k] = 0.0;
    AfNode *n = j->node;
    n->mass0 = n->mass;
    for (int k = 0; k < nctm; k++) n->Mf0[k] = n->Mf[k];
  }
}

static void clearStep(void) {
  clearJunctions();
  for (int z = 1; z <= stsZoneCount; z++) {
    AfNode *n = stsZones[z];
    n->mass0 = n->mass;
    if (n->cdzn) {
      for (StsCell *c = n->cdzn->cells; c; c = c->next) {
        c->inflow = c->outflow = 0.0;
        for (int k = 0; k < nctm; k++) c->Mf0[k] = c->Mf[k];
      }
    } else if (n->stsCell) {
      StsCell *c = static_cast<StsCell *>(n->stsCell);
      c->inflow = c->outflow = 0.0;
      for (int k = 0; k < nctm; k++) c->Mf0[k] = c->Mf[k];
    }
    for (int k = 0; k < nctm; k++) n->Mf0[k] = n->Mf[k];
  }
  clearMat(sFMfZ);
  clearMat(sFMfC);
}

/* The step the stability limit was last found for (0: not yet) and the loop's step it was
 * looked at. The flow sums, air masses and flags it reads change only with the airflow state
 * (an airflow fill, new densities or masses), and the zones' own masses with non-trace
 * species. */
static struct {
  StepSeen seen;
  float dt;
} stabilitySeen = {StepSeen{}, 0.0f};

/* Step 4: every zone whose concentration varies must not be emptied by its flows within a
 * step: dt S < 2 M with S its sum of flow magnitudes (kg/s) and M its air mass (kg). A check
 * that passed on the same state and step passes again and lowers no limit. */
static void stabilityCheck(float dt, const StepChanges &ch) {
  bool held = step_still_holds(stabilitySeen.seen, ch, STEP_STATE);
  if (held && nctmNonTrace == 0 && stabilitySeen.dt == dt) {
    afSkipCounts.stability++;
    return;
  }
  stabilitySeen.dt = 0.0f;
  int failed = 0;
  for (int z = 1; z <= stsZoneCount; z++) {
    AfNode *n = stsZones[z];
    if (!(n->flags & AFN_VARC)) continue;
    double S = n->sumAbsF, M = n->mass;
    if (!(S > 0.0)) continue;
    double limit = 2.0 * M / S;   // s
    if (limit < runStats.maxStableStep) runStats.maxStableStep = (float)limit;
    if (dt * S >= 2.0 * M) {
      errorReportf(WARNING, __FILE__, __LINE__,
                   (n->flags & AFN_AHSZ) ? "AHS zone %d (%.3f m^3) requires a time step < %.2f s for stability"
                                         : "Zone %d (%.3f m^3) requires a time step < %.2f s for stability",
                   n->itemNr, n->volume, limit);
      failed++;
    }
  }
  if (failed) errorReport(FATAL, __FILE__, __LINE__, "Revise time step (or volume) to permit stable solution", "");
  stabilitySeen.dt = dt;
}

static void listPathFlows(void) {
  pathList.clear();
  pathList.reserve((size_t)(afLinkCount > 0 ? afLinkCount : 0));   // (a large building's list is long)
  for (AfLink *L = afLinkList; L; L = L->next) {
    if (L->kind != AFL_KIND_PATH) continue;
    if (L->F0 == 0.0 && L->F1 == 0.0) continue;
    pathList.push_back(StsPathFlow{L, fromCell(L), toCell(L), L->F0, L->F1, upFrom(L), upTo(L), L->filter != nullptr});
  }
}

/* Step 6: the paths' flows into the records at their ends, filtered. */
static void pathFlows(const StepChanges &ch) {
  if (!step_still_holds(pathListSeen, ch, STEP_STATE)) listPathFlows();
  const float *unfiltered = flt_no_filter();
  for (const StsPathFlow &p : pathList) {
    const float *P = p.filtered ? flt_penetration(p.link) : unfiltered;
    StsCell *a = p.a, *b = p.b;
    double flows[2] = {p.F0, p.F1};
    for (double F : flows) {
      if (F > 0.0) {
        if (a) a->outflow += F;
        if (b) {
          b->inflow += F;
          const double *C = p.Cfrom;
          for (int k = 0; k < nctm; k++) b->sFMf[k] += P[k] * C[k] * F;
        }
      } else if (F < 0.0) {
        double f = -F;
        if (b) b->outflow += f;
        if (a) {
          a->inflow += f;
          const double *C = p.Cto;
          for (int k = 0; k < nctm; k++) a->sFMf[k] += P[k] * C[k] * f;
        }
      }
    }
  }
}

/* ---- the step over packed lists ------------------------------------------------------------ */

/* With trace species only and well-mixed zones, nothing a step reads of the zones moves
 * between changes of the airflow state but their mass fractions: the step goes through lists
 * found once per change instead of the records of the network. Every sum is added up as the
 * walks above add it, in the same order, so the results are the same to the bit.
 *
 * Step 6 is a fixed operator: per record the air the paths bring in and take out (summed in
 * the paths' order when the operator is made) and the terms of its species inflow, in the
 * paths' order; each step is one pass over it. */

/* The step may go through the packed lists: inside the time loop, trace species only (the
 * zones' air masses move only with the airflow state) and no one-dimensional zones. */
static bool packedStep(const StepChanges &ch) { return ch.step > 0 && nctmNonTrace == 0 && !stsCdznList; }

static void makeOperator(void) {
  StsOperator &op = packed.op;
  op = StsOperator();
  // A record's row, by its node's number when every path's ends are their nodes' own records
  // (well-mixed zones), else through a table.
  bool byNode = true;
  for (const StsPathFlow &p : pathList) {
    const AfNode *f = p.link->from, *t = p.link->to;
    auto own = [](const StsCell *c, const AfNode *n) {
      return !c || (n && n->stsCell == c && n->nr >= 0 && n->nr <= afNodeCount);
    };
    if (!own(p.a, f) || !own(p.b, t)) {
      byNode = false;
      break;
    }
  }
  std::vector<int> nodeRow(byNode ? (size_t)afNodeCount + 1 : 0, -1);
  std::unordered_map<const StsCell *, int> place;
  if (!byNode) place.reserve(packed.zones.size() + 1);
  std::vector<int> rowTerms;   // terms per record (the first walk), then where the next goes
  auto at = [&](StsCell *c, const AfNode *n) {
    int *slot = nullptr;
    if (byNode) {
      slot = &nodeRow[(size_t)n->nr];
      if (*slot >= 0) return *slot;
    } else {
      auto found = place.find(c);
      if (found != place.end()) return found->second;
    }
    int i = (int)op.cells.size();
    if (slot)
      *slot = i;
    else
      place.emplace(c, i);
    op.cells.push_back(c);
    op.inflow.push_back(0.0);
    op.outflow.push_back(0.0);
    rowTerms.push_back(0);
    return i;
  };
  // First walk: the records in order of first use, their air flows and their term counts.
  size_t termCount = 0;
  for (const StsPathFlow &p : pathList) {
    if (p.filtered) op.filtered.push_back(p.link);
    double flows[2] = {p.F0, p.F1};
    for (double F : flows) {
      if (F > 0.0) {
        if (p.a) op.outflow[(size_t)at(p.a, p.link->from)] += F;
        if (p.b) {
          int i = at(p.b, p.link->to);
          op.inflow[(size_t)i] += F;
          rowTerms[(size_t)i]++, termCount++;
        }
      } else if (F < 0.0) {
        double f = -F;
        if (p.b) op.outflow[(size_t)at(p.b, p.link->to)] += f;
        if (p.a) {
          int i = at(p.a, p.link->from);
          op.inflow[(size_t)i] += f;
          rowTerms[(size_t)i]++, termCount++;
        }
      }
    }
  }
  op.rowStart.assign(op.cells.size() + 1, 0);
  for (size_t i = 0; i < op.cells.size(); i++) {
    op.rowStart[i + 1] = op.rowStart[i] + rowTerms[i];
    rowTerms[i] = op.rowStart[i];
    op.sums.push_back(op.cells[i]->sFMf);
  }
  // Second walk: each record's terms in the paths' order.
  op.terms.resize(termCount);
  int filter = 0;
  for (const StsPathFlow &p : pathList) {
    int f = p.filtered ? filter++ : -1;
    double flows[2] = {p.F0, p.F1};
    for (double F : flows) {
      if (F > 0.0 && p.b)
        op.terms[(size_t)rowTerms[(size_t)at(p.b, p.link->to)]++] = StsTerm{p.Cfrom, F, f};
      else if (F < 0.0 && p.a)
        op.terms[(size_t)rowTerms[(size_t)at(p.a, p.link->from)]++] = StsTerm{p.Cto, -F, f};
    }
  }
  op.penetrations.assign(op.filtered.size() * (size_t)(nctm > 0 ? nctm : 0), 0.0f);
  // The air the paths take out of each zone, for its update.
  for (StsZoneEntry &e : packed.zones) {
    int row = -1;
    if (byNode) {
      if (e.node->nr >= 0 && e.node->nr <= afNodeCount && e.node->stsCell == e.cell) row = nodeRow[(size_t)e.node->nr];
    } else {
      auto found = place.find(e.cell);
      if (found != place.end()) row = found->second;
    }
    e.row = row;
    e.outflow = row < 0 ? 0.0 : op.outflow[(size_t)row];
  }
}

/* The fused pass over the operator, when it can serve: no leaks or terminals, and every
 * record a path ends at is a zone's. Rows are the zones in "Znode" order. */
/* The rows of the pass by their zones' mass fractions: runs of zones whose rows lie one after
 * the other in Mf and in Mf0 (few in a building: the zones', the ambient's), looked through
 * one by one; many runs go through a table instead. */
class StsZoneRows {
 public:
  explicit StsZoneRows(size_t nc) : nc_(nc) {
    for (size_t r = 0; r < packed.zones.size(); r++) {
      const StsZoneEntry &e = packed.zones[r];
      Run *last = runs_.empty() ? nullptr : &runs_.back();
      if (last && e.Mf == last->Mf + last->rows * nc && e.Mf0 == last->Mf0 + last->rows * nc)
        last->rows++;
      else
        runs_.push_back(Run{e.Mf, e.Mf0, r, 1});
    }
    if (runs_.size() > 64) {
      table_.reserve(packed.zones.size());
      for (size_t r = 0; r < packed.zones.size(); r++) table_.emplace(packed.zones[r].Mf, r);
    }
  }
  /* The row of the zone whose Mf is p; false for none. */
  bool find(const double *p, size_t *row) const {
    if (!table_.empty()) {
      auto found = table_.find(p);
      if (found == table_.end()) return false;
      *row = found->second;
      return true;
    }
    std::less<const double *> before;
    for (const Run &g : runs_) {
      if (before(p, g.Mf) || !before(p, g.Mf + g.rows * nc_)) continue;
      size_t at = (size_t)(p - g.Mf);
      if (at % nc_) return false;
      *row = g.r0 + at / nc_;
      return true;
    }
    return false;
  }

 private:
  struct Run {
    double *Mf, *Mf0;
    size_t r0, rows;
  };
  size_t nc_;
  std::vector<Run> runs_;
  std::unordered_map<const double *, size_t> table_;
};

static void makeFused(void) {
  StsFused &fu = packed.fused;
  fu = StsFused();
  const StsOperator &op = packed.op;
  if (packed.cellsRead || nctm <= 0) return;
  size_t nc = (size_t)nctm;
  // Every operator row must be a zone's.
  size_t rowsOfZones = 0;
  for (const StsZoneEntry &e : packed.zones) {
    if (e.Mf != e.nMf || e.Mf0 != e.nMf0) return;   // (a well-mixed zone's record holds the node's)
    if (e.row >= 0) rowsOfZones++;
  }
  if (rowsOfZones != op.cells.size()) return;
  StsZoneRows zoneRows(nc);
  fu.start.reserve(packed.zones.size() + 1);
  fu.terms.reserve(op.terms.size());
  fu.filter.reserve(op.terms.size());
  fu.M0.reserve(packed.zones.size());
  fu.den.reserve(packed.zones.size());
  fu.start.push_back(0);
  for (size_t zr = 0; zr < packed.zones.size(); zr++) {
    const StsZoneEntry &e = packed.zones[zr];
    if (e.row >= 0) {
      for (int q = op.rowStart[(size_t)e.row]; q < op.rowStart[(size_t)e.row + 1]; q++) {
        const StsTerm &t = op.terms[(size_t)q];
        size_t up;   // not a zone's (a junction's): the pass does not move it
        bool passed = zoneRows.find(t.C, &up) && up < zr;
        fu.terms.push_back(StsFusedTerm{passed ? packed.zones[up].Mf0 : t.C, t.F});
        fu.filter.push_back(t.filter);
        if (t.filter >= 0) fu.filters = true;
      }
    }
    fu.start.push_back((int)fu.terms.size());
    fu.M0.push_back(e.M0);
    fu.den.push_back(0.0);
  }
  if (!fu.filters) fu.filter = std::vector<int>();
  int r = 0;
  for (const StsZoneEntry &e : packed.zones) {
    StsRowKind kind = !e.varies ? STS_ROW_FIXED : e.reacts ? STS_ROW_REACTS : STS_ROW_UPDATE;
    if (kind == STS_ROW_REACTS) fu.reacting.push_back(r);
    StsSegment *last = fu.segments.empty() ? nullptr : &fu.segments.back();
    size_t rows = last ? (size_t)(last->r1 - last->r0) : 0;
    if (last && last->kind == kind && e.Mf == last->Mf + rows * nc && e.Mf0 == last->Mf0 + rows * nc &&
        e.sums == last->Sums + rows * nc)
      last->r1++;
    else
      fu.segments.push_back(StsSegment{r, r + 1, e.Mf, e.Mf0, e.sums, kind});
    r++;
  }
  // The nodes whose values the pass does not check as it makes them.
  for (const StsNodeMf &n : packed.nodes) {
    size_t row;
    bool checked = zoneRows.find(n.Mf, &row) && packed.zones[row].varies && !packed.zones[row].reacts;
    if (!checked) fu.others.push_back(n);
  }
  fu.on = true;
}

/* Step 6 over the operator: the filters' models run once per path and step in the paths'
 * order, as in the walk; every record's sums start from the sources' terms and add the paths'
 * terms in the paths' order. (1.0f x C is C: an unfiltered term is C F.) */
static void operatorPenetrations(void) {
  StsOperator &op = packed.op;
  const size_t nc = (size_t)(nctm > 0 ? nctm : 0);
  (void)flt_no_filter();   // made at its first use, as by the walk (the run log counts it)
  for (size_t f = 0; f < op.filtered.size(); f++) {
    const float *P = flt_penetration(op.filtered[f]);
    if (nc) std::memcpy(&op.penetrations[f * nc], P, nc * sizeof(float));
  }
}

static void operatorStep(void) {
  StsOperator &op = packed.op;
  const size_t nc = (size_t)(nctm > 0 ? nctm : 0);
  operatorPenetrations();
  if (packed.cellsRead)
    for (size_t i = 0; i < op.cells.size(); i++) {
      op.cells[i]->inflow = op.inflow[i];
      op.cells[i]->outflow = op.outflow[i];
    }
  // Each species' sum of a record is taken in a register: its terms in the same order as
  // added into the record (no sum reads another's record), so the same values.
  const StsTerm *terms = op.terms.data();
  const int *start = op.rowStart.data();
  const float *pen = op.penetrations.data();
  for (size_t i = 0; i < op.sums.size(); i++) {
    double *s = op.sums[i];
    const StsTerm *t0 = terms + start[i], *t1 = terms + start[i + 1];
    for (size_t k = 0; k < nc; k++) {
      double sum = s[k];
      for (const StsTerm *q = t0; q < t1; q++) {
        if (q->filter < 0)
          sum += q->C[k] * q->F;
        else
          sum += pen[(size_t)q->filter * nc + k] * q->C[k] * q->F;
      }
      s[k] = sum;
    }
  }
}

/* One segment of the fused pass: every row's sums of the step (the sources' terms, then the
 * paths' in the paths' order), and for the zones it updates their new mass fractions, each
 * tested (finite, not negative) as it is made. Returns false when one fails the test. */
template <bool Filtered, bool Single, bool Sources>
static bool fusedSegment(const StsSegment &g, double dt, size_t ncArg) {
  const StsFused &fu = packed.fused;
  const size_t nc = Single ? 1 : ncArg;
  const int *start = fu.start.data();
  const StsFusedTerm *terms = fu.terms.data();
  const int *filter = Filtered ? fu.filter.data() : nullptr;
  const float *pen = packed.op.penetrations.data();
  const double *M0 = fu.M0.data(), *den = fu.den.data();
  double *Mf = g.Mf, *Mf0 = g.Mf0, *Sums = g.Sums;
  const bool update = g.kind == STS_ROW_UPDATE, keepSums = g.kind == STS_ROW_REACTS;
  bool ok = true;
  for (int r = g.r0; r < g.r1; r++, Mf += nc, Mf0 += nc, Sums += nc) {
    const int q0 = start[r], q1 = start[r + 1];
    for (size_t k = 0; k < nc; k++) {
      const double C0 = Mf[k];
      Mf0[k] = C0;
      // Without sources the sums hold 0 (the pass leaves them so): they are not read.
      double sum = Sources ? Sums[k] : 0.0;
      for (int q = q0; q < q1; q++) {
        if (Filtered && filter[q] >= 0)
          sum += pen[(size_t)filter[q] * nc + k] * terms[q].C0[k] * terms[q].F;
        else
          sum += terms[q].C0[k] * terms[q].F;
      }
      if (keepSums)
        Sums[k] = sum;
      else if (Sources)
        Sums[k] = 0.0;
      if (update) {
        double C = (dt * sum + C0 * M0[r]) / den[r];
        Mf[k] = C;
        ok &= C >= 0.0 && C <= 1.7976931348623157e308;   // false for NaN too
      }
    }
  }
  return ok;
}

/* Steps 6 and 9 in one pass (the fused operator): returns false when a value it made is not
 * finite or is negative (the checks then look again, in the nodes' order). */
static bool fusedStep(float dt) {
  StsFused &fu = packed.fused;
  const size_t nc = (size_t)nctm;
  operatorPenetrations();
  if (fu.dt != dt) {   // den as the zone update forms it: dt outflow + M
    for (size_t i = 0; i < packed.zones.size(); i++) {
      const StsZoneEntry &e = packed.zones[i];
      fu.den[i] = dt * e.outflow + e.M0;
    }
    fu.dt = dt;
  }
  bool ok = true;
  const bool sources = cssLists.all || cssLists.blsAll || cssLists.dvrAll || occLists.all;
  for (const StsSegment &g : fu.segments) {
    if (fu.filters)
      ok &= nc == 1 ? fusedSegment<true, true, true>(g, dt, nc) : fusedSegment<true, false, true>(g, dt, nc);
    else if (sources)
      ok &= nc == 1 ? fusedSegment<false, true, true>(g, dt, nc) : fusedSegment<false, false, true>(g, dt, nc);
    else
      ok &= nc == 1 ? fusedSegment<false, true, false>(g, dt, nc) : fusedSegment<false, false, false>(g, dt, nc);
  }
  for (int r : fu.reacting) {
    const StsZoneEntry &e = packed.zones[(size_t)r];
    for (size_t k = 0; k < nc; k++) {
      e.Mf[k] = (dt * e.sums[k] + e.Mf0[k] * fu.M0[(size_t)r]) / fu.den[(size_t)r];
      e.sums[k] = 0.0;
    }
    sts_react(e.node, e.Mf, dt);
  }
  fu.sumsClear = true;
  return ok;
}

/* Step 1 over the lists: the junctions as always; the zones' start values. The start air
 * masses are taken again only when the airflow state moved (else they are what they were);
 * the records' air flows are kept only where leaks or terminals add to them. */
static void clearStepPacked(bool held) {
  clearJunctions();
  if (!held) {
    packed.cellsRead = stsDuctLists.leaks || stsDuctLists.terminals;
    packed.zones.clear();
    packed.zones.reserve((size_t)stsZoneCount);
    for (int z = 1; z <= stsZoneCount; z++) {
      AfNode *n = stsZones[z];
      n->mass0 = n->mass;
      StsCell *c = static_cast<StsCell *>(n->stsCell);
      if (c) {
        c->inflow = c->outflow = 0.0;
        packed.zones.push_back(StsZoneEntry{n, c, c->Mf, c->Mf0, n->Mf, n->Mf0, c->sFMf, n->mass0, 0.0,
                                            (n->flags & AFN_VARC) != 0, n->reactions != nullptr, -1});
      }
    }
    packed.nodes.clear();
    packed.nodes.reserve(packed.zones.size());
    for (const AfNode *n = afNodeList; n; n = n->next)
      if (n->Mf) packed.nodes.push_back(StsNodeMf{n->Mf, n->nr});
    // The start values: the record's (when it has its own) then the node's, per zone; runs
    // of rows that lie one after the other are copied at once.
    packed.startCopies.clear();
    size_t nc = (size_t)(nctm > 0 ? nctm : 0);
    auto copy = [&](const double *from, double *to) {
      if (!nc) return;
      StsCopyRun *last = packed.startCopies.empty() ? nullptr : &packed.startCopies.back();
      if (last && from == last->from + last->count && to == last->to + last->count)
        last->count += nc;
      else
        packed.startCopies.push_back(StsCopyRun{from, to, nc});
    };
    for (const StsZoneEntry &e : packed.zones) {
      if (e.Mf0 != e.nMf0 || e.Mf != e.nMf) copy(e.Mf, e.Mf0);
      copy(e.nMf, e.nMf0);
    }
  }
  if (packed.cellsRead)
    for (const StsZoneEntry &e : packed.zones) e.cell->inflow = e.cell->outflow = 0.0;
  // The fused pass takes the start values itself and leaves the sums at 0.
  bool fused = held && packed.fused.on;
  if (!fused)
    for (const StsCopyRun &c : packed.startCopies) std::memcpy(c.to, c.from, c.count * sizeof(double));
  if (!fused || !packed.fused.sumsClear) clearMat(sFMfZ);
  packed.fused.sumsClear = false;
  clearMat(sFMfC);
}

/* Step 9 over the lists (trace species: the air mass stays M0). */
static void zonesPacked(float dt) {
  const bool cellsRead = packed.cellsRead;
  for (const StsZoneEntry &e : packed.zones) {
    if (!e.varies) continue;
    double M0 = e.M0, M = M0;
    double den = dt * (cellsRead ? e.cell->outflow : e.outflow) + M;
    for (int k = 0; k < nctm; k++) e.Mf[k] = (dt * e.sums[k] + e.Mf0[k] * M0) / den;
    if (e.reacts) sts_react(e.node, e.Mf, dt);
  }
}

/* Steps 7 and 8: junction into zone through leaks and terminals (terminals filtered). */
static void endFlowsIn(void) {
  for (StsDuctEnd *e = stsDuctLists.leaks; e; e = e->next) {
    double F = e->F = e->link->F0 + e->link->F1;
    StsCell *z = toCell(e->link);
    if (F > 0.0) {
      if (z) {
        z->inflow += F;
        for (int k = 0; k < nctm; k++) z->sFMf[k] += e->jct->Mf[k] * F;
      }
      e->jct->outflow += F;
    } else if (F < 0.0) {
      e->jct->inflow -= F;
      if (z) z->outflow -= F;
    }
  }
  for (StsDuctEnd *e = stsDuctLists.terminals; e; e = e->next) {
    double F = e->F = e->link->F0 + e->link->F1;
    e->jct->mark = 1;
    StsCell *z = toCell(e->link);
    if (F > 0.0) {
      const float *P = flt_penetration(e->link);
      if (z) {
        z->inflow += F;
        for (int k = 0; k < nctm; k++) z->sFMf[k] += P[k] * e->jct->Mf[k] * F;
      }
      e->jct->outflow += F;
      e->jct->mark = 2;
    } else if (F < 0.0) {
      e->jct->inflow -= F;
      if (z) z->outflow -= F;
    }
  }
}

/* Step 9 for a well-mixed zone: implicit in its own outflow. */
static void zoneUpdate(AfNode *n, StsCell *c, float dt) {
  double M0 = n->mass0, M = M0;
  if (nctmNonTrace > 0) {
    double in = 0.0;
    for (int k = 0; k < nctmNonTrace; k++) in += c->sFMf[k];
    M = (in - c->outflow) * dt + M0;
    n->mass = M;
  }
  double den = dt * c->outflow + M;
  for (int k = 0; k < nctm; k++) c->Mf[k] = (dt * c->sFMf[k] + c->Mf0[k] * M0) / den;
  if (n->reactions) sts_react(n, c->Mf, dt);
}

/* Step 10: zone into junction through leaks and terminals, with the zones' new values. */
static void endFlowsOut(void) {
  bool heat = junctionTemps();
  for (int pass = 0; pass < 2; pass++) {
    for (StsDuctEnd *e = pass ? stsDuctLists.terminals : stsDuctLists.leaks; e; e = e->next) {
      if (!(e->F < 0.0)) continue;
      double f = -e->F;
      const double *C = upTo(e->link);
      const float *P = pass ? flt_penetration(e->link) : nullptr;
      for (int k = 0; k < nctm; k++) e->jct->sFMf[k] += (P ? P[k] : 1.0f) * C[k] * f;
      if (heat) {
        const AfNode *z = e->link->to;
        e->jct->cpIn += z->cp * f;
        e->jct->hIn += z->cp * f * z->T;
      }
    }
  }
}

/* A junction whose inflows are all in: with a duct volume (and no duct columns) mixed over
 * the step like a zone, else the flow-weighted mean of what flows in. */
static void junctionFinish(StsJunction *j, float dt, bool useMass) {
  AfNode *n = j->node;
  if (useMass && n->mass0 > 0.0) {
    double M0 = n->mass0;
    double M = (j->inflow - j->outflow) * dt + M0;
    double den = dt * j->outflow + M;
    if (den > 0.0)
      for (int k = 0; k < nctm; k++) j->Mf[k] = (dt * j->sFMf[k] + n->Mf0[k] * M0) / den;
  } else if (j->inflow > 0.0) {
    for (int k = 0; k < nctm; k++) j->Mf[k] = j->sFMf[k] / j->inflow;
  }
}

static StsJunction *downstream(const StsDuct *d) { return d->F > 0.0 ? d->m : d->n; }
static StsJunction *upstream(const StsDuct *d) { return d->F > 0.0 ? d->n : d->m; }

static char markLetter(const StsJunction *j) { return "JRS"[j && j->mark >= 0 && j->mark <= 2 ? j->mark : 0]; }

static bool fanKind(const FlowElement *e) { return e && (e->kind == AFE_DCT_FAN || e->kind == AFE_DCT_CMF || e->kind == AFE_DCT_CVF); }

static void sequenceFailed(int waiting) {
  const char *at = secToTime(simClock._stepEndTime);
  xlog_printf("\n*** Duct sequencing failed at %s\n", at);
  xlog_printf("Still to be sequenced:\n");
  xlog_printf("  Duct   From    To   Net  Flow [kg/s]  F-elt\n");
  for (int i = 0; i < waiting; i++) {
    StsDuct *d = ductWait[i];
    xlog_printf(" %5d %5d%c", d->nr, d->n ? d->n->nr : 0, markLetter(d->n));
    if (d->n && d->n->node->sumAbsF <= d->n->node->absThreshold) xlog_printf(" **");
    xlog_printf(" %5d%c", d->m ? d->m->nr : 0, markLetter(d->m));
    if (d->m && d->m->node->sumAbsF <= d->m->node->absThreshold) xlog_printf(" **");
    const FlowElement *e = d->link ? d->link->element : nullptr;
    xlog_printf("  %3d %12.3e  %s", d->n ? d->n->network : 0, d->F, e && e->kind >= 0 && e->kind < AFE_FILE_KINDS ? AfeKindKeywords[e->kind] : "");
    if (fanKind(e)) xlog_printf(" ***");
    xlog_printf("\n");
  }
  xlog_printf("Do the ducts form a loop with fans?\n");
  xlog_flush();
  errorReport(FATAL, __FILE__, __LINE__, "Duct sequencing failed, see XLog file", "");
}

/* Orders the ducts so that each comes after every duct that flows into its upstream
 * junction; a loop is broken at its weakest link, the duct carrying the smallest share of
 * its downstream junction's inflow. */
static int sts_duct_sequence(void) {
  for (StsJunction *j = stsDuctLists.junctions; j; j = j->next) j->inCount = 0;
  int waiting = 0;
  for (StsDuct *d = stsDuctLists.ducts; d; d = d->next) {
    d->F = d->link->F0 + d->link->F1;
    ductWait[waiting++] = d;
    if (d->F == 0.0 || !d->n || !d->m) continue;
    double f = fabs(d->F);
    downstream(d)->inCount++;
    downstream(d)->inflow += f;
    upstream(d)->outflow += f;
  }
  for (StsJunction *j = stsDuctLists.junctions; j; j = j->next) j->countdown = j->inCount;
  int ordered = 0;
  while (waiting > 0) {
    int kept = 0, taken = 0;
    for (int i = 0; i < waiting; i++) {
      StsDuct *d = ductWait[i];
      if (d->F == 0.0 || !d->n || !d->m) {
        ductOrder[ordered++] = d;
        taken++;
      } else if (upstream(d)->countdown == 0) {
        ductOrder[ordered++] = d;
        downstream(d)->countdown--;
        taken++;
      } else {
        ductWait[kept++] = d;
      }
    }
    waiting = kept;
    if (taken > 0 || waiting == 0) continue;
    // Weakest link: first among ducts whose downstream junction waits for this one alone.
    int best = -1;
    double ratio = 1.0;
    for (int pass = 0; pass < 2 && best < 0; pass++) {
      for (int i = 0; i < waiting; i++) {
        StsJunction *m = downstream(ductWait[i]);
        if (!(m->inflow > 0.0) || (pass == 0 && m->countdown > 1)) continue;
        double r = fabs(ductWait[i]->F) / m->inflow;
        if (r < ratio) {
          ratio = r;
          best = i;
        }
      }
    }
    if (best < 0) sequenceFailed(waiting);
    StsDuct *d = ductWait[best];
    ductOrder[ordered++] = d;
    // Its flow is already in the junction's inflow (counted above): only the countdown moves.
    downstream(d)->countdown--;
    xlog_printf("%s Weakest Link: %d, ratio %.5f\n", secToTime(simClock._stepEndTime), d->nr, ratio);
    for (int i = best; i + 1 < waiting; i++) ductWait[i] = ductWait[i + 1];
    waiting--;
  }
  return ordered;
}

static void sts_jct_update(float dt) {
  for (StsJunction *j = stsDuctLists.junctions; j; j = j->next) {
    j->countdown = j->inCount;
    if (j->inCount == 0) junctionFinish(j, dt, !oneDimDucts());
  }
}

static void sts_duct_update(int count, float dt) {
  sts_jct_update(dt);
  for (int i = 0; i < count; i++) {
    StsDuct *d = ductOrder[i];
    if (d->F == 0.0 || !d->n || !d->m) continue;
    StsJunction *m = downstream(d), *u = upstream(d);
    const float *P = flt_penetration(d->link);
    double f = fabs(d->F);
    for (int k = 0; k < nctm; k++) m->sFMf[k] += f * P[k] * u->Mf[k];
    if (--m->countdown == 0) junctionFinish(m, dt, true);
  }
}

static void sts_duct_update_1d(int count, float dt) {
  sts_jct_update(dt);
  for (int i = 0; i < count; i++) {
    StsDuct *d = ductOrder[i];
    sts_duct_1d(d, dt);
    if (d->F == 0.0 || !d->n || !d->m) continue;
    StsJunction *m = downstream(d);
    const float *P = flt_penetration(d->link);
    double f = fabs(d->F);
    const double *Cout = sts_duct_outflow(d);
    for (int k = 0; k < nctm; k++) m->sFMf[k] += f * P[k] * Cout[k];
    if (--m->countdown == 0 && m->inflow > 0.0)
      for (int k = 0; k < nctm; k++) m->Mf[k] = m->sFMf[k] / m->inflow;
  }
}

/* Junction temperatures: the enthalpy that flows in (J/s) over the heat capacity flow. */
static void junctionTemperature(StsJunction *j, float dt) {
  AfNode *n = j->node;
  if (n->tempSource) return;
  double M = n->mass;
  if (M > 0.0 && n->cp > 0.0f)
    n->T = (n->cp * M * n->T + dt * j->hIn) / ((dt * j->inflow + M) * n->cp);
  else if (j->inflow > 0.0 && j->cpIn > 0.0)
    n->T = j->hIn / j->cpIn;
}

static void sts_node_update(int count, float dt) {
  for (StsJunction *j = stsDuctLists.junctions; j; j = j->next) {
    AfNode *n = j->node;
    if (nctmNonTrace > 0) {
      double cp = 0.0;
      for (int k = 0; k < nctmNonTrace; k++) cp += n->Mf[k] * Ctm[k]->Cp;
      n->cp = (float)cp;
    }
    j->countdown = j->inCount;
    if (j->inCount == 0) junctionTemperature(j, dt);
  }
  for (int i = 0; i < count; i++) {
    StsDuct *d = ductOrder[i];
    if (d->F == 0.0 || !d->n || !d->m) continue;
    StsJunction *m = downstream(d), *u = upstream(d);
    double f = fabs(d->F);
    m->cpIn += f * u->node->cp;
    m->hIn += f * u->node->cp * u->node->T;
    if (--m->countdown == 0) junctionTemperature(m, dt);
  }
}

/* NaN passes the test for negatives: every integrator's results pass the same finite check
 * first (it reports the first value that is not finite, of the nodes, then the stores), then
 * the first node with a negative fraction is reported. One look at every node finds both. */
static void resultChecks(void) {
  bool finite = true;
  const AfNode *negative = nullptr;
  for (const AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf) continue;
    for (int k = 0; k < nctm; k++) {
      finite &= std::isfinite(n->Mf[k]);
      if (n->Mf[k] < 0.0 && !negative) negative = n;
    }
  }
  if (!finite || cssLists.blsAll || cssLists.dvrAll) mf_check_finite(0, nctm, cssLists.blsAll, cssLists.dvrAll);
  if (negative) errorReport(FATAL, __FILE__, __LINE__, "Mf < 0, node ", fmtInt(negative->nr), "");
}

/* resultChecks over the list of the nodes with mass fractions (the same nodes, in order). */
static void resultChecksPacked(void) {
  bool finite = true;
  const StsNodeMf *negative = nullptr;
  for (const StsNodeMf &n : packed.nodes) {
    for (int k = 0; k < nctm; k++) {
      finite &= std::isfinite(n.Mf[k]);
      if (n.Mf[k] < 0.0 && !negative) negative = &n;
    }
  }
  if (!finite || cssLists.blsAll || cssLists.dvrAll) mf_check_finite(0, nctm, cssLists.blsAll, cssLists.dvrAll);
  if (negative) errorReport(FATAL, __FILE__, __LINE__, "Mf < 0, node ", fmtInt(negative->nr), "");
}

/* The ducts' and junctions' part of a step, after the zones: the duct cells in flow order
 * (1-D or well mixed), then the junctions' temperatures where they carry them. */
static void ductsStep(float dt) {
  if (ductCount > 0) {
    int count = sts_duct_sequence();
    if (oneDimDucts())
      sts_duct_update_1d(count, dt);
    else
      sts_duct_update(count, dt);
    if (junctionTemps()) sts_node_update(count, dt);
  } else if (stsDuctLists.junctions) {
    sts_jct_update(dt);
  }
}

/* ---- the step ------------------------------------------------------------------------------ */

/* The step over the packed lists (packedStep): the same steps in the same order. */
static void solvePacked(float dt, const StepChanges &ch) {
  bool held = step_still_holds(packed.seen, ch, STEP_STATE);
  clearStepPacked(held);
  if (cssLists.all || cssLists.blsAll || cssLists.dvrAll || occLists.all)
    css_assemble_sts(CssSet{cssLists.all, cssLists.blsAll, cssLists.dvrAll, occLists.all}, dt);
  if (runMode.afTransient && afResolveFlag) {   // (the step's changes then say so: never held)
    af_density();
    if (afMat) sim_solve_af(afMat, 1.0f / dt);
    if (simRc && simRc->wpctrig) afResolveFlag = 0;
  }
  stabilityCheck(dt, ch);
  if (!held) {
    listPathFlows();
    makeOperator();
    makeFused();
  }
  pathListSeen = StepSeen();   // the walk's own look finds the list again
  if (packed.fused.on) {
    bool ok = fusedStep(dt);   // (no leaks or terminals: nothing for step 7 or 8)
    endFlowsOut();
    ductsStep(dt);
    for (const StsNodeMf &n : packed.fused.others)
      for (int k = 0; k < nctm; k++) ok &= n.Mf[k] >= 0.0 && n.Mf[k] <= 1.7976931348623157e308;
    if (!ok || cssLists.blsAll || cssLists.dvrAll) resultChecksPacked();
    return;
  }
  operatorStep();
  endFlowsIn();
  zonesPacked(dt);
  endFlowsOut();
  ductsStep(dt);
  resultChecksPacked();
}

unsigned solve_STS(float dt, const StepChanges &ch) {
  unsigned changes = 0;
  runStats.solveSts++;
  if (packedStep(ch)) {
    solvePacked(dt, ch);
    return changes;   // no 1-D zone, no non-trace species: nothing more moved
  }
  packed.seen = StepSeen();
  packed.fused.sumsClear = false;
  clearStep();
  if (cssLists.all || cssLists.blsAll || cssLists.dvrAll || occLists.all)
    css_assemble_sts(CssSet{cssLists.all, cssLists.blsAll, cssLists.dvrAll, occLists.all}, dt);
  if (runMode.afTransient && afResolveFlag) {
    af_density();
    if (afMat) sim_solve_af(afMat, 1.0f / dt);
    if (simRc && simRc->wpctrig) afResolveFlag = 0;
  } else {
    changes |= mf_steady_airflow_follows_sources();   // the assembly above set the sources
  }
  stabilityCheck(dt, ch);
  pathFlows(ch);
  endFlowsIn();
  for (int z = 1; z <= stsZoneCount; z++) {
    AfNode *n = stsZones[z];
    if (!(n->flags & AFN_VARC)) continue;
    if (n->cdzn) {
      if (CDZsim(n->cdzn, dt)) changes |= STEP_DENSITIES;
    } else if (n->stsCell) {
      zoneUpdate(n, static_cast<StsCell *>(n->stsCell), dt);
    }
  }
  endFlowsOut();
  ductsStep(dt);
  resultChecks();
  if (nctmNonTrace > 0) {
    mf_node_gas_const();
    if (junctionTemps()) mf_node_cp();
  }
  return changes;
}

unsigned sts_step(float dt, const StepChanges &ch) {
  unsigned changes = solve_STS(dt, ch);
  StepChanges now = ch;   // the gage pressures read the densities the step itself moved
  now.bits |= changes;
  changes |= af_gage_pressure(now);
  if (runMode.mf != MfMode::None) flt_summary_step(dt);
  return changes;
}

