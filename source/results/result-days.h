// result-days: what every result chart's loader does around the SIM file's days: the plot
// days in order (over the year end) and the shown result step made current again after a
// load has positioned other days. (Their plot arrays are ChartAllocArray's.)
#ifndef NORVEL_RESULT_DAYS_H
#define NORVEL_RESULT_DAYS_H

#include <cstddef>
#include <vector>

/* The plot days from `from` to `to` in order, over the year end when to < from; none when
 * either is not a day of the year. */
std::vector<int> ChartPlotDays(int from, int to);

/* While it lives: the day and step the sketchpad shows, positioned again at its end. */
struct ShownResultStep {
  int day, ti, loaded;
  ShownResultStep();
  ~ShownResultStep();
  ShownResultStep(const ShownResultStep &) = delete;
  ShownResultStep &operator=(const ShownResultStep &) = delete;
};

#endif
