// afe-kinds: kind table, defaults, derived values, chooser rules, New and Edit of airflow
// elements, and the path icon push.
#include "afe-kinds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CUTILS.h"
#include "Utils.h"
#include "curve-fit.h"
#include "fan-curve.h"
#include "spline-data.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "levels.h"
#include "library-manager.h"
#include "paths.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-port.h"

AfeDialogPorts afeDialogPorts;
int AfeLeakIpDefaults = 1;
int AfeMakingSubElement = 0;
int AfeChooserRemembered = 0;

namespace {

/* Standard air of the element formulas. */
const float RHO = 1.2041f;          // kg/m3
const double SQRT_RHO_HALF = 0.7759188778024178;  // sqrt(1.2041 / 2)

/* ---- defaults ---- */

/* Height of the level below the current one: the distance a stairwell or shaft spans. */
float distanceBetweenLevels() {
  const Level *cur = Levels.current;
  return cur && cur->prev ? cur->prev->delHt : 3.0f;
}

}  // namespace

void AfeDefaults(int kind, AfeData *d, uint8_t *icon) {
  memset(d, 0, sizeof *d);
  const int16_t ud = PrjRunControl.ud ? 1 : 0, uf = PrjRunControl.uf;
  float *v = d->v;
  int16_t *s = d->s;
  *icon = AFE_ICON_SMALL;
  switch (kind) {
    case AFE_PLR_ORFC:
      v[AFE_EXPT] = 0.5f, v[AFE_ORF_AREA] = 0.01f, v[AFE_ORF_COEF] = 0.6f, v[AFE_ORF_RE] = 30.0f;
      // The diameter of a circle of that area (0.11284 m), as the reader derives it again:
      // a saved default orifice reads back as written.
      v[AFE_ORF_DIA] = sqrtf(1.27324f * v[AFE_ORF_AREA]);
      s[AFE_ORF_UAREA] = s[AFE_ORF_UDIA] = ud;
      break;
    case AFE_PLR_LEAK1:
    case AFE_PLR_LEAK2:
    case AFE_PLR_LEAK3:
      v[AFE_EXPT] = 0.65f, v[AFE_LEAK_CD] = 0.6f, v[AFE_LEAK_DP] = 10.0f;
      s[AFE_LEAK_UITEM] = s[AFE_LEAK_ULEN] = s[AFE_LEAK_UAREA] = 2;  // cm2, cm2/m, cm2/m2
      if (ud && AfeLeakIpDefaults) {
        AfeLeakIpDefaults = 0;
        v[AFE_LEAK_CD] = 1.0f, v[AFE_LEAK_DP] = 4.0f;
        s[AFE_LEAK_UITEM] = s[AFE_LEAK_ULEN] = s[AFE_LEAK_UAREA] = s[AFE_LEAK_UDP] = 1;
      }
      break;
    case AFE_PLR_CONN:
      v[AFE_EXPT] = 0.5f, v[AFE_CONN_AREA] = 0.01f, v[AFE_CONN_COEF] = 0.6f;
      s[AFE_CONN_UAREA] = ud;
      break;
    case AFE_PLR_QCN:
    case AFE_PLR_FCN:
      v[AFE_TURB] = 0.01f, v[AFE_EXPT] = 0.5f;
      break;
    case AFE_PLR_TEST1:
      v[AFE_EXPT] = 0.5f, v[AFE_T1_DP] = 4.0f, v[AFE_T1_F] = 0.019f;
      s[AFE_T1_UDP] = ud, s[AFE_T1_UF] = uf;
      break;
    case AFE_PLR_TEST2:
      v[AFE_EXPT] = 0.5f, v[AFE_T2_DP1] = 4.0f, v[AFE_T2_F1] = 0.019f, v[AFE_T2_DP2] = 10.0f, v[AFE_T2_F2] = 0.029f;
      s[AFE_T2_UDP1] = s[AFE_T2_UDP2] = ud, s[AFE_T2_UF1] = s[AFE_T2_UF2] = uf;
      break;
    case AFE_PLR_CRACK:
      v[AFE_EXPT] = 0.5f, v[AFE_CRK_LEN] = 2.0f, v[AFE_CRK_WID] = 0.002f;
      s[AFE_CRK_ULEN] = ud, s[AFE_CRK_UWID] = ud ? 3 : 4;  // ft / m, in / mm
      break;
    case AFE_PLR_STAIR:
      v[AFE_EXPT] = 0.5f, v[AFE_STAIR_DIST] = distanceBetweenLevels(), v[AFE_STAIR_AREA] = 12.5f;
      s[AFE_STAIR_UAREA] = s[AFE_STAIR_UDIST] = ud;
      *icon = AFE_ICON_LARGE;
      break;
    case AFE_PLR_SHAFT:
      v[AFE_SHAFT_DIST] = distanceBetweenLevels(), v[AFE_SHAFT_AREA] = 6.0f, v[AFE_SHAFT_PERIM] = 10.0f;
      v[AFE_SHAFT_RGH] = 0.1f;
      s[AFE_SHAFT_UAREA] = s[AFE_SHAFT_UDIST] = s[AFE_SHAFT_UPERIM] = s[AFE_SHAFT_URGH] = ud;
      *icon = AFE_ICON_LARGE;
      break;
    case AFE_PLR_BDQ:
    case AFE_PLR_BDF:
      v[AFE_BD_TURBP] = 0.01f, v[AFE_BD_EXPTP] = 0.5f, v[AFE_BD_TURBM] = 1e-4f, v[AFE_BD_EXPTM] = 0.5f;
      break;
    case AFE_SRV_TKB:
      v[AFE_SRV_QMAX] = 0.02f, v[AFE_SRV_P0] = 0.5f, v[AFE_SRV_RFRAC] = 1e-4f;
      break;
    case AFE_QFR_CRACK:
      v[AFE_QCRK_LEN] = 2.0f, v[AFE_QCRK_WID] = 0.002f, v[AFE_QCRK_DEPTH] = 0.05f;
      s[AFE_QCRK_BENDS] = 2, s[AFE_QCRK_ULEN] = ud, s[AFE_QCRK_UWID] = ud ? 3 : 4, s[AFE_QCRK_UDEPTH] = ud ? 3 : 2;
      break;
    case AFE_QFR_TEST2:
      v[AFE_QT2_DP1] = 4.0f, v[AFE_QT2_F1] = 0.019f, v[AFE_QT2_DP2] = 10.0f, v[AFE_QT2_F2] = 0.029f;
      s[AFE_T2_UDP1] = s[AFE_T2_UDP2] = ud, s[AFE_T2_UF1] = s[AFE_T2_UF2] = uf;
      break;
    case AFE_DOR_DOOR:
      v[AFE_EXPT] = 0.5f, v[AFE_DOOR_RES] = 0.01f, v[AFE_DOOR_HT] = 2.0f, v[AFE_DOOR_WD] = 0.8f, v[AFE_DOOR_CD] = 0.78f;
      s[AFE_DOOR_URES] = s[AFE_DOOR_UHT] = s[AFE_DOOR_UWD] = ud;
      *icon = AFE_ICON_TWOWAY_SMALL;
      break;
    case AFE_DOR_PL2:
      v[AFE_EXPT] = 0.5f, v[AFE_PL2_DH] = 0.555556f, v[AFE_DOOR_HT] = 2.0f, v[AFE_DOOR_WD] = 0.8f, v[AFE_DOOR_CD] = 0.78f;
      s[AFE_PL2_UHT] = s[AFE_PL2_UWD] = ud;
      *icon = AFE_ICON_TWOWAY_SMALL;
      break;
    case AFE_FAN_CMF:
    case AFE_FAN_CVF:
      v[AFE_FAN_FLOW] = 1.0f;
      s[AFE_FAN_UFLOW] = ud;
      break;
    default:  // qfr_qab, qfr_fab: both coefficients 0
      break;
  }
}

