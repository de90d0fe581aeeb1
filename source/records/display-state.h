// display-state: the sketchpad's display mode (design, results, wind pressure), the wind
// pressure source, the control super element editing switch, and the state of the result
// viewer (which result kinds the open SIM file holds). Plain state that the readers and
// painters below the mode commands (display-modes) read and set, and the switches back to
// design mode and of the view flags, which reach the SIM file, the WPC data and the
// toolbar only through the ports (sim-results, sketch-port).
#ifndef NORVEL_DISPLAY_STATE_H
#define NORVEL_DISPLAY_STATE_H

enum { MODE_DESIGN = 0, MODE_RESULTS = 1, MODE_WIND = 2 };
extern int SketchMode;
/* Wind pressure source: 0 user set (run control), 1 weather file, 2 WPC file. */
enum { WIND_USER_SET = 0, WIND_WEATHER_FILE = 1, WIND_WPC_FILE = 2 };
extern int WindPressureSource;
/* Control super element editing is on. */
extern int SuperElementMode;

/* The result viewer's state: results available (the last run ended normally or a matching
 * SIM file was opened), the SIM file handle (-1 none open), and the result kinds the open
 * file holds: path flows, zone flows (temperature, pressure, density), zone contaminants;
 * loaded: step data are loaded; timeIndex: the current step of the day; day: the current
 * result day (the step times of that day are sim-file's SimResults.simt). */
struct ResultsStateT {
  int available;
  int simFile;
  int pfres, zfres, zcres;
  int loaded;
  int timeIndex;
  int day;
};
extern ResultsStateT ResultsState;

/* Back to design mode (closing the SIM file, freeing WPC data of the wind display). */
void ExitResultsMode(void);
void ToggleSuperElementMode(void);
void ToggleControlLinks(void);
void ToggleRevealBelow(void);
/* The parts of the mode switches that the mode commands (display-modes) share: the open
 * SIM file closed through the result viewer, its result kinds cleared; the WPC data that the
 * wind display of a WPC file holds freed (nothing in another mode or source). */
void CloseResultsFile(void);
void FreeWindDisplayData(void);

#endif
