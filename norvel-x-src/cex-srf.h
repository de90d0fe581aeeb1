// cex-srf: the envelope exchange accounting (mass into and out of the building through every
// link with the ambient at an end), the CEX totals and per-contaminant CEX files, the SRF file
// of the sink stores, and the run extremes the run statistics report.
#ifndef NORVEL_CEX_SRF_H
#define NORVEL_CEX_SRF_H

#include <cstdint>
#include <cstdio>

/* Adds a step of dt seconds of envelope exchange to the accumulators (wpc-file's Env_*). */
void env_exchange_step(float dt);
/* Total time the envelope accounting has seen (s); env_exchange_start sets it to 0 for a run. */
void env_exchange_start(void);
int32_t env_simulated_time(void);

void cex_open(void);
void cex_close(int remove);
void cex_detail_open(void);
void cex_detail_close(int remove);
/* At a listing step t (s): the rows of the open CEX files; the listing sums start again. */
void cex_step(int32_t t);
void cex_sum_row(void);
/* File name part of contaminant k's detail file: every byte but an ASCII letter, digit,
 * '-', '_' or '.' becomes '_'; a name that matches (ignoring case) one given to an earlier
 * contaminant of the contaminants line gets "_" and its column there (1-based). */
void cex_detail_name(int k, char *out, int size);

/* The boundary-layer and deposition sink lists in the order of the SRF and CSM files:
 * combined solver, trace, non-trace, inactive. */
struct BlsNode;
struct DvrNode;
struct SinkLists {
  BlsNode *bls[4];
  DvrNode *dvr[4];
};
SinkLists sink_lists(void);

/* 1 open (heading), 2 close, 3 close and remove the project's ".srf". */
void srf_file(int mode);
void srf_step(int32_t t);
/* Boundary-layer and deposition sinks of every list. */
int srf_sink_count(void);

/* Run extremes: the largest zone air change rate and the zone and junction gage pressure
 * extremes of the whole run, with where and when. */
void extremes_reset(void);
void run_extremes_update(void);
void extremes_print(FILE *out);

#endif
