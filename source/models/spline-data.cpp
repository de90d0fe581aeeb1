// spline-data: dialog 279's rules, its chart and the spline kinds' handlers.
#include "spline-data.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "UNITS.h"
#include "Utils.h"
#include "chart-show.h"
#include "afe-dialogs.h"
#include "curve-fit.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "item-dialogs.h"
#include "library-manager.h"
#include "list-fills.h"
#include "show-message.h"
#include "string-util.h"
#include "wutils.h"

namespace {

// Edits, checks and draws the point table behind a cubic spline element, with one dialog serving
// the airflow and the duct kinds. The points and edit buffers stay in SI. They are converted to
// the element's shown units for the list and fields, and again for the fit that feeds both the
// check and the chart. NewSplineElement and EditSplineElement go through runSpline, which lends
// the element a working block for as long as the dialog runs. The dialog rules reach that block
// through SplineOf, and the points are copied into the pool only after OK.
const SplineKindForm forms[4] = {
    {"Cubic Spline Data - F vs P", "Pressure", "Mass Flow Rate", UNIT_PRESSURE_DIFF, UNIT_MASS_FLOW, "Pressure Drop [%s]",
     "Mass Flow Rate [%s]"},
    {"Cubic Spline Data - Q vs P", "Pressure", "Volume Flow Rate", UNIT_PRESSURE_DIFF, UNIT_VOLUME_FLOW,
     "Pressure Drop [%s]", "Volume Flow Rate [%s]"},
    {"Cubic Spline Data - P vs F", "Mass Flow Rate", "Pressure", UNIT_MASS_FLOW, UNIT_PRESSURE_DIFF, "Mass Flow Rate [%s]",
     "Pressure Drop [%s]"},
    {"Cubic Spline Data - P vs Q", "Volume Flow Rate", "Pressure", UNIT_VOLUME_FLOW, UNIT_PRESSURE_DIFF,
     "Volume Flow Rate [%s]", "Pressure Drop [%s]"},
};
// Hands the kind to the dialog about to open: the context holds only the element and its list, so
// runSpline sets this just before the dialog starts.
int nextKind = AFE_CSF_FSP;
// 1000 steps give about 1001 samples. The room bounds the sampling loop, which would otherwise
// never end when the first and last x are equal and the step is 0.
enum { SAMPLE_STEPS = 1000, SAMPLE_ROOM = 1100 };

// Relies on the four duct kinds having consecutive values, as the table lookup in SplineFormOf
// does.
bool ductKind(int kind) { return kind >= AFE_DCT_FSP && kind <= AFE_DCT_PSQ; }
// A negative stored count is read as no points.
int pointCount(const SplineData *d) { return d->npts < 0 ? 0 : d->npts; }

/* The points in their shown units, fitted; null (and the fit's box) when it fails. */
std::vector<CsfPoint> fitted(const SplineData *d, const SplineKindForm &f, int *failed) {
  const int n = pointCount(d);
  std::vector<CsfPoint> t((size_t)n + 1);
  // The fit is made in the shown units, so the check and the chart judge the same numbers the user
  // reads in the list.
  const int ux = ShownUnitIndex(f.xKind, d->u[0]), uy = ShownUnitIndex(f.yKind, d->u[1]);
  for (int i = 0; i < n; i++) {
    t[i].x = ConvertUnits(d->X[i], 1, f.xKind, ux);
    t[i].y = ConvertUnits(d->Y[i], 1, f.yKind, uy);
  }
  *failed = CSFfit(n, t.data()) != 0;
  return t;
}

}  // namespace

// Airflow and duct kinds share the four forms: the distance from the first kind of the range is
// the row. The rows must therefore stay in the order of the kinds.
const SplineKindForm *SplineFormOf(int kind) {
  if (kind >= AFE_CSF_FSP && kind <= AFE_CSF_PSQ) return &forms[kind - AFE_CSF_FSP];
  if (ductKind(kind)) return &forms[kind - AFE_DCT_FSP];
  return nullptr;
}