/* ---- derived values ---- */

namespace {

/* Turbulent and laminar coefficients of an orifice-form power law of area A and
 * diameter D (m2, m). */
void orificeForm(AfeData *d, float turb, float A, float D, float Re) {
  d->v[AFE_TURB] = turb;
  d->v[AFE_LAM] = CalcLaminarCoef(turb, d->v[AFE_EXPT], A, D, Re, 1);
}

/* A power law fitted through two points (dP Pa, F kg/s), in the orifice form. */
void twoPointLaw(AfeData *d, float dp1, float f1, float dp2, float f2) {
  const float n = (float)(log((double)f2 / f1) / log((double)dp2 / dp1));
  d->v[AFE_EXPT] = n;
  const float turb = (float)(f1 / (pow(dp1, n) * 1.097315));
  const float A = (float)(turb / 0.8485281372);
  orificeForm(d, turb, A, sqrtf(A), 30.0f);
}

/* Shaft: wall friction at Reynolds numbers 4000 and 40000, a power law through both. */
void shaftLaw(AfeData *d) {
  const float H = d->v[AFE_SHAFT_DIST], A = d->v[AFE_SHAFT_AREA], P = d->v[AFE_SHAFT_PERIM];
  const float Dh = 4.0f * A / P;
  const float V1 = 0.07265f / (Dh * RHO);   // m/s at Re 4000 (0.07265 = 4000 mu)
  const float F1 = V1 * RHO * A;
  const float r = d->v[AFE_SHAFT_RGH] / Dh;
  const float f1 = (float)DuctFrictionFactor(r, 4000.0, 0.0);
  const float dP1 = (H / Dh) * f1 * 0.5f * RHO * V1 * V1;
  const float V2 = 10.0f * V1;
  const float F2 = A * V2 * RHO;
  const float f2 = (float)DuctFrictionFactor(r, 40000.0, f1);
  const float dP2 = (H / Dh) * f2 * 0.5f * RHO * V2 * V2;
  const float n = (float)(log((double)F2 / F1) / log((double)dP2 / dP1));
  d->v[AFE_EXPT] = n;
  const float turb = (float)(F1 / (pow(dP1, n) * 1.097315));
  orificeForm(d, turb, A, Dh, 1000.0f);
}

/* The leakage value of the kind the stored values give: per length, per area, per item. */
int leakKindOf(const AfeData *d) {
  if (d->v[AFE_LEAK_LEN] > 0.0f) return AFE_PLR_LEAK2;
  if (d->v[AFE_LEAK_AREA] > 0.0f) return AFE_PLR_LEAK3;
  return AFE_PLR_LEAK1;
}

const char *twoPointRefusal(float dp1, float f1, float dp2, float f2, int *severity) {
  *severity = ERROR_SEV;
  if (dp1 == dp2) return "The pressures must be different";
  if (f1 == f2) return "The flows must be different";
  return nullptr;
}

}  // namespace

