// sim-bldg-flow: the building airflow test and the pieces of the ".val" report it shares
// with the pressurization test. The single contaminant is an outdoor-air tracer: the
// ambient holds mass fraction 1, so each node's steady value is its share of outdoor air.
#include "sim-bldg-flow.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "af-net.h"
#include "shell-env.h"
#include "error-trap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-log.h"
#include "sim-calendar.h"
#include "sim-common.h"
#include "run-state.h"
#include "string-util.h"
#include "time-convert.h"

// Solves one steady state with the tracer set up beforehand, then turns the link flows into
// per-zone totals, air change rates and a report. The Flows matrix is the shared state:
// fillZoneRows sets its volume, temperature, density and pressure columns, classify_flows sums
// link flows into the rest, and the table writers only read it. The solve has to come before
// classification, and both fillers before the building rate, which divides by row 0's volume. Zone
// numbers index the rows directly, so one outside 0..nzone stops the run.
static const double STD_AIR_DENSITY = 1.2041;    // kg/m3
static const double CUFT_PER_M3 = 35.314667;

/* ---- shared with the pressurization test ------------------------------------------- */

int bldg_zone_count(void) {
  // The count doubles as the highest valid zone number, so the numbering must have no gaps: zones
  // 1, 2 and 4 count as 3, and zone 4 then fails as invalid.
  int n = 0;
  for (const AfNode *nd = afNodeList; nd; nd = nd->next)
    if (nd->kind == AFN_KIND_ZONE && nd != afAmbient) n++;
  return n;
}

static char zoneClass(const AfNode *n) {
  // The order of the tests matters: the ambient also carries AFN_AMBT and would otherwise read as
  // 'U', and a system zone stays 'S' even when flagged unconditioned.
  if (n == afAmbient) return 'A';
  if (n->flags & AFN_AHSZ) return 'S';
  if (n->flags & AFN_AMBT) return 'U';
  return 'C';
}

/* Zone class letter by zone number ("cu", 0..nzone and an end): 'A' ambient, 'S' system
 * zone, 'U' unconditioned, 'C' conditioned. */
static IdxVec<char> zoneClasses(int nzone) {
  IdxVec<char> cu = alc_v<char>(0, nzone + 1, "cu");
  for (const AfNode *n = afNodeList; n; n = n->next) {
    if (n->kind != AFN_KIND_ZONE) continue;
    int z = n == afAmbient ? 0 : n->itemNr;
    if (z < 0 || z > nzone) errorReport(FATAL, __FILE__, __LINE__, "Invalid zone number: ", fmtInt(z), "");
    cu[z] = zoneClass(n);
  }
  return cu;
}

BldgVolumes bldg_volumes(void) {
  BldgVolumes v = {};
  for (const AfNode *n = afNodeList; n; n = n->next) {
    if (n == afAmbient) continue;
    if (n->kind == AFN_KIND_ZONE && !(n->volume > 0.0f)) v.missing++;
    double vol = n->volume > 0.0f ? n->volume : 0.0;
    if (!(n->flags & AFN_AMBT)) v.building += vol;
    if (n->kind != AFN_KIND_ZONE || zoneClass(n) == 'S') v.ducts += vol;
    else if (zoneClass(n) == 'U') v.unconditioned += vol;
    else v.conditioned += vol;
  }
  return v;
}

FILE *bldg_open_report(void) {
  char path[PRJ_PATH];
  FILE *f = nullptr;
  if (PathMerge(path, sizeof path, _pdrive, _pdir, _prjname, ".val") >= 0) f = open_output_file(path, "w");
  if (!f) errorReport(FATAL, __FILE__, __LINE__, "Could not open VAL file; is it already open?", "");
  return f;
}

void bldg_write_volumes(FILE *f, const BldgVolumes &v) {
  const struct {
    const char *title;
    double m3;
  } blocks[] = {{"Conditioned zones", v.conditioned},
                {"Ducts & AHS (conditioned)", v.ducts},
                {"Unconditioned zones", v.unconditioned}};
  for (const auto &b : blocks) fprintf(f, "%s\n%.2f\tm^3\n%.1f\tcuft\n", b.title, b.m3, b.m3 * CUFT_PER_M3);
}

