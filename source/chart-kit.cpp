// chart-kit: charts as property sets over shared data sets, turned into chart-model's
// Chart for layout and drawing.
#include "chart-kit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "chart-paint.h"

namespace {

// The values behind a data set. Handles and charts share one instance through shared_ptr, so
// values set later through a handle also reach charts that already hold the set.
struct KitData {
  // Starts at 0 and goes up on each accepted write; modelOf compares it with the number it saw at
  // the last build to notice new values.
  unsigned version = 0;  // counts changes of the values
  int kind = 1;
  int series = 0, points = 0;
  // One row per series, except that kind 1 has a single X row that all its series share.
  std::vector<std::vector<double>> x, y;
};

// The kit's own colours for series whose styles nobody set (cycled).
const uint32_t DEFAULT_COLORS[] = {0xFF0000, 0x0000FF, 0x006400, 0xA52A2A, 0xFFA500, 0xA020F0, 0xFF1493, 0xB8860B,
                                   0x48D1CC, 0xDDA0DD, 0xFF00FF, 0x191970, 0x7F7F7F, 0x8FBC8F, 0xFF8C00};

// The index wraps at the 15 colours: series 0 and series 15 both come out 0xFF0000. With three
// series on the first axis, the second axis starts at index 3, 0xA52A2A.
XrtDataStyle defaultStyle(size_t k) {
  uint32_t c = DEFAULT_COLORS[k % (sizeof DEFAULT_COLORS / sizeof DEFAULT_COLORS[0])];
  return XrtDataStyle{XRT_LPAT_SOLID, 0, (int32_t)c, XRT_POINT_NONE, 1, (int32_t)c, 5};
}

// Kept in order of creation, as pointers only: XrtChartFree does the deleting. The function-local
// static is built on first use, so the list does not depend on the order of static initialisation.
std::vector<XrtChart *> &allCharts() {
  static std::vector<XrtChart *> charts;
  return charts;
}

// Allocations left until the forced failure in XrtAllocPlotArray; 0 means none is due.
int failCountdown = 0;

}  // namespace

// The caller's handle is only a holder of the shared data. Deleting it drops one reference, and a
// chart that took the data keeps it alive.
struct XrtDataSet {
  std::shared_ptr<KitData> data;
};

// Holds the properties as they were set and a cached Chart built from them. Code that changes a
// property must end in changed(), or modelOf goes on returning the old model.
struct XrtChart {
  std::string name;
  int width = 0, height = 0;
  std::shared_ptr<KitData> data[2];
  // Each style is allocated separately so that its address survives growth of the vector;
  // styleList hands these addresses out.
  std::vector<std::unique_ptr<XrtDataStyle>> styles[2];
  std::vector<XrtDataStyle *> styleList[2];  // null-ended view of styles
  std::vector<std::string> labels[2], header;
  std::string title[3];  // X, Y, second Y
  bool logX = false, logY = false, y2 = false;
  double xSpacing = 0, ySpacing = 0;
  bool hasRange[4] = {false, false, false, false};  // X max, X min, Y max, Y min
  double range[4] = {0, 0, 0, 0};
  int annotation = CHART_ANNOTATE_VALUES;
  std::string timeFormat = "%H";
  int64_t timeBase = 0;
  std::vector<std::pair<double, std::string>> valueLabels;
  bool gridX = false, gridY = false;
  uint32_t gridColor = 0xBEBEBE;
  void (*hook)(XrtHandle, void *) = nullptr;
  void *hookContext = nullptr;
  // The chart as chart-model draws it, made again after any change (of a property, of the
  // data sets' values, of the time zone offset).
  Chart model;
  // Needed besides the versions: another data set may carry the same version number as the one it
  // replaces, and a property change moves no version at all.
  bool modelValid = false;
  unsigned modelVersions[2] = {0, 0};
  int modelOffset = 0;

