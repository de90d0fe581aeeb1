// wind-profile: profile evaluation, dialog 203's working state (one dialog at a time) and
// the launchers. The dialog sorts and closes the points in the copy; the fit data are made
// from the list's pool only after OK, and OK is refused while the chosen fit cannot be made.
#include "wind-profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "chart-show.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-manager.h"
#include "show-message.h"
#include "wind-fit.h"
#include "wutils.h"

// Evaluates wind pressure coefficients by angle and runs the dialog that edits a profile. A
// profile's type picks linear interpolation (1), a spline (2) or a harmonic form (3). The
// launchers give RunWindProfileDialog a copy; the dialog's handlers share that copy through wpe,
// with the count of points in use kept beside it. CheckWindProfilePoints puts the points in order
// before each redraw by command and before OK. After OK the fit data are made, and the launcher
// inserts or replaces the record.
const int WpfAngleIds[WPF_ROWS] = {1501, 1511, 1512, 1513, 1514, 1515, 1516, 1517,
                                   1502, 1518, 1519, 1520, 1521, 1522, 1523, 1524};
// Entry r belongs to the same row as entry r of WpfAngleIds. The ids do not run in row order
// (1540, 1541, 1539), so a row is found by searching, not by subtraction.
const int WpfCoefIds[WPF_ROWS] = {1540, 1541, 1539, 1542, 1543, 1544, 1545, 1546,
                                  1547, 1548, 1549, 1550, 1551, 1552, 1553, 1554};

namespace {

/* Linear in the points azm/coef (n of them); outside them the nearest point. */
double linearAt(const float *azm, const float *coef, int n, double a) {
  if (n < 1) return 0.0;
  if (n == 1 || a <= azm[0]) return coef[0];
  for (int i = 0; i + 1 < n; i++) {
    const double a0 = azm[i], a1 = azm[i + 1];
    // The first interval whose upper end reaches the angle is used, which needs ascending angles.
    if (a > a1) continue;
    // Two points at one angle would divide by zero below.
    if (a1 == a0) return coef[i];
    // Each end is weighted by the distance to the other: between 1.0 at 0 degrees and -0.2 at 90,
    // the value at 45 is (-0.2 * 45 + 1.0 * 45) / 90 = 0.4.
    return (coef[i + 1] * (a - a0) + coef[i] * (a1 - a)) / (a1 - a0);
  }
  return coef[n - 1];
}

/* The spline rows {x, y, b, c, d} of n points; outside them the first or last interval. */
double splineAt(const float *const *rows, int n, double a) {
  // n rows make n - 1 intervals, so the search stops at row n - 2: with 3 rows i is 0 or 1. At
  // least 2 rows are expected.
  int i = 0;
  while (i + 2 < n && a > rows[i + 1][0]) i++;
  const float *r = rows[i];
  const double t = a - r[0];
  // The cubic is in the distance from the row's own x, not in the angle itself.
  return ((r[4] * t + r[3]) * t + r[2]) * t + r[1];
}

/* A spline table of n rows in memory of its own (the chart's and OK's trial fit). */
struct SplineRows {
  float cells[WPF_MAXPTS][5];
  float *rows[WPF_MAXPTS];
  // The row pointers lead into the object's own cells, so a copied object would still point at the
  // original's.
  SplineRows() {
    for (int i = 0; i < WPF_MAXPTS; i++) rows[i] = cells[i];
  }
};

// Set by WindProfileDlgOpen and cleared when the dialog ends. The field, command and OK handlers
// use it without a test, so they may run only in between.
WindProfileEdit *wpe;  // the dialog's copy while it is open

int fitRadio(int fit) { return fit == 1 ? IDC_WPF_FIT1 : fit == 2 ? IDC_WPF_FIT2 : fit == 3 ? IDC_WPF_FIT3 : IDC_WPF_SHOW_ALL; }

void showRows(void *d, const WindProfile &w) {
  for (int r = 0; r < WPF_ROWS; r++) {
    fieldSet(dlgItem(d, WpfAngleIds[r]), fFormatReal(w.azm[r], 6));
    char text[32];
    snprintf(text, sizeof text, "%.*g", 6, (double)w.coef[r]);
    fieldSet(dlgItem(d, WpfCoefIds[r]), text);
  }
}

void redraw(void *d) {
  // Drawing also tells whether the harmonic fit is possible, which decides if its button is
  // enabled.
  wpe->trig = DrawWindProfileChart(wpe->chart, wpe->copy, wpe->count, wpe->copy.type);
  chartShow.inDialog(d, IDC_WPF_CHART, wpe->chart);
}

}  // namespace

