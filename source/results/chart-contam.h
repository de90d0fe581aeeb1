// chart-contam: the transient contaminant chart (dialog 211, "Chart Control:  Transient
// Contaminant Results"): the choices it keeps, its rules over field-io, and the loader
// that reads one contaminant's concentrations of the chosen zones (and the ambient) over
// the chosen days from the open SIM file into plain chart data: times, one series per
// item, labels, header lines, titles and the time axis ticks. Handing the data to a chart
// window is chart-contam-win32's.
#ifndef NORVEL_CHART_CONTAM_H
#define NORVEL_CHART_CONTAM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chart-items.h"
#include "chart-model.h"

struct Level;
struct Zone;

/* Dialog 211 and its control ids. */
enum {
  DLG_CTM_CHART = 211,
  IDC_CTM_PLOT = 1, IDC_CTM_DONE = 2, IDC_CTM_FORMAT = 3, IDC_CTM_PRINT = 4,
  IDC_CTM_AMBIENT = 1004, IDC_CTM_REMOVE = 1223, IDC_CTM_ZONES = 1271, IDC_CTM_FIRST_DAY = 1467,
  IDC_CTM_LAST_DAY = 1469, IDC_CTM_ZONE_NR = 1470, IDC_CTM_FROM = 1471, IDC_CTM_TO = 1472,
  IDC_CTM_LEVEL = 1493, IDC_CTM_ZONE = 1494, IDC_CTM_SPECIES = 1496, IDC_CTM_UNITS = 1497,
  IDC_CTM_ADD = 1720, IDC_CTM_ALL = 1721, IDC_CTM_COMMENT = 1887, IDC_CTM_MASS_FRACTION = 1907,
  IDC_CTM_HUMIDITY_RATIO = 1908, IDC_CTM_RH = 1909
};

/* How water vapour is shown. */
enum CtmMoisture { CTM_MASS_FRACTION = 0, CTM_HUMIDITY_RATIO = 1, CTM_RELATIVE_HUMIDITY = 2 };

enum { CTM_HEADER_CHARS = 128, CTM_COMMENT_CHARS = 126 };

/* The dialog's choices. The ambient flag and the moisture choice persist in the process;
 * the rest is set when the dialog opens. */
struct CtmChartChoices {
  int c;                     // contaminant: position among the simulated contaminants
  int unitKind, unitIndex;   // its concentration unit kind and the unit shown
  int moisture;              // CtmMoisture
  int ambient;               // plot the ambient concentration as the last series
  int32_t fromDay, toDay;    // plot days 1..365; toDay < fromDay runs over the year end
  int32_t firstDay, lastDay; // the days with results
  Level *level;              // shown in the level and zone combos
  Zone *zone;
  OListNode *zones;          // kind 0: key the zone's SIM node index, the list box's labels
  OListNode *legend;         // kind 3: the same keys, the series labels
  ChartItemNode zoneItem;    // the templates of the current zone
  LegendItemNode legendItem;
  char header[3][CTM_HEADER_CHARS];  // project, dates, comment
  char yTitle[CTM_HEADER_CHARS];
};
extern CtmChartChoices CtmChart;

/* A loaded chart as plain data. X holds the N times in seconds from the midnight of the
 * first plot day (a later day runs on from 86400); a window adds its time zone offset when
 * it hands them to a time axis. Y holds S series of N values, series after series, in the
 * display unit. */
struct CtmChartData {
  int S = 0, N = 0;
  std::vector<double> X, Y;
  std::vector<std::string> labels;   // one per series: the legend labels, "Ambient" last
  std::string header[3];
  std::string xTitle, yTitle;
  double tickSpacing = 3600;         // s between time ticks
  std::string timeFormat = "%H";     // "%H" or "%H:%M"
};

/* The zone a plot starts with: the zone of the sketchpad's cursor cell, else the first
 * zone that is not a zone of a simple air-handling system; null when there is none (the
 * command then warns "There are no zones to plot." and opens no dialog). */
Zone *CtmChartStartZone(void);
/* The same for the command: without a zone the WARNING "There are no zones to plot." */
Zone *CtmChartCommandZone(void);

/* The legend and list label of a zone: "%4d: %5s\%5s" (number, level name, zone name). */
void CtmZoneLabel(const Zone *z, char *out, int size);

/* Tick spacing [s] and time label format for a plot whose last day spans s seconds of
 * steps. */
void CtmTickRule(int64_t span, double *spacing, const char **format);

/* Reads the chart data for the current choices from the open SIM file, then makes the
 * shown day current again. 0 on success; 1 with out emptied when the file cannot give
 * the data (a reader ERROR), or the plot arrays cannot be had (ERROR "Not enough memory
 * to show graph."). */
int LoadCtmChartValues(CtmChartData *out);
/* Makes loaded data the chart: S series over the shared times (on a time axis, with the
 * time zone offset the axis takes off again), the legend labels, header lines, titles,
 * tick spacing and label format, a light grey grid and every series one pixel wide. 0, or
 * 1 when the data is empty or its copy cannot be had (ERROR "Not enough memory to show
 * graph."); the chart is then as it was. */
int ShowCtmChart(Chart &chart, const CtmChartData &data);
/* LoadCtmChartValues, then ShowCtmChart: the chart window's loader. */
int LoadCtmChart(Chart &chart);

/* The dialog's rules; d is the dialog (field-io's dlgItem). */
void CtmDlgOpen(void *d, Zone *start);
/* A control's action (an edit field on losing the focus, a combo box on a change of
 * selection, a button on a click). CTM_DLG_PLOT asks the window side to open or reload
 * the chart window; CTM_DLG_DONE to end the dialog (the lists are freed). */
enum { CTM_DLG_STAY = 0, CTM_DLG_PLOT = 1, CTM_DLG_DONE = 2 };
int CtmDlgCommand(void *d, int id);
/* After a plot: "Print..." enabled exactly while the chart window exists. */
void CtmDlgChartShown(void *d, int windowExists);
/* The moisture choice for the selected contaminant (1 for "H2O", else 0) and its three
 * buttons: enabled only for "H2O", "%RH" only when the SIM file holds zone records. */
void UpdateMoistureUnitButtons(void *d);
/* Forms CtmChart.yTitle from the contaminant, unit and moisture choice. */
void SetCtmYAxisTitle(void);
/* Frees both lists (dialog end). */
void CtmChartFreeLists(void);

/* Command 4051 and the chart window's loader (chart-contam-win32). */
void InstallCtmChart(void);

#endif
