// run-command: the run's checks, the engine's start and watch, and its end.
#include "run-command.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Utils.h"
#include "building-check.h"
#include "contaminant-order.h"
#include "contaminants.h"
#include "display-state.h"
#include "editor-services.h"
#include "engine-process.h"
#include "error-trap.h"
#include "item-dialogs.h"
#include "levels.h"
#include "ports.h"
#include "prj-read.h"
#include "project-path.h"
#include "result-kinds.h"
#include "run-checks.h"
#include "run-control-modes.h"
#include "show-message.h"
#include "sketch-port.h"
#include "sketch-status.h"
#include "time-convert.h"
#include "values-file.h"

int SimRunning = 0;
RunUi runUi;

namespace {

/* The engine being watched and the run clock. */
struct RunState {
  void *process;
  float clock;  // s, elapsedSec time stamp at the command's start
};
RunState run = {nullptr, 0.0f};

int named(const char *file) { return file[0] && strcmp(file, "null") != 0; }

int inputExists(const char *name) {
  char path[PRJ_PATHLEN * 2];
  if (ProjectInputPath(name, path, sizeof path)) return 0;
  return runUi.fileExists(path);
}

/* A stop of the command: the Results Display window closed. */
int stop() {
  sketchPort.closeResultsDisplay();
  return 1;
}

/* The weather (kind 0) or contaminant (kind 1) file of the run: 0 when usable. */
int timeFileUsable(const char *name, int kind) {
  if (!inputExists(name)) {
    ReportInvalidTimeFilePath(name, kind);
    return 1;
  }
  char path[PRJ_PATHLEN * 2];
  ProjectInputPath(name, path, sizeof path);
  int first, last;
  if (CheckTimeFileHeader(path, kind, &first, &last)) {
    ShowMessage(ERROR_SEV, kind ? "The contaminant file header is not valid." : "The weather file header is not valid.", "");
    return 1;
  }
  return 0;
}

/* A values file's period must hold every simulated day (walking over the year end). */
int valuesCover(const CdvfHeader &h, const char *message) {
  if (h.count <= 0) return 1;
  const RunControl &rc = PrjRunControl;
  if (!DaysNotCovered(rc.date_0, rc.date_1, h.startDay, h.endDay)) return 1;
  ShowMessage(ERROR_SEV, message, "");
  return 0;
}

void enableToolbar(int on) {
  if (!on) {
    sketchPort.enableToolbar(0, 0, 0, 0, 0, 0, 0, 0);
    return;
  }
  const Level *l = Levels.current;  // the level arrows follow the current level
  sketchPort.enableToolbar(1, 1, 1, 1, 1, l && l->next ? 1 : 0, l && l->prev ? 1 : 0, 1);
}

/* The editor greyed (0) while the engine runs, or enabled again (1). */
void enableEditor(int on) {
  if (!on) enableToolbar(0);
  runUi.enableMenus(on);
  SimRunning = !on;
  runUi.enableSketchpad(on);
  if (on) enableToolbar(1);
  runUi.enableToolWindows(on);
}

/* ".prj" ends a whole project path; anything else was cut or never named. */
int wholeProjectPath(const char *path) {
  size_t n = strlen(path);
  return n > 4 && n < sizeof ProjectPath - 1 && (strcmp(path + n - 4, ".prj") == 0 || strcmp(path + n - 4, ".PRJ") == 0);
}

}  // namespace

int SimCommandAllowed(void) { return !SimRunning; }

int RunSimulationCmd(int id) {
  if (SimRunning) return 1;  // one engine at a time: its end would never be seen
  const RunControl &rc = PrjRunControl;
  run.clock = elapsedSec(0.0f);
  ResultsState.available = 0;
  ExitResultsMode();
  if (named(rc.wpcFile) && !inputExists(rc.wpcFile)) {
    // A refusal, as a missing values file's: the run is not made.
    ShowMessage(ERROR_SEV, "WPC file not found.\n", ProjectInputShownPath(rc.wpcFile).c_str(),
                "\nThe project was not run.", "");
    return stop();
  }
  SketchWaitCursor(1);
  int problems = BuildingCheck(1);
  SketchWaitCursor(0);
  if (problems) {
    SketchRepaint();
    return stop();
  }
  const AfMode af = af_mode_of(rc.sim_af);
  const MfMode mf = mf_mode_of(rc.sim_mf);
  if (named(rc.wthFile) && af == AfMode::Transient && timeFileUsable(rc.wthFile, 0)) return stop();
  if (named(rc.ctmFile) && mf > MfMode::Steady && timeFileUsable(rc.ctmFile, 1)) return stop();
  if (af > AfMode::Steady || mf > MfMode::Steady) {
    if (!valuesCover(ProjectCvfHeader, "CVF does not include entire simulation period")) return stop();
    if (!valuesCover(ProjectDvfHeader, "DVF does not include entire simulation period")) return stop();
  }
  // The engine reads the file on disk: a run goes on only from a saved project.
  if (runUi.save() != 0) return stop();
  if (id == 4024) return 0;
  const double mb = EstimateSimFileSize();
  if (mb >= 4096.0) {
    char q[320];
    snprintf(q, sizeof q,
             "The size of the simfile will be: %.4g Megabytes. Windows 98 is unable to handle sim files which are that "
             "large. Do you want to run the simulation?",
             mb);
    if (!AskItemQuestion(q)) {
      BuildSketchStatusText();
      return stop();
    }
  }
  if (runUi.untitled()) return stop();
  return StartSimulation();
}

