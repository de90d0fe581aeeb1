// chart-show: the chart port's defaults.
#include "chart-show.h"

#include <cstdlib>

namespace {
void noDialogChart(void *, int, const Chart &) {}
void noWindow(const char *, void *, const char *, const Chart *, int) {}
int noWindowOpen(const char *) { return 0; }
int noBias(void) { return 0; }
void *mallocItem(size_t size) { return malloc(size); }
}  // namespace

ChartShow DefaultChartShow(void) { return ChartShow{noDialogChart, noWindow, noWindowOpen, noBias, mallocItem}; }

ChartShow chartShow = DefaultChartShow();

void InstallChartShow(const ChartShow &port) {
  const ChartShow d = DefaultChartShow();
  chartShow.inDialog = port.inDialog ? port.inDialog : d.inDialog;
  chartShow.inWindow = port.inWindow ? port.inWindow : d.inWindow;
  chartShow.windowOpen = port.windowOpen ? port.windowOpen : d.windowOpen;
  chartShow.zoneBiasMinutes = port.zoneBiasMinutes ? port.zoneBiasMinutes : d.zoneBiasMinutes;
  chartShow.allocate = port.allocate ? port.allocate : d.allocate;
}

int ChartZoneOffset(void) {
  int bias = chartShow.zoneBiasMinutes();
  if (bias < 0) bias += 1440;
  return bias * 60;
}
