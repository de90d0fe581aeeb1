// result-check: every solve's results are checked for finite values where they are computed,
// and every value bound for a float field of a result file for fitting it. A NaN, an
// infinity or an overflow ends the run with a FATAL naming the item, the day and the time,
// so that no result file holding one is kept.
#ifndef NORVEL_RESULT_CHECK_H
#define NORVEL_RESULT_CHECK_H

struct BlsNode;
struct DvrNode;

/* After an airflow solve: each node's pressure and each link's flows and pressure
 * difference. */
void af_check_finite(void);
/* After a contaminant solve over species s0 .. s1 - 1: each node's mass fractions and the
 * sink stores' values of the system's lists. */
void mf_check_finite(int s0, int s1, BlsNode *bls, DvrNode *dvr);

/* "Feb01 12:00:00": the simulated day and time the current results belong to (the end of
 * the current step), for the reports of values that cannot be kept. */
const char *result_when_text(void);

/* 1 when v is finite and within the single-precision range of a result file's field. */
int result_fits_float(double v);
/* FATAL: value v of the field what of item (e.g. "link", 3) is not finite or does not fit
 * the file's float field; names the simulated day and time. Does not return. */
[[noreturn]] void result_value_refused(const char *file, const char *item, int itemNr, const char *what, double v);

#endif
