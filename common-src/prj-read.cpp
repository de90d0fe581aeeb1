// prj-read: the reader driver (header, description, run control, the 22 sections in
// order, the end) of both builds, the project's lists and pools, the simple AHS and
// annotation sections, and the section copy utilities of the converters. The helpers the
// section readers share are prj-read-util's.
#include "prj-read.h"

#include <climits>
#include <cstdlib>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdarg>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "contaminant-order.h"
#include "air-value-rule.h"
#include "prj-afe.h"
#include "prj-file-util.h"
#include "prj-read-util.h"
#include "prj-version.h"
#include "run-control-modes.h"
#include "species-rule.h"
#include "time-convert.h"

/* ---- the open project -------------------------------------------------------------- */

int prjStrictValues = 0;
int prjFirstErrorLine = 0;

RunControl PrjRunControl;
int16_t PrjEcho;
char PrjDescription[DESCLEN];
PrjList<Species> SpcsLst;
PrjList<Level> LevLst;
PrjList<DaySchedule> DshLst;
PrjList<WeekSchedule> WshLst;
PrjList<WindProfile> WpfLst;
PrjList<KineticReaction> KnrLst;
PrjList<FilterElement> FlteLst;
PrjList<Filter> FltLst;
PrjList<SourceSinkElement> CseLst;
NamedList AfeSorted, DfeSorted;
PrjList<ControlSuperElement> SELst;
PrjList<ControlNode> CtLst;
PrjList<SimpleAhs> AhsLst;
PrjList<Zone> ZnLst;
PrjList<FlowPath> PthLst;
PrjList<Junction> JctLst;
PrjList<DuctSegment> DctLst;
PrjList<SourceSink> CssLst;
PrjList<OccupancySchedule> OshLst;
PrjList<Exposure> PxLst;
PrjList<Note> NtLst;
Level *LevFirst, *LevLast;

int32_t nctm;
IdxVec<Species *> Ctm;
int32_t CtmH2O = -1;
std::vector<Species *> CtmFileOrder;
std::vector<Species *> CtmSimOrder;
BlockPool *CBlock;

/* The ambient zone: number -1, named "ambt"; its CC0 is set by the species section. */
static Zone ambientZone() {
  Zone z = Zone();
  z.nr = -1;
  memcpy(z.name, "ambt", 5);
  return z;
}
Zone AmbientZone = ambientZone();
int32_t CfdZoneCount;
BlockPool *PrjPool;

IdxVec<double> CtmRs, CtmCp;
IdxVec<float> CtmPenf;
int32_t nctmNonTrace;
std::vector<int32_t> CtmColumn, CtmAtColumn;

const std::vector<int32_t> &ctmByColumn(void) {
  if (!CtmAtColumn.empty() || nctm <= 0) return CtmAtColumn;
  static std::vector<int32_t> identity;
  identity.resize((size_t)nctm);
  for (int32_t k = 0; k < nctm; k++) identity[(size_t)k] = k;
  return identity;
}
IdxVec<double> MfZ, MfZi, MfJ, MfJi;
SourceSink *CssFirst;
OccGeneration *PxsFirst;
int32_t CtrlLogCount;
int prjTilvarFile;

enum { PRJ_POOL_BLOCK = 64000, MS_POOL_BLOCK = 32000, MB_POOL_BLOCK = 8000 };

/* ---- pools ------------------------------------------------------------------------- */

/* The editor keeps every record in PrjPool. The engine puts them in the run driver's
 * "ms-block" and "mb-block" pools, or in a pair of its own when the driver gave none. */
static BlockPool **driverMs, **driverMb;
static BlockPool *ownMs, *ownMb;

void prjUsePools(BlockPool **ms, BlockPool **mb) {
  driverMs = ms;
  driverMb = mb;
}

BlockPool **prjLibPool(void) {
  if (!PRJ_ENGINE) return &PrjPool;
  return driverMs ? driverMs : &ownMs;
}

BlockPool **prjBldgPool(void) {
  if (!PRJ_ENGINE) return &PrjPool;
  return driverMb ? driverMb : &ownMb;
}

BlockPool **ProjectPool(void) {
  if (!PrjPool) PrjPool = blk_new(PRJ_POOL_BLOCK, "block");
  return &PrjPool;
}

static void newPools(void) {
  if (!PRJ_ENGINE) {
    PrjPool = blk_new(PRJ_POOL_BLOCK, "block");
    return;
  }
  if (driverMs && !*driverMs) *driverMs = blk_new(MS_POOL_BLOCK, "ms-block");
  if (driverMb && !*driverMb) *driverMb = blk_new(MB_POOL_BLOCK, "mb-block");
  if (!driverMs) ownMs = blk_new(MS_POOL_BLOCK, "ms-block");
  if (!driverMb) ownMb = blk_new(MB_POOL_BLOCK, "mb-block");
}

static void freeOwnPools(void) {
  if (ownMs) ownMs = blk_free(ownMs, "ms-block");
  if (ownMb) ownMb = blk_free(ownMb, "mb-block");
}

/* ---- project life ------------------------------------------------------------------- */

template <class T> static void freeVec(PrjList<T> &l, const char *name) {
  if (l.vec) l.vec = free_v(l.vec, name);
}

void freePrjLists(void) {
  freeVec(LevLst, "LevLst");
  freeVec(DshLst, "DshLst");
  freeVec(WshLst, "WshLst");
  freeVec(WpfLst, "WpfLst");
  freeVec(KnrLst, "KnrLst");
  freeVec(FlteLst, "FlteLst");
  freeVec(CseLst, "CseLst");
  freeVec(OshLst, "OshLst");
  freeFlowElementIndex();
}

template <class T> static void clearList(PrjList<T> &l, const char *name) {
  freeVec(l, name);
  l = PrjList<T>();
}

