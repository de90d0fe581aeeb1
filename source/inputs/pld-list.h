// pld-list: the path location list: the absolute place of every exterior airflow path and
// duct terminal that takes its wind pressure or outdoor concentrations from a WPC file, the
// path location file (".pld") written from it for the EWC-to-WPC converter, and the checks
// of the building check that compare it with the WPC file's locations.
#ifndef NORVEL_PLD_LIST_H
#define NORVEL_PLD_LIST_H

#include <cstdint>

struct FlowPath;
struct RunControl;

/* One location (pool "pld-block", label "PLDloc"), unique within 0.0015 m. */
struct PLDloc {
  PLDloc *next;
  float X, Y, Z;   // absolute (m)
  int32_t flag;    // 1 when X = Y = 0, or when the WPC file lacks the location
  uint16_t kind;   // 0 path, 1 terminal
  int32_t item;    // path or junction number
};
extern PLDloc *PLDlist;
/* Set by the WPC settings dialog when the list had entries at X = Y = 0: on closing, the
 * dialog lists them (CheckPldCoords clears it). */
extern int16_t ShowZeroCoords;

/* The place of one path that uses WPC data (its WPC flag bits set, not an AHS exhaust path)
 * into *out: X and Y, and its level's elevation plus relHt raised to the middle of a door
 * opening. 1 when the path has no such place. */
int PLDpath(PLDloc *out, const FlowPath *path);
/* Frees the list; with build set, makes it again from the paths and the exterior terminals
 * (log "Creating PLDlist:" ...) and returns the number of entries at X = Y = 0. */
int PLDterm(int build);
/* "<project>.pld" in the project's folder from the list and the settings: 0 written, 1 no
 * list (WARNING "No list of envelope openings."), 2 the file could not be made (ERROR). */
int WritePldFile(const RunControl *settings, int pressures, int species);
/* Each list entry flagged by the WPC location at its place (1 when there is none); the
 * flagged ones logged. Returns their count. */
int ListWpcMisses(void);
/* Problem entries for every exterior path and terminal whose place the WPC file lacks. */
void CheckWpcLocations(void);
/* Problem entries for every exterior path and terminal at X = Y = 0. */
void CheckWpcCoords(void);
/* The problem list made anew of every exterior path and terminal at X = Y = 0, the
 * show-zero flag cleared; the problem dialog opens (its rerun disabled) when there are any,
 * and is refreshed when open. */
void CheckPldCoords(void);
/* The building check's WPC step: 0 when every opening has its place in the WPC file. */
int CheckWpcFile(void);

#endif
