// sim-file: the editor's reader of the engine's SIM results file. It checks the file
// against the open project, binds every zone, junction, path and duct segment to its place
// in the file (the SIM index fields of the records), computes the 64-bit offset of any
// record of any day and step, keeps the current day and step, and owns the result arrays
// that live while the file is open. It does not draw (sim-sketch) and knows no window.
// Every read goes through sim-io and checks its byte count; a header, index table or
// count that does not fit the project is an ERROR naming the file, never a crash. Which
// species the file's columns hold, and the door of every species change, are sim-species'.
#ifndef NORVEL_SIM_FILE_H
#define NORVEL_SIM_FILE_H

#include <cstdint>

#include "heap.h"
#include "sim-results.h"
#include "prj-types.h"
#include "sim-format.h"

/* A path record: {number, pressure difference Pa, flow 0, flow 1 kg/s}; in a day summary
 * {number, largest |dP|, largest |flow|, 0}. */
struct SimPathRecord {
  int32_t nr;
  float dP, flow0, flow1;
};
/* A node record of a zone, junction or terminal: {number, T K, gage pressure Pa, density}. */
struct SimNodeRecord {
  int32_t nr;
  float T, P, density;
};
/* A time record; the ambient mass fractions (one per simulated contaminant) follow it in
 * SimResults.ambientConc. */
struct SimTimeRecord {
  int16_t day, dayType;
  int32_t time;   // s of the day
  float Ta, Pb, ws, wd;
};
/* One drawn path icon of the current level: its cell, the sketch direction of positive
 * flow (1..6, opposite directions differ by 3), the limit flag and the step's values. */
struct SketchResultEntry {
  int16_t row, col;
  int16_t dir;
  int16_t limit;
  float dP, flow0, flow1;
};

/* The open SIM file. Offsets are 64-bit; sizes are bytes. */
struct SimResultsT {
  int fd;                       // -1 when closed
  char path[260];               // the file's path (messages name it)
  int32_t dt;                   // listing step [s]
  float rdt;                    // 1 / dt
  int startDay, endDay;         // days of the year 1..365
  int32_t startTime, endTime;   // s of the day
  int pfres, zfres, zcres;      // saved: path flows, node records, concentrations
  int32_t nafnd, nccnd, nafpt;  // nodes (ambient included), concentration nodes, paths
  int32_t nctm;                 // contaminants of the file (the project's)
  int steady;                   // start = end: one step record and its summary
  int32_t n;                    // step records of a whole day (both midnights)
  int32_t St, Sp, Sz, Sc;       // record sizes
  int64_t S, D;                 // step size, day-block size
  int64_t dataStart;            // position after the index tables
  int64_t pathBase, nodeBase, concBase;   // within a step
  int64_t dayOffset;            // of the current day, from dataStart
  int64_t position;             // remembered file position
  int day;                      // current day
  int lastStep;                 // last step index of the current day
  float maxDp, maxFlow;         // largest |dP| and |flow| of the run (at least 1 and 0.001)
  // Result arrays while open (mode 1).
  SimTimeRecord timw;           // the last time record read
  IdxVec<float> ambientConc;    // "timw" concentrations, 0..nctm-1 (none without contaminants)
  IdxVec<int32_t> column;       // "ctmcol" 0..nctm-1: the file's column of each contaminant of Ctm
  int32_t columnsAt;            // ContaminantsChanges when column was made
  IdxVec<int32_t> simt;         // [0..n] times of the current day's steps
  IdxVec<SketchResultEntry> ddat;   // [0..nafpt+20] (pfres)
  IdxVec<SimPathRecord> fdat;   // [0..nafpt] path records of the step read last (pfres)
  IdxVec<SimPathRecord> ftdat;  // [0..n] one path over a day (pfres)
  IdxVec<SimNodeRecord> zdat;   // [0..nafnd] node records of the step read last (zfres)
};
extern SimResultsT SimResults;