  // The flag is cleared before the hook runs, so a hook that lays out or paints at once gets a
  // rebuilt model.
  void changed() {
    modelValid = false;
    if (hook) hook(this, hookContext);
  }
  // One style per series of the axis' data set: kept where they exist, the kit's default after.
  void fitStyles(int axis) {
    // Without a data set the count is 0, so detaching the data discards the axis' styles, and a
    // set attached later starts from the defaults.
    size_t n = data[axis] ? (size_t)data[axis]->series : 0;
    auto &s = styles[axis];
    while (s.size() > n) s.pop_back();
    // The second axis' series take the colours after the first axis' ones.
    size_t first = axis ? styles[0].size() : 0;
    while (s.size() < n) s.emplace_back(new XrtDataStyle(defaultStyle(first + s.size())));
    // Rebuilt in full, since styles may have come or gone. A list pointer obtained earlier through
    // XrtGetValues must be fetched again after this.
    styleList[axis].clear();
    for (auto &p : s) styleList[axis].push_back(p.get());
    styleList[axis].push_back(nullptr);
  }
};

/* ---- Charts ---- */

XrtHandle XrtChartCreate(const char *name, int width, int height) {
  XrtChart *c = new (std::nothrow) XrtChart;
  if (!c) return nullptr;
  c->name = name ? name : "";
  c->width = std::max(0, width);
  c->height = std::max(0, height);
  // With no data yet, this leaves each styleList holding just its null end, so asking for the
  // styles of an empty chart gives a valid empty list.
  c->fitStyles(0);
  c->fitStyles(1);
  allCharts().push_back(c);
  return c;
}

void XrtChartFree(XrtHandle chart) {
  if (!chart) return;
  auto &all = allCharts();
  // Taken out of the list before the delete, so XrtForEachChart cannot meet a freed chart in a
  // later call. The rest keep their order.
  all.erase(std::remove(all.begin(), all.end(), chart), all.end());
  delete chart;
}

void XrtChartResize(XrtHandle chart, int width, int height) {
  if (!chart) return;
  chart->width = std::max(0, width);
  chart->height = std::max(0, height);
  if (chart->hook) chart->hook(chart, chart->hookContext);  // the model stays: it has no size
}

const char *XrtChartName(XrtHandle chart) { return chart ? chart->name.c_str() : ""; }

void XrtChartSize(XrtHandle chart, int *width, int *height) {
  *width = chart ? chart->width : 0;
  *height = chart ? chart->height : 0;
}

void XrtSetChangeHook(XrtHandle chart, void (*fn)(XrtHandle, void *), void *context) {
  if (!chart) return;
  chart->hook = fn;
  chart->hookContext = context;
}

void XrtForEachChart(void (*fn)(XrtHandle, void *), void *context) {
  std::vector<XrtChart *> copy = allCharts();  // fn may free charts
  for (XrtChart *c : copy) fn(c, context);
}

/* ---- Properties ---- */

static std::vector<std::string> textList(const void *p) {
  // Copies the strings, so the caller's list may go away after the call. A null list gives an
  // empty result, and at most 100000 entries are read.
  std::vector<std::string> out;
  const char *const *list = static_cast<const char *const *>(p);
  for (size_t i = 0; list && list[i] && i < 100000; i++) out.push_back(list[i]);
  return out;
}

