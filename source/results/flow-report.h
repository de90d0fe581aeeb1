// flow-report: the airflow outputs of the open SIM file as text files: the report of every
// path at one time, the zone-to-zone flow table at one time and averaged over a period, the
// flow series of one path; the report headers the contaminant reports share; the step of a
// time and the walk over a period that every output uses. Knows no window: the Export Data
// dialog creates the file (CreateReportFile) and hands it to a writer.
#ifndef NORVEL_FLOW_REPORT_H
#define NORVEL_FLOW_REPORT_H

#include <cstdint>
#include <cstdio>
#include <vector>

struct SimPathRecord;
struct Level;
struct Zone;

/* Opens a report to replace path ("w"): written into a new file beside it (a name no file
 * holds: a file of the user's is never taken over or removed), which replaces
 * path when the writer finishes it (FinishReportFile), so that a link of path's name is
 * replaced, never written through, and a failed write leaves path as it was. An existing path
 * that is not a regular file (a FIFO, a device, a folder) is refused: ERROR "Not a regular
 * file, not written: PATH", nothing made, nothing waited for. A file marked read-only is
 * kept as it is, flag and all: ERROR "The file PATH is read-only; it was not written." Null
 * after an ERROR naming the file. */
FILE *CreateReportFile(const char *path);
/* Closes a writer's file: 0 when every write and the close went through (a file of
 * CreateReportFile then replaces path); otherwise an ERROR naming the file and 1: the
 * report of CreateReportFile is dropped, path left as it was; a file the caller opened
 * itself is removed. */
int FinishReportFile(FILE *file, const char *path);
/* Ends a writer's file: FinishReportFile when everything was written (whole), else the
 * file is dropped as DropReportFile does and path left as it was; 0 only when path now
 * holds the whole report. */
int EndReportFile(FILE *file, const char *path, bool whole);
/* Closes a writer's file that is not wanted (nothing to write): the report of
 * CreateReportFile is dropped, path left as it was; a file the caller opened itself is
 * removed as RemoveReportFile does. */
void DropReportFile(FILE *file, const char *path);
/* Removes path when it is a plain file (never a device or a pipe). */
void RemoveReportFile(const char *path);

/* The path record numbered nr (SIM order) at step ti of result day `day`, whatever day is
 * positioned; 1 when read whole and numbered nr, else 0 (ERROR ".SIM read error" and a
 * log line naming nr, ti, the offset and the number found). */
int read_path_flow_day(int32_t nr, int day, int ti, SimPathRecord *record);

/* The project, the date and the description, then the ambient of the last time record read
 * (read_ambient_results) for the current result day. */
void WriteReportHeader(FILE *file);
void WriteFlowReportHeader(FILE *file);

/* The step of result day `day` whose time is the last not later than time (s of the day):
 * the run's first day counts its steps from the start time, every other day from 0; 0
 * when time is before the day's first step; the day's last step when after it. -1 when
 * the day holds no results. */
int ResultStepOfTime(int day, int32_t time);

/* A walk over the listing steps of a period: from the step of the from time, by the
 * listing step, across midnight onto the next day's first step after 00:00 (365 wraps to
 * 1), to the first step not before the to time of the to day or the run's last step. */
struct PeriodWalk {
  int day, ti;          // the step walked to
  int32_t time;         // its time of day [s]
  int toDay;
  int32_t toTime;
  int position;         // 1: each new day is positioned for reading
  int last;             // the day's last step
  int failed;           // 1: the next day could not be positioned (an ERROR was reported)
};
/* Starts at the from step; 0 when there is none (the day holds no results or cannot be
 * positioned). */
int PeriodWalkStart(PeriodWalk *w, int fromDay, int32_t fromTime, int toDay, int32_t toTime, int position);
/* Moves to the next step; 0 when the walk has ended (failed set when it ended on a fault). */
int PeriodWalkNext(PeriodWalk *w);

/* The writers. Each takes the file open for writing and its path (named by messages,
 * removed when a write fails), closes the file, and makes the shown day and step current
 * again before it returns (the sketchpad shows the same step). 0 when the output was
 * written whole; 1 after a read error (what was written stays, closed) or a write error
 * (the file removed). Days 1..365, times 0..86400 s. */
int ReportPathFlows(FILE *file, const char *path, int day, int32_t time);          // 1450
int ExportZoneFlows(FILE *file, const char *path, int day, int32_t time);          // 1451
int ExportPathFlows(int32_t nr, FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay,
                    int32_t toTime);                                                // 1452 (nr: path number)
int ExportAvgZoneFlows(FILE *file, const char *path, int fromDay, int32_t fromTime, int toDay,
                       int32_t toTime);                                             // 1453

/* The zone-to-zone table in the form the two zone exports write: index 1..zones the zones
 * in list order, zones + 1 the duct system when the project has junctions, A the ambient.
 * Only the cells a path or terminal adds to are kept, with the row and column sums. */
struct ZoneFlowCell {
  int32_t from, to;
  double flow;   // in display flow units
};
struct ZoneFlowTable;
/* Builds the table from the forward (first to second zone) and backward sums of every SIM
 * path record, fwd[nr] and back[nr] for nr 1..nafpt of the open file, in kg/s. */
ZoneFlowTable *BuildZoneFlowTable(const double *fwd, const double *back);
void FreeZoneFlowTable(ZoneFlowTable *t);
int ZoneFlowTableSize(const ZoneFlowTable *t);     // A
/* The cell [i][j] (0 when empty) and the row and column sums, in display flow units. */
double ZoneFlowAt(const ZoneFlowTable *t, int i, int j);
double ZoneFlowRowSum(const ZoneFlowTable *t, int i);
double ZoneFlowColSum(const ZoneFlowTable *t, int j);
/* 0 when every zone of variable pressure balances within the sum of all cells times the
 * run control's relative airflow convergence; else the ERROR "Export file flow balance
 * check failed" with the sums in the log, and 1. */
int CheckZoneFlowBalance(const ZoneFlowTable *t);

/* What the writers share. */
/* The shown day and step, made current again when an output ends. */
struct ShownStep {
  int day, timeIndex;
};
ShownStep KeepShownStep(void);
void RestoreShownStep(const ShownStep &s);
/* Full buffering with the one shared text buffer. */
void BeginReportFile(FILE *file);
/* 1 when the walk stands on the period's last step. */
int PeriodWalkAtEnd(const PeriodWalk *w);
/* The unit indices of a report: flow and pressure difference as the program shows them;
 * pressures, temperatures and lengths of the report's SI (Pa, degrees C, m) or IP (in.
 * H2O, degrees F, ft) set, chosen by the pressure difference unit. */
struct ReportUnits {
  int flow, dP, pressure, temperature, length;
};
ReportUnits ReportUnitSet(void);
/* 1 when a result kind is in the file (its save flag); else an ERROR naming the file and
 * the kind (what: "path", "zone", "concentration") and 0. */
int HasSimResults(int flag, const char *what);
/* The zones whose icons (kind 5) lie on a level, in icon order: the zones the reports list. */
std::vector<const Zone *> LevelIconZones(const Level *level);
/* A time read from the file, kept within 0..86400 for its text. */
int32_t SafeSeconds(int32_t t);

#endif
