// cfd-ewc: the pressure field around the building blocks of a CFD zone, written to the
// binary ".ewc" file (named like the CFD input) for the outside converter that turns it into
// wind pressure coefficients of the envelope.
#ifndef NORVEL_CFD_EWC_H
#define NORVEL_CFD_EWC_H

/* Writes the file of the current solution over the box around all blocks (block ranges in
 * node numbering). A block closer than one cell to the low x or y boundary is FATAL naming
 * it; without blocks only the header is written, with NBL 0. The missing reference block and
 * no block on the ground are ERROR reports. Returns 0. */
int makeewc(void);

#endif
