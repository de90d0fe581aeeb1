// chart-model: axis ranges, tick steps and labels, the plot rectangle and value-to-pixel
// mapping of the editor's charts.
#include "chart-model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "error-trap.h"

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

std::string ChartTimeLabel(double value, double offset, const char *format) {
  double t = std::floor(value - offset + 0.5);
  if (!std::isfinite(t) || std::fabs(t) > 1e15) return "";
  double day = std::floor(t / 86400);
  long sod = (long)(t - day * 86400);
  std::string out;
  char buf[32];
  for (const char *f = format ? format : ""; *f; f++) {
    if (*f != '%' || !f[1]) {
      out += *f;
      continue;
    }
    switch (*++f) {
      case 'H': snprintf(buf, sizeof buf, "%02ld", sod / 3600); break;
      case 'M': snprintf(buf, sizeof buf, "%02ld", sod / 60 % 60); break;
      case 'S': snprintf(buf, sizeof buf, "%02ld", sod % 60); break;
      case 'j': {
        double d = std::fmod(day, 365);
        snprintf(buf, sizeof buf, "%.0f", (d < 0 ? d + 365 : d) + 1);
        break;
      }
      case '%': snprintf(buf, sizeof buf, "%%"); break;
      default: snprintf(buf, sizeof buf, "%%%c", *f); break;
    }
    out += buf;
  }
  return out;
}

/* The smallest time step of the usual ones (seconds, minutes, hours, days) that gives at most
 * maxTicks ticks over range. */
static const double TIME_STEPS[] = {1,    2,    5,    10,   15,    30,    60,    120,   300,
                                    600,  900,  1800, 3600, 7200,  10800, 14400, 21600, 43200, 86400};
static double niceTimeStep(double range, int maxTicks) {
  for (double s : TIME_STEPS)
    if (range / s <= maxTicks) return s;
  return 86400 * std::max(1.0, ChartNiceStep(range / 86400, maxTicks));
}

/* A time axis: the data's range (or the fixed ends) as it is, ticks at whole multiples of
 * the step counted from the offset (the times of day the labels show). */
static AxisLayout layoutTimeAxis(const ChartAxis &axis, double lo, double hi, bool fixLo, bool fixHi, int maxTicks) {
  AxisLayout a;
  if (fixLo) lo = axis.min;
  if (fixHi) hi = axis.max;
  if (hi < lo) std::swap(lo, hi);
  if (!(hi - lo >= 1)) lo -= 1800, hi += 1800;
  double step = axis.tickStep > 0 && std::isfinite(axis.tickStep) ? axis.tickStep : niceTimeStep(hi - lo, maxTicks);
  // A given step too fine for the room: the first usual step that is a whole multiple of it
  // and fits (hours that divide a day, a day), else a whole multiple of it.
  if ((hi - lo) / step > maxTicks) {
    double wider = 0;
    for (double u : TIME_STEPS)
      if (u > step && std::fabs(u / step - std::round(u / step)) < 1e-9 && (hi - lo) / u <= maxTicks) {
        wider = u;
        break;
      }
    if (wider == 0 && std::fabs(86400 / step - std::round(86400 / step)) < 1e-9)
      wider = 86400 * std::ceil((hi - lo) / 86400 / maxTicks);  // whole days, at midnight
    step = wider > 0 ? wider : step * std::ceil((hi - lo) / step / maxTicks);
  }
  a.lo = lo;
  a.hi = hi;
  a.step = step;
  double first = std::ceil((lo - axis.timeOffset) / step - 1e-9) * step + axis.timeOffset;
  for (int k = 0; k < TICK_LIMIT; k++) {
    double t = first + k * step;
    if (t > hi + step * 1e-9) break;
    a.ticks.push_back(t);
    a.labels.push_back(ChartTimeLabel(t, axis.timeOffset, axis.timeFormat.c_str()));
  }
  return a;
}