double WindProfileCp(const WindProfile *w, double a) {
  // The stored count is held to the size of the arrays.
  const int n = std::min<int>(w->npts, WPF_MAXPTS);
  if (w->type == 2 && w->a && n >= 2) return splineAt(w->a, n, a);
  if (w->type == 3 && w->cp) return WpfHarmonicValue(a, w->cp);
  return linearAt(w->azm, w->coef, n, a);  // fit 1, and fit 0 or missing fit data as read back
}

void DefaultWindProfile(WindProfile *w) {
  *w = WindProfile{};
  // The unused rows all stand at 360 degrees, which marks them as unused in
  // CheckWindProfilePoints. Only 0 and 360 count here, and the dialog gives the second the first
  // one's 1.0, a flat profile.
  for (int i = 1; i < WPF_MAXPTS; i++) w->azm[i] = 360.0f;
  w->coef[0] = 1.0f;
  w->npts = 2;
  w->type = 1;
}

int DrawWindProfileChart(Chart &chart, const WindProfile &w, int count, int fit) {
  chart = Chart{};
  const int n = std::max(0, std::min(count, (int)WPF_MAXPTS));
  ChartSeries points, linear, spline, trig;
  for (ChartSeries *s : {&points, &linear, &spline, &trig}) {
    s->x.resize(361);
    s->y.assign(361, CHART_HOLE);
    for (int a = 0; a <= 360; a++) s->x[(size_t)a] = a;
  }
  for (int i = 0; i < n; i++) {
    // The chart has one sample per whole degree, so a point is rounded up to the next: 22.5 is
    // marked at 23.
    const int a = (int)std::ceil(w.azm[i]);
    if (a >= 0 && a <= 360) points.y[(size_t)a] = w.coef[i];
  }
  if (fit == 0 || fit == 1)
    for (int a = 0; a <= 360; a++) linear.y[(size_t)a] = linearAt(w.azm, w.coef, n, a);
  // A spline is tried from three points on; when it cannot be made its series stays all holes.
  if ((fit == 0 || fit == 2) && n > 2) {
    SplineRows t;
    if (wpf_spline(n, w.azm, w.coef, t.rows))
      for (int a = 0; a <= 360; a++) spline.y[(size_t)a] = splineAt(t.rows, n, a);
  }
  float cp[4];
  // Worked out whatever fit is drawn, because the result is also the return value.
  const int possible = n >= 1 && wpf_trig(n, w.azm, w.coef, cp);
  if ((fit == 0 || fit == 3) && possible)
    for (int a = 0; a <= 360; a++) trig.y[(size_t)a] = WpfHarmonicValue(a, cp);
  points.line = CHART_NO_LINE;
  points.marker = CHART_SQUARE;
  points.color = 0x000000;
  linear.color = 0x00A000;
  spline.color = 0x0000FF;
  trig.color = 0xFF0000;
  chart.series = {points, linear, spline, trig};
  chart.x.fixedMin = chart.x.fixedMax = true;
  chart.x.min = 0;
  chart.x.max = 360;
  chart.x.title = "Wind angle (deg)";
  chart.y.title = "Cp";
  return possible;
}

