// filter-models: the five filter models (FilterModelTable slots), link penetrations and the
// step's filter accounting that advances the loadings. The filter data is the reader's
// (FilterData in prj-types); the CSM file that prints the totals is not here.
#ifndef NORVEL_FILTER_MODELS_H
#define NORVEL_FILTER_MODELS_H

#include "heap.h"
#include "prj-types.h"

struct AfLink;

/* Models: each writes the FilterData's efficiencies and penetrations (0..nctm-1) for the
 * link's flow. cef also serves pf0, whose efficiencies the reader evaluated per species. */
void flt_cef(FilterData *fd, AfLink *link);
void flt_gf0(FilterData *fd, AfLink *link);
void flt_uv1(FilterData *fd, AfLink *link);
void flt_spf(FilterData *fd, AfLink *link);
/* Runs the model of fd's element kind; an empty slot or unknown kind is FATAL. */
void flt_run_model(FilterData *fd, AfLink *link);

/* Penetration per species (0..nctm-1) of the link's filter, after running its model; the
 * shared ones ("penf") for a link without filter. flt_last_penetration does not run the
 * model. A filter without simulation data is FATAL. */
const float *flt_penetration(AfLink *link);
const float *flt_last_penetration(AfLink *link);
/* The shared ones of the links without filter (what flt_penetration returns for them). */
const float *flt_no_filter(void);

/* Filter accounting of a step of dt seconds, to be run after every contaminant step while
 * contaminants are simulated (the loading-dependent model reads the loadings it advances):
 * for each filtered link with flow, the challenge and downstream masses of the filter and,
 * per element in flow order, the captured masses and relative loading. Each element
 * captures from the air that the elements before it let through, so the loadings add up
 * to the mass the filter removed. */
void flt_summary_step(float dt);
/* The links with a filter in link order (1..fltPathCount), built on the first accounting
 * step; fltPathCount is -1 until then. flt_free releases them and the shared ones. */
extern IdxVec<AfLink *> FltPathLst;
extern int fltPathCount;
void flt_free(void);

#endif
