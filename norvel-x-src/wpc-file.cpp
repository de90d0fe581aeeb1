// wpc-file: envelope numbering, the exchange lists, the opening location list and the WPC
// file reader. Every opening keeps its own sign: a location's pressure is stored unsigned
// and each link applies the sign of its own side (openings at one place may face either way).
#include "wpc-file.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "af-net.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-state.h"
#include "time-convert.h"
#include "time-series.h"
#include "weather.h"

/* ---- the module's state ------------------------------------------------------------------- */

/* Standard air: the density that stands in for a refused one before any entry gave one. */
static const float standardAirDensity = 1.2041f;

struct WpcLinkRef {
  AfLink *link;
  int position;    // file location 1..L
  float sign;      // +1 the ambient on the link's from side, else -1
};

static void wpcUnshift(void);
static const char *const wpcVersions[] = {"2.1", "2.4", nullptr};
// Entries before the day asked are read as well: the last of them starts the interpolation.
static const SeriesDesc wpcDesc = {"WPC",           "WPC",          "Invalid WPC file date sequence",
                                   FATAL,           "WPCfile",      wpcVersions,
                                   "Bad wind pressure file: ", wpc_close, wpc_shift_values,
                                   wpc_read_values, wpcUnshift};

/* Everything of this module that is not one of its published lists. */
struct WpcState {
  IdxVec<int32_t> envPath, envTerm;   // envelope index by path and junction number
  BlockPool *pldPool;                 // "mp-block": the project's locations
  PLDloc *pldFirst, *pldLast;
  IdxVec<int32_t> pldPath, pldTerm;   // location number by path, junction
  int duplicates;                     // openings that share a location
  SeriesFile series;                  // the WPC file, in use from wpc_open to wpc_close
  int locations;                      // L
  int fileSpecies;                    // C
  int withPressures, withSpecies;     // what the entries hold
  int version24;                      // 1: the file gives wind pressures; 0 (2.1): absolute pressures
  double P0, P1;                      // barometric pressure of the entries before and after (Pa)
  float rho0, rho1;                   // ambient density of the entries before and after (kg/m3)
  IdxVec<float> wP0, wP1, WPC_wP, Zloc;   // by file location 1..L (Pa; Zloc m)
  IdxVec<double> pFile;               // by location: the last pressure the file gave (Pa)
  int pAccepted;                      // pFile holds an entry's pressures (not the first entry)
  IdxVec<int32_t> spindx;             // file contaminant 0..C-1 -> project index, -1
  IdxMat<float> Mf0, Mf1;             // [0..C-1][1..L]
  IdxMat<double> WPC_Mf;              // [1..L][0..species-1]
  IdxVec<PLDloc> fileLoc;             // file locations 1..L
  IdxVec<WpcLinkRef> links;           // mapped links 1..n
  IdxVec<float> linkP;                // each mapped link's signed wind pressure (Pa)
};

static WpcState wpcStart(void) {
  WpcState w{};
  w.series = series_file(&wpcDesc);
  w.P0 = w.P1 = 101325.0;
  w.rho0 = w.rho1 = standardAirDensity;
  return w;
}
static WpcState ws = wpcStart();

/* ---- envelope openings --------------------------------------------------------------------- */

int envOpeningCount = 0;
IdxVec<float> ENV_wP, ENV_wPs;
IdxMat<double> ENV_Mf;

int envPathCount = 0;
IdxVec<AfLink *> EnvPaths_All;
IdxVec<double> Env_MdotOut_step, Env_MdotIn_step, Env_MassOut_sum, Env_MassIn_sum;
IdxVec<double> Env_MassOut_list;
IdxMat<double> Env_MassPath_list;

static bool isAmbientZone(const Zone *z) { return z && (z == &AmbientZone || z->nr == -1); }

static FILE *logStream(void) { return errLogStream(); }
static int listLevel(void) { return simRc ? simRc->list : 0; }

int env_path_index(int path) { return ws.envPath && path >= ws.envPath.lo && path <= ws.envPath.hi ? ws.envPath[path] : 0; }
int env_terminal_index(int junction) {
  return ws.envTerm && junction >= ws.envTerm.lo && junction <= ws.envTerm.hi ? ws.envTerm[junction] : 0;
}