/* ---- classification ----------------------------------------------------------------- */

/* Zone number of a link end, FATAL when it is not a zone of 0..nzone. */
static int zoneOf(const AfNode *n, int nzone, const char *what, int nr) {
  int z = n->kind == AFN_KIND_ZONE ? (n == afAmbient ? 0 : n->itemNr) : -1;
  if (z < 0 || z > nzone) {
    char buf[32];
    snprintf(buf, sizeof buf, "%d", n->kind == AFN_KIND_ZONE ? n->itemNr : -1);
    errorReport(FATAL, __FILE__, __LINE__, "Invalid zone number: ", buf, what, fmtInt(nr), "");
  }
  return z;
}

static double outdoorShare(const AfNode *n) { return n->Mf && nctm > 0 ? n->Mf[0] : 0.0; }

/* Flow q (kg/s) from zone i (node a) to zone j (node b), or |q| back from j to i when q is
 * 0 or less: into one zone by the other's class, out of the other by the first's. */
static void generalRule(IdxMat<double> &F, int i, const AfNode *a, int j, const AfNode *b, double q) {
  // Each flow is booked in both zones' rows. For conditioned zones i = 1 and j = 2 with q = -0.2,
  // into is 1 and from is 2: row 1 gains 0.2 in FM_CZONE, row 2 gains 0.2 in TO_CZONE. A system
  // zone counts as conditioned here.
  bool forward = q > 0.0;
  int into = forward ? j : i, from = forward ? i : j;
  char fromClass = zoneClass(forward ? a : b), intoClass = zoneClass(forward ? b : a);
  double m = fabs(q);
  F(into, from == 0 ? FM_AMBT : fromClass == 'U' ? FM_UZONE : FM_CZONE) += m;
  F(from, into == 0 ? TO_AMBT : intoClass == 'U' ? TO_UZONE : TO_CZONE) += m;
}

static void classifyDuctEnd(IdxMat<double> &F, const AfLink *L, int nzone, int fm, int to, int oa) {
  int j = zoneOf(L->to, nzone, " terminal: ", L->nr);
  // Positive F0 enters the zone with the outdoor share of the upstream node: 0.2 kg/s at a share
  // of 0.25 adds 0.05 to the oa column. Otherwise the zone loses air and only the to column grows.
  if (L->F0 > 0.0) {
    F(j, fm) += L->F0;
    F(j, oa) += outdoorShare(L->from) * L->F0;
  } else {
    F(j, to) += fabs(L->F0);
  }
}

static void classifyFan(IdxMat<double> &F, int i, int j, double F0) {
  if (F0 > 0.0) {
    F(j, FM_FAN) += F0;
    F(i, TO_FAN) += F0;
    // Fan air from outdoors counts as oaFan, not as fmAmbt (which the general rule adds).
    if (i == 0) {
      F(j, OA_FAN) += F0;
      // The caller also runs the general rule on this flow, which adds F0 to FM_AMBT, so the
      // subtraction nets it out. For 0.3 kg/s from outdoors, fmFan and oaFan gain 0.3 and fmAmbt
      // ends at -0.3 + 0.3 = 0.
      F(j, FM_AMBT) -= F0;
    }
  } else {
    double a = fabs(F0);
    F(i, FM_FAN) += a;
    F(j, TO_FAN) += a;
    if (j == 0) {
      F(i, OA_FAN) += a;
      F(i, FM_AMBT) -= a;
    }
  }
}

