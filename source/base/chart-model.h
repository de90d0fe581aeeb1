// chart-model: the editor's own small charts: series of x/y points, two axes with titles,
// ranges and log scales, and their layout (axis ranges, tick steps and labels, the plot
// rectangle and the mapping of values to pixels). Drawing is chart-paint's; showing a
// chart in a dialog control is chart-view-win32's. Any data lays out: holes, NaN and
// infinities are skipped, and a range with no usable value falls back to a fixed one.
#ifndef NORVEL_CHART_MODEL_H
#define NORVEL_CHART_MODEL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <utility>

/* A sample without a value (either coordinate) is a hole: the line breaks there. */
constexpr double CHART_HOLE = 1e308;

enum ChartLine { CHART_NO_LINE = 0, CHART_SOLID = 1, CHART_DASHED = 2 };
enum ChartMarker { CHART_NO_MARKER = 0, CHART_SQUARE = 1, CHART_DOT = 2, CHART_CROSS = 3 };

struct ChartSeries {
  std::vector<double> x, y;  // one per sample; a series shorter in one uses the shorter count
  uint32_t color = 0x0000FF;  // 0x00RRGGBB
  int line = CHART_SOLID, lineWidth = 1;  // [pixels]
  int marker = CHART_NO_MARKER, markerSize = 5;  // [pixels]
  std::string label;  // shown in the legend when not empty
  int axis = 0;       // 0 the Y axis, 1 the second Y axis (on the right)
};

struct ChartAxis {
  std::string title;
  bool log = false;       // base-10 scale; values <= 0 are then skipped
  bool exponent = false;  // tick labels as "1.00e-06"
  bool fixedMin = false, fixedMax = false;
  double min = 0, max = 0;  // used when fixed
  double tickStep = 0;      // > 0: ticks this far apart (made wider when they would not fit)
  int annotation = 0;       // CHART_ANNOTATE_*
  std::string timeFormat = "%H";  // time labels (ChartTimeLabel's forms)
  double timeOffset = 0;    // a time label shows the value less this [s]
  std::vector<std::pair<double, std::string>> valueLabels;  // CHART_ANNOTATE_LABELS: ticks and texts
};

enum { CHART_ANNOTATE_VALUES = 0, CHART_ANNOTATE_LABELS = 2, CHART_ANNOTATE_TIME = 3 };

struct Chart {
  std::vector<ChartSeries> series;
  ChartAxis x, y;
  std::string header;  // one line above the plot
  std::vector<std::string> headerLines;  // more lines above the plot, after header
  bool hasY2 = false;  // a second Y axis on the right for the series of axis 1
  ChartAxis y2;
  bool legendOutside = false;  // the legend right of the plot instead of over its corner
  bool grid = true;
  uint32_t gridColor = 0xBEBEBE, background = 0xFFFFFF, foreground = 0x000000;
};

/* An axis as laid out: the shown range [lo, hi] (in log10 of the value on a log axis),
 * the ticks in the same space and their labels. lo < hi always. */
struct AxisLayout {
  bool log = false;
  double lo = 0, hi = 1;
  double step = 0.1;
  std::vector<double> ticks;
  std::vector<std::string> labels;
};

struct ChartLayout {
  int left = 0, top = 0, right = 0, bottom = 0;  // the plot rectangle [pixels], right and bottom inclusive
  AxisLayout x, y;
  bool hasY2 = false;
  AxisLayout y2;  // the second Y axis, when hasY2
};

/* A sample value the axis can show: finite, not a hole, positive on a log axis. */
bool ChartValueUsable(double v, bool log);

/* The smallest of 1, 2 or 5 times a power of ten that is at least range / maxTicks
 * (0 when range is not positive and finite). */
double ChartNiceStep(double range, int maxTicks);

/* Lays out one axis over the usable data values [dataMin, dataMax] (dataMin > dataMax when
 * there are none): fixed ends as asked, else the data widened to whole steps; a single value
 * is widened around itself. At most about maxTicks ticks. */
AxisLayout LayoutChartAxis(const ChartAxis &axis, double dataMin, double dataMax, int maxTicks);

/* The usable x or y range of every series (over samples usable in both coordinates; y of
 * the series on the first Y axis). Returns 0 when there is none. */
int ChartDataRange(const Chart &chart, bool yAxis, double *lo, double *hi);
/* The same for axis 0 (X), 1 (Y) or 2 (the second Y axis). */
int ChartAxisDataRange(const Chart &chart, int axis, double *lo, double *hi);

/* A time label: format applied to value less offset seconds as a time of day (%H, %M,
 * %S), the day of the year from 1 (%j) and %%. */
std::string ChartTimeLabel(double value, double offset, const char *format);

/* Width [pixels] of the legend right of the plot (0 without labels or inside the plot),
 * and the most characters of a label it shows. */
int ChartLegendWidth(const Chart &chart, int width, size_t *maxChars);

/* The whole layout of a chart drawn in width x height pixels with 8-pixel text. */
ChartLayout LayoutChart(const Chart &chart, int width, int height);

/* The pixel of a value on an axis laid out between pixels p0 (at lo) and p1 (at hi), as a
 * double (off the plot for values outside the range; clamped to +-1e6 so it always
 * converts to int). */
double ChartToPixel(const AxisLayout &axis, double v, int p0, int p1);

/* A tick label: the value in as few digits as the step needs ("%g"-like), or in exponent
 * form; minus zero shows as 0. */
std::string ChartTickLabel(double value, double step, bool exponent);

/* The colour of the k-th series (from 0, over both Y axes) whose colour nobody chose:
 * 15 colours, cycled. */
uint32_t ChartSeriesColor(size_t k);

/* ---- Plot arrays: every chart loader allocates its X and Y arrays here, so that a failure
 * takes its "Not enough memory to show graph." path instead of ending the editor. ---- */
/* v as count values of fill; false (v as it was) when they cannot be had: more than memory
 * or a vector holds, or the failure hook's turn. 0 values are an empty array, had. When
 * source is not null a failure also reports the ERROR "Not enough memory to show graph."
 * naming source, and v is emptied. */
bool ChartAllocArray(std::vector<double> &v, size_t count, double fill = 0.0, const char *source = nullptr);
/* v as a copy of count values (count 0: empty); false (v as it was) as ChartAllocArray. */
bool ChartCopyArray(std::vector<double> &v, const double *values, size_t count);
/* The failure hook (tests): when n > 0, the n-th allocation from now fails
 * (ChartFailAllocation(1): the next one), once. 0 turns it off. */
void ChartFailAllocation(int n);

/* Writes a chart named name of width x height pixels: its plot rectangle (moved by originX,
 * originY), axis ranges, tick labels, series names and points (the values as given, holes
 * as "hole"). */
void ChartDump(const Chart &chart, const char *name, int width, int height, FILE *out, int originX, int originY);

#endif
