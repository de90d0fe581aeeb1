// node-help-mass-state: the moves between the nodes and the CVODE integrator's state. The
// state holds species masses (kg) where the default solver holds mass fractions: a variable
// node's species mass M C, a boundary-layer store's sorbed mass M_b C_b and a deposition
// store's deposit Ad mult L; the entries of fixed-concentration nodes stay 0.
//
// The moves run at every right-side evaluation, so they go through packed lists of the
// system's nodes (their mass-fraction rows and equations) found once per structure, not
// through the node records: which nodes hold variable concentrations and their air masses
// are read from the nodes again only when the step's changes say the airflow state may have
// moved (every call outside the time loop).
#ifndef NORVEL_NODE_HELP_MASS_STATE_H
#define NORVEL_NODE_HELP_MASS_STATE_H

#include "heap.h"
#include "source-sink-models.h"
#include "step-changes.h"

struct AfNode;
struct MfMat;

/* q[1..N] from the nodes' and stores' current values. */
void cvode_mf_to_state(const MfMat *mf, const CssSet &set, const IdxVec<double> &q);
/* The nodes and stores from q: with non-trace species a variable node's air mass becomes the
 * sum of its non-trace species masses; every mass fraction = species mass / air mass, written
 * to the node and to mf->x; fixed nodes copy their mass fractions into mf->x. */
void cvode_state_to_mf(MfMat *mf, const CssSet &set, const IdxVec<double> &q,
                       const StepChanges &ch = StepChanges::outside());
/* The derivatives of fixed nodes (the known equations after m) set to 0. */
void cvode_fix_known(MfMat *mf, const IdxVec<double> &dq, const StepChanges &ch = StepChanges::outside());
/* After cvode_state_to_mf: the finite-value check of every node's mass fractions and the
 * stores of set (mf_check_finite over all species), left out when every value it would look
 * at is an entry of mf->x and all of them are finite. */
void cvode_check_finite(MfMat *mf, const CssSet &set);
/* The first variable-concentration node with equations but no volume (its species mass has no
 * air to be a fraction of), or null. */
const AfNode *cvode_massless_node(void);
/* The derivative of a state entry's mass fraction by its mass, per equation (1..N): 1 / air
 * mass of a variable node, 1 / M_b of a boundary-layer store, 1 / (Ad mult) of a deposition
 * store, 0 for a fixed node. */
void cvode_column_scale(MfMat *mf, const CssSet &set, const IdxVec<double> &s,
                        const StepChanges &ch = StepChanges::outside());
/* Releases the packed lists (the end of a run). */
void cvode_state_release(void);

#endif
