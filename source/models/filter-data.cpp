// filter-data: working copies of the filter model data, the rules of the four data dialogs,
// the curve checks and the charts.
#include "filter-data.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "Utils.h"
#include "chart-show.h"
#include "curve-fit.h"
#include "editor-services.h"
#include "error-trap.h"
#include "list-fills.h"
#include "show-message.h"
#include "string-util.h"
#include "wutils.h"

/* ---- uv1 ---- */

void Uv1Derive(FltUv1 *d) {
  // Face area [m2] = design mass flow [kg/s] / (velocity [m/s] 1.2041 kg/m3);
  // design dose [J/m2] = -ln(survivability) / rate constant [m2/J].
  d->faceArea = d->velocity != 0.0f ? d->massFlow / (d->velocity * 1.2041f) : 0.0f;
  // With the default survivability 0.01 and rate 0.02172 the dose is 4.605 / 0.02172, about 212. A
  // zero rate or a survivability of zero or less gives 0 instead of an infinite or undefined
  // result.
  d->designDose = d->rate != 0.0f && d->survive > 0.0f ? -logf(d->survive) / d->rate : 0.0f;
}

// The reset comes before the assignments, so fields not named here do not keep values from an
// earlier element. The derived area and dose are computed last, from the values just set; the area
// comes to 0.5 / (4 x 1.2041), about 0.104 m2.
void Uv1Defaults(FltUv1 *d) {
  *d = FltUv1{};
  d->survive = 0.01f, d->velocity = 4.0f, d->massFlow = 0.5f, d->rate = 0.02172f;
  d->C0 = 5.79f, d->C1 = 5.66f, d->C2 = -20.3f, d->C3 = -0.0701f, d->C4 = 4.01f;
  Uv1Derive(d);
}

/* ---- working copies ---- */

void FilterWorkFromBlock(FilterDataWork *w, int kind, const void *block) {
  // Copies a stored block into vectors the dialogs can edit freely; the block itself is not
  // touched. The contaminant list of the work is left as it is, since it does not come from the
  // block.
  w->kind = kind;
  w->cefSpcs.clear(), w->cefEff.clear(), w->size.clear(), w->eff.clear(), w->curves.clear();
  w->usize = 6;
  w->size.reserve(FLT_MAX_POINTS), w->eff.reserve(FLT_MAX_POINTS);
  Uv1Defaults(&w->uv1);
  // Without a block the work keeps the defaults set above: empty lists, size unit 6 and the
  // default UV data.
  if (!block) return;
  switch (kind) {
    case 0: {
      const FltCef *d = static_cast<const FltCef *>(block);
      for (int32_t k = 0; k < d->n; k++) w->cefSpcs.push_back(d->spcs[k]), w->cefEff.push_back(d->eff[k]);
      break;
    }
    case 1: {
      const FltPf0 *d = static_cast<const FltPf0 *>(block);
      w->usize = d->usize;
      for (int k = 0; k < d->n; k++) w->size.push_back(d->size[k]), w->eff.push_back(d->eff[k]);
      break;
    }
    case 2: {
      const FltGf0 *d = static_cast<const FltGf0 *>(block);
      // Each curve has its own number of points, so the inner loop runs to npts[k] and not to a
      // common length.
      for (int32_t k = 0; k < d->n; k++) {
        Gf0Curve c = {d->spcs[k], d->bthru[k], {}, {}};
        for (int j = 0; j < d->npts[k]; j++) c.load.push_back(d->load[k][j]), c.eff.push_back(d->eff[k][j]);
        w->curves.push_back(std::move(c));
      }
      break;
    }
    case 3: w->uv1 = *static_cast<const FltUv1 *>(block); break;
    default: break;
  }
}

namespace {

// Copies n items into memory of the pool and gives null for an empty array. The bytes are copied
// raw, so T must be a plain type such as a float, an integer or a pointer.
template <class T> T *poolArray(BlockPool **pool, size_t n, const char *tag, const T *from) {
  if (!n) return nullptr;
  T *a = static_cast<T *>(blk_alc(pool, sizeof(T) * n, tag));
  memcpy(a, from, sizeof(T) * n);
  return a;
}

}  // namespace

// Builds a block of the work's kind, with its arrays, in the given pool. The values are copied, so
// later edits of the work do not reach the block; species are carried over as pointers and not
// duplicated. An unknown kind gives null.
void *FilterBlockFromWork(const FilterDataWork &w, BlockPool **pool) {
  switch (w.kind) {
    case 0: {
      FltCef *d = static_cast<FltCef *>(blk_alc(pool, sizeof(FltCef), "cef"));
      d->n = (int32_t)w.cefSpcs.size();
      d->spcs = poolArray(pool, w.cefSpcs.size(), "spcs", w.cefSpcs.data());
      d->eff = poolArray(pool, w.cefEff.size(), "eff", w.cefEff.data());
      return d;
    }
    case 1: {
      FltPf0 *d = static_cast<FltPf0 *>(blk_alc(pool, sizeof(FltPf0), "pf0"));
      d->n = (int16_t)w.size.size();
      d->usize = w.usize;
      d->size = poolArray(pool, w.size.size(), "size", w.size.data());
      d->eff = poolArray(pool, w.eff.size(), "eff", w.eff.data());
      return d;
    }
    case 2: {
      FltGf0 *d = static_cast<FltGf0 *>(blk_alc(pool, sizeof(FltGf0), "gf0"));
      const size_t n = w.curves.size();
      d->n = (int32_t)n;
      // The work holds one record per curve while the block holds parallel arrays, so the fields
      // are first gathered into separate vectors. Index k must mean the same curve in all five
      // arrays.
      std::vector<Species *> spcs;
      std::vector<float> bthru;
      std::vector<int16_t> npts;
      for (const Gf0Curve &c : w.curves) spcs.push_back(c.spcs), bthru.push_back(c.bthru), npts.push_back((int16_t)c.load.size());
      d->spcs = poolArray(pool, n, "spcs", spcs.data());
      d->bthru = poolArray(pool, n, "bthru", bthru.data());
      d->npts = poolArray(pool, n, "npts", npts.data());
      if (n) {
        d->load = static_cast<float **>(blk_alc(pool, sizeof(float *) * n, "load"));
        d->eff = static_cast<float **>(blk_alc(pool, sizeof(float *) * n, "eff"));
        for (size_t k = 0; k < n; k++) {
          d->load[k] = poolArray(pool, w.curves[k].load.size(), "load", w.curves[k].load.data());
          d->eff[k] = poolArray(pool, w.curves[k].eff.size(), "eff", w.curves[k].eff.data());
        }
      }
      return d;
    }
    case 3: {
      FltUv1 *d = static_cast<FltUv1 *>(blk_alc(pool, sizeof(FltUv1), "uv1"));
      *d = w.uv1;
      // Area and dose are derived again on the new block, so what is stored agrees with its inputs
      // whatever the dialog last displayed.
      Uv1Derive(d);
      return d;
    }
    default: return nullptr;
  }
}

