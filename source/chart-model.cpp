// chart-model: axis ranges, tick steps and labels, the plot rectangle and value-to-pixel
// mapping of the editor's charts.
#include "chart-model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Linear values are laid out within +-1e300, so that ranges, steps and whole-step ends stay
// finite whatever the data (a value beyond still plots, off the plot and clipped).
static const double LINEAR_LIMIT = 1e300;
// At most this many ticks, whatever a caller asks: the tick loop is always bounded.
static const int TICK_LIMIT = 200;

bool ChartValueUsable(double v, bool log) {
  if (!std::isfinite(v) || v >= CHART_HOLE || v <= -CHART_HOLE) return false;
  return !log || v > 0;
}

double ChartNiceStep(double range, int maxTicks) {
  if (!(range > 0) || !std::isfinite(range)) return 0;
  if (maxTicks < 1) maxTicks = 1;
  double raw = range / maxTicks;
  if (!(raw > 0)) return 0;
  double mag = std::pow(10.0, std::floor(std::log10(raw)));
  if (!(mag > 0) || !std::isfinite(mag)) return raw;
  double f = raw / mag;
  double nice = f <= 1 + 1e-9 ? 1 : f <= 2 + 1e-9 ? 2 : f <= 5 + 1e-9 ? 5 : 10;
  return nice * mag;
}

static double toAxis(double v, bool log) {
  if (log) return std::log10(v);
  return std::max(-LINEAR_LIMIT, std::min(LINEAR_LIMIT, v));
}

AxisLayout LayoutChartAxis(const ChartAxis &axis, double dataMin, double dataMax, int maxTicks) {
  AxisLayout a;
  a.log = axis.log;
  maxTicks = std::max(1, std::min(maxTicks, TICK_LIMIT / 2));
  bool have = dataMin <= dataMax && ChartValueUsable(dataMin, axis.log) && ChartValueUsable(dataMax, axis.log);
  double lo = have ? toAxis(dataMin, axis.log) : 0, hi = have ? toAxis(dataMax, axis.log) : 1;
  bool fixLo = axis.fixedMin && ChartValueUsable(axis.min, axis.log);
  bool fixHi = axis.fixedMax && ChartValueUsable(axis.max, axis.log);
  if (fixLo) lo = toAxis(axis.min, axis.log);
  if (fixHi) hi = toAxis(axis.max, axis.log);
  if (hi < lo) {
    // One fixed end beyond the data: the other end follows the fixed one.
    if (fixLo && !fixHi) hi = lo;
    else if (fixHi && !fixLo) lo = hi;
    else std::swap(lo, hi);
  }
  double span = std::max(std::fabs(lo), std::fabs(hi));
  if (!(hi - lo > span * 1e-12) || hi - lo < 1e-305) {
    // One value (or values equal to the last digits): a range around it, from a lone
    // fixed end.
    double c = lo / 2 + hi / 2;
    double half = axis.log ? 1 : std::fabs(c) > 1e-250 ? std::fabs(c) * 0.1 : 1;
    if (fixLo && !fixHi) {
      hi = lo + 2 * half;
    } else if (fixHi && !fixLo) {
      lo = hi - 2 * half;
    } else {
      lo = c - half;
      hi = c + half;
      fixLo = fixHi = false;
    }
  }
  double step = ChartNiceStep(hi - lo, maxTicks);
  if (axis.log) step = std::max(1.0, std::round(step));  // whole decades
  if (!(step > 0) || !std::isfinite(step)) step = hi - lo;
  // The 1e-9 keeps a value one rounding off a whole step from adding a step.
  if (!fixLo) lo = std::floor(lo / step + 1e-9) * step;
  if (!fixHi) hi = std::ceil(hi / step - 1e-9) * step;
  a.lo = lo;
  a.hi = hi;
  a.step = step;
  double first = std::ceil(lo / step - 1e-9) * step;
  for (int k = 0; k < TICK_LIMIT; k++) {
    double t = first + k * step;
    if (t > hi + step * 1e-9) break;
    if (std::fabs(t) < step * 1e-9) t = 0;
    a.ticks.push_back(t);
    a.labels.push_back(axis.log ? ChartTickLabel(std::pow(10.0, t), 0, axis.exponent)
                                : ChartTickLabel(t, step, axis.exponent));
  }
  return a;
}