void SetSplineKind(int kind) { nextKind = kind; }

// While the dialog runs this is runSpline's working block, not the stored one.
SplineData *SplineOf(SplineDialogState *s) { return afeCsf(s->ctx.elem); }

/* ---- the curve ---- */

std::string SplineCurveRefusal(const SplineData *d, int kind, int *severity) {
  const SplineKindForm *f = SplineFormOf(kind);
  const int n = pointCount(d);
  *severity = WARNING;
  // Tested before the fit. This is the only refusal given as a WARNING; the later ones are errors.
  // A caller has three answers to tell apart: empty accepts, a single blank refuses without a box,
  // other text is to be shown.
  if (n < 4) return "Minimum of 4 points required.";
  int failed;
  std::vector<CsfPoint> t = fitted(d, *f, &failed);
  *severity = ERROR_SEV;
  if (failed) return " ";   // the fit's own box said why
  std::vector<int> flags((size_t)n, 0);
  std::vector<const char *> messages((size_t)n, nullptr);
  if (!CheckFittedCurve("", n, t.data(), 1, flags.data(), messages.data())) return "";
  std::string text = "Unacceptable curve fit.";
  // n points bound n - 1 segments, so 5 points give segments 0 to 3 and the last flag is not read.
  for (int i = 0; i < n - 1; i++) {
    if (!flags[i]) continue;
    char line[64];
    snprintf(line, sizeof line, "\n  seg %3d: %s", i, messages[i] ? messages[i] : "");
    // Only whole lines are added, up to 256 characters in all. A line holds at most 63, so after
    // the 23 of the heading three full lines fit (212) and a fourth (275) ends the list.
    if (text.size() + strlen(line) > 256) break;
    text += line;
  }
  return text;
}

// Samples the fitted curve from the first x to the last and builds up to four series over the same
// x column. The points must already be in ascending order, which the dialog sees to by sorting
// before it draws.
Chart SplineChart(const SplineData *d, int kind, int *flagged) {
  Chart c;
  *flagged = 0;
  const SplineKindForm *f = SplineFormOf(kind);
  const int n = pointCount(d);
  if (!f || n < 4) return c;
  int failed;
  std::vector<CsfPoint> t = fitted(d, *f, &failed);
  if (failed) return c;
  std::vector<int> flags((size_t)n, 0);
  *flagged = CheckFittedCurve("", n, t.data(), 1, flags.data(), nullptr);
  ChartSeries pts, curve, start, over;
  const double x0 = t[0].x, x1 = t[n - 1].x, step = (x1 - x0) / SAMPLE_STEPS;
  int seg = -1, next = 0, inFlagged = 0;
  // Adding the step up can land a hair beyond the last x. Such a sample still counts, so the last
  // point gets its marker.
  for (double x = x0; (x < x1 || !ValuesDiffer(x, x1)) && (int)pts.x.size() < SAMPLE_ROOM; x += step) {
    const double y = CSFeval(x, n, t.data(), &seg, nullptr, nullptr);
    double p = CHART_HOLE, s0 = CHART_HOLE, s1 = CHART_HOLE;
    // Set before the point test below, so the sample that reaches the end of a flagged segment
    // still belongs to the red line, while the sample at its start gets only the cross.
    if (inFlagged) s1 = y;
    // A point is marked on the first sample that reaches it, one point per sample at most; a
    // second point within the same step waits for the next sample.
    if (next < n && (x >= t[next].x || !ValuesDiffer(x, t[next].x))) {
      p = t[next].y;
      // The last point starts no segment, so it can never begin a flagged stretch.
      inFlagged = next < n - 1 && flags[next];
      if (inFlagged) s0 = p;
      next++;
    }
    // Every series grows by one entry per sample, with CHART_HOLE where it has nothing to show, so
    // one index means the same x in all of them.
    pts.x.push_back(x), pts.y.push_back(p), curve.y.push_back(y), start.y.push_back(s0), over.y.push_back(s1);
  }
  curve.x = start.x = over.x = pts.x;
  const uint32_t blue = 0x0000FF, red = 0xFF0000;
  pts.line = CHART_NO_LINE, pts.marker = CHART_SQUARE, pts.color = blue;
  curve.line = CHART_SOLID, curve.color = blue;
  start.line = CHART_NO_LINE, start.marker = CHART_CROSS, start.color = red;
  over.line = CHART_SOLID, over.lineWidth = 3, over.color = red;
  c.series = {pts, curve};
  if (*flagged) c.series.push_back(start), c.series.push_back(over);
  char title[64];
  // The axis titles in the forms serve as formats, so each must keep exactly one %s for the unit
  // name.
  snprintf(title, sizeof title, f->xTitle, UnitName(f->xKind, ShownUnitIndex(f->xKind, d->u[0])));
  c.x.title = title;
  snprintf(title, sizeof title, f->yTitle, UnitName(f->yKind, ShownUnitIndex(f->yKind, d->u[1])));
  c.y.title = title;
  return c;
}

