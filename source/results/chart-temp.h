// chart-temp: the temperature chart: dialog 328 "Chart Control:  Transient Temperature
// Results" as rules over plain controls (the zones to plot, the ambient flag, the unit, the
// plotted days, the comment) and its loader, which reads the zones' and the ambient's
// temperatures of the plotted days from the open SIM file into a chart description for the
// generic chart window (chart-plot). The dialog procedure (chart-results-win32) only moves
// window messages here.
#ifndef NORVEL_CHART_TEMP_H
#define NORVEL_CHART_TEMP_H

#include <cstdint>
#include "chart-items.h"
#include "chart-plot.h"

struct Level;
struct Zone;

enum {
  DLG_TEMP_CHART = 328, HELP_TOPIC_TEMP_CHART = 2016,
  IDC_TC_LIST = 1271, IDC_TC_ADD = 1720, IDC_TC_REMOVE = 1223, IDC_TC_LEVEL = 1493, IDC_TC_ZONE = 1494,
  IDC_TC_NUMBER = 1470, IDC_TC_AMBIENT = 1004, IDC_TC_FIRST_RESULT = 1467, IDC_TC_LAST_RESULT = 1469,
  IDC_TC_FROM = 1471, IDC_TC_TO = 1472, IDC_TC_UNITS = 1437, IDC_TC_COMMENT = 1887, IDC_TC_PLOT = 1
};

struct TempChartState {
  Level *level;
  Zone *zone;
  OListNode *items;     // the zones to plot (kind 0, shown in list 1271): key the zone's SIM node
  OListNode *legend;    // the same keys and labels (kind 3): the series names
  int ambient;          // plot the ambient temperature (kept between openings)
  int16_t unit;         // temperature unit index
  int32_t firstDay, lastDay;  // the plotted days
  char comment[128];
};
extern TempChartState TempChart;

/* WM_INITDIALOG: 0; 1 when there is no zone to plot (the WARNING "There are no zones to
 * plot." shown): the dialog ends at once. */
int TempChartOpen(void *dlg);
/* Buttons and the check box (Add, Remove, ambient, Plot Data). */
void TempChartCommand(void *dlg, int id);
/* A combo's selection changed (level, zone, unit). */
void TempChartChoice(void *dlg, int id);
/* An edit lost the focus (the plotted days, the comment). */
void TempChartField(void *dlg, int id);
/* "Done": the lists go. */
void TempChartEnd(void);

/* A new selection in a chart dialog's level combo (levelId) or zone combo (zoneId): the
 * level combo refills both, keeping the zone's name where the new level has it; the zone
 * combo refills itself. 1 when id was one of the two. */
int ChoosePlotPlace(void *dlg, int id, int levelId, int zoneId, Level **level, Zone **zone);

/* The chart of the current choices: series, X values and temperatures (K; holes where a
 * record could not be read) of the plotted days, and the options. 0 built; 1 when it
 * cannot be (no SIM file, a day that cannot be positioned, no memory: after its message). */
int MakeTemperatureGraph(PlotDescription *d, PlotOptions *o);
/* Builds and shows it; the shown result day is made current again. */
int BuildTemperatureChart(void *dlg, const char *comment);
/* One day's values of every series from value offset on (series in the order of d: the
 * zones of keys, then the ambient when ambient is set); steps is the number of values the
 * day gives. 1 when a record could not be read (the rest of that series' day stays holes),
 * else 0. */
int ReadTemperatureDay(int day, int offset, int steps, const std::vector<int32_t> &keys, int ambient,
                       PlotDescription *d);

#endif
