// fan-curve: fan performance curves, the fan-off orifice and dialogs 189 and 191.
#include "fan-curve.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "Utils.h"
#include "chart-show.h"
#include "afe-dialogs.h"
#include "editor-services.h"
#include "error-trap.h"
#include "curve-fit.h"
#include "item-dialogs.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"
#include "string-util.h"
#include "wutils.h"



namespace {

const char *const CONTRAFLEXURE = "The fitted curve includes points of contraflecture. Either modify the fan curve or CANCEL.";
const char *const NO_FREE_DELIVERY =
    "The free delivery flow of the fitted curve was not found. Either modify the fan curve or CANCEL.";
const float NL = (float)NO_LIMIT;
// The 501 samples bound 500 equal intervals, which is why SampleFanCurve divides by FAN_SAMPLES -
// 1.
enum { FREE_DELIVERY_STEPS = 100, FAN_SAMPLES = 501 };

// Clamps the stored count to 0..AFE_FAN_MAXPTS, so that a count out of range cannot take a loop
// past the point arrays.
int pointCount(const FanData *f) { return f->npts < 0 ? 0 : f->npts > (int)AFE_FAN_MAXPTS ? (int)AFE_FAN_MAXPTS : f->npts; }

/* The slope a1 + 2 a2 F + 3 a3 F^2 has a real zero. */
int contraflexure(const double *a) { return a[2] * a[2] - 3.0 * a[1] * a[3] >= 0.0; }

// Turns an SI value into the unit the user sees; stored points and edit buffers stay in SI
// whatever unit is chosen.
double shown(double si, int kind, int unit) { return ConvertUnits(si, 1, kind, ShownUnitIndex(kind, unit)); }

}  // namespace

/* ---- the curve ---- */

int FanFreeDelivery(const double a[4], double F, float *flow) {
  // Newton's method: each pass moves F by pressure over slope. With a = {100, -10, 0, 0} and F = 8
  // the pressure is 20 and the step -2, so F becomes 10; the next pass finds pressure 0 and
  // accepts 10.
  for (int i = 0; i < FREE_DELIVERY_STEPS; i++) {
    const double p = PolyEval(F, a, 3), slope = a[1] + (2.0 * a[2] + 3.0 * a[3] * F) * F;
    // A flat slope has no Newton step, so the search gives up before the division.
    if (!(slope != 0.0) || !std::isfinite(p)) return 1;
    const double step = p / slope;
    F -= step;
    if (!std::isfinite(F)) return 1;
    // Both the step and the pressure before it must be within 0.001: a steep curve can take tiny
    // steps while its pressure is still far from zero, and a shallow one the reverse.
    if (fabs(step) <= 0.001 && fabs(p) <= 0.001) {
      *flow = (float)F;
      return 0;
    }
  }
  return 1;
}

// Fits the cubic to the revised pressure rises, not the entered ones. The result is built in a
// local and copied out at the end, so a refusal leaves *out as it was.
const char *FanCheckCurve(const FanData *f, FanCurve *out) {
  const int n = pointCount(f);
  FanCurve c = {};
  if (PolyFitLeastSquares(c.a, f->pts[FAN_PT_FLOW], f->pts[FAN_PT_RDP], n, 3)) return "";
  // This test must precede the free delivery search: past it the slope keeps one sign, so the
  // cubic has exactly one real zero and Newton cannot meet a flat spot.
  if (contraflexure(c.a)) return CONTRAFLEXURE;
  // The search starts from the largest flow, found by scanning, so the points need not be sorted
  // here. Slot 0 can be read because the fit has already refused fewer than 4 points.
  float largest = f->pts[FAN_PT_FLOW][0];
  for (int i = 1; i < n; i++)
    if (f->pts[FAN_PT_FLOW][i] > largest) largest = f->pts[FAN_PT_FLOW][i];
  if (FanFreeDelivery(c.a, largest, &c.fdf)) return NO_FREE_DELIVERY;
  // At zero flow the cubic reduces to a0, which is the shut-off pressure.
  c.sop = (float)c.a[0];
  *out = c;
  return nullptr;
}