void classify_flows(IdxMat<double> &Flows) {
  // The matrix's last row sets the highest zone number. Flows are accumulated, so columns 0..17
  // must be zero on entry and a second call would double them.
  int nzone = Flows.r1;
  for (const AfLink *L = afLinkList; L; L = L->next) {
    if (L->kind == AFL_KIND_TERMINAL) {
      classifyDuctEnd(Flows, L, nzone, FM_TERM, TO_TERM, OA_TERM);
      continue;
    }
    if (L->kind == AFL_KIND_LEAK) {
      classifyDuctEnd(Flows, L, nzone, FM_LEAK, TO_LEAK, OA_LEAK);
      continue;
    }
    if (L->kind != AFL_KIND_PATH) continue;
    int i = zoneOf(L->from, nzone, " path: ", L->itemNr);
    int j = zoneOf(L->to, nzone, " path: ", L->itemNr);
    if (L->F1 != 0.0) generalRule(Flows, i, L->from, j, L->to, L->F1);
    int kind = L->element ? L->element->kind : -1;
    if (kind == AFE_AHS_SR) {
      // A path starting in a system zone is supply and credits only the receiving zone; otherwise
      // it is a return and is booked only on the zone it leaves. F0 keeps its sign, and the
      // general rule is skipped so that the flow is not also booked as zone to zone.
      if (L->from->flags & AFN_AHSZ) {
        Flows(j, FM_AHS) += L->F0;
        Flows(j, OA_AHS) += outdoorShare(L->from) * L->F0;
      } else {
        Flows(i, TO_AHS) += L->F0;
      }
      continue;
    }
    if (kind == AFE_AHS_XOR) {
      if (i == 0) Flows(0, TO_AHS) += L->F0;
      if (j == 0) Flows(0, FM_AHS) += L->F0;
      continue;
    }
    if (kind == AFE_FAN_CMF || kind == AFE_FAN_CVF || kind == AFE_FAN_FAN) classifyFan(Flows, i, j, L->F0);
    generalRule(Flows, i, L->from, j, L->to, L->F0);
  }
}

/* ---- the airflow test ----------------------------------------------------------------- */

/* Time of day and day index of the report: daylight saving moves the clock an hour on,
 * into the next weekday past midnight. */
static void reportTime(int32_t *t, int *d) {
  *t = simClock._stepEndTime;
  *d = simCal.dayType - 1;
  if (simCal.dst) {
    *t += 3600;
    // Exactly 86400 stays as 24:00 of the same day. 84600 (23:30) becomes 88200, then 1800 (00:30)
    // of the next day; weekday 7 gives index 0, the Sunday entry of dayNames.
    if (*t > 86400) {
      *t -= 86400;
      *d = simCal.weekday % 7;
    }
  }
}

static void tracerStart(void) {
  for (AfNode *n = afNodeList; n; n = n->next)
    for (int k = 0; k < nctm; k++) {
      if (n->Mf) n->Mf[k] = 0.0;
      if (n->Mf0) n->Mf0[k] = 0.0;
    }
  // Has to follow the loop, which clears the ambient too. The whole setup runs before
  // sim_init_steady, so the solution starts with outdoor air in the ambient alone.
  if (afAmbient && nctm > 0) {
    if (afAmbient->Mf) afAmbient->Mf[0] = 1.0;
    if (afAmbient->Mf0) afAmbient->Mf0[0] = 1.0;
  }
}

static void fillZoneRows(IdxMat<double> &F, int nzone, const BldgVolumes &v) {
  for (const AfNode *n = afNodeList; n; n = n->next) {
    if (n->kind != AFN_KIND_ZONE) continue;
    int z = n == afAmbient ? 0 : n->itemNr;
    if (z < 0 || z > nzone) errorReport(FATAL, __FILE__, __LINE__, "Invalid zone number: ", fmtInt(z), "");
    // Row 0 takes the building's volume, not the ambient node's, because the building rate divides
    // by it. The -1 of a zone without volume avoids a division by zero and shows up as a negative
    // rate.
    F(z, BF_VOL) = z == 0 ? v.building : n->volume > 0.0f ? n->volume : -1.0;
    F(z, BF_TEMP) = n->T - 273.15;
    F(z, BF_DENS) = n->rho;
    F(z, BF_PRES) = n->Pgage;
  }
  // A building without volume has no air change rate: it reads as negative, like a zone's.
  if (!(F(0, BF_VOL) > 0.0)) F(0, BF_VOL) = -1.0;
}

static double sumCols(const IdxMat<double> &F, int z, std::initializer_list<int> cols) {
  double s = 0.0;
  for (int c : cols) s += F(z, c);
  return s;
}