const char *AfeDerive(int kind, AfeData *d, int *severity) {
  float *v = d->v;
  *severity = NOTE;
  switch (kind) {
    case AFE_PLR_ORFC: {
      // The project reader derives an orifice's laminar coefficient again from the written
      // coefficient ("%g") and its own diameter: the same here, so a saved file reads back
      // as it was written.
      char written[32];
      snprintf(written, sizeof written, "%g", v[AFE_ORF_COEF] * 1.4142135f * v[AFE_ORF_AREA]);
      orificeForm(d, strtof(written, nullptr), v[AFE_ORF_AREA], sqrtf(1.27324f * v[AFE_ORF_AREA]), v[AFE_ORF_RE]);
      break;
    }
    case AFE_PLR_LEAK1:
    case AFE_PLR_LEAK2:
    case AFE_PLR_LEAK3: {
      if (v[AFE_LEAK_ITEM] == 0.0f && v[AFE_LEAK_LEN] == 0.0f && v[AFE_LEAK_AREA] == 0.0f) {
        *severity = WARNING;
        return "Leakage area must be greater than 0.";
      }
      const float L = v[AFE_LEAK_ITEM + (leakKindOf(d) - AFE_PLR_LEAK1)];
      const float turb = (float)(pow(v[AFE_LEAK_DP], 0.5 - v[AFE_EXPT]) * (v[AFE_LEAK_CD] * 1.414213562 * L));
      orificeForm(d, turb, L, sqrtf(L), 30.0f);
      break;
    }
    case AFE_PLR_CONN: {
      const float A = v[AFE_CONN_AREA];
      orificeForm(d, (float)(v[AFE_CONN_COEF] * 1.414213562 * A), A, sqrtf(A), 30.0f);
      break;
    }
    case AFE_PLR_QCN:
    case AFE_PLR_FCN: {
      const float A = (float)(v[AFE_TURB] / 0.6 * SQRT_RHO_HALF);   // equivalent orifice area (m2)
      v[AFE_LAM] = CalcLaminarCoef(v[AFE_TURB], v[AFE_EXPT], A, sqrtf(A), 30.0f, kind == AFE_PLR_QCN ? 0 : 2);
      break;
    }
    case AFE_PLR_TEST1: {
      const float turb = (float)(v[AFE_T1_F] / (pow(v[AFE_T1_DP], v[AFE_EXPT]) * 1.097315));
      const float A = (float)(turb / 0.8485281372);
      orificeForm(d, turb, A, sqrtf(A), 30.0f);
      break;
    }
    case AFE_PLR_TEST2:
      if (const char *no = twoPointRefusal(v[AFE_T2_DP1], v[AFE_T2_F1], v[AFE_T2_DP2], v[AFE_T2_F2], severity)) return no;
      twoPointLaw(d, v[AFE_T2_DP1], v[AFE_T2_F1], v[AFE_T2_DP2], v[AFE_T2_F2]);
      break;
    case AFE_PLR_CRACK: {
      const float L = v[AFE_CRK_LEN], W = v[AFE_CRK_WID];
      v[AFE_EXPT] = (float)(0.5 + 0.5 * exp(-500.0 * W));
      const float turb = (float)(pow(0.0092, v[AFE_EXPT]) * (L * 1.097315 * 0.0097));
      orificeForm(d, turb, L * W, 2.0f * L * W / (L + W), 30.0f);
      break;
    }
    case AFE_PLR_STAIR: {
      const bool open = d->s[AFE_STAIR_TREADS] != 0;
      const float k1 = open ? 0.14f : 0.24f, k2 = open ? 0.089f : 0.083f;
      const float s = sqrtf(v[AFE_STAIR_PEOPLE]);
      const float Aeq = (1.0f - k1 * s) * (k2 * v[AFE_STAIR_DIST] * v[AFE_STAIR_AREA]);
      orificeForm(d, Aeq * 0.8485281372f, Aeq, sqrtf(Aeq), 30.0f);
      break;
    }
    case AFE_PLR_SHAFT:
      shaftLaw(d);
      break;
    case AFE_PLR_BDQ:
    case AFE_PLR_BDF: {
      const float A = (float)(v[AFE_BD_TURBP] / 0.6 * SQRT_RHO_HALF);
      v[AFE_LAM] = CalcLaminarCoef(v[AFE_BD_TURBP], v[AFE_BD_EXPTP], A, sqrtf(A), 30.0f, kind == AFE_PLR_BDQ ? 0 : 2);
      break;
    }
    case AFE_QFR_CRACK: {
      const float L = v[AFE_QCRK_LEN], W = v[AFE_QCRK_WID], depth = v[AFE_QCRK_DEPTH];
      const float f = W * RHO * W * L;                       // rho W^2 L
      v[AFE_QFR_A] = depth * 2.1795e-4f / (W * f);            // 12 mu d / (rho W^3 L)
      v[AFE_QFR_B] = (d->s[AFE_QCRK_BENDS] + 1.5f) * 0.5f / (L * f);  // (bends + 1.5) / (2 rho W^2 L^2)
      break;
    }
    case AFE_QFR_TEST2: {
      const float dp1 = v[AFE_QT2_DP1], f1 = v[AFE_QT2_F1], dp2 = v[AFE_QT2_DP2], f2 = v[AFE_QT2_F2];
      if (const char *no = twoPointRefusal(dp1, f1, dp2, f2, severity)) return no;
      double r0[3] = {f1, (double)f1 * f1, dp1}, r1[3] = {f2, (double)f2 * f2, dp2};
      double *rows[2] = {r0, r1};
      // A zero flow leaves a row without coefficients: reported by the solve, nothing stored.
      if (GaussSolve(rows, 2)) return "";
      v[AFE_QFR_A] = (float)r0[2];
      v[AFE_QFR_B] = (float)r1[2];
      break;
    }
    case AFE_DOR_DOOR:
    case AFE_DOR_PL2: {
      const float H = v[AFE_DOOR_HT], W = v[AFE_DOOR_WD];
      const float A = kind == AFE_DOR_DOOR ? H * W : H * 0.5f * W;   // each of the two openings
      orificeForm(d, v[AFE_DOOR_CD] * 1.4142135f * A, A, 2.0f * A / (H + W), 30.0f);
      if (kind == AFE_DOR_PL2) v[AFE_PL2_DH] = 2.0f * H / 9.0f;
      break;
    }
    default:  // the coefficients are entered as they are
      break;
  }
  return nullptr;
}