int FanStoreCurve(FanData *f) {
  FanCurve c;
  if (const char *refusal = FanCheckCurve(f, &c)) {
    // An empty refusal means no box is due from here; a text is shown as an error.
    if (*refusal) ShowMessage(ERROR_SEV, refusal, "");
    return 0;
  }
  // The fit is done in double and narrowed to float here, after all the checks have passed.
  for (int i = 0; i < 4; i++) f->a[i] = (float)c.a[i];
  f->fdf = c.fdf;
  f->sop = c.sop;
  return 1;
}

// Works from eqArea alone, so it has to be run again when the area changes. For 0.01 m2, turb is
// 0.008485, Qt about 1.508e-4, g about 0.0195, dPt about 3.8e-4 and lam about 7.2e-6.
void FanOffOrifice(FanData *f) {
  const float A = f->eqArea;
  f->turb = 0.8485281372f * A;
  f->rdens = 1.2041f;
  // An area of zero would divide by zero here and again in g; both then become 0.
  const float Qt = A > 0.0f ? 0.00181625f * A / (sqrtf(A) * 1.2041f) : 0.0f;   // transition flow
  const float g = f->turb > 0.0f ? Qt * 1.097315f / f->turb : 0.0f;
  // The floor of 1e-10 keeps lam finite when g is 0, as it is for a zero area.
  const float dPt = g * g > 1e-10f ? g * g : 1e-10f;
  f->lam = Qt * 1.81625e-5f / dPt;
}

// Orders the points by flow and recounts them over all slots, not just the first npts. Slots past
// the last point must therefore hold zeros, or they would come back as points.
void SortFanPoints(FanData *f) {
  float (&v)[3][AFE_FAN_MAXPTS] = f->pts;
  int16_t (&u)[3][AFE_FAN_MAXPTS] = f->ptu;
  int count = 0;
  for (int i = 0; i < AFE_FAN_MAXPTS; i++) {
    // A slot with zero flow and zero revised pressure rise counts as empty. Parking it at 1e20
    // makes the sort carry it behind the real points; a point entered with both values zero is
    // dropped the same way.
    if (v[FAN_PT_FLOW][i] == 0.0f && v[FAN_PT_RDP][i] == 0.0f) v[FAN_PT_FLOW][i] = 1e20f;
    else count++;
  }
  // An insertion sort that swaps whole columns, so a flow keeps its pressures and units. The
  // strict comparison leaves points of equal flow in their existing order.
  for (int i = 1; i < AFE_FAN_MAXPTS; i++)
    for (int j = i; j > 0 && v[FAN_PT_FLOW][j] < v[FAN_PT_FLOW][j - 1]; j--)
      for (int r = 0; r < 3; r++) {
        std::swap(v[r][j], v[r][j - 1]);
        std::swap(u[r][j], u[r][j - 1]);
      }
  // Parked slots get their zero flow back, so the next sort recognizes them as empty again.
  for (int i = 0; i < AFE_FAN_MAXPTS; i++)
    if (v[FAN_PT_FLOW][i] > 1e19f) v[FAN_PT_FLOW][i] = 0.0f;
  f->npts = (int16_t)count;
}

void SampleFanCurve(const float *x, const float *y, int n, const double *a, int degree, double *sx, double *curve,
                    double *points, int *count) {
  // The upper end is the last point's x, so the points must arrive in ascending order. For flows
  // up to 8 the range is 0 to 8, the step 0.02, and the samples run from -1 to 9.
  double lo = 0.0, hi = n > 0 ? x[n - 1] : 1.0;
  for (int i = 0; i < n; i++) lo = x[i] < lo ? x[i] : lo;
  const double range = hi - lo, step = 1.25 * range / (FAN_SAMPLES - 1);
  int next = 0;
  for (int i = 0; i < FAN_SAMPLES; i++) {
    sx[i] = lo - 0.125 * range + i * step;
    curve[i] = PolyEval(sx[i], a, degree);
    points[i] = CHART_HOLE;
    // At most one point is placed per sample, so points with the same x land on successive samples
    // instead of overwriting each other.
    if (i > 0 && next < n && sx[i] >= x[next]) points[i] = y[next++];
  }
  *count = FAN_SAMPLES;
}

