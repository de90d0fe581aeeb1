// flow-report: the airflow outputs of the open SIM file as text files: the report of every
// path at one time, the zone-to-zone flow table at one time and averaged over a period, the
// flow series of one path; the report headers the contaminant reports share; the step of a
// time and the walk over a period that every output uses. Knows no window: the Export Data
// dialog creates the file (CreateReportFile) and hands it to a writer.
#ifndef NORVEL_FLOW_REPORT_H
#define NORVEL_FLOW_REPORT_H

#include <cstdint>
#include <cstdio>

struct SimPathRecord;

/* Creates path for writing ("w"); null after an ERROR naming the file. */
FILE *CreateReportFile(const char *path);
/* Closes a writer's file: 0 when every write and the close went through; otherwise an
 * ERROR naming the file, which is removed, and 1. */
int FinishReportFile(FILE *file, const char *path);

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
};
/* Starts at the from step; 0 when there is none (the day holds no results or cannot be
 * positioned). */
int PeriodWalkStart(PeriodWalk *w, int fromDay, int32_t fromTime, int toDay, int32_t toTime, int position);
/* Moves to the next step; 0 when the walk has ended. */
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
  double flow;
};

#endif