/* ---- the chooser ---- */

int AfeCursorOnWall(void) {
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  if (!SketchGrid.cur.walls || r < 0 || c < 0 || r >= SketchGrid.rows || c >= SketchGrid.cols) return 0;
  return SketchGrid.cur.walls(r, c) != 0;
}

void AfeChooserOpen(AfeChooserForm *f, const FlowElement *preselect, int onWall, int listEmpty) {
  for (int k = 0; k <= AFE_SUP_AFE; k++) f->enabled[k] = 1;
  f->enabled[AFE_PLR_LEAK2] = f->enabled[AFE_PLR_LEAK3] = 0;   // chosen in the leakage dialog
  f->enabled[AFE_SUP_AFE] = !listEmpty && !AfeMakingSubElement;
  if (onWall) f->enabled[AFE_PLR_STAIR] = f->enabled[AFE_PLR_SHAFT] = 0;
  else f->enabled[AFE_DOR_DOOR] = f->enabled[AFE_DOR_PL2] = 0;
  int id = preselect ? AFE_CHOOSER_FIRST + preselect->kind : AfeChooserRemembered;
  // The leakage kinds share one radio; a kind without a radio of its own (a duct kind or a
  // damaged file's) would leave OK without a kind.
  if (id == AFE_CHOOSER_FIRST + AFE_PLR_LEAK2 || id == AFE_CHOOSER_FIRST + AFE_PLR_LEAK3) id = AFE_CHOOSER_FIRST + AFE_PLR_LEAK1;
  if (id < AFE_CHOOSER_FIRST || id > AFE_CHOOSER_SUPER || !f->enabled[id - AFE_CHOOSER_FIRST]) id = AFE_CHOOSER_FIRST;
  f->checked = id;
}

