// sim-bldg-pres: the building pressurization test and its ".val" report. The test air is
// standard-temperature air at the barometric pressure; the reported flow is what leaks
// through the paths between conditioned and unconditioned space (the ambient included).
#include "sim-bldg-pres.h"

#include <cmath>
#include <vector>

#include "af-net.h"
#include "shell-env.h"
#include "error-trap.h"
#include "prj-types.h"
#include "run-log.h"
#include "sim-bldg-flow.h"
#include "sim-common.h"
#include "run-state.h"
#include "string-util.h"

// Forces the network into a test state and measures its leakage. sim_bldg_pres overwrites
// temperatures, fixed node pressures and wind, calls bldg_pres_fans_off and then solves; the
// changes stay in the shared nodes, links and elements, and nothing here restores them. Afterwards
// it walks the links twice with the same isBoundaryPath filter, first for the total and then for
// the detail rows, so the rows add up to the total.
static const double TEST_T = 293.15;                // K
static const double R_T_TEST = 84150.17325;         // 287.055 J/(kg K) x 293.15 K
static const double PA_PER_INH2O = 248.84;
static const double PA_PER_INHG = 3386.42;
static const double SCFM_PER_KGS = 2118.88;          // cfm per m3/s
static const double LBFT3_PER_KGM3 = 0.0624279606;

/* The multiplier value of everything switched off: always 0. */
static float offValue = 0.0f;

static bool isFanOrSupply(int kind) {
  return kind == AFE_FAN_CMF || kind == AFE_FAN_CVF || kind == AFE_FAN_FAN || kind == AFE_DCT_FAN ||
         kind == AFE_DCT_CMF || kind == AFE_DCT_CVF || kind == AFE_AHS_SR;
}

void bldg_pres_fans_off(void) {
  std::vector<const FlowElement *> scaled;   // fan_fan elements whose fan-off orifice is done
  for (AfLink *L = afLinkList; L; L = L->next) {
    if (L->kind == AFL_KIND_TERMINAL && (L->to->flags & AFN_AMBT) && L->element) {
      static_cast<TermElemData *>(L->element->data)->A *= 0.001f;
      // Replaces whatever drove this link's multiplier. The area cut above acts on the element's
      // data, so calling this function again would shrink it by another factor of 1000.
      L->multValue = &offValue;
    } else if (L->kind == AFL_KIND_LEAK && L->duct) {
      L->duct->v[DLD_LEAK] *= 0.0001f;
    }
    FlowElement *e = L->element;
    if (!e || !isFanOrSupply(e->kind)) continue;
    L->multValue = &offValue;
    if (e->kind != AFE_FAN_FAN) continue;
    bool done = false;
    // lam and turb belong to the element, not the link: without this check an element used by
    // three links would be scaled by 1e-9 instead of 1e-3.
    for (const FlowElement *s : scaled) done = done || s == e;
    if (done) continue;
    scaled.push_back(e);
    AfeFanData *f = afeFan(e);
    f->lam *= 0.001f;
    f->turb *= 0.001f;
  }
}

/* The flow through a boundary path (kg/s): both directions of a two-way opening. */
static double pathFlow(const AfLink *L, bool report) {
  // Magnitudes are used, so the direction of the path does not matter. Only the totalling pass
  // sets report; the detail rows would otherwise raise the same error again.
  double f = fabs(L->F0);
  if (L->element && L->element->kind == AFE_DOR_PL2) return f + fabs(L->F1);
  if (L->F1 != 0.0 && report)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Unexpected 2nd flow, path ", fmtInt(L->itemNr), "; call Orvik", "");
  return f;
}

static bool isBoundaryPath(const AfLink *L) {
  if (L->kind != AFL_KIND_PATH) return false;
  bool a = (L->from->flags & AFN_AMBT) != 0, b = (L->to->flags & AFN_AMBT) != 0;
  // Exactly one end must be flagged: a path from the ambient to an unconditioned zone, or between
  // two conditioned zones, does not cross the boundary.
  return a != b;
}

