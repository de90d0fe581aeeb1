// cvode-exclusions: what the CVODE integrator cannot run. It integrates one transient
// contaminant system between input changes, so a run that needs a step-by-step exchange
// (bridge), per-step doses (exposures), an instantaneous release (burst source) or a solver
// that cannot factorise I - gamma J once per set-up (BCG) is refused before it starts.
#ifndef NORVEL_CVODE_EXCLUSIONS_H
#define NORVEL_CVODE_EXCLUSIONS_H

struct MfMat;

/* One ERROR per reason: "CVODE requires transient calculations" (contaminants not transient),
 * "CVODE does not support bridge functionality", "CVODE does not support exposures", "CVODE
 * does not support burst sources", then "CVODE cannot use BCG matrix method" (mf's solver),
 * which ends the check. Returns 1 when any was reported, else 0. mf may be null. */
int cvode_exclusions(const MfMat *mf);

#endif
