// exposure-results: what an occupant breathes over a result day, computed from the SIM file:
// the occupant's schedule of the day type cut into pieces per listing step, each piece's
// zone (or the outdoors, or nowhere) read at the step's two records and interpolated in
// time, and the step's time-weighted mean. Also the check that the engine's exposure file
// (<project>.ebw) belongs to the open project. It reads only through sim-file and knows no
// window: the exposure chart (chart-exposure) and its tests call it.
#ifndef NORVEL_EXPOSURE_RESULTS_H
#define NORVEL_EXPOSURE_RESULTS_H

#include <cstdint>
#include <vector>

struct Exposure;
struct OccupancySchedule;
struct Zone;

/* The mark of lastEnd: no step of the current day computed yet [s of the day]. */
constexpr float EXPOSURE_DAY_UNSTARTED = 88000.0f;

/* Part of a step spent in one place: a zone, &AmbientZone (outdoors) or null (not in the
 * building). */
struct ExposurePiece {
  const Zone *where;
  float duration;  // s
};

/* The mass fractions of the places read on one result day, each (place, time index) read
 * from the SIM file once: a chart reads every occupant of a day with one work, and its
 * occupants share the rooms they visit. */
struct ExposureDayValues {
  int day = 0, lastStep = -1;          // the day they belong to (0: none yet)
  int fd = -1;
  int64_t dayOffset = -1;
  std::vector<const Zone *> places;
  std::vector<std::vector<float>> values;        // per place: (lastStep + 1) x contaminants
  std::vector<std::vector<unsigned char>> read;  // per place: 1 for each time index read
};

/* The working state of one occupant while its days are read. A step holds as many pieces
 * as the schedule needs (an occupant may move every minute within an hourly step). */
struct ExposureWork {
  const Exposure *exposure = nullptr;
  std::vector<ExposurePiece> pieces;   // of the current step, in time order
  std::vector<float> average;          // mass fractions of the last step, one per contaminant
  float lastEnd = EXPOSURE_DAY_UNSTARTED;  // end of the last step [s of the day]
  float occupiedStep = 0.0f, occupiedDay = 0.0f;  // s in the building
  int point = 0;                       // the schedule point in force at lastEnd
  ExposureDayValues known;             // kept while the positioned day stays the same
};

/* 0 when the exposure file of the project called name (in the project's folder) exists and
 * was written for this project (its first two numbers: the occupants and the simulated
 * contaminants), 1 otherwise, silently (mode is 0). */
int OpenEbwFile(const char *name, int mode);

/* The day type's schedule of an occupant (1..12); null for a day type outside them or
 * without one. */
const OccupancySchedule *ExposureSchedule(const Exposure *x, int dayType);
/* The schedule point in force at t [s of the day]: the last whose time is not later than
 * t, 0 before the first. */
int ExposurePointAt(const OccupancySchedule *s, int32_t t);
/* Appends the pieces of the step (from, to] [s of the day] of schedule s (null: one piece
 * nowhere), starting the walk at *point (the point in force at from) and leaving there
 * the point in force at to. Their durations add up to to - from. */
void ExposureStepPieces(const OccupancySchedule *s, int32_t from, int32_t to, int *point,
                        std::vector<ExposurePiece> *out);

/* Time-weighted mean of the mass fractions the occupant breathed over the step from time
 * index ti - 1 to ti of the positioned day, from w->pieces: w->average and occupiedStep
 * set, occupiedDay grown. An occupant nowhere in the building gets zeros. 0, or 1 when a
 * record cannot be read (an ERROR has been reported). */
int ExposureStepAverage(ExposureWork *w, int ti);

/* Reads one result day of the occupant w->exposure: rows (resized to (n + 1) x contaminants)
 * get row 0, the mass fractions at the day's first record, and rows 1..n, the step means.
 * The start and end times [s of the day] and the occupied time of the day [s] are returned
 * through the pointers (each may be null). Returns n, the day's last step index, or -1 when
 * the day cannot be evaluated (outside the run, a day type outside 1..12, a record that
 * cannot be read: each an ERROR). */
int ReadExposureDay(std::vector<float> &rows, ExposureWork *w, int day, int32_t *start, int32_t *end,
                    float *occupied);

#endif
