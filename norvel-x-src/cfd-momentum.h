// cfd-momentum: the discretised momentum equations of the CFD zone on the staggered grid
// (cfd_coef_u/v/w with their wall shear) and the pressure-correction equation (cfd_coef_pp).
// U, V and W are one routine over a component table: axis, field, scheme, relaxation, false
// time step and velocity-correction array.
#ifndef NORVEL_CFD_MOMENTUM_H
#define NORVEL_CFD_MOMENTUM_H

/* Residual sums of the last build of each component, [0] U, [1] V, [2] W: the sum of the
 * absolute equation residuals and the sum of |AP phi| over the faces that are not solid. */
extern double cfdMomResidual[3], cfdMomReference[3];
/* The scale of the continuity residual: the largest sum of |BS| of the first five
 * iterations of a fresh run, kg/s. The run driver clears it at a fresh start. */
extern double cfdMassReference;

/* Fills AE..AB, AP, BS, SP and DX (DY, DZ) of the U (V, W) equation, relaxed. */
void cfd_coef_u(void);
void cfd_coef_v(void);
void cfd_coef_w(void);
/* Wall shear of the component into SP: domain walls (with the end faces' extension) and the
 * constant-temperature wall segments inside the domain; called by the matching builder. */
void cfd_wall_shear_u(void);
void cfd_wall_shear_v(void);
void cfd_wall_shear_w(void);

/* The pressure-correction equation of every interior cell from the current velocities and
 * DX, DY, DZ, then the openings (bcpatch); keeps cfdMassResidual and cfdMassReference. */
void cfd_coef_pp(void);

#endif
