// results-display: what the Results Display window (dialog 221) shows for the item under
// the sketchpad cursor at the current step: the zone's airflows exchanged with every
// adjacent zone, the ducts and the ambient, and the concentrations of a zone, the ambient,
// a junction or a terminal; the occupant's pointer to the exposure results. Portable: the
// texts are built here from sim-file's records through each item's bound SIM index; the
// window glue (results-display-win32) only puts them into the controls.
#ifndef NORVEL_RESULTS_DISPLAY_H
#define NORVEL_RESULTS_DISPLAY_H

#include <cstdint>
#include <string>

/* Item kinds of the refresh (the initialisation message's lparam). */
enum { RD_ZONE = 32, RD_OCCUPANT = 131, RD_JUNCTION = 1024 };

struct ResultsDisplayView {
  std::string type, number, level, name;   // 1843, 1129, 1130, 1131
  std::string concCaption, flowCaption;    // 1848, 1850
  std::string conc, flows;                 // 1847, 1849
  bool showFlows, showFlowCaption;         // 1849, 1850
  bool showAverage, showMaximum, showHeadings;   // 1851, 1852, 1888
};

/* The view of item number (zone: -1 the ambient; junction or terminal; occupant) of that
 * kind; 0 for another kind (nothing to show). */
int BuildResultsDisplay(int kind, int32_t number, ResultsDisplayView *v);

/* The texts of the two panes for a zone and for a junction (sim-view prints them). */
std::string ZoneAirflowText(int32_t zone);
std::string ConcentrationText(int simNode, bool ambient);

#endif