// A null species is never in the list, even if the list held a null entry.
int FilterListHolds(const FilterDataWork &w, const Species *sp) {
  return sp && std::find(w.contaminants.begin(), w.contaminants.end(), sp) != w.contaminants.end();
}

// A species counts as gaseous when both its mean diameter field and its density field are exactly
// zero; either one being set makes it a particle here. Null gives 0.
int SpeciesGaseous(const Species *sp) { return sp && sp->mdiam == 0.0f && sp->edens == 0.0f; }

/* ---- curve checks ---- */

namespace {

/* 1 when the segment's slope b + 2 c t + 3 d t^2 is positive somewhere inside 0 < t < h:
 * at its ends (just inside, where the knots' rounding no longer counts) or at its vertex. */
bool risesWithin(const CsfPoint &q, double h) {
  // A segment without width has no inside to test; the negated form also rejects a NaN.
  if (!(h > 0.0)) return false;
  auto slope = [&](double t) { return q.b + (2.0 * q.c + 3.0 * q.d * t) * t; };
  std::vector<double> at = {1e-5 * h, 0.99999 * h};
  if (q.d != 0.0) {
    // The slope is a parabola in t whose extreme lies at -c / (3 d). With b = -1, c = 3, d = -2
    // and h = 1 the slope is about -1 at both ends but 0.5 at t = 0.5, a rise that testing the
    // ends alone would miss.
    const double vertex = -q.c / (3.0 * q.d);
    if (vertex > 0.0 && vertex < h) at.push_back(vertex);
  }
  for (double t : at)
    if (slope(t) > 1e-9) return true;
  return false;
}

}  // namespace

// Fits a spline through the points and checks its shape. Returns 0 for an acceptable curve, 1 when
// the fit itself fails (message empty) and 2 when segments are refused. With 2 the fit and the
// failed flags are still usable, which lets the charts draw the refused segments in red.
int CheckFilterCurve(const std::vector<double> &x, const std::vector<double> &y, int mode, std::vector<CsfPoint> *fit,
                     std::vector<int> *failed, std::string *message) {
  const int n = (int)std::min(x.size(), y.size());
  fit->assign((size_t)n, CsfPoint{});
  for (int i = 0; i < n; i++) (*fit)[i].x = x[i], (*fit)[i].y = y[i];
  // At least one flag exists even without points, so a caller may read flag 0.
  failed->assign((size_t)std::max(n, 1), 0);
  message->clear();
  if (CSFfit(n, fit->data())) return 1;
  std::vector<const char *> labels((size_t)std::max(n, 1), "");
  int found = CheckFittedCurve(mode == 2 ? "Simple particle filter" : "Simple gaseous filter", n, fit->data(), mode,
                               failed->data(), labels.data());
  // The shape check looks at the slope where a segment begins only; a gaseous curve must
  // not rise anywhere, so the slope's largest value within each segment counts too.
  for (int i = 0; mode == 3 && i + 1 < n; i++)
    if (risesWithin((*fit)[(size_t)i], (*fit)[(size_t)i + 1].x - (*fit)[(size_t)i].x)) {
      (*failed)[(size_t)i] = 1;
      labels[(size_t)i] = "y' > 0";
      found = 1;
    }
  if (!found) return 0;
  *message = "Unacceptable curve fit.";
  for (int i = 0; i + 1 < n; i++) {
    if (!(*failed)[i]) continue;
    char line[64];
    snprintf(line, sizeof line, "\n  seg %3d: %s", i, labels[i]);
    if (message->size() + strlen(line) > 256) break;
    *message += line;
  }
  return 2;
}

/* ---- charts ---- */

namespace {

const int CHART_STEPS = 1000;
const uint32_t CHART_BLUE = 0x0000FF, CHART_RED = 0xFF0000;

// Starts with holes throughout, so a series draws nothing until a caller fills in samples. All the
// series of a chart thus share one abscissa array and can have values at different places.
ChartSeries series(const std::vector<double> &x, uint32_t color, bool points) {
  ChartSeries s;
  s.x = x;
  s.y.assign(x.size(), CHART_HOLE);
  s.color = color;
  s.line = points ? CHART_NO_LINE : CHART_SOLID;
  s.marker = points ? CHART_SQUARE : CHART_NO_MARKER;
  return s;
}

/* The fitted curve at samples t (the fit's own abscissae) plotted at X, its points at the
 * first sample at or beyond each, and, when segments failed, those in red. */
void curveSeries(Chart *c, const std::vector<double> &t, const std::vector<double> &X, const std::vector<CsfPoint> &fit,
                 const std::vector<int> &failed) {
  // The samples in t must ascend, because the search for the next point only moves forward.
  const int n = (int)fit.size();
  ChartSeries pts = series(X, CHART_BLUE, true), curve = series(X, CHART_BLUE, false);
  ChartSeries badPts = series(X, CHART_RED, true), badCurve = series(X, CHART_RED, false);
  bool anyFailed = false;
  int seg = 0, next = 0;
  for (size_t i = 0; i < t.size(); i++) {
    const double y = CSFeval(t[i], n, fit.data(), &seg, nullptr, nullptr);
    curve.y[i] = y;
    int s = 0;   // the segment of this sample
    while (s + 2 < n && t[i] > fit[(size_t)s + 1].x) s++;
    if (failed[(size_t)s]) badCurve.y[i] = y, anyFailed = true;
    // The tolerance keeps a point that coincides with a sample, above all the last one, from being
    // lost to rounding. When two points fall within one sample interval, the later one takes the
    // marker.
    while (next < n && fit[(size_t)next].x <= t[i] + 1e-12 * fabs(t[i]) + 1e-300) {
      pts.y[i] = fit[(size_t)next].y;
      // A point is red when the segment that starts at it failed; the last point starts none and
      // stays blue.
      if (next + 1 < n && failed[(size_t)next]) badPts.y[i] = fit[(size_t)next].y;
      next++;
    }
  }
  c->series.push_back(pts);
  c->series.push_back(curve);
  // The red series come after the blue ones and are added just when there is something to mark, so
  // an accepted curve has two series and a refused one four.
  if (anyFailed) {
    c->series.push_back(badPts);
    c->series.push_back(badCurve);
  }
}

}  // namespace

