// cfd-energy: the discretised energy equation of the CFD zone (cfd_coef_t): convection with
// the current face velocities, diffusion at a fixed Prandtl number, the false-time term, the
// wall and opening conditions, block heat and solid cells. The solve step that relaxes and
// clips the new temperatures belongs to cfd-flow.
#ifndef NORVEL_CFD_ENERGY_H
#define NORVEL_CFD_ENERGY_H

/* Prandtl number of the interior diffusion of the energy equation (the wall conductance
 * takes the input's PRANDTL). */
const double CFD_ENERGY_PRANDTL = 0.9;

/* Residual sums of the last build: the sum of the absolute equation residuals and the sum
 * of |AP T| over the fluid cells, K kg/s. */
extern double cfdEnergyResidual, cfdEnergyReference;

/* Fills AE..AB, AP, BS and SP of the temperature equation for every interior cell. */
void cfd_coef_t(void);

#endif
