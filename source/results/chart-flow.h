// chart-flow: the transient airflow chart (dialog 214, "Chart Control:  Transient Airflow
// Results") without windows: the items of the three kinds (paths, duct segments, junctions
// and terminals) with their labels and the texts the dialog shows of them, the dialog's
// rules over field-io, and the loader that turns the chosen items' path records of the
// SIM file into the chart's X values, flow and pressure-difference series, labels, titles
// and time axis as plain data, and the Chart made of it. The chart window is
// chart-flow-win32's.
#ifndef NORVEL_CHART_FLOW_H
#define NORVEL_CHART_FLOW_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chart-items.h"
#include "chart-model.h"

struct FlowPath;
struct DuctSegment;
struct Junction;

/* Item kinds of the dialog. */
enum { AIRFLOW_PATHS = 64, AIRFLOW_DUCTS = 512, AIRFLOW_JUNCTIONS = 1024 };

/* Dialog 214's controls. */
enum {
  DLG_AIRFLOW_CHART = 214,
  IDC_AFC_PATHS = 1769, IDC_AFC_DUCTS = 1770, IDC_AFC_JUNCTIONS = 1771,
  IDC_AFC_ITEM = 1196, IDC_AFC_UPDOWN = 1475, IDC_AFC_COUNT = 1455, IDC_AFC_LEVEL = 1092,
  IDC_AFC_LEFT_CAPTION = 1848, IDC_AFC_RIGHT_CAPTION = 1850, IDC_AFC_LEFT = 1090, IDC_AFC_RIGHT = 1091,
  IDC_AFC_DIR_CAPTION = 2245, IDC_AFC_PICTURE0 = 2345,   // 2345..2348: bitmaps 316..319
  IDC_AFC_ELEMENT = 1740, IDC_AFC_DESCRIPTION = 1082, IDC_AFC_LIST = 1744,
  IDC_AFC_ADD = 1720, IDC_AFC_REMOVE = 1223, IDC_AFC_FLOWS = 1741, IDC_AFC_FLOW_UNITS = 1743,
  IDC_AFC_TWO_WAY = 1746, IDC_AFC_DP = 1745, IDC_AFC_DP_UNITS = 1498,
  IDC_AFC_FIRST_DAY = 1467, IDC_AFC_LAST_DAY = 1469, IDC_AFC_FROM = 1471, IDC_AFC_TO = 1472,
  IDC_AFC_COMMENT = 1887, IDC_AFC_PLOT = 1, IDC_AFC_FORMAT = 3, IDC_AFC_PRINT = 4, IDC_AFC_DONE = 2
};

/* What the dialog shows of an item. picture: the visible direction picture's control
 * (2345..2348), 0 none. result 0: a junction without leakage (nothing to plot). */
struct AirflowItemInfo {
  std::string level, left, right, element, description;
  std::string leftCaption = "From", rightCaption = "To", dirCaption = "Positive Flow Direction";
  int picture = 0;
  int result = 1;
};
AirflowItemInfo AirflowItemInfoOf(const void *item, int kind);
/* Puts the item's info into the dialog's fields; its result. */
int ShowAirflowItemInfo(void *dialog, const void *item, int kind);
/* The picture control of a direction code (1, 3: 2345; 4, 6: 2346; 5: 2347; 2: 2348), 0. */
int AirflowPictureOf(int dir);
/* The item's label ("p   3: Orifice", "d   1: DuctDwc", "j   2: Leak", ...); fromUpDown:
 * a path without element reads "p%4d: AHS". At most 27 characters. */
std::string AirflowItemLabel(const void *item, int kind, bool fromUpDown);
/* The item's SIM path index (a junction's leak path, a terminal's path), 0 none. */
int32_t AirflowItemKey(const void *item, int kind);
/* Items of a kind and the one at number 1..count (null outside, or a freed slot). */
int AirflowItemCount(int kind);
const void *AirflowItemAt(int kind, int number);

/* The dialog's state; one dialog is open at a time. */
struct AirflowChartState {
  int kind = AIRFLOW_PATHS, item = 1, count = 0;
  const void *record = nullptr;   // the current item
  int32_t key = 0;
  std::string label;              // the current item's label (the templates)
  int addEnabled = 0;
  int16_t flowUnit = 0, dpUnit = 0;   // unit kinds 9 and 8
  int plotFlows = 1, plotDp = 0, twoWay = 0;
  int32_t fromDay = 1, toDay = 1, firstDay = 1, lastDay = 1;
  int haveResults = 0;
  std::string flowTitle, dpTitle;
  std::string header[3];
  // The collected items with equal keys: the list box's (kind 2: key the SIM path index,
  // the item number, the label) and the legends of the flows and the pressure differences
  // (kind 3: the label, and the label followed by "(dP)").
  OListNode *items = nullptr, *flowLegend = nullptr, *dpLegend = nullptr;
  int plotEnabled = 0;
};