int env_wpc_setup(int bridgeMf) {
  FILE *log = logStream();
  if (log && listLevel() > 0) fprintf(log, "Creating Envelope path lists:\n");
  ws.envPath = free_v(ws.envPath, "envPath");
  ws.envTerm = free_v(ws.envTerm, "envTerm");
  envOpeningCount = 0;
  if (PthLst.count > 0) ws.envPath = alc_v<int32_t>(1, PthLst.count, "envPath");
  if (JctLst.count > 0) ws.envTerm = alc_v<int32_t>(1, JctLst.count, "envTerm");
  // Supply, return, recirculation and exhaust paths of a simple AHS are inside the system;
  // its outdoor-air path (0x20) does open to the outside.
  const int ahsInside = 0x08 | 0x10 | 0x40;
  for (int i = 1; i <= PthLst.count; i++) {
    const FlowPath *p = PthLst.vec[i];
    if (p && (isAmbientZone(p->from) || isAmbientZone(p->to)) && !(p->f & ahsInside)) ws.envPath[i] = ++envOpeningCount;
  }
  for (int i = 1; i <= JctLst.count; i++) {
    const Junction *j = JctLst.vec[i];
    if (j && j->t && isAmbientZone(j->zone)) ws.envTerm[i] = ++envOpeningCount;
  }
  if (log) fprintf(log, "  %d envelope paths|terminals for WPC\n", envOpeningCount);
  ENV_wP = free_v(ENV_wP, "_ENV_wP");
  ENV_wPs = free_v(ENV_wPs, "_ENV_wPs");
  ENV_Mf = free_m(ENV_Mf, "_ENV_Mf");
  if (!simRc || simRc->wp == 0) {
    ENV_wP = alc_v<float>(0, envOpeningCount, "_ENV_wP");
    ENV_wPs = alc_v<float>(0, envOpeningCount, "_ENV_wPs");
  }
  int n = inputSpecies.count;
  if (bridgeMf && n > 0) {
    ENV_Mf = alc_m<double>(0, envOpeningCount, 0, n - 1, "_ENV_Mf");
    for (int e = 0; e <= envOpeningCount; e++)
      for (int k = 0; k < n; k++) ENV_Mf(e, k) = inputSpecies.defaults ? inputSpecies.defaults[k] : 0.0;
  }
  return envOpeningCount;
}

/* The exchange lists alone: the envelope vectors stay, links point into "_ENV_wP". */
static void freeExchangeLists(void) {
  EnvPaths_All = free_v(EnvPaths_All, "_EnvPaths_All");
  Env_MdotOut_step = free_v(Env_MdotOut_step, "_Env_MdotOut_step");
  Env_MdotIn_step = free_v(Env_MdotIn_step, "_Env_MdotIn_step");
  Env_MassOut_sum = free_v(Env_MassOut_sum, "_Env_MassOut_sum");
  Env_MassIn_sum = free_v(Env_MassIn_sum, "_Env_MassIn_sum");
  Env_MassOut_list = free_v(Env_MassOut_list, "_Env_MassOut_list");
  Env_MassPath_list = free_m(Env_MassPath_list, "_Env_MassPath_list");
  envPathCount = 0;
}

int env_paths_setup(void) {
  int count = 0;
  for (AfLink *L = afLinkList; L; L = L->next)
    if (afAmbient && (L->from == afAmbient || L->to == afAmbient)) count++;
  envPathCount = count;
  const RunControl *rc = simRc;
  int cexTotals = rc && rc->bcx, cexDetail = rc && rc->dcx, csm = rc && rc->csm;
  int n = inputSpecies.count;
  if (count > 0 && (csm || cexTotals || cexDetail)) {
    freeExchangeLists();
    envPathCount = count;
    EnvPaths_All = alc_v<AfLink *>(0, count - 1, "_EnvPaths_All");
    int i = 0;
    for (AfLink *L = afLinkList; L; L = L->next)
      if (L->from == afAmbient || L->to == afAmbient) EnvPaths_All[i++] = L;
    Env_MdotOut_step = alc_v<double>(0, n, "_Env_MdotOut_step");
    Env_MdotIn_step = alc_v<double>(0, n, "_Env_MdotIn_step");
    Env_MassOut_sum = alc_v<double>(0, n, "_Env_MassOut_sum");
    Env_MassIn_sum = alc_v<double>(0, n, "_Env_MassIn_sum");
    if (cexTotals || cexDetail) Env_MassOut_list = alc_v<double>(0, n, "_Env_MassOut_list");
    if (cexDetail) Env_MassPath_list = alc_m<double>(0, n, 0, count - 1, "_Env_MassPath_list");
  }
  FILE *log = logStream();
  if (log) fprintf(log, "  %d envelope paths|terminals|leaks for CSM/CEX\n", count);
  return count;
}

