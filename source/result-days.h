// result-days: what every result chart's loader does around the SIM file's days: the plot
// days in order (over the year end), the shown result step made current again after a
// load has positioned other days, and plot arrays whose failure a loader reports
// ("Not enough memory to show graph.") instead of ending the editor.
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

/* v as count values of fill; false (v as it was) when they cannot be had. */
bool AllocatePlotArray(std::vector<double> &v, size_t count, double fill = 0.0);
/* Test hook: nonzero refuses a plot array of that many bytes. */
extern int (*CtmPlotAllocRefused)(size_t bytes);

#endif