static void writeZoneTable(FILE *f, const IdxMat<double> &F, const IdxVec<char> &cu, int nzone) {
  int shown = 0;
  for (int z = 1; z <= nzone; z++)
    if (cu[z] != 'S') shown++;
  if (nzone <= 0) {
    fprintf(f, "\nZones:\t0\n");
    return;
  }
  fprintf(f, "Zones:\t%d\t\t flows [ACH]\n", shown);
  fprintf(f, "zone\tC/U\tSupply\tRet/Exh\tOA sys\tOA tot\tCirc tot\tP [Pa]\tT [C]\tVol [m^3]\n");
  for (int z = 1; z <= nzone; z++) {
    if (cu[z] == 'S') continue;
    // With 1.2 kg/m3 and 300 m3, k = 3600 / 360 = 10, so 0.05 kg/s prints as 0.5 air changes per
    // hour.
    double k = 3600.0 / (F(z, BF_DENS) * F(z, BF_VOL));   // 1/h per kg/s
    double oaSys = sumCols(F, z, {OA_TERM, OA_LEAK, OA_AHS, OA_FAN});
    fprintf(f, "%d\t%c", z, cu[z]);
    fprintf(f, "\t%.5g", sumCols(F, z, {FM_TERM, FM_LEAK, FM_AHS, FM_FAN}) * k);
    fprintf(f, "\t%.5g", sumCols(F, z, {TO_TERM, TO_LEAK, TO_AHS, TO_FAN}) * k);
    fprintf(f, "\t%.5g", oaSys * k);
    // Outdoor fan air is not counted twice: classifyFan took it out of FM_AMBT, and it enters
    // through OA_FAN in oaSys.
    fprintf(f, "\t%.5g", (F(z, FM_AMBT) + oaSys) * k);
    // TO_FAN is left out because the general rule already put the fan flow in TO_CZONE, TO_UZONE
    // or TO_AMBT.
    fprintf(f, "\t%.2f", sumCols(F, z, {TO_TERM, TO_LEAK, TO_AHS, TO_CZONE, TO_UZONE, TO_AMBT}) * k);
    fprintf(f, "\t%.1f\t%.1f\t%.1f\n", F(z, BF_PRES), F(z, BF_TEMP), F(z, BF_VOL));
  }
}

/* Half the flow magnitudes through a junction: what passes through it (kg/s). */
static double throughput(const AfNode *n) {
  double s = 0.0;
  for (const AfLink *L = afLinkList; L; L = L->next)
    if (L->from == n || L->to == n) s += fabs(L->F0) + fabs(L->F1);
  // Balanced flow meets the junction twice, entering and leaving: 0.2 in and 0.2 out sum to 0.4,
  // halved to 0.2.
  return 0.5 * s;
}

static void writeJunctionTable(FILE *f) {
  int njct = 0;
  for (const AfNode *n = afNodeList; n; n = n->next)
    if (n->kind == AFN_KIND_JUNCTION || n->kind == AFN_KIND_TERMINAL) njct++;
  if (njct == 0) {
    fprintf(f, "\nJunctions:\t0\n");
    return;
  }
  fprintf(f, "\nJunctions:\t%d\n", njct);
  fprintf(f, "junction\tJ/T\tOA [%%]\tFlow [kg/s]\tP [Pa]\tT [C]\tVol [m^3]\n");
  for (const AfNode *n = afNodeList; n; n = n->next) {
    if (n->kind != AFN_KIND_JUNCTION && n->kind != AFN_KIND_TERMINAL) continue;
    if (n->itemNr < 1 || n->itemNr > njct)
      errorReport(FATAL, __FILE__, __LINE__, "Invalid junction number: ", fmtInt(n->itemNr), "");
    fprintf(f, "%d\t%c\t%.1f", n->itemNr, n->kind == AFN_KIND_TERMINAL ? 'T' : 'J', outdoorShare(n) * 100.0);
    double q = throughput(n);
    if (q > 1e-12) fprintf(f, "\t %.5g", q);
    else fprintf(f, "\t 0");
    fprintf(f, "\t%.1f\t%.1f\t%.2f\n", n->Pgage, n->T - 273.15, n->volume);
  }
}