void env_paths_free(void) {
  ENV_wP = free_v(ENV_wP, "_ENV_wP");
  ENV_wPs = free_v(ENV_wPs, "_ENV_wPs");
  ENV_Mf = free_m(ENV_Mf, "_ENV_Mf");
  ws.envPath = free_v(ws.envPath, "envPath");
  ws.envTerm = free_v(ws.envTerm, "envTerm");
  freeExchangeLists();
}

/* ---- opening locations ------------------------------------------------------------------- */

IdxVec<PLDloc *> PLDlist;
int pldCount = 0;

int pld_path_location(int path) { return ws.pldPath && path >= ws.pldPath.lo && path <= ws.pldPath.hi ? ws.pldPath[path] : 0; }
int pld_terminal_location(int junction) {
  return ws.pldTerm && junction >= ws.pldTerm.lo && junction <= ws.pldTerm.hi ? ws.pldTerm[junction] : 0;
}

/* Two places closer than 1.5 mm in every coordinate are one location. */
static bool samePlace(float x1, float y1, float z1, float x2, float y2, float z2) {
  return std::fabs(x1 - x2) < 0.0015f && std::fabs(y1 - y2) < 0.0015f && std::fabs(z1 - z2) < 0.0015f;
}

static void pldFree(void) {
  if (ws.pldPool) ws.pldPool = blk_free(ws.pldPool, "mp-block");
  PLDlist = free_v(PLDlist, "PLDlist");
  ws.pldPath = free_v(ws.pldPath, "pldPath");
  ws.pldTerm = free_v(ws.pldTerm, "pldTerm");
  ws.pldFirst = ws.pldLast = nullptr;
  pldCount = 0;
}

/* Height of a path's opening: its level's elevation and relative height, raised to the
 * middle of a large opening. (m) */
static float pathHeight(const FlowPath *p) {
  const FlowElement *e = p->elem;
  if (!e) return p->relHt;
  float z = (p->level ? p->level->refHt : 0.0f) + p->relHt;
  const AfeData *d = e->data ? afeData(e) : nullptr;
  if (d && e->kind == AFE_DOR_DOOR) z += 0.5f * d->v[AFE_DOOR_HT];
  // Two openings dH above and below the link height: the pair spans 2 dH.
  if (d && e->kind == AFE_DOR_PL2) z += d->v[AFE_PL2_DH];
  return z;
}

static int pldPlace(int kind, int item, float x, float y, float z) {
  static const char *const sameKind[2] = {"path", "duct"};
  static const char *const newKind[2] = {"path", "term"};
  FILE *log = logStream();
  for (PLDloc *q = ws.pldFirst; q; q = q->next)
    if (samePlace(x, y, z, q->X, q->Y, q->Z)) {
      ws.duplicates++;
      if (log && nxtEcho)
        fprintf(log, "  %s %d at (%f %f %f) same as\n  %s %d at (%f %f %f)\n", sameKind[kind], item, x, y, z,
                sameKind[q->kind], q->item, q->X, q->Y, q->Z);
      return q->number;
    }
  PLDloc *q = static_cast<PLDloc *>(blk_alc(&ws.pldPool, sizeof(PLDloc), "PLDloc"));
  q->number = ++pldCount;
  q->X = x;
  q->Y = y;
  q->Z = z;
  q->kind = kind;
  q->item = item;
  if (ws.pldLast) ws.pldLast->next = q;
  else ws.pldFirst = q;
  ws.pldLast = q;
  if (log && nxtEcho) fprintf(log, "  %3d : %s %d at (%f %f %f)\n", q->number, newKind[kind], item, x, y, z);
  return q->number;
}

