// display-modes: mode state (not yet built: design mode only).
#include "display-modes.h"

#include "editor-commands.h"

// Holds the sketchpad's mode state and its view switches. Each toggle negates its own flag, so
// calling it twice restores the setting; a simFile of -1 means that none is open.
int SketchMode = MODE_DESIGN;
int WindPressureSource = 0;
int SuperElementMode = 0;
ResultsStateT ResultsState = {0, -1, 0, 0, 0, 0};

void ExitResultsMode(void) { SketchMode = MODE_DESIGN; }
int EnterResultsMode(void) { return 0; }
void EnterWindPressureMode(int) {}
void ToggleSuperElementMode(void) { SuperElementMode = !SuperElementMode; }
void ToggleControlLinks(void) { viewFlags.controlLinks = !viewFlags.controlLinks; }
void ToggleRevealBelow(void) { viewFlags.revealBelow = !viewFlags.revealBelow; }