Chart FanChart(const FanData *f, int *flagged) {
  Chart c;
  *flagged = 0;
  const int n = pointCount(f);
  if (n < 4) return c;
  float x[AFE_FAN_MAXPTS], y[AFE_FAN_MAXPTS], r[AFE_FAN_MAXPTS];
  for (int i = 0; i < n; i++) {
    // Each point is converted with its own unit, while the axis titles take the unit of point 0;
    // the picture is consistent when all points share one unit.
    x[i] = (float)shown(f->pts[FAN_PT_FLOW][i], UNIT_MASS_FLOW, f->ptu[FAN_PT_FLOW][i]);
    y[i] = (float)shown(f->pts[FAN_PT_DP][i], UNIT_PRESSURE_DIFF, f->ptu[FAN_PT_DP][i]);
    r[i] = (float)shown(f->pts[FAN_PT_RDP][i], UNIT_PRESSURE_DIFF, f->ptu[FAN_PT_RDP][i]);
  }
  double a[4];
  // The curve is fitted to the revised rises r, while the markers plotted below are the entered
  // rises y, so the chart shows how far a revision departs from the entered data.
  if (PolyFitLeastSquares(a, x, r, n, 3)) return c;
  *flagged = contraflexure(a);
  char title[64];
  snprintf(title, sizeof title, "Flow Rate [%s]", UnitName(UNIT_MASS_FLOW, ShownUnitIndex(UNIT_MASS_FLOW, f->ptu[FAN_PT_FLOW][0])));
  c.x.title = title;
  snprintf(title, sizeof title, "Pressure Rise [%s]",
           UnitName(UNIT_PRESSURE_DIFF, ShownUnitIndex(UNIT_PRESSURE_DIFF, f->ptu[FAN_PT_DP][0])));
  c.y.title = title;
  ChartSeries pts, curve;
  pts.x.resize(FAN_SAMPLES), pts.y.resize(FAN_SAMPLES), curve.y.resize(FAN_SAMPLES);
  int count;
  SampleFanCurve(x, y, n, a, 3, pts.x.data(), curve.y.data(), pts.y.data(), &count);
  curve.x = pts.x;
  pts.line = CHART_NO_LINE, pts.marker = CHART_SQUARE, pts.color = 0x0000FF;
  curve.line = CHART_SOLID, curve.color = 0x0000FF;
  c.series = {pts, curve};
  return c;
}

/* ---- dialog 191 ---- */

namespace {

// Binds a field to its buffer in the state, so a read writes straight into it. Ids other than flow
// and pressure rise get the revised field, so callers must filter ids first.
RealEdit bufferEdit(void *dialog, FanPointsState *s, int id) {
  if (id == IDC_FP_FLOW) return RealEdit{dlgItem(dialog, id), &s->flow, (int16_t)ShownUnitIndex(UNIT_MASS_FLOW, s->uFlow), UNIT_MASS_FLOW};
  if (id == IDC_FP_DP) return RealEdit{dlgItem(dialog, id), &s->dp, (int16_t)ShownUnitIndex(UNIT_PRESSURE_DIFF, s->uDp), UNIT_PRESSURE_DIFF};
  return RealEdit{dlgItem(dialog, IDC_FP_RDP), &s->rdp, (int16_t)ShownUnitIndex(UNIT_PRESSURE_DIFF, s->uRdp), UNIT_PRESSURE_DIFF};
}

void showBuffer(void *dialog, FanPointsState *s, int id) {
  RealEdit e = bufferEdit(dialog, s, id);
  fShowRealField(&e, e.value);
}

void pointLine(const FanData *f, int i, char *line, size_t size) {
  snprintf(line, size, "%10.3f %20.3f %20.3f", shown(f->pts[0][i], UNIT_MASS_FLOW, f->ptu[0][i]),
           shown(f->pts[1][i], UNIT_PRESSURE_DIFF, f->ptu[1][i]), shown(f->pts[2][i], UNIT_PRESSURE_DIFF, f->ptu[2][i]));
}

void drawChart(void *dialog, FanPointsState *s) {
  int flagged;
  Chart c = FanChart(s->fan, &flagged);
  if (c.series.empty()) return;   // fewer than 4 points or no fit: the chart keeps its picture
  if (flagged) ShowMessage(ERROR_SEV, CONTRAFLEXURE, "");
  chartShow.inDialog(dialog, IDC_FP_CHART, c);
}

void afterChange(void *dialog, FanPointsState *s, int index) {
  FillFanPointList(dialog, s, index);
  drawChart(dialog, s);
}

}  // namespace