/* ---- dialog 279 ---- */

namespace {

// Dereferences without a test: the dialog's kind must be one that SplineFormOf knows.
const SplineKindForm &formOf(SplineDialogState *s) { return *SplineFormOf(s->kind); }

// Binds a value field to its SI buffer and the axis's present unit. It is built anew for each use,
// so a unit chosen in between is respected. An id other than IDC_SP_X gives the y field.
RealEdit bufferEdit(void *dialog, SplineDialogState *s, int id) {
  const SplineKindForm &f = formOf(s);
  SplineData *d = SplineOf(s);
  if (id == IDC_SP_X) return RealEdit{dlgItem(dialog, id), &s->x, (int16_t)ShownUnitIndex(f.xKind, d->u[0]), (int16_t)f.xKind};
  return RealEdit{dlgItem(dialog, IDC_SP_Y), &s->y, (int16_t)ShownUnitIndex(f.yKind, d->u[1]), (int16_t)f.yKind};
}

void drawChart(void *dialog, SplineDialogState *s) {
  int flagged;
  Chart c = SplineChart(SplineOf(s), s->kind, &flagged);
  // With 4 points or more but a failed fit, the empty chart is shown instead.
  if (pointCount(SplineOf(s)) < 4) return;   // the chart keeps its picture
  chartShow.inDialog(dialog, IDC_SP_CHART, c);
}

// Writes one line per point in array order, so a list index is also a point index; selecting and
// deleting depend on that. The format must take exactly two doubles.
void listLines(void *dialog, SplineDialogState *s, const char *format) {
  const SplineKindForm &f = formOf(s);
  SplineData *d = SplineOf(s);
  FieldHandle list = dlgItem(dialog, IDC_SP_LIST);
  listReset(list);
  const int ux = ShownUnitIndex(f.xKind, d->u[0]), uy = ShownUnitIndex(f.yKind, d->u[1]);
  for (int i = 0; i < pointCount(d); i++) {
    char line[96];
    snprintf(line, sizeof line, format, (double)ConvertUnits(d->X[i], 1, f.xKind, ux), (double)ConvertUnits(d->Y[i], 1, f.yKind, uy));
    listAdd(list, line);
  }
}

}  // namespace