int PLDlist_create(int mode) {
  pldFree();
  if (mode == 0) return 0;
  ws.pldPool = blk_new(2000, "mp-block");
  FILE *log = logStream();
  if (log) fprintf(log, "Creating PLDlist:\n");
  ws.duplicates = 0;
  const int wpcFlags = 0x02 | 0x04;   // set by the editor on openings that use WPC data
  if (PthLst.count > 0) ws.pldPath = alc_v<int32_t>(1, PthLst.count, "pldPath");
  if (JctLst.count > 0) ws.pldTerm = alc_v<int32_t>(1, JctLst.count, "pldTerm");
  for (int i = 1; i <= PthLst.count; i++) {
    const FlowPath *p = PthLst.vec[i];
    if (!p || !(p->f & wpcFlags)) continue;
    if (p->X == 0.0f && p->Y == 0.0f && log)
      fprintf(log, "PLDpath: undefined location for path %d (%d)\n", p->nr, p->f);
    ws.pldPath[i] = pldPlace(0, p->nr, p->X, p->Y, pathHeight(p));
  }
  for (int i = 1; i <= JctLst.count; i++) {
    const Junction *j = JctLst.vec[i];
    if (!j || !(j->f & wpcFlags)) continue;
    float z = (j->level ? j->level->refHt : 0.0f) + j->relHt;
    if (isAmbientZone(j->zone)) {
      if (j->X == 0.0f && j->Y == 0.0f && log)
        fprintf(log, "PLDterm: undefined location for terminal %d (%d)\n", j->nr, j->f);
    } else {
      // Reported; it still takes its own place in the list so that nothing refers to a hole.
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad WPC terminal, call Orvik", "");
    }
    ws.pldTerm[i] = pldPlace(1, j->nr, j->X, j->Y, z);
  }
  if (log) fprintf(log, "  %d unique locations\n  %d duplicate locations\n  end PLDlist\n\n", pldCount, ws.duplicates);
  if (pldCount > 0) {
    PLDlist = alc_v<PLDloc *>(1, pldCount, "PLDlist");
    int i = 1;
    for (PLDloc *q = ws.pldFirst; q; q = q->next) PLDlist[i++] = q;
  }
  for (PLDloc *q = ws.pldFirst; q; q = q->next)
    if (q->X == 0.0f && q->Y == 0.0f)
      errorReport(FATAL, __FILE__, __LINE__, "Undefined path/duct locations, call Orvik", "");
  return pldCount;
}

/* ---- the WPC file ------------------------------------------------------------------------ */

int afResolveFlag = 1;

/* Dry air (J/(kg K)): 8314.41 / 28.9645, when the network has no ambient node yet. */
static const double dryAirR = 287.055;

int wpc_is_open(void) { return ws.series.inUse; }

float wpc_location_pressure(int location) {
  return ws.WPC_wP && location >= 1 && location <= ws.WPC_wP.hi ? ws.WPC_wP[location] : 0.0f;
}
const double *wpc_location_mf(int location) {
  return ws.WPC_Mf && location >= 1 && location <= ws.WPC_Mf.r1 ? ws.WPC_Mf.row(location) : nullptr;
}
int wpc_link_location(const AfLink *link) {
  for (int j = 1; ws.links && j <= ws.links.hi; j++)
    if (ws.links[j].link == link) return ws.links[j].position;
  return 0;
}

void wpc_shift_values(void) {
  ws.P0 = ws.P1;
  ws.rho0 = ws.rho1;
  for (int i = 1; ws.wP1 && i <= ws.locations; i++) ws.wP0[i] = ws.wP1[i];
  for (int k = 0; ws.Mf1 && k < ws.fileSpecies; k++)
    for (int i = 1; i <= ws.locations; i++) ws.Mf0(k, i) = ws.Mf1(k, i);
}

static void wpcUnshift(void) {
  ws.P1 = ws.P0;
  ws.rho1 = ws.rho0;
  for (int i = 1; ws.wP1 && i <= ws.locations; i++) ws.wP1[i] = ws.wP0[i];
  for (int k = 0; ws.Mf1 && k < ws.fileSpecies; k++)
    for (int i = 1; i <= ws.locations; i++) ws.Mf1(k, i) = ws.Mf0(k, i);
}

