// cfd-ucd: the user boundary schedules ".UCD" of blocks and walls: one record per scheduled
// item, in the order the CFD input marks them, read into step-wise (time, value) lists.
#ifndef NORVEL_CFD_UCD_H
#define NORVEL_CFD_UCD_H

#include "heap.h"
#include "cfd-state.h"

struct CfdUcdEntry {
  CfdUcdEntry *next;
  double time;      // s
  double value;     // as read (temperatures in K)
  double derived;   // blocks: value per exposed area or per volume (set by the placement)
};
struct CfdUcdList {
  int count;
  CfdUcdEntry *first, *last;
};
struct CfdUcdSpecies {
  int on;
  CfdUcdList list;
};
struct CfdUcdBlock {
  int kind;          // 1 solid, 2 volume source (= -FSBLOC)
  int heatPresent;   // 2 once read
  CfdUcdList heat;   // W
  int nspecies;
  CfdUcdSpecies sp[CFD_MAX_SPECIES + 1];   // kg/s, species 1..5
};
struct CfdUcdTempWall {
  CfdUcdList temp;   // K
};
struct CfdUcdFluxWall {
  CfdUcdList flux;
  int nspecies;
  CfdUcdSpecies sp[CFD_MAX_SPECIES + 1];
};
extern IdxVec<CfdUcdBlock> UCDBLOK;
extern IdxVec<CfdUcdTempWall> UCDTW;
extern IdxVec<CfdUcdFluxWall> UCDQCW;

/* 1 when the contaminant solve of the CFD model is on (contaminants exchanged). */
int cfd_ctm_solve_on(void);
/* The schedule file of the next run; the next cfd_read_ucd reads it from its start. */
void cfd_ucd_begin(const char *path);
/* Reads the record of item index (1-based) of kind 3 block, 4 temperature wall, 5 heat-flux
 * wall; returns 1. A missing file, entry times going back and species outside 1..5 are
 * FATAL naming the file and line. The record's header must begin with the kind and the
 * index ("3,2" for block 2): one that does not is an ERROR naming its line, and the records
 * go on being read, so that every such header is reported. */
int cfd_read_ucd(int kind, int index);
/* After the last record of a run: FATAL when a header did not match its item. */
void cfd_ucd_end(void);
/* The value in force at t: the entry at t, else the last before it; before the first entry,
 * the first entry's value; 0 for an empty list. derived picks the derived value. */
double cfd_ucd_lookup(const CfdUcdList &list, double t, int derived = 0);
/* Closes the file and releases the records (the entries stay in the coupling's pool). */
void cfd_ucd_free(void);

#endif