// Applies one property and returns false when the value has the wrong kind. Each case checks the
// kind before it writes, so a refused value leaves the old one in place. The caller reports the
// change.
static bool setOne(XrtChart *c, const XrtProp &p) {
  const XrtArg &v = p.value;
  const bool num = v.kind == XrtArg::NUMBER;
  switch (p.id) {
    case 266: if (!num) return false; c->logX = v.number != 0; return true;
    case 267: if (!num) return false; c->logY = v.number != 0; return true;
    case 768:
    case 769: {
      int axis = p.id - 768;
      if (v.kind == XrtArg::NONE) c->data[axis].reset();
      else if (v.kind == XrtArg::DATA) c->data[axis] = static_cast<const XrtDataSet *>(v.ptr)->data;
      else return false;
      // Must follow every change of data: buildModel indexes styles by series without a check and
      // relies on there being one style for each.
      c->fitStyles(axis);
      return true;
    }
    case 20737: if (!num) return false; c->y2 = v.number != 0; return true;
    case 1026:
    case 1027: {
      bool on;
      // Both grid properties write the same gridColor, so the one set last decides the colour. A
      // line style with pattern NONE turns its grid off but still stores its colour.
      if (v.kind == XrtArg::LINE_STYLE) {
        const XrtLineStyle *s = static_cast<const XrtLineStyle *>(v.ptr);
        on = s->pattern != XRT_LPAT_NONE;
        c->gridColor = (uint32_t)s->color & 0xFFFFFF;
      } else if (v.kind == XrtArg::COLOR) {
        on = true;
        c->gridColor = *static_cast<const uint32_t *>(v.ptr) & 0xFFFFFF;
      } else if (v.kind == XrtArg::NONE) {
        on = false;
      } else {
        return false;
      }
      (p.id == 1026 ? c->gridX : c->gridY) = on;
      return true;
    }
    case 1280:
    case 1281: {
      if (v.kind != XrtArg::STYLES) return false;
      int axis = p.id - 1280;
      XrtDataStyle *const *list = static_cast<XrtDataStyle *const *>(v.ptr);
      // Copies the values into the chart's own styles, so the caller keeps its list. Entries
      // beyond the number of series are dropped, so in one XrtSetValues call the data set (768,
      // 769) has to come before its styles.
      for (size_t k = 0; list && list[k] && k < c->styles[axis].size(); k++) *c->styles[axis][k] = *list[k];
      return true;
    }
    case 1798: case 1801: case 1809: if (!num) return false; c->xSpacing = v.number; return true;
    case 1799: case 1810: if (!num) return false; c->ySpacing = v.number; return true;
    case 1811: case 1814: case 1812: case 1815: {
      if (!num) return false;
      // Maps the ids to the order of range: 1811 to 0 (X max), 1814 to 1 (X min), 1812 to 2 (Y
      // max), 1815 to 3 (Y min).
      int k = p.id == 1811 ? 0 : p.id == 1814 ? 1 : p.id == 1812 ? 2 : 3;
      c->hasRange[k] = true;
      c->range[k] = v.number;
      return true;
    }
    case 2560: if (!num) return false; c->timeBase = (int64_t)v.number; return true;
    case 3072: case 3073: case 3074:
      if (v.kind == XrtArg::NONE) c->title[p.id - 3072].clear();
      else if (v.kind == XrtArg::TEXT) c->title[p.id - 3072] = static_cast<const char *>(v.ptr);
      else return false;
      return true;
    case 3076: if (v.kind != XrtArg::TEXT) return false; c->timeFormat = static_cast<const char *>(v.ptr); return true;
    case 3328: case 3329: case 3332: {
      if (v.kind != XrtArg::TEXTS && v.kind != XrtArg::NONE) return false;
      (p.id == 3332 ? c->header : c->labels[p.id - 3328]) = textList(v.kind == XrtArg::NONE ? nullptr : v.ptr);
      return true;
    }
    case 3840: {
      if (v.kind != XrtArg::VALUE_LABELS && v.kind != XrtArg::NONE) return false;
      c->valueLabels.clear();
      const XrtValueLabel *l = v.kind == XrtArg::NONE ? nullptr : static_cast<const XrtValueLabel *>(v.ptr);
      for (size_t i = 0; l && l[i].text && i < 100000; i++) c->valueLabels.emplace_back(l[i].value, l[i].text);
      return true;
    }
    case 17152: if (!num) return false; c->annotation = (int)v.number; return true;
    default: return true;  // fixed settings: accepted
  }
}

int XrtSetValues(XrtHandle chart, std::initializer_list<XrtProp> props) {
  if (!chart) return (int)props.size();
  int refused = 0;
  for (const XrtProp &p : props)
    if (!setOne(chart, p)) refused++;
  // Once for the whole batch, so many properties cost one model rebuild and one hook call. It also
  // runs when values were refused.
  chart->changed();
  return refused;
}

