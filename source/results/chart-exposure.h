// chart-exposure: dialog 222 "Chart Control:  Transient Exposure Results" as rules over plain
// controls (field-io), and the chart it asks for as plain data: one series per chosen
// occupant over the chosen days, X in seconds of simulation time, Y in the chosen
// concentration unit, with the legend, header, titles and tick rule (those of the
// contaminant chart, whose data form it shares). The dialog procedure
// and the chart window ("wndclsExposGraph") are chart-exposure-win32's; the values come
// from exposure-results.
#ifndef NORVEL_CHART_EXPOSURE_H
#define NORVEL_CHART_EXPOSURE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chart-items.h"
#include "chart-model.h"
#include "chart-contam.h"

struct Exposure;

enum {
  DLG_EXPOS_CHART = 222, HELP_TOPIC_EXPOS_CHART = 2017,
  IDC_EXP_PLOT = 1, IDC_EXP_DONE = 2, IDC_EXP_FORMAT = 3, IDC_EXP_PRINT = 4,
  IDC_EXP_LIST = 1854, IDC_EXP_ADD = 1720, IDC_EXP_REMOVE = 1223, IDC_EXP_NUMBER = 1855,
  IDC_EXP_SPIN = 1857, IDC_EXP_COUNT = 1856, IDC_EXP_DESC = 1858, IDC_EXP_CTM = 1496, IDC_EXP_UNITS = 1859,
  IDC_EXP_FIRST_DAY = 1467, IDC_EXP_LAST_DAY = 1469, IDC_EXP_FROM = 1471, IDC_EXP_TO = 1472,
  IDC_EXP_COMMENT = 1887
};
enum { EXPOS_COMMENT_CHARS = 126 };

/* The dialog's state, from opening to Done. */
struct ExposChartState {
  int32_t count = 0;             // occupants of the project
  int32_t occupant = 1;          // the current one, 1..count
  const Exposure *current = nullptr;
  int c = 0;                     // contaminant index
  int unitKind = 0, unitIndex = 0;
  std::string unitText;
  int32_t plotFrom = 0, plotTo = 0;   // days of the year; over the year end when to < from
  int32_t firstDay = 0, lastDay = 0;  // of the results
  OListNode *occupants = nullptr;     // kind 0: key the occupant's number, the list box's labels
  OListNode *legend = nullptr;        // kind 3: the same keys, the series labels
  ChartItemNode occupantItem{};       // the templates of the current occupant
  LegendItemNode legendItem{};
  std::string header[3];              // project, dates, comment
  std::string yTitle;
  std::vector<float> dayRows;         // one day of one occupant ("ctdat_exp")
};
extern ExposChartState ExposChart;

/* The occupant the sketchpad's cursor cell holds (an occupant icon's number, 1 for an icon
 * not yet numbered); 0 when the cell holds none. */
int32_t ExposChartCursorOccupant(void);
/* WM_INITDIALOG (after the centring): cursorOccupant is the occupant under the sketch
 * cursor (0 none). */
void ExposChartOpen(void *dlg, int32_t cursorOccupant);
/* The up-down control stepped (delta > 0 up): the occupant that follows, wrapping at both
 * ends; applied and returned (the window side sets the control's position to it). */
int32_t ExposChartStep(void *dlg, int delta);
/* An edit field that lost the focus (number, dates, comment). */
void ExposChartField(void *dlg, int id);
/* Add, Remove, a contaminant or a unit chosen. */
void ExposChartCommand(void *dlg, int id);
/* Done: the lists and the day buffer freed. */
void ExposChartDone(void);

/* Reads the SIM file for the dialog's choices into out (the result charts' one form of
 * chart data, chart-contam's): 0 when out holds a new chart; 1 when the load stopped
 * (nothing to plot, "Not enough memory to show graph." (plot arrays refused through
 * ChartFailAllocation in tests), an ERROR reported while reading), out then as it was.
 * The shown result day is current again afterwards. */
int LoadExposChartData(CtmChartData *out);

/* Makes a loaded chart the chart: the times shifted by the time zone offset (which the
 * labels take off again), the S series over the shared X values, legend, header, titles,
 * time ticks, grid and line widths. 1, or 0 for empty data or after the ERROR "Not enough
 * memory to show graph." (the chart as it was). */
int SetExposChart(Chart &chart, const CtmChartData &d);

#endif