void resetPrjData(void) {
  freePrjLists();
  clearList(SpcsLst, "SpcsLst");
  clearList(LevLst, "LevLst");
  clearList(DshLst, "DshLst");
  clearList(WshLst, "WshLst");
  clearList(WpfLst, "WpfLst");
  clearList(KnrLst, "KnrLst");
  clearList(FlteLst, "FlteLst");
  clearList(FltLst, "FltLst");
  clearList(CseLst, "CseLst");
  clearList(SELst, "SELst");
  clearList(CtLst, "CtLst");
  clearList(AhsLst, "AhsLst");
  clearList(ZnLst, "ZnLst");
  clearList(PthLst, "PthLst");
  clearList(JctLst, "JctLst");
  clearList(DctLst, "DctLst");
  clearList(CssLst, "CssLst");
  clearList(OshLst, "OshLst");
  clearList(PxLst, "PxLst");
  clearList(NtLst, "NtLst");
  AfeSorted = NamedList();
  DfeSorted = NamedList();
  LevFirst = LevLast = nullptr;
  if (Ctm) Ctm = free_v(Ctm, "Ctm");
  nctm = 0;
  CtmH2O = -1;
  CtmFileOrder.clear();
  CtmSimOrder.clear();
  CtmColumn.clear();
  CtmAtColumn.clear();
  if (CBlock) CBlock = blk_free(CBlock, "cblock");
  if (PrjPool) PrjPool = blk_free(PrjPool, "block");
  freeOwnPools();
  if (CtmRs) CtmRs = free_v(CtmRs, "Rs");
  if (CtmCp) CtmCp = free_v(CtmCp, "Cp");
  if (CtmPenf) CtmPenf = free_v(CtmPenf, "penf");
  if (MfZ) MfZ = free_v(MfZ, "MfZ");
  if (MfZi) MfZi = free_v(MfZi, "MfZi");
  if (MfJ) MfJ = free_v(MfJ, "MfJ");
  if (MfJi) MfJi = free_v(MfJi, "MfJi");
  nctmNonTrace = 0;
  CssFirst = nullptr;
  PxsFirst = nullptr;
  CtrlLogCount = 0;
  prjTilvarFile = 0;
  afeTilvarFile = 0;
  prjResetEditorData();
  AmbientZone = ambientZone();
  CfdZoneCount = 0;
  PrjRunControl = RunControl();
  PrjDescription[0] = '\0';
  PrjEcho = 0;
}

struct PrjDataSet {
  RunControl rc;
  int16_t echo = 0;
  char desc[DESCLEN] = "";
  PrjList<Species> spcs;
  PrjList<Level> lev;
  PrjList<DaySchedule> dsh;
  PrjList<WeekSchedule> wsh;
  PrjList<WindProfile> wpf;
  PrjList<KineticReaction> knr;
  PrjList<FilterElement> flte;
  PrjList<Filter> flt;
  PrjList<SourceSinkElement> cse;
  NamedList afeSorted{}, dfeSorted{};
  PrjList<ControlSuperElement> se;
  PrjList<ControlNode> ct;
  PrjList<SimpleAhs> ahs;
  PrjList<Zone> zn;
  PrjList<FlowPath> pth;
  PrjList<Junction> jct;
  PrjList<DuctSegment> dct;
  PrjList<SourceSink> css;
  PrjList<OccupancySchedule> osh;
  PrjList<Exposure> px;
  PrjList<Note> nt;
  Level *levFirst = nullptr, *levLast = nullptr;
  int32_t nctm = 0;
  IdxVec<Species *> ctm;
  int32_t ctmH2O = -1;
  std::vector<Species *> ctmFile, ctmSim;
  BlockPool *cblock = nullptr;
  Zone ambient = ambientZone();
  int32_t cfdZones = 0;
  BlockPool *pool = nullptr;
  IdxVec<double> rs, cp;
  IdxVec<float> penf;
  int32_t nonTrace = 0;
  IdxVec<double> mfZ, mfZi, mfJ, mfJi;
  SourceSink *cssFirst = nullptr;
  OccGeneration *pxsFirst = nullptr;
  int32_t logCount = 0;
  int tilvar = 0, afeTilvar = 0;
};

PrjDataSet *prjNewDataSet(void) { return new PrjDataSet(); }

void prjSwapData(PrjDataSet *s) {
  using std::swap;
  swap(s->rc, PrjRunControl);
  swap(s->echo, PrjEcho);
  swap(s->desc, PrjDescription);
  swap(s->spcs, SpcsLst);
  swap(s->lev, LevLst);
  swap(s->dsh, DshLst);
  swap(s->wsh, WshLst);
  swap(s->wpf, WpfLst);
  swap(s->knr, KnrLst);
  swap(s->flte, FlteLst);
  swap(s->flt, FltLst);
  swap(s->cse, CseLst);
  swap(s->afeSorted, AfeSorted);
  swap(s->dfeSorted, DfeSorted);
  swap(s->se, SELst);
  swap(s->ct, CtLst);
  swap(s->ahs, AhsLst);
  swap(s->zn, ZnLst);
  swap(s->pth, PthLst);
  swap(s->jct, JctLst);
  swap(s->dct, DctLst);
  swap(s->css, CssLst);
  swap(s->osh, OshLst);
  swap(s->px, PxLst);
  swap(s->nt, NtLst);
  swap(s->levFirst, LevFirst);
  swap(s->levLast, LevLast);
  swap(s->nctm, nctm);
  swap(s->ctm, Ctm);
  swap(s->ctmH2O, CtmH2O);
  swap(s->ctmFile, CtmFileOrder);
  swap(s->ctmSim, CtmSimOrder);
  swap(s->cblock, CBlock);
  swap(s->ambient, AmbientZone);
  swap(s->cfdZones, CfdZoneCount);
  swap(s->pool, PrjPool);
  swap(s->rs, CtmRs);
  swap(s->cp, CtmCp);
  swap(s->penf, CtmPenf);
  swap(s->nonTrace, nctmNonTrace);
  swap(s->mfZ, MfZ);
  swap(s->mfZi, MfZi);
  swap(s->mfJ, MfJ);
  swap(s->mfJi, MfJi);
  swap(s->cssFirst, CssFirst);
  swap(s->pxsFirst, PxsFirst);
  swap(s->logCount, CtrlLogCount);
  swap(s->tilvar, prjTilvarFile);
  swap(s->afeTilvar, afeTilvarFile);
}

