// result-graph: the generic chart window's description, its showing hook and the plot
// arrays' allocation.
#include "result-graph.h"

#include <cmath>
#include <new>
#include <stdexcept>

#include "UNITS.h"
#include "error-trap.h"

int (*ShowGraphHook)(void *owner, const PlotDescription &d, const PlotOptions &o) = nullptr;
LastGraphT LastGraph;
int GraphAllocFailAfter = -1;

int ShowResultGraph(void *owner, const PlotDescription &d, const PlotOptions &o) {
  LastGraph.description = d;
  LastGraph.options = o;
  LastGraph.shown++;
  return ShowGraphHook ? ShowGraphHook(owner, d, o) : 0;
}

int AllocGraphArray(std::vector<double> &v, size_t n, double fill, const char *source) {
  bool failed = false;
  if (GraphAllocFailAfter == 0) {
    failed = true;
    GraphAllocFailAfter = -1;
  } else {
    if (GraphAllocFailAfter > 0) GraphAllocFailAfter--;
    try {
      v.assign(n, fill);
    } catch (const std::bad_alloc &) {
      failed = true;
    } catch (const std::length_error &) {
      failed = true;
    }
  }
  if (!failed) return 1;
  v.clear();
  v.shrink_to_fit();
  errorReport(ERROR_SEV, source, 0, "Not enough memory to show graph.", "");
  return 0;
}

double GraphShownValue(double si, int kind, int unit, const Species *species) {
  if (si >= CHART_HOLE || !std::isfinite(si)) return CHART_HOLE;
  const Species *kept = unitSpecies;
  if (species) unitSpecies = species;
  double v = ConvertUnits(si, 1, kind, ShownUnitIndex(kind, unit));
  unitSpecies = kept;
  return v;
}
