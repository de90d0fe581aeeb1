// sts-1d: one-dimensional convection-diffusion zones and duct air columns of the short time
// step transport: the tridiagonal solver they share, the zone step, the duct step on a fixed
// grid or with cells that move with the air, and the attachment of links, sources, sensors
// and occupants to the zones' cells.
#ifndef NORVEL_STS_1D_H
#define NORVEL_STS_1D_H

#include "duct-net.h"
#include "sts.h"

/* One row of a tridiagonal system: lower, diagonal and upper entries; after factoring,
 * lo holds the multiplier lower/d(j-1) and rd the inverse pivot 1/d(j). */
struct TdRow {
  double lo, d, up, rd;
};
/* Factors rows 0..last by the Thomas algorithm; returns -1, or the row of a zero pivot. */
int tridiag_factor(TdRow *A, int last);
/* Solves the factored rows 0..last for the right side b (overwritten by the solution):
 * forward elimination with the stored multipliers, then back substitution. */
void tridiag_solve(const TdRow *A, double *b, int last);
/* Work rows "Atd" and right side "Bxtd" for systems of up to n rows. */
void tridiag_alloc(int n);
void tridiag_free(void);

/* One step of a one-dimensional zone (counted as "calls to CDZsim()"). Returns true when
 * the zone's density moved (a change of the airflow state the time loop must know of). */
bool CDZsim(Cdzn *z, float dt);

/* Attaches to cells: links other than ducts, zone concentration sensors, and checks the
 * ranges of sources, sinks and the occupancy points; logs them at log level above 0. */
void sts_link_cells(void);

/* A segment's air column. LagCell is a ring member. */
struct LagCell {
  LagCell *next, *prev;
  double x;        // centre (m from the segment's from end)
  double len;      // length (m)
  double rdist;    // 1 / distance to the next cell's centre (1/m)
  double *Mf;      // per species
};
/* Builds every segment's column (sim_1dd): N = int(L / celldx + 0.9) cells plus two ghosts
 * and a spare, filled from the upstream junction. A species without molecular diffusion is
 * refused (the laminar dispersion divides by it). Returns the total cells. */
int sts_duct_cells_setup(void);
/* Largest N of the columns (0 without). */
int sts_duct_cells_largest(void);
void sts_duct_cells_free(void);
/* One step of a segment's column with its flow d->F (counted as "ducts by Eulerian" or
 * "ducts by Lagrangian"). */
void sts_duct_1d(StsDuct *d, float dt);
/* The concentration the segment delivers to its downstream junction this step. */
const double *sts_duct_outflow(const StsDuct *d);
/* Puts the active cells back on the fixed grid -dx/2 + i dx, i = 0..N+1. */
void duct_cells_resample(LagData *g);
/* Dispersion coefficient (m2/s) of a segment flow of Reynolds number Re, speed |u| (m/s),
 * hydraulic diameter dh (m), for a species of molecular diffusion Dm (m2/s): Taylor below
 * Re 2000, turbulent above. */
double duct_dispersion(double Re, double u, double dh, double Dm);

#endif