AxisLayout LayoutChartAxis(const ChartAxis &axis, double dataMin, double dataMax, int maxTicks) {
  AxisLayout a;
  if (axis.annotation == CHART_ANNOTATE_TIME && !axis.log) {
    maxTicks = std::max(1, std::min(maxTicks, TICK_LIMIT / 2));
    bool have = dataMin <= dataMax && ChartValueUsable(dataMin, false) && ChartValueUsable(dataMax, false);
    return layoutTimeAxis(axis, have ? dataMin : 0, have ? dataMax : 3600, axis.fixedMin && ChartValueUsable(axis.min, false),
                          axis.fixedMax && ChartValueUsable(axis.max, false), maxTicks);
  }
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
  // A given spacing holds while it leaves a sensible number of ticks.
  if (!axis.log && axis.tickStep > 0 && std::isfinite(axis.tickStep) && (hi - lo) / axis.tickStep <= 2.0 * maxTicks &&
      (hi - lo) / axis.tickStep >= 1)
    step = axis.tickStep;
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
  if (axis.annotation == CHART_ANNOTATE_LABELS) {
    // Value labels in place of the numbers: a tick at each label's value on the axis.
    a.ticks.clear();
    a.labels.clear();
    for (const auto &vl : axis.valueLabels) {
      if (!ChartValueUsable(vl.first, axis.log) || a.ticks.size() >= (size_t)TICK_LIMIT) continue;
      double t = toAxis(vl.first, axis.log);
      if (t < lo - (hi - lo) * 1e-9 || t > hi + (hi - lo) * 1e-9) continue;
      a.ticks.push_back(t);
      a.labels.push_back(vl.second);
    }
  }
  return a;
}

int ChartDataRange(const Chart &chart, bool yAxis, double *lo, double *hi) {
  return ChartAxisDataRange(chart, yAxis ? 1 : 0, lo, hi);
}

