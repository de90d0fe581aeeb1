// display-modes: the sketchpad's display mode (design, results, wind pressure), the wind
// pressure source, the control super element editing switch, and the state of the result
// viewer the modes read (which result kinds the open SIM file holds). Owns entering and
// leaving the modes; the result viewer itself comes with the simulation results, so until
// then no SIM file is ever open and results are never available.
#ifndef NORVEL_DISPLAY_MODES_H
#define NORVEL_DISPLAY_MODES_H

enum { MODE_DESIGN = 0, MODE_RESULTS = 1, MODE_WIND = 2 };
extern int SketchMode;
/* Wind pressure source: 0 user set (run control), 1 weather file, 2 WPC file. */
extern int WindPressureSource;
/* Control super element editing is on. */
extern int SuperElementMode;

/* The result viewer's state: results available (the last run ended normally or a matching
 * SIM file was opened), the SIM file handle (-1 none open), and the result kinds the open
 * file holds: path flows, zone flows (temperature, pressure, density), zone contaminants. */
struct ResultsStateT {
  int available;
  int simFile;
  int pfres, zfres, zcres;
  int loaded;
};
extern ResultsStateT ResultsState;

void ExitResultsMode(void);
int EnterResultsMode(void);
void EnterWindPressureMode(int flag);
void ToggleSuperElementMode(void);
void ToggleControlLinks(void);
void ToggleRevealBelow(void);

#endif
