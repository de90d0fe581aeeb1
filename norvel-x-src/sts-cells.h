// sts-cells: the short time step transport's records of the zones (a well-mixed zone's or
// the ambient's record, the cells of a one-dimensional zone) and the cells that hold a point
// or a box of a zone. Preparation makes them (sts), the source models and the transport
// steps read them.
#ifndef NORVEL_STS_CELLS_H
#define NORVEL_STS_CELLS_H

#include "af-net.h"

/* Transport record of a well-mixed zone or the ambient ("cdc"), and of one cell of a
 * one-dimensional zone (the cells of "cdcVec"). */
struct StsCell {
  StsCell *next;      // next cell of a one-dimensional zone
  double *sFMf;       // inflow sums of the step per species (kg/s of species)
  double *Mf;         // current mass fractions
  double *Mf0;        // mass fractions at the start of the step
  double inflow;      // air from other nodes (kg/s)
  double outflow;     // air to other nodes (kg/s)
  float x;            // cell centre along the axis (m)
  int j;              // cell index 0..N-1
};

/* One-dimensional convection-diffusion zone ("cdzn"), chained from stsCdznList. */
struct Cdzn {
  Cdzn *next;
  AfNode *node;
  float dx, rdx;      // cell length (m) and its inverse
  float L;            // axis length (m)
  float LoV;          // L / volume: the inverse cross-section (1/m2)
  float Ddx;          // axial diffusion D (m2/s) / dx
  int N;              // cells
  double rN;          // 1 / N
  float x1, y1, z1, x2, y2, z2;   // axis ends (m, heights absolute)
  float ux, uy, uz;   // unit axis direction
  StsCell *cells;     // "cdcVec": N records
};

/* The cell index of the point p (x, y, absolute height) along zone z's axis, clamped from N
 * to N - 1; -1 beyond either end (the caller reports). */
int cdz_cell_index(const Cdzn *z, float x, float y, float h);
/* FATAL: the point (x, y, absolute height h) of item label lies outside zone z's cells. */
void sts_bad_cell(const char *label, int item, const Cdzn *z, float x, float y, float h);

/* Cell range of a box (minimum point lo, maximum point hi; X, Y, relative height) in zone n:
 * its first cell and count; a plain zone gives its record and 1. Sources and sinks read
 * it in css_assemble_sts. */
struct StsRange {
  StsCell *first;
  int count;
};
StsRange sts_range(AfNode *n, const float lo[3], const float hi[3], const char *label, int item);

/* The transport record that holds a point of zone n (relative height); null for none. */
StsCell *sts_point_cell(AfNode *n, float x, float y, float relHt, const char *label, int item);

#endif
