// run-sheet: the Simulation Parameters pages' bindings as tables, their enabling, the date
// modes, the file choices of the Weather page and the applies.
#include "run-sheet.h"

#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "list-fills.h"
#include "ports.h"
#include "prj-read.h"
#include "project-path.h"
#include "run-control-modes.h"
#include "show-message.h"
#include "time-convert.h"
#include "wpc-read.h"
#include "wutils.h"

namespace {

/* The WPC file's header read into a copy of the run control holding the block: 0 when
 * usable, with its use flags and days set. */
int readWpcHeader(WpcBlock *block) {
  // ReadWpcFile works on a whole run control, so the block is laid over a copy. When it fails,
  // neither the project nor the caller's block has changed.
  RunControl trial = PrjRunControl;
  WpcBlockTo(*block, &trial);
  if (ReadWpcFile(&trial, WPC_HEADER) != 0) return 1;
  WpcBlockFrom(block, trial);
  // Nonzero when the file supplies wind pressures, contaminants or both, so wpcUse follows from
  // the two flags.
  block->wpcUse = block->wp | block->mf;
  return 0;
}

// A reference to the shared record: RunSheetBegin assigns a fresh RunWork into it, and C then
// shows the new contents without being set again.
RunWork &W = RunSheet;
RunControl &C = RunSheet.rc;

int named(const char *file) { return file[0] && strcmp(file, "null") != 0; }
FieldHandle item(void *p, int id) { return dlgItem(p, id); }

/* ---- Enabling ---- */
const uint32_t AfMasks[5] = {0x7C71AF, 0x33FFEF, 0x000000, 0x0C0018, 0x800000};
// Indexed by sim_mf, as AfMasks is by sim_af and SolverMasks by mf_solver. RunEnableMask ANDs one
// entry of each, so a group is enabled when its bit is set in all of them.
const uint32_t MfMasks[4] = {0xD46950, 0xDC6BDD, 0xF3FFFD, 0xF96FFF};
const uint32_t SolverMasks[3] = {0xFFFFFA, 0xFFBFF3, 0xFF9FFE};

/* The control groups each bit enables, page by page. */
struct Group {
  // A bit may appear in several rows, since one row covers a single page.
  uint32_t bit;
  int page;
  // Unused places are 0, and applyEnabling skips them.
  int ids[8];
};
// Rows are applied in order and a later one overrides an earlier: 1299 is set first by 0x100000
// and then, finally, by 0x2000.
const Group Groups[] = {
    {0x800000, DLG_RUN_CONTROL, {1324, 1438}},
    {0x400000, DLG_RUN_CONTROL, {1297}},
    {0x200000, DLG_RUN_CONTROL, {1014, 1015}},
    {0x100000, DLG_RUN_CONTROL, {1296, 1297, 1298, 1299, 1304, 1305, 1306}},
    {0x4000, DLG_RUN_CTM_NUMERICS, {1318, 1225}},
    {0x2000, DLG_RUN_CONTROL, {1299}},
    {0x1000, DLG_RUN_CONTROL, {1016}},
    {0x800, DLG_RUN_WEATHER, {1320, 1310, 1309, 1321, 1331}},
    {0x400, DLG_RUN_WEATHER, {1326, 1313, 1314, 1327, 1330}},
    {0x100, DLG_RUN_OUTPUT, {1284, 1028, 1958, 1960, 1962}},
    {0x80, DLG_RUN_OUTPUT, {1285, 1030, 1959, 1023, 1024, 1963, 1348}},
    {0x40, DLG_RUN_OUTPUT, {1346, 1347}},
    {0x20, DLG_RUN_OUTPUT, {1961, 1345}},
    {0x10, DLG_RUN_OUTPUT, {2099, 2100, 2098}},
    {0x8, DLG_RUN_CTM_NUMERICS, {1317, 1319, 1320, 1211, 1212, 1213, 1214, 2024}},
    {0x4, DLG_RUN_CTM_NUMERICS, {1016, 1017, 1215, 1219, 1220}},
    {0x2, DLG_RUN_CTM_NUMERICS, {1221, 1222, 1217, 1218}},
    {0x1, DLG_RUN_OUTPUT, {2260, 2258, 2259}},
    {0x1, DLG_RUN_CTM_NUMERICS, {2030, 2034, 2032}},
};

/* ---- Value bindings: check boxes and radio groups as getters and setters of the copy,
 * numbers as fields with limits. ---- */
struct Check {
  // get and set are lambdas without captures, stored as plain function pointers. They work on the
  // shared copy C, which lets the table be constant.
  int page, id;
  int (*get)(void);
  void (*set)(int on);
};
// Any nonzero value shows as checked, but a click stores exactly 1 or 0 in the field's own type.
#define FLAG(page, id, field) \
  {page, id, [] { return (int)(C.field != 0); }, [](int on) { C.field = (decltype(C.field))(on ? 1 : 0); }}
/* The linear solver settings the contaminant numerics page shows: the default solver's or CVODE's. */
RcSolver &linSet() { return mf_solver_of(C.mf_solver) == MfSolver::Default ? C.mfTrace : C.mfCvode; }

// Two boxes drive several fields at once: 1028 writes pfq and zfq, and 2264 writes tsdens, densZP
// and dodMdt. Their getters read the first field alone, so the others must not be set apart from
// it.
const Check Checks[] = {
    FLAG(DLG_RUN_CONTROL, 1283, restart),
    FLAG(DLG_RUN_WEATHER, 2256, wpctrig),
    FLAG(DLG_RUN_OUTPUT, 1284, pfsave),
    {DLG_RUN_OUTPUT, 1028, [] { return (int)(C.pfq != 0); }, [](int on) { C.pfq = C.zfq = on; }},
    FLAG(DLG_RUN_OUTPUT, 1960, vol),
    FLAG(DLG_RUN_OUTPUT, 1958, ach),
    FLAG(DLG_RUN_OUTPUT, 1346, achBW),
    FLAG(DLG_RUN_OUTPUT, 1962, age),
    FLAG(DLG_RUN_OUTPUT, 1347, ageBW),
    FLAG(DLG_RUN_OUTPUT, 1285, zcsave),
    FLAG(DLG_RUN_OUTPUT, 1030, zcq),
    FLAG(DLG_RUN_OUTPUT, 1961, cbw),
    FLAG(DLG_RUN_OUTPUT, 1959, exp),
    FLAG(DLG_RUN_OUTPUT, 1345, expBW),
    FLAG(DLG_RUN_OUTPUT, 1023, csm),
    FLAG(DLG_RUN_OUTPUT, 1024, srf),
    FLAG(DLG_RUN_OUTPUT, 1963, bcx),
    FLAG(DLG_RUN_OUTPUT, 1348, dcx),
    FLAG(DLG_RUN_OUTPUT, 2260, rzf),
    FLAG(DLG_RUN_OUTPUT, 2258, rzm),
    FLAG(DLG_RUN_OUTPUT, 2259, rz1),
    FLAG(DLG_RUN_OUTPUT, 2099, valZ),
    FLAG(DLG_RUN_OUTPUT, 2100, valD),
    FLAG(DLG_RUN_OUTPUT, 2098, valC),
    FLAG(DLG_RUN_OUTPUT, 1022, log),
    FLAG(DLG_RUN_AF_NUMERICS, 1340, afrs),
    FLAG(DLG_RUN_AF_NUMERICS, 1341, aflinit),
    FLAG(DLG_RUN_AF_NUMERICS, 1339, Tadj),
    FLAG(DLG_RUN_AF_NUMERICS, 1870, cnvgSS),
    {DLG_RUN_AF_NUMERICS, 2264, [] { return (int)(C.tsdens != 0); },
     [](int on) { C.tsdens = C.densZP = C.dodMdt = (int16_t)on; }},
    FLAG(DLG_RUN_AF_NUMERICS, 1871, stackD),
    {DLG_RUN_CTM_NUMERICS, 2024, [] { return (int)(linSet().rs != 0); }, [](int on) { linSet().rs = (int16_t)on; }},
    FLAG(DLG_RUN_CTM_NUMERICS, 2034, sim_1dz),
    FLAG(DLG_RUN_CTM_NUMERICS, 2030, sim_1dd),
    FLAG(DLG_RUN_CTM_NUMERICS, 2032, sim_vjt),
    FLAG(DLG_RUN_CFD_NUMERICS, 2342, var),
};
#undef FLAG

// The buttons of a group have consecutive ids from first, and the stored value is the id less
// first.
struct Radio {
  int page, first, count;
  int (*get)(void);
  void (*set)(int index);
};
#define RADIO(page, first, count, field) \
  {page, first, count, [] { return (int)C.field; }, [](int i) { C.field = (decltype(C.field))i; }}
// The airflow and contaminant methods (1291 to 1295, 1296 to 1299) are not listed, because
// choosing one also changes other fields; setAfMethod and setMfMethod handle them.
const Radio Radios[] = {
    RADIO(DLG_RUN_CONTROL, 1014, 3, mf_solver),
    RADIO(DLG_RUN_OUTPUT, 1912, 4, list),
    RADIO(DLG_RUN_AF_NUMERICS, 1342, 2, afcalc),
    RADIO(DLG_RUN_AF_NUMERICS, 1337, 2, afslae),
    {DLG_RUN_CTM_NUMERICS, 1317, 4, [] { return (int)linSet().slae; }, [](int i) { linSet().slae = (int16_t)i; }},
    RADIO(DLG_RUN_CTM_NUMERICS, 1016, 2, cvode),
    RADIO(DLG_RUN_CFD_NUMERICS, 2272, 4, cfd),
};
#undef RADIO

/* A number of the copy: an integer (16- or 32-bit) or a real, its limits (NO_LIMIT none),
 * and for a real with units its kind, combo and unit index. */
struct Number {
  // Each entry sets one of s16, s32 and real, and leaves the other two null. showNumber and
  // readNumber test them in that order.
  int page, id;
  int16_t *(*s16)(void);
  int32_t *(*s32)(void);
  float *(*real)(void);
  float min, max;
  int unitKind, combo;
  int16_t *(*unit)(void);
  bool aboveMin = false;   // min itself refused too (afrcnvg: the engine refuses 0)
};
// The address is worked out at each call, not when the table is built. That is how the linSet()
// entries follow the solver chosen at the moment.
#define S16(page, id, expr, lo, hi) {page, id, [] { return &(expr); }, nullptr, nullptr, lo, hi, 0, 0, nullptr}
#define S32(page, id, expr, lo, hi) {page, id, nullptr, [] { return &(expr); }, nullptr, lo, hi, 0, 0, nullptr}
#define REAL(page, id, expr, lo, hi) {page, id, nullptr, nullptr, [] { return &(expr); }, lo, hi, 1, 0, nullptr}
#define REALU(page, id, expr, lo, hi, kind, combo, u) \
  {page, id, nullptr, nullptr, [] { return &(expr); }, lo, hi, kind, combo, [] { return &(u); }}
// Fields 1211 to 1214 edit whichever set linSet picks, while 1225 is tied to the trace set's
// gamma.
const Number Numbers[] = {
    REALU(DLG_RUN_CONTROL, 1324, C.Pbldg, NO_LIMIT, NO_LIMIT, UNIT_PRESSURE, 1438, C.uPb),
    S16(DLG_RUN_AF_NUMERICS, 1313, C.afmaxi, 1, NO_LIMIT),
    REAL(DLG_RUN_AF_NUMERICS, 1314, C.afrelax, 0.5f, 1.0f),
    {DLG_RUN_AF_NUMERICS, 1315, nullptr, nullptr, [] { return &C.afrcnvg; }, 0.0f, NO_LIMIT, 1, 0, nullptr, true},
    REALU(DLG_RUN_AF_NUMERICS, 1316, C.afacnvg, 0.0f, NO_LIMIT, UNIT_MASS_FLOW, 2263, C.uac),
    S16(DLG_RUN_AF_NUMERICS, 1311, C.aflmaxi, 1, NO_LIMIT),
    REAL(DLG_RUN_AF_NUMERICS, 1312, C.aflcnvg, 0.0f, NO_LIMIT),
    S16(DLG_RUN_AF_NUMERICS, 2265, C.tsmaxi, 1, NO_LIMIT),
    S16(DLG_RUN_CTM_NUMERICS, 1211, linSet().maxi, 1, NO_LIMIT),
    REAL(DLG_RUN_CTM_NUMERICS, 1212, linSet().relax, 1.0f, 2.0f),
    REAL(DLG_RUN_CTM_NUMERICS, 1213, linSet().relcnvg, 0.0f, NO_LIMIT),
    REAL(DLG_RUN_CTM_NUMERICS, 1214, linSet().abscnvg, 0.0f, NO_LIMIT),
    REAL(DLG_RUN_CTM_NUMERICS, 1225, C.mfTrace.gamma, 0.0f, NO_LIMIT),
    REAL(DLG_RUN_CTM_NUMERICS, 1219, C.rcnvg, 0.0f, NO_LIMIT),
    REAL(DLG_RUN_CTM_NUMERICS, 1220, C.acnvg, 0.0f, NO_LIMIT),
    REAL(DLG_RUN_CTM_NUMERICS, 1215, C.dtmax, 0.0f, 3600.0f),
    S16(DLG_RUN_CTM_NUMERICS, 1221, C.mfCyclic.maxi, 1, NO_LIMIT),
    REAL(DLG_RUN_CTM_NUMERICS, 1222, C.mfCyclic.relax, 1.0f, 2.0f),
    REAL(DLG_RUN_CTM_NUMERICS, 1217, C.mfCyclic.relcnvg, 0.0f, NO_LIMIT),
    REAL(DLG_RUN_CTM_NUMERICS, 1218, C.mfCyclic.abscnvg, 0.0f, NO_LIMIT),
    REALU(DLG_RUN_CTM_NUMERICS, 1223, C.celldx, 0.0f, NO_LIMIT, UNIT_LENGTH, 2031, C.udx),
    S16(DLG_RUN_CFD_NUMERICS, 2334, C.maxi, 0, NO_LIMIT),
    S16(DLG_RUN_CFD_NUMERICS, 2335, C.dtcmo, 0, NO_LIMIT),
    REAL(DLG_RUN_CFD_NUMERICS, 2338, C.cfdcnvg, 0.0f, NO_LIMIT),
};
#undef S16
#undef S32
#undef REAL
#undef REALU

/* Date combos and time fields of the Run Control page. */
struct DateTime {
  int month, day, hour;  // hour, minute and second are three consecutive ids
  int32_t *(*date)(void);
  int32_t *(*time)(void);
};
// Month and day have an id each because their order varies: the stop date has month 2319 and day
// 2318.
const DateTime SteadyDate = {2328, 2329, 2330, [] { return &C.date_st; }, [] { return &C.time_st; }};
const DateTime StartDate = {2323, 2324, 2325, [] { return &C.date_0; }, [] { return &C.time_0; }};
const DateTime StopDate = {2319, 2318, 2320, [] { return &C.date_1; }, [] { return &C.time_1; }};
struct Step {
  int hour;
  int32_t *(*value)(void);
};
// Calculation, output and status step. The id is the hour's; minute and second follow it, so the
// first step uses 2309, 2310 and 2311.
const Step Steps[] = {{2309, [] { return &C.t_step; }}, {2312, [] { return &C.t_list; }}, {2315, [] { return &C.t_scrn; }}};

int contaminants() { return nctm > 0; }

/* ---- Showing ---- */

void showNumber(void *p, const Number &n) {
  FieldHandle f = item(p, n.id);
  if (n.s16) {
    ShortEdit e = {f, n.s16()};
    fShowShortField(&e, n.s16());
  } else if (n.s32) {
    IntEdit e = {f, n.s32()};
    fShowIntField(&e, n.s32());
  } else {
    // Numbers without a unit field are shown with index 0. The stored index is read here, not
    // changed.
    const int16_t u = n.unit ? (int16_t)ShownUnitIndex(n.unitKind, *n.unit()) : (int16_t)0;
    RealEdit e = {f, n.real(), u, (int16_t)n.unitKind};
    fShowRealField(&e, n.real());
    if (n.combo) fFillUnitsCombo(item(p, n.combo), n.unitKind, UnitNameList(n.unitKind), UnitName(n.unitKind, u));
  }
}

void readNumber(void *p, const Number &n) {
  FieldHandle f = item(p, n.id);
  if (n.s16) {
    ShortEdit e = {f, n.s16()};
    fReadShortField(&e, (int16_t)n.min, (int16_t)n.max, NO_LIMIT);
  } else if (n.s32) {
    IntEdit e = {f, n.s32()};
    fReadIntField(&e, (int32_t)n.min, (int32_t)n.max, NO_LIMIT);
  } else {
    const int16_t u = n.unit ? (int16_t)ShownUnitIndex(n.unitKind, *n.unit()) : (int16_t)0;
    RealEdit e = {f, n.real(), u, (int16_t)n.unitKind};
    // Kept because fReadRealField writes straight into the copy and accepts the minimum itself.
    // For afrcnvg, with a minimum of 0, an entry of 0 is warned about, and the earlier value is
    // put back and shown again.
    const float before = *n.real();
    fReadRealField(&e, n.min, n.max, NO_LIMIT);
    if (n.aboveMin && *n.real() <= n.min) {
      char msg[64];
      snprintf(msg, sizeof msg, "Value must be greater than %g", (double)n.min);
      ShowMessage(WARNING, msg, "");
      *n.real() = before;
      fShowRealField(&e, n.real());
    }
  }
}

// enable governs the date and the time together; showTime at 0 shows a time of 0 without touching
// the stored one. The disabling calls follow the fills, so they have the last word on the
// controls.
void showDateTime(void *p, const DateTime &d, int enable, int showTime) {
  fFillDateCombos(item(p, d.month), item(p, d.day), *d.date(), (int16_t)enable);
  if (!enable) fDisableComboEdit(item(p, d.month), item(p, d.day), 1);
  fShowTimeFields(item(p, d.hour), item(p, d.hour + 1), item(p, d.hour + 2), showTime ? *d.time() : 0, (int16_t)enable);
  if (!enable) fDisableTriple(item(p, d.hour), item(p, d.hour + 1), item(p, d.hour + 2), 1);
}

void showSteps(void *p, int enable) {
  for (const Step &s : Steps) {
    fShowTimeFields(item(p, s.hour), item(p, s.hour + 1), item(p, s.hour + 2), *s.value(), (int16_t)enable);
    if (!enable) fDisableTriple(item(p, s.hour), item(p, s.hour + 1), item(p, s.hour + 2), 1);
  }
}

// The range test keeps dayToDate to days of the year; a day such as 0 reads as not available.
const char *dateText(int day) { return day >= 1 && day <= 365 ? dayToDate(day) : " N/A"; }

void showRestartControls(void *p) {
  // Everything is blanked first, then enabled again only for a usable file with restart chosen, so
  // the early return below leaves nothing stale on the page.
  fDisableComboEdit(item(p, 2333), item(p, 2334), 1);
  fShowNA(item(p, 1913), 1);
  fShowNA(item(p, 1311), 1);
  fShowNA(item(p, 1312), 1);
  fieldEnable(item(p, 1283), W.rstValid);
  fieldCheck(item(p, 1283), W.rstValid && C.restart);
  if (!W.rstValid || !C.restart) {
    C.rstTime = 0;
    return;
  }
  fieldSet(item(p, 1311), dateText(W.rstFirst));
  fieldEnable(item(p, 1311), 1);
  fieldSet(item(p, 1312), dateText(W.rstLast));
  fieldEnable(item(p, 1312), 1);
  // A date outside the year, such as 0 in a project that never restarted, falls back to the first
  // day the file holds.
  if (C.rstDate < 1 || C.rstDate > 365) C.rstDate = W.rstFirst;
  fFillDateCombos(item(p, 2333), item(p, 2334), C.rstDate, 1);
  // The restart time is fixed at the end of the chosen day. The page shows it, but RunPageCommand
  // has no branch that reads 1913.
  C.rstTime = 86400;
  fieldSet(item(p, 1913), "24:00:00");
  fieldEnable(item(p, 1913), 1);
}

/* The name and days of the weather (0), contaminant (1) or WPC (2) file. */
void showRunFileName(void *p, int kind) {
  // For each kind: the control for the name, then for the first and the last day.
  static const int ids[3][3] = {{1320, 1310, 1309}, {1326, 1313, 1314}, {2280, 1315, 1316}};
  const WpcBlock &b = W.wpc;
  const char *name = kind == 0 ? W.wthFile : kind == 1 ? W.ctmFile : b.wpcFile;
  // A WPC file can stand in for the weather or contaminant file. The text then says so, while the
  // file's own name stays in W and shows again once the flag is cleared.
  const int fromWpc = kind == 0 ? b.wp != 0 : kind == 1 ? b.mf != 0 : 0;
  const char *shown = name;
  if (fromWpc) shown = "WPC file will be used.";
  else if (!named(name))
    shown = kind == 0 ? "None: Use Steady State Weather" : kind == 1 ? "None: Use Steady State Outdoor Contaminants" : "None";
  fieldSet(item(p, ids[kind][0]), shown);
  const int first = kind == 0 ? W.wthFirst : kind == 1 ? W.ctmFirst : b.dStart;
  const int last = kind == 0 ? W.wthLast : kind == 1 ? W.ctmLast : b.dEnd;
  // Days are shown for a named file that is really in use; otherwise they read " N/A".
  const int days = named(name) && !fromWpc;
  fieldSet(item(p, ids[kind][1]), days ? dateText(first) : " N/A");
  fieldSet(item(p, ids[kind][2]), days ? dateText(last) : " N/A");
}

void showSteadyWeather(void *p) {
  // Taken from the project and not from C, because CopyRunBlock leaves the weather out and the
  // copy's values would never be handed back.
  const RcWeather &s = PrjRunControl.ssWeather;
  char text[128];
  const int uT = ShownUnitIndex(UNIT_TEMPERATURE, s.uTa), uP = ShownUnitIndex(UNIT_PRESSURE, s.uPb);
  const int uW = ShownUnitIndex(UNIT_SPEED, s.uWs);
  snprintf(text, sizeof text, "%.*g   %.*g   %d", 6, (double)ConvertUnits(s.Ta, 1, UNIT_TEMPERATURE, uT), 6,
           (double)ConvertUnits(s.Pb, 1, UNIT_PRESSURE, uP), (int)s.day);
  fieldSet(item(p, 1324), text);
  snprintf(text, sizeof text, "%s   %s   (1 - 12)", UnitName(UNIT_TEMPERATURE, uT), UnitName(UNIT_PRESSURE, uP));
  fieldSet(item(p, 1325), text);
  snprintf(text, sizeof text, "%.*g   %.*g", 6, (double)ConvertUnits(s.Ws, 1, UNIT_SPEED, uW), 6, (double)s.Wd);
  fieldSet(item(p, 1329), text);
  snprintf(text, sizeof text, "%s   deg", UnitName(UNIT_SPEED, uW));
  fieldSet(item(p, 1332), text);
}

/* Every masked control of the page enabled by the mask; then the page's own rules. */
void applyEnabling(void *p, int page) {
  const uint32_t mask = RunEnableMask(C, contaminants(), 1);
  // The CFD mask clears bit 0x4, so that one group is judged by a mask made without it and stays
  // usable when CFD is on.
  const uint32_t cvodeMask = RunEnableMask(C, contaminants(), 0);
  for (const Group &g : Groups) {
    if (g.page != page) continue;
    const uint32_t m = g.bit == 0x4 ? cvodeMask : mask;
    for (int id : g.ids)
      if (id) fieldEnable(item(p, id), (m & g.bit) != 0);
  }
  // The rules from here on narrow or override what the masks just set, so they must stay after
  // that loop.
  const int exposures = PxLst.count > 0;
  switch (page) {
    case DLG_RUN_OUTPUT:
      if (!exposures) {
        fieldEnable(item(p, 1959), 0);
        fieldEnable(item(p, 1345), 0);
      }
      break;
    case DLG_RUN_CONTROL:
      // The mask alone is not enough: taking results as initial concentrations needs an open SIM
      // file that holds them.
      fieldEnable(item(p, 1306), (mask & 0x100000) && CurrentResultsAvailable());
      break;
    case DLG_RUN_AF_NUMERICS:
      fieldEnable(item(p, 1314), C.afcalc == 0);
      fieldEnable(item(p, 1311), C.afslae == 1);
      fieldEnable(item(p, 1312), C.afslae == 1);
      // The control is open for an airflow run that is not steady, and closed when afslae is 1.
      fieldEnable(item(p, 1340), af_mode_of(C.sim_af) != AfMode::Steady && C.afslae != 1);
      break;
    case DLG_RUN_CTM_NUMERICS:
      if (mf_solver_of(C.mf_solver) != MfSolver::Default) fShowNA(item(p, 1225), 1);
      {
        // The cell size field and its units combo need sim_1dd as well as the mask's bit.
        const int cell = (mask & 0x1) && C.sim_1dd;
        fieldEnable(item(p, 1223), cell);
        fieldEnable(item(p, 2031), cell);
      }
      break;
    case DLG_RUN_WEATHER:
      if (W.wpc.wp) {
        fieldEnable(item(p, 1331), 0);
        fieldEnable(item(p, 1321), 0);
      }
      if (W.wpc.mf) {
        fieldEnable(item(p, 1330), 0);
        fieldEnable(item(p, 1327), 0);
      }
      fieldEnable(item(p, 1916), named(W.wpc.wpcFile));
      break;
    case DLG_RUN_CFD_NUMERICS: {
      const int on = C.cfd > 0;
      for (int id : {2334, 2335, 2338}) fieldEnable(item(p, id), on);
      // Showing the page also changes the copy here: var is cleared when CFD is off or the
      // contaminant method is none or cyclic, so a setting that no longer applies is not handed
      // back.
      if (!on || mf_mode_of(C.sim_mf) == MfMode::None || mf_mode_of(C.sim_mf) == MfMode::Cyclic) {
        C.var = 0;
        fieldCheck(item(p, 2342), 0);
        fieldEnable(item(p, 2342), 0);
      } else {
        fieldEnable(item(p, 2342), 1);
      }
      break;
    }
  }
}

/* The Run Control page's dates, times, steps and restart by the date mode. */
void showDates(void *p) {
  // The mode decides every date control below: 1 opens the steady date and time, 2 the start and
  // stop, 3 the cyclic date with the steps, and 0 none of them.
  const int mode = RunDateMode(C.sim_af, C.sim_mf);
  // Mode 2 without contaminants is transient airflow alone, which has no concentrations to save.
  if (mode == 2 && mf_mode_of(C.sim_mf) == MfMode::None) C.zcsave = 0;
  if (mode == 0 || mode == 1) {
    fieldCheck(item(p, 1283), 0);
    if (mode == 1) C.restart = 0;
  }
  showDateTime(p, SteadyDate, mode == 1 || mode == 3, mode == 1);
  showDateTime(p, StartDate, mode == 2, 1);
  showDateTime(p, StopDate, mode == 2, 1);
  showSteps(p, mode >= 2);
  if (mode >= 2) {
    // The header is read again at each fill of the page, so a restart file that has appeared or
    // changed is noticed. On failure the stored days are left as they were.
    W.rstValid = ReadRestartHeader(&W.rstFirst, &W.rstLast) == 0;
    if (!W.rstValid) C.restart = 0;
    showRestartControls(p);
  } else {
    fieldEnable(item(p, 1283), 0);
    fDisableComboEdit(item(p, 2333), item(p, 2334), 1);
    for (int id : {1913, 1311, 1312}) fShowNA(item(p, id), 1);
  }
}

/* sim_mf settled for the airflow method when the page fills. */
void settleMethods() {
  // Transient airflow with steady contaminants is a pair that CheckRunTimeSteps refuses, so it is
  // replaced before it can be shown. The modes above transient each allow one contaminant method,
  // set here whatever was chosen before.
  const AfMode af = af_mode_of(C.sim_af);
  if (af == AfMode::Transient && mf_mode_of(C.sim_mf) == MfMode::Steady)
    C.sim_mf = mode_number(contaminants() ? MfMode::Transient : MfMode::None);
  if (af > AfMode::Transient) C.sim_mf = mode_number(af == AfMode::BuildingFlowTest ? MfMode::Steady : MfMode::None);
}

void fillPage(void *p, int page) {
  // Must come before any control is filled, since sim_mf decides the radios, the dates and the
  // enabling mask.
  if (page == DLG_RUN_CONTROL) settleMethods();
  for (const Check &c : Checks)
    if (c.page == page) fieldCheck(item(p, c.id), c.get());
  for (const Radio &r : Radios) {
    if (r.page != page) continue;
    const int v = r.get();
    for (int i = 0; i < r.count; i++) fieldCheck(item(p, r.first + i), v == i);
  }
  for (const Number &n : Numbers)
    if (n.page == page) showNumber(p, n);
  switch (page) {
    case DLG_RUN_CONTROL:
      for (int i = 0; i < 5; i++) fieldCheck(item(p, 1291 + i), C.sim_af == i);
      for (int i = 0; i < 4; i++) fieldCheck(item(p, 1296 + i), C.sim_mf == i);
      for (int id : {1304, 1305, 1306}) fieldCheck(item(p, id), W.reset == id);
      showDates(p);
      break;
    case DLG_RUN_WEATHER:
      showSteadyWeather(p);
      for (int k = 0; k < 3; k++) showRunFileName(p, k);
      fieldCheck(item(p, 2275), W.wpc.wp != 0);
      fieldCheck(item(p, 2276), W.wpc.mf != 0);
      break;
    case DLG_RUN_OUTPUT:
      // 2257 is a summary with no field of its own: it is checked when any of the three rz flags
      // is set.
      fieldCheck(item(p, 2257), C.rzf || C.rzm || C.rz1);
      fieldCheck(item(p, 1223), PrjRunControl.doDlg != 0);
      fieldCheck(item(p, 1224), PrjRunControl.doDlg == 0);
      fieldCheck(item(p, 1911), PrjEcho != 0);
      break;
    case DLG_RUN_CFD_NUMERICS: {
      int zones = 0;
      for (int i = 1; i <= ZnLst.count; i++)
        if (ZnLst.vec[i] && (ZnLst.vec[i]->f & 0x20)) zones++;
      char text[16];
      snprintf(text, sizeof text, "%d", zones);
      fieldSet(item(p, 2327), text);
      break;
    }
  }
  // Last, because it may disable controls that the fills above have just written.
  applyEnabling(p, page);
}

/* A weather (kind 0) or contaminant (1) file chosen: its header decides; a rejected one
 * keeps the previous name and days. */
void chooseTimeFile(void *p, int kind) {
  char *name = kind ? W.ctmFile : W.wthFile;
  char chosen[PRJ_PATHLEN];
  // The dialog starts from the present name; "null" is turned into an empty one.
  snprintf(chosen, sizeof chosen, "%s", named(name) ? name : "");
  if (prompts.chooseFile(CHOOSE_OPEN_FROM_PAGE, p, chosen, (int)sizeof chosen, kind ? "CTM" : "WTH") != FILE_CHOSEN)
    return;
  int first, last;
  // The header goes into locals, so name, days and valid flag change together or not at all.
  if (CheckTimeFileHeader(chosen, kind, &first, &last) == 0) {
    snprintf(name, PRJ_PATHLEN, "%s", chosen);
    (kind ? W.ctmFirst : W.wthFirst) = first;
    (kind ? W.ctmLast : W.wthLast) = last;
    (kind ? W.ctmValid : W.wthValid) = 1;
  }
  showRunFileName(p, kind);
}

void chooseWpcFile(void *p) {
  char chosen[256];
  snprintf(chosen, sizeof chosen, "%s", named(W.wpc.wpcFile) ? W.wpc.wpcFile : "");
  if (prompts.chooseFile(CHOOSE_OPEN_FROM_PAGE, p, chosen, (int)sizeof chosen, "WPC") != FILE_CHOSEN) return;
  // The header is read into a trial block, so a rejected file leaves the name, flags and days in
  // W.wpc as they were.
  WpcBlock trial = W.wpc;
  snprintf(trial.wpcFile, sizeof trial.wpcFile, "%s", chosen);
  if (readWpcHeader(&trial) == 0) W.wpc = trial;
  showRunFileName(p, 2);
  // Follows showRunFileName, whose "None" it replaces when a choice was made but no usable file
  // resulted.
  if (!named(W.wpc.wpcFile)) fieldSet(item(p, 2280), " <required>");
}

void setAfMethod(int id) {
  C.sim_af = (int16_t)(id - 1291);
  // Choosing steady or transient airflow switches the saving of pfsave on; the user can still
  // clear it on the output page.
  if (id == 1291 || id == 1292) C.pfsave = 1;
  if (id == 1294) C.valZ = 1;
}

void setMfMethod(int id) {
  C.sim_mf = (int16_t)(id - 1296);
  // Any contaminant method turns the saving of concentrations on, and none turns it off.
  C.zcsave = id == 1296 ? 0 : 1;
  if (id == 1297) C.mf_solver = 0;
  // The same two methods, none and cyclic, for which applyEnabling keeps var at 0.
  if (id == 1296 || id == 1299) C.var = 0;
}

/* The linear solver of the trace set goes to the non-trace set too (default solver). */
void copyTraceSet() {
  if (mf_solver_of(C.mf_solver) != MfSolver::Default) return;
  RcSolver &n = C.mfNonTrace, &t = C.mfTrace;
  // gamma is not in the list, so the non-trace set keeps its own.
  n.slae = t.slae, n.rs = t.rs, n.maxi = t.maxi, n.relcnvg = t.relcnvg, n.abscnvg = t.abscnvg, n.relax = t.relax;
}

// Does nothing for an id outside this date's controls, so callers can offer one id to all three
// dates in turn. Month and day are read as a pair; a time field is read alone, with its part as 1,
// 2 or 3: for the start date, id 2326 is part 2, the minutes.
void readDateTime(void *p, const DateTime &d, int id, int earliest) {
  if (id == d.month || id == d.day) {
    DateCombos b = {item(p, d.month), item(p, d.day), d.date()};
    fReadDateCombos(&b, earliest, 365);
  } else if (id >= d.hour && id <= d.hour + 2) {
    TimeEdit t = {item(p, id), d.time()};
    fReadTimeField(&t, 0, 86400, id - d.hour + 1);
  }
}

void writeTemporaries() {
  // CopyRunBlock leaves out the file names and the WPC block, so this is their way back into the
  // project.
  RunControl &rc = PrjRunControl;
  snprintf(rc.wthFile, sizeof rc.wthFile, "%s", W.wthFile);
  snprintf(rc.ctmFile, sizeof rc.ctmFile, "%s", W.ctmFile);
  WpcBlockTo(W.wpc, &rc);
}

/* The instant of (day 1..365, seconds of the day 0..86400) in seconds from the year's start,
 * the year going round; -1 for a day out of range. */
long yearInstant(int32_t day, int32_t time) {
  if (day < 1 || day > 365) return -1;
  // Day 15 at 24:00:00 is 14 * 86400 + 86400 = 1296000, the same as day 16 at 00:00:00. The
  // remainder makes the end of day 365 equal to the start of day 1.
  return ((long)(day - 1) * 86400 + time) % (365L * 86400);
}

/* A start or stop that the time step check wrote in other words for the same instant
 * (Jan15 24:00:00 for Jan16 00:00:00) keeps the words the project had. */
void keepReadInstant(int32_t *day, int32_t *time, int32_t readDay, int32_t readTime) {
  const long now = yearInstant(*day, *time);
  // Without the test for now >= 0, two days out of range would both give -1 and pass for the same
  // instant.
  if (now >= 0 && now == yearInstant(readDay, readTime)) *day = readDay, *time = readTime;
}

int leaveCheck(int page) {
  // Compared with 1 because the time step check also refuses with 2 and 1291, which would
  // otherwise count as true.
  if (page == DLG_RUN_CONTROL) return CheckRunTimeSteps(&W) == 1;
  if (page == DLG_RUN_WEATHER) return CheckRunFileDays(&W);
  return 1;
}

}  // namespace

