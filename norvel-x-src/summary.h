// summary: the air change (ACH), age-of-air (AGE) and concentration (CBW) summary files with
// their box-whisker statistics per day and per run, and the age-of-air solve. The envelope
// exchange, CEX and SRF files are cex-srf's, the CSM file csm-file's.
#ifndef NORVEL_SUMMARY_H
#define NORVEL_SUMMARY_H

#include <cstdint>

/* Box-whisker cell: weighted sums of the samples and of their squares, extremes and when
 * they occurred (time of day in s in a day cell, day of the year in a run cell). The sums
 * are of each sample's difference from the cell's reference, its series' first sample: a
 * constant series sums to exactly 0 and keeps a deviation of 0 whatever its level, where
 * sums of the samples themselves would leave sqrt(rounding) of the mean. */
struct BoxWhisker {
  double sum, sum2, min, max;   // sum of w (x - ref), of w (x - ref)^2; extremes of x
  int32_t tmin, tmax;
  double ref;                   // the reference (set by the first sample the cell takes)
  double weight;                // sum of w
  int hasRef;
};
/* A sample x at t; count is the number of samples the cell already holds (0 starts it, keeping
 * the reference a reused cell already has). */
void bw_sample(BoxWhisker *c, int count, double x, int32_t t);
/* The sums' part of a sample x of weight w (first: the cell's first sample of its day). */
void bw_sums(BoxWhisker *c, int first, double x, double w);
/* Folds a closed day into the run cell; runCount the samples the run already holds. */
void bw_fold(BoxWhisker *run, int runCount, const BoxWhisker *day, int dayOfYear);
/* Average and deviation sqrt(|sum2/W - (sum/W)^2|) over the total weight W (k samples of
 * weight 1, or an occupied time); W must be positive. */
void bw_reduce(const BoxWhisker *c, double W, double *avg, double *dev);

/* Files: open (heading), close (0 keep, 1 remove, registered with run-files), one sample
 * per step at time t (rows at listing steps), the day lines and the run's "final" lines.
 * A day or run without samples writes no statistics lines (a NOTE in the run log). */
void ach_open(void);
void ach_close(int remove);
void ach_step(int32_t t);
void ach_write_day(void);
void ach_write_final(void);
void age_open(void);
void age_close(int remove);
void age_step(int32_t t);
void age_write_day(void);
void age_write_final(void);
void cbw_open(void);
void cbw_close(int remove);
void cbw_step(int32_t t);
void cbw_write_day(void);
void cbw_write_final(void);

/* Age of air [h] of every node for the current flows (ambient 0), from one sparse
 * factorisation of the outflow matrix M and one solve M a = m (m the node air masses);
 * the flow balance accumulates for the run's report. Results in ageOfAir(nr). */
void age_compute(void);
float ageOfAir(int nodeNr);
/* The balance report to the run log ("Age-of-air balance data: ..."); frees the balance. */
void age_balance_report(void);
/* Releases the age solve's storage (also done by age_close). */
void age_free(void);

/* What the run writes of these files, by the run control: the files opened or removed at
 * the start; the steps after each time step; the day's and the run's end. */
void summary_files_open(void);
void summary_after_step(int32_t t, int listing);
/* The contaminant exchange through the envelope (CEX, CSM) of a step of dt seconds. */
void summary_envelope_step(float dt);
void summary_day_lines(void);
void summary_run_finals(void);
/* The steady run's one set: SRF row, ACH step and final, AGE step and final. */
void summary_steady_results(void);
/* The transient pass's first record at its start time t (SRF row). */
void summary_start_record(int32_t t);

#endif
