// zone-detail: the zone detail result files of a transient phase: RZF (zone temperature,
// solved pressure, density), RZM (zone mass fractions), RZ1 (mass fractions of the cells of
// one-dimensional zones) and the RXR cross-reference that says which of them exist. All are
// little-endian int32 and float32 records packed field by field, one write per file and step.
#ifndef NORVEL_ZONE_DETAIL_H
#define NORVEL_ZONE_DETAIL_H

#include <cstdint>

struct AfNode;

enum { RXR_HEADER_WORDS = 13, RXR_ZONE_BYTES = 32 };

/* Modes of the open and close routines. */
enum { RZ_OPEN = 1, RZ_CLOSE = 2, RZ_REMOVE = 3 };

/* 1: opens the RZ files the run control asks for and writes the RXR file (none when no RZ
 * file opens); 2: closes the open RZ files; 3: closes and deletes them (the RXR stays). */
void rxr_files(int mode);
void rzf_file(int mode);
void rzm_file(int mode);
void rz1_file(int mode);
/* One step record at time of day t (s) in each open RZ file. */
void rz_step(int32_t t);
/* Deletes the project's RZF, RZM, RZ1 and RXR files: a run that does not write them must
 * not leave an earlier run's to be read as its own. */
void rz_remove_old(void);
/* 1 while any RZ file is open. */
int rz_any_open(void);

/* A zone's one-dimensional record as the zone files read it: the number of cells, the
 * axis' two ends (m, absolute heights) and the cells' mass fractions (cells x n, from the
 * first end). */
struct OneDimZoneView {
  int cells;
  float end1[3], end2[3];
  const double *Mf;
};
/* Answers 1 and fills the view when the node is a one-dimensional zone, else 0. The
 * default answers 0 for every node; the one-dimensional zone module puts its own here. */
extern int (*oneDimZoneQuery)(const AfNode *n, OneDimZoneView *view);

/* Test seam: the RZF (ext ".rzf") or RXR (".rxr") file is written to path instead of the
 * project's file (null: the project's again). A removal still deletes only the project's
 * own file, never the path written to. */
void rz_redirect(const char *ext, const char *path);

#endif
