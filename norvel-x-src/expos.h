// expos: occupant exposure. Each step every exposure follows its occupancy schedule of the
// day type through the zones (or a one-dimensional zone's cells) and takes the mass fractions
// it breathes; the EBW file (<project>.ebw) gets them at listing steps and, with "exp -bw",
// their day and run statistics weighted by the time the occupant was in the building.
#ifndef NORVEL_EXPOS_H
#define NORVEL_EXPOS_H

#include <cstdint>

struct Exposure;
struct RunControl;

/* Keeps the run's exposures in number order (preparation, while the project's list exists). */
void expos_prepare(void);
/* Opens the EBW file and writes its head when the run control asks for it and exposures and
 * species exist (FATAL "Could not open EBW file; is it already open?"), registered with the
 * run's result files; else removes an old one. */
void expos_open_or_remove(const RunControl *rc);
/* The exposure values and the occupied time of the step of dt seconds just taken (every
 * exposure). */
void expos_dose_all(float dt);
void expos_dose_step(Exposure *x, int number, float dt);
/* After each time step of dt seconds at time of day t (s, 86400 at midnight): step lines at
 * listing times ("exp") and the samples of the statistics ("exp -bw"). */
void expos_write_step(int32_t t, float dt);
/* The day lines of the day that ends, folded into the run; the run's final lines. */
void expos_write_day(void);
void expos_write_final(void);
/* Closes the file (remove 1 deletes it) and frees the statistics. */
void expos_close_ebw(int remove);
/* Releases what expos_prepare made. */
void expos_free(void);
/* Number of exposures of the run. */
int expos_count(void);
/* Occupied time of exposure i (1..n) in the current step, day and run (s): tests. */
double expos_occupied(int i, int which);

#endif
