// display-state: the display mode, the result viewer's state and the switches back to design.
#include "display-state.h"

#include "editor-commands.h"
#include "prj-read.h"
#include "sim-results.h"
#include "sketch-port.h"

// Holds the sketchpad's display state and switches it back to design mode. ExitResultsMode closes
// the SIM file, frees the wind data, changes the mode and then rebuilds the toolbar. Super element
// editing goes through it first, so switching it either way ends a results or wind display.
int SketchMode = MODE_DESIGN;
int WindPressureSource = WIND_USER_SET;
int SuperElementMode = 0;
ResultsStateT ResultsState = {0, -1, 0, 0, 0, 0, 0, 0};

void CloseResultsFile(void) {
  if (ResultsState.simFile == -1) return;
  resultViewer.closeSimFile();
  ResultsState.simFile = -1;
  ResultsState.pfres = ResultsState.zfres = ResultsState.zcres = 0;
  ResultsState.loaded = 0;
}

void FreeWindDisplayData(void) {
  if (SketchMode == MODE_WIND && PrjRunControl.wp != 0 && windService.freeWpcData) windService.freeWpcData();
}

void ExitResultsMode(void) {
  if (SketchMode == MODE_DESIGN) return;
  CloseResultsFile();
  FreeWindDisplayData();
  // Set after FreeWindDisplayData, which frees nothing unless the mode is still MODE_WIND.
  SketchMode = MODE_DESIGN;
  sketchPort.rebuildToolbar(0);
}

void ToggleSuperElementMode(void) {
  ExitResultsMode();
  if (!SuperElementMode) viewFlags.controlLinks = 1;
  SuperElementMode = !SuperElementMode;
}

void ToggleControlLinks(void) { viewFlags.controlLinks = !viewFlags.controlLinks; }
void ToggleRevealBelow(void) { viewFlags.revealBelow = !viewFlags.revealBelow; }