int wpc_read_values(void) {
  FILE *log = logStream();
  const char *when = secToTime(ws.series.window.nextTime >= 0 && ws.series.window.nextTime <= 86400 ? ws.series.window.nextTime : 0);
  if (ws.withPressures) {
    // A refused value leaves the field's last accepted value: the row of the next entry
    // still holds it after the shift (at the first entry of an opening, the steady values).
    double P = ws.P1;
    float rho = ws.rho1;
    if (series_double(0, &P) == SERIES_VALUE_CUT || series_float(0, &rho) == SERIES_VALUE_CUT) return 1;
    if (!(rho > 0.0f)) {
      // A density of 0 or less would make the temperature P / (rho R) infinite or negative.
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "WPC air density must be above 0: %g (line %d of %s)", rho,
                   nxtLineNo(), ws.series.file.path);
      rho = ws.rho1;
    }
    double g = simRc ? simRc->grav : 9.80665;
    for (int i = 1; i <= ws.locations; i++) {
      // The location's pressure as the file gives it; refused, its last accepted one, or in
      // the first entry of an opening the one of no wind (version 2.1: the still air column).
      double p = !ws.pAccepted ? (ws.version24 ? 0.0 : P - g * rho * ws.Zloc[i]) : ws.pFile[i];
      if (series_double(i == 1 ? 1 : 0, &p) == SERIES_VALUE_CUT) return 1;
      ws.pFile[i] = p;
      // Version 2.1 gives absolute pressures at the location: the wind part is what the
      // still air column from height 0 does not account for. (Pa)
      ws.wP1[i] = series_to_float(ws.version24 ? p : g * rho * ws.Zloc[i] + (p - P));
    }
    ws.pAccepted = 1;
    ws.P1 = P;
    ws.rho1 = rho;
  }
  if (ws.withSpecies) {
    for (int k = 0; k < ws.fileSpecies; k++)
      for (int i = 1; i <= ws.locations; i++)
        if (series_fraction(i == 1 ? 1 : 0, &ws.Mf1(k, i)) == SERIES_VALUE_CUT) return 1;
  }
  if (ws.withPressures) {
    int changed = 0;
    double lo = 0.0, hi = 0.0, sum2 = 0.0;
    for (int i = 1; i <= ws.locations; i++) {
      if (std::fabs(ws.wP1[i] - ws.wP0[i]) > 1e-5 * std::fabs(ws.wP1[i] + ws.wP0[i])) changed = 1;
      lo = ws.wP1[i] < lo ? ws.wP1[i] : lo;
      hi = ws.wP1[i] > hi ? ws.wP1[i] : hi;
      sum2 += (double)ws.wP1[i] * ws.wP1[i];
    }
    if (simRc && simRc->wpctrig && !afResolveFlag) afResolveFlag = changed;
    if (log && listLevel() > 1)
      fprintf(log, "WPCf %s wind: min %.1f, max %.1f, RMS %.1f [Pa]%s\n", when, lo, hi,
              ws.locations > 0 ? std::sqrt(sum2 / ws.locations) : 0.0, afResolveFlag ? " new" : " old");
  }
  if (ws.withSpecies && log && listLevel() > 1) {
    fprintf(log, "WPCf %s max Mf:", when);
    for (int k = 0; k < ws.fileSpecies; k++) {
      float mx = 0.0f;
      for (int i = 1; i <= ws.locations; i++) mx = ws.Mf1(k, i) > mx ? ws.Mf1(k, i) : mx;
      fprintf(log, " %.3e", mx);
    }
    fprintf(log, "\n");
  }
  return 0;
}

static void freeValues(void) {
  ws.wP0 = free_v(ws.wP0, "wP0");
  ws.wP1 = free_v(ws.wP1, "wP1");
  ws.WPC_wP = free_v(ws.WPC_wP, "WPC_wP");
  ws.Zloc = free_v(ws.Zloc, "Z");
  ws.pFile = free_v(ws.pFile, "wpcP");
  ws.spindx = free_v(ws.spindx, "spindx");
  ws.Mf0 = free_m(ws.Mf0, "Mf0");
  ws.Mf1 = free_m(ws.Mf1, "Mf1");
  ws.WPC_Mf = free_m(ws.WPC_Mf, "WPC_Mf");
  ws.fileLoc = free_v(ws.fileLoc, "wpcLoc");
  ws.links = free_v(ws.links, "wpcLinks");
  ws.linkP = free_v(ws.linkP, "wpcLinkP");
}