int AfeChooserOk(int checked) {
  AfeChooserRemembered = checked;
  return checked;
}

/* ---- handlers ---- */

namespace {

BlockPool **sidePool() { return SidePool(!UseLibraryLists); }

int runModel(void *parent, FlowElement *copy, NamedList *list) {
  AfeDialogContext ctx = {copy, list};
  return afeDialogPorts.modelDialog(parent, AfeKindHandlers[copy->kind].dialog, &ctx);
}

/* New: the defaults in a block on the stack, the dialog, and on OK the block in the side's
 * pool. (A library element's data in the project pool would go with the next project.) */
template <class Block> int newBlock(FlowElement *copy, NamedList *list, void *parent, void (*defaults)(FlowElement *, Block *)) {
  Block block;
  defaults(copy, &block);
  copy->data = &block;
  copy->dataSize = (int32_t)sizeof block;
  if (runModel(parent, copy, list) != 1) {
    copy->data = nullptr;
    return 0;
  }
  void *stored = blk_alc(sidePool(), sizeof block, AfeKindHandlers[copy->kind].tag);
  memcpy(stored, &block, sizeof block);
  copy->data = stored;
  return 1;
}
int newPed(FlowElement *copy, NamedList *list, void *parent) {
  return newBlock<AfeData>(copy, list, parent, [](FlowElement *c, AfeData *b) { AfeDefaults(c->kind, b, &c->icon); });
}
/* The performance curve fan: its FanData defaults and dialog 189. */
int newFan(FlowElement *copy, NamedList *list, void *parent) {
  return newBlock<FanData>(copy, list, parent, [](FlowElement *, FanData *b) { FanDefaults(b, 0); });
}
int editPed(FlowElement *copy, NamedList *list, void *parent) { return runModel(parent, copy, list) == 1; }

/* The spline kinds pass their kind to the shared handlers. */
template <int K> int newSpline(FlowElement *copy, NamedList *list, void *parent) { return NewSplineElement(copy, list, parent, K); }
template <int K> int editSpline(FlowElement *copy, NamedList *list, void *parent) { return EditSplineElement(copy, list, parent, K); }

}  // namespace

