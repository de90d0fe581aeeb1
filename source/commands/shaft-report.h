// shaft-report: the shaft report: picking a shaft zone and two path icons on the sketchpad
// (the pick state the sketchpad's clicks, right button and Esc drive), the table of the
// two paths' flows level by level at the shown step, and the rules of dialog 218 "Shaft
// Report" over plain controls (units, table, "Save As..."). The dialog window is
// shaft-report-win32's, opened through a hook.
#ifndef NORVEL_SHAFT_REPORT_H
#define NORVEL_SHAFT_REPORT_H

#include <cstdio>
#include <string>
#include <vector>

#include "prj-types.h"

/* The pick: -1 idle (the process starts so), 0 after a report or a cancel at the last
 * step, 1 waiting for the shaft zone, 2 for the first path, 3 for the second. */
extern int ShaftReportState;

/* What was picked: sketchpad cells (row, column), the shaft's top and bottom levels and
 * its number of levels. A path cell of row 0 is "no path". */
struct ShaftPick {
  int zoneRow, zoneCol;
  int pathRow[2], pathCol[2];
  Level *top, *bottom;
  int levels;
};
extern ShaftPick shaftPick;

/* One pick step at the cursor cell (step 0 starts); the next step. A wrong cell beeps
 * and keeps the step; the third pick opens the report (windowEvents.shaftReport) and gives 0. */
int ShaftReportPick(int step);
/* The right button or Esc while picking: steps 1 and 2 end the pick (state -1); at step 3
 * the report opens with the first path only (state 0). */
void ShaftReportCancel(void);
/* Command 4054: the drawing tools off; unless a pick is under way, the NOTE with the
 * steps and the pick starts. */
int GenerateShaftReportCommand(void);

/* The table at the shown step in flow unit and pressure unit indexes (indexes outside
 * their kind show SI): 2d + 1 lines of at most 68 characters. A path record that cannot
 * be read stops at its level, the lines after it left as they were. */
void FormatShaftTable(std::vector<std::string> &lines, int flowUnit, int pressureUnit);
/* The file's heading line for those units. */
std::string ShaftHeading(int flowUnit, int pressureUnit);
/* Writes the report file: project line, heading, table. 0 when written whole; otherwise
 * an ERROR naming the file, which is removed. */
int WriteShaftReport(const char *path, const std::vector<std::string> &lines, int flowUnit, int pressureUnit);

/* Dialog 218's controls and rules. */
enum {
  IDD_SHAFT_REPORT = 218, IDC_SHAFT_FLOW_UNITS = 1743, IDC_SHAFT_PRESSURE_UNITS = 1498, IDC_SHAFT_TABLE = 1785,
  IDC_SHAFT_SAVE = 1466
};
/* The unit combos filled with the current units, the table formatted and shown. */
void ShaftDlgOpen(void *d, std::vector<std::string> &lines);
/* A new selection in a units combo: the program's unit changes, the table is redone. */
void ShaftDlgUnits(void *d, std::vector<std::string> &lines, int id);
/* "Save As...": 1 when a file was written. */
int ShaftDlgSave(void *d, const std::vector<std::string> &lines);
/* The program-wide flow and pressure unit indexes the table shows. */
int ShaftFlowUnit(void);
int ShaftPressureUnit(void);

#endif
