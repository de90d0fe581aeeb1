// run-command: Run Simulation (4026) and Run Building Check (4024) from the first input
// check to results mode after the engine has ended: the checks of the input files the run
// control names, the building check, the save, the size question, the engine started as
// a child process (engine-process) with the project's path, the editor greyed while it
// runs, its end read every 50 ms, and the end reported. The steps are plain code over
// tables, the process (engine-process), the window side below and the sketch port (the
// toolbar, the wait cursor, the picture, the Results Display), so a test drives them with
// fakes; run-command-win32 installs the windows' table and the commands.
#ifndef NORVEL_RUN_COMMAND_H
#define NORVEL_RUN_COMMAND_H

#include "ports.h"
#include <cstdint>
#include <string>

/* 1 from a successful start until the engine's end has been seen. While it is set every
 * main window command and the right click only beep. */
extern int SimRunning;

/* The window side of a run. Until the shell installs it every member does nothing
 * (fileExists: nothing exists; save: refused (1); untitled: no). */
struct RunUi {
  /* Every top-level item of the main menu by position (the menu bar redrawn). */
  void (*enableMenus)(int on) = portNone;
  void (*enableSketchpad)(int on) = portNone;
  /* The tool windows that are open: Building Check Problems, Sketch Navigator, Find &
   * Replace and Find. */
  void (*enableToolWindows)(int on) = portNone;
  /* The watch timer (50 ms) on the main window, calling SimWatchTick. */
  void (*startTimer)(void) = portNone;
  void (*killTimer)(void) = portNone;
  int (*fileExists)(const char *path) = portNone;
  /* Save (command 102, code 2: no renumbering check; Save As for an untitled project):
   * 0 when the project file was written, else non-zero (failed, or Save As cancelled). */
  int (*save)(void) = portGives<1>;
  /* The main window's title still reads untitled. */
  int (*untitled)(void) = portNone;
  /* Command 301, Results Mode. */
  void (*resultsMode)(void) = portNone;
  /* A line for the editor's log. */
  void (*log)(const char *text) = portNone;
  /* The engine's full path: NORVELX3.exe in the editor's own folder. */
  std::string (*enginePath)(void) = portNone;
};
extern RunUi runUi;

/* Run Simulation (4026) or Run Building Check (4024). Returns 0 when a run was started (or
 * the check passed and the project was saved, for 4024), else 1. */
int RunSimulationCmd(int id);
/* Builds the command line and starts the engine in the project's folder (where the checks
 * found its inputs); greys the editor and starts the watch. 0
 * when started, else 1 after its ERROR (nothing started, nothing greyed). */
int StartSimulation(void);
/* The watch timer's tick: nothing while the engine runs; at its end (its handle signalled,
 * or a failed wait: an abnormal end) the handle closed, the end reported, the editor
 * enabled and OnSolverExit. */
void SimWatchTick(void);
/* After the engine's end: results available for status 0 and SIM_END_INPUT_ERRORS; after
 * any other end the earlier SIM file the engine kept (when there is one) is available,
 * bound to the species of its columns before the run, as after an Open; the
 * elapsed time logged, the balance results after a duct balance run, then results mode
 * (Command 301). */
void OnSolverExit(uint32_t exitCode);
/* The status a failed wait or an unreadable exit code stands for (an abnormal end). */
enum : uint32_t { SIM_END_UNKNOWN = 0xFFFFFFFFu };
/* The engine's status of a run that finished with errors (refused input values, a solver's
 * ERROR, an airflow solve that did not converge, a name not found): finished, its results
 * kept and offered. 1 is a stop by
 * the user, 2 and above (but this) an abnormal end. */
enum : uint32_t { SIM_END_INPUT_ERRORS = 3 };
/* 1 when the main window may run a command now; 0 while the engine runs. */
int SimCommandAllowed(void);

#endif