void FillSplinePointList(void *dialog, SplineDialogState *s, int index, int refill) {
  SplineData *d = SplineOf(s);
  const int n = pointCount(d);
  if (refill) {
    listLines(dialog, s, "%10.3e %30.3f");
    // Finds the point by exact comparison, which works because Add stores the buffers unchanged.
    // With duplicates the last one wins.
    int match = -1;
    for (int i = 0; i < n; i++)
      if (d->X[i] == s->x && d->Y[i] == s->y) match = i;
    if (index == -1) index = match < 0 ? 0 : match;
  }
  // Keeps the selection inside the table: index 9 of 9 points becomes 8. With no points it becomes
  // -1 and then 0, and the buffers keep their values.
  if (index >= n) index = n - 1;
  s->selected = index < 0 ? 0 : index;
  if (n > 0) {
    listSelect(dlgItem(dialog, IDC_SP_LIST), s->selected);
    // The buffers follow the selection, so the fields show the chosen point and Add starts from
    // it.
    s->x = d->X[s->selected], s->y = d->Y[s->selected];
  }
  for (int id : {IDC_SP_X, IDC_SP_Y}) {
    RealEdit e = bufferEdit(dialog, s, id);
    fShowRealField(&e, e.value);
  }
  fieldEnable(dlgItem(dialog, IDC_SP_ADD), n < SPLINE_MAXPTS);
  // Delete is offered only above 4 points, so it cannot take the table below what the fit needs.
  fieldEnable(dlgItem(dialog, IDC_SP_DELETE), n > 4);
}

void SplineDataOpen(void *dialog, SplineDialogState *s) {
  FlowElement *e = s->ctx.elem;
  SplineData *d = SplineOf(s);
  const SplineKindForm &f = formOf(s);
  // Taken before the sort below, so the point stored first is the one selected afterwards: x
  // values 5, 2, 9 become 2, 5, 9 and the second line is chosen.
  s->x = pointCount(d) > 0 ? d->X[0] : 0.0f;
  s->y = pointCount(d) > 0 ? d->Y[0] : 0.0f;
  fieldSet(dlgItem(dialog, IDC_SP_X_LABEL), f.xLabel);
  fieldSet(dlgItem(dialog, IDC_SP_X_HEAD), f.xLabel);
  fieldSet(dlgItem(dialog, IDC_SP_Y_LABEL), f.yLabel);
  fieldSet(dlgItem(dialog, IDC_SP_Y_HEAD), f.yLabel);
  snprintf(s->oldName, sizeof s->oldName, "%s", e->head.name);
  fieldSet(dlgItem(dialog, IDC_AFE_NAME), e->head.name);
  fieldSet(dlgItem(dialog, IDC_AFE_DESC), e->head.desc);
  const int duct = ductKind(s->kind);
  // A duct kind's name and description are not edited here; SplineDataOk skips the name check for
  // them too.
  fieldEnable(dlgItem(dialog, IDC_AFE_NAME), !duct);
  fieldEnable(dlgItem(dialog, IDC_AFE_DESC), !duct);
  fieldCheck(dlgItem(dialog, IDC_AFE_SMALL), e->icon == AFE_ICON_SMALL);
  fieldCheck(dlgItem(dialog, IDC_AFE_LARGE), e->icon != AFE_ICON_SMALL);
  SortDataPoints(pointCount(d), d->X, d->Y);
  FillSplinePointList(dialog, s, -1, 1);
  drawChart(dialog, s);
  fFillUnitsCombo(dlgItem(dialog, IDC_SP_X_UNITS), f.xKind, UnitNameList(f.xKind), UnitName(f.xKind, ShownUnitIndex(f.xKind, d->u[0])));
  fFillUnitsCombo(dlgItem(dialog, IDC_SP_Y_UNITS), f.yKind, UnitNameList(f.yKind), UnitName(f.yKind, ShownUnitIndex(f.yKind, d->u[1])));
}

void SplineFieldLeft(void *dialog, SplineDialogState *s, int id) {
  if (id == IDC_AFE_DESC) {
    char text[DESCLEN + 64] = "";
    fieldGet(dlgItem(dialog, id), text, sizeof text);
    // At most 70 characters and the terminator go into the element.
    snprintf(s->ctx.elem->head.desc, 71, "%.70s", text);
  } else if (id == IDC_SP_X || id == IDC_SP_Y) {
    // The value goes only into the buffer; the table changes when Add is pressed.
    RealEdit e = bufferEdit(dialog, s, id);
    fReadRealField(&e, (float)NO_LIMIT, (float)NO_LIMIT, (float)NO_LIMIT);
  }
}