void prjFreeDataSet(PrjDataSet *s) {
  if (!s) return;
  prjSwapData(s);
  resetPrjData();
  prjSwapData(s);
  delete s;
}

/* ---- run control -------------------------------------------------------------------- */

/* One weather line; with PbDouble (the engine's steady line) the barometric pressure is
 * read in double precision and kept there, its float copy beside it. */
static void rdWeather(RcWeather *w, double *PbDouble) {
  w->Ta = readFloat(RD_LINE_START);
  if (PbDouble && prjValueChecks())
    if (const char *refused = air_temperature_text(w->Ta, AirNode::Ambient))
      errorReport(ERROR_SEV, __FILE__, __LINE__, refused, prjWhere(), "");
  if (PbDouble) {
    double pb = readDouble(RD_NEXT);   // Pa
    if (std::fabs(pb) > FLT_MAX) {
      char text[40];
      snprintf(text, sizeof text, "%g", pb);
      prjErrorText("Bad float value: ", text);
      pb = 0.0;
    }
    *PbDouble = pb;
    w->Pb = (float)pb;
  } else {
    w->Pb = readFloat(RD_NEXT);
  }
  w->Ws = readFloat(RD_NEXT);
  if (PbDouble && prjValueChecks() && !air_wind_speed_ok(w->Ws)) {
    char text[40];
    snprintf(text, sizeof text, "%g", (double)w->Ws);
    prjErrorText(AIR_WIND_SPEED_TEXT, text);
  }
  w->Wd = readFloat(RD_NEXT);
  w->rh = readFloat(RD_NEXT);
  w->day = readShort(RD_NEXT);
  w->uTa = readShort(RD_NEXT);
  w->uPb = readShort(RD_NEXT);
  w->uWs = readShort(RD_NEXT);
  w->uWd = readShort(RD_NEXT);
}

/* A file name line: cut at "!" and trailing blanks; a name that does not fit is refused
 * rather than cut, so that no other file is ever opened in its place. */
static void rdFileName(char *out, int size, const char *what) {
  char buf[RD_BUFLEN];
  if (!rdLine(buf, sizeof buf, what)) return;
  trimFileName(buf);
  if ((int)strlen(buf) >= size) {
    prjErrorText("File name too long: ", buf);
    return;
  }
  copyText(out, buf, size);
}

/* A solver tolerance, named as its message names it ("relcnvg (trace)"): a negative one is
 * refused, and 0 where it must be above (air-value-rule). */
static float rdTolerance(const char *name, const char *solver = nullptr, int aboveZero = 0) {
  float v = readFloat(RD_NEXT);
  const char *refused = air_tolerance_text(AirTolerance{name, (double)v, aboveZero});
  if (prjValueChecks() && refused) {
    char text[80];
    if (solver) snprintf(text, sizeof text, "%s (%s) = %g", name, solver, (double)v);
    else snprintf(text, sizeof text, "%s = %g", name, (double)v);
    prjErrorText(refused, text);
  }
  return v;
}

/* One contaminant solver line; gamma only where the line has it. */
static void rdSolver(RcSolver *s, int withGamma, const char *solver) {
  s->slae = readShort(RD_LINE_START);
  s->rs = readShort(RD_NEXT);
  s->maxi = readShort(RD_NEXT);
  s->relcnvg = rdTolerance("relcnvg", solver);
  s->abscnvg = rdTolerance("abscnvg", solver);
  s->relax = readFloat(RD_NEXT);
  if (withGamma) s->gamma = readFloat(RD_NEXT);
  s->ucc = readShort(RD_NEXT);
}