/* Opening (the item under the cursor cell row, col of the current level: a path, a duct
 * segment, a junction or terminal; otherwise item 1 of the first kind with items). */
void AirflowDlgOpen(void *dialog, AirflowChartState *s, int row, int col);
/* The item field left: a number 1..count read and applied. */
void AirflowDlgItemLeft(void *dialog, AirflowChartState *s);
/* The up-down stepped by delta (wraps); the new item number (applied). */
int AirflowDlgUpDown(void *dialog, AirflowChartState *s, int delta);
/* A kind's radio button (1769..1771). */
void AirflowDlgKind(void *dialog, AirflowChartState *s, int id);
/* Check boxes 1741, 1745, 1746 toggled; units combos 1743, 1498 changed. */
void AirflowDlgCheck(void *dialog, AirflowChartState *s, int id);
void AirflowDlgUnits(void *dialog, AirflowChartState *s, int id);
void AirflowDlgAdd(void *dialog, AirflowChartState *s);
/* Inserts an item into the three lists; 1 when the list box's list took it. */
int AirflowDlgInsert(AirflowChartState *s, int32_t key, int32_t number, const std::string &label);
/* Frees the three lists (Done; an opening starts with empty ones). */
void AirflowDlgClose(AirflowChartState *s);
void AirflowDlgRemove(void *dialog, AirflowChartState *s);
/* A date field (1471, 1472) left; the comment (1887) changed. */
void AirflowDlgDate(void *dialog, AirflowChartState *s, int id);
void AirflowDlgComment(void *dialog, AirflowChartState *s);
/* 1 when "Plot Data" has something to plot. */
int AirflowDlgWantsPlot(const AirflowChartState &s);

/* Values in one of the plot arrays (ChartAllocArray, so that a failure is the
 * loader's ERROR instead of the end of the editor), freed with their owner. */
class PlotValues {
 public:
  PlotValues() = default;
  PlotValues(const PlotValues &) = delete;
  PlotValues &operator=(const PlotValues &) = delete;
  PlotValues(PlotValues &&) noexcept = default;
  PlotValues &operator=(PlotValues &&) noexcept = default;
  /* count zeros; false (and empty) when the array cannot be had. */
  bool allocate(size_t count);
  double &operator[](size_t i) { return v[i]; }
  double operator[](size_t i) const { return v[i]; }
  const double *data() const { return v.empty() ? nullptr : v.data(); }
  size_t size() const { return v.size(); }
  std::vector<double> values() const { return v; }

 private:
  std::vector<double> v;
};

/* The chart as plain data. Series k of a set holds N values at y[k * N]. */
struct AirflowSeriesSet {
  int count = 0;
  PlotValues y;
  std::vector<std::string> labels;
  std::string title;
};
struct AirflowChartData {
  int N = 0;
  PlotValues x;              // seconds from the first plot day's midnight
                             // (ApplyAirflowChart adds the time zone offset)
  AirflowSeriesSet flows, dp;   // count 0: not plotted
  std::string header[3];
  double tickSpacing = 3600.0;  // [s]
  const char *timeFormat = "%H";
  bool secondAxis = false;   // flows on the first Y axis, pressure differences on the second
};

/* Reads the series the state asks for over its days. 0 when built; 1 with an empty item
 * list or nothing to plot (nothing done); -1 after an ERROR (memory: "Not enough memory to
 * show graph.", or the reader's) with *out untouched. The shown result day and step are
 * current again when it returns. */
int LoadAirflowChartData(const AirflowChartState &s, AirflowChartData *out);
/* Makes loaded data the chart: the X values (with the time zone offset), the flow set on
 * the first Y axis and the pressure set on the second (or alone on the first), labels,
 * titles, header, ticks, grid and the series' styles (width 1; the second axis' series
 * dashed). 1 when set, 0 for empty data or when the copy cannot be had (the chart as it
 * was). */
int ApplyAirflowChart(Chart &chart, const AirflowChartData &data);

/* Windows: command 4052 (Simulation > Plot Airflow Results) opens dialog 214. */
void InstallAirflowChart(void);

#endif