int StartSimulation(void) {
  if (SimRunning) return 1;  // one engine at a time
  if (!wholeProjectPath(ProjectPath)) {
    ShowMessage(ERROR_SEV, "The project path is not complete: ", ProjectPath, "");
    return 1;
  }
  // An earlier result the user marked read-only: the engine would refuse it before any work.
  const std::string readOnly = readOnlyResultAt(std::string(ProjectPath, strlen(ProjectPath) - 4));
  if (!readOnly.empty()) {
    ShowMessage(ERROR_SEV, "The result file ", readOnly.c_str(),
                " is read-only; the project was not run. Make it writable or remove it, then run the project again.",
                "");
    return 1;
  }
  const std::string engine = runUi.enginePath();
  const int dialog = PrjRunControl.doDlg != 0;
  int why = START_OK;
  // Started in the project's folder, where the checks above found its inputs: the engine
  // reads a name without a folder from its own current folder.
  void *p = StartProgram({engine, ProjectPath, dialog ? "-d" : "-c"}, ProjectFolderPath(), dialog, &why);
  if (!p) {
    if (why == START_NO_LINE)
      ShowMessage(ERROR_SEV, "The engine's command line would be longer than Windows takes: ", ProjectPath, "");
    else
      ShowMessage(ERROR_SEV, "NORVELX3", ".exe was not found in the NorvelW directory.", "");
    return 1;
  }
  run.process = p;
  enableEditor(0);
  runUi.startTimer();
  return 0;
}

void SimWatchTick(void) {
  if (!run.process) return;
  uint32_t code = SIM_END_UNKNOWN;
  switch (engineProcess.state(run.process)) {
    case PROCESS_RUNNING: return;
    case PROCESS_ENDED:
      if (!engineProcess.exitCode(run.process, &code)) code = SIM_END_UNKNOWN;
      break;
    default: break;  // a failed wait: an abnormal end
  }
  engineProcess.close(run.process);
  run.process = nullptr;
  if (code == SIM_END_INPUT_ERRORS)
    ShowMessage(WARNING, "NORVELX.EXE: simulation finished with errors; see the run log (.xlog).", "");
  else if (code > 1)
    ShowMessage(ERROR_SEV, "NORVELX.EXE: simulation terminated abnormally.", "");
  else if (code == 1)
    ShowMessage(NOTE, "NORVELX.EXE: simulation terminated by user.", "");
  runUi.killTimer();
  enableEditor(1);
  OnSolverExit(code);
}

void OnSolverExit(uint32_t exitCode) {
  // A run that finished with errors kept its results: they are offered as after a plain
  // success (the run log tells what was refused or went wrong). Only a run that kept its results
  // gives the SIM file the columns of the file it ran: after a stop or a FATAL the SIM file
  // beside the project, if any, is the one from before, read under the species it was made
  // with and offered as after an Open (the results command checks it against the project
  // first).
  if (exitCode == 0 || exitCode == SIM_END_INPUT_ERRORS) {
    ContaminantsRun();
    ResultsState.available = 1;
  } else {
    char sim[PRJ_PATHLEN * 2];
    ResultsState.available = ProjectName[0] &&
                             snprintf(sim, sizeof sim, "%s%s%s.sim", ProjectDrive, ProjectFolder, ProjectName) <
                                 (int)sizeof sim &&
                             runUi.fileExists(sim);
  }
  run.clock = elapsedSec(run.clock);
  char line[80];
  snprintf(line, sizeof line, "\nTime to check/save/simulate: %6.2f s\n\n", (double)run.clock);
  runUi.log(line);
  // The engine ends a balance run with problems with status 2: its balance file tells.
  const bool balanced = af_mode_of(PrjRunControl.sim_af) == AfMode::DuctBalance;
  if (balanced) windowEvents.importBalanceResults();
  ExitResultsMode();
  runUi.resultsMode();
}
