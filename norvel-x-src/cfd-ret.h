// cfd-ret: the RET report ".ret" of the CFD zone. The file always holds the report of the
// latest CFD run followed by the contaminant balances of that run, nothing older: balances
// are appended as they come and kept, and the report rewrites the file from its start
// (cut) with the run's balances after it; the next run's balances start afresh.
#ifndef NORVEL_CFD_RET_H
#define NORVEL_CFD_RET_H

#include <cstdio>
#include <string>

/* Creates (empties) the report file; one that cannot be created is FATAL naming it. An open
 * report is closed first. */
void cfd_ret_open(const char *path);
/* Closes the report (checked, cfd_out_close) and forgets the balances kept; drop 1 closes it
 * unchecked and removes it (a run that did not end). */
void cfd_ret_close(int drop = 0);
/* The open report, or null. */
FILE *cfd_ret_file(void);
/* Appends a balance block of the current run (written and flushed at once when the report
 * is open; kept for the run's report either way). A write error is FATAL naming the file. */
void cfd_ret_balance(const std::string &text);
/* The balances kept for the current run. */
const std::string &cfd_ret_balances(void);
/* Writes the report, then the run's balances, over the file from its start; one line per
 * opening into the run log; forgets the balances. Without an open report only the log
 * lines and the progress line are written. */
void cfd_write_ret(void);
/* The process clock used for the report's elapsed time, ms (tests may replace it). */
extern double (*cfdRetClockMs)(void);

#endif