// Rewrites the points in place before judging them: sorted, closed at 360 degrees, counted and
// shown again. The reordering therefore stays even when 0 is returned.
int CheckWindProfilePoints(void *d, WindProfileEdit *e) {
  WindProfile &w = e->copy;
  for (int id : {IDC_WPF_FIT1, IDC_WPF_FIT2, IDC_WPF_FIT3, IDC_WPF_SHOW_ALL})
    fieldCheck(dlgItem(d, id), id == fitRadio(w.type));
  fieldEnable(dlgItem(d, IDC_WPF_FIT3), e->trig);
  // Rows by ascending angle, each coefficient with its angle; equal angles keep their order.
  int order[WPF_ROWS];
  for (int i = 0; i < WPF_ROWS; i++) order[i] = i;
  // Row numbers are sorted rather than angles, so each coefficient can be fetched with its angle
  // afterwards.
  std::stable_sort(order, order + WPF_ROWS, [&](int a, int b) { return w.azm[a] < w.azm[b]; });
  float azm[WPF_ROWS], coef[WPF_ROWS];
  for (int i = 0; i < WPF_ROWS; i++) {
    azm[i] = w.azm[order[i]];
    coef[i] = w.coef[order[i]];
  }
  for (int i = 0; i < WPF_ROWS; i++) {
    w.azm[i] = azm[i];
    // Rows at 360 degrees lose their coefficient, except the first, whose value is needed to close
    // the profile.
    w.coef[i] = i >= 1 && azm[i] >= 360.0f ? 0.0f : coef[i];
  }
  w.azm[WPF_MAXPTS - 1] = 360.0f;
  // The first row at 360 degrees is the closing point. With 0, 90 and the rest at 360 it is row 2,
  // which takes row 0's coefficient, and the count is 3. The last entry, set to 360 above, ends
  // the search when no row is that high.
  int closing = 1;
  while (closing < WPF_MAXPTS - 1 && w.azm[closing] < 360.0f) closing++;
  w.coef[closing] = w.coef[0];
  e->count = closing + 1;
  showRows(d, w);
  // The closing point is tested too: a row at 359.5 is refused for being half a degree from 360.
  for (int i = 1; i <= closing; i++)
    if (w.azm[i] - w.azm[i - 1] < 1.0f) {
      ShowMessage(WARNING, "Insufficient spacing between points", "");
      return 0;
    }
  return 1;
}

void WindProfileDlgOpen(void *d, WindProfileEdit *e) {
  // First, since the redraw below works through wpe.
  wpe = e;
  snprintf(e->oldName, NAMELEN, "%s", e->copy.head.name);
  fieldSet(dlgItem(d, IDC_WPF_NAME), e->copy.head.name);
  fieldSet(dlgItem(d, IDC_WPF_DESC), e->copy.head.desc);
  WindProfile &w = e->copy;
  e->count = std::max(0, std::min<int>(w.npts, WPF_MAXPTS));
  if (w.npts > 0) w.coef[e->count - 1] = w.coef[0];
  // Drawn before the check, which enables the third fit by the flag that drawing sets.
  redraw(d);
  CheckWindProfilePoints(d, e);
}

void WindProfileDlgField(void *d, int id) {
  WindProfile &w = wpe->copy;
  for (int r = 0; r < WPF_ROWS; r++) {
    if (id == WpfAngleIds[r]) {
      RealEdit e = {dlgItem(d, id), &w.azm[r], 0, UNIT_DIMENSIONLESS};
      // Only the copy changes here; sorting and spacing wait for a command or OK.
      fReadRealField(&e, 0.0f, 360.0f, NO_LIMIT);
      return;
    }
    if (id == WpfCoefIds[r]) {
      RealEdit e = {dlgItem(d, id), &w.coef[r], 0, UNIT_DIMENSIONLESS};
      fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
      return;
    }
  }
  if (id == IDC_WPF_DESC) {
    char text[DESCLEN];
    fieldGet(dlgItem(d, id), text, LIB_DESC_EDIT + 1);
    snprintf(w.head.desc, DESCLEN, "%s", text);
  }
}

void WindProfileDlgCommand(void *d, int id) {
  WindProfile &w = wpe->copy;
  switch (id) {
    case IDC_WPF_FIT1: w.type = 1; break;
    case IDC_WPF_FIT2: w.type = 2; break;
    case IDC_WPF_FIT3: w.type = 3; break;
    case IDC_WPF_SHOW_ALL: w.type = 0; break;
    case IDC_WPF_REDRAW: break;
    default: return;
  }
  // With points too close the old chart stays, but the fit just chosen is kept.
  if (!CheckWindProfilePoints(d, wpe)) return;
  redraw(d);
  // The check used the flag from the previous drawing; this one may have changed it.
  fieldEnable(dlgItem(d, IDC_WPF_FIT3), wpe->trig);
}