static double gasConstant(void) { return afAmbient && afAmbient->R > 0.0 ? afAmbient->R : dryAirR; }

/* The run control's steady barometric pressure (Pa) and the ambient density at it and the
 * steady ambient temperature (kg/m3); without a usable run control, standard air. */
static void steadyAmbient(double *P, float *rho) {
  *P = 101325.0;
  *rho = standardAirDensity;
  const RunControl *rc = simRc;
  if (!rc || !(rc->Pb > 0.0) || !(rc->ssWeather.Ta > 0.0f)) return;
  double density = rc->Pb / (gasConstant() * rc->ssWeather.Ta);
  if (!std::isfinite(density) || density > 3.4e38) return;
  *P = rc->Pb;
  *rho = (float)density;
}

static void setAmbient(double P, float rho) {
  ambient.Pb = P;
  ambient.T = P / ((double)rho * gasConstant());
  ambient.Ta = series_to_float(ambient.T);
  afSim.Pb = P;
  if (afAmbient) {
    afAmbient->T = ambient.T;
    afAmbient->P = 0.0;
  }
}

/* Each mapped link's own signed copy of its location's pressure. */
static void applyLinkPressures(void) {
  for (int j = 1; ws.links && j <= ws.links.hi; j++)
    ws.linkP[j] = ws.links[j].sign * ws.WPC_wP[ws.links[j].position];
}

static void readCounts(int *mark) {
  ws.locations = readShort(1);
  ws.fileSpecies = readShort(0);
  int pflag = readShort(0);
  readShort(0);
  if (ws.locations < 0 || ws.fileSpecies < 0)
    errorReportf(FATAL, __FILE__, __LINE__, "Invalid WPC location or contaminant count: %d %d (line %d of %s)",
                 ws.locations, ws.fileSpecies, nxtLineNo(), ws.series.file.path);
  // Every entry holds L x C mass fractions, kept twice as floats: beyond 2^24 values (a text
  // entry of some hundred megabytes) the counts are taken for damage, not for a building.
  if ((int64_t)ws.locations * ws.fileSpecies > (int64_t)1 << 24)
    errorReportf(FATAL, __FILE__, __LINE__, "WPC file too large: %d locations x %d contaminants (line %d of %s)",
                 ws.locations, ws.fileSpecies, nxtLineNo(), ws.series.file.path);
  const RunControl *rc = simRc;
  int mf = rc && rc->mf, wp = rc && rc->wp;
  if ((ws.fileSpecies == 0 && mf) || (ws.fileSpecies > 0 && !mf)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "WPC and PRJ contaminant flags do not match", "");
    *mark = 1;
  }
  if ((pflag == 0 && wp) || (pflag != 0 && !wp)) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "WPC and PRJ pressure flags do not match", "");
    *mark = 1;
  }
  // What the entries hold is what the file says; a mismatch never reaches them.
  ws.withPressures = pflag != 0 && wp;
  ws.withSpecies = ws.fileSpecies > 0 && mf;
}

static void readLocations(int *mark) {
  FILE *log = logStream();
  if (log) fprintf(log, "Mapping errors in WPC file:\n");
  if (ws.locations > 0) ws.fileLoc = alc_v<PLDloc>(1, ws.locations, "wpcLoc");
  for (int i = 1; i <= ws.locations; i++) {
    PLDloc &q = ws.fileLoc[i];
    q.number = readShort(1);
    q.X = readFloat(0);
    q.Y = readFloat(0);
    q.Z = readFloat(0);
    q.mapping = readShort(0);
    q.position = i;
    if (i > 1) ws.fileLoc[i - 1].next = &q;
    if (ws.withPressures) ws.Zloc[i] = q.Z;
    if (q.mapping != 0 || q.number != i) {
      if (log) fprintf(log, " map (%3d %3d %.3f %.3f %.3f %d)\n", q.number, i, q.X, q.Y, q.Z, q.mapping);
      *mark = 1;
    }
  }
  if (*mark) errorReport(FATAL, __FILE__, __LINE__, "Mapping errors in WPC file, see XLog file", "");
}