int readRunControl(void) {
  RunControl *rc = &PrjRunControl;
  const int errors = prjErrors();
  rc->rows = readShort(RD_LINE_START);
  rc->cols = readShort(RD_NEXT);
  rc->ud = readShort(RD_NEXT);
  rc->uf = readShort(RD_NEXT);
  rc->T = readFloat(RD_NEXT);
  rc->uT = readShort(RD_NEXT);
  rc->N = readFloat(RD_NEXT);
  rc->wH = readFloat(RD_NEXT);
  rc->uwH = readShort(RD_NEXT);
  rc->Ao = readFloat(RD_NEXT);
  rc->a = readFloat(RD_NEXT);

  rc->scale = readFloat(RD_LINE_START);
  rc->us = readShort(RD_NEXT);
  rc->orgRow = readShort(RD_NEXT);
  rc->orgCol = readShort(RD_NEXT);
  rc->invYaxis = readShort(RD_NEXT);
  rc->showGeom = readShort(RD_NEXT);

  rdWeather(&rc->ssWeather, PRJ_ENGINE ? &rc->Pb : nullptr);
  rdWeather(&rc->wptWeather, nullptr);

  rdFileName(rc->wthFile, sizeof rc->wthFile, "weather file name");
  rdFileName(rc->ctmFile, sizeof rc->ctmFile, "contaminant file name");
  rdFileName(rc->cvfFile, sizeof rc->cvfFile, "continuous values file name");
  rdFileName(rc->dvfFile, sizeof rc->dvfFile, "discrete values file name");
  rdFileName(rc->wpcFile, sizeof rc->wpcFile, "WPC file name");
  rdFileName(rc->ewcFile, sizeof rc->ewcFile, "EWC file name");
  rdLine(rc->wpcDesc, sizeof rc->wpcDesc, "WPC description");

  rc->Xref = readFloat(RD_LINE_START);
  rc->Yref = readFloat(RD_NEXT);
  rc->Zref = readFloat(RD_NEXT);
  rc->angle = readFloat(RD_NEXT);
  rc->uXref = readShort(RD_NEXT);

  rc->epsP = readFloat(RD_LINE_START);
  rc->epsS = readFloat(RD_NEXT);
  rc->tShift = readTime(RD_NEXT);
  rc->dStart = readMonthDay(RD_NEXT);
  rc->dEnd = readMonthDay(RD_NEXT);
  rc->wp = readInt(RD_NEXT);
  rc->mf = readInt(RD_NEXT);
  rc->wpctrig = readShort(RD_NEXT);

  rc->latd = readFloat(RD_LINE_START);
  rc->longtd = readFloat(RD_NEXT);
  rc->tznr = readFloat(RD_NEXT);
  rc->altd = readFloat(RD_NEXT);
  rc->Tgrnd = readFloat(RD_NEXT);
  rc->ualtd = readShort(RD_NEXT);
  rc->uTgrnd = readShort(RD_NEXT);

  rc->sim_af = readShort(RD_LINE_START);
  const int simAfLine = nxtLineNo();
  rc->afcalc = readShort(RD_NEXT);
  rc->afmaxi = readShort(RD_NEXT);
  rc->afrcnvg = rdTolerance("afrcnvg", nullptr, 1);
  rc->afacnvg = rdTolerance("afacnvg");
  rc->afrelax = readFloat(RD_NEXT);
  rc->uac = readShort(RD_NEXT);
  rc->Pbldg = readFloat(RD_NEXT);
  rc->uPb = readShort(RD_NEXT);

  rc->afslae = readShort(RD_LINE_START);
  rc->afrs = readShort(RD_NEXT);
  rc->aflmaxi = readShort(RD_NEXT);
  rc->aflcnvg = rdTolerance("aflcnvg");
  rc->aflinit = readShort(RD_NEXT);
  rc->Tadj = readShort(RD_NEXT);

  // sim_mf leads the cyclic solver line, which has no slae, rs and gamma
  rc->sim_mf = readShort(RD_LINE_START);
  const int simMfLine = nxtLineNo();
  rc->mfCyclic.maxi = readShort(RD_NEXT);
  rc->mfCyclic.relcnvg = rdTolerance("relcnvg", "cyclic");
  rc->mfCyclic.abscnvg = rdTolerance("abscnvg", "cyclic");
  rc->mfCyclic.relax = readFloat(RD_NEXT);
  rc->mfCyclic.ucc = readShort(RD_NEXT);
  rdSolver(&rc->mfNonTrace, 1, "non-trace");
  rdSolver(&rc->mfTrace, 1, "trace");
  rdSolver(&rc->mfCvode, 0, "cvode");

  rc->mf_solver = readShort(RD_LINE_START);
  const int mfSolverLine = nxtLineNo();
  rc->sim_1dz = readShort(RD_NEXT);
  rc->sim_1dd = readShort(RD_NEXT);
  rc->celldx = readFloat(RD_NEXT);
  rc->sim_vjt = readShort(RD_NEXT);
  rc->udx = readShort(RD_NEXT);

  rc->cvode = readInt(RD_LINE_START);
  rc->rcnvg = rdTolerance("rcnvg");
  rc->acnvg = rdTolerance("acnvg");
  rc->dtmax = readFloat(RD_NEXT);

  rc->tsdens = readShort(RD_LINE_START);
  rc->relax = readFloat(RD_NEXT);
  rc->tsmaxi = readShort(RD_NEXT);
  rc->cnvgSS = readShort(RD_NEXT);
  rc->densZP = readShort(RD_NEXT);
  rc->stackD = readShort(RD_NEXT);
  rc->dodMdt = readShort(RD_NEXT);

  rc->date_st = readDate(RD_LINE_START);
  rc->time_st = readTime(RD_NEXT);
  rc->date_0 = readDate(RD_NEXT);
  rc->time_0 = readTime(RD_NEXT);
  rc->date_1 = readDate(RD_NEXT);
  rc->time_1 = readTime(RD_NEXT);
  rc->t_step = readTime(RD_NEXT);
  rc->t_list = readTime(RD_NEXT);
  rc->t_scrn = readTime(RD_NEXT);

  rc->restart = readShort(RD_LINE_START);
  rc->rstDate = readDate(RD_NEXT);
  rc->rstTime = readTime(RD_NEXT);

  rc->list = readShort(RD_LINE_START);
  rc->doDlg = readShort(RD_NEXT);
  rc->pfsave = readInt(RD_NEXT);
  rc->zfsave = readInt(RD_NEXT);
  rc->zcsave = readInt(RD_NEXT);

  rc->vol = readInt(RD_LINE_START);
  rc->ach = readInt(RD_NEXT);
  rc->achBW = readInt(RD_NEXT);
  rc->cbw = readInt(RD_NEXT);
  rc->exp = readInt(RD_NEXT);
  rc->expBW = readInt(RD_NEXT);
  rc->age = readInt(RD_NEXT);
  rc->ageBW = readInt(RD_NEXT);

  rc->rzf = readInt(RD_LINE_START);
  rc->rzm = readInt(RD_NEXT);
  rc->rz1 = readInt(RD_NEXT);
  rc->csm = readInt(RD_NEXT);
  rc->srf = readInt(RD_NEXT);
  rc->log = readInt(RD_NEXT);

  rc->bcx = readInt(RD_LINE_START);
  rc->dcx = readInt(RD_NEXT);
  rc->pfq = readInt(RD_NEXT);
  rc->zfq = readInt(RD_NEXT);
  rc->zcq = readInt(RD_NEXT);

  rc->dens = readFloat(RD_LINE_START);
  rc->grav = readFloat(RD_NEXT);

  for (int i = 0; i < 16; i++) rc->extra[i] = readInt(RD_NEXT);

  rc->nrvals = readShort(RD_LINE_START);
  rc->rvals = nullptr;
  if (rc->nrvals > 0) {
    rc->rvals = static_cast<float *>(prjAlloc(prjLibPool(), sizeof(float) * rc->nrvals, "rvals"));
    if (rc->rvals)
      for (int i = 0; i < rc->nrvals; i++) rc->rvals[i] = readFloat(RD_NEXT);
  }

  rc->valZ = readShort(RD_LINE_START);
  rc->valD = readShort(RD_NEXT);
  rc->valC = readShort(RD_NEXT);

  rc->cfd = readShort(RD_LINE_START);
  rc->cfdcnvg = rdTolerance("cfdcnvg");
  rc->var = readShort(RD_NEXT);
  (void)readShort(RD_NEXT);   // zref: written as 0, not kept
  rc->maxi = readShort(RD_NEXT);
  rc->dtcmo = readShort(RD_NEXT);
  rc->solv = readShort(RD_NEXT);
  rc->smooth = readShort(RD_NEXT);
  rc->cnvgUVW = readDouble(RD_NEXT);
  rc->cnvgT = readDouble(RD_NEXT);

  rc->wpcUse = rc->wp | rc->mf;
  if (!PRJ_ENGINE) {
    // Editor only (the engine has no use for them). Wind speed at the reference height
    // wH [m] from the 10 m meteorological value: U(wH) = Ao (wH / 10 m)^a U10, kept
    // squared for the wind pressures.
    float mod = (float)(rc->Ao * pow(0.1 * rc->wH, rc->a));
    rc->windModifierSquared = mod * mod;
    rc->sinLatitude = (float)sin(rc->latd * 0.0174532925);
    rc->cosLatitude = (float)cos(rc->latd * 0.0174532925);
  }
  if (rc->tsmaxi < 2) rc->tsmaxi = 2;
  if (!PRJ_ENGINE && prjStrictValues) {
    // The engine refuses a run control whose mode numbers name no mode.
    const struct {
      const char *name;
      int value, last, line;
    } modes[] = {{"sim_af", rc->sim_af, AF_MODE_LAST, simAfLine},
                 {"sim_mf", rc->sim_mf, MF_MODE_LAST, simMfLine},
                 {"mf_solver", rc->mf_solver, MF_SOLVER_LAST, mfSolverLine}};
    for (const auto &m : modes)
      if (m.value < 0 || m.value > m.last) {
        prjNoteErrorLine(m.line);
        errorReportf(ERROR_SEV, __FILE__, __LINE__, "Run control %s = %d is not one of its modes 0 to %d (line %d of %s)",
                     m.name, m.value, m.last, m.line, nxtPath());
      }
  }

  rdEndTest("Run Control", errors);
  return 0;
}