void SplineListChosen(void *dialog, SplineDialogState *s, int index) {
  if (index >= 0) FillSplinePointList(dialog, s, index, 0);
}

void SplineCommand(void *dialog, SplineDialogState *s, int id) {
  SplineData *d = SplineOf(s);
  const int n = pointCount(d);
  if (id == IDC_AFE_SMALL || id == IDC_AFE_LARGE) {
    s->ctx.elem->icon = id == IDC_AFE_LARGE ? AFE_ICON_LARGE : AFE_ICON_SMALL;
  } else if (id == IDC_SP_ADD) {
    // The working vectors hold at least 257 points: nothing is added at 256 and more.
    if (n >= SPLINE_MAXPTS) return;
    // An x already in the table, exactly or within ValuesDiffer's tolerance, has its point
    // replaced; otherwise the new point goes behind the last. With 5 points that is index 5 and
    // the count becomes 6, while a replacement leaves it at 5.
    int at = n;
    for (int i = 0; i < n; i++)
      if (d->X[i] == s->x || !ValuesDiffer(d->X[i], s->x)) {
        at = i;
        break;
      }
    d->X[at] = s->x, d->Y[at] = s->y;
    if (at == n) d->npts = (int16_t)(n + 1);
    SortDataPoints(pointCount(d), d->X, d->Y);
    // Sorting may have moved the point, so -1 lets the refill find it again by the buffers.
    FillSplinePointList(dialog, s, -1, 1);
    drawChart(dialog, s);
  } else if (id == IDC_SP_DELETE) {
    if (n <= 4 || s->selected >= n) return;
    // Closes the gap and clears the freed last entry. Deleting index 3 of 6 moves 4 and 5 down,
    // leaves 5 points and selects index 2.
    for (int i = s->selected; i < n - 1; i++) d->X[i] = d->X[i + 1], d->Y[i] = d->Y[i + 1];
    d->X[n - 1] = d->Y[n - 1] = 0.0f;
    d->npts = (int16_t)(n - 1);
    FillSplinePointList(dialog, s, s->selected > 0 ? s->selected - 1 : 0, 1);
    drawChart(dialog, s);
  }
}

void SplineUnitChosen(void *dialog, SplineDialogState *s, int comboId, int index) {
  if (index < 0 || (comboId != IDC_SP_X_UNITS && comboId != IDC_SP_Y_UNITS)) return;
  const SplineKindForm &f = formOf(s);
  SplineData *d = SplineOf(s);
  listReset(dlgItem(dialog, IDC_SP_LIST));
  const int isX = comboId == IDC_SP_X_UNITS;
  // Ties the combo to its axis: the value field, the SI buffer and the unit index in the block.
  // The list and the chart read that index, so they are renewed after the change.
  UnitsCombo u = {(uint16_t)comboId, (uint16_t)(isX ? IDC_SP_X : IDC_SP_Y), (int16_t)(isX ? f.xKind : f.yKind), isX ? &s->x : &s->y,
                  &d->u[isX ? 0 : 1]};
  fChangeUnits(dialog, &u, index);
  listLines(dialog, s, "%10.3e %30.3e");
  drawChart(dialog, s);
}

// The curve is judged first and the name after it, so the element takes its new name only when
// both have passed.
int SplineDataOk(void *dialog, SplineDialogState *s) {
  FlowElement *e = s->ctx.elem;
  int severity;
  const std::string refusal = SplineCurveRefusal(SplineOf(s), s->kind, &severity);
  if (!refusal.empty()) {
    if (refusal != " ") ShowMessage(severity, refusal.c_str(), "");
    return 0;
  }
  if (!ductKind(s->kind)) {
    char name[NAMELEN];
    if (TakeCheckedName(dialog, IDC_AFE_NAME, s->ctx.list, s->oldName, name)) return 0;
    snprintf(e->head.name, NAMELEN, "%s", name);
  }
  FlattenLines(e->head.desc);
  ProjectModified = 1;
  return 1;
}

