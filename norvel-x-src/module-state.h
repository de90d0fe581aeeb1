// module-state: the one place a run's start returns every module that keeps state between
// its calls to that module's start, so that a second run in the same process (the tests,
// the dialog's Start after a stop) never sees what the first one left.
#ifndef NORVEL_MODULE_STATE_H
#define NORVEL_MODULE_STATE_H

/* Runs every module's reset in the order of the table: closes the inputs and the SIM file a
 * run left, ends the CFD coupling, frees the network preparation's and the readers' memory
 * and puts their counts, flags and ambient conditions back to their start values, clears the
 * run plan, mode and clock, and zeroes the run's counters. The command-line switches and the
 * installed hooks stay. */
void run_modules_reset(void);

#endif