/* ---- simple AHS and annotations ------------------------------------------------------ */

int readSimpleAhs(NamedList *list, BlockPool **pool) {
  int32_t count = rdCount("simple AHS");
  AhsLst.count = count;
  AhsLst.vec = alc_v<SimpleAhs *>(1, count + 1, "AhsLst");
  rdRecords(count, "System number mis-match: ", "AHS", [&](int32_t i, int32_t nr) {
    SimpleAhs *a = static_cast<SimpleAhs *>(blk_alc(pool, sizeof(SimpleAhs), "ahs"));
    a->head.nr = nr;
    a->zr = readInt(RD_NEXT);
    a->zs = readInt(RD_NEXT);
    a->pr = readInt(RD_NEXT);
    a->ps = readInt(RD_NEXT);
    a->px = readInt(RD_NEXT);
    a->clr = readShort(RD_NEXT);
    rdName(a->head.name, NAMELEN, RD_NEXT, "AHS name");
    rdLine(a->head.desc, DESCLEN, "AHS description");
    AhsLst.vec[i] = a;
    prjLinkSorted(list, &a->head);
    return true;
  });
  return count;
}

/* The AHS section comes before the zones and paths it names: its numbers are checked
 * once those sections are read. */
static void checkAhsNumbers(void) {
  for (int32_t i = 1; i <= AhsLst.count; i++) {
    SimpleAhs *a = AhsLst.vec[i];
    if (!a) continue;
    refOk(a->zr, 1, ZnLst.count, "Invalid return zone number, AHS ", i);
    refOk(a->zs, 1, ZnLst.count, "Invalid supply zone number, AHS ", i);
    refOk(a->pr, 1, PthLst.count, "Invalid recirculation path number, AHS ", i);
    refOk(a->ps, 1, PthLst.count, "Invalid outdoor-air path number, AHS ", i);
    refOk(a->px, 1, PthLst.count, "Invalid exhaust path number, AHS ", i);
  }
}

int readNotes(BlockPool **pool) {
  int32_t count = rdCount("annotation");
  NtLst.count = count;
  // The engine reads its annotations into one scratch record and keeps none.
  if (!PRJ_ENGINE) NtLst.vec = alc_v<Note *>(1, count + 1, "NtLst");
  rdRecords(count, "Note number mis-match: ", "Note", [&](int32_t i, int32_t nr) {
    static Note scratch;
    Note *n = PRJ_ENGINE ? &scratch : static_cast<Note *>(blk_alc(pool, sizeof(Note), "note"));
    n->nr = nr;
    n->clr = readShort(RD_NEXT);
    rdRest(n->text, DESCLEN);
    if (!PRJ_ENGINE) NtLst.vec[i] = n;
    return true;
  });
  return count;
}