static void mapLinks(void) {
  FILE *log = logStream();
  if (log) fprintf(log, "Path locations missing from WPC file:\n");
  int mapped = 0, missing = 0;
  for (AfLink *L = afLinkList; L; L = L->next) {
    int loc = L->kind == AFL_KIND_PATH ? pld_path_location(L->itemNr) : L->kind == AFL_KIND_TERMINAL ? pld_terminal_location(L->itemNr) : 0;
    if (loc > 0 && loc <= pldCount) mapped++;
  }
  if (mapped > 0) {
    ws.links = alc_v<WpcLinkRef>(1, mapped, "wpcLinks");
    ws.linkP = alc_v<float>(1, mapped, "wpcLinkP");
  }
  int j = 0;
  for (AfLink *L = afLinkList; L; L = L->next) {
    int loc = L->kind == AFL_KIND_PATH ? pld_path_location(L->itemNr) : L->kind == AFL_KIND_TERMINAL ? pld_terminal_location(L->itemNr) : 0;
    if (loc <= 0 || loc > pldCount) continue;
    const PLDloc *p = PLDlist[loc];
    int found = 0;
    for (int i = 1; i <= ws.locations && !found; i++)
      if (samePlace(p->X, p->Y, p->Z, ws.fileLoc[i].X, ws.fileLoc[i].Y, ws.fileLoc[i].Z)) found = i;
    if (!found) {
      if (log)
        fprintf(log, " %s %d: %3d at (%.3f %.3f %.3f)\n", L->kind == AFL_KIND_PATH ? "path" : "duct", L->itemNr, loc, p->X, p->Y,
                p->Z);
      missing = 1;
      continue;
    }
    WpcLinkRef &ref = ws.links[++j];
    ref.link = L;
    ref.position = found;
    ref.sign = L->from == afAmbient ? 1.0f : -1.0f;
    if (ws.withPressures) L->windP = &ws.linkP[j];
    if (ws.WPC_Mf) {
      if (L->from == afAmbient) L->MfFrom = ws.WPC_Mf.row(found);
      else L->MfTo = ws.WPC_Mf.row(found);
    }
  }
  if (missing) errorReport(FATAL, __FILE__, __LINE__, "Missing locations in WPC file, see XLog file", "");
  // The links' wind pressures and outdoor values now lie in the new rows (a file reopened at
  // the year's end): the time loop counts the new year as a new structure, so what its steps
  // found of the old rows is looked up again.
}