/* ---- handlers ---- */

namespace {

/* Dialog 279 on the copy whose data is the block at `block` with working vectors of room
 * for every point it has and 257 at least; on OK the points go into new arrays of the
 * side's pool and only count, units and arrays of the block change (a duct kind's shape
 * stays as the sheet holds it). */
int runSpline(FlowElement *copy, NamedList *list, void *parent, int kind, SplineData *block) {
  const int n = pointCount(block);
  // Room for one point more than there are, and 257 at least: 10 points get 257 entries, 300 get
  // 301. The vectors never grow while the dialog holds pointers into them.
  const size_t room = (size_t)(n + 1 > SPLINE_MAXPTS + 1 ? n + 1 : SPLINE_MAXPTS + 1);
  std::vector<float> X(room, 0.0f), Y(room, 0.0f);
  for (int i = 0; i < n && block->X && block->Y; i++) X[i] = block->X[i], Y[i] = block->Y[i];
  SplineData work = *block;
  // A block without arrays opens as an empty table, whatever its count says.
  work.npts = block->X && block->Y ? (int16_t)n : 0;
  work.X = X.data(), work.Y = Y.data();
  // The working block lives on this function's stack, so the element must get its own data pointer
  // back before any return, on OK and Cancel alike.
  void *was = copy->data;
  copy->data = &work;
  SetSplineKind(kind);
  AfeDialogContext ctx = {copy, list};
  const int ok = afeDialogPorts.modelDialog(parent, DLG_SPLINE, &ctx) == 1;
  copy->data = was;
  if (!ok) return 0;
  BlockPool **pool = SidePool(!UseLibraryLists);
  // Counted again, since Add and Delete change the working count.
  const int m = pointCount(&work);
  float *nx = m ? static_cast<float *>(blk_alc(pool, sizeof(float) * (size_t)m, "X")) : nullptr;
  float *ny = m ? static_cast<float *>(blk_alc(pool, sizeof(float) * (size_t)m, "Y")) : nullptr;
  if (m) {
    memcpy(nx, work.X, sizeof(float) * (size_t)m);
    memcpy(ny, work.Y, sizeof(float) * (size_t)m);
  }
  block->npts = (int16_t)m;
  block->u[0] = work.u[0], block->u[1] = work.u[1];
  block->X = nx, block->Y = ny;
  return 1;
}

}  // namespace

int NewSplineElement(FlowElement *copy, NamedList *list, void *parent, int kind) {
  SplineData scratch = {};
  // A duct kind's shape comes from the data the copy already carries and goes into the new block
  // with the points.
  if (ductKind(kind) && copy->data) scratch.duct = afeCsf(copy)->duct;
  copy->kind = (int16_t)kind;
  if (!runSpline(copy, list, parent, kind, &scratch)) return 0;
  // Until OK the block is a local one, so a cancelled dialog takes nothing from the pool.
  SplineData *stored = static_cast<SplineData *>(blk_alc(SidePool(!UseLibraryLists), sizeof(SplineData), "csf"));
  *stored = scratch;
  copy->data = stored;
  copy->dataSize = (int32_t)sizeof(SplineData);
  return 1;
}

// Unlike the New handler this keeps the copy's block and updates it in place on OK. An element
// without data is refused before any dialog opens.
int EditSplineElement(FlowElement *copy, NamedList *list, void *parent, int kind) {
  if (!copy->data) return 0;
  return runSpline(copy, list, parent, kind, afeCsf(copy));
}

int SplineDialogKind(void) { return nextKind; }