// Places count from 1, which leaves 0 for a page that is not in the order.
int RunPageNumber(int pageId) {
  static const int order[6] = {DLG_RUN_CONTROL, DLG_RUN_WEATHER, DLG_RUN_OUTPUT, DLG_RUN_AF_NUMERICS,
                               DLG_RUN_CTM_NUMERICS, DLG_RUN_CFD_NUMERICS};
  for (int i = 0; i < 6; i++)
    if (order[i] == pageId) return i + 1;
  return 0;
}

// With steady airflow, no contaminant method, the default solver and CFD off, 0x7C71AF & 0xD46950
// gives 0x546100: the method radios (0x100000) are enabled and the concentration outputs (0x80)
// are not. A mode or solver number out of range gives 0, which disables every masked control.
uint32_t RunEnableMask(const RunControl &rc, int withContaminants, int withCfd) {
  uint32_t m = rc.sim_af >= 0 && rc.sim_af <= AF_MODE_LAST ? AfMasks[rc.sim_af] : 0;
  m &= rc.sim_mf >= 0 && rc.sim_mf <= MF_MODE_LAST ? MfMasks[rc.sim_mf] : 0;
  m &= withContaminants ? 0xFFFFFF : 0x8F8B50;
  m &= rc.mf_solver >= 0 && rc.mf_solver <= MF_SOLVER_LAST ? SolverMasks[rc.mf_solver] : 0;
  if (withCfd && rc.cfd != 0) m &= 0xDFEFFA;
  return m;
}

