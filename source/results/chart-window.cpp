// chart-window: the chart window family's table.
#include "chart-window.h"

#include <algorithm>
#include <cstring>

// Describes the chart windows by class name, finds a class's row, and works out where each chart
// sits in its window.
const ChartWindowKind ChartWindowKinds[6] = {
    {"wndclsWSched", {"WkChart1", "WkChart2"}, "MS Sans Serif", "Week Schedule: ", 600, 375, 0},
    {"wndclsDSched", {"DayChart", nullptr}, "MS Sans Serif", "Day Schedule: ", 600, 375, 0},
    {"wndclsNorvelGraph", {"NorvelChart", nullptr}, "Times New Roman", "Transient Contaminant Results", 800, 500, 1},
    {"wndclsAirflowGraph", {"AirflowChart", nullptr}, "Times New Roman", "Transient Airflow Results", 800, 500, 1},
    {"wndclsExposGraph", {"ExposChart", nullptr}, "Times New Roman", "Transient Exposure Results", 800, 500, 1},
    {"wndclsGraph", {"Chart", nullptr}, "MS Sans Serif", "", 800, 500, 1},
};

// The match is exact and case-sensitive; a null or unknown name gives null. The result points into
// the static table.
const ChartWindowKind *FindChartWindowKind(const char *className) {
  for (const ChartWindowKind &k : ChartWindowKinds)
    if (className && strcmp(k.className, className) == 0) return &k;
  return nullptr;
}

void ChartPlaceInClient(int clientW, int clientH, int index, int count, int *x, int *y, int *w, int *h) {
  const int MARGIN = 7;
  // A client area under 14 pixels gives size 0, not a negative one.
  int width = std::max(0, clientW - 2 * MARGIN), height = std::max(0, clientH - 2 * MARGIN);
  *x = MARGIN;
  *w = width;
  if (count < 2) {
    *y = MARGIN;
    *h = height;
    return;
  }
  // The lower chart takes the odd pixel: for clientH 375, height is 361, so the upper gets 180 and
  // the lower 181 from y = 187.
  int half = height / 2;
  *y = MARGIN + (index ? half : 0);
  *h = index ? height - half : half;
}