int XrtGetValues(XrtHandle chart, std::initializer_list<XrtGet> props) {
  if (!chart) return (int)props.size();
  int missed = 0;
  bool laidOut = false;
  ChartLayout l;
  for (const XrtGet &g : props) {
    const XrtOut &o = g.out;
    // Hands out the chart's own styles. Editing them in place does not clear modelValid, so a
    // cached model keeps the old look until something like XrtSetValues invalidates it.
    if ((g.id == 1280 || g.id == 1281) && o.kind == XrtOut::STYLES) {
      *static_cast<XrtDataStyle ***>(o.ptr) = chart->styleList[g.id - 1280].data();
    } else if ((g.id == 768 || g.id == 769) && o.kind == XrtOut::DATA) {
      *static_cast<XrtDataSet **>(o.ptr) = nullptr;  // the chart holds data, not the caller's handle
      missed++;
    } else if ((g.id == 1811 || g.id == 1812 || g.id == 1814 || g.id == 1815) && o.kind == XrtOut::NUMBER) {
      // Ranges come from a real layout, computed at most once per call however many of them are
      // asked for.
      if (!laidOut) l = XrtLayout(chart), laidOut = true;
      const AxisLayout &a = g.id == 1811 || g.id == 1814 ? l.x : l.y;
      // A log axis keeps its ends as powers of ten, so an end of 3 is returned as 1000.
      double v = g.id == 1811 || g.id == 1812 ? a.hi : a.lo;
      *static_cast<double *>(o.ptr) = a.log ? std::pow(10.0, v) : v;
    } else if ((g.id == 266 || g.id == 267 || g.id == 20737 || g.id == 17152) && o.kind == XrtOut::INT) {
      *static_cast<int *>(o.ptr) = g.id == 266 ? chart->logX : g.id == 267 ? chart->logY : g.id == 20737 ? chart->y2
                                                                                                          : chart->annotation;
    } else {
      missed++;
    }
  }
  return missed;
}

XrtDataStyle **XrtDupDataStyles(XrtDataStyle *const *styles) {
  if (!styles) return nullptr;
  size_t n = 0;
  while (styles[n]) n++;
  XrtDataStyle **copy = new (std::nothrow) XrtDataStyle *[n + 1];
  if (!copy) return nullptr;
  // Every slot is null before any style is allocated, so XrtFreeDataStyles, which stops at the
  // first null, can release a half-made copy.
  for (size_t k = 0; k <= n; k++) copy[k] = nullptr;
  for (size_t k = 0; k < n; k++) {
    copy[k] = new (std::nothrow) XrtDataStyle(*styles[k]);
    if (!copy[k]) {
      XrtFreeDataStyles(copy);
      return nullptr;
    }
  }
  return copy;
}

void XrtFreeDataStyles(XrtDataStyle **copy) {
  if (!copy) return;
  for (size_t k = 0; copy[k]; k++) delete copy[k];
  delete[] copy;
}

/* ---- Data sets ---- */