Chart BuildPf0Chart(const FilterDataWork &w) {
  Chart c;
  const int u = ShownUnitIndex(UNIT_LENGTH, w.usize);
  c.x.title = std::string("Particle Mean Diameter [") + UnitName(UNIT_LENGTH, u) + "]";
  c.y.title = "Filtration Efficiency";
  c.x.log = true;
  c.x.exponent = true;
  const size_t n = w.size.size();
  // A chart with titles but no series is the answer when there is too little to fit.
  if (n < 3) return c;
  std::vector<double> x, y;
  for (size_t i = 0; i < n; i++) {
    // Efficiency is fitted over the logarithm of the diameter. Taking the diameter in the shown
    // unit merely shifts that logarithm by a constant, so the shape of the fit does not depend on
    // the unit.
    x.push_back(log10((double)ConvertUnits(w.size[i], 1, UNIT_LENGTH, u)));
    y.push_back(w.eff[i]);
  }
  std::vector<CsfPoint> fit;
  std::vector<int> failed;
  std::string message;
  // A refused shape (2) is still drawn; just a failed fit (1) leaves the chart empty.
  if (CheckFilterCurve(x, y, 2, &fit, &failed, &message) == 1) return c;
  // The curve is drawn one decade beyond the points on each side. Shown sizes from 0.1 to 10 give
  // logarithms from -2 to 2, so the 1001 samples lie 0.004 apart and cover 0.01 to 100. The sizes
  // must be sorted for front and back to be the extremes.
  const double lo = x.front() - 1.0, hi = x.back() + 1.0;
  std::vector<double> t, X;
  for (int i = 0; i <= CHART_STEPS; i++) {
    t.push_back(lo + (hi - lo) * i / CHART_STEPS);
    X.push_back(pow(10.0, t.back()));
  }
  curveSeries(&c, t, X, fit, failed);
  return c;
}

Chart BuildGf0Chart(const FilterDataWork &w, int curve) {
  Chart c;
  c.x.title = "Relative Loading [Mass Species / Mass Filter]";
  c.y.title = "Filtration Efficiency";
  if (curve < 0 || curve >= (int)w.curves.size()) return c;
  const Gf0Curve &g = w.curves[(size_t)curve];
  // The samples run from zero to the last loading, so that loading must be positive; the negated
  // comparison also turns away a NaN.
  if (g.load.size() < 4 || !(g.load.back() > 0.0f)) return c;
  std::vector<double> x(g.load.begin(), g.load.end()), y(g.eff.begin(), g.eff.end());
  std::vector<CsfPoint> fit;
  std::vector<int> failed;
  std::string message;
  if (CheckFilterCurve(x, y, 3, &fit, &failed, &message) == 1) return c;
  std::vector<double> t;
  const double last = g.load.back();
  for (int i = 0; i <= CHART_STEPS; i++) t.push_back(last * i / CHART_STEPS);
  curveSeries(&c, t, t, fit, failed);
  return c;
}

void DrawPf0Chart(void *dialog, const FilterDataWork &w) {
  chartShow.inDialog(dialog, IDC_FLT_CHART, BuildPf0Chart(w));
}

void DrawGf0Chart(void *dialog, const FilterDataWork &w, int curve) {
  chartShow.inDialog(dialog, IDC_FLT_CHART, BuildGf0Chart(w, curve));
}

/* ---- shared pieces of the dialogs ---- */

