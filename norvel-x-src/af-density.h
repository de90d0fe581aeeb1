// af-density: the state-dependent terms of the airflow network: node densities and
// viscosities, link stack pressures and pressure differences, envelope wind pressures from
// wind speed, direction and profiles (the nodes' gage pressures are af-net's).
#ifndef NORVEL_AF_DENSITY_H
#define NORVEL_AF_DENSITY_H

#include "af-net.h"

/* The lowest air density a node may have (kg/m3): below it the run ends. */
constexpr double AF_DENSITY_MIN = 0.01;

/* Densities, viscosities, sqrt(rho) and rho/mu of every node; stack term and dP of every
 * link. A density below AF_DENSITY_MIN (or not finite) is FATAL naming the node. */
void af_density(void);
/* What af_density derives from the node densities as they stand (a restart's own): the
 * viscosities and the links' stack terms and pressure differences. */
void af_density_terms(void);
/* Ambient density, then the wind pressure of every link with the wind flag, written to its
 * envelope entry signed by the ambient side. Nothing when the WPC file or the co-simulation
 * bridge supplies the wind pressures. In the time loop a walk from the inputs of the last one
 * is skipped unless the step's changes say another wrote the pressures (STEP_WIND) or the
 * links' rows are new. */
void af_wind_pressure(const StepChanges &ch = StepChanges::outside());

/* Wind angle relative to the wall, in [0, 360) degrees. */
double af_wind_angle(double Wd, double wazm);
/* Wind pressure coefficient of a profile at angle theta (degrees, 0..360). Running off a
 * linear or spline table is FATAL ("input value too large: " ...). */
double af_profile_cp(const WindProfile *w, double theta);
/* The CFD zone's boundary values bc of link L while the coupling feeds its pressure back
 * (bc->zone set): the zone's pressure held fixed, the zone side's stack term (*to or *from,
 * Pa) replaced, and the link's multiplier and own element's exponent from the CFD flow. */
void af_link_cfd_boundary(AfLink *L, const AfCfdBoundary *bc, double *to, double *from);
/* Mean density and stack pressure of one link by the current model (no CFD terms). */
double af_link_stack(const AfLink *L);

#endif
