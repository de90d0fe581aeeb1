// display-modes: entering the sketchpad's display modes (their state, and the switches
// back to design mode and of the view flags, are display-state's) and the main window's
// mode commands (Normal, Results and Wind Pressure Mode, the wind pressure source, Control
// Links, Reveal Level Below). The SIM file and the wind pressures are reached through
// sim-results; until a result viewer is installed there no SIM file is ever open and
// results are never available.
#ifndef NORVEL_DISPLAY_MODES_H
#define NORVEL_DISPLAY_MODES_H

#include "display-state.h"

/* Opens the SIM file and enters results mode; the results-available flag, 0 when results
 * mode was not entered (after the WARNING "SketchPad results not available." when there
 * are none). */
int EnterResultsMode(void);
void EnterWindPressureMode(int flag);

/* The main window's mode commands. */
void NormalModeCommand(void);         // 300
void ResultsModeCommand(void);        // 301: toggles results mode
void WindPressureModeCommand(void);   // 302: toggles wind pressure mode
void WindSourceCommand(int id);       // 4122 user set, 4121 weather file, 4120 WPC file
void ControlLinksCommand(void);       // 4071
void RevealBelowCommand(void);        // 400
/* After a species change (the species dialogs, the Data and Library Manager): in results
 * mode, results the change closed leave results mode, and a changed contaminant list
 * closes the Results Display, whose rows are the species. */
void ResultsAfterSpeciesChange(int changed);
/* Installs the commands above as command services (editor-commands); the main window
 * calls it once its children exist. */
void InstallModeCommands(void);

#endif