// Rebuilds the list and makes the selected point the edit buffers' content. A negative index means
// "find the point equal to the buffers", which is how a newly inserted point is found again after
// the sort has moved it.
void FillFanPointList(void *dialog, FanPointsState *s, int index) {
  FanData *f = s->fan;
  const int n = pointCount(f);
  FieldHandle list = dlgItem(dialog, IDC_FP_LIST);
  listReset(list);
  int match = -1;
  for (int i = 0; i < n; i++) {
    char line[80];
    pointLine(f, i, line, sizeof line);
    listAdd(list, line);
    // Exact comparison works because the points were copied from these buffers unchanged; among
    // equal points the last one wins.
    if (f->pts[0][i] == s->flow && f->pts[1][i] == s->dp && f->pts[2][i] == s->rdp) match = i;
  }
  if (index < 0) index = match < 0 ? 0 : match;
  // With no points this gives -1, which the next line turns into 0; the buffers then keep their
  // values.
  if (index >= n) index = n - 1;
  s->selected = index < 0 ? 0 : index;
  if (n > 0) {
    listSelect(list, s->selected);
    s->flow = f->pts[0][s->selected], s->dp = f->pts[1][s->selected], s->rdp = f->pts[2][s->selected];
    s->uFlow = f->ptu[0][s->selected], s->uDp = f->ptu[1][s->selected], s->uRdp = f->ptu[2][s->selected];
  }
  for (int id : {IDC_FP_FLOW, IDC_FP_DP, IDC_FP_RDP}) showBuffer(dialog, s, id);
  fieldEnable(dlgItem(dialog, IDC_FP_INSERT), n < AFE_FAN_MAXPTS);
  // Four points are the least a cubic can be fitted to, so deleting stops there.
  fieldEnable(dlgItem(dialog, IDC_FP_DELETE), n > 4);
  fieldEnable(dlgItem(dialog, IDC_FP_REPLACE), n >= 1);
}

void FanPointsOpen(void *dialog, FanPointsState *s) {
  FanData *f = s->fan;
  // The copy must be taken before any edit, since the edits work directly on the fan's own block.
  s->opened = *f;
  s->flow = f->pts[0][0], s->dp = f->pts[1][0], s->rdp = f->pts[2][0];
  s->uFlow = f->ptu[0][0], s->uDp = f->ptu[1][0], s->uRdp = f->ptu[2][0];
  s->selected = 0;
  FillFanPointList(dialog, s, 0);
  drawChart(dialog, s);
  fFillUnitsCombo(dlgItem(dialog, IDC_FP_FLOW_UNITS), UNIT_MASS_FLOW, UnitNameList(UNIT_MASS_FLOW),
                  UnitName(UNIT_MASS_FLOW, ShownUnitIndex(UNIT_MASS_FLOW, s->uFlow)));
  fFillUnitsCombo(dlgItem(dialog, IDC_FP_DP_UNITS), UNIT_PRESSURE_DIFF, UnitNameList(UNIT_PRESSURE_DIFF),
                  UnitName(UNIT_PRESSURE_DIFF, ShownUnitIndex(UNIT_PRESSURE_DIFF, s->uDp)));
}

void FanPointsFieldLeft(void *dialog, FanPointsState *s, int id) {
  // Without this filter another control's id would be read as the revised pressure rise.
  if (id != IDC_FP_FLOW && id != IDC_FP_DP && id != IDC_FP_RDP) return;
  RealEdit e = bufferEdit(dialog, s, id);
  const float before = *e.value;
  fReadRealField(&e, NL, NL, NL);
  // A new pressure rise is also the revised one, until a revised value is entered.
  if (id == IDC_FP_DP && s->dp != before) {
    s->rdp = s->dp;
    showBuffer(dialog, s, IDC_FP_RDP);
  }
}

void FanPointsListChosen(void *dialog, FanPointsState *s, int index) {
  if (index >= 0) FillFanPointList(dialog, s, index);
}