int WindProfileDlgOk(void *d) {
  WindProfile &w = wpe->copy;
  char name[NAMELEN];
  if (TakeCheckedName(d, IDC_WPF_NAME, wpe->list, wpe->oldName, name)) return 0;
  if (!CheckWindProfilePoints(d, wpe)) return 0;
  // The chosen fit must be possible with the points as they stand: a spline that cannot be
  // fitted reports its own message; the trigonometric form needs its five points.
  if (w.type == 2) {
    // A trial in local memory, so a refused OK takes nothing from the list's pool.
    SplineRows t;
    if (!wpf_spline(wpe->count, w.azm, w.coef, t.rows)) return 0;
  } else if (w.type == 3) {
    float cp[4];
    if (!wpf_trig(wpe->count, w.azm, w.coef, cp)) {
      ShowMessage(WARNING, "Curve Fit 3 needs points at 0, 90, 180 and 270 degrees.", "");
      wpe->trig = 0;
      fieldEnable(dlgItem(d, IDC_WPF_FIT3), 0);
      return 0;
    }
  }
  snprintf(w.head.name, NAMELEN, "%s", name);
  FlattenLines(w.head.desc);
  ProjectModified = 1;
  return 1;
}

int RunWindProfileDialog(void *parent, WindProfile *copy, NamedList *list, BlockPool **pool) {
  WindProfileEdit e{};
  e.copy = *copy;
  e.list = list;
  e.pool = pool;
  const int result = RunModelDialog(DLG_WIND_PROFILE, parent, &e);
  // The edit state is local to this function, so no pointer to it may outlive the dialog.
  wpe = nullptr;
  if (result != 1) return result;
  *copy = e.copy;
  WindProfile &w = *copy;
  const int n = e.count;
  if (w.type == 2) {
    // npts still holds the count from before the dialog, so a table of the right size is filled
    // again and a new one is made only when the count changed or none exists.
    if (n != w.npts || !w.a) {
      w.a = static_cast<float **>(blk_alc(pool, sizeof(float *) * (size_t)n, "a"));
      for (int i = 0; i < n; i++) w.a[i] = static_cast<float *>(blk_alc(pool, sizeof(float) * 5, "aa"));
    }
    w.coef[n - 1] = w.coef[0];
    wpf_spline(n, w.azm, w.coef, w.a);  // accepted by OK
  } else if (w.type == 3) {
    // The harmonic form has four coefficients whatever the number of points, so existing room can
    // be used again.
    if (!w.cp) w.cp = static_cast<float *>(blk_alc(pool, sizeof(float) * 4, "cp"));
    wpf_trig(n, w.azm, w.coef, w.cp);
  }
  // Set last because the comparison above needs the old count.
  w.npts = (int16_t)n;
  return result;
}

// The profile is a local until OK; InsertElement then puts it into the list and gives the record
// returned here. Any other end returns null.
WindProfile *NewWindProfile(void *parent) {
  WindProfile w;
  DefaultWindProfile(&w);
  NamedList *list = SideList(LIB_WIND_PROFILES, !UseLibraryLists);
  BlockPool **pool = SidePool(!UseLibraryLists);
  if (RunWindProfileDialog(parent, &w, list, pool) != 1) return nullptr;
  return reinterpret_cast<WindProfile *>(InsertElement(list, &w, sizeof w, pool));
}

int EditWindProfile(void *parent, WindProfile *w) {
  if (!w) return 0;
  // The dialog works on a copy, so cancelling leaves the listed record as it was.
  WindProfile copy = *w;
  NamedList *list = SideList(LIB_WIND_PROFILES, !UseLibraryLists);
  if (RunWindProfileDialog(parent, &copy, list, SidePool(!UseLibraryLists)) != 1) return 0;
  return ReplaceElement(list, &w->head, &copy, sizeof copy);
}