#define PED(kw, tag, dialog, caption) {kw, tag, (int32_t)sizeof(AfeData), newPed, editPed, dialog, caption}
#define SPLINE(kw, K) {kw, "csf", (int32_t)sizeof(SplineData), newSpline<K>, editSpline<K>, 279, "Cubic Spline Fit AFE Data"}
const AfeKindHandler AfeKindHandlers[AFE_SUP_AFE + 1] = {
    PED("plr_orfc", "orfc", 127, "Powerlaw Model: Orifice"),
    PED("plr_leak1", "leak", 128, "Powerlaw Model: Leakage Area"),
    PED("plr_leak2", "leak", 128, "Powerlaw Model: Leakage Area"),
    PED("plr_leak3", "leak", 128, "Powerlaw Model: Leakage Area"),
    PED("plr_conn", "conn", 126, "Powerlaw Model: Connection (Torva)"),
    PED("plr_qcn", "qcn", 124, "Powerlaw Model: Q = C(dP)^n"),
    PED("plr_fcn", "fcn", 125, "Powerlaw Model: F = C(dP)^n"),
    PED("plr_test1", "test1", 130, "Powerlaw Model: Test Data (1 point)"),
    PED("plr_test2", "test2", 131, "Powerlaw Model: Test Data (2 points)"),
    PED("plr_crack", "crack", 129, "Powerlaw Model: Crack"),
    PED("plr_stair", "stair", 132, "Powerlaw Model: Stairwell"),
    PED("plr_shaft", "shaft", 133, "Powerlaw Model: Shaft"),
    PED("plr_bdq", "bdq", 186, "Backdraft Damper Model: Q = C(dP)^n"),
    PED("plr_bdf", "bdf", 187, "Backdraft Damper Model: F = C(dP)^n"),
    PED("srv_tkb", "tkb", 327, "Self-Regulating Vent: TK Brennick"),
    PED("qfr_qab", "qab", 180, "Quadratic Model: dP = aQ + bQ\xB2"),
    PED("qfr_fab", "fab", 181, "Quadratic Model: dP = aF + bF\xB2"),
    PED("qfr_crack", "crack", 182, "Quadratic Model: Crack"),
    PED("qfr_test2", "test2", 183, "Quadratic Model: Test Data (2 points)"),
    PED("dor_door", "door", 184, "Two-way Model: Single-opening"),
    PED("dor_pl2", "pl2", 185, "Two-way Model: Two-openings"),
    PED("fan_cmf", "cmf", 188, "Constant Mass Flow Fan Model"),
    PED("fan_cvf", "cvf", 190, "Constant Volume Flow Fan Model"),
    {"fan_fan", "fan", (int32_t)sizeof(FanData), newFan, editPed, 189, "Cubic Polynomial Fan Model"},
    SPLINE("csf_fsp", AFE_CSF_FSP),
    SPLINE("csf_qsp", AFE_CSF_QSP),
    SPLINE("csf_psf", AFE_CSF_PSF),
    SPLINE("csf_psq", AFE_CSF_PSQ),
    {"sup_afe", "pse", (int32_t)sizeof(AfeSupData), nullptr, nullptr, 286, "Super Airflow Element"},
};
#undef PED
#undef SPLINE