// Changes the points in place, then refills the list and redraws the chart. The limits that enable
// the buttons are tested again here, so a command beyond them does nothing.
void FanPointsCommand(void *dialog, FanPointsState *s, int id) {
  FanData *f = s->fan;
  const int n = pointCount(f);
  if (id == IDC_FP_INSERT || id == IDC_FP_REPLACE) {
    // Insert writes to the first free slot and leaves the placing to SortFanPoints; Replace
    // overwrites the selected slot.
    int at = id == IDC_FP_INSERT ? n : s->selected;
    if ((id == IDC_FP_INSERT && n >= AFE_FAN_MAXPTS) || (id == IDC_FP_REPLACE && (n < 1 || at >= n))) return;
    f->pts[0][at] = s->flow, f->pts[1][at] = s->dp, f->pts[2][at] = s->rdp;
    if (id == IDC_FP_INSERT) {
      f->ptu[0][at] = s->uFlow, f->ptu[1][at] = s->uDp, f->ptu[2][at] = s->uRdp;
      f->npts = (int16_t)(n + 1);
    }
    SortFanPoints(f);
    afterChange(dialog, s, -1);
  } else if (id == IDC_FP_DELETE) {
    if (n <= 4 || s->selected >= n) return;
    for (int i = s->selected; i < n - 1; i++)
      for (int r = 0; r < 3; r++) f->pts[r][i] = f->pts[r][i + 1];
    f->npts = (int16_t)(n - 1);
    // The freed tail must be zeroed, because SortFanPoints counts each slot that is not zero as a
    // point. Deleting slot 2 of 6 moves slots 3 to 5 down and clears from slot 5 on.
    for (int i = n - 1; i < AFE_FAN_MAXPTS; i++)
      for (int r = 0; r < 3; r++) f->pts[r][i] = 0.0f;
    afterChange(dialog, s, s->selected > 0 ? s->selected - 1 : 0);
  }
}

// A unit change leaves the stored SI values of the points alone and alters just how they are
// shown. Both combos are read afresh, whichever one triggered the call.
void FanPointsUnitChosen(void *dialog, FanPointsState *s, int comboId, int index) {
  if (comboId != IDC_FP_FLOW_UNITS && comboId != IDC_FP_DP_UNITS) return;
  FanData *f = s->fan;
  FieldHandle list = dlgItem(dialog, IDC_FP_LIST);
  listReset(list);
  const int flowIndex = listSelection(dlgItem(dialog, IDC_FP_FLOW_UNITS));
  const int dpIndex = listSelection(dlgItem(dialog, IDC_FP_DP_UNITS));
  (void)index;
  UnitsCombo fu = {IDC_FP_FLOW_UNITS, IDC_FP_FLOW, UNIT_MASS_FLOW, &s->flow, &s->uFlow};
  if (flowIndex >= 0) fChangeUnits(dialog, &fu, flowIndex);
  UnitsCombo pu = {IDC_FP_DP_UNITS, IDC_FP_DP, UNIT_PRESSURE_DIFF, &s->dp, &s->uDp};
  if (dpIndex >= 0) fChangeUnits(dialog, &pu, dpIndex);
  // The revised rise has no combo of its own and follows the unit of the entered rise.
  s->uRdp = s->uDp;
  showBuffer(dialog, s, IDC_FP_RDP);
  for (int i = 0; i < AFE_FAN_MAXPTS; i++) {
    f->ptu[0][i] = s->uFlow;
    f->ptu[1][i] = f->ptu[2][i] = s->uDp;
  }
  for (int i = 0; i < pointCount(f); i++) {
    char line[80];
    pointLine(f, i, line, sizeof line);
    listAdd(list, line);
  }
  drawChart(dialog, s);
}

int FanPointsOk(void *dialog, FanPointsState *s) {
  (void)dialog;
  if (!FanStoreCurve(s->fan)) return 0;
  ProjectModified = 1;
  return 1;
}

// Restores the whole block, so units, coefficients and count go back together with the points.
void FanPointsCancel(FanPointsState *s) { *s->fan = s->opened; }

int EditFanPoints(FanData *f, void *owner) { return afeDialogPorts.fanPoints(owner, f); }

/* ---- dialog 189 ---- */

namespace {

FanData *fanOf(FanDialogState *s) { return afeFan(s->ctx.elem); }

RealEdit areaEdit(void *dialog, FanData *f) {
  return RealEdit{dlgItem(dialog, IDC_FAN_AREA), &f->eqArea, (int16_t)ShownUnitIndex(UNIT_AREA, f->eqAreaUnit), UNIT_AREA};
}

}  // namespace

