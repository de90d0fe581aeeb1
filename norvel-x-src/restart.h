// restart: the restart file ".rst", the network's complete dynamic state at the end of each
// simulated day (nodes, links, mass fractions, filter loadings, source states, sink stores,
// control nodes), written by transient runs and read back to start a later run of the project.
// The file's layout and the encoding of its fields are those of rst-format.
#ifndef NORVEL_RESTART_H
#define NORVEL_RESTART_H

#include <cstdint>

#include "rst-format.h"

struct CssSim;

/* The header and layout of the current project and run (set_urst_init). */
extern RstHeader rstHeader;
extern RstLayout rstLayout;

/* Notes the project's zone, path, junction, duct segment and control node counts for the
 * header; the driver calls it right after preparation (set_urst_init takes them from the
 * reader's lists itself when they were not noted). */
void rst_take_counts(void);
/* Start of a run: forgets the counts an earlier run noted. */
void rst_counts_reset(void);
/* Computes the block sizes and SizeData, allocates the record buffer ("rBuf"), fills the
 * header and logs them. */
void set_urst_init(void);
/* Only with transient airflow or sim_mf above 1: creates the new restart file and writes the
 * header. It is written under a temporary name beside the project's ".rst", which it replaces
 * only when it is kept, so the file a restart run started from survives a failed run.
 * A file that cannot be created is FATAL "Could not open RST file; is it already open?". */
void rst_open(void);
/* Appends the record of the current state stamped (day, time); nothing without an open file.
 * A short write is FATAL "RST write failed" (", BLS" / ", DVR" for the sink blocks). */
void rstput(int day, int32_t time);
/* Restores the state saved for day date, the restart line's (-1 time: that day's record
 * whatever its time): 0 restored, 1 not (ERROR reported; the state is untouched, the whole
 * record being read and checked before any of it is applied). Of the day's records it takes
 * the one at time, else the day's last; the state at a CVODE run's start only for a run
 * restarted at that moment (see dayRecord). The run log names the record taken. A day the
 * file does not hold is the ERROR "Restart failed to find date <date> <time> in <path>; it
 * holds <the records' days and times>". A record that does not fit the run's start (the
 * state at (D, t) starts a run at (D, t), and the state at 24:00 of day D a run at 00:00 of
 * the next day) is taken with a NOTE saying so. */
int rstget(int date, int32_t time = -1);
/* The step that ended at the record rstget restored last (s, from its run block): the time
 * since the controls' last evaluation and the step length the first step after it reads, as
 * the run that wrote it would have gone on. 0 when none was restored or its file holds no
 * run block (written before it existed). */
float rst_restored_step(void);
/* The node densities of the record rstget restored last put back (its run block): 1 done, 0
 * none held. */
int rst_restored_densities(void);
/* 1 when the record rstget restored last held the flow state block (rst-format): the links'
 * stack pressures and their flow models' starts are the record's own; 0 when its file was
 * written before the block existed. */
int rst_restored_flow_state(void);
/* The stamp of the record rstget restored last, when it holds the state at the run's start
 * (its own day and time, or 24:00 of the day before a start at 00:00): 1 with *day, *time and
 * *firstDay (the first day of the run that wrote its file, the header's date0); 0 for none
 * (nothing restored, or a record taken as the initial state of another moment). */
int rst_restored_moment(int *day, int32_t *time, int *firstDay);
struct MfMat;
/* Puts the taken record's air masses of the last non-trace step into mf's storage terms. */
void rst_restored_species_masses(MfMat *mf);
/* After rstget restored a record and the first fill of its state set the nodes' source flows:
 * the record's link flows must keep every node whose pressure the airflow solves (no
 * isolated one) in balance with its net air source as the converged solve that wrote them
 * left it: within the project's afrcnvg of the flows through it and its source (and, where
 * air storage counts, a tenth of its air mass in a step of step seconds, once as a flow and
 * once in the sum), plus the solve's own floor (afacnvg x 2.4 x volume) and a rounding of
 * 1e-5 of those flows. 0 taken (or nothing restored); 1 refused: ERROR
 * "Invalid value in restart file <path>: zone N links miss balance by ..." and the state the
 * record replaced put back. */
int rst_check_balance(double step);
/* After rst_check_balance took the record: each node's net air source and storage rate as
 * the record's last airflow fill counted them (its run block) become the nodes' own, as the
 * run that wrote it holds them: a run that solves no airflow before its next record (steady
 * airflow, CVODE's start record) writes them on, and a steady airflow is solved again only
 * when the sources move away from them. A file of an earlier version holds none: the sources
 * the restored state's assembly set stand in (the balance check judged the links by them).
 * Each link's multiplier as the restored controls give it is the one its flows count. */
void rst_restored_fill_terms(void);
/* Frees the buffer and closes the file. Keep (0): the new file replaces the project's
 * ".rst" now. Delete (1): the new file is removed, and so is the project's ".rst" unless the
 * run was started from it. A close that fails while keeping is FATAL "RST write failed" and
 * leaves the earlier file as it was. */
void rst_close(int del);
/* The end of the transient phase: frees the buffer and closes the new file as rst_close(0)
 * does, but leaves it under its temporary name as this run's result until the run keeps the
 * others (the last result kind): only then does it replace the project's ".rst". An end that
 * does not keep them (a result file that cannot be closed, a FATAL, a stop) removes it as
 * rst_close(1) would, so the ".rst" a restart run started from stays byte for byte. */
void rst_hold_until_kept(void);
/* 1 while a new restart file is open. */
int rst_is_open(void);

/* The project's ".rst" path, and the temporary path the new file is written under. Tests
 * may set rstPathOverride (the ".rst" path; the temporary one gets ".tmp" appended). */
const char *rst_path(void);
const char *rst_temp_path(void);
extern const char *rstPathOverride;

/* The source-state block over one source/sink list: doubles it needs, and writing into or
 * restoring from buf (advancing *pos). eds keeps its three state words and its start rate,
 * brs, plm, pkm, sxd and dxd their three state words. A bls or dvr element in such a list
 * is FATAL. */
int rst_count_sources(CssSim *list);
void rst_write_sources(CssSim *list, double *buf, int *pos);
void rst_read_sources(CssSim *list, const double *buf, int *pos);

#endif