namespace {

FieldHandle item(void *dialog, int id) { return dlgItem(dialog, id); }

// Shows a value through a temporary edit record. The record points at the caller's variable, which
// must therefore be the one the field stands for.
void showReal(void *dialog, int id, float *value, int16_t unit, int kind) {
  RealEdit e = {item(dialog, id), value, unit, (int16_t)kind};
  fShowRealField(&e, value);
}

// Reads a field into *value, with min and max as the accepted range and the last limit left open.
void readReal(void *dialog, int id, float *value, int16_t unit, int kind, float min, float max) {
  RealEdit e = {item(dialog, id), value, unit, (int16_t)kind};
  fReadRealField(&e, min, max, NO_LIMIT);
}

/* The contaminant the combo shows among names (the combo's rows are those species). */
Species *comboSpecies(void *dialog, int comboId, const std::vector<Species *> &rows) {
  // The combo holds names alone, so its selection is an index into rows. The rows must be the same
  // species in the same order as when fillSpeciesRows filled it.
  const int sel = listSelection(item(dialog, comboId));
  return sel >= 0 && sel < (int)rows.size() ? rows[(size_t)sel] : nullptr;
}

void fillSpeciesRows(void *dialog, int comboId, const std::vector<Species *> &rows) {
  FieldHandle combo = item(dialog, comboId);
  listReset(combo);
  for (Species *sp : rows) listAdd(combo, sp->head.name);
  listSelect(combo, rows.empty() ? -1 : 0);
}

// A species that is not among the rows leaves the combo's selection unchanged. The combo can then
// show another species than the list row, and callers compare the two before acting.
void selectSpecies(void *dialog, int comboId, const std::vector<Species *> &rows, const Species *sp) {
  auto at = std::find(rows.begin(), rows.end(), sp);
  if (at != rows.end()) listSelect(item(dialog, comboId), (int)(at - rows.begin()));
}

/* A point list: rows "%10.3e %30.3f" (abscissa as shown, efficiency). */
void fillPointRows(void *dialog, const std::vector<float> &x, const std::vector<float> &eff, int kind, int unit) {
  FieldHandle l = item(dialog, IDC_FLT_POINTS);
  listReset(l);
  for (size_t i = 0; i < x.size(); i++) {
    char row[TEXT_LIST_CHARS];
    snprintf(row, sizeof row, "%10.3e %30.3f", (double)ConvertUnits(x[i], 1, kind, unit), (double)eff[i]);
    listAdd(l, row);
  }
}

/* The selection of a point list after a refill: the kept one, else the last point equal to
 * the current values, else the first; the current values become the point's. */
void selectPoint(void *dialog, FilterDataDialog *s, const std::vector<float> &x, const std::vector<float> &eff) {
  // Callers set the selection to -1 to ask for the search by value, for instance after an addition
  // whose place in the sorted list is not known.
  const int n = (int)x.size();
  if (s->selected < 0 || s->selected >= n) {
    s->selected = n ? 0 : -1;
    for (int i = 0; i < n; i++)
      if (x[(size_t)i] == s->cur1 && eff[(size_t)i] == s->cur2) s->selected = i;
  }
  listSelect(item(dialog, IDC_FLT_POINTS), s->selected);
  if (s->selected >= 0) s->cur1 = x[(size_t)s->selected], s->cur2 = eff[(size_t)s->selected];
}

/* Add: a point at an equal abscissa takes the current values, else one is appended (while
 * the list is below its limit); then sorted. 0 when nothing changed. */
int addPoint(std::vector<float> &x, std::vector<float> &eff, float at, float value) {
  for (size_t i = 0; i < x.size(); i++)
    if (x[i] == at || !ValuesDiffer(x[i], at)) {
      x[i] = at, eff[i] = value;
      return 1;
    }
  // The limit is tested after the search for an equal abscissa, so a full list still accepts a new
  // value for an existing point.
  if (x.size() >= FLT_MAX_POINTS) return 0;
  x.push_back(at), eff.push_back(value);
  SortDataPoints((int)x.size(), x.data(), eff.data());
  return 1;
}

/* Delete: the selected point (more than min points), the selection one row up. */
int deletePoint(FilterDataDialog *s, std::vector<float> &x, std::vector<float> &eff, size_t min) {
  // The selection must be a valid row, since it is used directly as the position to erase. At the
  // top row the selection stays at 0 and so falls on the point that moved up.
  const int sel = s->selected;
  if (x.size() <= min || sel < 0 || sel >= (int)x.size()) return 0;
  x.erase(x.begin() + sel), eff.erase(eff.begin() + sel);
  s->selected = sel > 0 ? sel - 1 : 0;
  return 1;
}

void refuse(int severity, const char *text) { ShowMessage(severity, text, ""); }

}  // namespace

/* ---- 266: constant efficiencies ---- */

namespace {

std::vector<Species *> &cefRows(FilterDataDialog *s) { return s->w->contaminants; }

// Rewrites the rows and selects the one with the given name, or the first when the name is null or
// not found. An entry without a species is listed with an empty name, so row numbers keep matching
// the vectors.
void fillCefList(void *dialog, FilterDataDialog *s, const char *name) {
  FieldHandle l = item(dialog, IDC_CEF_LIST);
  listReset(l);
  int sel = 0;
  for (size_t i = 0; i < s->w->cefSpcs.size(); i++) {
    const char *n = s->w->cefSpcs[i] ? s->w->cefSpcs[i]->head.name : "";
    char row[TEXT_LIST_CHARS];
    snprintf(row, sizeof row, "%16s  %s", n, fmtFloat(s->w->cefEff[i], 10));
    listAdd(l, row);
    if (name && strcmp(n, name) == 0) sel = (int)i;
  }
  listSelect(l, s->w->cefSpcs.empty() ? -1 : sel);
}

/* The selected row (row 0 when none) shown; its species (null for an empty list). */
Species *showCefSelection(void *dialog, FilterDataDialog *s) {
  FilterDataWork &w = *s->w;
  if (w.cefSpcs.empty()) {
    listSelect(item(dialog, IDC_CEF_SPECIES), w.contaminants.empty() ? -1 : 0);
    showReal(dialog, IDC_CEF_EFF, &s->cur2, 0, UNIT_DIMENSIONLESS);
    return nullptr;
  }
  int sel = listSelection(item(dialog, IDC_CEF_LIST));
  if (sel < 0 || sel >= (int)w.cefSpcs.size()) sel = 0;
  listSelect(item(dialog, IDC_CEF_LIST), sel);
  selectSpecies(dialog, IDC_CEF_SPECIES, cefRows(s), w.cefSpcs[(size_t)sel]);
  s->cur2 = w.cefEff[(size_t)sel];
  showReal(dialog, IDC_CEF_EFF, &s->cur2, 0, UNIT_DIMENSIONLESS);
  return w.cefSpcs[(size_t)sel];
}

// Reads the efficiency, limited to 0..1, into the edit value and returns the combo's species. No
// entry of the list changes here; Add and Replace carry the value over.
Species *readCefEntry(void *dialog, FilterDataDialog *s) {
  readReal(dialog, IDC_CEF_EFF, &s->cur2, 0, UNIT_DIMENSIONLESS, 0.0f, 1.0f);
  return comboSpecies(dialog, IDC_CEF_SPECIES, cefRows(s));
}

int cefIndex(const FilterDataWork &w, const Species *sp) {
  auto at = std::find(w.cefSpcs.begin(), w.cefSpcs.end(), sp);
  return at == w.cefSpcs.end() ? -1 : (int)(at - w.cefSpcs.begin());
}

// Replace needs the combo to show the species of the selected row, so a value cannot land on a
// different species. Add needs a species that has no entry yet, which keeps the entries unique; an
// empty list enables it in any case.
void enableCefButtons(void *dialog, FilterDataDialog *s, const Species *combo, const Species *row) {
  const bool rows = !s->w->cefSpcs.empty();
  fieldEnable(item(dialog, IDC_CEF_DELETE), rows);
  fieldEnable(item(dialog, IDC_CEF_REPLACE), rows && combo && combo == row);
  fieldEnable(item(dialog, IDC_CEF_ADD), !rows || (combo && cefIndex(*s->w, combo) < 0));
}

// Unlike showCefSelection, this does not fall back to row 0: no selection gives null.
Species *selectedCefRow(void *dialog, FilterDataDialog *s) {
  const int sel = listSelection(item(dialog, IDC_CEF_LIST));
  return sel >= 0 && sel < (int)s->w->cefSpcs.size() ? s->w->cefSpcs[(size_t)sel] : nullptr;
}

}  // namespace