static void writeClassifiedTable(FILE *f, const IdxMat<double> &F, const IdxVec<char> &cu, int nzone) {
  int rows = 0;
  for (int z = 0; z <= nzone; z++)
    if (cu[z] != 'S') rows++;
  fprintf(f, "\nClassified Zone Airflows for %s%s\n\n", _prjname, _pext);
  fprintf(f, "Zones:\t%d\t\t flows [kg/s]\n", rows);
  fprintf(f, "zone\tC/U\tVol [m^3]\tDens [kg/m^3]"
             "\tfmTerm\tfmLeak\tfmAHS\tfmFan\tfmCzone\tfmUzone\tfmAmbt"
             "\ttoTerm\ttoLeak\ttoAHS\ttoFan\ttoCzone\ttoUzone\ttoAmbt"
             "\toaTerm\toaLeak\toaAHS\toaFan\n");
  for (int z = 0; z <= nzone; z++) {
    if (cu[z] == 'S') continue;
    fprintf(f, "%d\t%c\t%.5g\t%.5g", z, cu[z], F(z, BF_VOL), F(z, BF_DENS));
    for (int c = FM_TERM; c <= OA_FAN; c++) fprintf(f, "\t%.5g", F(z, c));
    fprintf(f, "\n");
  }
}

// Indexed by day type minus 1: entries 7..11 print the special day types as their numbers, 8 to
// 12.
static const char *const dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                                       "8",      "9",      "10",      "11",        "12"};

void sim_bldg_flow(void) {
  RunControl *rc = simRc;
  int32_t t;
  int d;
  reportTime(&t, &d);
  xlog_printf("Building airflow test called\n");
  // Makes steadyPasses do a single pass at the run's own tolerance, afrcnvg.
  rc->cnvgSS = 0;
  tracerStart();
  sim_init_steady(1);

  int nzone = bldg_zone_count();
  IdxVec<char> cu = zoneClasses(nzone);
  IdxMat<double> Flows = alc_m<double>(0, nzone, 0, BF_COLUMNS - 1, "Flows");
  BldgVolumes vols = bldg_volumes();
  if (vols.missing > 0)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "All zones must have volumes to compute air exchange rates", "");
  fillZoneRows(Flows, nzone, vols);
  classify_flows(Flows);

  // Outdoor air arrives by two routes: drawn from the ambient by terminals, leaks and systems, or
  // entering conditioned zones directly. Air from unconditioned zones counts wholly as outdoor
  // air. OA_FAN is needed because FM_AMBT no longer holds fan air; the ambient's TO_FAN would
  // count the same air again.
  double outdoor = Flows(0, TO_TERM) + Flows(0, TO_LEAK) + Flows(0, TO_AHS);   // kg/s
  for (int z = 1; z <= nzone; z++)
    if (cu[z] == 'C') outdoor += Flows(z, FM_AMBT) + Flows(z, FM_UZONE) + Flows(z, OA_FAN);
  // Uses standard density, not the zones' own: 0.1 kg/s in 300 m3 gives 360 / 361.23, about 0.997
  // per hour.
  double ach = outdoor * 3600.0 / (Flows(0, BF_VOL) * STD_AIR_DENSITY);

  FILE *f = bldg_open_report();
  fprintf(f, "Airflow Summary for %s%s\n\n", _prjname, _pext);
  fprintf(f, "Ambient T:\t%.2f\tC\n", afAmbient ? afAmbient->T - 273.15 : 0.0);
  fprintf(f, "Pressure: \t%.2f\tPa\n", afSim.Pb);
  fprintf(f, "Wind spd: \t%.2f\tm/s\n", afSim.Ws);
  fprintf(f, "Wind dir: \t%.2f\tdeg\n", afSim.Wd);
  fprintf(f, "Time:     \t%s\t%s\n\n", secToTime(t), d >= 0 && d < 12 ? dayNames[d] : "");
  fprintf(f, "Bldg ACH:\t%.3f\n\n", ach);
  if (rc->valZ) writeZoneTable(f, Flows, cu, nzone);
  if (rc->valD) writeJunctionTable(f);
  if (rc->valC) writeClassifiedTable(f, Flows, cu, nzone);
  fprintf(f, "\nVolumes: %s\n", _prjname);
  bldg_write_volumes(f, vols);
  // Kept with the SIM record of the state it reports, all or none at the run's end.
  if (close_output_file(f, 1) != 0) errorReport(FATAL, __FILE__, __LINE__, "Could not write VAL file", "");

  Flows = free_m(Flows, "Flows");
  cu = free_v(cu, "cu");
}
