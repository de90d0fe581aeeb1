// chart-show: the chart port and the plain form of its memory.
#include "chart-show.h"

#include <cstdlib>

void *ChartAllocate(size_t size) { return malloc(size); }

ChartShow chartShow;

int ChartZoneOffset(void) {
  int bias = chartShow.zoneBiasMinutes();
  if (bias < 0) bias += 1440;
  return bias * 60;
}
