// plot-combos: the level and zone combos of the chart control dialogs (until the export
// dialog's own land).
#ifndef NORVEL_PLOT_COMBOS_H
#define NORVEL_PLOT_COMBOS_H

#include "field-io.h"

struct Level;
struct Zone;

Level *PlotLevelCombo(FieldHandle combo, const char *levelName);
Zone *PlotZoneCombo(FieldHandle combo, const char *zoneName, const Level *level);

#endif