/* ---- New and Edit ---- */

NamedList *AfeSideList(void) { return SideList(LIB_AIRFLOW_ELEMENTS, !UseLibraryLists); }

namespace {

/* The sub-elements of a chain, copied one by one: into scratch pieces (pool null) or into
 * pieces of the pool. Order and every field are kept. */
AfeSubElement *copyChain(const AfeSubElement *from, BlockPool **pool) {
  AfeSubElement *first = nullptr, **tail = &first;
  for (const AfeSubElement *s = from; s; s = s->next) {
    AfeSubElement *n = static_cast<AfeSubElement *>(pool ? blk_alc(pool, sizeof *n, "ped") : alc_e(sizeof *n, "AFE_SLL"));
    *n = *s;
    n->next = nullptr;
    *tail = n;
    tail = &n->next;
  }
  return first;
}

void freeChain(AfeSubElement *s) {
  while (s) {
    AfeSubElement *next = s->next;
    free_e(s, sizeof *s);
    s = next;
  }
}

/* The super element dialog on the copy, whose data is a scratch header with a scratch
 * chain; on OK the chain and a new header go into the side's pool. 1 on OK. */
int runSuper(void *parent, FlowElement *copy, NamedList *list, const AfeSupData *stored) {
  AfeSupData scratch = {};
  scratch.s = stored ? stored->s : 0;
  scratch.first = stored ? copyChain(stored->first, nullptr) : nullptr;
  copy->data = &scratch;
  copy->dataSize = (int32_t)sizeof scratch;
  AfeDialogContext ctx = {copy, list};
  const int ok = afeDialogPorts.superDialog(parent, &ctx) == 1;
  if (ok) {
    AfeSupData *header = static_cast<AfeSupData *>(blk_alc(sidePool(), sizeof(AfeSupData), "pse"));
    *header = scratch;
    header->first = copyChain(scratch.first, sidePool());
    header->count = 0;
    header->flaggedNr = 0;
    for (AfeSubElement *s = header->first; s; s = s->next) {
      header->count++;
      if (s->flagged && s->elem) header->flaggedNr = s->elem->head.nr;
    }
    copy->data = header;
  }
  freeChain(scratch.first);
  return ok;
}

}  // namespace

FlowElement *NewAirflowElement(void *parent) {
  FlowElement copy = {};
  copy.icon = AFE_ICON_SMALL;
  const FlowElement *pre = reinterpret_cast<const FlowElement *>(LibraryCtx.selected);
  if (LibraryCtx.type != LIB_AIRFLOW_ELEMENTS) pre = nullptr;
  const int chosen = afeDialogPorts.chooser(parent, pre);
  if (chosen < AFE_CHOOSER_FIRST || chosen > AFE_CHOOSER_SUPER) return nullptr;
  NamedList *list = AfeSideList();
  copy.kind = (int16_t)(chosen - AFE_CHOOSER_FIRST);
  int ok;
  if (copy.kind == AFE_SUP_AFE) ok = runSuper(parent, &copy, list, nullptr);
  else ok = AfeKindHandlers[copy.kind].newHandler(&copy, list, parent);
  if (!ok) return nullptr;
  return reinterpret_cast<FlowElement *>(InsertElement(list, &copy, sizeof copy, sidePool()));
}

