// chart-kit: the result charts' kit. A chart is addressed by a handle and set up by
// numbered properties (XrtSetValues with {id, value} pairs); its series come from data
// sets the kit copies. The kit turns a chart's properties and data into chart-model's
// Chart and draws it with chart-paint, so everything here is portable: charts are made,
// set up, laid out, drawn into pixels and dumped without any window. The window of a
// chart (XrtCreateWindow, XrtGetWindow, XrtDestroy) is chart-kit-win32's.
//
// Colours are 0x00RRGGBB (XrtColor), never a Windows COLORREF.
//
// Properties a chart uses (others are accepted and ignored):
//   266, 267      X, Y axis logarithmic (0/1); values <= 0 then leave holes
//   768, 769      data set of the first, second Y axis (XrtDataSet *); 20737 = 1 shows the second
//   1026, 1027    grid line style (const XrtLineStyle *, or a const uint32_t * colour): X, Y grid
//   1280, 1281    data styles of the first, second Y axis (XrtDataStyle **, null-ended)
//   1798, 1801, 1809   X tick spacing (double; on a time axis in seconds)
//   1799, 1810         Y tick spacing (double)
//   1811, 1814    X max, min (double);  1812, 1815  Y max, min (double)
//   2048..2051    fonts (any pointer; the kit draws its own 8-pixel characters)
//   2560          time base (XrtMakeTime)
//   3072, 3073, 3074   X, Y, second Y axis title (const char *)
//   3076          time label format: "%H:%M", "%H" (also %M, %S, %j day of the year, %%)
//   3328, 3329    legend labels of the first, second Y axis' series (const char *const *, null-ended)
//   3332          header lines (const char *const *, null-ended)
//   3840          X value labels (const XrtValueLabel *, ended by a null text)
//   17152         X annotation: 0 values, 2 value labels, 3 time
// On a time axis a value is seconds (XrtTimeToValue); its label shows the value less
// XrtZoneOffset(), the time zone offset the charts add, so the axis reads simulation time
// in any time zone.
#ifndef NORVEL_CHART_KIT_H
#define NORVEL_CHART_KIT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "chart-model.h"
#include "pixel-buffer.h"

struct XrtChart;    // one chart: its size, properties and data
struct XrtDataSet;  // series of values the kit holds in its own copy
typedef XrtChart *XrtHandle;

inline uint32_t XrtColor(int r, int g, int b) { return (uint32_t)((r & 255) << 16 | (g & 255) << 8 | (b & 255)); }

/* Line patterns of styles. */
enum { XRT_LPAT_NONE = 1, XRT_LPAT_SOLID = 2, XRT_LPAT_LONG_DASH = 3, XRT_LPAT_DOTTED = 4 };
/* Point (marker) kinds of data styles. */
enum { XRT_POINT_NONE = 1, XRT_POINT_BOX = 2, XRT_POINT_DOT = 3, XRT_POINT_CROSS = 4 };

/* The style of one series; the charts change words 0 (pattern), 2 (colour) and 4 (width). */
struct XrtDataStyle {
  int32_t pattern;      // XRT_LPAT_*
  int32_t fillPattern;  // kept, not drawn
  int32_t color;        // 0x00RRGGBB
  int32_t point;        // XRT_POINT_*
  int32_t width;        // line width [pixels]
  int32_t pointColor;   // 0x00RRGGBB
  int32_t pointSize;    // [pixels]
};

/* A grid line style. */
struct XrtLineStyle {
  int32_t pattern;  // XRT_LPAT_*
  int32_t color;    // 0x00RRGGBB
  int32_t width;    // [pixels]
};

/* One X value label (property 3840); a list ends with a null text. */
struct XrtValueLabel {
  double value;
  const char *text;
};

/* One property value: a number, a text, a null-ended list of texts, a data set, styles,
 * a line style or colour, value labels, or any other pointer (fonts). */
class XrtArg {
 public:
  enum Kind { NONE, NUMBER, TEXT, TEXTS, DATA, STYLES, LINE_STYLE, COLOR, VALUE_LABELS, POINTER };
  template <class T, typename std::enable_if<std::is_arithmetic<T>::value, int>::type = 0>
  XrtArg(T v) : kind(NUMBER), number((double)v) {}
  XrtArg(std::nullptr_t) : kind(NONE) {}
  XrtArg(const char *s) : kind(TEXT), ptr(s) {}
  XrtArg(const std::string &s) : kind(TEXT), ptr(s.c_str()) {}
  XrtArg(const char *const *list) : kind(TEXTS), ptr(list) {}
  XrtArg(XrtDataSet *set) : kind(DATA), ptr(set) {}
  XrtArg(XrtDataStyle **styles) : kind(STYLES), ptr(styles) {}
  XrtArg(const XrtLineStyle *style) : kind(LINE_STYLE), ptr(style) {}
  XrtArg(const uint32_t *color) : kind(COLOR), ptr(color) {}
  XrtArg(const int32_t *color) : kind(COLOR), ptr(color) {}
  XrtArg(const XrtValueLabel *labels) : kind(VALUE_LABELS), ptr(labels) {}
  XrtArg(const void *p) : kind(POINTER), ptr(p) {}