// List and combo must both be filled before CefRowChosen, which selects in the one to match the
// other.
void CefOpen(void *dialog, FilterDataDialog *s) {
  s->cur2 = 0.0f;
  fillCefList(dialog, s, nullptr);
  fillSpeciesRows(dialog, IDC_CEF_SPECIES, cefRows(s));
  CefRowChosen(dialog, s);
}

void CefRowChosen(void *dialog, FilterDataDialog *s) {
  // The row is shown first and read back afterwards, so the edit value and the combo already
  // belong to the new row when the buttons are set.
  Species *row = showCefSelection(dialog, s);
  Species *combo = readCefEntry(dialog, s);
  enableCefButtons(dialog, s, combo, row);
}

void CefSpeciesChosen(void *dialog, FilterDataDialog *s) {
  Species *combo = readCefEntry(dialog, s);
  enableCefButtons(dialog, s, combo, selectedCefRow(dialog, s));
}

void CefFieldLeft(void *dialog, FilterDataDialog *s) { readCefEntry(dialog, s); }

// Carries out Add, Replace or Delete and then shows the resulting selection again. The entry is
// read first, so an efficiency typed just before the click is the one used.
void CefCommand(void *dialog, FilterDataDialog *s, int id) {
  FilterDataWork &w = *s->w;
  Species *combo = readCefEntry(dialog, s);
  Species *row = selectedCefRow(dialog, s);
  switch (id) {
    case IDC_CEF_ADD: {
      if (!combo || cefIndex(w, combo) >= 0) return;
      // Descending name order: before the first entry whose name sorts lower.
      size_t at = 0;
      while (at < w.cefSpcs.size() && (!w.cefSpcs[at] || strcmp(w.cefSpcs[at]->head.name, combo->head.name) >= 0)) at++;
      w.cefSpcs.insert(w.cefSpcs.begin() + (long)at, combo);
      w.cefEff.insert(w.cefEff.begin() + (long)at, s->cur2);
      fillCefList(dialog, s, combo->head.name);
      break;
    }
    case IDC_CEF_REPLACE: {
      const int k = cefIndex(w, row);
      if (!row || combo != row || k < 0) return;
      w.cefEff[(size_t)k] = s->cur2;
      fillCefList(dialog, s, row->head.name);
      break;
    }
    case IDC_CEF_DELETE: {
      if (w.cefSpcs.empty()) return;
      // Without a selection the first row is meant, as showCefSelection also assumes.
      if (!row) row = w.cefSpcs[0];
      // The combo offers just the contaminants, so an entry outside them could not be added again
      // once deleted.
      if (!FilterListHolds(w, row)) {
        // An entry of a species outside the list stays as the file gave it.
        ShowMessage(WARNING, "Species not in the contaminant list: ", row ? row->head.name : "?",
                    "\nIts efficiency is kept.", "");
        return;
      }
      const int k = cefIndex(w, row);
      w.cefSpcs.erase(w.cefSpcs.begin() + k);
      w.cefEff.erase(w.cefEff.begin() + k);
      s->cur2 = 0.0f;
      fillCefList(dialog, s, nullptr);
      break;
    }
    default: return;
  }
  // The list was refilled and its selection may have moved, so the row is fetched anew before the
  // buttons are judged.
  row = showCefSelection(dialog, s);
  enableCefButtons(dialog, s, comboSpecies(dialog, IDC_CEF_SPECIES, cefRows(s)), row);
}

int CefOk(void *, FilterDataDialog *s) {
  if (s->w->cefSpcs.empty()) {
    refuse(WARNING, "No filtered species.\nEither Cancel or define a filtered species.");
    return 0;
  }
  ProjectModified = 1;
  return 1;
}

/* ---- 270: particle efficiency over size ---- */

namespace {

int sizeUnit(const FilterDataWork &w) { return ShownUnitIndex(UNIT_LENGTH, w.usize); }

// Redisplays the point list, the two edit fields and the buttons. A refill is needed when points
// were added, deleted or sorted; choosing a row skips it.
void showPf0Points(void *dialog, FilterDataDialog *s, int refill) {
  FilterDataWork &w = *s->w;
  if (refill) fillPointRows(dialog, w.size, w.eff, UNIT_LENGTH, sizeUnit(w));
  selectPoint(dialog, s, w.size, w.eff);
  showReal(dialog, IDC_PF0_SIZE, &s->cur1, w.usize, UNIT_LENGTH);
  showReal(dialog, IDC_FLT_EFF, &s->cur2, 0, UNIT_DIMENSIONLESS);
  fieldEnable(item(dialog, IDC_FLT_ADD), w.size.size() < FLT_MAX_POINTS);
  // Three points are the least that Pf0Ok accepts, so the button goes off there.
  fieldEnable(item(dialog, IDC_FLT_DELETE), w.size.size() > 3);
}

}  // namespace

void Pf0Open(void *dialog, FilterDataDialog *s) {
  FilterDataWork &w = *s->w;
  // The first point is remembered before the sort and found again by its values afterwards. For
  // sizes 5, 1, 3 the edit values take 5, the list becomes 1, 3, 5 and the third row is selected.
  s->cur1 = w.size.empty() ? 0.0f : w.size[0];
  s->cur2 = w.eff.empty() ? 0.0f : w.eff[0];
  SortDataPoints((int)w.size.size(), w.size.data(), w.eff.data());
  s->selected = -1;
  showPf0Points(dialog, s, 1);
  DrawPf0Chart(dialog, w);
  fFillUnitsCombo(item(dialog, IDC_PF0_UNITS), UNIT_LENGTH, UnitNameList(UNIT_LENGTH), UnitName(UNIT_LENGTH, sizeUnit(w)));
}

void Pf0RowChosen(void *dialog, FilterDataDialog *s) {
  const int sel = listSelection(item(dialog, IDC_FLT_POINTS));
  if (sel >= 0) s->selected = sel;
  showPf0Points(dialog, s, 0);
}