// 0 stands for no dates, 1 for a steady date and time, 2 for a start and a stop, and 3 for a
// cyclic date. Steady airflow (0) with cyclic contaminants (3) gives 3; numbers out of range give
// 0.
int RunDateMode(int sim_af, int sim_mf) {
  // By airflow mode (steady, transient, duct balance, airflow test, pressurization test)
  // and contaminant mode (none, steady, transient, cyclic).
  static const int modes[AF_MODE_LAST + 1][MF_MODE_LAST + 1] = {
      {1, 1, 2, 3}, {2, 0, 2, 3}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
  if (sim_af < 0 || sim_af > AF_MODE_LAST || sim_mf < 0 || sim_mf > MF_MODE_LAST) return 0;
  return modes[sim_af][sim_mf];
}

void RunSheetBegin(void) {
  const RunControl &rc = PrjRunControl;
  // Clears whatever an earlier opening left, including the reset choice and the run flag, so this
  // has to run before any page is filled.
  W = RunWork{};
  W.rc = rc;
  snprintf(W.wthFile, sizeof W.wthFile, "%s", rc.wthFile);
  snprintf(W.ctmFile, sizeof W.ctmFile, "%s", rc.ctmFile);
  WpcBlockFrom(&W.wpc, rc);
  // The whole year is the range for a file that is not named, not found or not valid, so the day
  // checks have something to compare with.
  W.wthFirst = W.ctmFirst = 1;
  W.wthLast = W.ctmLast = 365;
  char path[PRJ_PATHLEN * 2];
  int first, last;
  if (named(W.wthFile) && ProjectInputPath(W.wthFile, path, sizeof path) == 0 &&
      CheckTimeFileHeader(path, 0, &first, &last) == 0)
    W.wthFirst = first, W.wthLast = last, W.wthValid = 1;
  if (named(W.ctmFile) && ProjectInputPath(W.ctmFile, path, sizeof path) == 0 &&
      CheckTimeFileHeader(path, 1, &first, &last) == 0)
    W.ctmFirst = first, W.ctmLast = last, W.ctmValid = 1;
  // Set beforehand because ReadRestartHeader writes the days only when it succeeds.
  W.rstFirst = 1, W.rstLast = 365;
  W.rstValid = ReadRestartHeader(&W.rstFirst, &W.rstLast) == 0;
}

void RunPageFill(void *page, int pageId) {
  fillPage(page, pageId);
}

void RunPageCommand(void *p, int page, int id, int code) {
  if (code == RUN_FIELD_LEFT) {
    for (const Number &n : Numbers)
      if (n.page == page && n.id == id) readNumber(p, n);
    // Follows the read above, so a changed trace setting reaches the non-trace set at once.
    if (page == DLG_RUN_CTM_NUMERICS) copyTraceSet();
    if (page == DLG_RUN_CONTROL) {
      // The steady date may not go below day 1, while the start and stop accept 0.
      readDateTime(p, SteadyDate, id, 1);
      readDateTime(p, StartDate, id, 0);
      readDateTime(p, StopDate, id, 0);
      for (const Step &s : Steps)
        if (id >= s.hour && id <= s.hour + 2) {
          TimeEdit t = {item(p, id), s.value()};
          fReadTimeField(&t, 0, 86400, id - s.hour + 1);
        }
    }
    return;
  }
  if (code == RUN_COMBO_CHANGED) {
    for (const Number &n : Numbers)
      if (n.page == page && n.combo == id) {
        UnitsCombo u = {(uint16_t)n.combo, (uint16_t)n.id, (int16_t)n.unitKind, n.real(), n.unit()};
        fChangeUnits(p, &u, listSelection(item(p, id)));
        return;
      }
    if (page == DLG_RUN_CONTROL) {
      readDateTime(p, SteadyDate, id, 1);
      readDateTime(p, StartDate, id, 0);
      readDateTime(p, StopDate, id, 0);
      if (id == 2333 || id == 2334) {
        DateCombos b = {item(p, 2333), item(p, 2334), &C.rstDate};
        // The restart date is held to the days found in the restart file, not to the whole year.
        fReadDateCombos(&b, W.rstFirst, W.rstLast);
      }
    }
    return;
  }
  // Clicks.
  for (const Check &c : Checks)
    if (c.page == page && c.id == id) {
      // The toggle starts from the copy and the box is then set from it, so the two cannot drift
      // apart.
      c.set(!c.get());
      fieldCheck(item(p, id), c.get());
      if (page == DLG_RUN_CTM_NUMERICS) copyTraceSet();
      if (page == DLG_RUN_OUTPUT && (id == 2260 || id == 2258 || id == 2259))
        fieldCheck(item(p, 2257), C.rzf || C.rzm || C.rz1);
      if (page == DLG_RUN_CONTROL && id == 1283) showRestartControls(p);
      applyEnabling(p, page);
      return;
    }
  for (const Radio &r : Radios)
    if (r.page == page && id >= r.first && id < r.first + r.count) {
      // The whole page is filled again, not just the group, because a choice here can change which
      // other controls are open.
      r.set(id - r.first);
      if (page == DLG_RUN_CTM_NUMERICS) copyTraceSet();
      fillPage(p, page);
      return;
    }
  switch (page) {
    case DLG_RUN_CONTROL:
      // A second click on the reset button already chosen takes the choice back to 0. No
      // concentration changes until the page is applied or the run started.
      if (id >= 1291 && id <= 1295) setAfMethod(id);
      else if (id >= 1296 && id <= 1299) setMfMethod(id);
      else if (id >= 1304 && id <= 1306) W.reset = W.reset == id ? 0 : id;
      else return;
      fillPage(p, page);
      return;
    case DLG_RUN_WEATHER:
      switch (id) {
        case 1322:
          if (windowEvents.weatherSheet(p)) showSteadyWeather(p);
          return;
        case 1321: chooseTimeFile(p, 0); break;
        case 1331: snprintf(W.wthFile, sizeof W.wthFile, "null"); break;
        case 1327: chooseTimeFile(p, 1); break;
        case 1330: snprintf(W.ctmFile, sizeof W.ctmFile, "null"); break;
        case 1915: chooseWpcFile(p); break;
        case 1916:
          snprintf(W.wpc.wpcFile, sizeof W.wpc.wpcFile, "null");
          // With the flags cleared, the weather and contaminant files count again, and the fill
          // below opens their buttons.
          W.wpc.wp = W.wpc.mf = W.wpc.wpcUse = 0;
          break;
        default: return;
      }
      fillPage(p, page);
      return;
    case DLG_RUN_OUTPUT:
      // The run's window and the echo flag are the program's own, kept even on Cancel.
      if (id == 1223 || id == 1224) {
        PrjRunControl.doDlg = id == 1223 ? 1 : 0;
        fieldCheck(item(p, 1223), id == 1223);
        fieldCheck(item(p, 1224), id == 1224);
      } else if (id == 1911) {
        PrjEcho = PrjEcho ? 0 : 1;
        fieldCheck(item(p, 1911), PrjEcho);
      }
      return;
  }
}

int RunPageLeave(void *, int page) {
  if (leaveCheck(page)) return 1;
  // A refused leave also drops a pending run, so RunSheetEnd does not start it later.
  W.run = 0;
  return 0;
}

void RunPageApply(void *, int page) {
  switch (page) {
    case DLG_RUN_WEATHER: writeTemporaries(); break;
    case DLG_RUN_CONTROL:
      // The choice is cleared only after success, so a second apply does not reset again, while a
      // failed one can be tried again.
      if (W.reset && SetInitialConcs(W.reset) == 0) W.reset = 0;
      break;
    // zfsave has no control of its own on these pages and follows pfsave.
    case DLG_RUN_OUTPUT: C.zfsave = C.pfsave; break;
  }
  ProjectModified = 1;
}

int RunPageRun(void *p, int page) {
  // Checks the page in front alone; the other pages have their checks when they are left.
  if (!leaveCheck(page)) return 0;
  // Done from any page, since a run may be started without the Weather page being applied.
  writeTemporaries();
  if (page == DLG_RUN_CONTROL && W.reset) SetInitialConcs(W.reset);
  if (page == DLG_RUN_OUTPUT) C.zfsave = C.pfsave;
  (void)p;
  ProjectModified = 1;
  // Tells RunSheetEnd to hand the copy back even when it is called with ok at 0.
  W.run = 1;
  return 1;
}

// With the flag cleared, RunSheetEnd(0) returns before copying, and the run block in the project
// stays as it was.
void RunSheetCancel(void) { W.run = 0; }

int RunSheetEnd(int ok) {
  if (!ok && !W.run) return 0;
  const RunControl &read = PrjRunControl;
  // Must come before CopyRunBlock, while the project still holds the dates it had when the sheet
  // opened.
  keepReadInstant(&C.date_0, &C.time_0, read.date_0, read.time_0);
  keepReadInstant(&C.date_1, &C.time_1, read.date_1, read.time_1);
  CopyRunBlock(&PrjRunControl, C);
  // Use flags without a WPC file would point the run at nothing, so they are cleared with the
  // name.
  if (!named(PrjRunControl.wpcFile)) PrjRunControl.wp = PrjRunControl.mf = PrjRunControl.wpcUse = 0;
  // Taken before the flag is cleared, so the caller learns of the run once and a later end does
  // not repeat it.
  const int run = W.run;
  W.run = 0;
  return run;
}