/* ---- section skipping ------------------------------------------------------------- */

void skipSection(void) {
  char buf[RD_BUFLEN];
  while (nxtIsOpen() && nxtItem(buf, RD_LINE, sizeof buf))
    if (strncmp(buf, "-999", 4) == 0) break;
}

/* ---- the driver -------------------------------------------------------------------- */

/* Header line: magic and version. 0 when the file is a current project. The engine also
 * takes files of the sibling tool Tilvar, and names itself in the revision warning. */
static int readHeader(const char *path) {
  char magic[RD_BUFLEN] = "";
  char version[RD_BUFLEN] = "";
  int magicRead = nxtItem(magic, RD_NEXT, sizeof magic) != nullptr;
  prjTilvarFile = PRJ_ENGINE && magicRead && strcmp(magic, "TILVAR") == 0;
  if (!magicRead || (strcmp(magic, "NorvelW") != 0 && !prjTilvarFile)) {
    if (PRJ_ENGINE)
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "Not a NorvelW or Tilvar %s file", prjVersionText());
    else
      errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s is not a NorvelW %s file", path,
                   prjVersionText());
    return 1;
  }
  nxtItem(version, RD_NEXT, sizeof version);
  if (strlen(version) < 7) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, path, " Version string is too short: ", version,
                "");
    return 1;
  }
  char major[RD_BUFLEN], minor[RD_BUFLEN], patch[RD_BUFLEN];
  const char *p1 = strchr(version, '.');
  const char *p2 = p1 ? strchr(p1 + 1, '.') : nullptr;
  if (!p1 || !p2) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, path, " No patch found as part of the version.",
                "");
    return 1;
  }
  const char *p3 = strchr(p2 + 1, '.');
  copyText(major, version, (size_t)(p1 - version) + 1);
  copyText(minor, p1 + 1, (size_t)(p2 - p1));
  copyText(patch, p2 + 1, p3 ? (size_t)(p3 - p2) : sizeof patch);
  char joined[2 * RD_BUFLEN];
  snprintf(joined, sizeof joined, "%s.%s", major, minor);
  if (strcmp(joined, prjVersionText()) != 0) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, path,
                prjTilvarFile ? "\n is a Tilvar " : "\n is a NorvelW ", joined, " file", "");
    return 1;
  }
  int32_t patchNr = 0;
  strToLong(patch, &patchNr);
  if (patchNr > 0)
    errorReportf(WARNING, __FILE__, __LINE__, "PRJ file may require revision (%s) of %s %s",
                 patch, PRJ_ENGINE ? "NorvelX" : "NorvelW", prjVersionText());
  return 0;
}

/* The sections after the run control, in file order. Each step reads one section (or
 * two read back to back) with the arguments its reader takes. */
static void stepSpecies() { SpcsLst.count = readSpecies(&SpcsLst.sorted, prjLibPool(), 1); }
static void stepLevels() { readLevels(prjLibPool()); }
static void stepDaySchedules() { readDaySchedules(&DshLst.sorted, prjLibPool()); }
static void stepWeekSchedules() { readWeekSchedules(&WshLst.sorted, DshLst.count, prjLibPool()); }
static void stepWindProfiles() { readWindProfiles(&WpfLst.sorted, prjLibPool()); }
static void stepReactions() { readReactions(&KnrLst.sorted, &SpcsLst.sorted, prjLibPool()); }
static void stepFilterElements() {
  readFilterElements(&FlteLst.sorted, &SpcsLst.sorted, prjLibPool());
}
static void stepFilters() { readFilters(&SpcsLst.sorted, prjLibPool()); }
static void stepSrcSinkElements() {
  readSrcSinkElements(&CseLst.sorted, &SpcsLst.sorted, prjLibPool());
}
static void stepAirflowElements() { readFlowElements(&AfeSorted, prjLibPool(), 0); }
static void stepDuctElements() { readFlowElements(&DfeSorted, prjLibPool(), 1); }
static void stepControls() {
  prjSuperElementSection(&SELst.sorted, &SpcsLst.sorted, prjLibPool());
  int32_t capacity = 0;
  CtLst.count = readControls(prjLibPool(), &capacity, &SpcsLst.sorted, &CtLst.vec, 1);
}
static void stepAhs() { readSimpleAhs(&AhsLst.sorted, prjLibPool()); }
static void stepZones() { readZones(prjBldgPool()); }
static void stepPaths() {
  readPaths(prjBldgPool());
  if (!prjErrors()) checkAhsNumbers();
}
static void stepJunctions() { readJunctions(prjBldgPool()); }
static void stepDuctSegments() {
  readDuctSegments(prjBldgPool());
  if (prjErrors()) return;
  // Junctions name the duct segment of their terminal before that section is read.
  for (int32_t i = 1; i <= JctLst.count; i++) {
    Junction *j = JctLst.vec[i];
    if (!j || !j->dctNr) continue;
    if (refOk(j->dctNr, 1, DctLst.count, "Invalid duct segment number, junction ", i))
      j->dct = DctLst.vec[j->dctNr];
  }
}
static void stepSrcSinks() { readSrcSinks(prjLibPool()); }
static void stepOccSchedules() { readOccSchedules(&OshLst.sorted, prjLibPool()); }
static void stepExposures() { readExposures(prjLibPool()); }
static void stepNotes() { readNotes(prjLibPool()); }

static void (*const SectionSteps[])() = {
    stepSpecies,       stepLevels,          stepDaySchedules,    stepWeekSchedules,
    stepWindProfiles,  stepReactions,       stepFilterElements,  stepFilters,
    stepSrcSinkElements, stepAirflowElements, stepDuctElements,  stepControls,
    stepAhs,           stepZones,           stepPaths,           stepJunctions,
    stepDuctSegments,  stepSrcSinks,        stepOccSchedules,    stepExposures,
    stepNotes};

