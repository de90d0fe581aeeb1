// check-model: the checks of the full building check that look at the drawing and the
// lists: one level's cells, the airflow network's tie to the ambient, the value file names,
// the one-dimensional zones and the duct junctions between levels. Every problem becomes an
// entry of the building check's list at the icon of the item concerned (AddCheckError).
#ifndef NORVEL_CHECK_MODEL_H
#define NORVEL_CHECK_MODEL_H

#include <cstdint>

/* A problem at the icon of item nr of a Find kind (find-item); without an icon the entry
 * has no cell (level null), so the list still shows it. */
void AddCheckErrorAt(int32_t nr, int kind, const char *text);

/* The current level: zone fill, undefined zones and icons, zero volumes, items in the
 * ambient, paths between levels and walls, the duct layer (CheckDuctLayer); when all those pass,
 * the control cells (ctrl-links CheckActuatorLink). Nonzero on errors. */
int CheckLevel(void);
/* Zones and junctions reached from the ambient only through variable flow links; the
 * unlinked ones are listed at their icons on the highest level holding any, which is left
 * current. Nonzero when anything is unlinked. */
int CheckConnectivity(void);
/* Items with a continuous or discrete value name: the value file must be set and its
 * header (values-file) hold the name. Nonzero on errors. */
int CheckCdvfNames(void);
/* One-dimensional zones: axis and cell lengths, and every item placed in one lies within
 * its axis. 1 when acceptable, 0 at the first error. */
int Check1DZones(void);
/* The duct junction or terminal at (row, col) of the current level against the level
 * below (one that goes down needs one below that goes up, and the reverse) and against the
 * ducts drawn beside it that join it (a piece that passes by or turns away does not): a
 * junction 158 needs two or more, 159 and 160 one or more, a terminal 162 exactly one;
 * nothing connects upward from the top level. Nonzero when not; a problem entry while the
 * building check runs, else a box (the first problem only). */
int CheckJunctionLinks(int row, int col);
/* The duct layer of the current level: every open end of a duct line (a piece whose end
 * joins neither the next piece nor a junction or terminal, or runs off the sketch): "Error:
 * Duct segment <n> has an open end." (a line without a segment: "Error: Duct line has an
 * open end.") at the open end's cell (a line run off the sketch where it leaves the
 * cells the cursor reaches: rows 1..rows-2, columns 1..columns-2); then CheckJunctionLinks for every cell holding a
 * junction or terminal here or on the level below (newer in the list, so shown first).
 * Nonzero when anything was found. */
int CheckDuctLayer(void);

#endif
