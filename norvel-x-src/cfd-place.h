// cfd-place: openings, blocks and walls placed on the grid: sides, node ranges, areas, solid
// cells and block sources (cfd_locations); the fields and opening values at the start of a
// run (cfd_place_openings); the pressures beside the openings after it.
#ifndef NORVEL_CFD_PLACE_H
#define NORVEL_CFD_PLACE_H

#include <cstdio>

#include "mem-report.h"

/* Constants the placement sets for the equations. */
struct CfdPlaceValues {
  double SCHMIDT;          // of the contaminant equations
  double BETA;             // thermal expansion coefficient 1/TREF, 1/K
  double wallX, wallY, wallZ;   // distance of the first interior cell centres to the walls, m
  double domainMean, domainMeanPrev;   // volume-weighted mean pressure, Pa
};
extern CfdPlaceValues cfdPlace;

/* Sides, node ranges and areas of openings and walls, solid blocks and block sources; then
 * rewinds f when given (the CFD input, read again by the next run). */
void cfd_locations(FILE *f = nullptr);
/* Fresh-start fields and consistent opening values before the solution. */
void cfd_place_openings(void);
/* Mean pressures beside every opening (PIN1/PIN2, POUT1/POUT2) and over the domain. */
void cfd_opening_pressures(void);
/* Sum of VOL x field over the open cells of the node block, over their volume. */
double cfd_block_avg(int i1, int i2, int j1, int j2, int k1, int k2, const Idx3d<double> &field);

#endif