/* The read from the scan to the end line: readPath is read, path names the project in the
 * messages. 0 read, 1 refused (reported). */
static int readPrjBody(const char *path, const char *readPath) {
  prjFirstErrorLine = 0;
  nxtFirstBadLine = 0;
  // Refuse a file with lines the token stream cannot take before anything is read.
  int64_t bytes = 0;
  if (prjScanFile(readPath, &bytes)) return 1;
  prjCountLimit = (int32_t)(bytes / 2 + 1 < INT32_MAX ? bytes / 2 + 1 : INT32_MAX);

  if (nxtOpen(readPath, __FILE__, __LINE__)) return 1;
  FILE *log = errLogStream();
  if (log) {
    fprintf(log, "\nReading project file: %s\n", readPath);
    fflush(log);
  }
  if (readHeader(path)) {
    nxtClose();
    return 1;
  }
  afeTilvarFile = prjTilvarFile;
  errorReport(-2, __FILE__, __LINE__, "reset count", "");
  int16_t echo = readShort(RD_NEXT);
  PrjEcho = echo;
  if (prjInputTest()) echo = 1;
  nxtEcho = echo;   // from the next read on: the description is the first line echoed
  if (PRJ_ENGINE) {
    // The engine takes the description as a whole line of up to 4095 characters.
    char line[RD_BUFLEN];
    rdLine(line, sizeof line, "project description");
    copyText(PrjDescription, line, DESCLEN);
  } else {
    rdLine(PrjDescription, DESCLEN, "project description");
  }

  readRunControl();
  for (void (*step)() : SectionSteps) {
    if (prjErrors()) break;
    step();
  }
  if (PRJ_ENGINE && prjTilvarFile && !prjErrors()) {
    // Tilvar's own two sections after the annotations mean nothing to a simulation.
    skipSection();
    skipSection();
  }
  if (!prjErrors()) {
    char rest[RD_BUFLEN];
    rdRest(rest, sizeof rest);
  }
  if (prjErrors()) prjNoteErrorLine(nxtFirstBadLine ? nxtFirstBadLine : nxtLineNo());
  nxtClose();
  if (!PRJ_ENGINE && !prjErrors()) prjOrderContaminants();

  if (PRJ_ENGINE && prjErrors())
    errorReport(FATAL, __FILE__, __LINE__, "Project file errors must be fixed.", "");
  if (prjErrors()) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Failed to read project file: \n", path, "");
    return 1;
  }
  return 0;
}

#if defined(NORVEL_EDITOR)
/* Line `line` of the file at path, its line end and trailing blanks cut; false when the
 * file has no such line. */
static bool lineOfFile(const char *path, int line, std::string *text) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  std::string cur;
  int n = 1, c;
  bool found = false;
  while ((c = fgetc(f)) != EOF) {
    if (c == '\n') {
      if (n == line) {
        found = true;
        break;
      }
      n++;
      cur.clear();
      continue;
    }
    if (n == line) cur += (char)c;
  }
  if (!found && n == line && !cur.empty()) found = true;
  fclose(f);
  while (!cur.empty() && (cur.back() == '\r' || cur.back() == ' ' || cur.back() == '\t')) cur.pop_back();
  *text = cur;
  return found;
}

/* The first line of the file at path that reads text (trailing blanks aside), 0 when none. */
static int lineWithText(const char *path, const std::string &text) {
  if (text.empty()) return 0;
  FILE *f = fopen(path, "rb");
  if (!f) return 0;
  std::string cur;
  int n = 1, c, at = 0;
  for (;;) {
    c = fgetc(f);
    if (c == EOF || c == '\n') {
      while (!cur.empty() && (cur.back() == '\r' || cur.back() == ' ' || cur.back() == '\t')) cur.pop_back();
      if (cur == text) {
        at = n;
        break;
      }
      if (c == EOF) break;
      cur.clear();
      n++;
      continue;
    }
    cur += (char)c;
  }
  fclose(f);
  return at;
}

/* A converted project refused at line `line` of the converted file: the ERROR names the old
 * file, and oldLine of it (0: the line of it the refused line was converted from when the
 * converter copied that line as it stood). */
static void reportRefusedLine(const char *old, const char *converted, int line, int oldLine) {
  std::string text;
  if (oldLine <= 0) oldLine = line > 0 && lineOfFile(converted, line, &text) ? lineWithText(old, text) : 0;
  if (oldLine > 0)
    errorReportf(ERROR_SEV, __FILE__, __LINE__,
                 "The upgraded project holds a value this version refuses (line %d of %s; line %d of the "
                 "converted file); the project was not converted",
                 oldLine, old, line);
  else
    errorReportf(ERROR_SEV, __FILE__, __LINE__,
                 "The upgraded project %s holds a value this version refuses (line %d of the converted file); "
                 "the project was not converted",
                 old, line);
}

/* A converted project the reader refused, at the line of its first refusal. */
static void reportConvertedRefused(const char *old, const char *converted) {
  // The typed reader's line when it refused a value (a record's refusal is noted after it).
  int line = nxtFirstBadLine && (!prjFirstErrorLine || nxtFirstBadLine <= prjFirstErrorLine) ? nxtFirstBadLine
                                                                                           : prjFirstErrorLine;
  reportRefusedLine(old, converted, line, 0);
}

/* The line of a species record of a project file whose run control ends at its first "-999"
 * line, followed by the contaminants count and list, the species count and the records (a
 * data line beginning with the species number, then a description line), as every version
 * from 2.0 on has them: the record of number nr; nr 0 the contaminants list's line, -1 the
 * first non-trace species' record (its third value 1). 0 when the file does not read so. */