int ChartDataRange(const Chart &chart, bool yAxis, double *lo, double *hi) {
  int found = 0;
  *lo = 1;
  *hi = 0;
  for (const ChartSeries &s : chart.series) {
    size_t n = std::min(s.x.size(), s.y.size());
    for (size_t i = 0; i < n; i++) {
      if (!ChartValueUsable(s.x[i], chart.x.log) || !ChartValueUsable(s.y[i], chart.y.log)) continue;
      double v = yAxis ? s.y[i] : s.x[i];
      if (!found || v < *lo) *lo = v;
      if (!found || v > *hi) *hi = v;
      found = 1;
    }
  }
  return found;
}

std::string ChartTickLabel(double value, double step, bool exponent) {
  char buf[64];
  if (step > 0 && std::fabs(value) < step * 1e-9) value = 0;
  if (value == 0) value = 0;  // no "-0"
  if (exponent) {
    snprintf(buf, sizeof buf, "%.2e", value);
  } else if (step <= 0) {
    snprintf(buf, sizeof buf, "%g", value);
  } else if (step >= 1e-4 && std::max(std::fabs(value), step) < 1e7) {
    int d = step >= 1 ? 0 : (int)std::ceil(-std::log10(step) - 1e-9);
    snprintf(buf, sizeof buf, "%.*f", std::min(d, 10), value);
  } else {
    int d = value == 0 ? 0 : (int)std::floor(std::log10(std::fabs(value))) - (int)std::floor(std::log10(step) + 1e-9);
    snprintf(buf, sizeof buf, "%.*e", std::max(0, std::min(d, 15)), value);
  }
  return buf;
}

static size_t widestLabel(const AxisLayout &a) {
  size_t w = 0;
  for (const std::string &s : a.labels) w = std::max(w, s.size());
  return w;
}

ChartLayout LayoutChart(const Chart &chart, int width, int height) {
  const int CHAR = 8, LINE = 12, TICK = 4, PAD = 6;
  ChartLayout l;
  double lo, hi;
  int hasX = ChartDataRange(chart, false, &lo, &hi);
  double xlo = hasX ? lo : 1, xhi = hasX ? hi : 0;
  int hasY = ChartDataRange(chart, true, &lo, &hi);
  double ylo = hasY ? lo : 1, yhi = hasY ? hi : 0;

  l.top = PAD + (chart.header.empty() ? 0 : LINE) + (chart.y.title.empty() ? 0 : LINE) + CHAR / 2;
  l.bottom = height - 1 - (PAD + TICK + 2 + CHAR + (chart.x.title.empty() ? 0 : 4 + LINE));
  l.y = LayoutChartAxis(chart.y, ylo, yhi, std::max(2, (l.bottom - l.top) / 30));
  l.left = PAD + CHAR * (int)widestLabel(l.y) + TICK + 2;
  // The x labels' width sets how many fit: lay out once with a guess, then with their width.
  l.x = LayoutChartAxis(chart.x, xlo, xhi, 10);
  for (int pass = 0; pass < 2; pass++) {
    int half = CHAR * (int)widestLabel(l.x) / 2;
    l.right = width - 1 - PAD - half;
    int room = std::max(2, (l.right - l.left) / (CHAR * ((int)widestLabel(l.x) + 2)));
    l.x = LayoutChartAxis(chart.x, xlo, xhi, room);
  }
  // Too small a buffer for margins: the plot takes it whole (drawing clips).
  if (l.right - l.left < 2) l.left = 0, l.right = width - 1;
  if (l.bottom - l.top < 2) l.top = 0, l.bottom = height - 1;
  return l;
}

double ChartToPixel(const AxisLayout &axis, double v, int p0, int p1) {
  const double FAR_OFF = 1e6;
  double t = axis.log ? (v > 0 ? std::log10(v) : -HUGE_VAL) : v;
  if (std::isnan(t)) return -FAR_OFF;
  double f = (t - axis.lo) / (axis.hi - axis.lo);
  double p = p0 + f * (double)(p1 - p0);
  if (std::isnan(p)) return -FAR_OFF;
  return std::max(-FAR_OFF, std::min(FAR_OFF, p));
}

void (*ShowDialogChart)(void *dialog, int controlId, const Chart &chart);