namespace {

/* Edit, telling in *ok whether the dialog ended with OK. */
int editElement(void *parent, FlowElement *stored, int *ok) {
  *ok = 0;
  if (!stored || stored->kind < 0 || stored->kind > AFE_SUP_AFE || !stored->data) {
    char kind[16];
    snprintf(kind, sizeof kind, "%d", stored ? stored->kind : -1);
    ShowMessage(WARNING, "Invalid element type ", kind, "");
    return 0;
  }
  NamedList *list = AfeSideList();
  const int project = !UseLibraryLists;
  const uint8_t icon = stored->icon;
  FlowElement copy = *stored;
  if (stored->kind == AFE_SUP_AFE) {
    if (!runSuper(parent, &copy, list, afeSup(stored))) return 0;
  } else {
    // The scratch block is as large as the stored one, whatever its kind.
    std::vector<unsigned char> scratch((size_t)(stored->dataSize > 0 ? stored->dataSize : 0) + sizeof(AfeData));
    memcpy(scratch.data(), stored->data, (size_t)(stored->dataSize > 0 ? stored->dataSize : 0));
    copy.data = scratch.data();
    if (AfeKindHandlers[stored->kind].editHandler(&copy, list, parent) != 1) return 0;
    memcpy(stored->data, scratch.data(), (size_t)(stored->dataSize > 0 ? stored->dataSize : 0));
    copy.data = stored->data;
  }
  *ok = 1;
  const int moved = ReplaceElement(list, &stored->head, &copy, sizeof copy);
  if (project && stored->icon != icon) UpdatePathIcons(stored);
  // The paths on a super element follow its new chain (one sub-path per sub-element).
  if (project && stored->kind == AFE_SUP_AFE) SyncSubPaths();
  return moved;
}

}  // namespace

int EditAirflowElement(void *parent, FlowElement *stored) {
  int ok;
  return editElement(parent, stored, &ok);
}

NamedRecord *AfeNewItem(void *dialog) { return reinterpret_cast<NamedRecord *>(NewAirflowElement(dialog)); }
/* The manager refills its list and marks its side changed after any confirmed edit (a
 * library element edited in place changes the library as much as a renamed one). */
int AfeEditItem(void *dialog, NamedRecord *item) {
  int ok;
  editElement(dialog, reinterpret_cast<FlowElement *>(item), &ok);
  return ok;
}

/* ---- path icons ---- */

namespace {

/* The path of an item number shown with a non-fan path icon, when it uses elem. */
FlowPath *pathOf(int kind, int32_t nr, const FlowElement *elem) {
  if (kind < 23 || kind > 27 || nr <= 0 || nr > PthLst.count || !PthLst.vec) return nullptr;
  FlowPath *p = PthLst.vec[nr];
  return p && p->elem == elem ? p : nullptr;
}

/* The cells of one set; 1 when a changed cell lies inside the visible part. */
int updateCells(CellSet &set, const FlowElement *elem) {
  if (!set.sketch || !set.paths) return 0;
  const SketchViewT &v = SketchView;
  int visible = 0;
  for (int r = 1; r < SketchGrid.rows; r++)
    for (int c = 1; c < SketchGrid.cols; c++) {
      FlowPath *p = pathOf(set.sketch(r, c), set.paths(r, c), elem);
      if (!p) continue;
      p->icn = elem->icon;
      if (set.sketch(r, c) == elem->icon) continue;
      set.sketch(r, c) = elem->icon;
      if (r > v.topRow && c > v.leftCol && r < v.topRow + v.visRows && c < v.leftCol + v.visCols) visible = 1;
    }
  return visible;
}

}  // namespace

int UpdatePathIcons(const FlowElement *elem) {
  if (!elem) return 0;
  int visible = 0;
  for (Level *l = LevFirst; l; l = l->next) {
    // The icon lists of the current level and the one below are rebuilt from their cells
    // when the level changes or the project is saved, but the one below is reloaded from
    // its list: both are kept equal.
    for (SketchIcon *i = l->icons; i; i = i->next)
      if (pathOf(i->kind, i->nr, elem)) {
        PthLst.vec[i->nr]->icn = elem->icon;
        i->kind = elem->icon;
      }
    if (l == Levels.current) visible |= updateCells(SketchGrid.cur, elem);
    else if (Levels.current && l == Levels.current->prev) visible |= updateCells(SketchGrid.below, elem);
  }
  if (visible) SketchRepaint();
  return visible;
}