void sim_bldg_pres(void) {
  RunControl *rc = simRc;
  xlog_printf("Building pressurization test called\n");
  // At 101325 Pa this gives 101325 / 84150.17 = 1.2041 kg/m3.
  double rho = afSim.Pb / R_T_TEST;   // kg/m3
  rc->densZP = 0;
  afSim.densZP = 0;
  afSim.Ws = afSim.Wd = 0.0f;
  BldgVolumes vols = bldg_volumes();
  int nzone = bldg_zone_count();
  for (const AfNode *n = afNodeList; n; n = n->next)
    if (n->kind == AFN_KIND_ZONE && n != afAmbient && (n->itemNr < 1 || n->itemNr > nzone))
      errorReport(FATAL, __FILE__, __LINE__, "Invalid zone number: ", fmtInt(n->itemNr), "");

  for (AfNode *n = afNodeList; n; n = n->next) {
    n->T = TEST_T;
    // The test pressure applies at height 0 and falls with height by the weight of the air column:
    // with 50 Pa, 1.2041 kg/m3, g = 9.81 and 3 m, P = 50 - 35.4 = 14.6 Pa. Nodes flagged AFN_VARP
    // are left to the solver.
    if (!(n->flags & AFN_VARP)) n->P = n->P0 = rc->Pbldg - afSim.grav * rho * n->height;
  }
  // Has to follow the loop, which can give the ambient the test pressure.
  if (afAmbient) afAmbient->P = afAmbient->P0 = 0.0;
  bldg_pres_fans_off();
  sim_init_steady(1);

  double F = 0.0;   // kg/s
  for (const AfLink *L = afLinkList; L; L = L->next)
    if (isBoundaryPath(L)) F += pathFlow(L, true);

  FILE *f = bldg_open_report();
  fprintf(f, "Building Pressurization Test for %s%s\n\n", _prjname, _pext);
  fprintf(f, "Pressurization:\n%.1f\tPa\n", rc->Pbldg);
  fprintf(f, "%.3f\tin.H2O\n\n", rc->Pbldg / PA_PER_INH2O);
  fprintf(f, "Mass flow rate:\n%.4g\tkg/s\n", F);
  fprintf(f, "%.4g\tkg/h\n", F * 3600.0);
  // Divides by standard density, while the volume flows below use rho, so scfm and cfm differ when
  // the barometric pressure is not standard.
  fprintf(f, "%.4g\tscfm\n", F * SCFM_PER_KGS / 1.2041);
  fprintf(f, "Volume flow rate:\n%.4g\tL/s\n", F * 1000.0 / rho);
  fprintf(f, "%.4g\tm^3/h\n", F * 3600.0 / rho);
  fprintf(f, "%.4g\tcfm\n\n", F * SCFM_PER_KGS / rho);
  fprintf(f, "Ambient conditions:\n");
  fprintf(f, "Pressure\n%.0f\tPa\n", afSim.Pb);
  fprintf(f, "%.3f\tin.Hg\n", afSim.Pb / PA_PER_INHG);
  fprintf(f, "Temperature\n20\tC\n68\tF\n");
  fprintf(f, "Air Density\n%.4f\tkg/m^3\n", rho);
  fprintf(f, "%.5f\tlb/ft^3\n", rho * LBFT3_PER_KGM3);
  fprintf(f, "\nVolumes:\n");
  bldg_write_volumes(f, vols);
  fprintf(f, "\nAirflow Details:\n");
  fprintf(f, "Path\tCzone\tUzone\tdP [Pa]\t[in.H2O]\tF [kg/s]\t[kg/h]\t[scfm]\tQ [L/s]\t[m^3/h]\t[cfm]\n");
  for (const AfLink *L = afLinkList; L; L = L->next) {
    if (!isBoundaryPath(L)) continue;
    bool fromOutside = (L->from->flags & AFN_AMBT) != 0;
    // Since exactly one end is flagged, c is the conditioned side whichever way the path runs.
    const AfNode *c = fromOutside ? L->to : L->from, *u = fromOutside ? L->from : L->to;
    double dP = fabs(L->dP), q = pathFlow(L, false);
    fprintf(f, "%d\t%d\t%d\t%.2f\t%.4f\t%.4g\t%.4g\t%.4g\t%.4g\t%.4g\t%.4g\n", L->itemNr, c->itemNr,
            u == afAmbient ? 0 : u->itemNr, dP, dP / PA_PER_INH2O, q, q * 3600.0, q * SCFM_PER_KGS / 1.2041,
            q * 1000.0 / rho, q * 3600.0 / rho, q * SCFM_PER_KGS / rho);
  }
  // Kept with the SIM record of the state it reports, all or none at the run's end.
  if (close_output_file(f, 1) != 0) errorReport(FATAL, __FILE__, __LINE__, "Could not write VAL file", "");
}
