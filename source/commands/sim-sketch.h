// sim-sketch: the results on the sketchpad: the table of sketch result entries of the
// current level, the pressure and flow lines drawn from it into the painter's pixel
// buffer (the window's view or the whole sketch), the moves through the time steps of the
// open SIM file, the Go To Date/Time rules of dialog 299 and the result time of the
// status bar. The file itself is sim-file's; the window glue is sim-sketch-win32.
#ifndef NORVEL_SIM_SKETCH_H
#define NORVEL_SIM_SKETCH_H

#include <cstddef>
#include <cstdint>

#include "pixel-buffer.h"
#include "prj-types.h"
#include "sim-file.h"

/* Fills SimResults.ddat for the current level from the current step (the step's time
 * record into timw first); the number of entries. */
int GetSketchResults(void);
/* Copies the record's values into the entry and clears its limit flag; with a path, its
 * direction code and the limit test (strict: above the maximum or below the minimum). */
void FillPathResultEntry(const SimPathRecord *rec, SketchResultEntry *e, const FlowPath *path);

/* What one drawing covers: cell size, the first row and column at pixel 0 (0, 0 for the
 * whole sketch), the rows and columns drawn (the window's visible ones, or the sketch's
 * for the whole image), the "result lines" setting, the two inks and the run's maxima. */
struct ResultDrawArea {
  int size;
  int topRow, leftCol;
  int rows, cols;
  int resultLines;   // 0 flow only, 1 pressure and flow, 2 pressure only
  uint32_t pressureInk, flowInk;
  float maxDp, maxFlow;
  int shiftY;        // pixels the buffer starts below the area's top (a band of a whole image)
};
/* Draws count entries; entries outside rows x cols are left out, a flagged entry marks
 * its cell (MarkCellError). */
void DrawPathResults(PixelBuffer &buf, const SketchResultEntry *entries, int count, const ResultDrawArea &area);
/* The painter's step: the current step's entries drawn over the view from (topRow,
 * leftCol), rows x cols cells, when a SIM file with path flows is open in results mode.
 * The whole-sketch image passes 0, 0, the sketch's rows and columns, and bandTop, the
 * first sketch row its buffer holds. */
void DrawSketchResults(PixelBuffer &buf, int size, int topRow, int leftCol, int rows, int cols, int bandTop);

/* Moves through the steps (ResultsState.timeIndex within SimResults.day): 1 when the
 * position changed, 0 when it could not move (at the run's ends, nothing changes). Step
 * 0 of a day is step L of the day before, so moves across midnight skip it. */
int NextTimeStep(void);
int PrevTimeStep(void);
int FirstTimeStep(void);
int LastTimeStep(void);
/* By the configured time jump (at least 2), carrying over as many days as it takes and
 * stopping at the first or last step of the run. */
int JumpTimeSteps(int ahead);
/* Moves to the step of day at time (s of the day), limited to the run's range; 1 when
 * the day was loaded. */
int GoToResultTime(int day, int32_t time);

/* "%5s/%s " of the day ("Jan01") and the time ("hh:mm:ss"). */
void ResultTimeText(char *out, size_t size, int day, int32_t time);
/* The text above in status bar part 1 (through the installed status port). */
void ShowResultTime(int day, int32_t time);
/* The current step's day and time. */
void ShowCurrentResultTime(void);

/* Dialog 299 "Go To Date/Time": the range is the open file's; the target starts at its
 * start. The dialog's fields read through these rules. */
struct GoToState {
  int day0, day1;       // first and last day of the run
  int32_t time0, time1; // its start time and end time
  int day;              // target day
  int32_t time;         // target time of day [s]
};
GoToState GoToOpen(void);
/* A new target day (clamped into the run); the time clamped on the first and last day. */
void GoToSetDay(GoToState &g, int day);
/* Earliest and latest time of day of the target day. */
int32_t GoToEarliest(const GoToState &g);
int32_t GoToLatest(const GoToState &g);
/* 1 when day lies in the run's days (a run may cross the year end). */
int GoToDayInRange(const GoToState &g, int day);

/* The command services: 4034-4037, 4111, 4112 (results mode here, wind pressure mode to
 * the wind display), each followed by the step's flows, a repaint, the result time and
 * the status text. */
int ResultNavigationCommand(int id);

/* Windows: the navigation, Go To and Results Display commands, the result time in the
 * status bar and the display's refresh (results-win32). */
void InstallResultCommands(void);

#endif

/* Dialog 299's rules over its controls (field-io): month and day combos 2323/2324, the
 * hour, minute and second edits 2248..2250; "From" 2328/2329 and 2325..2327, "To"
 * 2330/2331 and 2320..2322, both disabled. Each takes the dialog and the state. */
enum {
  IDC_GOTO_MONTH = 2323, IDC_GOTO_DAY = 2324, IDC_GOTO_HOUR = 2248, IDC_GOTO_MINUTE = 2249, IDC_GOTO_SECOND = 2250,
  IDC_GOTO_FROM_MONTH = 2328, IDC_GOTO_FROM_DAY = 2329, IDC_GOTO_FROM_HOUR = 2325,
  IDC_GOTO_TO_MONTH = 2330, IDC_GOTO_TO_DAY = 2331, IDC_GOTO_TO_HOUR = 2320
};
void GoToDlgOpen(void *d, GoToState *g);
/* A selection of the month or day combo: the date read within the run, the time clamped. */
void GoToDlgDateChanged(void *d, GoToState *g);
/* The day combo lost the focus after typing: a listed day is taken, else put back. */
void GoToDlgDayLeft(void *d, GoToState *g);
/* A time edit lost the focus: part 1 hours, 2 minutes, 3 seconds. */
void GoToDlgTimeLeft(void *d, GoToState *g, int part);
/* OK: moves to the target; 1 when the day was loaded. */
int GoToDlgOk(void *d, GoToState *g);