  Kind kind;
  double number = 0;
  const void *ptr = nullptr;
};

struct XrtProp {
  int id;
  XrtArg value;
};

/* Where XrtGetValues puts a property: styles (1280, 1281: the chart's own null-ended list,
 * valid until the chart's styles or data change), numbers (axis ranges 1811, 1812, 1814,
 * 1815 as laid out at the chart's size; flags and spacings), data sets (768, 769). */
class XrtOut {
 public:
  enum Kind { STYLES, NUMBER, INT, DATA };
  XrtOut(XrtDataStyle ***styles) : kind(STYLES), ptr(styles) {}
  XrtOut(double *v) : kind(NUMBER), ptr(v) {}
  XrtOut(int *v) : kind(INT), ptr(v) {}
  XrtOut(XrtDataSet **set) : kind(DATA), ptr(set) {}
  Kind kind;
  void *ptr;
};

struct XrtGet {
  int id;
  XrtOut out;
};

/* ---- Charts without a window (the window layer and tests make them so). ---- */

/* A chart of width x height pixels named name; null when it cannot be had. */
XrtHandle XrtChartCreate(const char *name, int width, int height);
/* Frees the chart (data sets stay the caller's). Null is ignored. */
void XrtChartFree(XrtHandle chart);
void XrtChartResize(XrtHandle chart, int width, int height);
const char *XrtChartName(XrtHandle chart);
void XrtChartSize(XrtHandle chart, int *width, int *height);
/* fn(chart, context) after every change of the chart's properties, data or size (the
 * window layer repaints); null removes it. */
void XrtSetChangeHook(XrtHandle chart, void (*fn)(XrtHandle chart, void *context), void *context);
/* Calls fn for every chart that exists, oldest first. */
void XrtForEachChart(void (*fn)(XrtHandle chart, void *context), void *context);

/* Sets properties in order. Unknown ids are accepted and ignored; a known id given a value
 * of the wrong kind is left as it was. Returns the number of values left so (0: all taken). */
int XrtSetValues(XrtHandle chart, std::initializer_list<XrtProp> props);
/* Reads properties; returns the number it could not give (unknown id or wrong kind). */
int XrtGetValues(XrtHandle chart, std::initializer_list<XrtGet> props);

/* An editable null-ended copy of a style list (null for a null list or no memory). */
XrtDataStyle **XrtDupDataStyles(XrtDataStyle *const *styles);
void XrtFreeDataStyles(XrtDataStyle **copy);

/* ---- Data sets: kind 1, all series share the X values of series 0; kind 2, each series
 * its own. The kit copies the values; a chart holding a set keeps its data until the
 * chart is given another, so XrtDataDestroy after showing is safe. ---- */
XrtDataSet *XrtDataCreate(int kind, int series, int points);  // null for bad sizes or no memory
int XrtDataSetXData(XrtDataSet *set, int series, const double *values, int count, int flags);  // 1 on success
int XrtDataSetYData(XrtDataSet *set, int series, const double *values, int count, int flags);
void XrtDataDestroy(XrtDataSet *set);

/* ---- Time axes. ---- */
/* The time base of year (since 1900 when below 1000), month 0..11, day 1..31, h:m:s, in
 * seconds since 1970-01-01 00:00 (no time zone). */
int64_t XrtMakeTime(int year, int month, int day, int hour, int minute, int second);
/* The X value on a time axis of the given seconds since the chart's time base. */
double XrtTimeToValue(XrtHandle chart, int64_t seconds);
/* The local time zone's bias in minutes (UTC = local time + bias): the window layer
 * installs the system's; tests set their own; unset, 0. */
extern int (*XrtZoneBiasMinutes)(void);
/* The offset the charts add to time values: the bias, plus 1440 when negative, x 60 [s]. */
int XrtZoneOffset(void);

/* ---- Plot arrays: every chart loader allocates its X and Y arrays here, so that a failure
 * takes its "Not enough memory to show graph." path instead of ending the editor. ---- */
/* v as count values of fill; false (v as it was) when they cannot be had: more than memory
 * or a vector holds, or the test hook's turn. 0 values are an empty array, had. */
bool XrtAllocPlotArray(std::vector<double> &v, size_t count, double fill = 0.0);
/* Test hook: when n > 0, the n-th allocation from now fails (XrtFailPlotAllocation(1):
 * the next one), once. 0 turns it off. */
void XrtFailPlotAllocation(int n);

/* ---- Layout, drawing and inspection. ---- */
/* The chart as chart-model draws it (series of both Y axes, titles, header, legend). */
Chart XrtChartModel(XrtHandle chart);
ChartLayout XrtLayout(XrtHandle chart);
/* Draws the chart into buf (its size should be the chart's). */
ChartLayout XrtPaint(XrtHandle chart, PixelBuffer &buf);
/* Writes the chart's plot rectangle (moved by originX, originY), axis ranges, tick labels,
 * series names and points (the values as given, holes as "hole"). */
void XrtDumpChart(XrtHandle chart, FILE *out, int originX, int originY);
/* A time label: format applied to value less offset, as a time of day (%H %M %S), the day
 * of the year from 1 (%j) and %%. */
std::string XrtTimeLabel(double value, double offset, const char *format);

#endif