// Both lower limits and the upper size limit lie a hair outside the intended bounds, so that
// 1e-11, 0.01 and an efficiency of 0 are not refused through rounding.
void Pf0FieldLeft(void *dialog, FilterDataDialog *s, int id) {
  if (id == IDC_PF0_SIZE) readReal(dialog, id, &s->cur1, s->w->usize, UNIT_LENGTH, 9.9999e-12f, 0.0100001f);
  else if (id == IDC_FLT_EFF) readReal(dialog, id, &s->cur2, 0, UNIT_DIMENSIONLESS, -1e-10f, 1.0f);
}

void Pf0UnitChosen(void *dialog, FilterDataDialog *s, int index) {
  UnitsCombo u = {IDC_PF0_UNITS, IDC_PF0_SIZE, UNIT_LENGTH, &s->cur1, &s->w->usize};
  // The new unit must be in w->usize before the rows and the chart are rebuilt, as both take it
  // from there. The stored sizes are converted for display and are not rewritten.
  fChangeUnits(dialog, &u, index);
  fillPointRows(dialog, s->w->size, s->w->eff, UNIT_LENGTH, sizeUnit(*s->w));
  // Refilling the rows clears the list, so the selection is put back by hand.
  listSelect(item(dialog, IDC_FLT_POINTS), s->selected);
  DrawPf0Chart(dialog, *s->w);
}

void Pf0Command(void *dialog, FilterDataDialog *s, int id) {
  FilterDataWork &w = *s->w;
  if (id == IDC_FLT_ADD) {
    if (!addPoint(w.size, w.eff, s->cur1, s->cur2)) return;
    // The sort may have put the new point anywhere, so it is searched by value; a deletion has
    // already chosen its own selection.
    s->selected = -1;
  } else if (id == IDC_FLT_DELETE) {
    if (!deletePoint(s, w.size, w.eff, 3)) return;
  } else {
    return;
  }
  showPf0Points(dialog, s, 1);
  DrawPf0Chart(dialog, w);
}

int Pf0Ok(void *, FilterDataDialog *s) {
  const FilterDataWork &w = *s->w;
  if (w.size.size() <= 2) {
    refuse(WARNING, "Particle filter element requires at least 3 data points.");
    return 0;
  }
  std::vector<double> x, y;
  for (size_t i = 0; i < w.size.size(); i++) {
    // The abscissa is formed exactly as in BuildPf0Chart, so OK judges the same curve that the
    // chart shows. Changing one without the other would let them disagree.
    x.push_back(log10((double)ConvertUnits(w.size[i], 1, UNIT_LENGTH, sizeUnit(w))));
    y.push_back(w.eff[i]);
  }
  std::vector<CsfPoint> fit;
  std::vector<int> failed;
  std::string message;
  const int r = CheckFilterCurve(x, y, 2, &fit, &failed, &message);
  // A box with the refused segments appears for result 2; a failed fit (1) keeps the dialog open
  // without one from here.
  if (r == 2) refuse(ERROR_SEV, message.c_str());
  if (r) return 0;
  ProjectModified = 1;
  return 1;
}

/* ---- 273: gaseous efficiency over loading ---- */

namespace {

/* The combo's rows: the gaseous contaminants of the list. */
std::vector<Species *> gaseousRows(const FilterDataWork &w) {
  std::vector<Species *> rows;
  for (Species *sp : w.contaminants)
    if (SpeciesGaseous(sp)) rows.push_back(sp);
  return rows;
}

// Gives -1 for a null species as well as for one without a curve, so callers have a single case
// for "no curve".
int findGf0Row(const FilterDataWork &w, const Species *sp) {
  for (size_t k = 0; sp && k < w.curves.size(); k++)
    if (w.curves[k].spcs == sp) return (int)k;
  return -1;
}

void sortGf0Row(Gf0Curve &c) { SortDataPoints((int)c.load.size(), c.load.data(), c.eff.data()); }

// A curve index of -1 means that the chosen contaminant has no curve yet: the list is emptied and
// the edit values are zeroed, but Add stays enabled so that a first point can start the curve.
void showGf0Points(void *dialog, FilterDataDialog *s, int refill) {
  FilterDataWork &w = *s->w;
  if (s->curve < 0) {
    listReset(item(dialog, IDC_FLT_POINTS));
    s->selected = -1;
    s->cur1 = s->cur2 = 0.0f;
  } else {
    Gf0Curve &c = w.curves[(size_t)s->curve];
    if (refill) fillPointRows(dialog, c.load, c.eff, UNIT_DIMENSIONLESS, 0);
    selectPoint(dialog, s, c.load, c.eff);
  }
  showReal(dialog, IDC_GF0_LOAD, &s->cur1, 0, UNIT_DIMENSIONLESS);
  showReal(dialog, IDC_FLT_EFF, &s->cur2, 0, UNIT_DIMENSIONLESS);
  const size_t n = s->curve < 0 ? 0 : w.curves[(size_t)s->curve].load.size();
  fieldEnable(item(dialog, IDC_FLT_ADD), n < FLT_MAX_POINTS);
  // Four points are the least that Gf0Ok accepts for a curve.
  fieldEnable(item(dialog, IDC_FLT_DELETE), n > 4);
}

void showBreakthrough(void *dialog, FilterDataDialog *s) {
  // The field shows a copy held in the dialog state, which gives it something to show, namely 0,
  // when there is no curve.
  s->bthru = s->curve < 0 ? 0.0f : s->w->curves[(size_t)s->curve].bthru;
  showReal(dialog, IDC_GF0_BTHRU, &s->bthru, 0, UNIT_DIMENSIONLESS);
}

void currentCurve(void *dialog, FilterDataDialog *s) {
  s->curve = findGf0Row(*s->w, comboSpecies(dialog, IDC_GF0_SPECIES, gaseousRows(*s->w)));
}

}  // namespace

void Gf0Open(void *dialog, FilterDataDialog *s) {
  FilterDataWork &w = *s->w;
  fillSpeciesRows(dialog, IDC_GF0_SPECIES, gaseousRows(w));
  // The combo must be filled before this, because the current curve is looked up from its
  // selection.
  currentCurve(dialog, s);
  showBreakthrough(dialog, s);
  s->selected = -1;
  if (s->curve >= 0) {
    Gf0Curve &c = w.curves[(size_t)s->curve];
    // As in Pf0Open, the first point is noted before sorting so that it can be selected again by
    // value.
    s->cur1 = c.load.empty() ? 0.0f : c.load[0];
    s->cur2 = c.eff.empty() ? 0.0f : c.eff[0];
    sortGf0Row(c);
  }
  showGf0Points(dialog, s, 1);
  DrawGf0Chart(dialog, w, s->curve);
}

