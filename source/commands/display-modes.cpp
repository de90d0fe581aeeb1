// display-modes: mode state, entering and leaving the modes, and the mode commands.
#include "display-modes.h"

#include <initializer_list>

#include "building-check.h"
#include "editor-commands.h"
#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-read.h"
#include "show-message.h"
#include "sim-results.h"
#include "sim-species.h"
#include "sketch-port.h"
#include "sketch-status.h"

namespace {

void toolbarSet(int results) {
  sketchPort.rebuildToolbar(results);
}
/* The level arrows always follow the current level: a rebuilt button set starts with every
 * button enabled. */
void enableToolbar(int file, int clipboard, int find, int drawing, int links, int cell) {
  const Level *l = Levels.current;
  sketchPort.enableToolbar(file, clipboard, find, drawing, links, l && l->next ? 1 : 0, l && l->prev ? 1 : 0, cell);
}
void enableAllToolbar() { enableToolbar(1, 1, 1, 1, 1, 1); }
/* The sketchpad and the navigator. */
void redraw() {
  SketchRepaint();
  SketchRepaintNavigator();
}

/* The SIM file check (mode 0) or open (mode 1); without a result viewer there is no file. */
int openSimFile(int mode) {
  return resultViewer.openSimFile(ProjectName, mode);
}

void computeWindPressures(int flag) {
  windService.computeWindPressures(flag);
}

/* Weather and WPC sources step through records: they show the results toolbar. */
int windSourceHasSteps() { return WindPressureSource != WIND_USER_SET; }

/* Leaving results or wind pressure mode by command. */
void leaveSteps() {
  ExitResultsMode();
  sketchPort.closeResultsDisplay();
  enableAllToolbar();
  sketchPort.showPosition();
  BuildSketchStatusText();
  redraw();
}

int commandService(void *, int id, int) {
  switch (id) {
    case 300: NormalModeCommand(); break;
    case 301: ResultsModeCommand(); break;
    case 302: WindPressureModeCommand(); break;
    case 4120:
    case 4121:
    case 4122: WindSourceCommand(id); break;
    case 4071: ControlLinksCommand(); break;
    case 400: RevealBelowCommand(); break;
    default: return 0;
  }
  return 1;
}

}  // namespace

int EnterResultsMode(void) {
  if (SketchMode == MODE_RESULTS) return ResultsState.available;
  // Every results view shows the results of this mode: a commit of them an engine's end cut
  // short since they were last looked at is finished or undone first, so that they are one run's.
  if (SettleProjectResults() != 0) {
    ResultsState.available = 0;
    return 0;
  }
  if (PlacedItemsModified) {
    // Compare the SIM file with the model as it will be numbered.
    BuildingCheck(0);
    ResultsState.available = openSimFile(0) == 0;
    if (resultViewer.openEbwFile(ProjectName, 0) == 0) ResultsState.available = 1;
  }
  if (!ResultsState.available) {
    ShowMessage(WARNING, "SketchPad results not available.", "");
    return 0;
  }
  if (openSimFile(0)) return 0;
  if (openSimFile(1)) {
    ResultsState.available = 0;
    return 0;
  }
  FreeWindDisplayData();
  SketchMode = MODE_RESULTS;
  ResultsState.timeIndex = 0;
  toolbarSet(1);
  return ResultsState.available;
}

void EnterWindPressureMode(int flag) {
  if (SketchMode == MODE_WIND) return;
  CloseResultsFile();
  SketchMode = MODE_WIND;
  computeWindPressures(flag);
  toolbarSet(windSourceHasSteps());
}

void NormalModeCommand(void) {
  if (SketchMode == MODE_DESIGN) return;
  ExitResultsMode();
  enableToolbar(1, 1, 1, 1, 1, 1);
  redraw();
  sketchPort.showPosition();
  BuildSketchStatusText();
}

void ResultsAfterSpeciesChange(int changed) {
  if (SketchMode != MODE_RESULTS) return;
  if (changed || ResultsState.simFile < 0 || !ResultsState.available) sketchPort.closeResultsDisplay();
  if (ResultsState.simFile < 0 || !ResultsState.available) NormalModeCommand();
}

void ResultsModeCommand(void) {
  if (!ResultsState.available) {
    ShowMessage(WARNING, "SketchPad results not available.", "");
    leaveSteps();
    return;
  }
  if (SketchMode == MODE_RESULTS) {
    leaveSteps();
    return;
  }
  sketchPort.drawingToolsOff();
  int entered = EnterResultsMode();
  enableToolbar(1, 0, 1, 1, 1, 1);
  if (!entered) {
    leaveSteps();
    return;
  }
  if (ResultsState.pfres) {
    resultViewer.readStepFlows();
    sketchPort.showResultTime();
  }
  redraw();
}

void WindPressureModeCommand(void) {
  if (SketchMode == MODE_WIND) {
    ExitResultsMode();
    enableAllToolbar();
    if (!ResultsState.pfres) sketchPort.showPosition();
    BuildSketchStatusText();
    redraw();
    return;
  }
  sketchPort.drawingToolsOff();
  if (WindPressureSource == WIND_WPC_FILE) windService.setWpcFlags();
  EnterWindPressureMode(1);
  sketchPort.closeResultsDisplay();
  enableToolbar(1, 0, 1, 0, 0, 1);
  if (windSourceHasSteps())
    sketchPort.showResultTime();
  else
    sketchPort.showPosition();
  BuildSketchStatusText();
  redraw();
}

void WindSourceCommand(int id) {
  WindPressureSource = id == 4122 ? WIND_USER_SET : id == 4121 ? WIND_WEATHER_FILE : WIND_WPC_FILE;
  if (SketchMode != MODE_WIND) return;
  if (WindPressureSource == WIND_WPC_FILE) windService.setWpcFlags();
  computeWindPressures(1);
  if (windSourceHasSteps())
    sketchPort.showResultTime();
  else
    sketchPort.showPosition();
  toolbarSet(windSourceHasSteps());
  BuildSketchStatusText();
  redraw();
}

void ControlLinksCommand(void) {
  ToggleControlLinks();
  if (!ResultsState.pfres && !(SketchMode == MODE_WIND && windSourceHasSteps())) sketchPort.showPosition();
  BuildSketchStatusText();
  redraw();
}

void RevealBelowCommand(void) {
  ToggleRevealBelow();
  redraw();
}

void InstallModeCommands(void) {
  for (int id : {300, 301, 302, 4120, 4121, 4122, 4071, 400}) SetCommandService(id, commandService);
}