void wpc_open(int startDay, int endDay, int allocate) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  FILE *log = logStream();
  if (log) fprintf(log, "Testing WPC file\n");
  if (pldCount <= 0) errorReport(FATAL, __FILE__, __LINE__, "No list of envelope openings; call Orvik", "");
  // The map and the rows are remade at every opening: a reopened file is read afresh.
  freeValues();
  ws.version24 = series_start(&ws.series, simRc ? simRc->wpcFile : "") == 1;
  int mark = 0;
  readCounts(&mark);
  int first, last;
  series_dates(&ws.series, startDay, endDay, &first, &last);
  int n = inputSpecies.count;
  if (ws.withSpecies) {
    ws.spindx = alc_v<int32_t>(0, ws.fileSpecies - 1, "spindx");
    if (ws.locations > 0) {
      ws.Mf0 = alc_m<float>(0, ws.fileSpecies - 1, 1, ws.locations, "Mf0");
      ws.Mf1 = alc_m<float>(0, ws.fileSpecies - 1, 1, ws.locations, "Mf1");
      if (n > 0) {
        ws.WPC_Mf = alc_m<double>(1, ws.locations, 0, n - 1, "WPC_Mf");
        for (int i = 1; i <= ws.locations; i++)
          for (int k = 0; k < n; k++) ws.WPC_Mf(i, k) = inputSpecies.defaults ? inputSpecies.defaults[k] : 0.0;
      }
    }
  }
  if (ws.withPressures && ws.locations > 0) {
    ws.wP0 = alc_v<float>(1, ws.locations, "wP0");
    ws.wP1 = alc_v<float>(1, ws.locations, "wP1");
    ws.WPC_wP = alc_v<float>(1, ws.locations, "WPC_wP");
    ws.Zloc = alc_v<float>(1, ws.locations, "Z");
    ws.pFile = alc_v<double>(1, ws.locations, "wpcP");
  }
  (void)allocate;
  static char name[4096];
  for (int k = 0; k < ws.fileSpecies; k++) {
    name[0] = '\0';
    nxtItem(name, 0, sizeof name);
    if (!ws.spindx) continue;
    ws.spindx[k] = -1;
    for (int s = 0; s < n; s++)
      if (inputSpecies.names && strcmp(inputSpecies.names[s], name) == 0) {
        ws.spindx[k] = s;
        break;
      }
  }
  readLocations(&mark);
  mapLinks();
  // What a field of the first entry holds when the file's value is refused: the run
  // control's steady barometric pressure and the ambient density at it, the default ambient
  // mass fractions. Each opening reads the file afresh: the same file gives the same values.
  steadyAmbient(&ws.P1, &ws.rho1);
  ws.P0 = ws.P1;
  ws.rho0 = ws.rho1;
  ws.pAccepted = 0;
  for (int k = 0; ws.Mf1 && k < ws.fileSpecies; k++)
    for (int i = 1; i <= ws.locations; i++) {
      int s = ws.spindx[k];
      ws.Mf1(k, i) = s >= 0 && inputSpecies.defaults ? (float)inputSpecies.defaults[s] : 0.0f;
    }
  series_first_entry(&ws.series, 1);
  if (ws.withPressures) {
    setAmbient(ws.P1, ws.rho1);
    ambient.Ws = afSim.Ws = 0.0f;
    ambient.Wd = afSim.Wd = 0.0f;
    afResolveFlag = 1;
  }
}

int32_t wpc_read_step(int day, int32_t time, int inclusive) {
  InputErrorScope inputErrors;   // refused values the reading replaces or passes over
  int passes;
  int32_t r = series_read_to(&ws.series, day, time, inclusive, &passes);
  float f = 0.0f;
  if (r > 0) {
    int32_t span = series_span(&ws.series);
    f = r < span ? (float)r / (float)span : 1.0f;
  }
  if (ws.withPressures) {
    if (r <= 0) {
      setAmbient(ws.P1, ws.rho1);
      for (int i = 1; i <= ws.locations; i++) ws.WPC_wP[i] = ws.wP1[i];
    } else if (simRc && simRc->wpctrig) {
      // Triggered re-solves: the airflow keeps the previous entry until the clock reaches the next.
      setAmbient(ws.P0, ws.rho0);
      for (int i = 1; i <= ws.locations; i++) ws.WPC_wP[i] = ws.wP0[i];
    } else {
      double P = ws.P1 + (ws.P0 - ws.P1) * f;
      float rho = ws.rho1 + (ws.rho0 - ws.rho1) * f;
      setAmbient(P, rho);
      for (int i = 1; i <= ws.locations; i++) ws.WPC_wP[i] = ws.wP1[i] + (ws.wP0[i] - ws.wP1[i]) * f;
    }
    applyLinkPressures();
  }
  if (ws.withSpecies && ws.WPC_Mf) {
    for (int k = 0; k < ws.fileSpecies; k++) {
      int s = ws.spindx[k];
      if (s < 0) continue;
      for (int i = 1; i <= ws.locations; i++)
        ws.WPC_Mf(i, s) = r <= 0 ? ws.Mf1(k, i) : ws.Mf1(k, i) + (ws.Mf0(k, i) - ws.Mf1(k, i)) * f;
    }
  }
  return r;
}

int32_t wpc_step(int day, int32_t stepEnd, int32_t step) {
  return series_step("WPC", wpc_read_step, day, stepEnd, step);
}

void wpc_close(void) {
  series_end(&ws.series);
  freeValues();
  ws.locations = ws.fileSpecies = 0;
  ws.withPressures = ws.withSpecies = 0;
}

void wpc_state_reset(void) {
  wpc_close();
  PLDlist_create(0);
  env_paths_free();
  ws = wpcStart();
  envOpeningCount = 0;
  afResolveFlag = 1;
}