void Gf0RowChosen(void *dialog, FilterDataDialog *s) {
  const int sel = listSelection(item(dialog, IDC_FLT_POINTS));
  if (sel >= 0) s->selected = sel;
  showGf0Points(dialog, s, 0);
}

void Gf0SpeciesChosen(void *dialog, FilterDataDialog *s) {
  currentCurve(dialog, s);
  // The old row number belongs to another curve, so it is dropped; the new curve's row is then
  // found by value or falls to the first.
  s->selected = -1;
  showGf0Points(dialog, s, 1);
  showBreakthrough(dialog, s);
  DrawGf0Chart(dialog, *s->w, s->curve);
}

void Gf0FieldLeft(void *dialog, FilterDataDialog *s, int id) {
  if (id == IDC_GF0_LOAD) readReal(dialog, id, &s->cur1, 0, UNIT_DIMENSIONLESS, -1e-6f, (float)NO_LIMIT);
  else if (id == IDC_FLT_EFF) readReal(dialog, id, &s->cur2, 0, UNIT_DIMENSIONLESS, -1e-10f, 1.0f);
  else if (id == IDC_GF0_BTHRU) {
    // Without a curve for the chosen contaminant there is nothing to hold the value.
    if (s->curve < 0) {
      // Showing the value again puts 0 back over whatever was typed.
      showBreakthrough(dialog, s);
      return;
    }
    readReal(dialog, id, &s->w->curves[(size_t)s->curve].bthru, 0, UNIT_DIMENSIONLESS, -1e-10f, 1.0f);
    s->bthru = s->w->curves[(size_t)s->curve].bthru;
  }
}

// Adds or deletes a point of the current curve and redraws. The first Add for a contaminant also
// creates its curve, with breakthrough 0; since adding to an empty curve always succeeds, no curve
// is left behind without points.
void Gf0Command(void *dialog, FilterDataDialog *s, int id) {
  FilterDataWork &w = *s->w;
  if (id == IDC_FLT_ADD) {
    if (s->curve < 0) {
      Species *sp = comboSpecies(dialog, IDC_GF0_SPECIES, gaseousRows(w));
      if (!sp) return;
      w.curves.push_back(Gf0Curve{sp, 0.0f, {}, {}});
      s->curve = (int)w.curves.size() - 1;
      w.curves.back().load.reserve(FLT_MAX_POINTS), w.curves.back().eff.reserve(FLT_MAX_POINTS);
    }
    // The reference is taken after the possible push_back, which may move the curves in memory and
    // would leave an earlier reference dangling.
    Gf0Curve &c = w.curves[(size_t)s->curve];
    if (!addPoint(c.load, c.eff, s->cur1, s->cur2)) return;
    sortGf0Row(c);
    s->selected = -1;
  } else if (id == IDC_FLT_DELETE) {
    if (s->curve < 0) return;
    Gf0Curve &c = w.curves[(size_t)s->curve];
    if (!deletePoint(s, c.load, c.eff, 4)) return;
  } else {
    return;
  }
  showGf0Points(dialog, s, 1);
  DrawGf0Chart(dialog, w, s->curve);
}

int Gf0Ok(void *, FilterDataDialog *s) {
  const FilterDataWork &w = *s->w;
  // The curves of the list's contaminants are checked; a curve of a species outside the
  // list is kept as it came.
  int shown = 0;
  for (const Gf0Curve &c : w.curves) {
    if (!FilterListHolds(w, c.spcs)) continue;
    shown++;
    // One short curve spoils the whole count. With three curves of which the second is short,
    // shown goes 1, -1000, -999 and the test below refuses. No listed curve at all leaves 0 and is
    // refused too.
    if (c.load.size() < 4) shown = -1000;
  }
  if (shown <= 0) {
    refuse(WARNING, "Minimum of 4 data points required.");
    return 0;
  }
  for (const Gf0Curve &c : w.curves) {
    if (!FilterListHolds(w, c.spcs)) continue;
    std::vector<double> x(c.load.begin(), c.load.end()), y(c.eff.begin(), c.eff.end());
    std::vector<CsfPoint> fit;
    std::vector<int> failed;
    std::string message;
    const int r = CheckFilterCurve(x, y, 3, &fit, &failed, &message);
    if (r == 2) refuse(ERROR_SEV, message.c_str());
    // Checking stops at the first curve that is not accepted, so at most one box appears per OK.
    if (r) return 0;
  }
  ProjectModified = 1;
  return 1;
}

/* ---- 114: ultraviolet germicidal irradiation ---- */

