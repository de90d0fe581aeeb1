// display-modes: the sketchpad's display mode (design, results, wind pressure), the wind
// pressure source, the control super element editing switch, and the state of the result
// viewer the modes read (which result kinds the open SIM file holds). Owns entering and
// leaving the modes and the main window's mode commands (Normal, Results and Wind Pressure
// Mode, the wind pressure source, Control Links, Reveal Level Below). The SIM file and the
// wind pressures are reached through sim-results; until a result viewer is installed there
// no SIM file is ever open and results are never available.
#ifndef NORVEL_DISPLAY_MODES_H
#define NORVEL_DISPLAY_MODES_H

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
/* Opens the SIM file and enters results mode; the results-available flag, 0 when results
 * mode was not entered (after the WARNING "SketchPad results not available." when there
 * are none). */
int EnterResultsMode(void);
void EnterWindPressureMode(int flag);
void ToggleSuperElementMode(void);
void ToggleControlLinks(void);
void ToggleRevealBelow(void);

/* The main window's mode commands. */
void NormalModeCommand(void);         // 300
void ResultsModeCommand(void);        // 301: toggles results mode
void WindPressureModeCommand(void);   // 302: toggles wind pressure mode
void WindSourceCommand(int id);       // 4122 user set, 4121 weather file, 4120 WPC file
void ControlLinksCommand(void);       // 4071
void RevealBelowCommand(void);        // 400
/* Installs the commands above as command services (editor-commands); the main window
 * calls it once its children exist. */
void InstallModeCommands(void);

#endif