XrtDataSet *XrtDataCreate(int kind, int series, int points) {
  if ((kind != 1 && kind != 2) || series < 0 || points < 0) return nullptr;
  try {
    // The unique_ptr frees the set if a later allocation throws; release() hands it to the caller
    // only when it is complete.
    std::unique_ptr<XrtDataSet> set(new XrtDataSet);
    set->data = std::make_shared<KitData>();
    KitData &d = *set->data;
    d.kind = kind;
    d.series = series;
    d.points = points;
    d.x.resize(kind == 1 ? 1 : (size_t)series);
    d.y.resize((size_t)series);
    return set.release();
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

static int setData(XrtDataSet *set, bool isX, int series, const double *values, int count) {
  if (!set || series < 0 || count < 0 || (count > 0 && !values)) return 0;
  KitData &d = *set->data;
  std::vector<std::vector<double>> &v = isX ? d.x : d.y;
  // For kind 1 the X side has one row, so X values for any series but 0 are refused here.
  if ((size_t)series >= v.size()) return 0;
  // Raised before the copy because a failed copy empties the series, and charts have to notice
  // that as well.
  d.version++;
  try {
    v[series].assign(values, values + count);
  } catch (const std::bad_alloc &) {
    v[series].clear();
    return 0;
  }
  return 1;
}

int XrtDataSetXData(XrtDataSet *set, int series, const double *values, int count, int) {
  return setData(set, true, series, values, count);
}
int XrtDataSetYData(XrtDataSet *set, int series, const double *values, int count, int) {
  return setData(set, false, series, values, count);
}
void XrtDataDestroy(XrtDataSet *set) { delete set; }

/* ---- Time ---- */

int64_t XrtMakeTime(int year, int month, int day, int hour, int minute, int second) {
  // Two-digit style years count from 1900: 95 becomes 1995. Months outside 0..11 carry into the
  // year, so month 14 is March of the next year and month -1 is December of the year before.
  if (year < 1000) year += 1900;
  year += month / 12;
  month %= 12;
  if (month < 0) month += 12, year--;
  // Days from 1970-01-01 of the civil date (proleptic Gregorian).
  int y = year - (month < 2);
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  // Counting from March puts the leap day at the end of the counted year, so January and February
  // belong to the year before. For 1 January 1970: y 1969, era 4, yoe 369, mp 10, doy 306, doe
  // 135080, and 584388 + 135080 - 719468 gives day 0.
  int mp = (month + 10) % 12;  // March = 0
  int doy = (153 * mp + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  int64_t days = (int64_t)era * 146097 + doe - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

double XrtTimeToValue(XrtHandle, int64_t seconds) { return (double)seconds; }

int (*XrtZoneBiasMinutes)(void);

int XrtZoneOffset(void) {
  int bias = XrtZoneBiasMinutes ? XrtZoneBiasMinutes() : 0;
  // Keeps the offset from being negative: a bias of -60 becomes 1380 minutes, which is 82800
  // seconds.
  if (bias < 0) bias += 1440;
  return bias * 60;
}

std::string XrtTimeLabel(double value, double offset, const char *format) {
  return ChartTimeLabel(value, offset, format);
}

/* ---- Plot arrays ---- */

bool XrtAllocPlotArray(std::vector<double> &v, size_t count, double fill) {
  // With n = 2 the first call counts down to 1 and goes on, the second reaches 0 and fails, and
  // later calls are unaffected because the count stays at 0.
  if (failCountdown > 0 && --failCountdown == 0) return false;
  if (count > SIZE_MAX / sizeof(double)) return false;
  try {
    v.assign(count, fill);
  } catch (const std::bad_alloc &) {
    return false;
  } catch (const std::length_error &) {  // more than a vector can hold
    return false;
  }
  return true;
}

void XrtFailPlotAllocation(int n) { failCountdown = n > 0 ? n : 0; }

/* ---- Layout and drawing ---- */

static int lineOf(int pattern) {
  // Long dash, dotted and any unknown pattern are all drawn as dashed.
  return pattern == XRT_LPAT_NONE ? CHART_NO_LINE : pattern == XRT_LPAT_SOLID ? CHART_SOLID : CHART_DASHED;
}
static int markerOf(int point) {
  return point == XRT_POINT_BOX ? CHART_SQUARE : point == XRT_POINT_DOT ? CHART_DOT
       : point == XRT_POINT_CROSS ? CHART_CROSS : CHART_NO_MARKER;
}

// Translates properties and data into a self-contained Chart. The size is left out, which is why a
// resize can keep the model.
static Chart buildModel(XrtHandle c) {
  Chart ch;
  // The model has one grid switch, so either grid property turns it on.
  ch.grid = c->gridX || c->gridY;
  ch.gridColor = c->gridColor;
  ch.legendOutside = true;
  ch.headerLines = c->header;
  ch.hasY2 = c->y2;
  ch.x.title = c->title[0];
  ch.y.title = c->title[1];
  ch.y2.title = c->title[2];
  ch.x.log = c->logX;
  ch.y.log = c->logY;
  ch.x.tickStep = c->xSpacing;
  ch.y.tickStep = c->ySpacing;
  ch.x.fixedMax = c->hasRange[0], ch.x.max = c->range[0];
  ch.x.fixedMin = c->hasRange[1], ch.x.min = c->range[1];
  ch.y.fixedMax = c->hasRange[2], ch.y.max = c->range[2];
  ch.y.fixedMin = c->hasRange[3], ch.y.min = c->range[3];
  if (c->annotation == CHART_ANNOTATE_TIME) {
    ch.x.annotation = CHART_ANNOTATE_TIME;
    ch.x.timeFormat = c->timeFormat;
    ch.x.timeOffset = XrtZoneOffset();
  } else if (c->annotation == CHART_ANNOTATE_LABELS) {
    ch.x.annotation = CHART_ANNOTATE_LABELS;
    ch.x.valueLabels = c->valueLabels;
  }
  // Data on the second axis stays with the chart but is left out while property 20737 is off.
  for (int axis = 0; axis < (c->y2 ? 2 : 1); axis++) {
    const KitData *d = c->data[axis].get();
    if (!d) continue;
    for (int k = 0; k < d->series; k++) {
      ChartSeries s;
      // Kind 1 series all copy row 0; kind 2 series copy their own row.
      s.x = d->x[d->kind == 1 ? 0 : k];
      s.y = d->y[k];
      const XrtDataStyle &st = *c->styles[axis][k];
      s.color = (uint32_t)st.color & 0xFFFFFF;
      s.line = lineOf(st.pattern);
      s.lineWidth = std::max(1, (int)st.width);
      s.marker = markerOf(st.point);
      s.markerSize = std::max(1, (int)st.pointSize);
      s.axis = axis;
      // There may be fewer labels than series; the remaining series keep the label they were
      // constructed with.
      if ((size_t)k < c->labels[axis].size()) s.label = c->labels[axis][k];
      ch.series.push_back(std::move(s));
    }
  }
  return ch;
}

/* The chart's model, made again when anything it shows changed. */
static const Chart &modelOf(XrtHandle c) {
  unsigned v0 = c->data[0] ? c->data[0]->version : 0, v1 = c->data[1] ? c->data[1]->version : 0;
  // The offset is read on every call, so a change of the zone bias, such as a newly installed
  // function, rebuilds the model without any property being set.
  int offset = XrtZoneOffset();
  if (!c->modelValid || v0 != c->modelVersions[0] || v1 != c->modelVersions[1] || offset != c->modelOffset) {
    c->model = buildModel(c);
    c->modelValid = true;
    c->modelVersions[0] = v0;
    c->modelVersions[1] = v1;
    c->modelOffset = offset;
  }
  // The reference points into the chart: a later rebuild overwrites what it shows, and freeing the
  // chart ends it.
  return c->model;
}

Chart XrtChartModel(XrtHandle chart) { return chart ? modelOf(chart) : Chart(); }

ChartLayout XrtLayout(XrtHandle chart) {
  if (!chart) return LayoutChart(Chart(), 0, 0);
  return LayoutChart(modelOf(chart), chart->width, chart->height);
}

ChartLayout XrtPaint(XrtHandle chart, PixelBuffer &buf) {
  // Only buf is passed on; the chart's stored width and height play no part in painting.
  return chart ? PaintChart(modelOf(chart), buf) : PaintChart(Chart(), buf);
}

static void dumpAxis(FILE *out, const char *name, const AxisLayout &a) {
  // 17 significant digits are enough to read a double back exactly. On a log axis the ends and
  // ticks are exponents: a tick at 3 has the label for 1000.
  fprintf(out, "axis %s %.17g %.17g %d\n", name, a.lo, a.hi, a.log ? 1 : 0);
  for (size_t i = 0; i < a.ticks.size(); i++) fprintf(out, "tick %s %.17g \"%s\"\n", name, a.ticks[i], a.labels[i].c_str());
}

void XrtDumpChart(XrtHandle chart, FILE *out, int originX, int originY) {
  if (!chart) return;
  const Chart &ch = modelOf(chart);
  ChartLayout l = LayoutChart(ch, chart->width, chart->height);
  fprintf(out, "chart \"%s\" %d %d\n", chart->name.c_str(), chart->width, chart->height);
  fprintf(out, "plot %d %d %d %d\n", l.left + originX, l.top + originY, l.right + originX, l.bottom + originY);
  dumpAxis(out, "x", l.x);
  if (ch.x.annotation == CHART_ANNOTATE_TIME) fprintf(out, "time %.17g\n", ch.x.timeOffset);
  dumpAxis(out, "y", l.y);
  if (l.hasY2) dumpAxis(out, "y2", l.y2);
  for (const ChartSeries &s : ch.series) {
    // X and Y may have been given different counts; only complete pairs are written.
    size_t n = std::min(s.x.size(), s.y.size());
    fprintf(out, "series %d \"%s\" %06X %d %zu\n", s.axis, s.label.c_str(), (unsigned)s.color, s.lineWidth, n);
    for (size_t i = 0; i < n; i++) {
      // A point is a hole when either coordinate is unusable on its axis, for example 0 on a log
      // axis. It still gets a line, so the number of point lines matches the count in the series
      // line.
      bool hole = !ChartValueUsable(s.x[i], ch.x.log) || !ChartValueUsable(s.y[i], s.axis ? ch.y2.log : ch.y.log);
      if (hole) fprintf(out, "point hole\n");
      else fprintf(out, "point %.17g %.17g\n", s.x[i], s.y[i]);
    }
  }
  fprintf(out, "end\n");
}