namespace {

/* The editor's own unit of the derived area (not in the file). */
int16_t uv1AreaUnit = 0;

// Describes one edit field of the dialog: where its value lies, its unit and its lower limit.
// Opening the dialog and leaving a field both work from this table, so a further input needs a row
// here and no code of its own.
struct Uv1Field {
  int16_t id;
  size_t offset;   // of the float in FltUv1
  int kind;
  int unit;        // index into u[], -1 none
  float min;
  bool derives;    // area and dose follow
};
// Velocity uses u[0] and flow u[1], the same slots that Uv1UnitChosen changes; the two must stay
// in step. The first four rows feed Uv1Derive and carry the derives flag, the coefficients do not.
const Uv1Field Uv1Fields[] = {
    {IDC_UV1_SURVIVE, offsetof(FltUv1, survive), UNIT_DIMENSIONLESS, -1, 1e-5f, true},
    {IDC_UV1_VELOCITY, offsetof(FltUv1, velocity), UNIT_SPEED, 0, 1e-5f, true},
    {IDC_UV1_FLOW, offsetof(FltUv1, massFlow), UNIT_MASS_FLOW, 1, 1e-5f, true},
    {IDC_UV1_RATE, offsetof(FltUv1, rate), UNIT_DIMENSIONLESS, -1, 1e-10f, true},
    {IDC_UV1_C0, offsetof(FltUv1, C0), UNIT_DIMENSIONLESS, -1, NO_LIMIT, false},
    {IDC_UV1_C0 + 1, offsetof(FltUv1, C1), UNIT_DIMENSIONLESS, -1, NO_LIMIT, false},
    {IDC_UV1_C0 + 2, offsetof(FltUv1, C2), UNIT_DIMENSIONLESS, -1, NO_LIMIT, false},
    {IDC_UV1_C0 + 3, offsetof(FltUv1, C3), UNIT_DIMENSIONLESS, -1, NO_LIMIT, false},
    {IDC_UV1_C0 + 4, offsetof(FltUv1, C4), UNIT_DIMENSIONLESS, -1, NO_LIMIT, false},
    {IDC_UV1_K0, offsetof(FltUv1, K0), UNIT_DIMENSIONLESS, -1, NO_LIMIT, false},
    {IDC_UV1_K1, offsetof(FltUv1, K1), UNIT_DIMENSIONLESS, -1, NO_LIMIT, false},
};

// Reaches the member by its byte offset, so each offset in the table must belong to a float of
// FltUv1.
float *uv1Value(FltUv1 *d, const Uv1Field &f) { return reinterpret_cast<float *>(reinterpret_cast<char *>(d) + f.offset); }
int16_t uv1Unit(const FltUv1 *d, const Uv1Field &f) { return f.unit < 0 ? 0 : d->u[f.unit]; }

// Derives before showing, so the two results always follow the current inputs. Area and dose have
// no row in the table, so leaving their fields reads nothing back.
void showUv1Derived(void *dialog, FltUv1 *d) {
  Uv1Derive(d);
  showReal(dialog, IDC_UV1_AREA, &d->faceArea, uv1AreaUnit, UNIT_AREA);
  showReal(dialog, IDC_UV1_DOSE, &d->designDose, 0, UNIT_DIMENSIONLESS);
}

// The check box and the two K fields follow ageModel; K0 and K1 can be edited while the model is
// on and keep their values while it is off.
void showAge(void *dialog, const FltUv1 *d) {
  fieldCheck(item(dialog, IDC_UV1_AGE), d->ageModel != 0);
  fieldEnable(item(dialog, IDC_UV1_K0), d->ageModel != 0);
  fieldEnable(item(dialog, IDC_UV1_K1), d->ageModel != 0);
}

void fillUnits(void *dialog, int comboId, int kind, int index) {
  fFillUnitsCombo(item(dialog, comboId), kind, UnitNameList(kind), UnitName(kind, ShownUnitIndex(kind, index)));
}

}  // namespace

void Uv1Open(void *dialog, FilterDataDialog *s) {
  FltUv1 *d = &s->w->uv1;
  // The area's unit outlives the dialog, so it is set back to 0 at each opening, before the area
  // and its combo are shown.
  uv1AreaUnit = 0;
  for (const Uv1Field &f : Uv1Fields) showReal(dialog, f.id, uv1Value(d, f), uv1Unit(d, f), f.kind);
  showAge(dialog, d);
  showUv1Derived(dialog, d);
  fillUnits(dialog, IDC_UV1_VEL_UNITS, UNIT_SPEED, d->u[0]);
  fillUnits(dialog, IDC_UV1_FLOW_UNITS, UNIT_MASS_FLOW, d->u[1]);
  fillUnits(dialog, IDC_UV1_AREA_UNITS, UNIT_AREA, uv1AreaUnit);
}

void Uv1FieldLeft(void *dialog, FilterDataDialog *s, int id) {
  FltUv1 *d = &s->w->uv1;
  for (const Uv1Field &f : Uv1Fields) {
    // Ids without a row in the table fall through the loop and change nothing.
    if (f.id != id) continue;
    readReal(dialog, id, uv1Value(d, f), uv1Unit(d, f), f.kind, f.min, (float)NO_LIMIT);
    if (f.derives) showUv1Derived(dialog, d);
  }
}

void Uv1UnitChosen(void *dialog, FilterDataDialog *s, int comboId, int index) {
  FltUv1 *d = &s->w->uv1;
  UnitsCombo u;
  if (comboId == IDC_UV1_VEL_UNITS) u = {IDC_UV1_VEL_UNITS, IDC_UV1_VELOCITY, UNIT_SPEED, &d->velocity, &d->u[0]};
  else if (comboId == IDC_UV1_FLOW_UNITS) u = {IDC_UV1_FLOW_UNITS, IDC_UV1_FLOW, UNIT_MASS_FLOW, &d->massFlow, &d->u[1]};
  else if (comboId == IDC_UV1_AREA_UNITS) u = {IDC_UV1_AREA_UNITS, IDC_UV1_AREA, UNIT_AREA, &d->faceArea, &uv1AreaUnit};
  else return;
  // The record ties the combo to its field, value and unit index. For the area these are the
  // derived value and the editor's own unit, so the units kept in the element are not affected.
  fChangeUnits(dialog, &u, index);
}

void Uv1AgeToggled(void *dialog, FilterDataDialog *s) {
  FltUv1 *d = &s->w->uv1;
  // The stored flag is flipped and the box is then set from it, so the data decides and not the
  // state of the box.
  d->ageModel = d->ageModel ? 0 : 1;
  showAge(dialog, d);
}

/* ---- dispatch ---- */

void FilterDataOpen(int dialogId, void *dialog, FilterDataDialog *s) {
  // Curve and selection are cleared before the dialog's own opening code runs, so nothing carries
  // over from a dialog opened earlier with the same state.
  s->curve = -1;
  s->selected = -1;
  switch (dialogId) {
    case DLG_FLT_CEF: CefOpen(dialog, s); break;
    case DLG_FLT_PF0: Pf0Open(dialog, s); break;
    case DLG_FLT_GF0: Gf0Open(dialog, s); break;
    case DLG_FLT_UV1: Uv1Open(dialog, s); break;
    default: break;
  }
}

// Returns 1 when the dialog may close and 0 when it must stay open; an unknown dialog id gives 0.
int FilterDataOk(int dialogId, void *dialog, FilterDataDialog *s) {
  switch (dialogId) {
    case DLG_FLT_CEF: return CefOk(dialog, s);
    case DLG_FLT_PF0: return Pf0Ok(dialog, s);
    case DLG_FLT_GF0: return Gf0Ok(dialog, s);
    case DLG_FLT_UV1: return 1;
    default: return 0;
  }
}
