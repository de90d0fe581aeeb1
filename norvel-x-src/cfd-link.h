// cfd-link: the neighbour coefficient of the scalar transport equations (energy and
// contaminants): upwind or power-law convection with diffusion through one face.
#ifndef NORVEL_CFD_LINK_H
#define NORVEL_CFD_LINK_H

#include <algorithm>
#include <cmath>

/* Neighbour coefficient of conductance D and mass flow F through the face (F > 0 towards the
 * high neighbour); high: the neighbour lies on the high side. Upwind for scheme 1, else the
 * power law, whose diffusion part is 0 with a zero D. */
inline double cfd_link_coef(int scheme, double D, double F, int high) {
  double inflow = std::max(high ? -F : F, 0.0);
  if (scheme == 1) return D + inflow;
  if (D == 0.0) return inflow;
  return D * std::max(0.0, std::pow(1.0 - 0.1 * std::fabs(F / D), 5)) + inflow;
}

#endif
