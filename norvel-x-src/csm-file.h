// csm-file: the contaminant summary file written at a contaminant run's end: contaminants,
// sources and sinks with their released, removed and stored masses, the filters' challenge,
// loading and breakthrough, and the exchange with the ambient.
#ifndef NORVEL_CSM_FILE_H
#define NORVEL_CSM_FILE_H

#include "result-text.h"

/* Writes the project's ".csm"; a file that cannot be written whole is deleted (FATAL). */
void csm_write(void);
/* The sections, each into an open file. */
void csm_css_summary(ResultText *f);
void csm_filter_summary(ResultText *f);

#endif