/* Mode 0: 0 when the SIM file of base name (in the project's folder) matches the project,
 * the file closed again; 1 when it is missing (silently) or does not match (a message):
 * other counts, or its contaminant columns (those of the project file it was made from)
 * holding other contaminants than the project's; a contaminant's column is found by its
 * species, whatever the editor's order.
 * Mode 1 (after a 0 from mode 0): opens it, binds the SIM indices, scans the day maxima,
 * loads the start day and sets ResultsState (file handle, pfres/zfres/zcres, day, time
 * index 0); 1 with everything closed on any fault. */
int OpenSimFile(const char *name, int mode);
/* The contaminants changed while the file is open: each reads its own column again. 1 when
 * the file's columns now hold other contaminants than the project's (or another count): the
 * WARNING shown, the file closed and results no longer available. The readers do it
 * themselves before they read when the contaminants changed since (ContaminantsChanges),
 * so that no read ever takes another species' column or more values than the project has. */
int RebindSimColumns(void);
/* 1 when the file is open with each contaminant of the project bound to its own column (re-
 * bound first when the contaminants changed since); else 0, the file closed. */
int SimColumnsBound(void);
/* Closes the file, frees the arrays, clears the save flags (ResultsState too). */
void CloseSimFile(void);
int SimFileIsOpen(void);
/* Reads the index tables at the descriptor's position and sets the SIM indices of the
 * project's records (every index cleared first); 0, or the number of faults (each an
 * ERROR naming the file). */
int ReadSimIndex(int fd, int withPaths);
/* Makes day the one the record readers address; its last step index, -1 when the day is
 * outside the run or its first record cannot be read. */
int PositionResultDay(int day);
/* 1 when day (366 wraps to 1, 0 to 365) became the current day with its step times, 0
 * when it lies outside the run or cannot be read. */
int LoadResultDay(int day);
/* Folds the day's summary into the maxima; 0, or 1 on a read error. */
int ScanDayMaxFlows(int day);
/* Record readers at time index ti of the positioned day: 1 when a whole record numbered
 * nr was read, else 0 (ERROR ".SIM read error"). */
int read_path_flow(int32_t nr, int ti, SimPathRecord *rec);
int read_zone_results(int32_t nr, int ti, SimNodeRecord *rec);
/* conc: one value per contaminant of the file. */
int read_zone_conc(int32_t nr, int ti, float *conc);
/* The time record of step ti into SimResults.timw and ambientConc; 1 when read whole. */
int read_ambient_results(int ti);
/* The day's last step index and its block's offset from the first day's (the run's k-th
 * day counted from the start day); -1 when the day holds no results. */
int ResultDayLastStep(int day);
int64_t ResultDayOffset(int day);
/* Every path record of step ti of the positioned day into out[1..nafpt], in one read; 1
 * when each carries its number, else 0 after read_path_flow's ERROR for the first that
 * does not. */
int read_step_path_flows(int ti, SimPathRecord *out);
/* The concentrations of count node records from node first at step ti into out (nctm
 * per node, node by node), in one read; 1 when each carries its number, else 0 after
 * read_zone_conc's ERROR for the first that does not. */
int read_zone_conc_range(int32_t first, int32_t count, int ti, float *out);
/* Fills fdat and zdat with step ti of the current day, one read each. */
void ReadStepFlows(int ti);
/* The step's record of a project item through its SIM index; null when the item has none
 * or no step is loaded. */
const SimPathRecord *StepPathRecord(int32_t simIndex);
const SimNodeRecord *StepNodeRecord(int32_t simIndex);
/* The placed record numbered nr (zones, paths, junctions, duct segments), null when none. */
template <class T> T *PlacedRecord(const PrjList<T> &l, int32_t nr) {
  if (nr < 1) return nullptr;
  if (nr <= l.vec.hi && nr >= l.vec.lo && l.vec[nr] && l.vec[nr]->nr == nr) return l.vec[nr];
  for (int i = 1; i <= l.count && i <= l.vec.hi; i++)
    if (l.vec[i] && l.vec[i]->nr == nr) return l.vec[i];
  return nullptr;
}

/* The reader's side of the sketchpad's result viewer (sim-results): every member but the
 * exposure file's and the Results Display's, which the windows give (openEbwFile,
 * refreshDisplay keep their plain forms here). */
ResultViewer SimFileViewer(void);

#endif
