// afe-csf: the flow functions of the curve-fit element kinds, on the cubic splines of
// csf-spline (core), which this header brings in for the engine's callers.
#ifndef NORVEL_AFE_CSF_H
#define NORVEL_AFE_CSF_H

#include "csf-spline.h"

/* Flow functions of the curve-fit kinds (24-27, 38-41). */
int csf_fsp_flow(AfLink *link);
int csf_qsp_flow(AfLink *link);
int csf_psf_flow(AfLink *link);
int csf_psq_flow(AfLink *link);

#endif