int ChartAxisDataRange(const Chart &chart, int axis, double *lo, double *hi) {
  int found = 0;
  *lo = 1;
  *hi = 0;
  for (const ChartSeries &s : chart.series) {
    bool second = s.axis == 1 && chart.hasY2;
    if ((axis == 1 && second) || (axis == 2 && !second)) continue;
    bool ylog = second ? chart.y2.log : chart.y.log;
    size_t n = std::min(s.x.size(), s.y.size());
    for (size_t i = 0; i < n; i++) {
      if (!ChartValueUsable(s.x[i], chart.x.log) || !ChartValueUsable(s.y[i], ylog)) continue;
      double v = axis ? s.y[i] : s.x[i];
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

int ChartLegendWidth(const Chart &chart, int width, size_t *maxChars) {
  const int CHAR = 8;
  size_t widest = 0;
  bool any = false;
  for (const ChartSeries &s : chart.series)
    if (!s.label.empty()) widest = std::max(widest, s.label.size()), any = true;
  // At most a third of the chart, labels cut to fit.
  size_t most = (size_t)std::max(4, (width / 3 - 28) / CHAR);
  if (maxChars) *maxChars = most;
  if (!chart.legendOutside || !any) return 0;
  return 28 + CHAR * (int)std::min(widest, most);
}

ChartLayout LayoutChart(const Chart &chart, int width, int height) {
  const int CHAR = 8, LINE = 12, TICK = 4, PAD = 6;
  ChartLayout l;
  double lo, hi;
  int hasX = ChartAxisDataRange(chart, 0, &lo, &hi);
  double xlo = hasX ? lo : 1, xhi = hasX ? hi : 0;
  int hasY = ChartAxisDataRange(chart, 1, &lo, &hi);
  double ylo = hasY ? lo : 1, yhi = hasY ? hi : 0;
  int hasY2 = ChartAxisDataRange(chart, 2, &lo, &hi);
  double y2lo = hasY2 ? lo : 1, y2hi = hasY2 ? hi : 0;

  int headerLines = (chart.header.empty() ? 0 : 1) + (int)chart.headerLines.size();
  bool titles = !chart.y.title.empty() || (chart.hasY2 && !chart.y2.title.empty());
  l.top = PAD + headerLines * LINE + (titles ? LINE : 0) + CHAR / 2;
  l.bottom = height - 1 - (PAD + TICK + 2 + CHAR + (chart.x.title.empty() ? 0 : 4 + LINE));
  int yTicks = std::max(2, (l.bottom - l.top) / 30);
  l.y = LayoutChartAxis(chart.y, ylo, yhi, yTicks);
  l.left = PAD + CHAR * (int)widestLabel(l.y) + TICK + 2;
  int rightReserve = PAD;
  if (chart.hasY2) {
    l.hasY2 = true;
    l.y2 = LayoutChartAxis(chart.y2, y2lo, y2hi, yTicks);
    rightReserve += CHAR * (int)widestLabel(l.y2) + TICK + 4;
  }
  int legend = ChartLegendWidth(chart, width, nullptr);
  if (legend) rightReserve += legend + 6;
  // The x labels' width sets how many fit: lay out once with a guess, then with their width.
  l.x = LayoutChartAxis(chart.x, xlo, xhi, 10);
  for (int pass = 0; pass < 2; pass++) {
    int half = CHAR * (int)widestLabel(l.x) / 2;
    l.right = width - 1 - std::max(rightReserve, PAD + half);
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

uint32_t ChartSeriesColor(size_t k) {
  static const uint32_t COLORS[] = {0xFF0000, 0x0000FF, 0x006400, 0xA52A2A, 0xFFA500, 0xA020F0, 0xFF1493, 0xB8860B,
                                    0x48D1CC, 0xDDA0DD, 0xFF00FF, 0x191970, 0x7F7F7F, 0x8FBC8F, 0xFF8C00};
  return COLORS[k % (sizeof COLORS / sizeof COLORS[0])];
}

/* ---- Plot arrays ---- */

namespace {
int failCountdown = 0;
}

bool ChartAllocArray(std::vector<double> &v, size_t count, double fill, const char *source) {
  bool had = !(failCountdown > 0 && --failCountdown == 0) && count <= SIZE_MAX / sizeof(double);
  if (had) {
    try {
      v.assign(count, fill);
    } catch (const std::bad_alloc &) {
      had = false;
    } catch (const std::length_error &) {  // more than a vector can hold
      had = false;
    }
  }
  if (!had && source) {
    v.clear();
    v.shrink_to_fit();
    errorReport(ERROR_SEV, source, 0, "Not enough memory to show graph.", "");
  }
  return had;
}

bool ChartCopyArray(std::vector<double> &v, const double *values, size_t count) {
  std::vector<double> copy;
  if (!ChartAllocArray(copy, count)) return false;
  if (count) std::copy(values, values + count, copy.begin());
  v.swap(copy);
  return true;
}

void ChartFailAllocation(int n) { failCountdown = n > 0 ? n : 0; }

/* ---- Dump ---- */

static void dumpAxis(FILE *out, const char *name, const AxisLayout &a) {
  fprintf(out, "axis %s %.17g %.17g %d\n", name, a.lo, a.hi, a.log ? 1 : 0);
  for (size_t i = 0; i < a.ticks.size(); i++) fprintf(out, "tick %s %.17g \"%s\"\n", name, a.ticks[i], a.labels[i].c_str());
}

void ChartDump(const Chart &ch, const char *name, int width, int height, FILE *out, int originX, int originY) {
  ChartLayout l = LayoutChart(ch, width, height);
  fprintf(out, "chart \"%s\" %d %d\n", name ? name : "", width, height);
  fprintf(out, "plot %d %d %d %d\n", l.left + originX, l.top + originY, l.right + originX, l.bottom + originY);
  dumpAxis(out, "x", l.x);
  if (ch.x.annotation == CHART_ANNOTATE_TIME) fprintf(out, "time %.17g\n", ch.x.timeOffset);
  dumpAxis(out, "y", l.y);
  if (l.hasY2) dumpAxis(out, "y2", l.y2);
  for (const ChartSeries &s : ch.series) {
    size_t n = std::min(s.x.size(), s.y.size());
    fprintf(out, "series %d \"%s\" %06X %d %zu\n", s.axis, s.label.c_str(), (unsigned)s.color, s.lineWidth, n);
    for (size_t i = 0; i < n; i++) {
      bool hole = !ChartValueUsable(s.x[i], ch.x.log) || !ChartValueUsable(s.y[i], s.axis ? ch.y2.log : ch.y.log);
      if (hole) fprintf(out, "point hole\n");
      else fprintf(out, "point %.17g %.17g\n", s.x[i], s.y[i]);
    }
  }
  fprintf(out, "end\n");
}