static int speciesLineOf(const char *path, int32_t nr) {
  FILE *f = fopen(path, "rb");
  if (!f) return 0;
  std::vector<std::string> lines;
  std::string cur;
  for (int c; (c = fgetc(f)) != EOF;) {
    if (c != '\n') {
      cur += (char)c;
      continue;
    }
    lines.push_back(cur);
    cur.clear();
  }
  if (!cur.empty()) lines.push_back(cur);
  fclose(f);
  auto tokens = [](const std::string &l) {
    std::vector<std::string> t;
    size_t bang = l.find('!');
    std::string s = l.substr(0, bang);
    for (size_t p = 0; (p = s.find_first_not_of(" ,\t\r", p)) != std::string::npos;) {
      size_t e = s.find_first_of(" ,\t\r", p);
      t.push_back(s.substr(p, e == std::string::npos ? std::string::npos : e - p));
      p = e;
    }
    return t;
  };
  size_t i = 0;
  for (; i < lines.size(); i++) {
    std::vector<std::string> first = tokens(lines[i]);
    if (!first.empty() && first[0] == "-999") break;
  }
  if (i >= lines.size()) return 0;
  // the next line with values after i; its tokens in t
  std::vector<std::string> t;
  auto next = [&]() {
    for (i++; i < lines.size(); i++)
      if (!(t = tokens(lines[i])).empty()) return true;
    return false;
  };
  if (!next()) return 0;
  long n = strtol(t[0].c_str(), nullptr, 10), listed = 0;
  for (size_t k = 1; k < t.size() && listed < n; k++) listed++;   // a list on the count line
  int listLine = 0;
  while (listed < n && next()) {
    if (!listLine) listLine = (int)i + 1;
    listed += (long)t.size();
  }
  if (nr == 0) return listLine;
  if (!next()) return 0;
  long count = strtol(t[0].c_str(), nullptr, 10);
  for (long r = 0; r < count && next(); r++) {
    if (nr > 0 && strtol(t[0].c_str(), nullptr, 10) == nr) return (int)i + 1;
    if (nr < 0 && t.size() > 2 && strtol(t[2].c_str(), nullptr, 10) == 1) return (int)i + 1;
    i++;   // its description line, whatever it holds
  }
  return 0;
}

/* The species rule over the converted project just read: every value the engine refuses in
 * its species (a molar mass, an initial non-trace sum, a lone non-trace species) is an ERROR
 * with the engine's message, then the refusal naming the old file and its line. 1 when
 * refused. */
static int refuseConvertedSpecies(const char *old, const char *converted) {
  std::vector<SpeciesProblem> problems = species_rule_check(prjSpeciesTables(), &PrjRunControl);
  for (const SpeciesProblem &p : problems) {
    int line = 0, oldLine = 0;
    switch (p.place) {
      case SpeciesPlace::Species:
      case SpeciesPlace::Ambient:
      case SpeciesPlace::ContaminantsLine: {
        int32_t which = p.place == SpeciesPlace::Species ? p.number : p.place == SpeciesPlace::Ambient ? -1 : 0;
        line = speciesLineOf(converted, which);
        oldLine = speciesLineOf(old, which);
        break;
      }
      case SpeciesPlace::Zone:
      case SpeciesPlace::Junction:
        line = prjInitialConcLine(p.place == SpeciesPlace::Junction, p.number);
        break;
    }
    errorReport(ERROR_SEV, __FILE__, __LINE__, p.text.c_str(), "");
    reportRefusedLine(old, converted, line, oldLine);
  }
  return !problems.empty();
}

SpeciesTables prjSpeciesTables(void) {
  SpeciesTables t;
  t.species = Ctm ? Ctm.at(0) : nullptr;
  t.count = Ctm ? nctm : 0;
  for (int32_t i = 1; i <= ZnLst.count; i++)
    if (ZnLst.vec[i]) t.zones.push_back({ZnLst.vec[i]->nr, ZnLst.vec[i]->CC0});
  for (int32_t j = 1; j <= JctLst.count; j++)
    if (JctLst.vec[j]) t.junctions.push_back({JctLst.vec[j]->nr, JctLst.vec[j]->CC0});
  return t;
}

static int readerActive = 0;
int prjReaderActive(void) { return readerActive; }

int prjCheckConverted(const char *converted, const char *old) {
  resetPrjData();
  rdResetCounts();
  newPools();
  nxtEcho = 0;
  prjStrictValues = 1;
  int failed = readPrjBody(old, converted);
  prjStrictValues = 0;
  if (nxtIsOpen()) nxtClose();
  if (failed) reportConvertedRefused(old, converted);
  else failed = refuseConvertedSpecies(old, converted);
  resetPrjData();   // the check's records are nobody's project
  return failed;
}
#endif

int readPrjFile(const char *path) {
  resetPrjData();
  rdResetCounts();
  newPools();
  nxtEcho = 0;

  char readPath[PRJ_PATHLEN];
#if defined(NORVEL_EDITOR)
  readerActive = 1;
  int refused = prjBeginRead(path, readPath, sizeof readPath);
  readerActive = 0;
  if (refused) return 1;
  // An older project converted into readPath is read with every check of values the
  // engine makes: the editor must not take a converted project the engine refuses.
  const bool converted = strcmp(readPath, path) != 0;
  prjStrictValues = converted;
  int failed = readPrjBody(path, readPath);
  prjStrictValues = 0;
  if (failed) {
    if (converted) reportConvertedRefused(path, readPath);
    return 1;
  }
  if (converted && refuseConvertedSpecies(path, readPath)) return 1;
#else
  if (prjBeginRead(path, readPath, sizeof readPath)) return 1;
  if (readPrjBody(path, readPath)) return 1;
#endif
  prjEndRead(path, readPath);
  return 0;
}
