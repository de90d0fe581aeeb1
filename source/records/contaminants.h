// contaminants: the ordered contaminant array "Ctm" (the non-trace contaminants by
// descending default concentration, then the trace ones in species order) and the
// per-contaminant initial concentration tables that follow it.
#ifndef NORVEL_CONTAMINANTS_H
#define NORVEL_CONTAMINANTS_H

#include <cstdint>
#include <vector>

#include "prj-read.h"

struct RealSum {
  float sum;
};

/* Mode 1: the simulated species in contaminant order in a temporary list (kept between
 * calls, grown only), their count in *total, the non-trace ones in *nonTrace and the sum of
 * the non-trace default concentrations without "H2O" in sum->sum; with no contaminant the
 * list as it was (possibly empty). Mode 0 frees the list and gives an empty one. */
IdxVec<Species *> ListContaminants(int32_t *total, int32_t *nonTrace, RealSum *sum, int mode);
/* Rebuilds Ctm from the species; when the set or the order changed, every zone, junction
 * and exposure gets new tables in the new columns, each value carried over by its species
 * (a species new to the set: its default, an exposure's 0); the ambient's always take the
 * defaults. 0 done, 1 refused (WARNING box). */
int RebuildContaminants(void);
/* A species leaves the project's list (its record goes to the free list and may come back
 * as another species): when it is one of the contaminants, the next rebuild drops its
 * column, and whatever record then stands in its place counts as a new species. */
void ContaminantRemoved(const Species *sp);
/* The project file was written in CtmFileOrder's columns: a project that had no file yet
 * now has the columns of results made from it. */
void ContaminantsWritten(void);
/* A run of the project file as written kept its results: they have the file's columns
 * (CtmSimOrder becomes CtmFileOrder). Never at a run's start: a run that does not end whole
 * leaves the SIM file from before. */
void ContaminantsRun(void);
/* For each column of the project file (CtmFileOrder), the contaminant's position in Ctm. */
std::vector<int32_t> ContaminantFileColumns(void);
/* Counts the rebuilds that made new tables (a changed contaminant array). */
extern int32_t ContaminantsRebuilt;
/* Counts every change of what the contaminants or the results' columns hold (a rebuild
 * with new tables, a contaminant removed, a run's results kept): a map between the two made
 * before the count moved is stale. */
extern int32_t ContaminantsChanges;
/* 1 when the item's non-trace initial fractions (without "H2O") do not sum to 1 within
 * 0.01; the sum in *sum either way. */
int CheckNonTraceSum(const float *cc0, float *sum);

#endif
