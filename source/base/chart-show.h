// chart-show: what the editor's portable chart code asks of the windows around it, as one
// table of functions: a chart in a dialog's chart control, charts in a chart window of the
// family (chart-window's ChartWindowKinds), whether such a window is open, the local time
// zone's bias for time axes, and the memory of chart items. The Windows side installs its
// forms with every other port when the main window is made (InstallShellPorts, through
// chart-window-win32); until then, and in native tests unless they install a fake, nothing
// is shown, no window is open, the bias is 0 and memory is malloc's.
// No member is ever null: each starts as its plain form (member initialisers), and the
// Windows side assigns the table whole.
#ifndef NORVEL_CHART_SHOW_H
#define NORVEL_CHART_SHOW_H

#include <cstddef>

#include "chart-model.h"
#include "ports.h"

/* Chart items' memory in the plain port: malloc's. */
void *ChartAllocate(size_t size);

struct ChartShow {
  /* Shows chart in the chart control controlId of dialog (a K_CHART of the dialog templates). */
  void (*inDialog)(void *dialog, int controlId, const Chart &chart) = portNone;
  /* Opens (or reloads, restores and brings up) the chart window of windowClass over owner,
   * titled title (null: the class' own title), showing charts[0..count-1]. */
  void (*inWindow)(const char *windowClass, void *owner, const char *title, const Chart *charts, int count) = portNone;
  /* 1 while the chart window of windowClass is open. */
  int (*windowOpen)(const char *windowClass) = portNone;
  /* The local time zone's bias in minutes (UTC = local time + bias). */
  int (*zoneBiasMinutes)(void) = portNone;
  /* size bytes for a chart item (freed with free); null when they cannot be had. */
  void *(*allocate)(size_t size) = ChartAllocate;
};
extern ChartShow chartShow;

/* The offset time axes add to time values: the bias, plus 1440 when negative, x 60 [s]. */
int ChartZoneOffset(void);

#endif