void FanCurveOpen(void *dialog, FanDialogState *s) {
  FlowElement *e = s->ctx.elem;
  FanData *f = fanOf(s);
  // The name at opening is kept for TakeCheckedName, which gets it together with the new name at
  // OK.
  snprintf(s->oldName, sizeof s->oldName, "%s", e->head.name);
  fieldSet(dlgItem(dialog, IDC_AFE_NAME), e->head.name);
  fieldSet(dlgItem(dialog, IDC_AFE_DESC), e->head.desc);
  fieldSet(dlgItem(dialog, IDC_FAN_CUTOFF), fFormatReal(f->off, 6));
  RealEdit a = areaEdit(dialog, f);
  fShowRealField(&a, &f->eqArea);
  fFillUnitsCombo(dlgItem(dialog, IDC_FAN_AREA_UNITS), UNIT_AREA, UnitNameList(UNIT_AREA),
                  UnitName(UNIT_AREA, ShownUnitIndex(UNIT_AREA, f->eqAreaUnit)));
}

// Stores description, area and cut-off in the element as each field is left. The name is not taken
// here but at OK, where it is checked.
void FanCurveFieldLeft(void *dialog, FanDialogState *s, int id) {
  FanData *f = fanOf(s);
  if (id == IDC_AFE_DESC) {
    char text[DESCLEN + 64] = "";
    fieldGet(dlgItem(dialog, id), text, sizeof text);
    // At most 70 characters are kept, plus the terminator.
    snprintf(s->ctx.elem->head.desc, 71, "%.70s", text);
  } else if (id == IDC_FAN_AREA) {
    RealEdit a = areaEdit(dialog, f);
    fReadRealField(&a, 1e-4f, NL, NL);
  } else if (id == IDC_FAN_CUTOFF) {
    RealEdit c = {dlgItem(dialog, id), &f->off, 0, UNIT_DIMENSIONLESS};
    fReadRealField(&c, 0.001f, 0.95f, NL);
  }
}

void FanCurveUnitChosen(void *dialog, FanDialogState *s, int comboId, int index) {
  if (comboId != IDC_FAN_AREA_UNITS || index < 0) return;
  FanData *f = fanOf(s);
  UnitsCombo u = {IDC_FAN_AREA_UNITS, IDC_FAN_AREA, UNIT_AREA, &f->eqArea, &f->eqAreaUnit};
  fChangeUnits(dialog, &u, index);
}

void FanCurveClicked(void *dialog, FanDialogState *s, int id) {
  if (id == IDC_FAN_EDIT_POINTS) EditFanPoints(fanOf(s), dialog);
}

int FanCurveOk(void *dialog, FanDialogState *s) {
  FlowElement *e = s->ctx.elem;
  char name[NAMELEN];
  if (TakeCheckedName(dialog, IDC_AFE_NAME, s->ctx.list, s->oldName, name)) return 0;
  snprintf(e->head.name, NAMELEN, "%s", name);
  FanData *f = fanOf(s);
  // The stored curve is the fit of the points as they are now (dialog 191 may have been
  // left with Cancel after edits, or never opened).
  if (pointCount(f) < 4 || !FanStoreCurve(f)) return 0;
  // The area may have been edited since the orifice was last derived, so its coefficients are
  // renewed before the element is accepted.
  FanOffOrifice(f);
  FlattenLines(e->head.desc);
  ProjectModified = 1;
  return 1;
}

// Clears the block first, so the new fan has no points and no curve until points are entered.
void FanDefaults(FanData *f, int ductSlot0Only) {
  memset(f, 0, sizeof *f);
  const int16_t ud = PrjRunControl.ud ? 1 : 0, uf = PrjRunControl.uf;
  f->expt = 0.5f, f->off = 0.1f, f->eqArea = 0.01f;
  f->eqAreaUnit = ud;
  const int slots = ductSlot0Only ? 1 : AFE_FAN_MAXPTS;
  for (int i = 0; i < slots; i++) {
    // The duct variant takes the run control's flow unit in either unit system; the other one
    // takes it when ud is set and otherwise uses unit 0.
    f->ptu[FAN_PT_FLOW][i] = ductSlot0Only || ud ? uf : 0;
    f->ptu[FAN_PT_DP][i] = f->ptu[FAN_PT_RDP][i] = ud;
  }
}
